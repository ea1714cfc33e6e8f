// The stick-up over a round of real creatures: the victim it finds, the stock list it offers, the
// theft of the item chosen (and the choices it refuses), the panel closed without a choice, and
// the restored block.

#include "MeleeCreatureTestSupport.h"

#include "Grubs/tests/HudTestSupport.h"

#include "Grubs/Gadgets/StickUpGadget.h"
#include "Grubs/Hud/HudCommentary.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Creature 1 is on the turn's own side, team 0, with the thief, creature 0; creatures 2 and 3 are
// units 0 and 1 of team 1. A theft runs from the search through the wait to the choice, and a test
// makes that choice by setting a pending item in the panel filter and running one more frame.
class StickUpTest : public GadgetTest::MeleeCreatureTest<StickUpGadget>
{
protected:
    void SetUp() override { SetUpWorld(kEquip_StickUp, "StickUp", {}); }

    // Fire, the contacts, the search, and the wait until the panel is up.
    void Rob(const std::vector<AvatarHandle>& touched)
    {
        Punch(touched);
        // The limit of 40 frames keeps a stick-up stuck in its wait from hanging the test; the
        // callers then fail on the phase.
        for (int i = 0; i < 40 && gadget->GetStickUpLive().m_Phase == StickUpGadget::kPhase_Wait; ++i) Frame();
    }
};

TEST_F(StickUpTest, TheNearestEnemyInFrontIsTheVictim)
{
    // The farther enemy is touched first in the first case, so taking the first contact would give
    // unit 1 and fail. A team and unit of -1 mean that no victim was found.
    const struct
    {
        const char* what;
        std::vector<uint32_t> touched;
        int32_t team, unit;
    } cases[] = {
        {"the nearer of two enemies", {3, 2}, 1, 0},
        {"one enemy", {3}, 1, 1},
        {"a creature of the turn's own side", {1}, -1, -1},
        {"nobody", {}, -1, -1},
    };
    for (const auto& c : cases) {
        // Equipping again gives each case a stick-up without the victim or the deployment of the
        // last one.
        Reequip(kEquip_StickUp);
        std::vector<AvatarHandle> touched;
        for (uint32_t n : c.touched) touched.push_back(Creature(n).GetAvatar());
        Punch(touched);
        EXPECT_EQ(gadget->GetStickUpLive().m_TargetTeam, c.team) << c.what;
        EXPECT_EQ(gadget->GetStickUpLive().m_TargetUnit, c.unit) << c.what;
        // Without a victim the use ends at once, its deployment counted; with one, nothing yet.
        EXPECT_EQ(gadget->GetDeploymentCount(), c.team < 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(gadget->GetStickUpLive().m_Phase, c.team < 0 ? StickUpGadget::kPhase_Done : StickUpGadget::kPhase_Wait)
            << c.what;
    }
}

TEST_F(StickUpTest, AChosenItemMovesOneUnitToTheThievesTeam)
{
    // 255 stands for unlimited ammunition, which a theft does not reduce although the thief still
    // gains one. A thief's team already at nine gains nothing, yet the victim still loses its
    // unit: 2 becomes 1 while 9 stays 9.
    const struct
    {
        const char* what;
        int32_t equip;
        uint32_t victim, thief;  // ammunition before
        uint32_t victimAfter, thiefAfter;
    } cases[] = {
        {"one of three", kEquip_Grenade, 3, 1, 2, 2},
        {"unlimited stays unlimited", kEquip_Shotgun, 255, 0, 255, 1},
        {"the thief's team holds at most nine", kEquip_Dynamite, 2, 9, 1, 9},
    };
    for (const auto& c : cases) {
        Reequip(kEquip_StickUp);
        teams->SetAmmo(1, static_cast<uint32_t>(c.equip), c.victim);
        teams->SetAmmo(0, static_cast<uint32_t>(c.equip), c.thief);
        Rob({Creature(2).GetAvatar()});
        ASSERT_EQ(gadget->GetStickUpLive().m_Phase, StickUpGadget::kPhase_Choose) << c.what;
        // The list shows the victim's stock, not the thief's, and it must be read before the theft
        // changes it.
        EXPECT_EQ(gadget->GetStockList().GetEntry(c.equip).m_nValueB, static_cast<int32_t>(c.victim)) << c.what;
        // This takes the place of a click in the panel; the theft itself happens in the next
        // frame.
        gadget->GetPanelFilter().SetPending(c.equip);
        Frame();
        EXPECT_EQ(teams->GetAmmo(1, static_cast<uint32_t>(c.equip)), c.victimAfter) << c.what;
        EXPECT_EQ(teams->GetAmmo(0, static_cast<uint32_t>(c.equip)), c.thiefAfter) << c.what;
        EXPECT_EQ(gadget->GetDeploymentCount(), 1u) << c.what;
        // The first entry is read only if the check fails, and then the list is not empty, so the
        // index is valid.
        EXPECT_TRUE(asserts.Entries().empty()) << c.what << ": " << asserts.Entries()[0].condition;
    }
}

TEST_F(StickUpTest, TheTheftIsToldInAVariantNamingTheThiefAndTheVictim)
{
    // Only the commentary element is asked for, by its bit in the mask.
    const GrubsTest::HudScope hud(1u << kHudComponent_Commentary);
    const auto* pCommentary = dynamic_cast<const HudCommentary*>(hud->GetElement(kHudComponent_Commentary));
    ASSERT_NE(pCommentary, nullptr);
    Creature(0).SetDisplayName("Thief");
    Creature(2).SetDisplayName("Victim");
    teams->SetAmmo(1, kEquip_Grenade, 3);
    Rob({Creature(2).GetAvatar()});
    gadget->GetPanelFilter().SetPending(kEquip_Grenade);
    // The choice alone tells nothing; the line is queued in the frame that carries out the theft.
    EXPECT_EQ(pCommentary->GetQueueCount(), 0u);
    Frame();
    ASSERT_EQ(pCommentary->GetQueueCount(), 1u);
    const HudCommentary::Entry& entry = pCommentary->GetQueued(0);
    // A match of rfind at position 0 means that the key starts with this text. The ending is left
    // open because it depends on the variant picked.
    EXPECT_EQ(std::string(entry.key.CStr()).rfind("Comm.Ability.Thief.", 0), 0u) << entry.key.CStr();
    // An ASSERT, because the lines below index both values.
    ASSERT_EQ(entry.uNumValues, 2u);
    EXPECT_STREQ(entry.values[0].name.CStr(), "StealingPlayer");
    EXPECT_STREQ(entry.values[0].value.CStr(), "Thief");
    EXPECT_STREQ(entry.values[1].name.CStr(), "StolenFromPlayer");
    EXPECT_STREQ(entry.values[1].value.CStr(), "Victim");
}

TEST_F(StickUpTest, AChoiceTheStockListDoesNotOfferStealsNothingAndCountsNoDeployment)
{
    // The stocks are set once for all cases, since a refused choice must leave them as they are.
    // The victim does have bazookas; the item is held back because the thief's own supply is
    // unlimited.
    teams->SetAmmo(0, kEquip_Bazooka, 255);
    teams->SetAmmo(1, kEquip_Bazooka, 5);
    teams->SetAmmo(1, kEquip_Grenade, 0);
    const struct
    {
        const char* what;
        int32_t equip;
    } cases[] = {
        {"an item the thief has without limit", kEquip_Bazooka},
        {"an item the victim has none of", kEquip_Grenade},
        {"no item", kEquip_Nothing},
        {"beyond the table", kEquip_Max},
        {"a negative id", -5},
        {"a placeholder row", kEquip_PADDING1},
    };
    for (const auto& c : cases) {
        Reequip(kEquip_StickUp);
        Rob({Creature(2).GetAvatar()});
        ASSERT_EQ(gadget->GetStickUpLive().m_Phase, StickUpGadget::kPhase_Choose) << c.what;
        EXPECT_EQ(gadget->GetStockList().GetEntry(kEquip_Bazooka).m_Flag, 0) << "not offered";
        // The filter accepts any number, even a negative one or one past the table, so the refusal
        // has to come from the gadget when it takes the choice up.
        gadget->GetPanelFilter().SetPending(c.equip);
        Frame();
        EXPECT_FALSE(asserts.Entries().empty()) << c.what;
        // Every refusal is reported, so the list is emptied to make the next case show a report of
        // its own.
        asserts.Clear();
        EXPECT_EQ(teams->GetAmmo(1, kEquip_Bazooka), 5) << c.what;
        EXPECT_EQ(teams->GetAmmo(0, kEquip_Bazooka), 255) << c.what;
        // Unlike a search that finds nobody, which counts its deployment, a refused choice ends
        // the use without counting one.
        EXPECT_EQ(gadget->GetDeploymentCount(), 0u) << c.what;
        EXPECT_EQ(gadget->GetStickUpLive().m_Phase, StickUpGadget::kPhase_Done) << c.what;
    }
}

TEST_F(StickUpTest, APanelClosedWithoutAChoiceEndsTheUseWithoutATheft)
{
    teams->SetAmmo(1, kEquip_Grenade, 3);
    Rob({Creature(2).GetAvatar()});
    ASSERT_EQ(gadget->GetStickUpLive().m_Phase, StickUpGadget::kPhase_Choose);
    // No HUD shows the panel: it counts as closed.
    Frame();
    EXPECT_EQ(gadget->GetStickUpLive().m_Phase, StickUpGadget::kPhase_Done);
    while (gadget->GetState() == MeleeGadget::kMelee_Swing) Frame();
    // The count is read after the swing has run out, so a deployment counted late would be seen as
    // well.
    EXPECT_EQ(gadget->GetDeploymentCount(), 0u);
    EXPECT_EQ(teams->GetAmmo(1, kEquip_Grenade), 3);
}

TEST_F(StickUpTest, ARestoredBlockOutOfRangeReturnsTheStickUpToItsResetState)
{
    EXPECT_EQ(gadget->GetDataSize(), 365u);
    // The phase, the victim's team and its unit are the first three words of the block, at offsets
    // 0, 4 and 8. Each case spoils one of them and leaves the rest as saved.
    const struct
    {
        const char* what;
        size_t offset;
        int32_t value;
        const char* report;
    } cases[] = {
        {"phase", 0, 4, "(0 <= Phase) && (Phase < kPhase_Max)"},
        {"team", 4, 4, "the victim is no team's creature"},
        {"unit", 8, -2, "the victim is no team's creature"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> block(gadget->GetDataSize());
        // The block is saved anew for each case, so the value spoiled in the last one does not
        // carry over.
        ASSERT_EQ(gadget->SaveLiveData(block.data()), block.size());
        std::memcpy(block.data() + c.offset, &c.value, 4);
        // Restoring takes the bad block whole and returns its full size. The reports are cleared
        // after it, so the one expected below comes from OnPostRestore, and a caller that left out
        // that step would keep the bad value.
        ASSERT_EQ(gadget->RestoreLiveData(block.data()), block.size());
        asserts.Clear();
        gadget->OnPostRestore();
        ASSERT_FALSE(asserts.Entries().empty()) << c.what;
        EXPECT_EQ(asserts.Entries()[0].condition, c.report) << c.what;
        // One bad word resets everything: the phase, the victim and the state of the melee base,
        // whichever of the three was wrong.
        EXPECT_EQ(gadget->GetStickUpLive().m_Phase, StickUpGadget::kPhase_Look) << c.what;
        EXPECT_EQ(gadget->GetStickUpLive().m_TargetTeam, -1) << c.what;
        EXPECT_EQ(gadget->GetState(), MeleeGadget::kMelee_Done) << c.what;
        asserts.Clear();
    }
}

}  // namespace
