// Crate contents: the two tables' weights, the round's filters, the draw, the drop completion and
// the rebuild of a stale table.

#include "Grubs/World/CrateContents.h"

#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"

#include "Grubs/Landscape/LandGenData.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace CrateContents;

// One round of two teams, everything allowed into crates with 2 each; both tables unbuilt.
class CrateContentsTest : public GrubsTest::MatchSpecTest
{
protected:
    // The tables are global and outlive a test, so they are discarded here and again in TearDown.
    // The spec is built, opened and locked first, since a table takes its contents from the
    // current round.
    void SetUp() override
    {
        MatchSpecTest::SetUp();
        GrubsTest::BuildConsistentSpec(2, 1, 2);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        InvalidateTable(kCrate_Weapon);
        InvalidateTable(kCrate_Utility);
        // A test may point this global at other land data; TearDown puts the old pointer back.
        m_pLandBefore = g_LandData;
    }
    void TearDown() override
    {
        g_LandData = m_pLandBefore;
        InvalidateTable(kCrate_Weapon);
        InvalidateTable(kCrate_Utility);
        MatchSpecTest::TearDown();
    }

    // Collects the names of the items with weight 1 and checks on the way that no other weight
    // than 0 and 1 occurs. It starts at entry 0, so a weight given to the empty entry would show
    // up as an extra name.
    static std::set<std::string> Drawable(eCrateKind eKind)
    {
        std::set<std::string> names;
        for (uint32_t e = 0; e < kEquip_Max; ++e) {
            if (GetWeight(eKind, e) == 1.0f) names.insert(EquipTable::GetName(static_cast<int32_t>(e)));
            EXPECT_TRUE(GetWeight(eKind, e) == 0.0f || GetWeight(eKind, e) == 1.0f);
        }
        return names;
    }

    // Every item of one of the kinds unlimited for team 0 of round 0.
    static void MakeUnlimited(eCrateKind eKind)
    {
        // The weight tells which items belong to the kind. An amount of 255 means unlimited, and
        // setting it for one of the two teams is enough to keep the item out of crates.
        for (uint32_t e = 1; e < kEquip_Max; ++e)
            if (GetWeight(eKind, e) > 0.0f) MatchSpec::SetEquipment(0, 0, e, 255, 0, 1, 1);
    }

private:
    LandData* m_pLandBefore = nullptr;
};

TEST_F(CrateContentsTest, TheTablesWeighExactlyTheirItems)
{
    const std::set<std::string> weapons = {
        "Bazooka", "HomingMissile", "Grenade", "ClusterBomb", "PodBomb", "Shotgun", "Uzi", "RisingPunch",
        "FlameOrb", "Goat", "Kamikaze", "BellCharge", "BaseballBat", "Albatross", "PetrolBomb", "NapalmStrike",
        "Armageddon", "ChargingBison", "Monolith", "BunkerBuster", "Mine", "Wanderer", "Skunk", "Mole",
        "Dynamite", "AirStrike", "Prod", "FlameThrower", "PoisonGun", "Marshy", "WaterBomb", "WaterPistol",
        "WaterStrike", "CrateStrike", "HealthSplitter", "PoisonBomb", "MegaMortar", "ControlledStrike"};
    const std::set<std::string> utilities = {
        "BlowTorch", "GrappleRope", "JetPack", "Teleport", "PassTurn", "Surrender", "PneumaticDrill", "Parachute",
        "LightningStrike", "GrubSelect", "Teleswap", "Telekinesis", "UFO", "Wrench", "Teleshield", "Knockout",
        "StickUp", "WaterJetpack", "TeleportGun", "GrubCharm", "GraveDigger", "Snorkel", "PobjectSpawner"};
    // A set swallows duplicates, so the sizes reveal a name listed twice above.
    EXPECT_EQ(weapons.size(), 38u);
    EXPECT_EQ(utilities.size(), 23u);
    EXPECT_EQ(Drawable(kCrate_Weapon), weapons);
    EXPECT_EQ(Drawable(kCrate_Utility), utilities);
}

TEST_F(CrateContentsTest, TheDrawPicksTheFirstRunningSumAboveTheValueElseTheLastEnabled)
{
    // Four weapons allowed into crates: a total of 4.
    const uint32_t allowed[] = {kEquip_Bazooka, kEquip_Grenade, kEquip_Uzi, kEquip_Mine};
    // The sixth argument is the permission for crates. It is cleared for all items first and then
    // granted to four, so the order of the two loops matters.
    for (uint32_t e = 1; e < kEquip_Max; ++e) MatchSpec::SetEquipment(0, 0, e, 2, 1, 0, 1);
    for (const uint32_t e : allowed) MatchSpec::SetEquipment(0, 0, e, 2, 1, 1, 1);
    // The value is multiplied by the total of 4 and compared with the running sums 1, 2, 3 and 4.
    // 0.25 gives 1, which the first sum does not exceed, so Grenade is drawn; 0.999 gives 3.996
    // and reaches Mine. At 1.0 no sum is above 4, and the last enabled entry is taken.
    const struct
    {
        float r;
        uint32_t equip;
    } cases[] = {
        {0.0f, kEquip_Bazooka},
        {0.25f, kEquip_Grenade},  // the running sum at the first is exactly 1: not above
        {0.999f, kEquip_Mine},
        {1.0f, kEquip_Mine},  // the total itself: the last enabled entry
    };
    for (const auto& c : cases) EXPECT_EQ(Draw(kCrate_Weapon, c.r), c.equip) << c.r;
    EXPECT_TRUE(IsTableBuilt(kCrate_Weapon)) << "the draw builds the table";
}

TEST_F(CrateContentsTest, ACavernLeavesOutWhatCannotBeHeldThere)
{
    const GrubsTest::ScriptsDriveScope scripts;
    // Bazooka, the first entry of the weapon table, is the one item that cannot be held in a cave,
    // so a draw at 0 shows at once whether the filter was applied.
    scripts.WriteEquipment("defaults { }", [](int32_t id) {
        return std::string("CanHoldInCave = ") + (id == kEquip_Bazooka ? "false;" : "true;");
    });
    EquipData::Load();
    g_LandData = &g_LandGenData;
    MatchSpec::SetLandFlag5(true);
    EXPECT_EQ(Draw(kCrate_Weapon, 0.0f), kEquip_HomingMissile);
    MatchSpec::SetLandFlag5(false);
    // The earlier draw built the table for this same round, so the changed flag has no effect
    // until the table is discarded.
    InvalidateTable(kCrate_Weapon);
    EXPECT_EQ(Draw(kCrate_Weapon, 0.0f), kEquip_Bazooka);
    EquipData::Release();
}

TEST_F(CrateContentsTest, UnlimitedItemsLeaveAWeaponCrateEmptyAndReported)
{
    MakeUnlimited(kCrate_Weapon);
    EXPECT_FALSE(HasContents(kCrate_Weapon));
    EXPECT_TRUE(HasContents(kCrate_Utility));
    // Completing a drop needs a task manager in a logical update, as the draw uses the logical
    // random stream.
    TaskManager tasks;
    tasks.SetUpdateType(kUpdateTypeLogical);
    // The 99 is a leftover value that must not survive the completion.
    CrateDrop drop = {40.0f, 99, 0};
    CompleteDrop(kCrate_Weapon, drop);
    EXPECT_EQ(drop.m_Contents, kEquip_Nothing);
    EXPECT_EQ(drop.m_Quantity, 1u);
    EXPECT_EQ(drop.m_Y, 43.0f);
    // The whole list is compared, so a second report would fail the test too.
    EXPECT_EQ(TakeReports(), (std::vector<GrubsTest::Report>{{"drop->m_Crate.m_Contents != kEquip_Nothing",
                                                                "CrateContents"}}));
}

TEST_F(CrateContentsTest, EachKindCompletesItsDropAndRisesThreeUnits)
{
    MatchSpec::SetCrateHealthValue(0, 35);
    TaskManager tasks;
    tasks.SetUpdateType(kUpdateTypeLogical);
    tasks.SeedLogicalRandom(7);
    // Health crates carry the round's health value, set to 35 above, and coin crates a fixed 10.
    // Neither draws from a table, so their contents stay kEquip_Nothing.
    const struct
    {
        eCrateKind kind;
        uint32_t quantity;
    } cases[] = {{kCrate_Weapon, 1}, {kCrate_Utility, 1}, {kCrate_Health, 35}, {kCrate_Coin, 10}};
    for (const auto& c : cases) {
        CrateDrop drop = {10.0f, 0, 0};
        CompleteDrop(c.kind, drop);
        EXPECT_EQ(drop.m_Quantity, c.quantity) << c.kind;
        EXPECT_EQ(drop.m_Y, 13.0f) << c.kind;
        const bool bTable = c.kind == kCrate_Weapon || c.kind == kCrate_Utility;
        EXPECT_EQ(drop.m_Contents != kEquip_Nothing, bTable) << c.kind;
        if (bTable) {
            // An item drawn from the other kind's table would have weight 0 here.
            EXPECT_EQ(GetWeight(c.kind, drop.m_Contents), 1.0f) << c.kind;
        }
    }
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_STREQ(WeaponCrateMesh("3DWeaponCrate", false).CStr(), "3DWeaponCrate");
    EXPECT_STREQ(WeaponCrateMesh("3DWeaponCrate", true).CStr(), "3DMissionCrate");
}

// A table built before any crate started, or in another round, answers for the current round.
TEST_F(CrateContentsTest, AStaleTableIsRebuiltForTheCurrentRound)
{
    EXPECT_FALSE(IsTableBuilt(kCrate_Weapon));
    EXPECT_TRUE(HasContents(kCrate_Weapon)) << "no crate has started yet";
    // The table already exists at this point, so the change to the allowances goes unnoticed until
    // it is invalidated.
    MakeUnlimited(kCrate_Weapon);
    EXPECT_TRUE(HasContents(kCrate_Weapon)) << "built for this round, kept until the kill hook";
    InvalidateTable(kCrate_Weapon);
    EXPECT_FALSE(HasContents(kCrate_Weapon));

    // Round 1 has its own allowances.
    MatchSpec::OpenRound();
    MatchSpec::LockRound();
    // Stops the test if the round did not advance, since the last check would then say nothing
    // about a new round.
    ASSERT_EQ(MatchSpec::GetCurrentRoundIndex(), 1);
    // No invalidation comes before this: the change of round alone makes the table stale. The
    // unlimited amounts were set for round 0 and do not carry over.
    EXPECT_TRUE(HasContents(kCrate_Weapon));
}

}  // namespace
