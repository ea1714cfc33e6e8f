// The jetpack over the angled kinds' world: the fuel a use starts with, what a frame burns, the
// thrust it leaves in the holder's record (the sideways damping, the ceiling, the lift of a
// creature that can act), the ways a flight ends and starts again, the hand-over to a picked
// drill, the handler, and the restored block.

#include "AngledGadgetTestSupport.h"

#include "Grubs/Gadgets/JetpackGadget.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include <array>
#include <cmath>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared by the jetpacks of these tests, behind the tweaks a test adds. A thrust delta of 100 a
// second is 3.3 in a frame of 0.033 s. The speed limits of 1000 lie far above the speeds the tests
// set, which are 20 at most.
constexpr const char* kJetpackTweaks =
    "OnCompletion = \"Deselect\"; CanDeployWhileJumping = true; MinVerticalThrust = 2; MaxVerticalThrust = 10; "
    "MaxHorizontalThrust = 8; DeltaHorizontalThrust = 100; DeltaVerticalThrust = 100; UpwardsThrustWhenNotBoosting = 1; "
    "MaxHorizontalSpeed = 1000; MaxVerticalSpeed = 1000; MaxSpeedThrustReduction = 0.5; "
    "Chaining { PneumaticDrill = \"kGadget_Drill\"; Parachute = \"kGadget_Parachute\"; Bazooka = \"kGadget_Projectile\"; }";

// Unless a test changes it, a use starts with 40 x 1.5 = 60 units of fuel, the turn has 30 seconds
// left and the water is far below the holder. The tests that change these values put them back for
// their next row.
class JetpackTest : public GadgetTest::AngledGadgetTestBase
{
protected:
    void SetUp() override
    {
        AngledGadgetTestBase::SetUp();
        InputTest::RegisterChannels({"EquipPanel"});
        // Comes after the registration, so that channels looked up from here on include
        // "EquipPanel".
        HelperChannels::ForgetAll();
        UseSound({{JetpackGadget::kIdleSound}, {JetpackGadget::kLoopSound}, {JetpackGadget::kReleaseSound}});
        turn->SetTurnTime(30000);
        turn->SetWaterLevel(-50.0f);
        MatchSpec::SetJetPackFuel(0, 40);
        MatchSpec::SetJetPackInfiniteFuel(0, false);
        SetStat(kGrubStat_JetpackFuelMultiplier, 0, 1.5f);
        SetStat(kGrubStat_JetPackManoeuverabilityMultiplier, 0, 1.0f);
    }

    // The default allows a single deployment, so a landing ends the use. Tweaks passed in replace
    // this string, and a caller that still needs the limit must repeat it.
    JetpackGadget& MakeJetpack(const std::string& tweaks = "FuelBurnRate = 2; DeploymentLimit = 1;")
    {
        return MakeJetpack(Item(kEquip_JetPack, tweaks + " " + kJetpackTweaks));
    }
    // One more of the item loaded last.
    JetpackGadget& MakeJetpack(const QelScript::Datum* pTree)
    {
        JetpackGadget& gadget = MakeAngled<JetpackGadget>(pTree, kEquip_JetPack);
        gadget.SetGadgetTable(table.data());
        // The table holds plain pointers and has one slot for the kind, so a second jetpack takes
        // the slot over from the first.
        table[kGadget_JetPack] = &gadget;
        return gadget;
    }

    // One frame of the record, the latches stripped after it as the routing does.
    GadgetUpdateRecord Step(JetpackGadget& gadget, GadgetUpdateRecord record)
    {
        // Update sees the input sent since the last frame. Both handlers then get kind -1, and the
        // clock moves on 33 ms last, so the frame itself still runs at the old time. The record is
        // passed by value: what Update wrote is in the returned copy.
        gadget.Update(record);
        gadget.HandleInput(-1, 0, 0.0f);
        gadget.HandleOwnInput({-1, 0, 0.0f});
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        return record;
    }

    static void Send(JetpackGadget& gadget, const char* pszChannel, int32_t nKind, float fValue = 0.0f)
    {
        gadget.HandleOwnInput({nKind, Channel(pszChannel), fValue});
    }
    // A press and its release: what deploys and lands.
    static void Click(JetpackGadget& gadget, const char* pszChannel = "Fire")
    {
        // The three messages arrive without a frame between them, so the next Step sees the press
        // and the release together.
        Send(gadget, pszChannel, 13, 1.0f);
        Send(gadget, pszChannel, 14);
        Send(gadget, pszChannel, 16);
    }

    // A click on the ground, the take-off frame: the holder flies.
    void TakeOff(JetpackGadget& gadget)
    {
        Click(gadget);
        // Two frames are needed: one on the ground, which takes the click, and one in the air,
        // after which the state is flying.
        Step(gadget, Ready());
        Step(gadget, Air());
        // A failed ASSERT leaves this function only. The calling test goes on with a gadget that
        // does not fly.
        ASSERT_EQ(gadget.GetState(), JetpackGadget::kJetpack_Flying);
    }

    // Starts with null in every slot. A test puts in the gadgets it wants the jetpack to find.
    std::array<BaseGadget*, kGadget_Max> table{};
};

// The fuel is worked out as the use starts, so the factor is set before the gadget is made and no
// frame is run. 40 x -2 = -80 is raised to 0 and reported, while a factor that is no number gives
// 0 without a report.
TEST_F(JetpackTest, AUseStartsWithTheSchemesFuelTimesTheHoldersFactor)
{
    const struct
    {
        const char* what;
        float factor;
        float fuel;
        bool reported;
    } cases[] = {
        {"one and a half times 40", 1.5f, 60.0f, false},
        {"a factor that is no number gives none", std::nanf(""), 0.0f, false},
        {"a negative factor gives none, reported", -2.0f, 0.0f, true},
    };
    for (const auto& c : cases) {
        SetStat(kGrubStat_JetpackFuelMultiplier, 0, c.factor);
        asserts.Clear();
        JetpackGadget& gadget = MakeJetpack();
        EXPECT_FLOAT_EQ(gadget.GetJetpackLive().m_Flight.m_fFuel, c.fuel) << c.what;
        EXPECT_EQ(asserts.Saw("the jetpack's fuel is a number of at least 0"), c.reported) << c.what;
        EXPECT_EQ(gadget.GetState(), JetpackGadget::kJetpack_Ready) << c.what;
    }
}

// The burn is the rate times the number of steering inputs: sideways and up at rate 2 cost 4. A
// rate of 0 or less counts as 1, so the same two inputs then cost 2.
TEST_F(JetpackTest, EachSteeringInputOfAFrameBurnsTheRateAndNoInputBurnsNothing)
{
    const struct
    {
        const char* what;
        const char* rate;
        bool sideways, up, infinite;
        float burnt;
    } cases[] = {
        {"no input", "2", false, false, false, 0.0f},
        {"sideways", "2", true, false, false, 2.0f},
        {"up", "2", false, true, false, 2.0f},
        {"sideways and up", "2", true, true, false, 4.0f},
        {"a rate of 0 burns 1 an input", "0", true, true, false, 2.0f},
        {"a negative rate burns 1 an input", "-3", true, false, false, 1.0f},
        {"endless fuel never changes", "2", true, true, true, 0.0f},
    };
    for (const auto& c : cases) {
        MatchSpec::SetJetPackInfiniteFuel(0, c.infinite);
        JetpackGadget& gadget = MakeJetpack(std::string("FuelBurnRate = ") + c.rate + "; DeploymentLimit = 1;");
        TakeOff(gadget);
        // Read after the take-off, so the difference covers the one frame with input.
        const float fBefore = gadget.GetJetpackLive().m_Flight.m_fFuel;
        if (c.sideways) Send(gadget, "WalkLeftRight", 15, 1.0f);
        if (c.up) Send(gadget, "AimUpDown", 15, 1.0f);
        Step(gadget, Air());
        EXPECT_FLOAT_EQ(fBefore - gadget.GetJetpackLive().m_Flight.m_fFuel, c.burnt) << c.what;
        // Boosting means upward input. Steering sideways burns fuel without setting it.
        EXPECT_EQ(gadget.GetJetpackLive().m_bBoosting, c.up ? 1 : 0) << c.what;
        gadget.Reset();
    }
    // The last row leaves endless fuel switched on.
    MatchSpec::SetJetPackInfiniteFuel(0, false);
}

// From a standing start one frame gives 3.3 sideways, and upwards the least thrust of 2 plus 3.3 =
// 5.3. Without upward input the hover thrust of 1 remains. A drift of 20 with no sideways input is
// met by 20 x 0.033 = 0.66 the other way.
TEST_F(JetpackTest, TheThrustsBecomeTheHoldersImpulseWithDampingCeilingAndLift)
{
    // Deltas of 100 x 0.033 reach the limits of 8 sideways and 10 up from the least upward 2.
    const float kUp = std::min(2.0f + 100.0f * 0.033f, 10.0f);
    const struct
    {
        const char* what;
        float sideways, up;
        XVector2f at, velocity;
        bool acting;
        bool impulse;
        XVector2f expected;
        int32_t facing;  // -1: not touched
    } cases[] = {
        {"right and up", 1.0f, 1.0f, {0.0f, 100.0f}, {0.0f, 0.0f}, false, true, {3.3f, kUp}, 1},
        {"left, no boost: the hover", -1.0f, 0.0f, {0.0f, 100.0f}, {0.0f, 0.0f}, false, true, {-3.3f, 1.0f}, 0},
        {"sideways let go: the drift damped", 0.0f, 0.0f, {0.0f, 100.0f}, {20.0f, 0.0f}, false, true, {-0.66f, 1.0f}, -1},
        {"above the ceiling only sideways acts", 1.0f, 1.0f, {0.0f, 1001.0f}, {0.0f, 0.0f}, false, true, {3.3f, 0.0f}, 1},
        {"able to act, nothing pushing: the lift", 0.0f, 0.0f, {0.0f, 1001.0f}, {0.0f, 4.0f}, true, true, {0.0f, 6.0f}, -1},
        {"nothing at all above the ceiling", 0.0f, 0.0f, {0.0f, 1001.0f}, {0.0f, 0.0f}, false, false, {0.0f, 0.0f}, -1},
    };
    for (const auto& c : cases) {
        JetpackGadget& gadget = MakeJetpack();
        // The position is set before the take-off, the velocity after it, so that the measured
        // frame starts from exactly the row's velocity.
        holder.SetPosition(c.at);
        TakeOff(gadget);
        holder.SetVelocity(c.velocity);
        if (c.sideways != 0.0f) Send(gadget, "WalkLeftRight", 15, c.sideways);
        if (c.up != 0.0f) Send(gadget, "AimUpDown", 15, c.up);
        GadgetUpdateRecord record = Air();
        record.m_bTouching = c.acting ? 1 : 0;
        record = Step(gadget, record);
        EXPECT_EQ(record.m_bImpulse, c.impulse ? 1 : 0) << c.what;
        EXPECT_NEAR(record.m_vImpulse[0], c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(record.m_vImpulse[1], c.expected.y, 1e-4f) << c.what;
        // The facing follows the steering input and not the movement: in the damping row the
        // holder drifts to the right and is not turned.
        EXPECT_EQ(record.m_bFacing, c.facing >= 0 ? 1 : 0) << c.what;
        if (c.facing >= 0) {
            EXPECT_EQ(record.m_NewFacing, c.facing) << c.what;
        }
        EXPECT_EQ(record.m_bTakesFallDamage, 0) << c.what << ": no fall damage in flight";
        // Letting go sideways drops the stored thrust to 0 at once; it does not run down over
        // several frames.
        if (c.sideways == 0.0f) {
            EXPECT_EQ(gadget.GetJetpackLive().m_Flight.m_fHorizontalThrust, 0.0f) << c.what;
        }
        gadget.Reset();
    }
}

// An ending takes two frames: the first leads from flying to stopping, the second to done. The
// holder takes fall damage again from the second one on.
TEST_F(JetpackTest, AFlightEndsOnFireFuelTimeTheStopFlagAndTheWater)
{
    const struct
    {
        const char* what;
        // Gets null when it runs before the gadget exists, as the fuel row does, so that cause
        // must not touch its argument.
        std::function<void(JetpackGadget*)> cause;
    } cases[] = {
        {"Fire released", [](JetpackGadget* pGadget) { Click(*pGadget); }},
        {"the fuel gone", [this](JetpackGadget*) { SetStat(kGrubStat_JetpackFuelMultiplier, 0, 0.0f); }},
        {"the turn time run out", [this](JetpackGadget*) { turn->SetTurnTime(0); }},
        {"the turn stops gadgets", [this](JetpackGadget*) { turn->SetDamaged(0, 1); }},
        {"the water over the holder", [this](JetpackGadget*) { turn->SetWaterLevel(kHolderAt.y + 1.0f); }},
    };
    for (const auto& c : cases) {
        // The fuel is fixed when the use starts: a factor of 0 is set before it.
        const bool bBeforeUse = std::string(c.what) == "the fuel gone";
        if (bBeforeUse) c.cause(nullptr);
        JetpackGadget& gadget = MakeJetpack();
        // Works without fuel too: the holder still gets into the air, and the empty tank ends the
        // flight in the next frame.
        TakeOff(gadget);
        if (!bBeforeUse) c.cause(&gadget);
        Step(gadget, Air());
        EXPECT_EQ(gadget.GetState(), JetpackGadget::kJetpack_Stopping) << c.what;
        // The record is still one in the air, so reaching done does not depend on touching the
        // ground.
        const GadgetUpdateRecord landed = Step(gadget, Air());
        EXPECT_EQ(gadget.GetState(), JetpackGadget::kJetpack_Done) << c.what;
        EXPECT_EQ(landed.m_bTakesFallDamage, 1) << c.what;
        EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_Finished)) << c.what << ": \"Deselect\" ends the use";
        // Undoes every cause, whichever the row used, so that the next flight ends for its own
        // reason alone.
        turn->SetTurnTime(30000);
        turn->SetDamaged(0, 0);
        turn->SetWaterLevel(-50.0f);
        SetStat(kGrubStat_JetpackFuelMultiplier, 0, 1.5f);
    }
}

// One activation covers both flights, so the second take-off neither refills the fuel nor adds a
// deployment. One frame of steering at rate 2 leaves 60 - 2 = 58, and the second flight starts
// with that.
TEST_F(JetpackTest, WithDeploymentsLeftItLandsStaysInHandAndTakesOffAgainOnWhatFuelIsLeft)
{
    JetpackGadget& gadget = MakeJetpack("FuelBurnRate = 2; DeploymentLimit = 2;");
    TakeOff(gadget);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    Send(gadget, "WalkLeftRight", 15, 1.0f);
    Step(gadget, Air());
    // The steering value is held until it is let go. Without this message the following frames
    // would burn fuel as well and the 58 would not hold.
    Send(gadget, "WalkLeftRight", 14, 0.0f);
    Click(gadget);
    Step(gadget, Air());
    // A record on the ground brings the gadget back to ready, because a limit of 2 leaves it a
    // deployment.
    Step(gadget, Ready());
    EXPECT_EQ(gadget.GetState(), JetpackGadget::kJetpack_Ready) << "landed and in hand";
    EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_InUse));
    EXPECT_FALSE(gadget.GetIdleSound()->IsPlaying());

    TakeOff(gadget);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u) << "one activation counts one deployment";
    EXPECT_FLOAT_EQ(gadget.GetJetpackLive().m_Flight.m_fFuel, 58.0f);
    EXPECT_TRUE(gadget.GetIdleSound()->IsPlaying());
}

// All three picks become the chained gadget, but the jetpack gives way to the drill and the
// parachute alone. With the bazooka it keeps flying the holder, even after that gadget has
// deployed.
TEST_F(JetpackTest, APickedDrillOrParachuteTakesOverOnceItHasDeployed)
{
    const struct
    {
        int32_t equip, kind;
        bool handOver;
    } cases[] = {
        {kEquip_PneumaticDrill, kGadget_Drill, true},
        {kEquip_Parachute, kGadget_Parachute, true},
        {kEquip_Bazooka, kGadget_Projectile, false},
    };
    for (const auto& c : cases) {
        GadgetTest::ProbeGadget& probe = Make<GadgetTest::ProbeGadget>();
        // The jetpack finds the picked gadget through this slot, so the probe must be there before
        // the pick is handled.
        table[static_cast<size_t>(c.kind)] = &probe;
        JetpackGadget& gadget = MakeJetpack();
        // The filter is filled from the "Chaining" tweaks: an item listed there is allowed, and
        // the grenade, which is not, is refused.
        EXPECT_EQ(gadget.GetChainFilter().Get(c.equip), EquipFilter::kState_Allowed);
        EXPECT_EQ(gadget.GetChainFilter().Get(kEquip_Grenade), EquipFilter::kState_Refused);
        TakeOff(gadget);
        // The pick merely waits here; the next Update turns it into the chained gadget.
        gadget.GetChainFilter().SetPending(c.equip);
        Step(gadget, Air());
        EXPECT_EQ(gadget.GetChainedGadgetID(), c.kind);
        EXPECT_EQ(gadget.GetJetpackLive().m_Flight.m_bChainedHandOver, c.handOver ? 1 : 0);
        Step(gadget, Air());
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_HandedOver)) << c.kind << ": not deployed yet";
        // Stands in for the picked gadget's own deployment. The frame before it shows that the
        // pick alone does not hand over.
        probe.OnDeployment();
        Step(gadget, Air());
        EXPECT_EQ(gadget.HasFlag(BaseGadget::kFlag_HandedOver), c.handOver) << c.kind;
        gadget.Reset();
        table[static_cast<size_t>(c.kind)] = nullptr;
    }
}

// The rows build on one another: after -0.25 is held, the later rows must leave it alone. A finite
// 7 is cut to 1, but infinity is refused and not cut. Channels that are not the jetpack's own, -1
// among them, change nothing.
TEST_F(JetpackTest, TheHandlerTakesOnlyItsChannelsAndHoldsValuesWithinOne)
{
    JetpackGadget& gadget = MakeJetpack();
    TakeOff(gadget);
    const struct
    {
        int32_t channel;
        float value, held;
    } cases[] = {
        {Channel("AimUpDown"), 7.0f, 1.0f},
        {Channel("AimUpDown"), -0.25f, -0.25f},
        {Channel("AimUpDown"), std::nanf(""), -0.25f},
        {Channel("AimUpDown"), INFINITY, -0.25f},
        {86, 1.0f, -0.25f},
        {-1, 1.0f, -0.25f},
    };
    for (const auto& c : cases) {
        // The value is checked straight after the message, without a frame, so this tests the
        // handler and not Update.
        gadget.HandleOwnInput({12, c.channel, c.value});
        EXPECT_EQ(gadget.GetJetpackLive().m_Flight.m_Input.GetValue(JetpackGadget::kInput_AimUpDown), c.held) << c.channel << " " << c.value;
    }
}

TEST_F(JetpackTest, TheBlockIs269BytesAndARestoredOneCarriesOnAsTheSavedOne)
{
    JetpackGadget& gadget = MakeJetpack();
    EXPECT_EQ(gadget.GetDataSize(), 269u);
    TakeOff(gadget);
    Send(gadget, "WalkLeftRight", 15, -1.0f);
    // The block is saved in flight with the steering held to the left, so the held input and a
    // thrust other than zero are part of what must come back.
    Step(gadget, Air());
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // The bytes are joined with OR, so the result is 0 only if all three are.
    EXPECT_EQ(block[39] | block[54] | block[55], 0) << "zero padding";

    JetpackGadget& copy = MakeJetpack(EquipData::Get(kEquip_JetPack));
    ExpectRoundTrip(copy, block, asserts);
    const GadgetUpdateRecord a = Step(gadget, Air());
    // The copy gets no input of its own: it steers by the value held in the block. Its frame runs
    // 33 ms later than the first gadget's, as Step moves the shared clock, and the impulses must
    // still agree to the last bit.
    const GadgetUpdateRecord b = Step(copy, Air());
    EXPECT_EQ(std::memcmp(a.m_vImpulse, b.m_vImpulse, sizeof a.m_vImpulse), 0);
    EXPECT_EQ(copy.GetState(), JetpackGadget::kJetpack_Flying);

    const float fNaN = std::nanf("");
    uint32_t uNaN = 0;
    // The table holds raw 32-bit words, so the float's bits are copied; a conversion to an integer
    // would not keep them.
    std::memcpy(&uNaN, &fNaN, 4);
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 5", 0, 5u, "m_State < kJetpack_Max"},
        {"a deployed byte of 2", 36, 2u, "the jetpack's flags are 0 or 1"},
        {"a fuel that is no number", 40, uNaN, "the jetpack's fuel and thrusts are numbers"},
        {"a thrust that is no number", 48, uNaN, "the jetpack's fuel and thrusts are numbers"},
    };
    for (const auto& c : cases) {
        RestoreChanged(copy, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        // A block that fails a check ends the use, and the bad number does not stay behind: the
        // fuel is finite again afterwards.
        EXPECT_FALSE(copy.HasFlag(BaseGadget::kFlag_InUse)) << c.what;
        EXPECT_TRUE(std::isfinite(copy.GetJetpackLive().m_Flight.m_fFuel)) << c.what;
    }
}

}  // namespace
