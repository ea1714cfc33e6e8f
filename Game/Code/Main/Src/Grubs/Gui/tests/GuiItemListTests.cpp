/*
 * Checks the kill list and the pump list, first as an item's handle fills them and then by calling
 * the lists directly. Both lists are static state shared by the tests, so the ItemTest fixture
 * starts them before a test and afterwards releases what is still queued. A test therefore has to
 * leave entries that can still be released, or empty the list itself.
 */
#include "Grubs/Gui/tests/GuiItemTestSupport.h"

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiKillImpl.h"
#include "Grubs/Gui/GuiPumpImpl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using GuiTest::ItemTest;
using GuiItemListTest = ItemTest;

TEST_F(GuiItemListTest, QueueingTwiceAddsOneEntryAndOneReference)
{
    Gui::Ref<Gui::BaseItemImpl> item(new Gui::BaseItemImpl);
    item.QueueKill();
    item.QueueKill();
    item.QueuePump();
    item.QueuePump();
    EXPECT_EQ(Gui::KillImpl::GetCount(), 1);
    EXPECT_EQ(Gui::PumpImpl::GetCount(), 1);
    // The handle holds one reference and each list another: 1 + 1 + 1 = 3.
    EXPECT_EQ(item->GetRefs(), 3);
    EXPECT_TRUE(item.AreAllFlags(Gui::kBaseFlag_KillPending | Gui::kBaseFlag_PumpPending));
    EXPECT_EQ(Gui::KillImpl::Get(0), item.Get());
    EXPECT_EQ(Gui::PumpImpl::Get(0), item.Get());

    // A cleared kill leaves a null entry; only indices below the count are taken.
    Gui::KillImpl::Clear(1);
    EXPECT_TRUE(m_asserts.Saw("(0 <= Index) && (Index < g_Count)"));
    EXPECT_EQ(Gui::KillImpl::Get(0), item.Get());
    EXPECT_EQ(Gui::KillImpl::Get(-1), nullptr);
    // The flag and the list's reference go before the entry does: once the entry is null,
    // FlushItemLists skips it in TearDown and could not release the item.
    item->SetFlags(0, Gui::kBaseFlag_KillPending);
    Gui::ObjectImpl::Release(Gui::KillImpl::Get(0));
    Gui::KillImpl::Clear(0);
    EXPECT_EQ(Gui::KillImpl::Get(0), nullptr);
    EXPECT_EQ(m_asserts.Count(), 2u);
}

TEST_F(GuiItemListTest, ListsGrowByDoublingPlusTwoAndRemoveInOrder)
{
    // The items live in the vector and not behind handles, so both lists must be empty before the
    // vector goes; Init and Done at the end see to that.
    std::vector<Gui::BaseItemImpl> items(15);
    std::vector<int32_t> capacities;
    for (Gui::BaseItemImpl& item : items) {
        Gui::PumpImpl::Add(&item);
        Gui::KillImpl::Add(&item);
        if (capacities.empty() || capacities.back() != Gui::PumpImpl::GetCapacity()) capacities.push_back(Gui::PumpImpl::GetCapacity());
        EXPECT_EQ(Gui::KillImpl::GetCapacity(), Gui::PumpImpl::GetCapacity());
    }
    // Each growth gives 2 * old + 2: 0, 2, 6, 14, 30. Fifteen items are the fewest that reach 30.
    EXPECT_EQ(capacities, (std::vector<int32_t>{2, 6, 14, 30}));

    // The pump list takes out the item's last entry; the rest keep their order.
    Gui::PumpImpl::Add(&items[3]);
    // items[3] stands at 3 and at 15 of 16 entries, and index 15 goes. Taking out items[5] then
    // moves items[6] down to index 5 and leaves 14.
    EXPECT_TRUE(Gui::PumpImpl::Remove(&items[3]));
    EXPECT_TRUE(Gui::PumpImpl::Remove(&items[5]));
    EXPECT_EQ(Gui::PumpImpl::GetCount(), 14);
    EXPECT_EQ(Gui::PumpImpl::Get(3), &items[3]);
    EXPECT_EQ(Gui::PumpImpl::Get(5), &items[6]);
    EXPECT_EQ(m_asserts.Count(), 0u);

    Gui::BaseItemImpl absent;
    EXPECT_FALSE(Gui::PumpImpl::Remove(&absent));
    EXPECT_TRUE(m_asserts.Saw("i >= 0"));
    EXPECT_EQ(Gui::PumpImpl::GetCount(), 14);
    EXPECT_EQ(Gui::PumpImpl::Get(0), &items[0]);

    Gui::KillImpl::RemoveFirst(10);
    EXPECT_EQ(Gui::KillImpl::GetCount(), 5);
    EXPECT_EQ(Gui::KillImpl::Get(0), &items[10]);
    Gui::KillImpl::RemoveFirst(6);
    EXPECT_EQ(Gui::KillImpl::GetCount(), 5);

    // Init empties and keeps the array; Done reports what is left and frees it.
    Gui::KillImpl::Init();
    EXPECT_EQ(Gui::KillImpl::GetCount(), 0);
    EXPECT_EQ(Gui::KillImpl::GetCapacity(), 30);
    Gui::PumpImpl::Done();
    EXPECT_TRUE(m_asserts.Saw("g_Count == 0"));
    EXPECT_EQ(Gui::PumpImpl::GetCapacity(), 0);
}

TEST_F(GuiItemListTest, KillTakesTheHandlerFirstSoTheItemNeverHearsOfItsKill)
{
    Gui::Ref<Gui::BaseItemImpl> parent(new Gui::BaseItemImpl);
    Gui::Ref<Gui::BaseItemImpl> item(new Gui::BaseItemImpl);
    std::vector<int32_t> itemKinds;
    std::vector<int32_t> parentKinds;
    // Declared as a Reaction and not as a plain lambda: React stores the address of its argument,
    // and a lambda would be converted to a temporary that dies with the call.
    const GuiTest::Reaction itemReaction = [&](Gui::BaseItemImpl*, Gui::BaseEventImpl* Event) {
        itemKinds.push_back(Event->GetKind());
        return false;
    };
    const GuiTest::Reaction parentReaction = [&](Gui::BaseItemImpl*, Gui::BaseEventImpl* Event) {
        parentKinds.push_back(Event->GetKind());
        return false;
    };
    GuiTest::React(item.Get(), itemReaction);
    GuiTest::React(parent.Get(), parentReaction);
    item->SetParent(parent.Get());

    Gui::BaseItemImpl* pItem = item.Get();
    item.Kill();
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_EQ(Gui::KillImpl::Get(0), pItem);
    EXPECT_EQ(pItem->GetRefs(), 1);
    EXPECT_EQ(pItem->GetHandler(), nullptr);
    for (const int32_t kind : {Gui::kEvent_Kill, Gui::kEvent_KillFinal}) {
        Gui::ItemEventImpl notice(kind, pItem);
        EXPECT_FALSE(pItem->HandleEvent(&notice));
    }
    EXPECT_TRUE(itemKinds.empty());
    EXPECT_EQ(parentKinds, (std::vector<int32_t>{Gui::kEvent_Kill, Gui::kEvent_KillFinal}));

    item.Kill();  // an empty handle: nothing
    EXPECT_EQ(Gui::KillImpl::GetCount(), 1);
    // Detached while the parent still exists: the parent's handle goes at the end of this body,
    // but the kill list keeps the item until TearDown.
    pItem->SetParent(nullptr);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
