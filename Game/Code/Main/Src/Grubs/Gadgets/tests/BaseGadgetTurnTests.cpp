/*
 * Checks what a gadget does to the turn around it: ammunition, turn flags, the clock, the retreat
 * and the signal that ends the turn. The fixture builds a two-team match and creates the turn
 * statistics, the turn ender and the team logic, which the gadget reaches without being handed
 * them. The tests then deploy, update or complete a gadget and read the results from those three
 * objects. With the simulation mode on, the same calls must leave the turn as it was.
 */
#include "GadgetTestSupport.h"

#include "Grubs/tests/MatchSpecTestSupport.h"

#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"

#include <algorithm>
#include <memory>

namespace {

using namespace GadgetTest;

// A turn of team 1 in the first round of a two-team match: the turn statistics (as a turn
// starts them), the turn ender and the team logic.
class BaseGadgetTurnTest : public GadgetTestBase
{
protected:
    // The match settings found outside are swapped into m_pOutsideSpec before the test's own are
    // built, so that TearDown can put them back. The retreat time of 3 set here for the bazooka is
    // the value the last test reads from the turn.
    void SetUp() override
    {
        GadgetTestBase::SetUp();
        MatchSpec::Swap(*m_pOutsideSpec);
        GrubsTest::BuildConsistentSpec(2, 2, 1);
        MatchSpec::SetRetreatTime(0, kEquip_Bazooka, 3);
        MatchSpec::OpenRound();
        turn = new BaseTurnStats();
        turn->SetCurrentTeam(1);
        turn->SetTurnFlag(0, 0);
        turn->SetTurnFlag(1, 1);
        ender = new BaseTurnEnder();
        teams = new TeamLogic();
    }

    // Gadgets go first, while the turn, the ender and the team logic still exist. The second Swap
    // brings the outside settings back before the base fixture closes down.
    void TearDown() override
    {
        gadgets.clear();
        turn = nullptr;
        ender = nullptr;
        teams = nullptr;
        MatchSpec::Swap(*m_pOutsideSpec);
        GadgetTestBase::TearDown();
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseTurnEnder> ender;
    QelPtr<TeamLogic> teams;

private:
    std::unique_ptr<MatchSpecImage> m_pOutsideSpec = std::make_unique<MatchSpecImage>();
};

// Ammunition is paid once per use, not per deployment: with a limit of 2 and a stock of 5, the
// first deployment leaves 4 and the second still 4. The turn becomes busy only when the second one
// has used up the limit.
TEST_F(BaseGadgetTurnTest, DeployingMarksTheTurnAndTheFirstDeploymentTakesOneRound)
{
    const struct
    {
        int32_t equip;
        uint32_t start, after;
    } cases[] = {
        {kEquip_Bazooka, 5, 4},
        {kEquip_Bazooka, 255, 255},  // unlimited
        {kEquip_Bazooka, 0, 0},      // never below 0
        {kEquip_Nothing, 5, 5},      // no equipment, no ammunition
    };
    for (const auto& c : cases) {
        const QelPtr<Datum> pTree = Equipment("DeploymentLimit = 2;");
        ProbeGadget& gadget = Make();
        Equip(gadget, pTree, c.equip);
        teams->SetAmmo(1, c.equip, c.start);
        // The flags, the clock and the busy mark start at the opposite of what is expected, so
        // each check below sees a real change and nothing left over from the case before.
        turn->SetTurnFlag(0, 0);
        turn->SetTurnFlag(1, 1);
        turn->SetClockRunning(1);
        turn->SetBusy(0);

        gadget.OnDeployment();
        EXPECT_EQ(teams->GetAmmo(1, c.equip), c.after) << c.equip << " " << c.start;
        EXPECT_EQ(turn->GetTurnFlag(0), 1u) << "gadget used";
        EXPECT_EQ(turn->GetTurnFlag(1), 0u) << "target chosen";
        EXPECT_EQ(turn->GetClockRunning(), 0u) << "the use is not complete";
        EXPECT_EQ(turn->GetActionFlag(0) + turn->GetActionFlag(1), 2) << "acted";
        EXPECT_EQ(turn->GetBusy(), 0u) << "a deployment is left";

        gadget.OnDeployment();
        EXPECT_EQ(teams->GetAmmo(1, c.equip), c.after) << "the second deployment takes none";
        EXPECT_EQ(turn->GetBusy(), 1u) << "deployments exhausted";
    }

    // While the AI simulates, the counters move and the turn is left alone.
    const QelPtr<Datum> pTree = Equipment("DeploymentLimit = 1;");
    ProbeGadget& gadget = Make();
    Equip(gadget, pTree, kEquip_Grenade);
    teams->SetAmmo(1, kEquip_Grenade, 3);
    turn->SetTurnFlag(0, 0);
    turn->SetBusy(0);
    g_SimulationMode = 1;
    gadget.OnDeployment();
    g_SimulationMode = 0;
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    EXPECT_EQ(teams->GetAmmo(1, kEquip_Grenade), 3u);
    EXPECT_EQ(turn->GetTurnFlag(0), 0u);
    EXPECT_EQ(turn->GetBusy(), 0u);
}

TEST_F(BaseGadgetTurnTest, AnEndingTurnForbidsDeployingAndEndsTheUseOnce)
{
    const QelPtr<Datum> pTree = Equipment("DeploymentLimit = 5;");
    for (int32_t nVerdict = kSignal_None; nVerdict <= kSignal_Abort; ++nVerdict) {
        ProbeGadget& gadget = Make();
        Equip(gadget, pTree);
        // Clearing the pointer first destroys the old ender before the next is built. A plain
        // assignment would construct the new one while the old was still alive.
        ender = nullptr;
        ender = new BaseTurnEnder();
        ender->Signal(nVerdict);
        GadgetUpdateRecord record;
        record.m_bMayMove = 1;
        const bool bEnding = nVerdict == kSignal_Redo || nVerdict == kSignal_Done || nVerdict == kSignal_Abort;
        EXPECT_EQ(gadget.IsDeploymentAvailable(record), !bEnding) << nVerdict;

        CallLog().clear();
        // Updated twice on purpose: the ending must be noticed in the first update and not raised
        // again in the second.
        gadget.Update(record);
        gadget.Update(record);
        EXPECT_EQ(gadget.IsActive(), !bEnding) << nVerdict;
        const size_t nEndings = std::count(CallLog().begin(), CallLog().end(), "turn ending");
        EXPECT_EQ(nEndings, bEnding ? 1u : 0u) << nVerdict;
    }
}

// "EndOfTurn" signals Done only if no verdict stands yet: an Abort given earlier is kept.
TEST_F(BaseGadgetTurnTest, CompletionMarksTheTurnByTheItemsRule)
{
    const struct
    {
        const char* mode;
        int32_t verdictBefore, verdictAfter;
        uint8_t retreat;
    } cases[] = {
        {"RetreatTime", kSignal_None, kSignal_None, 1},
        {"EndOfTurn", kSignal_None, kSignal_Done, 0},
        {"EndOfTurn", kSignal_Abort, kSignal_Abort, 0},
        {"Deselect", kSignal_None, kSignal_None, 0},
        {"Nothing", kSignal_None, kSignal_None, 0},
        {"Reequip", kSignal_None, kSignal_None, 0},
    };
    for (uint8_t simulating : {0, 1}) {
        for (const auto& c : cases) {
            const QelPtr<Datum> pTree = Equipment(std::string("OnCompletion = \"") + c.mode + "\";");
            ProbeGadget& gadget = Make();
            Equip(gadget, pTree);
            // Deploying stops the clock and marks the turn busy. Complete has to undo both, which
            // is why a simulated completion is expected to leave 0 and 1.
            gadget.OnDeployment();
            ender = nullptr;
            ender = new BaseTurnEnder();
            ender->Signal(c.verdictBefore);
            turn->SetRetreatAsked(0);
            g_SimulationMode = simulating;
            gadget.Complete();
            g_SimulationMode = 0;
            const std::string what = std::string(c.mode) + (simulating ? " simulated" : "");
            EXPECT_EQ(turn->GetRetreatAsked(), simulating ? 0 : c.retreat) << what;
            EXPECT_EQ(ender->GetSignal(), simulating ? c.verdictBefore : c.verdictAfter) << what;
            EXPECT_EQ(turn->GetClockRunning(), simulating ? 0u : 1u) << what << ": the use is complete";
            EXPECT_EQ(turn->GetBusy(), simulating ? 1u : 0u) << what << ": the deployments are not exhausted";
        }
    }
}

TEST_F(BaseGadgetTurnTest, AnItemTakesItsRoundValueAndTheHolderItsCreatureId)
{
    const QelPtr<Datum> pTree = Equipment("");
    ProbeGadget& gadget = Make();
    // A value that differs from the bazooka's 3, so the test can tell "left alone" from "taken
    // from the match settings".
    turn->SetRetreatTime(5.0f);
    gadget.LoadTweaks(kEquip_Nothing, pTree, 1, 0, AvatarHandle(), g_NullTrackable, StoryArchive::kNone);
    EXPECT_EQ(turn->GetRetreatTime(), 5.0f) << "equipment 0 leaves it alone";
    gadget.LoadTweaks(kEquip_Bazooka, pTree, 1, 0, AvatarHandle(), g_NullTrackable, StoryArchive::kNone);
    EXPECT_EQ(turn->GetRetreatTime(), 3.0f);

    teams->Start();
    // The gadget was loaded for team 1 and creature 0, so its holder's id is the one the started
    // team logic gives for that pair. After a reset there is no such pair and the answer is -1.
    EXPECT_EQ(gadget.GetHolderCreatureId(), teams->GetGrubId(1, 0));
    EXPECT_NE(gadget.GetHolderCreatureId(), -1);
    gadget.Reset();
    EXPECT_EQ(gadget.GetHolderCreatureId(), -1) << "no holder";
}

}  // namespace
