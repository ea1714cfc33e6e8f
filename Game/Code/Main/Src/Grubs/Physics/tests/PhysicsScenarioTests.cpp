/*
 * Runs a whole small world for 300 steps and checks that it settles, that it can be saved and
 * resumed without a trace, and that its final bytes match a recorded digest. SetUp builds the
 * ground and drops the bodies, Run adds gravity and updates the manager step by step, and the test
 * saves the state halfway, plays on to the end, restores the halfway state and plays the second
 * half again. The saved blocks carry the comparison, so state that affects the step has to be in
 * them.
 */
#include "PhysicsStepSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/TigerHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace PhysicsTest;

// Thirty-two circles and boxes dropped onto stepped ground (y 27.5, or 23.5 on every other
// 32-pixel stretch) fall, bounce, stack and come to rest.
class PhysicsScenarioTest : public PhysicsStepTest
{
protected:
    void SetUp() override
    {
        // Two pixels make a unit and rows count from the top, so row 200 of 256 lies at (255 -
        // 200) / 2 = 27.5 and row 208 at 23.5.
        Start(512, 256, [](int column, int row) { return row >= ((column / 32) % 2 ? 208 : 200); });
        Postmaster::RegisterSensors(postmaster.operator->(), kStepCatalogue());
        PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
        for (int i = 0; i < 32; ++i) {
            const bool bBox = i % 3 == 0;
            // Two layers of 16 start clear of each other. Body 17, for example, is a circle at x =
            // 20 + 14 + 5 = 39, y = 60 + 14 + 12 = 86.
            const XVector2f pos = {20.0f + static_cast<float>(i % 16) * 14.0f + static_cast<float>(i / 16) * 5.0f,
                                   60.0f + static_cast<float>(i % 5) * 7.0f + static_cast<float>(i / 16) * 12.0f};
            AvatarHandle& body = bodies.emplace_back(MakeMover(bBox ? kAS_Box : kAS_Circle, pos, bBox ? 1.5f : 1.0f + 0.25f * (i % 3),
                                                               {0.05f * static_cast<float>(i % 7 - 3), 0.0f}, 0.3f));
            body.SetRestThreshold(0.0004f);
        }
    }

    void TearDown() override
    {
        for (AvatarHandle& body : bodies) body.Release();
        PhysicsStepTest::TearDown();
    }

    void Run(int steps)
    {
        for (int s = 0; s < steps; ++s) {
            std::vector<AvatarHandle*> all;
            for (AvatarHandle& body : bodies) all.push_back(&body);
            AddGravity(all);
            man->Update();
        }
    }

    std::vector<AvatarHandle> bodies;
};

TEST_F(PhysicsScenarioTest, BodiesComeToRestAndTheStepReproducesBitForBit)
{
    QelAssertCapture capture;
    Run(150);
    const std::vector<uint8_t> middle = SaveBlock(*man);
    Run(150);
    const std::vector<uint8_t> end = SaveBlock(*man);

    for (const AvatarHandle& body : bodies) {
        const XVector2f pos = body.GetPosition();
        const XVector2f vel = body.GetVelocity();
        EXPECT_GT(pos.y, 22.0f) << body.GetIdent() << " stays above the ground";
        EXPECT_LT(pos.y, 40.0f) << body.GetIdent() << " has landed";
        // The squared speed is compared, so the limit is 0.1 units a step.
        EXPECT_LT(vel.x * vel.x + vel.y * vel.y, 0.01f) << body.GetIdent();
    }
    EXPECT_EQ(capture.Count(), 0u);

    ASSERT_EQ(man->RestoreLiveData(middle.data()), middle.size());
    // The raw data is read back first and OnPostRestore follows before the next step.
    man->OnPostRestore();
    Run(150);
    EXPECT_TRUE(SaveBlock(*man) == end);

    TigerHash hash;
    // The digest covers the saved block, so a change to the step's arithmetic, the starting layout
    // or the saved format changes the wanted value.
    hash.Update(end.data(), static_cast<uint32_t>(end.size()));
    hash.Final();
    // Every build and every peer computes exactly this world.
    EXPECT_EQ(std::string(hash.ToHex().CStr()), "B3A45BC0D689896F153EB8490958AE0FCDCF4FAD7C455EA3");
}
