// The water and the bodies it meets: a mapped body in moving water is pushed by the preparation's
// coupling, the water takes the reaction, and a body that cannot take a push (no drag divisor, an
// implausible speed) leaves the water alone.

#include "Grubs/Physics/tests/CompiledShapeSupport.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace PhysicsTest;

class WaterCouplingTest : public CompiledShapeTest
{
protected:
    void SetUp() override
    {
        CompiledShapeTest::SetUp();
        Start(256, 128, GroundFrom(100));
        ASSERT_GE(LoadShape("Crate", BoxImage(16, 4.0f, 4.0f)), 0);
        water = std::make_unique<WaterTest::WaterScope<>>();
    }
    void TearDown() override
    {
        water.reset();
        CompiledShapeTest::TearDown();
    }

    DynamicWaterMan& Water() { return *water->water; }

    // A mapped 4 x 4 unit crate at (60, 30) in 30 fresh droplets around it moving right at 0.5
    // simulation units a sub-step; answers the crate's pending impulse after one preparation.
    XVector2f PushedImpulse(float fDrag, XVector2f vBody)
    {
        AvatarHandle crate = MakeShapeBody("Crate", {60.0f, 30.0f});
        crate.SetFlags(kAF_Active | kAF_Mapped);
        crate.SetWaterDrag(fDrag);
        crate.SetDisplacement(0.5f);
        crate.SetVelocity(vBody);
        crate.SetImpulse({0.0f, 0.0f});
        man->RebuildOverlapSpans();
        Water().Reset();
        Water().QueueAddWater(60.0f, 30.0f, 30, 3.0f, 3.0f, 0.5f, 0.0f);
        Water().PrepareStep(clock += 33);
        return crate.GetImpulse();
    }

    WaterTest::LogicalTasks tasks;
    std::unique_ptr<WaterTest::WaterScope<>> water;
    uint32_t clock = 0;
};

TEST_F(WaterCouplingTest, MovingWaterPushesAMappedBodyAlongAndAStrangeBodyNot)
{
    struct Case
    {
        float fDrag;
        XVector2f vBody;
        bool bPushed;
        const char* pszReport;
    } const cases[] = {
        {0.5f, {0.0f, 0.0f}, true, nullptr},
        {0.5f, {0.5f, 0.0f}, false, nullptr},  // the body keeps the water's pace
        {0.0f, {0.0f, 0.0f}, false, nullptr},  // no drag divisor: no impulse, no division by 0
        {-1.0f, {0.0f, 0.0f}, false, nullptr},
        {0.5f, {2000.0f, 0.0f}, false, "vAP.x > -1000.0f && vAP.x < 1000.0f && vAP.y > -1000.0f && vAP.y < 1000.0f"},
    };
    for (const Case& c : cases) {
        QelAssertCapture asserts;
        const XVector2f impulse = PushedImpulse(c.fDrag, c.vBody);
        if (c.bPushed) {
            EXPECT_GT(impulse.x, 0.0f) << c.fDrag;
        } else {
            EXPECT_NEAR(impulse.x, 0.0f, 0.05f) << c.fDrag << " " << c.vBody.x;
        }
        EXPECT_TRUE(std::isfinite(impulse.x) && std::isfinite(impulse.y));
        EXPECT_EQ(asserts.Count() != 0, c.pszReport != nullptr) << c.fDrag;  // once per cell the body covers
        EXPECT_TRUE(!c.pszReport || asserts.Saw(c.pszReport));
    }
}

// The reaction: after a step the droplets around the crate have lost speed to it.
TEST_F(WaterCouplingTest, TheWaterTakesTheBodysReaction)
{
    const auto meanVx = [this](float fDrag) {
        PushedImpulse(fDrag, {0.0f, 0.0f});
        Water().Step();
        float fSum = 0.0f;
        for (uint32_t i = 0; i < Water().GetDropletCount(); ++i) fSum += Water().GetDroplet(i).vx;
        return fSum / static_cast<float>(Water().GetDropletCount());
    };
    const float fFree = meanVx(0.0f);
    const float fCoupled = meanVx(0.5f);
    EXPECT_LT(fCoupled, fFree);
}

}  // namespace
