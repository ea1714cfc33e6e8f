/*
 * Drives the knocked-out creature search, the interest names, the per-creature UI settings and the
 * in-game menu lock through their public calls. The search tests build a one-team round, let the
 * helper update pass by pass, and then read its state together with the turn and team data it
 * changed. Saved blocks are edited byte by byte and restored to reach states that normal calls do
 * not produce. Expected assertions are captured and matched by their condition text.
 */
#include "FlowTestSupport.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/InGameHelper.h"
#include "Grubs/Flow/Interest.h"
#include "Grubs/Flow/KnockOutHelper.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/UISettings.h"

#include "XBase/QelAssertCapture.h"

#include <cstddef>
#include <cstring>

namespace {

class KnockOutTest : public FlowTest::FlowTest
{
protected:
    // The helper goes first, as it works on the teams, round and turn objects, and all four are
    // released before the base fixture is torn down.
    void TearDown() override
    {
        helper = nullptr;
        teams = nullptr;
        round = nullptr;
        turn = nullptr;
        FlowTest::TearDown();
    }

    // One team of the given creatures, all taking turns; the turn at creature 0.
    void StartTeam(uint32_t nGrubs)
    {
        // The order matters: the spec is filled in before the round is opened and locked, and the
        // stats objects exist before TeamLogic starts. The creature id is read from the started
        // teams, and the helper begins its turn last, when the current team, unit and creature are
        // set.
        GrubsTest::BuildConsistentSpec(1, 8, 1);
        MatchSpec::SetNumRoundTeamGrubs(0, 0, nGrubs);
        for (uint32_t u = 0; u < nGrubs; ++u) MatchSpec::SetGrubFlag1(0, 0, u, true);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        turn = new BaseTurnStats();
        round = new BaseRoundStats();
        teams = new TeamLogic();
        teams->Start();
        turn->SetCurrentTeam(0);
        turn->SetCurrentUnit(0);
        turn->SetCurrentGrub(static_cast<uint32_t>(teams->GetGrubId(0, 0)));
        helper = new KnockOutHelper();
        helper->Start();
        helper->BeginTeamTurn();
    }

    // Updates until the helper is done (state 4 or 5); answers the updates taken.
    uint32_t RunHelper()
    {
        uint32_t n = 0;
        // States below kState_Play are still searching. The limit of 1000 keeps a helper that
        // never settles from hanging the run; the caller's state check then fails instead.
        while (helper->GetState() < KnockOutHelper::kState_Play && n < 1000) {
            helper->LogicalUpdate(0);
            ++n;
        }
        return n;
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseRoundStats> round;
    QelPtr<TeamLogic> teams;
    QelPtr<KnockOutHelper> helper;
};

// The only playable creature is knocked out: shown for 3000 ms (the timer grows 33 a pass),
// woken, and then nobody is left to play.
TEST_F(KnockOutTest, OnlyPlayableCreatureKnockedOutIsShownThenNobodyPlays)
{
    StartTeam(1);
    teams->SetGrubKnockedOut(0, 0, true);
    // This pass only enters the show state. The timer starts to grow on the next one, which is why
    // it reads 33 after two updates.
    helper->LogicalUpdate(0);
    EXPECT_EQ(helper->GetState(), KnockOutHelper::kState_Show);
    EXPECT_EQ(helper->GetShown(), 1u);
    helper->LogicalUpdate(0);
    EXPECT_EQ(helper->GetTimer(), 33u);
    const uint32_t uShowUpdates = RunHelper();
    // The timer already holds 33 from one shown pass. After 89 more it is 2970, still short of
    // 3000, and the 90th makes it 3003; one further update makes the choice, giving 91.
    EXPECT_EQ(uShowUpdates, 91u);  // 90 more shown passes (91 x 33 = 3003 ms), then the choice
    EXPECT_EQ(helper->GetState(), KnockOutHelper::kState_Nobody);
    EXPECT_FALSE(teams->IsGrubKnockedOut(0, 0));
    EXPECT_EQ(helper->GetCamReqId(), -1);
}

TEST_F(KnockOutTest, DeadKnockedOutCreatureIsSkippedForTheNextOneThatCanPlay)
{
    StartTeam(3);
    // Creature 0 is knocked out but dead and creature 1 has no turn, which leaves creature 2. A
    // dead creature is not shown, so the shown count stays 0 and no time is spent on the timer.
    teams->SetGrubKnockedOut(0, 0, true);
    teams->SetGrubAlive(0, 0, false);
    teams->SetGrubHasTurn(0, 1, false);
    EXPECT_EQ(RunHelper(), 3u);  // examine, choose, examine
    EXPECT_EQ(helper->GetState(), KnockOutHelper::kState_Play);
    EXPECT_EQ(helper->GetShown(), 0u);
    EXPECT_EQ(turn->GetCurrentUnit(), 2u);
    EXPECT_EQ(static_cast<int32_t>(turn->GetCurrentGrub()), teams->GetGrubId(0, 2));
}

TEST_F(KnockOutTest, RestoredStatesThatCannotGoOnEndTheSearch)
{
    StartTeam(1);
    std::string block = Block(*helper);
    const uint32_t uBad = 9;
    // The state is the first four bytes of the block, and 9 lies past kState_Nobody, the last
    // valid one.
    std::memcpy(block.data(), &uBad, 4);
    Restore(*helper, block);
    helper->LogicalUpdate(0);
    EXPECT_EQ(helper->GetState(), KnockOutHelper::kState_Nobody);
    EXPECT_TRUE(asserts.Saw("m_live.m_State <= kState_Nobody"));

    // A held camera request when a creature is to be shown is reported.
    asserts.Clear();
    teams->SetGrubKnockedOut(0, 0, true);
    // Restarts the search, which had ended in kState_Nobody, so that the next update reaches the
    // show step.
    helper->BeginTeamTurn();
    block = Block(*helper);
    const int32_t nHeld = 3;
    // The camera request id sits at byte 12. Any value other than -1 counts as a request still
    // held.
    std::memcpy(block.data() + 12, &nHeld, 4);
    Restore(*helper, block);
    helper->LogicalUpdate(0);
    EXPECT_TRUE(asserts.Saw("m_Ld.m_tCamReqId == kInvalidCameraRequestId"));
}

TEST(InterestNames, NamesAndLookUps)
{
    EXPECT_EQ(InterestIdFromName("high"), 6u);
    EXPECT_EQ(InterestIdFromName("Max"), 8u);
    // An unknown name gives 8, the same as "Max", so a caller cannot tell the two apart by the id.
    EXPECT_EQ(InterestIdFromName("Nonsense"), 8u);
    EXPECT_STREQ(InterestName(4), "kInterest_GrubAiming");
    EXPECT_STREQ(InterestName(8), "kInterest_Max");
    EXPECT_STREQ(InterestName(9), "[unknown interest id]");
}

using UISettingsTest = FlowTest::FlowTest;

TEST_F(UISettingsTest, DefaultsRestoreAndCreaturesBeyondTheRound)
{
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    QelPtr<UISettings> settings = new UISettings();
    EXPECT_EQ(settings->GetDataSize(), 633u);
    for (uint32_t g = 0; g < 16; ++g) {
        // The getters take no creature index; they use the turn's current creature, so moving it
        // walks through all 16 entries.
        turn->SetCurrentGrub(g);
        EXPECT_EQ(settings->GetAimAngle(), 0.25f);
        EXPECT_EQ(settings->GetModeA(), 1);
        EXPECT_EQ(settings->GetModeB(), 0);
        EXPECT_EQ(settings->GetFuseSetting(), 0u);
        EXPECT_EQ(settings->GetShotPower(), 0.0f);
        EXPECT_FALSE(settings->IsTargetPositionSet());
    }

    turn->SetCurrentGrub(5);
    turn->SetCurrentTeam(1);
    settings->SetAimAngle(0.75f);
    settings->SetTeamValue(7);
    settings->SetValue3(2.5f);
    const std::string block = Block(*settings);
    settings->SetAimAngle(0.1f);
    settings->SetTeamValue(8);
    settings->SetValue3(3.5f);
    Restore(*settings, block);
    // Only the aim angle returns to its saved value. The team value and value 3 keep what was set
    // after the block was taken.
    EXPECT_EQ(settings->GetAimAngle(), 0.75f);
    EXPECT_EQ(settings->GetTeamValue(), 8);  // not in the block
    EXPECT_EQ(settings->GetValue3(), 3.5f);

    settings->GetTargetPosition();
    EXPECT_TRUE(asserts.Saw("IsTargetPositionSet()"));
    settings->SetTargetPosition(10.0f, 20.0f);
    EXPECT_EQ(settings->GetTargetPosition().y, 20.0f);

    // A current creature beyond the round's 16 (a restored turn block): defaults, no writes.
    const std::string before = Block(*settings);
    std::string turnBlock = Block(*turn);
    const uint32_t uFar = 16;
    // Valid indices are 0 to 15, so 16 is the first one out of range. It is patched in at the
    // field's offset in the turn block.
    std::memcpy(turnBlock.data() + offsetof(BaseTurnStatsLive, m_CurrentGrub), &uFar, 4);
    Restore(*turn, turnBlock);
    asserts.Clear();
    settings->SetAimAngle(0.9f);
    settings->SetFuseSetting(3);
    EXPECT_EQ(settings->GetAimAngle(), 0.25f);
    EXPECT_EQ(settings->GetModeA(), 1);
    EXPECT_TRUE(asserts.Saw("GrubIndex < kMaxGrubsPerRound"));
    // Comparing whole blocks shows that the refused writes changed no other creature's entry
    // either.
    EXPECT_EQ(Block(*settings), before);
}

}  // namespace

namespace {

TEST(InGameMenuLock, RaisesLowersAndNeverGoesBelowZero)
{
    QelAssertCapture asserts;
    g_InGameMenuLock = 0;
    // False raises the lock and true lowers it, so two calls with false give 2.
    InGameHelper::SetMenuLock(false);
    InGameHelper::SetMenuLock(false);
    EXPECT_EQ(g_InGameMenuLock, 2);
    InGameHelper::SetMenuLock(true);
    InGameHelper::SetMenuLock(true);
    EXPECT_FALSE(asserts.Saw("g_InGameMenuLock >= 0"));
    // The two lowerings before took the lock from 2 to 0 without an assertion. This third one has
    // no raise to match: it asserts, and the value is held at 0, so a later raise still counts
    // from zero.
    InGameHelper::SetMenuLock(true);
    EXPECT_TRUE(asserts.Saw("g_InGameMenuLock >= 0"));
    EXPECT_EQ(g_InGameMenuLock, 0);
}

}  // namespace
