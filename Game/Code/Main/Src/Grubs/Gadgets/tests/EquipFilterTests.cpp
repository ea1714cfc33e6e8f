// The equipment filter and the equipment list.

#include "Grubs/tests/EquipDataTestSupport.h"

#include "Grubs/Gadgets/EquipFilter.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Payloads/EquipData.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The count goes up when a stored value really changes, so writing the same value again leaves it
// alone.
TEST(EquipFilterTest, AFilterCountsEveryChangeOfAnEntryOrTheMode)
{
    EquipFilter filter;
    filter.Init();
    // Init counts one change for each of the 71 entries, even though they end up with no opinion.
    EXPECT_EQ(filter.GetChangeCount(), 71u) << "each entry counted";
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) EXPECT_EQ(filter.Get(id), EquipFilter::kState_NoOpinion);
    EXPECT_TRUE(filter.IsEnabled());

    filter.Set(kEquip_Bazooka, EquipFilter::kState_NoOpinion);
    EXPECT_EQ(filter.GetChangeCount(), 71u) << "the value already stored";
    filter.Set(kEquip_Bazooka, EquipFilter::kState_Refused);
    filter.SetMode(3);
    filter.SetMode(3);
    // One for the refused bazooka and one for the mode make 73; the second SetMode(3) adds
    // nothing.
    EXPECT_EQ(filter.GetChangeCount(), 73u);
    filter.SetAll(EquipFilter::kState_Refused);
    EXPECT_EQ(filter.GetChangeCount(), 73u + 70u) << "the bazooka was refused already";

    // Ids outside the table are reported and change nothing.
    QelAssertCapture asserts;
    // kEquip_Max is the first id past the table. This call and the Get(-1) below make one report
    // each, and Get falls back to no opinion.
    filter.Set(kEquip_Max, EquipFilter::kState_Allowed);
    EXPECT_EQ(filter.Get(-1), EquipFilter::kState_NoOpinion);
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(asserts.Saw("(0 <= EquipID) && (EquipID < kEquip_Max)"));
    EXPECT_EQ(filter.GetChangeCount(), 143u);
}

TEST(EquipFilterTest, APendingChoiceIsTakenOnce)
{
    EquipFilter filter;
    // -1 is no item, so a failed take that wrote to its argument would show.
    int32_t id = -1;
    EXPECT_FALSE(filter.TakePending(id));
    filter.SetPending(kEquip_Grenade);
    EXPECT_TRUE(filter.TakePending(id));
    EXPECT_EQ(id, kEquip_Grenade);
    id = -1;
    EXPECT_FALSE(filter.TakePending(id));
    EXPECT_EQ(id, -1);
}

TEST(EquipFilterTest, TheTweakOfEachItemSaysWhetherItMayBeChosen)
{
    GrubsTest::ScriptsDriveScope scripts;
    // The shotgun has no case of its own in the lambda, so it takes Rope = true from the defaults
    // block.
    scripts.WriteEquipment("defaults { Gadget { Rope = true; } }", [](int32_t id) {
        if (id == kEquip_Bazooka) return std::string("Gadget { Rope = false; }");
        if (id == kEquip_Grenade) return std::string("Gadget { Rope = maybe; }");
        return std::string();
    });
    // Empties the cache before the load, so that trees left by another test can't stand in for the
    // scripts written here.
    TweakCache::Clear();
    EquipData::Load();
    EquipFilter filter;
    // The grenade's value does not read: whatever the item before it said, it has no opinion.
    filter.Set(kEquip_Grenade, EquipFilter::kState_Allowed);
    QelAssertCapture asserts;
    filter.SetFromTweak("Rope");
    EXPECT_EQ(filter.Get(kEquip_Bazooka), EquipFilter::kState_Refused) << "false refuses";
    EXPECT_EQ(filter.Get(kEquip_Shotgun), EquipFilter::kState_Allowed) << "true allows";
    // The Allowed stored beforehand is overwritten: a value that can't be read is reported and
    // also clears the old opinion.
    EXPECT_EQ(filter.Get(kEquip_Grenade), EquipFilter::kState_NoOpinion);
    EXPECT_TRUE(asserts.Saw("XSUCCEEDED(Result)"));
    EquipData::Release();
    TweakCache::Clear();
}

TEST(EquipListTest, AListCountsItsEntries)
{
    EquipList list;
    // A new list already counts 71, with no call to Init.
    EXPECT_EQ(list.GetCount(), 71u);
    EXPECT_EQ(list.GetEntry(5).m_nValueC, -1);
    list.Add(5, 1, 2, 3, 4, 5);
    // Add raises the count even though entry 5 was there before, so the count can exceed the size
    // of the table. Init brings it back to 71.
    EXPECT_EQ(list.GetCount(), 72u);
    const EquipListEntry& entry = list.GetEntry(5);
    EXPECT_EQ(entry.m_Flag, 1);
    EXPECT_EQ(entry.m_nValueA, 2);
    EXPECT_EQ(entry.m_nValueB, 3);
    EXPECT_EQ(entry.m_nValueC, 4);
    EXPECT_EQ(entry.m_Byte, 5);
    list.Init();
    EXPECT_EQ(list.GetCount(), 71u);
    EXPECT_EQ(list.GetEntry(5).m_nValueC, -1);

    QelAssertCapture asserts;
    // 71 is one past the last id: the call is reported and neither stores nor counts. GetEntry(-1)
    // is reported too and still returns an entry that can be read.
    list.Add(71, 1, 1, 1, 1, 1);
    EXPECT_EQ(list.GetEntry(-1).m_nValueC, -1);
    EXPECT_EQ(list.GetCount(), 71u);
    EXPECT_EQ(asserts.Count(), 2u);
}

}  // namespace
