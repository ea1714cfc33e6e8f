// The homing missile: its lock-on, its steering and speed limit, the end of its fuel, what its
// contacts do, the AI's simulation and the restore of its run.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/HomingPayload.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/ExplosionMan.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Fires homing missiles at a given point and follows them through waiting, homing and spent. Fire
// puts the target in the launch record, and each case then moves the missile on with steps 33 ms
// apart from time 1000, since the lock-on compares times. The two angle functions are tested on
// their own with plain numbers. The other cases read the missile's state, gravity, velocity and
// position after the steps, or feed it contacts and altered saved runs. Water level, simulation
// flag and explosion count are shared, so the cases put them back or measure from a count taken
// before.
constexpr float kTestPi = 3.14159265f;

class HomingPayloadTest : public PayloadManTest
{
protected:
    // The speeds are per second while velocities are per step, so 300 shows up below as 300 x
    // 0.033 = 9.9, and the turn of 3 as 0.099 radians an update.
    static constexpr const char* kMissileTuning =
        "MaxHomingTurnAngle = 3; MaxHomingSpeed = 300; HomingThrust = 30; TrailEffect = \"\"; TrailLocator = \"\"; "
        "ImpactBehaviour = Explode;";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        turn = new BaseTurnStats();
        // Far below every flight, so water plays no part until a case raises it.
        turn->SetWaterLevel(-100.0f);
        explosions = new ExplosionMan();
        explosions->Start();
        UseKind(HomingPayload::c_class);
        StartManager();
    }
    void TearDown() override
    {
        // Lets go of the trees and the explosions before the base takes down the world they were
        // made in.
        trees.clear();
        explosions = nullptr;
        turn = nullptr;
        PayloadManTest::TearDown();
    }

    HomingPayload& Fire(const std::string& tuning, XVector2f vTarget, XVector2f vAt = {32.0f, 40.0f},
                        XVector2f vVelocity = {0.0f, 0.0f})
    {
        // The case's own text stands ahead of the shared tuning, and the fast missile's
        // HomingThrust of 5000 therefore comes before the shared 30. Keep that order.
        trees.push_back(KindTree("kPayload_HomingMissile", tuning + " " + kMissileTuning));
        PayloadParams record = Record(trees.back(), vAt, vVelocity);
        // The target travels in the record's two kind floats, x and then y.
        record.m_KindFloats[0] = vTarget.x;
        record.m_KindFloats[1] = vTarget.y;
        auto* pMissile = static_cast<HomingPayload*>(manager->CreatePayload(record));
        EXPECT_NE(pMissile, nullptr);
        return *pMissile;
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<ExplosionMan> explosions;
    std::vector<QelPtr<Datum>> trees;
};

TEST_F(HomingPayloadTest, TheHeadingTurnsTheShortWayByAtMostItsLimit)
{
    // Straight to the right of the missile the desired angle is -pi, taken as +pi.
    EXPECT_EQ(HomingPayload::DesiredAngle({1.0f, 0.0f}), kTestPi);
    // Angle 0 points to -x, and a target straight above gives -pi / 2.
    EXPECT_FLOAT_EQ(HomingPayload::DesiredAngle({-1.0f, 0.0f}), 0.0f);
    EXPECT_FLOAT_EQ(HomingPayload::DesiredAngle({0.0f, 1.0f}), -kTestPi / 2.0f);

    // In the last case the plain difference is -3 - 3 = -6, which is more than half a turn, so a
    // full turn is added: 6.2832 - 6 = 0.2832, within the limit of 1. The half turn has two equal
    // ways and goes the negative one.
    const struct
    {
        float fHeading, fDesired, fLimit, fTurn;
    } cases[] = {
        {0.0f, 0.5f, 0.2f, 0.2f},          // held to the limit
        {0.0f, 0.1f, 0.2f, 0.1f},          // within it
        {0.0f, -0.5f, 0.2f, -0.2f},
        {0.0f, 0.00001f, 1.0f, 0.0f},      // exactly the dead zone: no turn
        {0.0f, -0.00001f, 1.0f, 0.0f},
        {0.0f, kTestPi, 0.2f, -0.2f},      // a half turn is taken as -pi
        {3.0f, -3.0f, 1.0f, 6.2831853f - 6.0f},  // across the wrap, the short way
    };
    for (const auto& c : cases)
        EXPECT_NEAR(HomingPayload::TurnTowards(c.fHeading, c.fDesired, c.fLimit), c.fTurn, 1e-6f)
            << c.fHeading << " " << c.fDesired;
}

TEST_F(HomingPayloadTest, ItLocksOnAfterItsDelayAndThenSteersAtTheTargetHeldToItsSpeed)
{
    // A delay of 0.1 s puts the lock-on at 1000 + 100 = 1100. The updates at 1033, 1066 and 1099
    // come before it and wait, and the one at 1132 locks on.
    const struct
    {
        const char* pszDelay;
        uint32_t uLockOn;
        uint32_t uWaitingUpdates;
    } cases[] = {{"HomingDelay = 0;", 1000, 0}, {"HomingDelay = 0.1;", 1100, 3}};
    for (const auto& c : cases) {
        HomingPayload& missile = Fire(c.pszDelay, {90.0f, 40.0f});
        EXPECT_EQ(missile.GetDataSize(), 173u);
        EXPECT_EQ(missile.GetHomingLive().m_LockOnTime, c.uLockOn);
        uint32_t uTime = 1000;
        for (uint32_t i = 0; i < c.uWaitingUpdates; ++i) {
            // The argument also moves the clock on, so the homing steps that follow carry on from
            // the last waiting one.
            Step(missile, uTime += 33);
            EXPECT_EQ(missile.GetState(), HomingPayload::kState_Waiting) << c.pszDelay;
            EXPECT_FLOAT_EQ(missile.GetLive().m_GravityFactor, 1.0f) << "a shell until it locks on";
        }
        Step(missile, uTime += 33);
        ASSERT_EQ(missile.GetState(), HomingPayload::kState_Homing) << c.pszDelay;
        EXPECT_FLOAT_EQ(missile.GetLive().m_GravityFactor, 0.0f);
        EXPECT_TRUE(missile.HasFlag(BasePayload::kFlag_Facing));

        // Pushed at the target on its right, ever closer, never faster than 300 units a second.
        Step(missile, uTime += 33);
        // Reads the position afresh at each call, so the same expression gives the distance before
        // and after a step.
        auto distance = [&] {
            const XVector2f at = missile.GetAvatarPosition();
            return std::sqrt((90.0f - at.x) * (90.0f - at.x) + (40.0f - at.y) * (40.0f - at.y));
        };
        float fLast = distance();
        // Stops within 5 units of the target, since the missile may fly past it and the distance
        // would then grow. The limit of 30 steps ends the loop if it never gets there, and the
        // check after the loop tells the two apart.
        for (uint32_t i = 0; i < 30 && fLast > 5.0f; ++i) {
            Step(missile, uTime += 33);
            const XVector2f v = missile.GetAvatar().GetVelocity();
            const float fSpeed = std::sqrt(v.x * v.x + v.y * v.y);
            // The small factor allows for rounding in the speed limit's arithmetic.
            EXPECT_LE(fSpeed, 300.0f * 0.033f * 1.0001f) << c.pszDelay;
            EXPECT_LT(distance(), fLast) << c.pszDelay << " " << i;
            fLast = distance();
        }
        EXPECT_LE(fLast, 5.0f) << c.pszDelay;
        // The heading turns towards +pi by 3 x 0.033 radians an update.
        EXPECT_GT(std::fabs(missile.GetAvatar().GetAngle()), 1.0f);
        missile.End();
    }

    // A push far beyond the top speed is held to it at once.
    HomingPayload& fast = Fire("HomingDelay = 0; HomingThrust = 5000;", {90.0f, 40.0f});
    Step(fast, 1033);
    Step(fast, 1066);
    Step(fast, 1099);  // the push of the update before lands in this step
    const XVector2f v = fast.GetAvatar().GetVelocity();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 300.0f * 0.033f, 1e-3f);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(HomingPayloadTest, WaterOrTheTimeOutSpendsItsFuelAndItFallsOn)
{
    // Both ways of running dry must end the same: spent, under full gravity, still in play and
    // without an explosion.
    for (const bool bWater : {false, true}) {
        HomingPayload& missile = Fire("HomingDelay = 0;", {90.0f, 40.0f});
        Step(missile, 1033);
        ASSERT_EQ(missile.GetState(), HomingPayload::kState_Homing);
        if (bWater) {
            turn->SetWaterLevel(42.0f);  // in water, above the barrier 4 units down
        } else {
            missile.OnTimeOut();
        }
        Step(missile, 1066);
        EXPECT_EQ(missile.GetState(), HomingPayload::kState_Spent) << bWater;
        EXPECT_FLOAT_EQ(missile.GetLive().m_GravityFactor, 1.0f) << bWater;
        ASSERT_TRUE(missile.IsInPlay()) << bWater;
        // Taken after the step that spends the fuel, so the drop in speed by the next step is the
        // fall itself.
        const XVector2f v = missile.GetAvatar().GetVelocity();
        Step(missile, 1099);
        EXPECT_LT(missile.GetAvatar().GetVelocity().y, v.y) << bWater << ": it falls";
        missile.End();
        // Lowered again so that the water does not reach a missile fired later.
        turn->SetWaterLevel(-100.0f);
    }
    TakeChecks();
}

TEST_F(HomingPayloadTest, ItExplodesAtItsFirstContactWithAnythingButAnotherPayload)
{
    // The active creature appears twice: during the grace its contact is ignored, afterwards it
    // explodes the missile. A payload is ignored even when the grace is over.
    const struct
    {
        const char* pszToken;
        bool bGrace;
        bool bExplodes;
    } cases[] = {
        {"Payload", false, false},     {"Landscape", false, true}, {"Grub", false, true},
        {"ActiveGrub", true, false},   {"ActiveGrub", false, true}, {"Barrel", false, true},
    };
    for (const auto& c : cases) {
        HomingPayload& missile = Fire("HomingDelay = 0;", {90.0f, 40.0f});
        // Explosions add up over the cases, so each one is measured against the count before it.
        const uint32_t uBefore = explosions->GetNumExplosions();
        if (!c.bGrace) missile.EndGrace();
        AvatarHandle partner = Partner(c.pszToken, {20.0f, 60.0f});
        missile.OnInteraction(Contact(missile, partner));
        EXPECT_EQ(missile.IsInPlay(), !c.bExplodes) << c.pszToken << " " << c.bGrace;
        EXPECT_EQ(explosions->GetNumExplosions(), uBefore + (c.bExplodes ? 1u : 0u)) << c.pszToken;
        // An exploded missile has already left play, so only a survivor is ended here.
        if (missile.IsInPlay()) missile.End();
        partner.Release();
    }
    TakeChecks();
}

TEST_F(HomingPayloadTest, ATargetThatIsNotFiniteNeverLocksOnAndARunThatDoesNotHoldIsRefused)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    HomingPayload& lost = Fire("HomingDelay = 0;", {fNaN, 40.0f});
    // The missile is spent from the launch on, before any step. It then falls like a shell, and
    // the check of its velocity shows that the bad target never reaches the body's motion.
    EXPECT_EQ(lost.GetState(), HomingPayload::kState_Spent);
    Step(lost, 1033);
    EXPECT_FLOAT_EQ(lost.GetLive().m_GravityFactor, 1.0f);
    EXPECT_TRUE(std::isfinite(lost.GetAvatar().GetVelocity().x));
    lost.End();

    HomingPayload& missile = Fire("HomingDelay = 0;", {90.0f, 40.0f});
    std::vector<uint8_t> block(missile.GetDataSize());
    ASSERT_EQ(missile.SaveLiveData(block.data()), 173u);
    // The offset decides which of the two values is written: the state takes the integer, the
    // target's x and y take the float. States 3 and -1 lie on either side of the accepted range.
    const struct
    {
        uint32_t uOffset;
        float fValue;
        int32_t nState;
    } faults[] = {{offsetof(HomingPayloadLive, m_Target), fNaN, 0},
                  {offsetof(HomingPayloadLive, m_Target) + 4, std::numeric_limits<float>::infinity(), 0},
                  {offsetof(HomingPayloadLive, m_State), 0.0f, 3},
                  {offsetof(HomingPayloadLive, m_State), 0.0f, -1}};
    for (const auto& f : faults) {
        std::vector<uint8_t> bad = block;
        if (f.uOffset == offsetof(HomingPayloadLive, m_State))
            std::memcpy(bad.data() + f.uOffset, &f.nState, sizeof f.nState);
        else
            std::memcpy(bad.data() + f.uOffset, &f.fValue, sizeof f.fValue);
        EXPECT_EQ(missile.RestoreLiveData(bad.data()), 0u) << f.uOffset;
        EXPECT_EQ(TakeChecks().size(), 1u) << f.uOffset;
    }
    EXPECT_EQ(missile.GetHomingLive().m_Target.x, 90.0f) << "a refused run changes nothing";
}

TEST_F(HomingPayloadTest, InTheAIsSimulationItLocksOnSilentlyAndFliesAsInPlay)
{
    // One path for each mode, indexed by the mode itself, with x and y in turn.
    std::vector<float> paths[2];
    for (const uint32_t uMode : {0u, 1u}) {
        HomingPayload& missile = Fire("HomingDelay = 0;", {90.0f, 60.0f});
        // Changed after the launch, so both missiles start from the same launch and differ only in
        // how they are updated.
        g_SimulationMode = uMode;
        for (uint32_t uTime = 1033; uTime < 1033 + 10 * 33; uTime += 33) {
            Step(missile, uTime);
            paths[uMode].push_back(missile.GetAvatarPosition().x);
            paths[uMode].push_back(missile.GetAvatarPosition().y);
        }
        EXPECT_EQ(missile.GetState(), HomingPayload::kState_Homing) << uMode;
        missile.End();
        g_SimulationMode = 0;
    }
    // The floats are compared exactly, without a tolerance: the simulation has to do the same
    // arithmetic as play, or the computer would aim by a path the missile does not fly.
    EXPECT_EQ(paths[0], paths[1]);
    TakeChecks();
}

}  // namespace
}  // namespace PayloadTest
