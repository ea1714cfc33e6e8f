// The effects of a screen change: the screens' out and in animations, the background placement
// blend, the hold and the smoke pulse, each stepped by 33 ms frames.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeBackground.h"
#include "Grubs/Landscape/SmokeEffect.h"

#include <cmath>

namespace FeTest {
namespace {

// The two screens are made but not pushed, so the tests call the effects and step them directly,
// with no sequencer steps or waits in between.
class FeTransitionTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        AddScreen(writer, "First");
        AddScreen(writer, "Second");
        Start();
        first = MakeScreen("First");
        second = MakeScreen("Second");
    }

    Gui::Ref<Gui::GridItemImpl> first;
    Gui::Ref<Gui::GridItemImpl> second;
};

TEST_F(FeTransitionTest, AnInAnimationSendsItsProgressEachFrameThenItsEndOnTheFrameAfter)
{
    // The screen starts out hidden, so that finding it shown below proves the animation did it.
    first->SetFlags(0, Gui::kBaseFlag_Shown);
    FeTransitionInForward(first.Get(), second.Get(), 250.0f, 2);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"First 39", "First 40", "Second 39", "Second 40"}));
    EXPECT_TRUE(first.IsShown());
    CallLog().clear();
    for (int32_t i = 0; i < 9; ++i) FeTransitionUpdate(kFeFrameMilliseconds);
    // Each frame adds 33 / 250 = 0.132. Seven frames make 0.924, the eighth would make 1.056 and
    // is held at 1, and the ninth sends the end, 44, with no progress.
    EXPECT_EQ(Logged("First"), (std::vector<std::string>{"First 43 0.132", "First 43 0.264", "First 43 0.396",
                                                         "First 43 0.528", "First 43 0.660", "First 43 0.792",
                                                         "First 43 0.924", "First 43 1.000", "First 44"}));
    EXPECT_EQ(Logged("Second").size(), 9u);
    EXPECT_FALSE(FeIsScreenAnimating());
    EXPECT_TRUE(first.IsShown() && second.IsShown()) << "an in animation leaves its screens shown";
}

TEST_F(FeTransitionTest, AnOutAnimationOfNoTimeEndsAtItsFirstFrameAndHidesItsScreensOnlyThen)
{
    FeTransitionOutBackward(first.Get(), nullptr, 0.0f, 1);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"First 34", "First 35"}));
    EXPECT_TRUE(first.IsShown()) << "shown while it animates";
    CallLog().clear();
    FeTransitionUpdate(kFeFrameMilliseconds);
    // With no time to divide by, no progress event (37) is sent; the first frame goes straight to
    // the end event, 38, and the screen is hidden with it.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"First 38"}));
    EXPECT_FALSE(first.IsShown());
    EXPECT_FALSE(FeIsScreenAnimating());
}

TEST_F(FeTransitionTest, AScreenTheStackForgetsHearsNothingMoreAndANewAnimationReplacesTheOld)
{
    FeTransitionOutForward(first.Get(), second.Get(), 100.0f, 0);
    FeTransitionUpdate(kFeFrameMilliseconds);
    FeTransitionForget(first.Get());
    CallLog().clear();
    FeTransitionUpdate(kFeFrameMilliseconds);
    // Two frames of 33 ms out of 100 give 0.660. The animation goes on for the other screen
    // although its partner was forgotten.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"Second 37 0.660"}));

    CallLog().clear();
    FeTransitionInBackward(first.Get(), nullptr, 0.0f, 0);
    // Starting over a running animation is reported as a failed condition but still takes effect.
    // Second, which was half way out, gets no end event.
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"g_Update == 0"});
    FeTransitionUpdate(kFeFrameMilliseconds);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"First 39", "First 41", "First 44"})) << "the replaced one never ends";
}

TEST_F(FeTransitionTest, TheBlendTakesTheShortWayRoundAndEndsAtRestOnTheTarget)
{
    FeBackground::Placement& placement = FeBackground::GetPlacement();
    placement.DisplayedRotation = {0.0f, 3.0f, 0.0f};
    placement.DisplayedPosition = {0.0f, 0.0f, 0.0f};
    // From 3.0 to -3.0 is 6.0 the direct way, but only 2 pi - 6 = 0.283 upwards through pi. The
    // 330 ms make ten frames.
    FeBlendBackground({0.0f, -3.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, 330.0f);
    EXPECT_TRUE(placement.bMovePending);
    std::vector<float> rotations;
    while (FeIsEffectRunning()) {
        FeEffectUpdate(kFeFrameMilliseconds);
        rotations.push_back(placement.DisplayedRotation.y);
        // This bound stops the loop if the blend should never end.
        ASSERT_LT(rotations.size(), 20u);
    }
    // Up through pi (3.0 to 3.283) rather than down through 0, then snapped to the target's -3.0.
    for (size_t i = 0; i + 1 < rotations.size(); ++i) EXPECT_GE(rotations[i], 2.999f) << i;
    // The last entry is the snap to -3.0, so the one before it is the furthest the blend itself
    // came: 3.283, the same angle as -3.0 one turn on.
    EXPECT_NEAR(rotations[rotations.size() - 2], 3.0f + 0.2831853f, 0.02f);
    EXPECT_EQ(Components(placement.DisplayedPosition), (Vector3{100.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(placement.DisplayedRotation.y, -3.0f) << "snapped to the target";
    EXPECT_FALSE(placement.bMovePending);

    // A target the background already stands at ends the blend at its first frame.
    FeBlendBackground({1.0f, 1.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, 330.0f);
    // The position alone decides this: the rotation still differs from its target here, yet the
    // blend ends at once and sets the rotation without turning through it.
    FeEffectUpdate(kFeFrameMilliseconds);
    EXPECT_FALSE(FeIsEffectRunning());
    EXPECT_EQ(Components(placement.DisplayedRotation), (Vector3{1.0f, 1.0f, 0.0f}));

    // Refused while the slot is in use.
    FeHoldBackground(100.0f);
    FeBlendBackground({0.0f, 0.0f, 0.0f}, {5.0f, 5.0f, 5.0f}, 330.0f);
    // The refused blend must not touch the target either; it is still the one from the blend
    // before.
    EXPECT_EQ(Components(placement.TargetPosition), (Vector3{100.0f, 0.0f, 0.0f}));
}

TEST_F(FeTransitionTest, ASecondBlendStartsWithTheVelocityOfTheOneItFollows)
{
    FeBackground::Placement& placement = FeBackground::GetPlacement();
    placement.DisplayedPosition = {0.0f, 0.0f, 0.0f};
    // 330 units in 330 ms is an average of 1 unit a millisecond, the scale for the velocity
    // compared with 0.5 at the end.
    FeBlendBackground({0.0f, 0.0f, 0.0f}, {330.0f, 0.0f, 0.0f}, 330.0f);
    for (int32_t i = 0; i < 3; ++i) FeEffectUpdate(kFeFrameMilliseconds);
    const float fBefore = placement.DisplayedPosition.x;
    FeEffectUpdate(kFeFrameMilliseconds);
    const float fVelocity = (placement.DisplayedPosition.x - fBefore) / kFeFrameMilliseconds;
    // Clearing the slot does not finish the move. A blend is refused while the slot is taken, so
    // this is what lets the second one start in the middle of the first.
    FeClearEffect();  // the slot freed with the blend still pending
    // The target is the place already reached, so there is no distance left to cover and further
    // motion can come only from the velocity carried over.
    FeBlendBackground({0.0f, 0.0f, 0.0f}, {placement.DisplayedPosition.x, 0.0f, 0.0f}, 330.0f);
    FeEffectUpdate(kFeFrameMilliseconds);
    EXPECT_GT(placement.DisplayedPosition.x, fBefore) << "it carries on moving";
    EXPECT_GT(fVelocity, 0.5f);
}

TEST_F(FeTransitionTest, TheSmokeRisesToItsLevelAndFallsBackWithTheSwitchOff)
{
    const SmokeEffect smoke;  // headless: it reports the instances it cannot make
    // The reports made by constructing the smoke are dropped here, before the part under test
    // begins.
    asserts.Clear();
    FeBackground::Placement& placement = FeBackground::GetPlacement();
    placement.TargetPosition = {7.0f, 8.0f, 9.0f};
    FeSmokeRise(200.0f);
    // Each frame adds 33 / 200 of 0.5, which is 0.0825. The level is not held at 0.5: six frames
    // reach 198 ms, so a seventh runs and takes it to 0.5775.
    const float expected[] = {0.0825f, 0.165f, 0.2475f, 0.33f, 0.4125f, 0.495f, 0.5775f};
    for (const float fLevel : expected) {
        FeEffectUpdate(kFeFrameMilliseconds);
        EXPECT_NEAR(smoke.GetTransition()[2], fLevel, 1e-5f);
        EXPECT_EQ(smoke.GetTransition()[3], 1.0f);
    }
    // The two strengths are checked by range and not by value.
    for (const float fStrength : {smoke.GetTransition()[0], smoke.GetTransition()[1]}) {
        EXPECT_GE(fStrength, 0.2f);
        EXPECT_LE(fStrength, 0.8f);
    }
    EXPECT_TRUE(FeIsEffectRunning());
    // The eighth frame adds nothing; it ends the effect, as an animation's end also takes a frame
    // of its own.
    FeEffectUpdate(kFeFrameMilliseconds);
    EXPECT_FALSE(FeIsEffectRunning());
    EXPECT_NEAR(smoke.GetTransition()[2], 0.5775f, 1e-5f) << "the level stands at its end";
    EXPECT_EQ(smoke.GetTransition()[3], 1.0f);
    EXPECT_EQ(Components(placement.DisplayedPosition), (Vector3{7.0f, 8.0f, 9.0f}));

    // A new target, so that the position checked at the end can only come from the fall and not
    // from the rise.
    placement.TargetPosition = {1.0f, 1.0f, 1.0f};
    FeSmokeFall(66.0f);
    FeEffectUpdate(kFeFrameMilliseconds);
    // Half of the 66 ms against the same 0.5 gives 0.25, now below zero; the fall does not carry
    // on from the 0.5775 the rise left.
    EXPECT_NEAR(smoke.GetTransition()[2], -0.25f, 1e-5f);
    FeEffectUpdate(kFeFrameMilliseconds);
    // The second frame uses up the 66 ms and this third one ends the effect, leaving both the
    // level and the switch at exactly 0.
    FeEffectUpdate(kFeFrameMilliseconds);
    EXPECT_FALSE(FeIsEffectRunning());
    EXPECT_EQ(smoke.GetTransition()[2], 0.0f);
    EXPECT_EQ(smoke.GetTransition()[3], 0.0f);
    EXPECT_EQ(Components(placement.DisplayedPosition), (Vector3{1.0f, 1.0f, 1.0f}));
}

TEST_F(FeTransitionTest, AToyCriterionAsksThePrimaryPlayersProgress)
{
    EXPECT_TRUE(FeToyCriterionMet(""));
    EXPECT_FALSE(FeToyCriterionMet("BeatTheBoss")) << "no progress tracking: nothing is met";
}

}  // namespace
}  // namespace FeTest
