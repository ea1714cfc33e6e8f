// The rope planner accepts every route at once and hands the chosen rope back to the move.

#include "Grubs/AI/AIRopeMan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<float> Six(const float* p)
{
    return {p, p + AIRopeMan::kNumParameters};
}

TEST(AIRopeManTest, ARouteIsAcceptedAtOnceAndItsRopeComesBackForTheMove)
{
    AIRopeMan rope;
    EXPECT_EQ(AIRopeMan::GetInstance(), &rope);
    AIPathPlanner& planner = rope;
    EXPECT_TRUE(planner.Start(10.0f, 20.0f, 300.0f, 40.0f));
    for (const bool bBefore : {false, true}) {
        bool bFound = bBefore;
        EXPECT_TRUE(planner.Step(bFound)) << "finished after one step";
        EXPECT_EQ(bFound, bBefore) << "the found flag is left as it was";
    }

    const std::vector<float> chosen = {1, 2, 3, 4, 5, 6};
    std::copy(chosen.begin(), chosen.end(), rope.GetRopeParameters());
    EXPECT_TRUE(planner.BuildPath());
    EXPECT_EQ(Six(rope.GetChosenParameters()), chosen);
    // A later candidate's parameters are not the ones the move carries out.
    std::fill_n(rope.GetRopeParameters(), AIRopeMan::kNumParameters, 9.0f);
    rope.StartRope(9);
    EXPECT_EQ(Six(rope.GetRopeParameters()), chosen);
}

}  // namespace
