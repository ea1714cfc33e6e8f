#include "PhysicsStepSupport.h"

#include "Grubs/tests/WaterTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace PhysicsTest;
using namespace SensorTest;

TEST_F(PhysicsStepTest, AQuietBodyStopsDeadOnTheTenthQuietStep)
{
    AvatarHandle body = MakeMover(kAS_Circle, {40.0f, 60.0f}, 1.0f, {0.01f, 0.0f});
    body.SetRestThreshold(0.001f);
    for (int step = 1; step <= 9; ++step) {
        man->Update();
        ASSERT_EQ(body.GetVelocity().x, 0.01f) << step;
    }
    const float fBefore = body.GetPosition().x;
    man->Update();
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    EXPECT_EQ(body.GetPosition().x, fBefore) << "the tenth quiet step does not move it";

    // One loud step starts the count again.
    body.SetVelocity({0.01f, 0.0f});
    for (int step = 0; step < 5; ++step) man->Update();
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    Body(body.GetIdent()).m_nRestCount = 5;
    body.SetVelocity({0.5f, 0.0f});
    man->Update();
    EXPECT_EQ(Body(body.GetIdent()).m_nRestCount, 0);
    body.SetVelocity({0.01f, 0.0f});
    for (int step = 1; step <= 9; ++step) man->Update();
    EXPECT_EQ(body.GetVelocity().x, 0.01f);
}

// With the pause mark only the prediction passes collide, and there only elastic subjects, each
// pair once from its lower slot.
TEST_F(PhysicsStepTest, PausedStepsCollideOnlyElasticSubjectsOnceAPair)
{
    struct Case
    {
        float lowElasticity, highElasticity;
        bool collide;
    } cases[] = {{0.0f, 1.0f, false}, {1.0f, 0.0f, true}, {1.0f, 1.0f, true}, {0.0f, 0.0f, false}};
    man->SetPhysicsPaused(true);
    for (const Case& c : cases) {
        AvatarHandle low = MakeMover(kAS_Circle, {38.0f, 60.0f}, 1.0f, {1.0f, 0.0f}, c.lowElasticity);
        AvatarHandle high = MakeMover(kAS_Circle, {41.5f, 60.0f}, 1.0f, {-1.0f, 0.0f}, c.highElasticity);
        ASSERT_LT(low.GetIdent(), high.GetIdent());
        man->Update();
        EXPECT_EQ(low.GetVelocity().x < 1.0f, c.collide) << c.lowElasticity << " " << c.highElasticity;
        low.Release();
        high.Release();
    }
}

TEST_F(PhysicsStepTest, PausedStepsStillApplyImpulsesMoveActOnLinksAndSense)
{
    man->SetPhysicsPaused(true);
    AvatarHandle pushed = MakeMover(kAS_Circle, {40.0f, 60.0f}, 1.0f);
    pushed.AddImpulse({0.5f, 0.0f});
    AvatarHandle first = MakeMover(kAS_Circle, {80.0f, 60.0f}, 1.0f);
    AvatarHandle second = MakeMover(kAS_Circle, {90.0f, 60.0f}, 1.0f);
    first.AddLink(second, 0.0f, 0.0f, 1.0f, 1.0f, false, 0, {0, 0}, {0, 0});
    AvatarHandle sensor = MakeMover(kAS_Circle, {120.0f, 60.0f}, 1.0f);
    AvatarHandle sensed = MakeMover(kAS_Circle, {121.0f, 60.0f}, 1.0f);
    sensor.SetSensor(g_uBallSensor);
    sensor.SetIntersectBits(AvatarBody::ResponseBit(kTestBall_Swallow));
    Body(sensed.GetIdent()).m_Responses[g_uBallSensor] = kTestBall_Swallow;

    man->Update();
    EXPECT_EQ(pushed.GetVelocity().x, 0.5f);
    EXPECT_EQ(pushed.GetPosition().x, 40.5f);
    EXPECT_GT(first.GetVelocity().x, 0.0f);
    EXPECT_LT(second.GetVelocity().x, 0.0f);
    ASSERT_FALSE(g_Offered.empty());
    EXPECT_EQ(g_Offered[0].m_Partner.GetIdent(), sensed.GetIdent());
    EXPECT_EQ(g_Offered[0].m_nStepMode, PhysicsMan::kStepMode_Intersect);
    EXPECT_EQ(sensed.GetVelocity().x, 0.0f) << "sensing moves nothing";
}

TEST_F(PhysicsStepTest, ASkippedAvatarSitsOutOneStep)
{
    AvatarHandle low = MakeMover(kAS_Circle, {38.0f, 60.0f}, 1.0f, {1.0f, 0.0f}, 1.0f);
    AvatarHandle high = MakeMover(kAS_Circle, {41.5f, 60.0f}, 1.0f, {-1.0f, 0.0f}, 1.0f);
    man->SkipAvatar(high.GetIdent());
    man->Update();
    EXPECT_EQ(low.GetVelocity().x, 1.0f);
    EXPECT_EQ(high.GetVelocity().x, -1.0f);
    EXPECT_FALSE(Avatar(high.GetIdent()).IsSkipped());
    man->Update();
    EXPECT_LT(low.GetVelocity().x, 1.0f) << "free again, they meet";
}

// The water answers from a real manager: u droplets at the body's centre moving at vx / 2
// simulation units per sub-step, published by a preparation and never stepped.
TEST_F(PhysicsStepTest, WaterPushesOnlyPastItsSpeedAndCapsTheDrag)
{
    WaterTest::LogicalTasks tasks;
    WaterTest::WaterScope<> scope;
    DynamicWaterMan& water = *scope.water;
    AvatarHandle body = MakeMover(kAS_Circle, {40.0f, 60.0f}, 1.0f);
    body.SetMass(2.0f);
    body.SetDisplacement(3.0f);
    body.SetWaterSpeed(1.0f);
    body.SetWaterDrag(0.5f);
    body.SetWaterFriction(0.25f);
    Avatar(body.GetIdent()).m_fFriction = 0.75f;
    const float fTop = 60.0f + 1.5f * (0.5f * water.GetConstants().fRange);

    const auto pour = [&water](int32_t nDroplets, float vx) {
        water.Reset();
        water.QueueAddWater(40.0f, 60.0f, nDroplets, 0.0f, 0.0f, vx / 2.0f, 0.0f);
        static uint32_t s_uClock = 0;
        water.PrepareStep(s_uClock += 33);
        ASSERT_EQ(water.GetDropletCount(), static_cast<uint32_t>(nDroplets));
    };
    struct Case
    {
        float vx;
        int32_t u;
        float maxDrag;
        float wantImpulse;  // f x mass x dv
        bool submerged;
    } cases[] = {
        {2.0f, 0, 10.0f, 0.0f, false},                   // not in the water
        {1.0f, 1, 10.0f, 0.0f, false},                   // u² |dv|² equals the water speed²
        {2.0f, 1, 10.0f, 1.0f * 2.0f * 2.0f, false},     // k = 1 / (0.5 x 2) = 1
        {2.0f, 1, 1.0f, 1.0f * 2.0f * 2.0f, false},      // the cap equals k: the cap
        {2.0f, 3, 0.5f, 0.5f * 2.0f * 2.0f, true},       // k = 3 above the cap 0.5; u > 2
    };
    for (const Case& c : cases) {
        pour(c.u, c.vx);
        body.SetMaxDrag(c.maxDrag);
        body.SetImpulse({0.0f, 0.0f});
        man->RebuildOverlapSpans();
        man->ApplyWaterForces();
        EXPECT_FLOAT_EQ(body.GetImpulse().x, c.wantImpulse) << c.u << " " << c.vx;
        EXPECT_EQ(body.HasFlag(kAF_Submerged), c.submerged) << c.u;
        EXPECT_EQ(Avatar(body.GetIdent()).m_fCurFriction, c.wantImpulse != 0.0f ? 0.25f : 0.75f) << c.u;
        EXPECT_FLOAT_EQ(body.GetWaterResult(), c.u ? fTop : 0.0f);
        // The body's weight, mass x displacement = 6, pulls each droplet towards its speed (0).
        if (c.u) {
            EXPECT_FLOAT_EQ(water.GetLiveData().m_Push[0].x, 6.0f / 106.0f * -(c.vx / 2.0f)) << c.u;
        }
    }

    // The AI's simulated steps weigh nothing.
    body.SetFlags(kAF_Update_Sim);
    man->SetUpdateMask(kAF_Update_Sim);
    pour(1, 2.0f);
    man->RebuildOverlapSpans();
    man->ApplyWaterForces();
    EXPECT_EQ(water.GetLiveData().m_Push[0].x, 0.0f);
    man->SetUpdateMask(kAF_Update);
}

// A circle or box at rest tests the same pixels against the land round after round: what one
// step found of the land never stands in for land changed since, between steps or in the next.
TEST_F(PhysicsStepTest, ABodyAtRestMeetsTheLandAsItIsNow)
{
    for (const auto& [shape, test] : {std::pair{kAS_Circle, &TestCircleLandscape}, std::pair{kAS_Box, &TestBoxLandscape}}) {
        LandscapeTest::BuildPixels(landscape().GetSpanArray(), 256, 128, GroundFrom(100));
        AvatarHandle body = MakeMover(shape, {40.0f, 16.0f}, 2.0f);
        for (int step = 0; step < 30; ++step) {
            AddGravity({&body});
            man->Update();
        }
        ASSERT_NEAR(body.GetPosition().y, 15.75f, 0.5f) << shape << ": on the ground (y 13.75)";

        // Between steps, a pit opens under it, down to row 120 (y 3.75), over columns 60 .. 99
        // (x 30 .. 50): the same pixels, reaching into the ground, meet it before and nothing after.
        body.SetPosition({40.0f, 15.0f});
        man->SetSubject(body.GetIdent());
        man->SetPartner(0);
        PairTestFn selected = nullptr;
        ShapeShifter::SelectPairTest(*man, selected);
        ASSERT_EQ(selected, test) << shape;
        EXPECT_TRUE(test(*man)) << shape << ": on the ground";
        LandscapeTest::BuildPixels(landscape().GetSpanArray(), 256, 128,
                                   [](int c, int r) { return r >= (c >= 60 && c < 100 ? 120 : 100); });
        EXPECT_FALSE(test(*man)) << shape << ": over the pit";

        for (int step = 0; step < 30; ++step) {
            AddGravity({&body});
            man->Update();
        }
        EXPECT_NEAR(body.GetPosition().y, 5.75f, 0.5f) << shape << ": on the pit's floor";
        body.Release();
    }
}

// ---- Contact graph and levels -------------------------------------------------------------------

TEST_F(PhysicsStepTest, StackedBoxesGetLevelsFromTheTopDownToTheLandscape)
{
    // Ground at y 13.75: the lower box rests on it, the upper one on the lower one.
    AvatarHandle lower = MakeMover(kAS_Box, {40.0f, 15.75f}, 2.0f);
    AvatarHandle upper = MakeMover(kAS_Box, {40.0f, 19.75f}, 2.0f);
    AvatarHandle alone = MakeMover(kAS_Circle, {100.0f, 60.0f}, 1.0f);
    AvatarHandle left = MakeMover(kAS_Circle, {150.0f, 60.0f}, 1.0f, {0.5f, 0.0f});
    AvatarHandle right = MakeMover(kAS_Circle, {151.5f, 60.0f}, 1.0f, {-0.5f, 0.0f});
    man->SkipAvatar(alone.GetIdent());
    AddGravity({&lower, &upper});
    man->Update();

    const int32_t nLand = Avatar(0).m_nLevel;
    EXPECT_EQ(Avatar(upper.GetIdent()).m_nLevel, 1);
    EXPECT_EQ(Avatar(lower.GetIdent()).m_nLevel, 2);
    EXPECT_EQ(nLand, man->GetLevelCount());
    EXPECT_EQ(nLand, 3) << "one above the deepest";
    EXPECT_EQ(Avatar(alone.GetIdent()).m_nLevel, 1);
    EXPECT_EQ(Avatar(left.GetIdent()).m_uComponent, Avatar(right.GetIdent()).m_uComponent);
    EXPECT_EQ(Avatar(left.GetIdent()).m_nLevel, Avatar(right.GetIdent()).m_nLevel);
    EXPECT_NE(Avatar(left.GetIdent()).m_uComponent, Avatar(upper.GetIdent()).m_uComponent);
}

TEST_F(PhysicsStepTest, ALinkGraphAvatarMakesNoEdgeBackToItsSupport)
{
    AvatarHandle support = MakeMover(kAS_Circle, {40.0f, 60.0f}, 1.0f, {0.0f, -0.5f});
    AvatarHandle linked = MakeMover(kAS_Circle, {40.0f, 57.8f}, 1.0f, {0.0f, 0.5f});
    linked.SetFlags(kAF_LinkEdges);
    man->Update();
    // The support lists the linked avatar; the linked one lists nothing back.
    const AvatarBody& s = Body(support.GetIdent());
    const AvatarBody& l = Body(linked.GetIdent());
    ASSERT_EQ(s.m_nPartnerCount, 1);
    EXPECT_EQ(man->GetCollisionPartner(static_cast<uint32_t>(s.m_nFirstPartner)), linked.GetIdent());
    EXPECT_EQ(l.m_nPartnerCount, 0);
    EXPECT_EQ(Avatar(linked.GetIdent()).m_nLevel, 1);
    EXPECT_EQ(Avatar(support.GetIdent()).m_nLevel, 2);
}

TEST_F(PhysicsStepTest, ExplorerQueriesOfferWhatThePredictedPoseTouches)
{
    AvatarHandle probe = MakeMover(kAS_Circle, {40.0f, 60.0f}, 1.0f);
    AvatarHandle ball = MakeMover(kAS_Circle, {60.0f, 60.0f}, 1.0f);
    Body(ball.GetIdent()).m_Responses[g_uProbeExplorer] = kTestProbe_Ball;
    man->RebuildOverlapSpans();
    probe.SetNewPosition({59.0f, 60.0f});

    QelAssertCapture capture;
    EXPECT_TRUE(man->QueryExplorer(probe.GetIdent(), g_uProbeExplorer, AvatarBody::ResponseBit(kTestProbe_Ball)));
    ASSERT_FALSE(g_Offered.empty());
    EXPECT_EQ(g_Offered[0].m_Partner.GetIdent(), ball.GetIdent());
    EXPECT_EQ(g_Offered[0].m_nStepMode, PhysicsMan::kStepMode_Explorer);
    EXPECT_EQ(probe.GetPosition().x, 40.0f);
    EXPECT_EQ(ball.GetVelocity().x, 0.0f);
    EXPECT_EQ(capture.Count(), 0u);

    // Nothing there: false. A contact sensor is reported as no explorer.
    probe.SetNewPosition({40.0f, 60.0f});
    EXPECT_FALSE(man->QueryExplorer(probe.GetIdent(), g_uProbeExplorer, AvatarBody::ResponseBit(kTestProbe_Ball)));
    man->QueryExplorer(probe.GetIdent(), g_uBallSensor, 0);
    EXPECT_TRUE(capture.Saw("g_uSensorTypes[ sensor ] == kSensorType_Explorer"));
}
