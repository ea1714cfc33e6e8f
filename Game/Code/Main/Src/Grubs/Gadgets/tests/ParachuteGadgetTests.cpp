// The parachute over the angled kinds' world: when the canopy opens (and when it must not), what
// opening does to the holder's speed, the drift with the wind and its band, the steering and the
// turn marks it leaves (also in the AI's simulation), the ways the canopy closes and opens again,
// the pick of a chained item and its hand-over, the reset of an open canopy, and the restored
// block.

#include "AngledGadgetTestSupport.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AIProcessor.h"
#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Gadgets/ParachuteGadget.h"
#include "Grubs/Users/tests/InputTestSupport.h"
#include "Grubs/tests/CallLog.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using GrubsTest::CallLog;

// The numbers here feed the expected values below: impulses 10, 5 and 3 become sideways push, lift
// and steady descent in the steering test, drag 2 comes back in the record, and the limit of 2
// allows one reopening. NoSuchItem is wrong on purpose and raises the single assert that the
// chaining test counts.
constexpr const char* kParachuteTweaks =
    "DeploymentLimit = 2; OnCompletion = \"Deselect\"; CanDeployWhileJumping = true; CanDeployWhileFallingFast = true; "
    "ParachuteLateralImpulse = 10; ParachuteVerticalImpulse = 5; ParachuteNormalDescentSpeed = 3; ParachuteDragFactor = 2; "
    "Chaining { PneumaticDrill = \"kGadget_Drill\"; JetPack = \"kGadget_JetPack\"; Bazooka = \"kGadget_Projectile\"; "
    "NoSuchItem = \"kGadget_Null\"; }";

// The cases of a test share one holder, one turn and one gadget table, so the loops below reset
// their gadget at the end of a case and put back what the case changed in the turn.
class ParachuteTest : public GadgetTest::AngledGadgetTestBase
{
protected:
    void SetUp() override
    {
        // The base comes first because the lines after it use the turn and the holder's stats that
        // it prepares.
        AngledGadgetTestBase::SetUp();
        InputTest::RegisterChannels({"EquipPanel"});
        HelperChannels::ForgetAll();
        UseSound({{ParachuteGadget::kLoopSound}, {ParachuteGadget::kCloseSound}});
        // Plenty of turn time and water far below keep two of the closing causes out of play until
        // a test brings them in.
        turn->SetTurnTime(30000);
        turn->SetWaterLevel(-50.0f);
        // Mass 2 and manoeuvrability 1.5 differ from 1 and from each other, so an expected impulse
        // shows which of the two it was scaled by.
        SetStat(kGrubStat_Mass, 0, 2.0f);
        SetStat(kGrubStat_ParachuteManoeuverabilityMultiplier, 0, 1.5f);
    }

    // A parachute of the tweaks (the wind factor in front), held by creature 0 of team 0.
    ParachuteGadget& MakeParachute(float fWindFactor = 1.0f)
    {
        // The factor is written into the item's text, so a case with another factor loads the item
        // anew.
        return MakeParachute(Item(kEquip_Parachute, "ParachuteWindFactor = " + std::to_string(fWindFactor) + "; " + kParachuteTweaks));
    }
    // One more of the item loaded last.
    ParachuteGadget& MakeParachute(const QelScript::Datum* pTree)
    {
        ParachuteGadget& gadget = MakeAngled<ParachuteGadget>(pTree, kEquip_Parachute);
        gadget.SetGadgetTable(table.data());
        // The newest parachute takes the slot, so after a second one is made the table names that
        // one and no longer the first.
        table[kGadget_Parachute] = &gadget;
        return gadget;
    }

    // One frame of the record, the latches stripped after it as the routing does.
    GadgetUpdateRecord Step(ParachuteGadget& gadget, GadgetUpdateRecord record)
    {
        // Update runs before the latches are stripped, so an input sent ahead of Step counts for
        // that one frame. A Fire that stayed latched would act again in the next frame, for
        // example opening the canopy anew as soon as it is back in Ready.
        gadget.Update(record);
        gadget.HandleInput(-1, 0, 0.0f);
        gadget.HandleOwnInput({-1, 0, 0.0f});
        // The clock moves on by 33 ms a frame, which is the 0.033 in the expected impulses.
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        return record;
    }

    // Kind 15 with a value is how these tests press or hold a channel; the value is the strength
    // and sign of the push.
    static void Send(ParachuteGadget& gadget, const char* pszChannel, int32_t nKind, float fValue)
    {
        gadget.HandleOwnInput({nKind, Channel(pszChannel), fValue});
    }

    // Fire in the air, then the opening frame: the canopy is open.
    void Open(ParachuteGadget& gadget)
    {
        Send(gadget, "Fire", 15, 1.0f);
        // The first frame goes from Ready to Opening and the second from Opening to Open, with the
        // Fire latch already gone by then.
        Step(gadget, Air());
        Step(gadget, Air());
        // A failed ASSERT leaves this helper but not the test that called it, so the test's later
        // checks still run and may fail as well.
        ASSERT_EQ(gadget.GetParachuteLive().m_State, ParachuteGadget::kParachute_Open);
    }

    // A probe for each kind a pick may chain.
    GadgetTest::ProbeGadget& Probe(int32_t nKind)
    {
        GadgetTest::ProbeGadget& probe = Make<GadgetTest::ProbeGadget>();
        // The name is the kind's number as text, which lets a test find this probe's entry in the
        // call log.
        probe.name = std::to_string(nKind);
        table[static_cast<size_t>(nKind)] = &probe;
        return probe;
    }

    // Empty slots are null. The table holds plain pointers and keeps no gadget alive, so a test
    // that puts a probe in takes it out again when its case ends.
    std::array<BaseGadget*, kGadget_Max> table{};
};

TEST_F(ParachuteTest, OpensInTheAirOnFireOrByItselfWhenFallingFast)
{
    // Touching the ground holds Fire back, while a fall that would hurt opens the canopy with no
    // input. The last case has both reasons to open and still stays Ready, which shows that the
    // closing round outweighs them.
    const struct
    {
        const char* what;
        bool touching, fallingFast, fire, roundClosing;
        uint32_t state;
    } cases[] = {
        {"Fire on the ground", true, false, true, false, ParachuteGadget::kParachute_Ready},
        {"Fire in the air", false, false, true, false, ParachuteGadget::kParachute_Opening},
        {"falling fast, no input", false, true, false, false, ParachuteGadget::kParachute_Opening},
        {"in the air, no input", false, false, false, false, ParachuteGadget::kParachute_Ready},
        {"the round ender closing the round", false, true, true, true, ParachuteGadget::kParachute_Ready},
    };
    for (const auto& c : cases) {
        // The round ender is made for one case, so the closing state set for the last one has no
        // hold on the others.
        QelPtr<BaseRoundEnder> pRoundEnder = new BaseRoundEnder();
        if (c.roundClosing) pRoundEnder->SetEnderState(2);
        ParachuteGadget& gadget = MakeParachute();
        if (c.fire) Send(gadget, "Fire", 15, 1.0f);
        GadgetUpdateRecord record = Air();
        record.m_bTouching = c.touching ? 1 : 0;
        record.m_bFallWouldHurt = c.fallingFast ? 1 : 0;
        // One Step, not two, so the state checked is Opening and the checks below see what the
        // very first frame does.
        record = Step(gadget, record);
        EXPECT_EQ(gadget.GetParachuteLive().m_State, c.state) << c.what;
        const bool bOpened = c.state == ParachuteGadget::kParachute_Opening;
        // The deployment is counted, and fall damage switched off, as soon as the canopy starts to
        // open, not when it is fully open.
        EXPECT_EQ(gadget.GetDeploymentCount(), bOpened ? 1u : 0u) << c.what;
        EXPECT_EQ(record.m_bTakesFallDamage, bOpened ? 0 : 1) << c.what;
        gadget.Reset();
    }
}

// The computer's movement graph plays its jumps with the parachute held: a jump that ends under
// the canopy gives a node reached only with it, so the test it runs hears of the opening.
TEST_F(ParachuteTest, InTheComputersSimulationTheOpeningMarksTheGraphsTest)
{
    QelPtr<AIMan> ai = new AIMan();
    AINodeMan& graph = ai->GetProcessor().GetNodeMan();
    // The plain pass comes first and must leave the mark unset, so a mark seen in the second pass
    // comes from the simulated opening.
    for (const bool bSimulating : {false, true}) {
        graph.BeginTest();
        ParachuteGadget& gadget = MakeParachute();
        // The mode is a global, so it is on just for the opening and goes back to 0 before the
        // check, where a failure cannot leave it set.
        g_SimulationMode = bSimulating ? 1 : 0;
        Open(gadget);
        g_SimulationMode = 0;
        EXPECT_EQ(graph.GetTestNeedsParachute(), bSimulating);
        gadget.Reset();
    }
}

TEST_F(ParachuteTest, OpeningQuartersTheSpeedAndTakesAwayAnyUpwardSpeed)
{
    // Up is positive here. The speed 40, -80 becomes 10, -20, while -12, 30 becomes -3, 0: the
    // upward part is dropped, not quartered to 7.5.
    const struct
    {
        XVector2f before, after;
    } cases[] = {
        {{40.0f, -80.0f}, {10.0f, -20.0f}},
        {{-12.0f, 30.0f}, {-3.0f, 0.0f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        ParachuteGadget& gadget = MakeParachute();
        // The speed is set before the opening because that is when it is cut. Opening takes two
        // frames, and 40 ending at 10 rather than 2.5 shows that the cut happens once.
        holder.SetVelocity(c.before);
        Open(gadget);
        EXPECT_FLOAT_EQ(holder.GetVelocity().x, c.after.x) << c.before.x << ", " << c.before.y;
        EXPECT_FLOAT_EQ(holder.GetVelocity().y, c.after.y) << c.before.x << ", " << c.before.y;
        EXPECT_TRUE(gadget.GetLoopSound()->IsPlaying());
        gadget.Reset();
        EXPECT_FALSE(gadget.GetLoopSound()->IsPlaying()) << "a reset while open stops the loop";
    }
}

TEST_F(ParachuteTest, TheDriftIsPulledTowardsTheWindAndHeldWithinItsBand)
{
    // The figures fit a drift speed of 150 times wind times factor, with a band of 120 times
    // factor to either side. Half a wind gives 75, so -100 is lifted to 75 - 120 = -45. The
    // impulse is mass 2 times 0.033 times the gap to the drift speed, taken from the speed before
    // it is clamped: 75 + 100 = 175, not 75 + 45.
    const struct
    {
        const char* what;
        float wind, factor, vx;
        float vxAfter, impulseX;
    } cases[] = {
        {"no wind, inside the band", 0.0f, 1.0f, 50.0f, 50.0f, 2.0f * 0.033f * -50.0f},
        {"no wind, beyond the band", 0.0f, 1.0f, 200.0f, 120.0f, 2.0f * 0.033f * -200.0f},
        {"half a wind, below its band", 0.5f, 1.0f, -100.0f, -45.0f, 2.0f * 0.033f * 175.0f},
        {"a wind factor of 0 forces no drift", 0.5f, 0.0f, 30.0f, 0.0f, 2.0f * 0.033f * -30.0f},
        {"at the wind's speed", -1.0f, 1.0f, -150.0f, -150.0f, 0.0f},
    };
    for (const auto& c : cases) {
        ParachuteGadget& gadget = MakeParachute(c.factor);
        Open(gadget);
        // Wind and speed are set once the canopy is open, since the opening would quarter the
        // speed and take away the upward part.
        turn->SetWind(c.wind);
        holder.SetVelocity({c.vx, -10.0f});
        const GadgetUpdateRecord record = Step(gadget, Air());
        EXPECT_FLOAT_EQ(holder.GetVelocity().x, c.vxAfter) << c.what;
        EXPECT_FLOAT_EQ(holder.GetVelocity().y, -10.0f) << c.what << ": the vertical speed is left";
        ASSERT_EQ(record.m_bImpulse, 1) << c.what;
        EXPECT_NEAR(record.m_vImpulse[0], c.impulseX, 1e-4f) << c.what;
        EXPECT_EQ(record.m_bWindFactor, 1) << c.what;
        EXPECT_FLOAT_EQ(record.m_fWindFactor, c.factor) << c.what;
        gadget.Reset();
    }
}

TEST_F(ParachuteTest, SteeringPushesTheHolderAndOnlyUpAndSidewaysMarkTheTurn)
{
    // Mass 2 and a manoeuvrability of 1.5 (set up above); no wind and no drift.
    const float L = 10.0f * 0.033f * 1.5f, V = 5.0f * 0.033f * 2.0f, D = 3.0f * 0.033f * 2.0f;
    // In numbers L is 0.495, V is 0.33 and D is 0.198. The sideways push scales with
    // manoeuvrability and the vertical ones with mass. D is taken off in all cases, so up gives
    // 0.132 and down -0.528. A half push of 0.5 still gives the whole L, as the sign decides and
    // not the strength. In the simulation the sideways push is gone, while the lift stays but
    // leaves no mark.
    const struct
    {
        const char* what;
        const char* channel;
        float value;
        bool simulating;
        float x, y;
        bool acted;
    } cases[] = {
        {"no input: the steady descent", nullptr, 0.0f, false, 0.0f, -D, false},
        {"left", "WalkLeftRight", -1.0f, false, -L, -D, true},
        {"right, a pad's half push", "WalkLeftRight", 0.5f, false, L, -D, true},
        {"up", "AimUpDown", 1.0f, false, 0.0f, V - D, true},
        {"down", "AimUpDown", -1.0f, false, 0.0f, -V - D, false},
        {"sideways in the AI's simulation", "WalkLeftRight", -1.0f, true, 0.0f, -D, false},
        {"up in the AI's simulation", "AimUpDown", 1.0f, true, 0.0f, V - D, false},
    };
    for (const auto& c : cases) {
        ParachuteGadget& gadget = MakeParachute();
        Open(gadget);
        // With no sideways speed and no wind the pull towards the drift is zero, so the x impulse
        // is the steering alone.
        holder.SetVelocity({0.0f, -10.0f});
        // The turn outlives the case, so the flags are cleared after the opening and the mark read
        // below can come just from the one steering frame.
        turn->SetActionFlag(0, 0);
        turn->SetActionFlag(1, 0);
        if (c.channel) Send(gadget, c.channel, 15, c.value);
        g_SimulationMode = c.simulating ? 1 : 0;
        const GadgetUpdateRecord record = Step(gadget, Air());
        g_SimulationMode = 0;
        EXPECT_NEAR(record.m_vImpulse[0], c.x, 1e-5f) << c.what;
        EXPECT_NEAR(record.m_vImpulse[1], c.y, 1e-5f) << c.what;
        EXPECT_EQ(turn->GetActionFlag(1) != 0, c.acted) << c.what;
        EXPECT_EQ(record.m_bDrag, 1) << c.what;
        EXPECT_FLOAT_EQ(record.m_fDrag, 2.0f) << c.what;
        // These are flags, so a sum of 0 says in one check that none of the four is set.
        EXPECT_EQ(record.m_bControllable + record.m_bCanJump + record.m_ValueB + record.m_bCanFall, 0) << c.what;
        gadget.Reset();
    }
}

TEST_F(ParachuteTest, TheCanopyClosesAndOpensAgainWhileDeploymentsRemain)
{
    // A cause may change the record, send input or alter the turn; the last kind needs the
    // fixture, hence the captured this.
    const struct
    {
        const char* what;
        std::function<void(ParachuteGadget&, GadgetUpdateRecord&)> cause;
    } cases[] = {
        {"walkable ground", [](ParachuteGadget&, GadgetUpdateRecord& r) { r.m_bOnWalkable = 1; }},
        {"Fire", [](ParachuteGadget& g, GadgetUpdateRecord&) { Send(g, "Fire", 15, 1.0f); }},
        {"the turn time run out", [this](ParachuteGadget&, GadgetUpdateRecord&) { turn->SetTurnTime(0); }},
        {"the turn stopping gadgets", [this](ParachuteGadget&, GadgetUpdateRecord&) { turn->SetDamaged(0, 1); }},
        {"the water above the holder", [this](ParachuteGadget&, GadgetUpdateRecord&) { turn->SetWaterLevel(kHolderAt.y + 1.0f); }},
    };
    // The sound log is not emptied between cases, so the closing sounds are compared with a
    // running count.
    uint32_t uClosed = 0;
    for (const auto& c : cases) {
        // The previous case may have left the time at 0, the turn stopping gadgets or the water
        // high, and that cause would close this canopy too.
        turn->SetTurnTime(30000);
        turn->SetDamaged(0, 0);
        turn->SetWaterLevel(-50.0f);
        ParachuteGadget& gadget = MakeParachute();
        Open(gadget);
        GadgetUpdateRecord record = Air();
        c.cause(gadget, record);
        // The cause takes effect in the frame that sees it. That frame still writes the wind
        // factor, the second factor and the drag, with wind at 0 and drag at 1, so the open
        // canopy's values do not stay in force.
        record = Step(gadget, record);
        EXPECT_EQ(gadget.GetParachuteLive().m_State, ParachuteGadget::kParachute_Closing) << c.what;
        EXPECT_EQ(record.m_bImpulse, 0) << c.what << ": no push in the closing frame";
        EXPECT_EQ(record.m_bWindFactor + record.m_bSecondFactor + record.m_bDrag, 3) << c.what;
        EXPECT_EQ(record.m_fWindFactor, 0.0f) << c.what;
        EXPECT_EQ(record.m_fDrag, 1.0f) << c.what;
        EXPECT_FALSE(gadget.GetLoopSound()->IsPlaying()) << c.what;
        // The macro evaluates its arguments once, so the increment inside it is counted once for
        // each case.
        EXPECT_EQ(sound->Count(ParachuteGadget::kCloseSound), ++uClosed) << c.what;
        gadget.Reset();
    }

    // Two deployments: the first closing goes back to Ready, the second completes the use.
    ParachuteGadget& gadget = MakeParachute();
    Open(gadget);
    Send(gadget, "Fire", 15, 1.0f);
    // The first frame closes and the second leaves Closing. With one deployment of two used, that
    // leads back to Ready and the use is not finished.
    Step(gadget, Air());
    Step(gadget, Air());
    EXPECT_EQ(gadget.GetParachuteLive().m_State, ParachuteGadget::kParachute_Ready);
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_Finished));
    Open(gadget);
    EXPECT_EQ(gadget.GetDeploymentCount(), 2u);
    Send(gadget, "Fire", 15, 1.0f);
    Step(gadget, Air());
    Step(gadget, Air());
    // The count has now reached the limit of 2, so the same two frames end in Done instead of
    // Ready.
    EXPECT_EQ(gadget.GetParachuteLive().m_State, ParachuteGadget::kParachute_Done);
    EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_Finished)) << "\"Deselect\" ends the use";
}

TEST_F(ParachuteTest, APickedDrillOrJetpackTakesOverOnlyOnceItHasDeployed)
{
    // The bazooka may be picked as well, but it never takes over: it stays chained to the
    // parachute and is reset with it.
    const struct
    {
        int32_t equip, kind;
        bool handOver;
    } cases[] = {
        {kEquip_PneumaticDrill, kGadget_Drill, true},
        {kEquip_JetPack, kGadget_JetPack, true},
        {kEquip_Bazooka, kGadget_Projectile, false},
    };
    for (const auto& c : cases) {
        // The probe is in the table before the parachute is made, so the pick finds a gadget of
        // that kind.
        GadgetTest::ProbeGadget& probe = Probe(c.kind);
        asserts.Clear();
        ParachuteGadget& gadget = MakeParachute();
        EXPECT_EQ(asserts.Entries().size(), 1u) << "the list's name that is no item";
        // The chaining list works as a filter: an item named in it is allowed, and one left out,
        // such as the grenade, is refused.
        EXPECT_EQ(gadget.GetChainFilter().Get(c.equip), EquipFilter::kState_Allowed);
        EXPECT_EQ(gadget.GetChainFilter().Get(kEquip_Grenade), EquipFilter::kState_Refused);
        Open(gadget);
        // The pending item stands for the player's pick, and the next frame turns it into the
        // chained gadget.
        gadget.GetChainFilter().SetPending(c.equip);
        Step(gadget, Air());
        EXPECT_EQ(gadget.GetChainedGadgetID(), c.kind);
        EXPECT_EQ(gadget.GetParachuteLive().m_bHandOverOnDeployment, c.handOver ? 1 : 0);
        EXPECT_TRUE(probe.HasFlag(BaseGadget::kFlag_Chained));

        // This frame runs before the probe has deployed. Without it a hand-over that happened at
        // the pick itself would go unnoticed.
        Step(gadget, Air());
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_HandedOver)) << c.kind << ": not deployed yet";
        probe.OnDeployment();
        Step(gadget, Air());
        EXPECT_EQ(gadget.HasFlag(BaseGadget::kFlag_HandedOver), c.handOver) << c.kind;
        EXPECT_EQ(gadget.GetParachuteLive().m_State, ParachuteGadget::kParachute_Open) << "the canopy stays open";

        // The log is emptied here so that it holds just what the reset calls.
        CallLog().clear();
        gadget.Reset();
        if (!c.handOver) { EXPECT_EQ(CallLog(), std::vector<std::string>{"reset " + probe.name}) << "the chain is cut and reset"; }
        table[static_cast<size_t>(c.kind)] = nullptr;
    }
}

TEST_F(ParachuteTest, TheBlockIs253BytesAndARestoredOneCarriesOnAsTheSavedOne)
{
    ParachuteGadget& gadget = MakeParachute();
    EXPECT_EQ(gadget.GetDataSize(), 253u);
    Open(gadget);
    // The steering is sent but no frame follows, so the input is still held when the block is
    // saved and the copy must push the same way.
    Send(gadget, "WalkLeftRight", 15, -1.0f);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    EXPECT_EQ(block[36], 0) << "the hand-over byte";
    EXPECT_EQ(block[37] | block[38] | block[39], 0) << "zero padding";

    // The copy is built from the item already loaded, so both gadgets have the same tweaks and can
    // differ only in their live data.
    ParachuteGadget& copy = MakeParachute(EquipData::Get(kEquip_Parachute));
    ExpectRoundTrip(copy, block, asserts);
    // The two steps lie 33 ms apart on the clock, and the impulses must still agree bit for bit,
    // not just within a tolerance.
    const GadgetUpdateRecord a = Step(gadget, Air());
    const GadgetUpdateRecord b = Step(copy, Air());
    EXPECT_EQ(std::memcmp(a.m_vImpulse, b.m_vImpulse, sizeof a.m_vImpulse), 0);
    EXPECT_EQ(copy.GetParachuteLive().m_State, ParachuteGadget::kParachute_Open);

    // The state is the block's first four bytes. Restoring takes the bad block whole and returns
    // its full size; it is OnPostRestore that reports the state, falls back to Ready and clears
    // the in-use flag.
    for (const uint32_t uState : {5u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bad = block;
        std::memcpy(bad.data(), &uState, 4);
        ASSERT_EQ(copy.RestoreLiveData(bad.data()), bad.size());
        asserts.Clear();
        copy.OnPostRestore();
        EXPECT_FALSE(asserts.Entries().empty()) << uState;
        EXPECT_EQ(copy.GetParachuteLive().m_State, ParachuteGadget::kParachute_Ready) << uState;
        EXPECT_FALSE(copy.HasFlag(BaseGadget::kFlag_InUse)) << uState;
    }
}

TEST_F(ParachuteTest, TheHandlerTakesOnlyItsChannelsAndHoldsValuesWithinOne)
{
    ParachuteGadget& gadget = MakeParachute();
    Open(gadget);
    // The order matters, as each case starts from the value the one before left. 7 is cut to 1,
    // then -0.25 is held as it is. A NaN and the two foreign channels must leave that -0.25 alone.
    const struct
    {
        int32_t channel;
        float value, held;
    } cases[] = {
        {Channel("WalkLeftRight"), 7.0f, 1.0f},
        {Channel("WalkLeftRight"), -0.25f, -0.25f},
        {Channel("WalkLeftRight"), std::nanf(""), -0.25f},
        {86, 1.0f, -0.25f},
        {-1, 1.0f, -0.25f},
    };
    for (const auto& c : cases) {
        // No frame runs between the cases, so no latch is stripped and the held value carries
        // over.
        gadget.HandleOwnInput({12, c.channel, c.value});
        EXPECT_EQ(gadget.GetParachuteLive().m_Input.GetValue(ParachuteGadget::kInput_WalkLeftRight), c.held) << c.channel << " " << c.value;
    }
}

}  // namespace
