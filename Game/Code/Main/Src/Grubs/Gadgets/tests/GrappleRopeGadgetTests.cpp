// The rope over the angled kinds' world with a ceiling over the holder: the pool and the block,
// the shots a swing count allows, anchoring on the ceiling (and what keeps a grapple from holding),
// the shots that retract, letting go, reeling, the swing, the turn's end and a reset while the
// holder hangs, the restored block, and the band through the rope.

#include "AngledGadgetTestSupport.h"

#include "Grubs/Gadgets/GrappleRopeBand.h"
#include "Grubs/Gadgets/GrappleRopeGadget.h"
#include "Grubs/Hud/HudCommentary.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/GadgetInteractionBot.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kRopeTweaks =
    "SegmentMass = 0.1; SegmentRadius = 1; GrappleMass = 0.5; ExtendSpeed = 3; BigLinkTension = 1; SmallLinkTension = 0.1; "
    "MaxSwingForceAngle = 60; SwingForce = 10; ReelInSpeed = 10; ReelOutSpeed = 10; ReRopeAngleFactor = 0.5; "
    "ReRopeManualAngleMod = 1; AttachVelocityDamping = 0.5; InternalStiffness = 0.1; BounceBoostStrength = 1; "
    "BounceBoostDuration = 0.5; BounceBoostMinSpeed = 1; MiniBounceBoostStrength = 0; ReelOutGrubPushFactor = 0.1; "
    "ReelOutPushVerticalBias = 1; CanDeployWhileJumping = true; CanDeployWhileFallingFast = true; "
    "Chaining { Parachute = \"kGadget_Parachute\"; }";

using State = GrappleRopeGadget::eState;

class GrappleRopeTest : public GadgetTest::AngledGadgetTestBase
{
protected:
    // The ceiling's underside.
    static constexpr float kCeiling = 52.0f;

    // 128 x 64 units: land below 14 and a ceiling above 52.
    void StartWorld() override
    {
        Start(256, 128, [](int, int row) { return row >= 100 || row < 24; });
    }

    void SetUp() override
    {
        AngledGadgetTestBase::SetUp();
        // A creature's body has a mass: the swing and the rope's weight push it by its mass.
        holder.SetMass(1.0f);
        InputTest::RegisterChannels({"EquipPanel"});
        HelperChannels::ForgetAll();
        MatchSpec::SetNumRopeSwings(0, 3);
        MatchSpec::SetInfiniteRopeSwings(0, false);
        MatchSpec::SetGravityFactor(0, -400.0f);
        bot = new GadgetInteractionBot();
        bot->Start();
        turn->SetTurnTime(30000);
        SetStat(kGrubStat_NumGrappleRopeSwings, 0, 0.0f);
    }

    void TearDown() override
    {
        bot = nullptr;
        AngledGadgetTestBase::TearDown();
    }

    GrappleRopeGadget& MakeRope(const std::string& tweaks = "MaxRopeLength = 30;")
    {
        GrappleRopeGadget& rope = MakeAngled<GrappleRopeGadget>(Item(kEquip_GrappleRope, tweaks + " " + kRopeTweaks), kEquip_GrappleRope);
        // Straight up, at the ceiling.
        AimAt(180.0f);
        return rope;
    }

    // One frame: the rope's update, the latches stripped, the rope's marks, the physics task's update
    // (which lists the bodies switched on since the last step before it steps them).
    GadgetUpdateRecord Step(GrappleRopeGadget& rope, GadgetUpdateRecord record)
    {
        rope.Update(record);
        rope.HandleInput(-1, 0, 0.0f);
        rope.HandleOwnInput({-1, 0, 0.0f});
        rope.UpdateCollisionInfo();
        man->Update();
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        return record;
    }
    GadgetUpdateRecord Step(GrappleRopeGadget& rope) { return Step(rope, Air()); }

    static void Send(GrappleRopeGadget& rope, const char* pszChannel, int32_t nKind, float fValue = 1.0f)
    {
        rope.HandleOwnInput({nKind, Channel(pszChannel), fValue});
    }
    static void PressRopeFire(GrappleRopeGadget& rope) { Send(rope, "Fire", 13); }

    // Waiting after the start-up frame.
    void StartUp(GrappleRopeGadget& rope) { Step(rope); }

    // Fire, then frames until the rope leaves Extending; answers the state it reached.
    uint32_t Shoot(GrappleRopeGadget& rope)
    {
        PressRopeFire(rope);
        Step(rope);
        for (int i = 0; i < 100 && rope.GetState() == State::kState_Extending; ++i) Step(rope);
        return rope.GetState();
    }

    static bool Active(const AvatarHandle& segment) { return segment.HasFlag(kAF_Update); }

    QelPtr<GadgetInteractionBot> bot;
};

TEST_F(GrappleRopeTest, TheBlockIs769BytesAndThePoolIsMadeOnceAndSwitchedOff)
{
    GrappleRopeGadget& rope = MakeRope();
    EXPECT_EQ(rope.GetDataSize(), 769u);
    std::vector<uint16_t> idents;
    for (uint32_t i = 0; i < GrappleRopeGadget::kSegments; ++i) {
        const AvatarHandle& segment = rope.GetPoolSegment(i);
        ASSERT_TRUE(segment.IsValid()) << i;
        EXPECT_FALSE(Active(segment)) << i;
        EXPECT_EQ(segment.GetSensor(), g_uRopeSegmentSensor) << i;
        EXPECT_EQ(rope.GetRopeLive().m_Segments[i].GetIdent(), segment.GetIdent()) << i;
        idents.push_back(segment.GetIdent());
    }
    rope.Start();
    for (uint32_t i = 0; i < GrappleRopeGadget::kSegments; ++i) EXPECT_EQ(rope.GetPoolSegment(i).GetIdent(), idents[i]) << "made once";
    EXPECT_EQ(rope.GetState(), State::kState_Dead);
}

TEST_F(GrappleRopeTest, AShotNeedsASwingLeftAndOnlyLimitedSwingsAreCounted)
{
    const struct
    {
        uint8_t swings;
        bool infinite;
        bool fires;
        uint32_t left;  // after anchoring and letting go
        const char* told;  // the count the commentary tells at the anchor, or null
    } cases[] = {
        {0, false, false, 0, nullptr},
        {0, true, false, 0, nullptr},
        {3, false, true, 2, "3"},
        {3, true, true, 3, nullptr},
    };
    const HudMan& hud = UseHud(1u << kHudComponent_Commentary);
    const auto* pCommentary = static_cast<const HudCommentary*>(hud.GetElement(kHudComponent_Commentary));
    ASSERT_NE(pCommentary, nullptr);
    for (const auto& c : cases) {
        const uint32_t uToldBefore = pCommentary->GetQueueCount();
        MatchSpec::SetNumRopeSwings(0, c.swings);
        MatchSpec::SetInfiniteRopeSwings(0, c.infinite);
        GrappleRopeGadget& rope = MakeRope();
        StartUp(rope);
        ASSERT_EQ(rope.GetState(), State::kState_Waiting);
        EXPECT_EQ(rope.GetRopeLive().m_SwingsLeft, c.swings);
        PressRopeFire(rope);
        Step(rope);
        EXPECT_EQ(rope.GetState() != State::kState_Waiting, c.fires) << int(c.swings) << " " << c.infinite;
        if (c.fires) {
            for (int i = 0; i < 100 && rope.GetState() == State::kState_Extending; ++i) Step(rope);
            ASSERT_EQ(rope.GetState(), State::kState_Anchored);
            PressRopeFire(rope);
            Step(rope);
            EXPECT_EQ(rope.GetRopeLive().m_SwingsLeft, c.left) << int(c.swings) << " " << c.infinite;
        }
        ASSERT_EQ(pCommentary->GetQueueCount(), uToldBefore + (c.told ? 1u : 0u)) << int(c.swings) << " " << c.infinite;
        if (c.told) {
            const HudCommentary::Entry& entry = pCommentary->GetQueued(uToldBefore);
            EXPECT_STREQ(entry.key.CStr(), "Comm.RopesLeft");
            ASSERT_EQ(entry.uNumValues, 1u);
            EXPECT_STREQ(entry.values[0].name.CStr(), "NumRopes");
            EXPECT_STREQ(entry.values[0].value.CStr(), c.told);
        }
        rope.Reset();
    }
}

TEST_F(GrappleRopeTest, TheFirstShotGoesWhereThePlayerAimedIt)
{
    const struct
    {
        const char* what;
        bool named;
    } cases[] = {
        {"along the launch table's direction", true},
        {"along the aim itself when the holder's class has no entry for the rope", false},
    };
    for (const auto& c : cases) {
        if (!c.named) {
            GadgetTest::WriteArcLaunchCache(scripts, "Soldier", kMuzzle, {kEquip_GrappleRope});
            stats->Setup();
        }
        GrappleRopeGadget& rope = MakeRope();
        AimAt(90.0f);
        StartUp(rope);
        for (int i = 0; i < 3; ++i) {
            GadgetTest::HelperTestBase::Send(*aim, "AimUpDown", 13, 1.0f);
            Step(rope);
            GadgetTest::HelperTestBase::Send(*aim, "AimUpDown", -1);
        }
        const float fAim = aim->GetAngle(1);
        EXPECT_GT(fAim, 100.0f) << c.what << ": the aim moves while the rope waits";
        PressRopeFire(rope);
        Step(rope);
        ASSERT_EQ(rope.GetState(), State::kState_Extending) << c.what;
        const XVector2f expected = GadgetTest::CacheAimDirection(fAim);
        EXPECT_NEAR(rope.GetRopeLive().m_FireDirection.x, expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(rope.GetRopeLive().m_FireDirection.y, expected.y, 1e-3f) << c.what;
        rope.Reset();
    }
}

TEST_F(GrappleRopeTest, AGrappleOnTheCeilingHangsTheHolderAndLettingGoGivesItBack)
{
    GrappleRopeGadget& rope = MakeRope();
    StartUp(rope);
    const uint32_t uSensor = holder.GetSensor();
    ASSERT_EQ(Shoot(rope), State::kState_Anchored);
    const GrappleRopeLive& ld = rope.GetRopeLive();
    EXPECT_TRUE(rope.HasRopeFlag(GrappleRopeGadget::kAnchored));
    EXPECT_TRUE(rope.HasRopeFlag(GrappleRopeGadget::kPendulumAttached));
    EXPECT_TRUE(rope.HasRopeFlag(GrappleRopeGadget::kDeployed));
    EXPECT_EQ(rope.GetDeploymentCount(), 1u);
    EXPECT_EQ(holder.GetSensor(), g_uRopeGrubSensor);
    EXPECT_EQ(ld.m_SavedSensor, uSensor);
    const XVector2f grapple = rope.GetPoolSegment(0).GetPosition();
    EXPECT_GT(grapple.y, kCeiling - 3.0f - 1.0f) << "within 3 x SegmentRadius of the touch point";
    EXPECT_GE(ld.m_uNumActive, 8u);
    for (uint32_t i = 0; i < ld.m_uNumActive; ++i)
        EXPECT_NE(CollisionResponseTables::Rope(rope.GetPoolSegment(i).GetIdent()) & kRope_Attached, 0u) << i;

    holder.SetVelocity({-0.5f, 0.0f});
    PressRopeFire(rope);
    const GadgetUpdateRecord record = Step(rope);
    EXPECT_EQ(rope.GetState(), State::kState_Retracting);
    EXPECT_EQ(record.m_bFacing, 1);
    EXPECT_EQ(record.m_NewFacing, 0) << "the facing follows the holder's speed";
    Step(rope);
    EXPECT_EQ(rope.GetState(), State::kState_Waiting);
    EXPECT_EQ(ld.m_uNumActive, 0u);
    EXPECT_EQ(holder.GetSensor(), uSensor) << "the holder's own sensor is back";
    for (uint32_t i = 0; i < GrappleRopeGadget::kSegments; ++i) EXPECT_FALSE(Active(rope.GetPoolSegment(i))) << i;
}

// A blast that shocks the holder lets an anchored rope go; no shock, or a rope that is not
// anchored, keeps it as it is.
TEST_F(GrappleRopeTest, AShockLetsOnlyAnAnchoredRopeGo)
{
    const auto shock = [&](GrappleRopeGadget& rope, float fDamage) {
        StoryArchive& archive = Archive();
        const uint32_t uBlast = archive.EnterAddLeave(StoryArchive::kNone, "Payload BazookaRound");
        archive.Enter(uBlast);
        archive.AddNumber("Shock-Damage", fDamage);
        const uint32_t uStory = archive.Leave();
        Reader().Setup(uStory);
        const bool bTaken = rope.OnShock(Reader());
        Reader().Reset();
        archive.Release(uStory);
        archive.Release(uBlast);
        return bTaken;
    };
    GrappleRopeGadget& rope = MakeRope();
    StartUp(rope);
    EXPECT_FALSE(shock(rope, 20.0f)) << "waiting";
    ASSERT_EQ(Shoot(rope), State::kState_Anchored);
    EXPECT_FALSE(shock(rope, 0.0f));
    Step(rope);
    EXPECT_EQ(rope.GetState(), State::kState_Anchored) << "no shock damage";
    EXPECT_TRUE(shock(rope, 20.0f));
    Step(rope);
    EXPECT_EQ(rope.GetState(), State::kState_Retracting);
    Step(rope);
    EXPECT_EQ(rope.GetState(), State::kState_Waiting);
    EXPECT_EQ(rope.GetRopeLive().m_uNumActive, 0u);
}

TEST_F(GrappleRopeTest, AShotRetractsWhenItRunsOutOfRopeOrTimeOrMeetsSomethingOnTheWay)
{
    const struct
    {
        const char* what;
        std::string tweaks;
        const char* body;  // the tags of a body on the way, or none
        bool timeout;
    } cases[] = {
        {"two segments of rope", "MaxRopeLength = 2;", nullptr, false},
        {"13 seconds without a touch", "MaxRopeLength = 30;", nullptr, true},
        {"a crate between the launch point and the touch", "MaxRopeLength = 30;", "<Crate>", false},
        {"a creature met first", "MaxRopeLength = 30;", "<Grub>", false},
        {"a payload met first", "MaxRopeLength = 30;", "<Payload>", false},
        {"an object met first", "MaxRopeLength = 30;", "<PhysicsObject>", false},
    };
    for (const auto& c : cases) {
        AvatarHandle onTheWay;
        if (c.body) {
            onTheWay = MakeBody(kAS_Box, {43.0f, 40.0f}, 1.5f);
            Postmaster::SetupAvatarSensors(c.body, onTheWay);
        }
        GrappleRopeGadget& rope = MakeRope(c.tweaks);
        StartUp(rope);
        PressRopeFire(rope);
        Step(rope);
        ASSERT_EQ(rope.GetState(), State::kState_Extending) << c.what;
        if (c.timeout) rope.GetRopeLive().m_Timer = 33;
        for (int i = 0; i < 100 && rope.GetState() == State::kState_Extending; ++i) Step(rope);
        EXPECT_EQ(rope.GetState(), State::kState_Retracting) << c.what;
        EXPECT_EQ(rope.GetDeploymentCount(), 0u) << c.what << ": no anchor, no deployment";
        if (!c.timeout) {
            EXPECT_TRUE(rope.HasRopeFlag(GrappleRopeGadget::kBlocked)) << c.what;
        }
        Step(rope);
        EXPECT_EQ(rope.GetState(), State::kState_Waiting) << c.what;
        EXPECT_EQ(rope.GetRopeLive().m_uNumActive, 0u) << c.what;
        rope.Reset();
        if (c.body) onTheWay.Release();
    }
}

// A parachute picked while anchored runs chained under the rope and takes over once it has
// deployed; the rope then only waits.
TEST_F(GrappleRopeTest, APickedParachuteTakesOverOnceItHasDeployed)
{
    std::array<BaseGadget*, kGadget_Max> table{};
    GadgetTest::ProbeGadget& parachute = Make<GadgetTest::ProbeGadget>();
    table[kGadget_Parachute] = &parachute;
    GrappleRopeGadget& rope = MakeRope();
    rope.SetGadgetTable(table.data());
    table[kGadget_GrappleRope] = &rope;
    StartUp(rope);
    ASSERT_EQ(Shoot(rope), State::kState_Anchored);
    EXPECT_EQ(rope.GetChainFilter().Get(kEquip_Parachute), EquipFilter::kState_Allowed);
    EXPECT_EQ(rope.GetChainFilter().Get(kEquip_Grenade), EquipFilter::kState_Refused);
    rope.GetChainFilter().SetPending(kEquip_Parachute);
    Step(rope);
    EXPECT_EQ(rope.GetChainedGadgetID(), kGadget_Parachute);
    EXPECT_TRUE(parachute.HasFlag(BaseGadget::kFlag_Chained));
    Step(rope);
    EXPECT_EQ(rope.GetState(), State::kState_Anchored) << "not deployed yet";
    parachute.OnDeployment();
    Step(rope);
    EXPECT_EQ(rope.GetState(), State::kState_HandedOver);
    EXPECT_TRUE(rope.HasFlag(BaseGadget::kFlag_HandedOver));
    rope.Reset();
}

TEST_F(GrappleRopeTest, ReelingChangesTheRopeBySegments)
{
    GrappleRopeGadget& rope = MakeRope();
    StartUp(rope);
    ASSERT_EQ(Shoot(rope), State::kState_Anchored);
    const uint32_t uStart = rope.GetRopeLive().m_uNumActive;
    Send(rope, "AimUpDown", 13);
    Step(rope);
    EXPECT_EQ(rope.GetRopeLive().m_uNumActive, uStart - 1) << "up reels in";
    EXPECT_EQ(rope.GetRopeLive().m_Timer, 100u) << "1000 / ReelInSpeed";
    for (int i = 0; i < 4; ++i) Step(rope);
    EXPECT_EQ(rope.GetRopeLive().m_uNumActive, uStart - 2) << "the next step after the delay";
    Send(rope, "AimUpDown", 14);
    Send(rope, "AimUpDown", 15, -1.0f);
    for (int i = 0; i < 4; ++i) Step(rope);
    EXPECT_GT(rope.GetRopeLive().m_uNumActive, uStart - 2) << "down reels out";
    EXPECT_TRUE(rope.HasRopeFlag(GrappleRopeGadget::kPendulumAttached));
}

TEST_F(GrappleRopeTest, SwingInputPushesWithTheSwingAtTheRateOfTheRopesLength)
{
    GrappleRopeGadget& rope = MakeRope();
    StartUp(rope);
    ASSERT_EQ(Shoot(rope), State::kState_Anchored);
    const uint32_t n = rope.GetRopeLive().m_uNumActive;
    const float f = std::max(0.0f, 1.0f - static_cast<float>(n) / 24.0f);
    const float fRate = (200.0f + 132.0f * f) / 30.30303f;

    holder.SetVelocity({0.0f, 0.0f});
    rope.GetRopeLive().m_fSwingAngle = 0.0f;
    Send(rope, "WalkLeftRight", 13);
    GadgetUpdateRecord record = Air();
    rope.Update(record);
    EXPECT_TRUE(rope.HasRopeFlag(GrappleRopeGadget::kSwingInput));
    EXPECT_NEAR(rope.GetRopeLive().m_fSwingAngle, fRate, 1e-4f);
    EXPECT_GT(holder.GetImpulse().x, 0.0f) << "pushed right";

    // Against the motion, away from the bottom of the swing: nothing.
    rope.GetRopeLive().m_fSwingAngle = 0.0f;
    holder.SetImpulse({0.0f, 0.0f});
    holder.SetVelocity({-2.0f, 0.0f});
    const XVector2f at = holder.GetPosition();
    holder.SetPosition({at.x + 8.0f, at.y});
    record = Air();
    rope.Update(record);
    EXPECT_FALSE(rope.HasRopeFlag(GrappleRopeGadget::kSwingInput));
    EXPECT_EQ(rope.GetRopeLive().m_fSwingAngle, 0.0f);

    // Back at the bottom of the swing, against the motion: a slow holder is pushed, a fast one not.
    holder.SetPosition(at);
    for (const float fSpeed : {-0.2f, -0.5f}) {
        rope.GetRopeLive().m_fSwingAngle = 0.0f;
        holder.SetImpulse({0.0f, 0.0f});
        holder.SetVelocity({fSpeed, 0.0f});
        record = Air();
        rope.Update(record);
        const bool bSlow = fSpeed > -0.33f;
        EXPECT_EQ(rope.HasRopeFlag(GrappleRopeGadget::kSwingInput), bSlow) << fSpeed;
        EXPECT_EQ(holder.GetImpulse().x > 0.0f, bSlow) << fSpeed;
    }
}

// Held up while the reel is blocked, the holder hops off once the hop delay has passed, but only
// slowly (speed squared below 25) and with its hop place free; the place is tried and left in
// every case.
TEST_F(GrappleRopeTest, ABlockedReelHopsTheHolderOffOnlySlowlyAndIntoAFreePlace)
{
    const struct {
        const char* what;
        XVector2f velocity;
        bool bNearCeiling;
        bool bHops;
    } c_cases[] = {
        {"slow, free", {0.0f, 0.0f}, false, true},
        {"just below the bound", {4.0f, 2.9f}, false, true},
        {"fast (speed squared 25.01)", {3.0f, 4.001f}, false, false},
        {"slow, the hop place in the ceiling", {0.0f, 0.0f}, true, false},
    };
    for (const auto& c : c_cases) {
        SCOPED_TRACE(c.what);
        GrappleRopeGadget& rope = MakeRope();
        SetStat(kGrubStat_GrappleRopeAutoHopX, 0, 60.0f);
        SetStat(kGrubStat_GrappleRopeAutoHopY, 0, 120.0f);
        SetStat(kGrubStat_GrappleRopeAutoHopDelay, 0, 0.25f);
        // The holder as it was before the last case's hop pushed it.
        holder.SetPosition(kHolderAt);
        holder.SetVelocity({0.0f, 0.0f});
        holder.SetImpulse({0.0f, 0.0f});
        StartUp(rope);
        ASSERT_EQ(Shoot(rope), State::kState_Anchored);
        GrappleRopeLive& ld = rope.GetRopeLive();
        const uint32_t uNow = taskMan->GetGameClock();
        if (c.bNearCeiling) holder.SetPosition({holder.GetPosition().x, kCeiling - 2.0f});
        const XVector2f at = holder.GetPosition();
        holder.SetVelocity(c.velocity);
        holder.SetImpulse({0.0f, 0.0f});
        // Up held; the reel's own delay keeps it from reeling this frame.
        Send(rope, "AimUpDown", 13);
        ld.m_Timer = 1000;
        ld.m_ReelBlockedSince = uNow > 300 ? uNow - 300 : 1;
        GadgetUpdateRecord record = Air();
        record.m_Time = uNow;
        record.m_Facing = 1;
        rope.Update(record);
        EXPECT_EQ(holder.GetPosition().x, at.x);
        EXPECT_EQ(holder.GetPosition().y, at.y);
        EXPECT_EQ(rope.HasRopeFlag(GrappleRopeGadget::kHopped), c.bHops);
        EXPECT_EQ(rope.GetState() != State::kState_Anchored, c.bHops);
        if (c.bHops) {
            EXPECT_GT(holder.GetImpulse().x, 0.0f) << "along the facing";
            EXPECT_GT(holder.GetImpulse().y, 0.0f) << "and up";
        }
        rope.Reset();
    }
}

// The shipped rope's body tuning (its masses, spacing and link tensions), as "Key = value;" lines
// of the equipment file, after which the test's own tuning gives the rest.
std::string ShippedRopeBody()
{
    std::ifstream file(std::string(QEL_CONTENT_DIR) + "/scripts/Scripts/equip/GrappleRope.txt");
    std::string tweaks;
    for (std::string line; std::getline(file, line);) {
        for (const char* pszKey : {"SegmentMass", "SegmentRadius", "GrappleMass", "BigLinkTension", "SmallLinkTension"}) {
            const size_t at = line.find(std::string(pszKey) + " = ");
            const size_t end = line.find(';', at);
            if (at != std::string::npos && end != std::string::npos) tweaks += line.substr(at, end + 1 - at) + " ";
        }
    }
    return tweaks;
}

// Reeling in shortens the rope under a holder that hangs still: with the shipped tuning the
// links haul the holder (five times a segment's mass) up after the segments taken off, to within
// a segment's spacing of the rope's new length. Standing or hanging at rest, the rope's stretched
// links pull with the compression stiffness, as the physics solves links whose ends do not part.
TEST_F(GrappleRopeTest, TheShippedTuningHaulsAHolderAtRestUpTheRopeAsItReelsIn)
{
    const std::string body = ShippedRopeBody();
    ASSERT_NE(body.find("SmallLinkTension"), std::string::npos) << body;
    GrappleRopeGadget& rope = MakeRope("MaxRopeLength = 30; " + body);
    StartUp(rope);
    ASSERT_EQ(Shoot(rope), State::kState_Anchored);
    const GrappleRopeLive& ld = rope.GetRopeLive();
    const float fSpacing = 3.0f * std::stof(body.substr(body.find("SegmentRadius = ") + 16));
    const uint32_t uStart = ld.m_uNumActive;
    ASSERT_GE(uStart, 4u);
    // Still under the grapple.
    for (int i = 0; i < 30; ++i) Step(rope);
    holder.SetVelocity({0.0f, 0.0f});
    const float fStartY = holder.GetPosition().y;

    Send(rope, "AimUpDown", 13);
    for (int i = 0; i < 8 && ld.m_uNumActive > uStart - 2; ++i) Step(rope);
    Send(rope, "AimUpDown", 14);
    ASSERT_EQ(ld.m_uNumActive, uStart - 2);
    for (int i = 0; i < 30; ++i) Step(rope);
    const XVector2f grapple = rope.GetPoolSegment(0).GetPosition();
    const XVector2f at = holder.GetPosition();
    const float fHang = std::sqrt((at.x - grapple.x) * (at.x - grapple.x) + (at.y - grapple.y) * (at.y - grapple.y));
    EXPECT_LT(fHang, static_cast<float>(ld.m_uNumActive + 1) * fSpacing) << "the rope's length and no more";
    EXPECT_GT(at.y - fStartY, fSpacing) << "hauled up by the two segments taken off, nearly";
}

// A bounce boost pushes the holder each frame while its timer runs and fades by the square of the
// share of "BounceBoostDuration" (0.5 s) still to run; an ended timer pushes no more.
TEST_F(GrappleRopeTest, TheBounceBoostFadesWithTheSquareOfItsTimeLeft)
{
    GrappleRopeGadget& rope = MakeRope();
    StartUp(rope);
    ASSERT_EQ(Shoot(rope), State::kState_Anchored);
    GrappleRopeLive& ld = rope.GetRopeLive();
    const struct {
        uint32_t uTimer;  // before the frame's 33 ms
        float fFade;
    } c_cases[] = {{533, 1.0f}, {283, 0.25f}, {158, 0.0625f}, {33, 0.0f}};
    for (const auto& c : c_cases) {
        ld.m_BounceBoost = {2.0f, 1.0f, 0.0f};
        ld.m_BounceBoostTimer = c.uTimer;
        holder.SetImpulse({0.0f, 0.0f});
        GadgetUpdateRecord record = Air();
        rope.Update(record);
        if (c.fFade > 0.0f) {
            EXPECT_NEAR(ld.m_BounceBoost.x, 2.0f * c.fFade, 1e-5f) << c.uTimer;
            EXPECT_NEAR(ld.m_BounceBoost.y, 1.0f * c.fFade, 1e-5f) << c.uTimer;
        }
        // The push is the boost before the fade, over the weight's balance; none once the timer ends.
        EXPECT_NEAR(holder.GetImpulse().x, c.fFade > 0.0f ? 2.0f : 0.0f, 0.05f) << c.uTimer;
    }
}

// Reeling out puts the new segment 3 x "SegmentRadius" from the last towards the holder, or up to
// 2 units to either side of that place; with land at all of them the rope keeps its length and the
// last segment stays where it was.
TEST_F(GrappleRopeTest, ReelingOutKeepsTheLengthWhenNoPlaceBesideTheRopeIsFree)
{
    for (const bool bInLand : {false, true}) {
        SCOPED_TRACE(bInLand ? "the new places in the land" : "a free place");
        GrappleRopeGadget& rope = MakeRope();
        holder.SetPosition(kHolderAt);
        holder.SetVelocity({0.0f, 0.0f});
        holder.SetImpulse({0.0f, 0.0f});
        StartUp(rope);
        ASSERT_EQ(Shoot(rope), State::kState_Anchored);
        GrappleRopeLive& ld = rope.GetRopeLive();
        const uint32_t n = ld.m_uNumActive;
        AvatarHandle last = rope.GetPoolSegment(n - 1);
        // The holder deep in the floor (its top at 12) and the last segment above it: the new
        // place 3 units down lies 2.5 units into the land, and so do the places beside it.
        const XVector2f place = bInLand ? XVector2f{40.0f, 12.5f} : last.GetPosition();
        if (bInLand) {
            holder.SetPosition({40.0f, 2.0f});
            last.SetPosition(place);
        }
        Send(rope, "AimUpDown", 15, -1.0f);
        ld.m_Timer = 0;
        GadgetUpdateRecord record = Air();
        rope.Update(record);
        EXPECT_EQ(ld.m_uNumActive, bInLand ? n : n + 1);
        EXPECT_EQ(last.GetPosition().x, place.x);
        EXPECT_EQ(last.GetPosition().y, place.y);
        Send(rope, "AimUpDown", 14);
        rope.Reset();
    }
}

// Letting go in the air: the next shot climbs, its sideways share "ReRopeAngleFactor" (0.5) x the
// flying speed against "ExtendSpeed" (3); touching down on walkable ground ends the use with its
// "OnCompletion" (the retreat); a turn that runs out while anchored lets go and leaves no swing.
TEST_F(GrappleRopeTest, LettingGoAimsTheNextShotAlongTheFlightAndWalkableGroundEndsTheUse)
{
    const struct
    {
        const char* what;
        float vx;
        bool timeUp;  // the turn's time runs out while anchored, in place of a Fire
    } cases[] = {
        {"let go flying right", 2.0f, false},
        {"let go flying left", -4.0f, false},
        {"the turn's time ran out", 2.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        turn->SetTurnTime(30000);
        turn->SetRetreatAsked(0);
        holder.SetPosition(kHolderAt);
        holder.SetVelocity({0.0f, 0.0f});
        holder.SetImpulse({0.0f, 0.0f});
        GrappleRopeGadget& rope = MakeRope();
        StartUp(rope);
        ASSERT_EQ(Shoot(rope), State::kState_Anchored);
        const uint32_t uSwings = rope.GetRopeLive().m_SwingsLeft;
        if (c.timeUp) {
            turn->SetTurnTime(0);
        } else {
            PressRopeFire(rope);
        }
        Step(rope);
        ASSERT_NE(rope.GetState(), State::kState_Anchored);
        EXPECT_EQ(rope.GetRopeLive().m_SwingsLeft, c.timeUp ? 0u : uSwings - 1);
        Step(rope);
        ASSERT_EQ(rope.GetState(), State::kState_Waiting);

        // Flying: the re-rope aim follows the holder's speed.
        holder.SetVelocity({c.vx, 0.0f});
        Step(rope);
        const float fLength = std::sqrt(0.25f * c.vx * c.vx + 9.0f);
        EXPECT_NEAR(rope.GetRopeLive().m_FireDirection.x, 0.5f * c.vx / fLength, 1e-4f);
        EXPECT_NEAR(rope.GetRopeLive().m_FireDirection.y, 3.0f / fLength, 1e-4f);
        EXPECT_TRUE(rope.HasRopeFlag(GrappleRopeGadget::kDeployed));
        EXPECT_EQ(turn->GetRetreatAsked(), 0);

        // Down on walkable ground: the use ends.
        Step(rope, Ready());
        EXPECT_FALSE(rope.HasRopeFlag(GrappleRopeGadget::kDeployed));
        EXPECT_EQ(turn->GetRetreatAsked(), 1) << "the rope's OnCompletion, the retreat";
        rope.Reset();
    }
    turn->SetTurnTime(30000);
}

TEST_F(GrappleRopeTest, TheTurnsEndFinishesARopeInUseAndGivesTheHolderBack)
{
    const struct
    {
        const char* what;
        bool shoot;
        bool finished;
    } cases[] = {
        {"waiting", false, false},
        {"anchored", true, true},
    };
    for (const auto& c : cases) {
        GrappleRopeGadget& rope = MakeRope();
        StartUp(rope);
        const uint32_t uSensor = holder.GetSensor();
        if (c.shoot) {
            ASSERT_EQ(Shoot(rope), State::kState_Anchored) << c.what;
        }
        rope.OnTurnEnding();
        EXPECT_EQ(rope.GetState(), State::kState_Dead) << c.what;
        EXPECT_EQ(rope.HasRopeFlag(GrappleRopeGadget::kFinished), c.finished) << c.what;
        EXPECT_EQ(rope.GetRopeLive().m_uNumActive, 0u) << c.what;
        EXPECT_EQ(holder.GetSensor(), uSensor) << c.what;
        rope.Reset();
    }

    // A reset while the holder hangs gives it back too.
    GrappleRopeGadget& rope = MakeRope();
    StartUp(rope);
    const uint32_t uSensor = holder.GetSensor();
    ASSERT_EQ(Shoot(rope), State::kState_Anchored);
    rope.Reset();
    EXPECT_EQ(holder.GetSensor(), uSensor);
    EXPECT_EQ(man->CountLinks(static_cast<int32_t>(holder.GetIdent())), 0u);
    EXPECT_EQ(rope.GetState(), State::kState_Dead);
}

TEST_F(GrappleRopeTest, ARestoredRopeCarriesOnAsTheSavedOneAndABadBlockIsRefused)
{
    GrappleRopeGadget& rope = MakeRope();
    StartUp(rope);
    ASSERT_EQ(Shoot(rope), State::kState_Anchored);
    const std::vector<uint8_t> block = SaveGadget(rope);
    ExpectRoundTrip(rope, block, asserts);

    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"a state beyond the table", offsetof(GrappleRopeLive, m_State), 7},
        {"more segments than the pool", offsetof(GrappleRopeLive, m_uNumActive), 49},
        {"a timer days away", offsetof(GrappleRopeLive, m_Timer), 0x7FFFFFFF},
        {"a swing angle that is no number", offsetof(GrappleRopeLive, m_fSwingAngle), 0x7FC00000},
        {"a segment of another pool", offsetof(GrappleRopeLive, m_Segments) + 8, 0x1FF},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = block;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        ASSERT_EQ(rope.RestoreLiveData(bad.data()), bad.size());
        asserts.Clear();
        rope.OnPostRestore();
        EXPECT_FALSE(asserts.Entries().empty()) << c.what;
        EXPECT_EQ(rope.GetState(), State::kState_Dead) << c.what;
        EXPECT_EQ(rope.GetRopeLive().m_uNumActive, 0u) << c.what;
        for (uint32_t i = 0; i < GrappleRopeGadget::kSegments; ++i) EXPECT_FALSE(Active(rope.GetPoolSegment(i))) << c.what << " " << i;
        ASSERT_EQ(rope.RestoreLiveData(block.data()), block.size());
        rope.OnPostRestore();
    }
}

// A rope saved in any state and restored, with the world it was saved in, plays the next 60
// frames (a shot or a release, reeling in and a swing among them) exactly as it did unsaved.
TEST_F(GrappleRopeTest, ARopeRestoredInEachStateCarriesOnAsTheSavedOne)
{
    const auto shotThen = [&](GrappleRopeGadget& rope, uint32_t uFrames) {
        StartUp(rope);
        PressRopeFire(rope);
        for (uint32_t i = 0; i <= uFrames; ++i) Step(rope);
    };
    const struct
    {
        const char* what;
        State state;
        std::function<void(GrappleRopeGadget&)> reach;
    } cases[] = {
        {"dead", State::kState_Dead, [&](GrappleRopeGadget& rope) { rope.Reset(); }},
        {"starting up", State::kState_StartingUp, [](GrappleRopeGadget&) {}},
        {"waiting", State::kState_Waiting, [&](GrappleRopeGadget& rope) { StartUp(rope); }},
        {"extending", State::kState_Extending, [&](GrappleRopeGadget& rope) { shotThen(rope, 0); }},
        {"anchored", State::kState_Anchored,
         [&](GrappleRopeGadget& rope) {
             StartUp(rope);
             Shoot(rope);
         }},
        {"retracting", State::kState_Retracting,
         [&](GrappleRopeGadget& rope) {
             StartUp(rope);
             Shoot(rope);
             PressRopeFire(rope);
             Step(rope);
         }},
        // Handed over, the rope only waits for the chained gadget: the state is written into the
        // block of a waiting rope.
        {"handed over", State::kState_HandedOver, [&](GrappleRopeGadget& rope) { StartUp(rope); }},
    };
    // The frames played after the save: Fire at frame 2 (a shot, or a release), reeling in from
    // frame 20, a swing to the right from frame 40.
    const auto play = [&](GrappleRopeGadget& rope) {
        for (uint32_t i = 0; i < 60; ++i) {
            if (i == 2) PressRopeFire(rope);
            if (i >= 20 && i < 40) Send(rope, "AimUpDown", 12, 1.0f);
            if (i >= 40) Send(rope, "WalkLeftRight", 12, 1.0f);
            Step(rope);
        }
        return std::make_pair(SaveGadget(rope), SavedBlock(*man));
    };
    for (const auto& c : cases) {
        // A fresh use of its own for each case (the last one's pool goes with it).
        gadgets.clear();
        holder.SetPosition(kHolderAt);
        holder.SetVelocity({0.0f, 0.0f});
        GrappleRopeGadget& rope = MakeRope();
        c.reach(rope);
        std::vector<uint8_t> ropeBlock = SaveGadget(rope);
        if (c.state == State::kState_HandedOver) {
            const uint32_t uState = State::kState_HandedOver;
            std::memcpy(ropeBlock.data() + offsetof(GrappleRopeLive, m_State), &uState, 4);
            ASSERT_EQ(rope.RestoreLiveData(ropeBlock.data()), ropeBlock.size());
            rope.OnPostRestore();
        }
        ASSERT_EQ(rope.GetState(), c.state) << c.what;
        const std::vector<uint8_t> worldBlock = SavedBlock(*man);
        const std::vector<uint8_t> aimBlock = SavedBlock(*aim);
        const uint32_t uTime = taskMan->GetGameClock();
        const auto unsaved = play(rope);

        ASSERT_EQ(man->RestoreLiveData(worldBlock.data()), worldBlock.size()) << c.what;
        ASSERT_EQ(aim->RestoreLiveData(aimBlock.data()), aimBlock.size()) << c.what;
        ASSERT_EQ(rope.RestoreLiveData(ropeBlock.data()), ropeBlock.size()) << c.what;
        taskMan->SetTime(uTime);
        asserts.Clear();
        man->OnPostRestore();
        aim->OnPostRestore();
        rope.OnPostRestore();
        EXPECT_EQ(asserts.Count(), 0u) << c.what;
        const auto restored = play(rope);
        EXPECT_EQ(restored.first, unsaved.first) << c.what << ": the rope's block";
        EXPECT_EQ(restored.second, unsaved.second) << c.what << ": the world's block";
        rope.Reset();
    }
}

TEST_F(GrappleRopeTest, TheBandRunsThroughTheRopeWithItsEnds)
{
    GrappleRopeGadget& rope = MakeRope();
    const GrappleRopeBand& band = rope.GetBand();
    for (uint32_t q = 0; q < GrappleRopeBand::kMaxQuads; ++q) {
        const uint16_t* p = band.GetIndices() + 6 * q;
        const uint16_t b = static_cast<uint16_t>(4 * q);
        EXPECT_TRUE(p[0] == b && p[1] == b + 1 && p[2] == b + 2 && p[3] == b + 1 && p[4] == b + 3 && p[5] == b + 2) << q;
    }
    StartUp(rope);
    rope.FillBand();
    EXPECT_FALSE(band.IsShown()) << "no rope";

    PressRopeFire(rope);
    Step(rope);
    for (int i = 0; i < 3; ++i) Step(rope);
    ASSERT_EQ(rope.GetState(), State::kState_Extending);
    uint32_t n = rope.GetRopeLive().m_uNumActive;
    rope.FillBand();
    EXPECT_EQ(band.GetQuadCount(), n - 1) << "extending: between the segments only";

    for (int i = 0; i < 100 && rope.GetState() == State::kState_Extending; ++i) Step(rope);
    ASSERT_EQ(rope.GetState(), State::kState_Anchored);
    n = rope.GetRopeLive().m_uNumActive;
    rope.FillBand();
    EXPECT_EQ(band.GetQuadCount(), n + 1) << "anchored: the segments, the holder and the anchor";
    EXPECT_EQ(band.GetPrimitiveCount(), 2 * (n + 1));
    // Along the rope v grows by half of each segment's length.
    const XVector2f a = rope.GetPoolSegment(0).GetPosition();
    const XVector2f b = rope.GetPoolSegment(1).GetPosition();
    const float fGap = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    EXPECT_FLOAT_EQ(band.GetTexCoords()[1], 0.0f);
    EXPECT_NEAR(band.GetTexCoords()[2 * 2 + 1], 0.5f * fGap, 1e-4f);
    for (uint32_t i = 0; i < 3 * 4 * (n + 1); ++i) EXPECT_TRUE(std::isfinite(band.GetPositions()[i])) << i;
}

}  // namespace
