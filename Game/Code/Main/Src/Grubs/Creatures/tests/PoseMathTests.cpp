#include "Grubs/Creatures/PoseMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PoseMathTest, TheDampedStepReachesTheBlendWithinItsLimitAndStepsTowardsItBeyond)
{
    const struct
    {
        float fValue;
        float fTarget;
        float fInertia;
        float fRate;
        float k;
        float fExpected;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, 0.1f, 0.33f, 0.033f},                            // limited: k x rate
        {0.3f, 0.0f, 1.0f, 0.1f, 3.3f, (1.0f * 0.3f + 3.3f * 0.0f) / (3.3f + 1.0f)},  // the blend itself
        {0.5f, 0.0f, 1.0f, 0.1f, 3.3f, 0.5f - 3.3f * 0.1f},                 // one step short of it
        {1.0f, 0.0f, 1.0f, 0.1f, 0.33f, 1.0f - 0.033f},                     // limited downwards
        {0.2f, 0.2f, 1.0f, 0.1f, 0.0f, 0.2f},                                // at the target, k 0
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(PoseMath::ApproachDamped(c.fValue, c.fTarget, c.fInertia, c.fRate, c.k), c.fExpected)
            << c.fValue << " to " << c.fTarget;
}

TEST(PoseMathTest, TheHalfStepWeighsTheValueAgainstTheTargetWithinTheMaximumStep)
{
    EXPECT_FLOAT_EQ(PoseMath::ApproachHalf(0.0f, 1.0f, 3.0f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(PoseMath::ApproachHalf(1.0f, 0.0f, 1.0f, 0.1f), 0.9f);
    EXPECT_FLOAT_EQ(PoseMath::ApproachHalf(0.1f, 0.0f, 1.0f, 0.1f), 0.05f);
    EXPECT_FLOAT_EQ(PoseMath::ApproachHalf(-1.0f, 1.0f, 0.0f, 0.5f), -0.5f);
}

TEST(PoseMathTest, TheEyesKeepTheTurnWithinSixtyPercentOfTheZoneAndPassTheRestToTheHead)
{
    const float kZone = 1.0f;
    const struct
    {
        float fEye;
        float fBias;
        float fZone;
        float fGiven;  // what moves to the head
    } cases[] = {
        {0.5f, 0.0f, kZone, 0.0f},
        {0.6f, 0.0f, kZone, 0.0f},
        {0.8f, 0.0f, kZone, 0.2f * 0.25f},   // half way into the soft band: a quarter of the excess
        {1.2f, 0.0f, kZone, 0.6f},           // past the zone: all of it
        {-0.8f, 0.0f, kZone, -0.2f},         // the negative side gives it all at once
        {0.8f, 0.2f, kZone, 0.0f},           // a bias moves the band
        {0.3f, 0.0f, 0.0f, 0.3f},            // no zone: all to the head
    };
    for (const auto& c : cases) {
        float fEye = c.fEye;
        float fHead = 0.1f;
        PoseMath::SoftLimit(fEye, fHead, c.fZone, c.fBias);
        EXPECT_NEAR(fHead, 0.1f + c.fGiven, 1e-6f) << c.fEye << " zone " << c.fZone;
        EXPECT_NEAR(fEye, c.fEye - c.fGiven, 1e-6f) << c.fEye << " zone " << c.fZone;
    }
}

TEST(PoseMathTest, ClampHoldsToTheBoundsAndTakesNotANumberToTheLowerOne)
{
    EXPECT_EQ(PoseMath::Clamp(3.0f, 0.0f, 2.0f), 2.0f);
    EXPECT_EQ(PoseMath::Clamp(-1.0f, 0.0f, 2.0f), 0.0f);
    EXPECT_EQ(PoseMath::Clamp(std::nanf(""), 0.0f, 2.0f), 0.0f);
}

}  // namespace
