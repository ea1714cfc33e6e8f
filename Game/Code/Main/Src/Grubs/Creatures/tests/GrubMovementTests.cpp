/*
 * Drives walking creatures through their movement rules and checks the state, timer, position and
 * impulse that come out. The fixture fills in round stats, so expected values can be worked out by
 * hand, and hands out a creature that is active, controllable and standing on walkable ground.
 * Tests feed it input or call its step and slide methods directly, move the game clock by hand and
 * then run an update, so a delay can be met to the exact unit. Where terrain matters it is built
 * before the creature takes its step.
 */
#include "CrateDoubles.h"
#include "GrubTestSupport.h"

#include "Grubs/tests/EffectsTestSupport.h"

#include "Grubs/Payloads/ICratePayload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The walking creature: creature 0 of team 0, mobile and controllable, in play on the active turn.
class GrubMovementTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        for (uint32_t t = 0; t < 2; ++t)
            for (uint32_t u = 0; u < 2; ++u) MatchSpec::SetGrubFlag4(0, t, u, true);
        for (int32_t n = 0; n < 2; ++n) {
            // Both creature numbers get the stats, because Walker can hand out either. Delays are
            // in the clock's own units, so a turn delay of 200 ends when the game clock has moved
            // on by 200. Speeds are scaled by 0.033 for one update: a walk speed of 100 gives a
            // step of 3.3.
            SetStat(kGrubStat_WalkSpeed, n, 100.0f);
            SetStat(kGrubStat_TurnDelay, n, 200.0f);
            SetStat(kGrubStat_JumpDelay, n, 300.0f);
            SetStat(kGrubStat_StepUpHeight, n, 5.0f);
            SetStat(kGrubStat_MaxWalkableSlope, n, 60.0f);
            SetStat(kGrubStat_JumpX, n, 10.0f);
            SetStat(kGrubStat_JumpY, n, 20.0f);
            SetStat(kGrubStat_BackflipX, n, 3.0f);
            SetStat(kGrubStat_BackflipY, n, 30.0f);
        }
    }

    // Creature 0 or 1 of team 0.
    Grub& Walker(int32_t n = 0)
    {
        Grub& grub = MakeGrub(n);
        grub.SetInPlay(true, true);
        grub.SetActive(true);
        grub.SetFlag(kGF_Controllable, true);
        grub.SetFlag(kGF_CanJump, true);
        grub.SetFlag(kGF_OnWalkable, true);
        grub.SetFacing(1);
        // Drops whatever was reported while the creature was being made, so that a later look at
        // the reports sees only what the test caused.
        asserts.Clear();
        return grub;
    }

    // A press (kind 15) or release (kind 14) of a creature channel.
    static void Press(Grub& grub, int32_t nChannel, float fValue = 1.0f) { grub.HandleInput(15, nChannel, fValue); }
    static void Release(Grub& grub, int32_t nChannel) { grub.HandleInput(14, nChannel, 0.0f); }

    // Ground below row nTop (exclusive, counted from the bottom) everywhere, and below row nLedge
    // from column nFrom on. A pixel is half a world unit: the world is 128 units high.
    void Ground(int nTop, int nFrom, int nLedge)
    {
        // Row y counts from the top, so 255 - y counts from the bottom: with nTop 100 the rows 156
        // to 255 are solid, which is 100 pixels or 50 units. For flat ground a caller passes a
        // column beyond the last one, such as 1000, and the ledge never applies.
        LandscapeTest::BuildPixels(m_landscape.landscape->GetSpanArray(), 256, 256,
                                   [=](int x, int y) { return 255 - y < (x >= nFrom ? nLedge : nTop); });
    }
};

TEST_F(GrubMovementTest, WalkInputIsQuantisedIntoHalfAndFullSteps)
{
    Grub& grub = Walker();
    // The size of the input decides and its sign is kept: 0.75 counts as a full step, 0.25 as a
    // half, and less than that as none. The cases sit on these limits and just under them.
    const struct
    {
        float fInput;
        float fQuantised;
    } kCases[] = {{0.74f, 0.5f}, {0.75f, 1.0f}, {-0.25f, -0.5f}, {0.24f, 0.0f}, {-0.75f, -1.0f}, {-0.24f, 0.0f}};
    for (const auto& c : kCases) {
        grub.SetWalkInput(c.fInput);
        EXPECT_EQ(grub.GetWalkInput(), c.fQuantised) << c.fInput;
    }
    // A half step to the right walks at half speed.
    grub.SetWalkInput(0.74f);
    grub.HandleControls();
    EXPECT_TRUE(grub.IsInState(kGrubState_Walking));
    EXPECT_FLOAT_EQ(grub.GetWalkStep(), 0.5f * 100.0f * 0.033f);
}

TEST_F(GrubMovementTest, PressingAgainstTheFacingFirstTurnsAfterTheTurnDelay)
{
    Grub& grub = Walker();
    grub.SetWalkInput(-1.0f);
    grub.HandleControls();
    EXPECT_TRUE(grub.IsInState(kGrubState_Turning));
    EXPECT_EQ(grub.GetTimer(), taskMan->GetGameClock() + 200);
    // The creature stands still while it waits to turn, although the input asks for a full step.
    EXPECT_EQ(grub.GetWalkStep(), 0.0f);
    // One unit short of the delay the old facing must still hold; the single unit added next
    // completes the turn.
    taskMan->SetTime(taskMan->GetGameClock() + 199);
    grub.Update(taskMan->GetGameClock());
    EXPECT_EQ(grub.GetFacing(), 1);
    taskMan->SetTime(taskMan->GetGameClock() + 1);
    // Letting go before the turn completes leaves no input to walk on, so the creature ends
    // stable. Facing 1 is right and 0 is left.
    grub.SetWalkInput(0.0f);
    grub.Update(taskMan->GetGameClock());
    EXPECT_EQ(grub.GetFacing(), 0);
    EXPECT_TRUE(grub.IsInState(kGrubState_Stable));
}

TEST_F(GrubMovementTest, ASecondJumpPressBeforeTheDelayBackflipsStraightUp)
{
    const struct
    {
        bool bSecondPress;
        XVector2f vLaunch;
    } kCases[] = {{true, {0.0f, 30.0f * 0.033f}}, {false, {10.0f * 0.033f, 20.0f * 0.033f}}};
    for (const auto& c : kCases) {
        // Each case takes its own creature, so the second starts with one that has not jumped yet.
        Grub& grub = Walker(c.bSecondPress ? 0 : 1);
        grub.GetAvatar().SetPosition({c.bSecondPress ? 30.0f : 90.0f, 60.0f});
        Press(grub, 1);
        grub.HandleControls();
        ASSERT_TRUE(grub.IsInState(kGrubState_Jumping));
        if (c.bSecondPress) {
            // The clock stands still from the first press to the second, so both fall inside the
            // jump delay of 300. The release in between makes the second press a new one and not a
            // button still held.
            Release(grub, 1);
            grub.HandleControls();
            Press(grub, 1);
            grub.HandleControls();
        }
        taskMan->SetTime(taskMan->GetGameClock() + 300);
        // Any impulse gathered so far is wiped just before the launch, so the values read below
        // are the launch alone: 0.99 straight up for the backflip, 0.33 across and 0.66 up for the
        // plain jump.
        grub.GetAvatar().SetImpulse({0.0f, 0.0f});
        grub.Update(taskMan->GetGameClock());
        if (!c.bSecondPress) grub.Update(taskMan->GetGameClock());
        // The round has no gravity: the launch is the body's whole impulse.
        const XVector2f vVel = grub.GetAvatar().GetImpulse();
        EXPECT_NEAR(vVel.x, c.vLaunch.x, 1e-5f) << c.bSecondPress;
        EXPECT_NEAR(vVel.y, c.vLaunch.y, 1e-5f) << c.bSecondPress;
        EXPECT_EQ(grub.HasFlag(kGF_Backflip), c.bSecondPress);
        EXPECT_EQ(grub.GetSubState(), 6);
        grub.SetActive(false);
    }
}

TEST_F(GrubMovementTest, ARiseOfTwoIsSteppedOntoAndAHigherOneIsSmoothed)
{
    Ground(100, 1000, 100);
    // Where the creature stands: a step onto the ground from just above it.
    float fStand = 0.0f;
    {
        Grub& grub = Walker();
        grub.GetAvatar().SetPosition({50.0f, 61.0f});
        // StepTo answers 1 when it finds ground within reach, 0 when there is none and 2 when
        // something blocks the way; the tests below rely on all three.
        ASSERT_EQ(grub.StepTo(0.0f, -5.0f, 5.0f), 1);
        fStand = grub.GetAvatar().GetPosition().y;
        grubs.clear();
    }
    const struct
    {
        float fBelow;        // how far below its standing height the body starts
        int32_t nSmoothing;  // step-up frames
    } kCases[] = {{2.0f, 0}, {2.01f, 2}, {4.0f, 4}};
    for (const auto& c : kCases) {
        Grub& grub = Walker();
        grub.GetAvatar().SetPosition({50.0f, fStand - c.fBelow});
        EXPECT_EQ(grub.StepTo(0.0f, -5.0f, 5.0f), 1) << c.fBelow;
        EXPECT_EQ(grub.GetStepUpFrames(), c.nSmoothing) << c.fBelow;
        // A plain step moves the body at once; a smoothed one leaves it to the frames.
        EXPECT_NEAR(grub.GetAvatar().GetPosition().y, c.nSmoothing == 0 ? fStand : fStand - c.fBelow, 1e-4f) << c.fBelow;
        // The next case needs a newly made creature, so that no step-up frames carry over into it.
        grubs.clear();
    }
}

// A block's step counts are outside input: a negative one ends its smoothing on the next update,
// at the step's target, where counting it down would run past the integer's end.
TEST_F(GrubMovementTest, ARestoredNegativeStepCountEndsItsSmoothingAtOnce)
{
    Ground(100, 1000, 100);
    Grub& grub = Walker();
    grub.GetAvatar().SetPosition({50.0f, 40.0f});
    std::vector<uint8_t> block(grub.GetDataSize());
    grub.SaveLiveData(block.data());
    // The creature's own run opens its block.
    ASSERT_EQ(std::memcmp(block.data(), &grub.GetLive(), sizeof(GrubLive)), 0);
    // Offsets into GrubLive can serve as offsets into the block only because that run comes first,
    // which the comparison above has just shown.
    const struct
    {
        size_t uCount, uTarget;
    } kCounts[] = {{offsetof(GrubLive, m_StepUpFrames), offsetof(GrubLive, m_vStepUpTarget)},
                   {offsetof(GrubLive, m_StepDownFrames), offsetof(GrubLive, m_vStepDownTarget)}};
    for (const auto& c : kCounts) {
        // Each case spoils a fresh copy, so only one of the two counts is negative at a time.
        std::vector<uint8_t> hostile = block;
        const int32_t nCount = INT32_MIN;
        const XVector2f vTarget{52.0f, 45.0f};
        std::memcpy(hostile.data() + c.uCount, &nCount, sizeof nCount);
        std::memcpy(hostile.data() + c.uTarget, &vTarget, sizeof vTarget);
        ASSERT_EQ(grub.RestoreLiveData(hostile.data()), hostile.size());
        grub.Update(taskMan->GetGameClock());
        EXPECT_EQ(grub.GetLive().m_StepUpFrames, 0) << c.uCount;
        EXPECT_EQ(grub.GetLive().m_StepDownFrames, 0) << c.uCount;
        EXPECT_FLOAT_EQ(grub.GetAvatar().GetPosition().x, 52.0f) << c.uCount;
        EXPECT_FLOAT_EQ(grub.GetAvatar().GetPosition().y, 45.0f) << c.uCount;
    }
}

TEST_F(GrubMovementTest, NoGroundBelowTheStepMovesSideways)
{
    // Twenty rows put the surface at 10 units while the body is at 80, far outside the reach of 5.
    // The step finds nothing to stand on, so only x changes.
    Ground(20, 1000, 20);
    Grub& grub = Walker();
    grub.GetAvatar().SetPosition({50.0f, 80.0f});
    EXPECT_EQ(grub.StepTo(3.0f, -5.0f, 5.0f), 0);
    EXPECT_FLOAT_EQ(grub.GetAvatar().GetPosition().x, 53.0f);
    EXPECT_FLOAT_EQ(grub.GetAvatar().GetPosition().y, 80.0f);
}

TEST_F(GrubMovementTest, OnlyACrateHeldForAnotherTeamBlocksTheWay)
{
    Ground(100, 1000, 100);
    // With restriction 0 the crate is open to everybody; with 1 it is held for the team it names.
    // The walker belongs to team 0, so only the crate of team 1 stops it.
    const struct
    {
        uint8_t restriction;
        int32_t nTeam;
        int32_t nResult;  // 1 moved, 2 blocked
    } kCases[] = {{0, -1, 1}, {1, 0, 1}, {1, 1, 2}};
    for (const auto& c : kCases) {
        Grub& grub = Walker();
        grub.GetAvatar().SetPosition({50.0f, 61.0f});
        ASSERT_EQ(grub.StepTo(0.0f, -5.0f, 5.0f), 1);
        const XVector2f vStand = grub.GetAvatar().GetPosition();
        QelPtr<IXUnknown> pObject = GrubTest::TestCrate::c_class.CreateInstance();
        QelPtr<GrubTest::TestCrate> crate = static_cast<GrubTest::TestCrate*>(static_cast<IXSerializable*>(pObject.operator->()));
        crate->restriction = c.restriction;
        crate->team = c.nTeam;
        // With a radius of 0.5 the crate covers the stretch from 1 to 2 units ahead, well inside
        // the step of 3, so the step cannot end short of it by chance.
        crate->Place({vStand.x + 1.5f, vStand.y});
        crate->GetAvatar().SetRadius(0.5f);
        crate->GetAvatar().SetUpdateFlag();
        // The crate answers the location explorer as a crate (its response code 13).
        physics->GetBody(crate->GetAvatar().GetIdent())->m_Responses[g_uLocationExplorer] = 13;
        // Rebuilt last, once place, radius and response are set, so that the step meets the crate
        // as it now stands.
        physics->RebuildOverlapSpans();
        EXPECT_EQ(grub.StepTo(3.0f, -5.0f, 5.0f), c.nResult) << int(c.restriction) << " " << c.nTeam;
        EXPECT_FLOAT_EQ(grub.GetAvatar().GetPosition().x, c.nResult == 1 ? vStand.x + 3.0f : vStand.x);
        // Ended inside the loop, or this crate would still stand in the way of the next case.
        crate->End();
        grubs.clear();
    }
}

TEST_F(GrubMovementTest, TwoQuickKinematicSlideTurnsEndTheSlide)
{
    GameOptions::GetTree()->MakePath("PhysicsGrubSliding")->SetValue("false");
    // A least sliding speed of 0 keeps slowness from ending the slide, so that its end below can
    // be put down to the turns.
    SetStat(kGrubStat_SlideMinSlideSpeed, 0, 0.0f);
    Grub& grub = Walker();
    grub.SetActive(false);
    grub.StartSlide(1.0f);
    ASSERT_TRUE(grub.IsInState(kGrubState_Sliding));
    grub.Update(taskMan->GetGameClock());  // the model runs: the creature slides kinematically
    // The first turn comes 1000 after the start and does not count as quick. The second follows it
    // by 100 and is the first quick one; the third, 329 later, is the second quick one and ends
    // the slide.
    taskMan->SetTime(taskMan->GetGameClock() + 1000);
    grub.TurnSlide();
    taskMan->SetTime(taskMan->GetGameClock() + 100);
    grub.TurnSlide();
    grub.Update(taskMan->GetGameClock());
    EXPECT_TRUE(grub.IsInState(kGrubState_Sliding)) << "one quick turn";
    taskMan->SetTime(taskMan->GetGameClock() + 329);
    grub.TurnSlide();
    grub.Update(taskMan->GetGameClock());
    EXPECT_TRUE(grub.IsInState(kGrubState_Stable));
    EXPECT_EQ(grub.GetSlideSpeed(), 0.0f);
}

TEST_F(GrubMovementTest, ASlideTrailsItsEffectAndAFrozenCreatureWearsItsShield)
{
    GrubsTest::EffectsScope fx({"GrubSlidesFX", "ShieldLoopFX"});
    GameOptions::GetTree()->MakePath("PhysicsGrubSliding")->SetValue("false");
    Grub& grub = Walker();
    const GrubPoser& poser = *grub.GetPoser();
    grub.StartSlide(1.0f);
    ASSERT_NE(poser.GetPoserLive().m_nSlideEffect, -1);
    EXPECT_TRUE(fx.LastInstance("GrubSlidesFX")->visible);
    grub.ChangeState(kGrubState_Stable);
    // An index of -1 means that the poser holds no effect.
    EXPECT_EQ(poser.GetPoserLive().m_nSlideEffect, -1);
    grub.SetFrozen(true);
    ASSERT_NE(poser.GetShieldEffect(), -1);
    EXPECT_TRUE(fx.LastInstance("ShieldLoopFX")->visible);
    grub.SetFrozen(false);
    EXPECT_EQ(poser.GetShieldEffect(), -1);
    // The count of live effects shows that both were really ended and not merely forgotten by the
    // poser.
    EXPECT_EQ(fx.Effects().GetLive().m_ParticleEffectCount, 0);
}

}  // namespace
