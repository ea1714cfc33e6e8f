// The water jetpack over the angled kinds' world with an emitter manager: the fuel a use starts
// with and what a flight burns, the ways a flight ends (and its jets with it), the thrust it leaves
// in the holder's record, the two jets, taking off again, the picked drill, and the restored block.

#include "AngledGadgetTestSupport.h"

#include "Grubs/Gadgets/WaterJetpackGadget.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Shared by all the tests, which put their own burn rate, deployment limit and boost switch in
// front. The deltas are per second, so a frame of 0.033 s adds at most 3.3 to a thrust.
constexpr const char* kWaterJetpackTweaks =
    "OnCompletion = \"Deselect\"; CanDeployWhileJumping = true; MinVerticalThrust = 2; MaxVerticalThrust = 10; "
    "MaxHorizontalThrust = 8; DeltaHorizontalThrust = 100; DeltaVerticalThrust = 100; UpwardsThrustWhenNotBoosting = 1; "
    "MaxHorizontalSpeed = 1000; MaxVerticalSpeed = 1000; MaxSpeedThrustReduction = 0.5; "
    "WaterSpread = 1.5; WaterEmissionRate = 40; WaterEmissionPeriod = 0; WaterEmissionInterval = 0; "
    "WaterVelocityX = 3; WaterVelocityY = -2; WaterOffsetX = 4; WaterOffsetY = -5; "
    "Chaining { PneumaticDrill = \"kGadget_Drill\"; Bazooka = \"kGadget_Projectile\"; }";

// Plays a flight by handing the gadget update records: Ready() for a holder who can deploy and
// Air() for one off the ground. Input is sent between frames and stays held until it is changed,
// so one Send can drive many steps.
class WaterJetpackTest : public GadgetTest::AngledGadgetTestBase
{
protected:
    void SetUp() override
    {
        AngledGadgetTestBase::SetUp();
        HelperChannels::ForgetAll();
        UseSound({{WaterJetpackGadget::kIdleSound}, {WaterJetpackGadget::kLoopSound}, {WaterJetpackGadget::kReleaseSound}});
        emitters = new DynamicWaterEmitterMan();
        emitters->Start();
        turn->SetTurnTime(30000);
        turn->SetWaterLevel(-50.0f);
        // With the factor of 1.5 below, 40 units for the round make a starting fuel of 60.
        MatchSpec::SetJetPackFuel(0, 40);
        MatchSpec::SetJetPackInfiniteFuel(0, false);
        SetStat(kGrubStat_JetpackFuelMultiplier, 0, 1.5f);
        SetStat(kGrubStat_JetPackManoeuverabilityMultiplier, 0, 1.0f);
    }

    void TearDown() override
    {
        // The gadgets go first, while the emitter manager that owns their jets still exists, and
        // the base is torn down last.
        gadgets.clear();
        emitters = nullptr;
        // This setting is static and would outlive the fixture, so it is switched off for whatever
        // test runs next.
        MatchSpec::SetJetPackInfiniteFuel(0, false);
        AngledGadgetTestBase::TearDown();
    }

    WaterJetpackGadget& MakeWaterJetpack(const std::string& tweaks = "FuelBurnRate = 2; DeploymentLimit = 1; WaterOnBoost = false;")
    {
        return MakeWaterJetpack(Item(kEquip_WaterJetpack, tweaks + " " + kWaterJetpackTweaks));
    }
    WaterJetpackGadget& MakeWaterJetpack(const QelScript::Datum* pTree)
    {
        WaterJetpackGadget& gadget = MakeAngled<WaterJetpackGadget>(pTree, kEquip_WaterJetpack);
        gadget.SetGadgetTable(table.data());
        // The table is how the gadget reaches the kinds it can chain to. The other slots stay null
        // unless a test puts a probe there.
        table[kGadget_WaterJetpack] = &gadget;
        return gadget;
    }

    // One frame of the record, the latches stripped after it as the routing does.
    GadgetUpdateRecord Step(WaterJetpackGadget& gadget, GadgetUpdateRecord record)
    {
        // The record is the function's own copy: Update writes the impulse and flags into it, and
        // the caller reads them from the returned value.
        gadget.Update(record);
        gadget.HandleInput(-1, 0, 0.0f);
        gadget.HandleOwnInput({-1, 0, 0.0f});
        // Each frame lasts 33 ms, the 0.033 s that the expected thrusts are worked out with.
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        return record;
    }

    static void Send(WaterJetpackGadget& gadget, const char* pszChannel, int32_t nKind, float fValue = 0.0f)
    {
        gadget.HandleOwnInput({nKind, Channel(pszChannel), fValue});
    }
    // A press and its release: what takes off and lands.
    static void Click(WaterJetpackGadget& gadget, const char* pszChannel = "Fire")
    {
        Send(gadget, pszChannel, 13, 1.0f);
        Send(gadget, pszChannel, 14);
        Send(gadget, pszChannel, 16);
    }

    // A click on the ground, the take-off frame: the holder flies.
    void TakeOff(WaterJetpackGadget& gadget)
    {
        Click(gadget);
        // Two frames are needed: the one on the ground takes the click and the one in the air
        // starts the flight. No thrust input is sent, so a flight begins with its fuel untouched.
        Step(gadget, Ready());
        Step(gadget, Air());
        ASSERT_EQ(gadget.GetState(), WaterJetpackGadget::kWaterJetpack_Flying);
    }

    uint32_t LiveEmitters() const
    {
        uint32_t n = 0;
        // Counts over every slot of the manager, not just the gadget's two handles, so a jet that
        // was dropped but never removed is seen as well.
        for (uint32_t i = 0; i < kMaxWaterEmitters; ++i) n += emitters->GetRecord(i).m_Allocated;
        return n;
    }

    QelPtr<DynamicWaterEmitterMan> emitters;
    std::array<BaseGadget*, kGadget_Max> table{};
};

TEST_F(WaterJetpackTest, FuelIsTheRoundsTimesTheHoldersFactorAndOnlyLimitedFuelBurnsAndShows)
{
    // The fuel is 40 times the factor, so 60 or 0. Each of the two inputs burns 2 in a frame,
    // which takes 60 to 56. Fuel of 0 does not prevent the take-off itself; it ends the flight in
    // the next frame, unless the fuel is unlimited.
    const struct
    {
        const char* what;
        float factor;
        bool unlimited;
        float start, afterFrame;
        bool flying, shown;
    } cases[] = {
        {"limited: two inputs burn twice the rate", 1.5f, false, 60.0f, 56.0f, true, true},
        {"unlimited: the fuel never changes and is never shown", 1.5f, true, 60.0f, 60.0f, true, false},
        {"no fuel: the first flight frame lands", 0.0f, false, 0.0f, 0.0f, false, false},
        {"no fuel but unlimited: it flies", 0.0f, true, 0.0f, 0.0f, true, false},
    };
    for (const auto& c : cases) {
        HudMan& hud = UseHud();
        // The factor and the unlimited switch are set before the gadget is made, because its fuel
        // is already worked out when it is handed back.
        SetStat(kGrubStat_JetpackFuelMultiplier, 0, c.factor);
        MatchSpec::SetJetPackInfiniteFuel(0, c.unlimited);
        WaterJetpackGadget& gadget = MakeWaterJetpack();
        EXPECT_FLOAT_EQ(gadget.GetWaterJetpackLive().m_Flight.m_fFuel, c.start) << c.what;
        TakeOff(gadget);
        EXPECT_EQ(hud.IsComponentEnabled(kHudComponent_EquipNumbers), c.shown) << c.what;
        // Both axes are held at once to show that sideways and upward thrust are charged
        // separately.
        Send(gadget, "WalkLeftRight", 15, 1.0f);
        Send(gadget, "AimUpDown", 15, 1.0f);
        Step(gadget, Air());
        EXPECT_FLOAT_EQ(gadget.GetWaterJetpackLive().m_Flight.m_fFuel, c.afterFrame) << c.what;
        EXPECT_EQ(gadget.GetState() == WaterJetpackGadget::kWaterJetpack_Flying, c.flying) << c.what;
        gadget.Reset();
    }
}

TEST_F(WaterJetpackTest, AFlightEndsOnFireAltFireTheWaterAndTheTurnTimeAndItsJetsGoWithIt)
{
    // Every cause is put in place between two frames. The next update has to notice it, enter
    // Landing and drop both jets, and the one after that reaches Done.
    const struct
    {
        const char* what;
        std::function<void(WaterJetpackGadget&)> cause;
    } cases[] = {
        {"Fire released", [](WaterJetpackGadget& gadget) { Click(gadget); }},
        {"AltFire pressed", [](WaterJetpackGadget& gadget) { Send(gadget, "AltFire", 15, 1.0f); }},
        {"the water over the holder", [this](WaterJetpackGadget&) { turn->SetWaterLevel(kHolderAt.y + 1.0f); }},
        {"the turn time run out", [this](WaterJetpackGadget&) { turn->SetTurnTime(0); }},
        {"the turn stops gadgets", [this](WaterJetpackGadget&) { turn->SetDamaged(0, 1); }},
    };
    for (const auto& c : cases) {
        WaterJetpackGadget& gadget = MakeWaterJetpack();
        TakeOff(gadget);
        EXPECT_EQ(LiveEmitters(), 2u) << c.what;
        c.cause(gadget);
        Step(gadget, Air());
        EXPECT_EQ(gadget.GetState(), WaterJetpackGadget::kWaterJetpack_Landing) << c.what;
        EXPECT_EQ(LiveEmitters(), 0u) << c.what << ": the jets stop with the flight";
        EXPECT_EQ(gadget.GetWaterJetpackLive().m_LeftEmitter, kInvalidWaterHandle) << c.what;
        // The holder is still in the air here, so the landing frame hands him back to the fall and
        // has to allow fall damage. With a deployment limit of 1 the gadget is then finished.
        const GadgetUpdateRecord landed = Step(gadget, Air());
        EXPECT_EQ(gadget.GetState(), WaterJetpackGadget::kWaterJetpack_Done) << c.what;
        EXPECT_EQ(landed.m_bTakesFallDamage, 1) << c.what;
        EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_Finished)) << c.what;
        // The causes change the turn that all cases share, so each value is put back before the
        // next take-off.
        turn->SetTurnTime(30000);
        turn->SetDamaged(0, 0);
        turn->SetWaterLevel(-50.0f);
    }
}

TEST_F(WaterJetpackTest, EveryWayOutOfAFlightRemovesBothJets)
{
    // These exits are not followed by an update, so the jets must be removed inside the call
    // itself.
    const struct
    {
        const char* what;
        std::function<void(WaterJetpackGadget&)> out;
    } cases[] = {
        {"a reset", [](WaterJetpackGadget& gadget) { gadget.Reset(); }},
        {"the turn's end", [](WaterJetpackGadget& gadget) { gadget.OnTurnEnding(); }},
        {"the kill", [](WaterJetpackGadget& gadget) { gadget.OnKill(); }},
    };
    for (const auto& c : cases) {
        WaterJetpackGadget& gadget = MakeWaterJetpack();
        TakeOff(gadget);
        ASSERT_EQ(LiveEmitters(), 2u) << c.what;
        c.out(gadget);
        EXPECT_EQ(LiveEmitters(), 0u) << c.what;
        // The first case is reset twice this way, so a reset must also hold for a gadget that has
        // already let its jets go.
        gadget.Reset();
    }
}

TEST_F(WaterJetpackTest, TheJetsSprayMirroredUnderTheHolderAndOnBoostOnlyOnTheSideThatPushes)
{
    // A jet pushes away from the side it is on: moving right needs the left jet, moving left the
    // right one, and moving up both. Without the boost switch both run whatever the input.
    const struct
    {
        const char* what;
        bool onBoost;
        float sideways, up;
        bool leftOn, rightOn;
    } cases[] = {
        {"always on, no input", false, 0.0f, 0.0f, true, true},
        {"on boost, no input", true, 0.0f, 0.0f, false, false},
        {"on boost, right: the left jet", true, 1.0f, 0.0f, true, false},
        {"on boost, left: the right jet", true, -1.0f, 0.0f, false, true},
        {"on boost, up: both", true, 0.0f, 1.0f, true, true},
    };
    for (const auto& c : cases) {
        WaterJetpackGadget& gadget =
            MakeWaterJetpack(std::string("FuelBurnRate = 2; DeploymentLimit = 1; WaterOnBoost = ") + (c.onBoost ? "true;" : "false;"));
        TakeOff(gadget);
        // A zero is not sent at all, so the rows without input test axes that were never touched.
        if (c.sideways != 0.0f) Send(gadget, "WalkLeftRight", 15, c.sideways);
        if (c.up != 0.0f) Send(gadget, "AimUpDown", 15, c.up);
        Step(gadget, Air());
        const WaterJetpackLive& live = gadget.GetWaterJetpackLive();
        XVector2f left{}, right{}, leftVelocity{}, rightVelocity{};
        // The position is expected in every row, including those where the jet is off: a disabled
        // jet keeps its emitter and goes on following the holder.
        ASSERT_TRUE(emitters->GetEmitterPosition(live.m_LeftEmitter, left)) << c.what;
        ASSERT_TRUE(emitters->GetEmitterPosition(live.m_RightEmitter, right)) << c.what;
        // The offset of 4 and the speed of 3 are set once and mirrored: the left jet sits at -4
        // and sprays at +3, the right one at +4 and -3. Height and downward speed are the same for
        // both.
        EXPECT_FLOAT_EQ(left.x, kHolderAt.x - 4.0f) << c.what;
        EXPECT_FLOAT_EQ(right.x, kHolderAt.x + 4.0f) << c.what;
        EXPECT_FLOAT_EQ(left.y, kHolderAt.y - 5.0f) << c.what;
        ASSERT_TRUE(emitters->GetEmitterVelocity(live.m_LeftEmitter, leftVelocity));
        ASSERT_TRUE(emitters->GetEmitterVelocity(live.m_RightEmitter, rightVelocity));
        EXPECT_FLOAT_EQ(leftVelocity.x, 3.0f) << c.what;
        EXPECT_FLOAT_EQ(rightVelocity.x, -3.0f) << c.what;
        EXPECT_FLOAT_EQ(rightVelocity.y, -2.0f) << c.what;
        bool bLeft = false, bRight = false;
        emitters->IsEmitterEnabled(live.m_LeftEmitter, bLeft);
        emitters->IsEmitterEnabled(live.m_RightEmitter, bRight);
        EXPECT_EQ(bLeft, c.leftOn) << c.what;
        EXPECT_EQ(bRight, c.rightOn) << c.what;
        gadget.Reset();
    }
}

TEST_F(WaterJetpackTest, TheThrustsBecomeTheHoldersImpulseWithTheBoostRampDampingAndCeiling)
{
    // From 0 the boost jumps to the least push plus one delta (2 + 100 x 0.033), then ramps to 10.
    const float kFirstUp = 2.0f + 100.0f * 0.033f;
    // A drift of 20 is damped by 20 x 0.033 = 0.66 against its direction, while the idle lift of 1
    // stays on. At a height of 1001 the upward push is 0, but sideways still gets its 3.3, which
    // is below the most of 8.
    const struct
    {
        const char* what;
        float sideways, up;
        XVector2f at, velocity;
        uint32_t frames;
        XVector2f expected;
    } cases[] = {
        {"boosting from 0: the least push and a delta", 0.0f, 1.0f, {0.0f, 100.0f}, {0.0f, 0.0f}, 1, {0.0f, kFirstUp}},
        {"boosting on: never above the most", 0.0f, 1.0f, {0.0f, 100.0f}, {0.0f, 0.0f}, 4, {0.0f, 10.0f}},
        {"no sideways input: the drift damped", 0.0f, 0.0f, {0.0f, 100.0f}, {20.0f, 0.0f}, 1, {-20.0f * 0.033f, 1.0f}},
        {"above the ceiling only sideways acts", 1.0f, 1.0f, {0.0f, 1001.0f}, {0.0f, 0.0f}, 1, {3.3f, 0.0f}},
    };
    for (const auto& c : cases) {
        WaterJetpackGadget& gadget = MakeWaterJetpack();
        holder.SetPosition(c.at);
        TakeOff(gadget);
        // Set only after the take-off, so the measured frame is the first one to see the drift and
        // no damping has happened before it.
        holder.SetVelocity(c.velocity);
        if (c.sideways != 0.0f) Send(gadget, "WalkLeftRight", 15, c.sideways);
        if (c.up != 0.0f) Send(gadget, "AimUpDown", 15, c.up);
        GadgetUpdateRecord record;
        // Held for four frames, the boost goes 5.3, 8.6 and then 10, where the sum of 11.9 is cut,
        // and stays there. The bound is checked in each frame, so passing it for a moment would
        // fail too.
        for (uint32_t u = 0; u < c.frames; ++u) {
            record = Step(gadget, Air());
            EXPECT_LE(gadget.GetWaterJetpackLive().m_Flight.m_fVerticalThrust, 10.0f) << c.what;
        }
        EXPECT_EQ(record.m_bImpulse, 1) << c.what;
        EXPECT_NEAR(record.m_vImpulse[0], c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(record.m_vImpulse[1], c.expected.y, 1e-4f) << c.what;
        if (c.sideways == 0.0f) {
            // The damping goes into the impulse alone. The stored thrust stays exactly 0, so it
            // does not build up from frame to frame.
            EXPECT_EQ(gadget.GetWaterJetpackLive().m_Flight.m_fHorizontalThrust, 0.0f) << c.what;
        }
        gadget.Reset();
        // The holder is shared by the cases, so his place and speed are put back.
        holder.SetPosition(kHolderAt);
        holder.SetVelocity({0.0f, 0.0f});
    }
}

TEST_F(WaterJetpackTest, WithDeploymentsLeftItLandsAndTakesOffAgainWithNewJets)
{
    WaterJetpackGadget& gadget = MakeWaterJetpack("FuelBurnRate = 2; DeploymentLimit = 2; WaterOnBoost = false;");
    TakeOff(gadget);
    const uint32_t uFirstLeft = gadget.GetWaterJetpackLive().m_LeftEmitter;
    Click(gadget);
    Step(gadget, Air());
    // The limit of 2 leaves one deployment, so a landing on the ground returns to Ready where a
    // last one would end in Done.
    Step(gadget, Ready());
    EXPECT_EQ(gadget.GetState(), WaterJetpackGadget::kWaterJetpack_Ready);
    EXPECT_EQ(LiveEmitters(), 0u);
    TakeOff(gadget);
    // Read while the second flight is under way, so its take-off has not raised the count yet.
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u) << "one use counts one deployment";
    EXPECT_EQ(LiveEmitters(), 2u);
    // Handles must differ between flights, or one kept from the first could steer a jet of the
    // second.
    EXPECT_NE(gadget.GetWaterJetpackLive().m_LeftEmitter, uFirstLeft) << "a new jet, not the old handle";
}

TEST_F(WaterJetpackTest, APickedDrillTakesOverOnceItHasDeployed)
{
    const struct
    {
        int32_t equip, kind;
        bool takesOver;
    } cases[] = {
        {kEquip_PneumaticDrill, kGadget_Drill, true},
        {kEquip_Bazooka, kGadget_Projectile, false},
    };
    for (const auto& c : cases) {
        GadgetTest::ProbeGadget& probe = Make<GadgetTest::ProbeGadget>();
        // The probe fills the table slot of the picked kind, so the test decides when the chained
        // gadget deploys.
        table[static_cast<size_t>(c.kind)] = &probe;
        WaterJetpackGadget& gadget = MakeWaterJetpack();
        // Both kinds are named in the Chaining tweaks and so allowed; the grenade is not listed
        // and is refused.
        EXPECT_EQ(gadget.GetChainFilter().Get(c.equip), EquipFilter::kState_Allowed);
        EXPECT_EQ(gadget.GetChainFilter().Get(kEquip_Grenade), EquipFilter::kState_Refused);
        TakeOff(gadget);
        gadget.GetChainFilter().SetPending(c.equip);
        Step(gadget, Air());
        EXPECT_EQ(gadget.GetChainedGadgetID(), c.kind);
        // Either pick is recorded as the chained gadget, but only the drill is marked to take the
        // flight over.
        EXPECT_EQ(gadget.GetWaterJetpackLive().m_Flight.m_bChainedHandOver, c.takesOver ? 1 : 0);
        // The mark alone hands nothing over: the jetpack waits until the chained gadget has
        // deployed and acts in its next update.
        probe.OnDeployment();
        Step(gadget, Air());
        EXPECT_EQ(gadget.HasFlag(BaseGadget::kFlag_HandedOver), c.takesOver) << c.kind;
        gadget.Reset();
        // The table outlives the case, so the slot is emptied before another probe and jetpack are
        // made.
        table[static_cast<size_t>(c.kind)] = nullptr;
    }
}

TEST_F(WaterJetpackTest, TheBlockIs277BytesAndARestoredFlightRunsOnAsTheSavedOne)
{
    WaterJetpackGadget& gadget = MakeWaterJetpack();
    EXPECT_EQ(gadget.GetDataSize(), 277u);
    TakeOff(gadget);
    Send(gadget, "WalkLeftRight", 15, -1.0f);
    Send(gadget, "AimUpDown", 15, 1.0f);
    Step(gadget, Air());
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // The padding has to be zero for blocks to be compared byte by byte, as the runs below do.
    EXPECT_EQ(block[39] | block[55], 0) << "zero padding";
    const uint32_t uClock = taskMan->GetGameClock();
    // The emitters are the manager's: a snapshot restores its run beside the gadget's.
    std::vector<uint8_t> water(emitters->GetDataSize());
    emitters->SaveLiveData(water.data());

    // The next 30 frames, then the same 30 again from the restored block.
    const auto run = [&] {
        // Gathers the impulse and the whole block after each frame. Comparing raw bytes shows the
        // slightest difference, and the frame in which it starts is not hidden by later ones.
        std::vector<uint8_t> frames;
        for (int i = 0; i < 30; ++i) {
            // Both inputs are still held from before the save and burn 4 a frame, so the 56 units
            // left last 14 frames and the landing falls well inside the 30.
            const GadgetUpdateRecord record = Step(gadget, Air());
            const uint8_t* p = reinterpret_cast<const uint8_t*>(record.m_vImpulse);
            frames.insert(frames.end(), p, p + sizeof record.m_vImpulse);
            const std::vector<uint8_t> now = SaveGadget(gadget);
            frames.insert(frames.end(), now.begin(), now.end());
        }
        return frames;
    };
    const std::vector<uint8_t> first = run();
    // Clock, emitters and gadget must all go back to the same moment. The emitters come before the
    // gadget, because its restore checks the jet handles against the manager.
    taskMan->SetTime(uClock);
    emitters->RestoreLiveData(water.data());
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_EQ(gadget.GetState(), WaterJetpackGadget::kWaterJetpack_Flying);
    // The fuel runs out on the way: the landing is in both runs too.
    EXPECT_EQ(run(), first);

    const float fNaN = std::nanf("");
    uint32_t uNaN = 0;
    // The cases write raw words into the block, so the NaN is copied as bits; a conversion would
    // not keep it.
    std::memcpy(&uNaN, &fNaN, 4);
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 5", 0, 5u, "m_State < kWaterJetpack_Max"},
        {"a deployed byte of 2", 36, 2u, "the water jetpack's flags are 0 or 1"},
        {"a fuel that is no number", 40, uNaN, "the water jetpack's fuel and thrusts are numbers"},
        {"an emitter the manager does not know", 56, 0x12345u, "the water jetpack's emitters are none or the emitter manager's"},
    };
    for (const auto& c : cases) {
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        // One bad value is enough to refuse the flight as a whole: the gadget is no longer in use
        // and holds no jet handle from the block.
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << c.what;
        EXPECT_EQ(gadget.GetWaterJetpackLive().m_LeftEmitter, kInvalidWaterHandle) << c.what;
    }
}

TEST_F(WaterJetpackTest, TheHandlerTakesOnlyItsChannelsAndFiniteValues)
{
    WaterJetpackGadget& gadget = MakeWaterJetpack();
    TakeOff(gadget);
    // The rows build on each other. 7 is cut to 1, then -0.25 is taken, and the NaN and the two
    // foreign channels have to leave that -0.25 as it is.
    const struct
    {
        int32_t channel;
        float value, held;
    } cases[] = {
        {Channel("AimUpDown"), 7.0f, 1.0f},
        {Channel("AimUpDown"), -0.25f, -0.25f},
        {Channel("AimUpDown"), std::nanf(""), -0.25f},
        {86, 1.0f, -0.25f},
        {-1, 1.0f, -0.25f},
    };
    for (const auto& c : cases) {
        gadget.HandleOwnInput({12, c.channel, c.value});
        EXPECT_EQ(gadget.GetWaterJetpackLive().m_Flight.m_Input.GetValue(WaterJetpackGadget::kInput_AimUpDown), c.held)
            << c.channel << " " << c.value;
    }
}

}  // namespace
