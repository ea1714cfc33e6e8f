// The equipment and standalone payload data, the creature data and the name lookups: loading and
// merging over the defaults, keys in the tweak cache, files that are missing or do not read, the
// shipped files, and the "EquipEnabled" groups.

#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/GrubData.h"
#include "Grubs/Payloads/PayloadData.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "QelScript/tests/DatumTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using GrubsTest::ScriptsDriveScope;
using QelScript::Datum;

// The data modules keep their trees in global state, so each test writes the script files it
// needs, calls Load, and compares what Get returns with the text it wrote. EquipData and
// PayloadData count their loads and enter their trees in the shared TweakCache, whose keys depend
// on which is loaded first; GrubData holds a single tree that a new load replaces. Failed checks
// are captured as text and compared as whole lists, so an unexpected report fails a test as much
// as a missing one. EquipEnabledTest covers the enabling groups with a fixture of its own.
class PayloadDataTest : public QelScriptTest::DatumTest
{
protected:
    // Keys are numbered from 1 in an empty cache, and the tests compare exact numbers, so
    // leftovers from another test would shift them.
    void SetUp() override { TweakCache::Clear(); }
    // A test may leave several loads open, above all when an ASSERT cuts it short, so both counted
    // modules are released until their count is zero. The base fixture goes down last.
    void TearDown() override
    {
        while (EquipData::GetLoadCount()) EquipData::Release();
        while (PayloadData::GetLoadCount()) PayloadData::Release();
        GrubData::Release();
        TweakCache::Clear();
        QelScriptTest::DatumTest::TearDown();
    }

    // Returns the conditions in the order they failed and empties the capture, so each call covers
    // only what happened since the last one.
    std::vector<std::string> TakeChecks()
    {
        std::vector<std::string> checks;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) checks.push_back(entry.condition);
        asserts.Clear();
        return checks;
    }

    static std::string Text(const Datum* pTree, const char* pszPath)
    {
        const Datum* pNode = pTree ? pTree->FindPath(pszPath) : nullptr;
        return pNode ? pNode->GetValue().CStr() : "<none>";
    }

    // Every path of the defaults is found in the tree; with the defaults' "Payload" children
    // checked against every "Payload" child of the tree.
    static void ExpectEveryKey(const Datum* pTree, const Datum* pDefaults, const std::string& where)
    {
        for (uint32_t i = 0; i < pDefaults->GetCount(); ++i) {
            const Datum* pDefault = pDefaults->GetAt(i);
            const char* pszName = pDefault->GetName().CStr();
            uint32_t uCursor = 0;
            // The cursor moves on past each match, so repeated children such as several "Payload"
            // blocks are each checked, and the first search fails the test if there is none.
            const Datum* pMatch = pTree->FindNext(pszName, &uCursor);
            EXPECT_NE(pMatch, nullptr) << where << "." << pszName;
            for (; pMatch; pMatch = pTree->FindNext(pszName, &uCursor))
                ExpectEveryKey(pMatch, pDefault, where + "." + pszName);
        }
    }

    // Nested two levels deep under "Gadget", so that a merge which stops at the first level shows
    // up.
    static constexpr const char* kDefaults =
        "defaults { CanHoldInCave = true; Gadget { StoryName = Plain; Deep { Level = 1; Other = 2; } }"
        " Payload { Mass = 1; Spin = 0; } }";
};

// An unknown name gives the table's maximum, not 0, because 0 is the valid id of "Nothing".
TEST_F(PayloadDataTest, NamesAndKindsAreFoundWithoutRegardToCase)
{
    // The match covers the whole name: "Bazook" is too short and "Bazooka2" too long, and both
    // give 71, as do the empty and the null name. Padding entries are found like others.
    const struct
    {
        const char* name;
        int32_t id;
    } equip[] = {{"Bazooka", 1}, {"bazooka", 1}, {"BAZOOKA", 1}, {"PobjectSpawner", 70}, {"Nothing", 0},
                 {"PADDING3", 45}, {"Bazook", 71}, {"Bazooka2", 71}, {"", 71}, {"Baz$ooka", 71}, {nullptr, 71}};
    for (const auto& e : equip) EXPECT_EQ(EquipIdFromName(e.name), e.id) << (e.name ? e.name : "null");

    EXPECT_EQ(GadgetIdFromName("kgadget_toss"), 12);
    EXPECT_EQ(GadgetIdFromName("kGadget_PobjectSpawner"), 48);
    // The maximum's own name gives the same 49 as a name that is not found, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(GadgetIdFromName("kGadget_Max"), 49);
    EXPECT_EQ(GadgetIdFromName(nullptr), 49);

    EXPECT_EQ(StandalonePayloadIdFromName("barrel"), kSP_Barrel);
    EXPECT_EQ(StandalonePayloadIdFromName("HealthCrate"), kSP_HealthCrate);
    EXPECT_EQ(StandalonePayloadIdFromName("Max"), kSP_Max);
    EXPECT_EQ(StandalonePayloadIdFromName("Crate"), kSP_Max);

    EXPECT_TRUE(IsWeapon(kEquip_Bazooka) && !IsUtility(kEquip_Bazooka));
    EXPECT_TRUE(IsUtility(kEquip_GrappleRope) && !IsWeapon(kEquip_GrappleRope));
    // Neither kind holds for "Nothing" or for padding, so one test being false does not imply the
    // other.
    EXPECT_FALSE(IsWeapon(kEquip_Nothing) || IsUtility(kEquip_PADDING1));
    EXPECT_FALSE(IsWeapon(71));
    // The single report comes from IsWeapon(71). The failed name lookups above, null included,
    // report nothing.
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"(0 <= EquipID) && (EquipID < kEquip_Max)"});
}

TEST_F(PayloadDataTest, EveryTreeIsMergedOverTheDefaultsAndKeyedInLoadOrder)
{
    const ScriptsDriveScope scripts;
    // The bazooka gets repeated "Payload" and "Poser" blocks and the grenade one "Poser"; the
    // remaining items have no content of their own and must get everything from the defaults.
    scripts.WriteEquipment(kDefaults, [](int32_t id) -> std::string {
        if (id == kEquip_Bazooka)
            return "Gadget { StoryName = Rocket; Deep { Level = 7; } } Payload { PayloadID = kPayload_Bazooka; Mass = 3; }"
                   " Payload { PayloadID = kPayload_Grenade; } Poser { A = 1; } Poser { A = 2; }";
        return id == kEquip_Grenade ? "Poser { B = 1; }" : "";
    });
    for (int32_t id = 0; id < kSP_Max; ++id) {
        const std::string name = EquipTable::GetStandalonePayloadName(static_cast<uint32_t>(id));
        scripts.Write("scripts/equip/" + name + ".txt", name + " { Payload { PayloadID = kPayload_Barrel; } }");
    }
    // Equipment is loaded first, and the keys expected further down rely on that order.
    EquipData::Load();
    PayloadData::Load();
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});

    const QelPtr<const Datum> pBazooka = EquipData::Get(kEquip_Bazooka);
    ASSERT_TRUE(pBazooka);
    EXPECT_STREQ(pBazooka->GetName().CStr(), "Bazooka");
    // The file's own values win; what it lacks comes from the defaults, at every level.
    EXPECT_EQ(Text(pBazooka, "Gadget.StoryName"), "Rocket");
    EXPECT_EQ(Text(pBazooka, "Gadget.Deep.Level"), "7");
    EXPECT_EQ(Text(pBazooka, "Gadget.Deep.Other"), "2");
    EXPECT_EQ(Text(pBazooka, "CanHoldInCave"), "true");
    // Parsed afresh from the same text, so the comparison does not depend on the loader's own copy
    // of the defaults.
    const QelPtr<Datum> pDefaults = Parse(kDefaults);
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id)
        ExpectEveryKey(EquipData::Get(id), pDefaults, EquipTable::GetName(id));
    for (int32_t id = 0; id < kSP_Max; ++id) ExpectEveryKey(PayloadData::Get(id), pDefaults, "standalone");

    // Each "Payload" child has the defaults' payload keys.
    const QelPtr<Datum> pList = PayloadData::GetPayloadList(kSP_Barrel);
    ASSERT_TRUE(pList);
    // The defaults' "Payload" is merged into the file's block and not added beside it, so the
    // count stays at 1.
    EXPECT_EQ(pList->GetCount(), 1u);
    EXPECT_EQ(Text(pList->GetAt(0), "Mass"), "1");
    // One cursor for both calls: the first finds the block with its own Mass of 3, the second the
    // grenade block, which takes 1 from the defaults.
    uint32_t uCursor = 0;
    EXPECT_EQ(Text(pBazooka->FindNext("Payload", &uCursor), "Mass"), "3");
    EXPECT_EQ(Text(pBazooka->FindNext("Payload", &uCursor), "Mass"), "1");

    // Keys follow the load: Nothing 1, the bazooka 2 and its posers 3 and 4, the homing missile 5,
    // the grenade 6 and its poser 7, ...; the standalone trees after the last equipment.
    const struct
    {
        const Datum* tree;
        uint32_t hash;
    } keys[] = {{EquipData::Get(kEquip_Nothing), 1}, {pBazooka, 2}, {pBazooka->FindPath("Poser"), 3},
                {EquipData::Get(kEquip_HomingMissile), 5}, {EquipData::Get(kEquip_Grenade), 6},
                {EquipData::Get(kEquip_PobjectSpawner), 74}, {PayloadData::Get(kSP_HealthCrate), 75},
                {PayloadData::Get(kSP_ExplosionTool), 81}};
    for (const auto& k : keys) {
        // Reset for each tree, so that a lookup which writes nothing cannot pass with the previous
        // key.
        uint32_t uHash = 0;
        TweakCache::Hash(k.tree, uHash);
        EXPECT_EQ(uHash, k.hash);
    }
    EXPECT_EQ(TweakCache::GetCount(), 81u);

    // Loads are counted; the last release takes every tree out of the cache.
    EquipData::Load();
    // The second load only raises the count: the tree is the same object, and pointers taken
    // earlier stay good until the last release.
    EXPECT_EQ(EquipData::Get(kEquip_Bazooka), pBazooka);
    EquipData::Release();
    EXPECT_EQ(EquipData::Get(kEquip_Bazooka), pBazooka);
    EquipData::Release();
    PayloadData::Release();
    EXPECT_EQ(EquipData::Get(kEquip_Bazooka), nullptr);
    // Reaches zero only because both modules have let go; each removes its own trees.
    EXPECT_EQ(TweakCache::GetCount(), 0u);
    // A release with nothing loaded leaves the count at 0 and makes no report.
    EquipData::Release();
    EXPECT_EQ(EquipData::GetLoadCount(), 0u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(PayloadDataTest, AFileThatIsMissingOrDoesNotReadLeavesItsEntryEmpty)
{
    const ScriptsDriveScope scripts;
    scripts.WriteEquipment(kDefaults, [](int32_t) { return std::string(); });
    // One file is absent and the next breaks off inside its braces. The loader treats both alike:
    // one report each, and the other items still load.
    scripts.Remove("scripts/equip/Uzi.txt");
    scripts.Write("scripts/equip/Mine.txt", "Mine { Payload { ");
    EquipData::Load();
    EXPECT_EQ(TakeChecks(), (std::vector<std::string>{"g_Data[EquipID] != 0", "g_Data[EquipID] != 0"}));
    // An empty entry is returned as null without a report. Only the ids outside the table, -1 and
    // 71, are reported by Get.
    EXPECT_EQ(EquipData::Get(kEquip_Uzi), nullptr);
    EXPECT_EQ(EquipData::Get(kEquip_Mine), nullptr);
    EXPECT_NE(EquipData::Get(kEquip_Goat), nullptr);
    for (const int32_t id : {-1, 71}) EXPECT_EQ(EquipData::Get(id), nullptr);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>(2, "(0 <= EquipID) && (EquipID < kEquip_Max)"));

    // Whether an item may be held in a cave: its tree says so; without a tree the read fails.
    bool bCanHold = false;
    // Starting from false shows that the call has written the value, which here comes from the
    // defaults.
    EXPECT_EQ(EquipData::CanHoldInCave(kEquip_Goat, bCanHold), S_OK);
    EXPECT_TRUE(bCanHold);
    // The failure is told by the result alone: the list of reports compared below has no entry for
    // it.
    EXPECT_EQ(EquipData::CanHoldInCave(kEquip_Uzi, bCanHold), E_FAIL);
    EquipData::Release();

    // Without defaults a tree loads as its file has it.
    scripts.Remove("scripts/equip/defaults.txt");
    scripts.Write("scripts/equip/Barrel.txt", "Barrel { Payload { Mass = 5; } }");
    PayloadData::Load();
    std::vector<std::string> expected = {"pDefaults != 0"};
    // Seven standalone kinds less the barrel, the only one with a file here. The missing defaults
    // are reported once, ahead of them.
    expected.insert(expected.end(), 6, "g_Data[PayloadID] != 0");
    EXPECT_EQ(TakeChecks(), expected);
    EXPECT_EQ(TextOf(PayloadData::Get(kSP_Barrel)), TextOf(Parse("Barrel { Payload { Mass = 5; } }")));
    for (const int32_t id : {-1, 7}) EXPECT_EQ(PayloadData::Get(id), nullptr);
    // A valid kind without a tree gives a null list and no report, so callers have to test for it.
    EXPECT_EQ(PayloadData::GetPayloadList(kSP_CoinCrate), nullptr);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>(2, "(0 <= PayloadID) && (PayloadID < kSP_Max)"));
}

TEST_F(PayloadDataTest, MergingKeepsOwnValuesAndSharesTheDefaults)
{
    const QelPtr<Datum> pDefaults = Parse("d { A = 1; B { C = 2; D = 3; } Payload { E = 4; } }");
    const QelPtr<Datum> pTarget = Parse("t { B { C = 9; } Payload { F = 5; } Payload { E = 6; } }");
    MergeDefaults(pTarget, pDefaults);
    // Both "Payload" blocks are merged, each for itself: the first gains E = 4, the second keeps
    // its E = 6. Keys that were missing go behind the target's own, which puts A last.
    EXPECT_EQ(TextOf(pTarget), TextOf(Parse("t { B { C = 9; D = 3; } Payload { F = 5; E = 4; } Payload { E = 6; } A = 1; }")));
    // Appended keys are the defaults' own nodes.
    EXPECT_EQ(pTarget->FindPath("A"), pDefaults->FindPath("A"));
    // Merging again changes nothing, merging a tree into itself neither.
    const std::string once = TextOf(pTarget);
    MergeDefaults(pTarget, pDefaults);
    MergeDefaults(pDefaults, pDefaults);
    EXPECT_EQ(TextOf(pTarget), once);
}

// Runs the same completeness check on the real scripts, so a key added to the defaults is followed
// into each item.
TEST_F(PayloadDataTest, TheShippedDataLoadCompleteAndWithoutAReport)
{
    const GrubsTest::ShippedScriptsScope scripts;

    EquipData::Load();
    PayloadData::Load();
    GrubData::Load();
    const QelPtr<Datum> pDefaults = Datum::Load("scripts:/scripts/equip/defaults.txt");
    ASSERT_TRUE(pDefaults);
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) {
        const QelPtr<const Datum> pTree = EquipData::Get(id);
        ASSERT_TRUE(pTree) << EquipTable::GetName(id);
        ExpectEveryKey(pTree, pDefaults, EquipTable::GetName(id));
    }
    for (int32_t id = 0; id < kSP_Max; ++id) {
        const QelPtr<Datum> pList = PayloadData::GetPayloadList(id);
        // A standalone kind must have exactly one payload; ASSERT stops here because the next line
        // reads entry 0.
        ASSERT_TRUE(pList && pList->GetCount() == 1) << id;
        EXPECT_NE(Text(pList->GetAt(0), "PayloadID"), "<none>");
        ExpectEveryKey(PayloadData::Get(id), pDefaults, EquipTable::GetStandalonePayloadName(static_cast<uint32_t>(id)));
    }
    EXPECT_NE(GrubData::GetTree(), nullptr);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
    // Counted by the script library itself, apart from the captured checks, so both must be clear.
    EXPECT_EQ(QelScript::GetFailureCount(), 0u);
}

TEST_F(PayloadDataTest, TheCreatureDataReadsItsKeys)
{
    const ScriptsDriveScope scripts;
    // Without a tree every reader reports and leaves its output.
    float fValue = -1.0f;
    EXPECT_EQ(GrubData::GetNumber("Speed", fValue), E_FAIL);
    EXPECT_EQ(fValue, -1.0f);
    GrubData::Load();
    // One report from the read without a tree and one from the load, which finds no file yet.
    EXPECT_EQ(TakeChecks(), (std::vector<std::string>{"g_Data != 0", "g_Data != 0"}));

    scripts.Write("Scripts/Grub.txt", "Grub { Speed = 2.5; Count = -3; Jump { x = 1; y = 2; } At { x = 1; y = 2; z = 3; } }");
    GrubData::Load();
    int32_t nCount = 0;
    XVector2f vJump{};
    XVector3f vAt{};
    EXPECT_EQ(GrubData::GetNumber("Speed", fValue), S_OK);
    EXPECT_EQ(GrubData::GetInteger("Count", nCount), S_OK);
    EXPECT_EQ(GrubData::GetVector2("Jump", vJump), S_OK);
    EXPECT_EQ(GrubData::GetVector3("At", vAt), S_OK);
    EXPECT_EQ(fValue, 2.5f);
    EXPECT_EQ(nCount, -3);
    // The last component is checked, which a reader that stops early would leave at zero.
    EXPECT_EQ(vJump.y, 2.0f);
    EXPECT_EQ(vAt.z, 3.0f);
    // A missing key fails like a missing tree, with the output kept at 2.5, but is reported
    // through another check.
    EXPECT_EQ(GrubData::GetNumber("Missing", fValue), E_FAIL);
    EXPECT_EQ(fValue, 2.5f);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"XSUCCEEDED(Result)"});
    // A second load replaces the tree.
    scripts.Write("Scripts/Grub.txt", "Grub { Speed = 4; }");
    GrubData::Load();
    // No release is needed between loads, and the old value of 2.5 is gone.
    EXPECT_EQ(GrubData::GetNumber("Speed", fValue), S_OK);
    EXPECT_EQ(fValue, 4.0f);
}

// Needs loaded resource groups instead of script files, hence the separate fixture.
class EquipEnabledTest : public GrubsTest::ResourceGroupTest
{
};

// An item counts as enabled only if a group of its name, in whatever case, has the type
// EquipEnabled and says so. "Goat" is enabled but of another type, and "Grenade" has no group;
// both give false without a report.
TEST_F(EquipEnabledTest, AnItemIsEnabledByItsGroup)
{
    ASSERT_EQ(Load("Groups { Header { Version = 1; }"
                   " Bazooka { Type = EquipEnabled; Enabled = true; }"
                   " uzi { Type = EquipEnabled; Enabled = false; }"
                   " Mine { Type = EquipEnabled; }"
                   " Goat { Type = Theme; Enabled = true; } }"),
              S_OK);
    const struct
    {
        const char* name;
        bool enabled;
    } cases[] = {{"Bazooka", true}, {"BAZOOKA", true}, {"Uzi", false}, {"Goat", false}, {"Grenade", false}, {nullptr, false}};
    for (const auto& c : cases) EXPECT_EQ(EquipData::IsEquipEnabled(c.name), c.enabled) << (c.name ? c.name : "null");
    EXPECT_TRUE(Checks().empty());
    // Kept out of the table because it reports: its group has the right type but lacks the
    // "Enabled" key, so the read fails and the answer is false.
    EXPECT_FALSE(EquipData::IsEquipEnabled("Mine"));
    EXPECT_EQ(Checks(), std::vector<std::string>{"XSUCCEEDED(Result)"});
}

}  // namespace
