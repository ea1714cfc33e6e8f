/*
 * Plays a GrubSelectHelper through the choice of a creature and checks what a player would notice:
 * its state, the candidate, the highlight sound, the arrow and the activity. The fixture's Begin
 * makes a helper, gives it flags and starts it for team 0. After that a test sends input messages,
 * calls Update to have them acted on, and usually sends kind -1 to end the frame, so that a press
 * is not read twice. The clock, the turn flags and the match's team size are shared state that the
 * tests change between calls. The last test also takes the helper's saved block through a restore.
 */
#include "HelperTestSupport.h"

#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudGrubSelect.h"
#include "Grubs/World/ActivityMan.h"

#include "app/TaskManager.h"

namespace {

using namespace GadgetTest;

// Team 0's three creatures (ids 0 to 2), all selectable, the game clock at 1000 ms, an activity
// list and the game's sound with the highlight event.
class GrubSelectHelperTest : public HelperTestBase
{
protected:
    void SetUp() override
    {
        // The base comes first: it swaps in the test's own match spec, so the mission name set
        // below lands in that one and leaves again with it in TearDown.
        HelperTestBase::SetUp();
        taskMan = new TaskMan();
        taskManager = new TaskManager();
        // The activity test counts from this time: an expiry of 1500 is 500 ms after it.
        taskMan->SetTime(1000);
        MatchSpec::SetMissionName("Mission");
        teams = new TeamLogic();
        teams->Start();
        for (int32_t i = 0; i < 3; ++i) teams->SetGrubHasTurn(0, i, true);
        activities = new ActivityMan();
        sounds = std::make_unique<GrubsTest::SoundTestScope>(
            std::vector<GrubsTest::SoundTestEvent>{{"Fracas/Frontend/FE_HighlightShift"}});
        // Drops whatever was reported while the world was built, so a later Saw speaks for the
        // test's own calls.
        asserts.Clear();
    }

    void TearDown() override
    {
        // The helpers go before the sound, the activity list and the team logic they work with.
        // The base clears the same list again and finds it empty.
        helpers.clear();
        sounds.reset();
        activities = nullptr;
        teams = nullptr;
        taskManager = nullptr;
        taskMan = nullptr;
        HelperTestBase::TearDown();
    }

    GrubSelectHelper& Begin(uint8_t uFlags, int32_t nIndex = 0)
    {
        GrubSelectHelper& select = MakeHelper<GrubSelectHelper>();
        // The flags must be in place before Begin, which already reads them: with kFlag_ShowAtOnce
        // it leaves state 2, without it state 1.
        select.SetFlags(uFlags);
        select.Begin(0, nIndex);
        return select;
    }

    QelPtr<TaskMan> taskMan;
    QelPtr<TaskManager> taskManager;
    QelPtr<TeamLogic> teams;
    QelPtr<ActivityMan> activities;
    std::unique_ptr<GrubsTest::SoundTestScope> sounds;
};

// Traced for the first row: Begin leaves 1 (waiting), the "Fire" press opens the choice (2), the
// second press confirms (3) and its release returns to 1. With kFlag_EndAfterConfirm the release
// leads to 0 instead.
TEST_F(GrubSelectHelperTest, StatesFollowPressesConfirmationsAndReleases)
{
    const struct
    {
        uint8_t flags;
        const char* confirm;  // the input that confirms in state 2
        std::vector<uint32_t> states;  // after Begin, a "Fire" press, the confirmation, the release
    } cases[] = {
        {0, "Fire", {1, 2, 3, 1}},
        {GrubSelectHelper::kFlag_ShowAtOnce, "Fire", {2, 2, 3, 1}},
        {GrubSelectHelper::kFlag_EndAfterConfirm, "Fire", {1, 2, 3, 0}},
        {0, "WalkLeftRight", {1, 2, 3, 1}},  // walking confirms as "Fire" does
    };
    for (const auto& c : cases) {
        GrubSelectHelper& select = Begin(c.flags);
        std::vector<uint32_t> states{select.GetState()};
        // Skipped when the choice is already open, because a "Fire" press would then confirm and
        // the second entry would be 3 instead of 2.
        if (select.GetState() == GrubSelectHelper::kState_Waiting) Send(select, "Fire", 13, 1.0f);
        const bool bOpen = select.Update();
        EXPECT_EQ(bOpen, select.GetState() == GrubSelectHelper::kState_Choosing);
        // Ends the frame, so that the press that opened the choice is not taken as the
        // confirmation as well.
        Send(select, "Fire", -1);
        states.push_back(select.GetState());
        Send(select, c.confirm, 13, 1.0f);
        // The confirming frame still returns true although the state is now 3, so a true from
        // Update does not prove that the choice is still open.
        EXPECT_TRUE(select.Update());
        states.push_back(select.GetState());
        Send(select, c.confirm, 14);
        select.Update();
        states.push_back(select.GetState());
        EXPECT_EQ(states, c.states) << int(c.flags) << " " << c.confirm;
        EXPECT_EQ(turn->GetCurrentUnit(), 0u);
        EXPECT_EQ(select.GetLive().m_ActivityId, -1) << "no activity after the confirmation";
        helpers.clear();
    }
}

TEST_F(GrubSelectHelperTest, NextSkipsCreaturesThatCannotBeChosenAndBarredOnesAreNotConfirmed)
{
    // Creature 1 is knocked out (barred), creature 2 has no turn.
    teams->SetGrubKnockedOut(0, 1, true);
    teams->SetGrubHasTurn(0, 2, false);
    // The HUD is set up before Begin, since the arrow and the sound are checked right after it,
    // without an Update in between.
    const auto* pArrow = dynamic_cast<const HudGrubSelect*>(UseHud(1u << kHudComponent_GrubSelect).GetElement(kHudComponent_GrubSelect));
    ASSERT_NE(pArrow, nullptr);
    GrubSelectHelper& select = Begin(GrubSelectHelper::kFlag_ShowAtOnce, 1);
    EXPECT_EQ(sounds->TakeOneShots(), std::vector<std::string>{"once Fracas/Frontend/FE_HighlightShift at 0 0"});
    EXPECT_EQ(pArrow->GetSelectedGrub(), 1) << "the arrow stands over the barred candidate";
    EXPECT_FALSE(pArrow->IsActive());
    Send(select, "Fire", 13, 1.0f);
    select.Update();
    EXPECT_EQ(select.GetState(), GrubSelectHelper::kState_Choosing) << "a barred candidate is not confirmed";
    Send(select, "Fire", -1);

    // Taking the one-shots empties the list, so the count below belongs to "FuseNext" alone.
    sounds->TakeOneShots();
    Send(select, "FuseNext", 13, 1.0f);
    select.Update();
    // The search wraps around: from 1 it passes 2, which has no turn, and ends at 0.
    EXPECT_EQ(select.GetCreatureIndex(), 0) << "away from the barred one, past the one without a turn";
    EXPECT_EQ(sounds->TakeOneShots().size(), 1u);
    EXPECT_EQ(pArrow->GetSelectedGrub(), 0);
    EXPECT_TRUE(pArrow->IsActive());
    Send(select, "FuseNext", -1);

    // The only selectable creature: "FuseNext" keeps it and plays nothing.
    Send(select, "FuseNext", 13, 1.0f);
    select.Update();
    EXPECT_EQ(select.GetCreatureIndex(), 0);
    EXPECT_TRUE(sounds->TakeOneShots().empty());
    Send(select, "FuseNext", -1);

    EXPECT_EQ(select.CountStepsTo(1), 0u) << "a creature that cannot be chosen";
    teams->SetGrubKnockedOut(0, 1, false);
    // CountStepsTo is no mere query. It moves the candidate as it counts, here one step from 0 to
    // 1, and leaves it there. For a creature that cannot be chosen it returns 0.
    EXPECT_EQ(select.CountStepsTo(1), 1u);
    EXPECT_EQ(select.GetCreatureIndex(), 1);
}

TEST_F(GrubSelectHelperTest, TheActivityAgesAndStopIsHeldWhileSimulating)
{
    GrubSelectHelper& select = Begin(GrubSelectHelper::kFlag_ShowAtOnce);
    const int32_t nActivity = select.GetLive().m_ActivityId;
    ASSERT_NE(nActivity, -1);
    EXPECT_EQ(select.GetLive().m_Expiry, 1500u);
    // At 1400 the expiry of 1500 has not been reached and stays. At 1600 it has, and the same
    // activity runs on to 1600 + 500 = 2100.
    taskMan->SetTime(1400);
    select.Update();
    EXPECT_EQ(select.GetLive().m_Expiry, 1500u);
    taskMan->SetTime(1600);
    select.Update();
    EXPECT_EQ(select.GetLive().m_Expiry, 2100u) << "renewed with the older interest";
    EXPECT_EQ(select.GetLive().m_ActivityId, nActivity);

    // While this global is set, Stop leaves the choice open. It is put back to 0 here, and the
    // helper needs a second Stop to become idle.
    g_SimulationMode = 1;
    select.Stop();
    EXPECT_EQ(select.GetState(), GrubSelectHelper::kState_Choosing);
    g_SimulationMode = 0;
    select.Stop();
    EXPECT_EQ(select.GetState(), GrubSelectHelper::kState_Idle);
    EXPECT_EQ(select.GetLive().m_ActivityId, -1);
    EXPECT_EQ(activities->GetActivityCount(), 0u);
}

TEST_F(GrubSelectHelperTest, CountingStopsAtTheTeamSizeAndBlocksRoundTrip)
{
    GrubSelectHelper& select = Begin(GrubSelectHelper::kFlag_ShowAtOnce);
    EXPECT_EQ(select.GetUser(), 1u);
    // The match lists fewer creatures than the team logic: creature 2 is never reached.
    MatchSpec::SetNumGrubs(0, 1);
    asserts.Clear();
    // The first step reaches creature 1. The count of 1 is then no longer below the team size of
    // 1, so the walk reports it and returns 1 instead of going on to 2.
    EXPECT_EQ(select.CountStepsTo(2), 1u);
    EXPECT_TRUE(asserts.Saw("uCount < MatchSpec::GetNumGrubs( m_Ld.m_uCurrentTeamIndex )"));
    MatchSpec::SetNumGrubs(0, 3);
    asserts.Clear();

    // This helper was never begun, so the user it shows at the end comes from the block.
    GrubSelectHelper& copy = MakeHelper<GrubSelectHelper>();
    const std::vector<uint8_t> good = Block(select);
    ExpectRoundTrip(copy, good, asserts);

    std::vector<uint8_t> bad = good;
    // 4 is one above the highest state. The offset comes from the struct, so it follows a change
    // of layout.
    bad[offsetof(GrubSelectHelperLive, m_State)] = 4;
    copy.RestoreLiveData(bad.data());
    copy.OnPostRestore();
    EXPECT_TRUE(asserts.Saw("(m_Ld.m_State <= 3) && (m_Ld.m_uCurrentTeamIndex < 4)"));
    EXPECT_EQ(copy.GetState(), GrubSelectHelper::kState_Idle);
    EXPECT_EQ(copy.GetUser(), 1u) << "the restored user stays";
}

}  // namespace
