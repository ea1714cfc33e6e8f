/*
 * Checks the fade arithmetic with plain values and no fixture, so each test stands alone. Scalars
 * go through the step towards a target and the clamp, colours through the four component
 * operations. Results are compared with exact equality: a step must end on the target itself, and
 * the colour inputs are binary fractions that add and scale without rounding.
 */
#include "Grubs/World/FadeValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FadeValues, ApproachStepsTowardsTheTargetAndLandsOnIt)
{
    struct Case
    {
        float current, target, step, want;
    } cases[] = {
        {0.0f, 1.0f, 0.25f, 0.25f},  {0.9f, 1.0f, 0.25f, 1.0f},  // a step past the target lands on it
        {1.0f, 0.0f, 0.25f, 0.75f},  {0.1f, 0.0f, 0.25f, 0.0f},  {0.5f, 0.5f, 0.25f, 0.5f},
        {-1.0f, -3.0f, 5.0f, -3.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(FadeApproach(c.current, c.target, c.step), c.want) << c.current << " to " << c.target;
}

TEST(FadeValues, ClampIsTheLowerBoundOrTheSmallerValue)
{
    // The last two arguments are interchangeable. In the third case their smaller value, 0.5, is
    // under the bound, so 0.6 comes back.
    EXPECT_EQ(FadeClamp(0.0f, 0.5f, 0.75f), 0.5f);
    EXPECT_EQ(FadeClamp(0.0f, 0.75f, 0.5f), 0.5f);
    EXPECT_EQ(FadeClamp(0.6f, 0.75f, 0.5f), 0.6f);
}

TEST(FadeValues, ColoursAreWorkedComponentByComponent)
{
    const XColor4f a = {1.0f, 2.0f, 3.0f, 4.0f};
    const XColor4f b = {0.5f, 0.25f, 2.0f, -1.0f};
    const XColor4f sum = FadeAdd(a, b);
    const XColor4f difference = FadeSubtract(a, b);
    const XColor4f scaled = FadeScale(a, 0.5f);
    XColor4f copied{};
    FadeCopy(copied, b);
    EXPECT_EQ((std::vector<float>{sum.r, sum.g, sum.b, sum.a}), (std::vector<float>{1.5f, 2.25f, 5.0f, 3.0f}));
    EXPECT_EQ((std::vector<float>{difference.r, difference.g, difference.b, difference.a}),
              (std::vector<float>{0.5f, 1.75f, 1.0f, 5.0f}));
    EXPECT_EQ((std::vector<float>{scaled.r, scaled.g, scaled.b, scaled.a}), (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f}));
    EXPECT_EQ((std::vector<float>{copied.r, copied.g, copied.b, copied.a}), (std::vector<float>{0.5f, 0.25f, 2.0f, -1.0f}));
}

}  // namespace
