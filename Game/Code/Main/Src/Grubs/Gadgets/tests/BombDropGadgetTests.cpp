// The bomb drop: the traced release point and its bound, the bombs an automatic plane lets go one
// update at a time, a seeded release in full, the drops without a plane, the target's validity,
// a cancel, the AI's simulation, the way from one drop to the next or to the turn's end, and the
// saved block.

#include "BombDropTestSupport.h"

#include "Grubs/Flow/BaseTurnEnder.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// A bomb drop that keeps every launch record it fills, the simulated ones included.
class RecordingBombDrop : public BombDropGadget
{
public:
    // The base fills the record first, so the copy kept is complete. Simulated drops launch no
    // probe payload, which leaves this list as the way to see their bombs.
    void FillPayloadParams(PayloadParams& params, GadgetUpdateRecord& record) override
    {
        BombDropGadget::FillPayloadParams(params, record);
        filled.push_back(params);
    }
    std::vector<PayloadParams> filled;
};

using BombDropGadgetTest = BombDropTestBase;

TEST_F(BombDropGadgetTest, TheReleasePointLiesOnTheFallThroughTheTargetAndATraceThatNeverRisesGivesUp)
{
    const struct
    {
        const char* name;
        const char* tweaks;
        float gravity;
        XVector2f start;
        const char* report;
    } cases[] = {
        // Straight down from the plane's height less 10: 64 + 40 - 10, shifted back by half of
        // five bombs 20 apart.
        {"automatic", "InitialSpeed = 0;", kGravity, {10.0f, 94.0f}, nullptr},
        // Without the plane from 150 above the landscape: the fall from 0.5 s first rises above 214
        // at 0.975 s, and the bombs' speed carries them back 0.975 s x 40.
        {"no plane", "DroppedByPlane = false; InitialSpeed = 40; TimeToImpact = 0.5;", kGravity, {60.0f - 40.0f * 0.975f, 214.0f},
         nullptr},
        // The window before the target in place of the bombs' spread.
        {"manual", "AutoBombDrop = false; BombWindowSizeBefore = 7;", kGravity, {53.0f, 94.0f}, nullptr},
        // A fall that never rises above the start height is given up after 100 s of flight.
        {"upward gravity", "InitialSpeed = 0;", -kGravity, {10.0f, 94.0f},
         "the drop's fall rises to its start height within 100 s"},
    };
    // In the row without a plane the start lies at 64 + 150 = 214, 184 above the target. A fall of
    // 200 t² covers that at about 0.959 s, so the first traced step beyond it is 0.975 s, and 60 -
    // 39 gives x = 21.
    for (const auto& c : cases) {
        MatchSpec::SetGravityFactor(0, c.gravity);
        auto& gadget = MakeDrop<BombDropGadget>(c.tweaks);
        // Targeting is begun facing right before the target is set; facing left would put the
        // start on the other side of it.
        Frame(gadget, 1);
        target->SetTargetAndCursor({60.0f, 30.0f});
        // Drops whatever was reported while the gadget was made, so that a report found below
        // comes from the trace.
        asserts.Clear();
        XVector2f start;
        gadget.ComputeDropStart(0.0f, start);
        EXPECT_NEAR(start.x, c.start.x, 0.02f) << c.name;
        EXPECT_EQ(start.y, c.start.y) << c.name;
        EXPECT_EQ(c.report != nullptr && asserts.Saw(c.report), c.report != nullptr) << c.name;
    }
}

TEST_F(BombDropGadgetTest, AnAutomaticPlaneReleasesEachBombAsItPassesItsPointOnePerUpdate)
{
    const struct
    {
        int32_t facing;
        float startX, step;
    } cases[] = {
        {1, 10.0f, 20.0f},   // to the right: the target 50 to the left of the start
        {0, 110.0f, -20.0f},  // to the left
    };
    for (const auto& c : cases) {
        // The records are shared by all probes, so the second direction would otherwise start with
        // the first one's five bombs.
        LaunchProbePayload::Records().clear();
        auto& gadget = MakeDrop<BombDropGadget>("");
        ChooseTarget(gadget, {60.0f, 30.0f}, c.facing);
        ASSERT_EQ(gadget.GetState(), BombDropGadget::kPlaneIn) << c.facing;
        EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
        ASSERT_NE(gadget.GetPlaneMesh(), nullptr);
        EXPECT_TRUE(gadget.GetPlaneMesh()->GetLive().m_Visible);
        EXPECT_EQ(gadget.GetPlaneMesh()->GetLive().m_Position[0], c.startX) << "the plane starts at the drop start";
        EXPECT_EQ(gadget.GetPlaneMesh()->GetLive().m_Position[1], kTop + 40.0f);
        // This frame only changes the state from flying in to bombing; the first bomb falls in the
        // next one.
        Frame(gadget, c.facing);
        ASSERT_EQ(gadget.GetState(), BombDropGadget::kBombing);
        EXPECT_EQ(gadget.GetLive().m_PayloadsExpected, 5u);
        // The plane moves 100 a frame, past several points at once, but lets one bomb go a frame.
        for (uint32_t k = 0; k < 5; ++k) {
            // The five points span 80, less than one move of 100, so the bombs still wait one
            // frame each. Each is launched at its own point and not where the plane has got to, 10
            // below the plane's height of 104.
            Frame(gadget, c.facing);
            ASSERT_EQ(Launches().size(), k + 1) << c.facing << " bomb " << k;
            EXPECT_EQ(Launches()[k].m_Position.x, c.startX + c.step * static_cast<float>(k)) << c.facing << " bomb " << k;
            EXPECT_EQ(Launches()[k].m_Position.y, 94.0f);
        }
        // A flight of one second takes about 31 frames of 33 ms, so 40 more are enough, and the
        // bound keeps a plane that never leaves from hanging the test.
        for (int i = 0; i < 40 && gadget.GetState() == BombDropGadget::kBombing; ++i) Frame(gadget, c.facing);
        EXPECT_EQ(Launches().size(), 5u) << "no sixth bomb";
        EXPECT_EQ(gadget.GetState(), BombDropGadget::kPlaneOut) << "the plane leaves once its flight time is over";
        // The state changes one frame before the mesh is hidden.
        Frame(gadget, c.facing);
        EXPECT_FALSE(gadget.GetPlaneMesh()->GetLive().m_Visible) << "and is hidden";
    }
}

// The wedge's Min and Max are both 30, so the aim is fixed whatever the helper's sweep does.
TEST_F(BombDropGadgetTest, ASeededReleaseFixesItsStartVelocitiesSeedsAndFacing)
{
    // Thirty degrees below level at 50 units a second (the engine's own sine and cosine), the fall
    // traced from 0.5 s: the first step above 94 is t = 0.525.
    auto& gadget = MakeDrop<RecordingBombDrop>(
        "NumBombsPerDrop = 2; InitialSpeed = 50; TimeToImpact = 0.5; "
        "AimAngleHelper { Style = \"Click\"; LoopStyle = \"None\"; Speed = 10; UseFacing = false; ShowReticle = false; "
        "Wedges { Wedge { Dir = \"MinToMax\"; Min = 30; Max = 30; Anim = \"\"; } } }");
    settings->SetStrikeValue(1);
    // The two seeds are drawn ahead and the generator is set back, so that the gadget draws the
    // same numbers. That works only while nothing else draws between here and the release, and it
    // fixes the order too: the first bomb takes the first seed.
    taskManager->SeedLogicalRandom(kSeed);
    const uint32_t uSeed0 = taskManager->LogicalRandom();
    const uint32_t uSeed1 = taskManager->LogicalRandom();
    taskManager->SeedLogicalRandom(kSeed);
    ChooseTarget(gadget, {60.0f, 30.0f});
    const XVector2f start = gadget.GetDropStart();
    // The 40 is the target's 60 less half of two bombs 20 apart. Going back along the fall for 0.5
    // s climbs 12.5 + 50 from 30 to 92.5, still below 94; 0.525 s reaches 98.25, so the bombs'
    // speed carries the start back by 0.525 s.
    EXPECT_NEAR(start.x, 40.0f - 43.331375f * 0.525f, 1e-4f);
    EXPECT_EQ(start.y, 94.0f);
    // One frame to go over to bombing, two for the bombs, and one more to show that no third is
    // filled.
    for (int i = 0; i < 4; ++i) Frame(gadget);
    ASSERT_EQ(gadget.filled.size(), 2u);
    const uint32_t aSeeds[] = {uSeed0, uSeed1};
    for (size_t k = 0; k < 2; ++k) {
        const PayloadParams& p = gadget.filled[k];
        EXPECT_NEAR(p.m_Position.x, start.x + 20.0f * static_cast<float>(k), 1e-4f) << k;
        // An exact cosine would give 43.3013, further off than the tolerance, so this holds the
        // engine's own value in place.
        EXPECT_NEAR(p.m_Velocity.x, 43.331375f, 1e-4f) << k;
        EXPECT_NEAR(p.m_Velocity.y, -25.001726f, 1e-4f) << k;
        EXPECT_EQ(p.m_Seed, aSeeds[k]) << k;
        EXPECT_EQ(p.m_Facing, 1) << "the strike value";
        EXPECT_EQ(p.m_Fuse, 3000);
        EXPECT_EQ(p.m_Orientation[1], 1.5707964f);
        EXPECT_EQ(p.m_bDroppedByPlane, 1u);
        EXPECT_EQ(p.m_pWatcher, &gadget.GetWatcher());
        EXPECT_EQ(p.m_OwnerTeam, 0);
    }
    // Outside a simulation each filled record also becomes a launched payload.
    EXPECT_EQ(Launches().size(), 2u);
}

TEST_F(BombDropGadgetTest, WithoutThePlaneBombsFallFromTheStartAndAManualDropEndsOnlyWithTheTurn)
{
    const struct
    {
        const char* tweaks;
        size_t bombs;  // launched before the turn ends
        uint32_t stateAfterFour;
    } cases[] = {
        {"DroppedByPlane = false;", 5, BombDropGadget::kIdle},  // five, then the use ends
        {"DroppedByPlane = false; AutoBombDrop = false;", 4, BombDropGadget::kBombing},  // one every update
    };
    for (const auto& c : cases) {
        LaunchProbePayload::Records().clear();
        // A turn already signalled as done would stop the run, so each case starts with the signal
        // cleared.
        ender->Signal(kSignal_None);
        auto& gadget = MakeDrop<BombDropGadget>(c.tweaks);
        ChooseTarget(gadget, {60.0f, 30.0f});
        // Without a plane there is no flight in: the drop is bombing as soon as the target is
        // chosen.
        ASSERT_EQ(gadget.GetState(), BombDropGadget::kBombing) << c.tweaks;
        for (int i = 0; i < 4; ++i) Frame(gadget);
        EXPECT_EQ(Launches().size(), 4u) << c.tweaks;
        // 150 above the landscape's top of 64.
        for (const PayloadParams& p : Launches()) EXPECT_EQ(p.m_Position.y, 214.0f) << c.tweaks;
        // Three more frames give the automatic drop room for its fifth bomb and for ending its
        // use, while the manual one goes on.
        Frame(gadget);
        Frame(gadget);
        Frame(gadget);
        if (c.stateAfterFour == BombDropGadget::kBombing) {
            EXPECT_EQ(gadget.GetState(), BombDropGadget::kBombing) << "never ends by itself";
            ender->Signal(kSignal_Done);
            // Taken after the signal and before the next frames, so any later launch shows as a
            // difference.
            const size_t uLaunched = Launches().size();
            Frame(gadget);
            Frame(gadget);
            EXPECT_EQ(Launches().size(), uLaunched) << "the turn's end stops the run";
        } else {
            EXPECT_EQ(Launches().size(), c.bombs);
        }
        EXPECT_EQ(gadget.GetState(), BombDropGadget::kIdle) << c.tweaks;
    }
}

TEST_F(BombDropGadgetTest, AManualPlaneRunEndsWhenThePlaneHasLeftTheLandscape)
{
    // A flight time of 0 would end a timed run at once, so what keeps this one going is the
    // plane's position.
    auto& gadget = MakeDrop<BombDropGadget>("AutoBombDrop = false; FlyTime = 0;");
    ChooseTarget(gadget, {60.0f, 30.0f});
    EXPECT_EQ(gadget.GetPlaneMesh()->GetLive().m_Position[0], 0.0f) << "from the left edge";
    // The first frame goes over to bombing and the second moves the plane to 100; the third takes
    // it to 200, past 128.
    Frame(gadget);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), BombDropGadget::kBombing) << "at 100 the plane is still over the land";
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), BombDropGadget::kPlaneOut) << "past the width of 128";
    // The count stands at the full five although nothing was launched, so in a manual run it does
    // not tell how many payloads exist.
    EXPECT_EQ(gadget.GetBombsDropped(), 5u);
    EXPECT_TRUE(Launches().empty()) << "the plane itself drops nothing";
}

TEST_F(BombDropGadgetTest, ATargetNeedsLandInTheBoxAroundItUnlessItIsForcedValid)
{
    const struct
    {
        const char* force;
        XVector2f point;
        bool valid;
    } cases[] = {
        {"false", {40.0f, 14.5f}, true},   // land within 1.5 below
        {"false", {40.0f, 40.0f}, false},  // open sky
        {"true", {40.0f, 40.0f}, true},
    };
    for (const auto& c : cases) {
        auto& gadget = MakeDrop<BombDropGadget>(std::string("ForceTargetPositionValid = ") + c.force + ";");
        // The land ends at 14. A box reaching 1.5 below 14.5 goes down to 13 and touches it; from
        // 40 it ends at 38.5, in open sky.
        EXPECT_EQ(gadget.GetTargetCallback().IsValidTarget(c.point), c.valid) << c.force << " " << c.point.y;
    }
}

TEST_F(BombDropGadgetTest, TargetingStrikesToTheHoldersSideAndACancelResetsWithoutADeployment)
{
    const struct
    {
        int32_t facing;
        uint32_t direction;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}};
    // Only a facing of 1 strikes to the right; 2 is treated like 0, and the record's facing is
    // rewritten to match.
    for (const auto& c : cases) {
        auto& gadget = MakeDrop<BombDropGadget>("");
        const GadgetUpdateRecord record = Frame(gadget, c.facing);
        EXPECT_EQ(gadget.GetState(), BombDropGadget::kTargeting);
        EXPECT_EQ(target->GetStrikeDirection(), c.direction) << c.facing;
        EXPECT_EQ(record.m_Facing, static_cast<int32_t>(c.direction)) << "the record's facing too";
        EXPECT_EQ(record.m_bControllable | record.m_bCanJump | record.m_ValueB, 0) << "the holder stands";
    }

    auto& gadget = MakeDrop<BombDropGadget>("");
    // Two frames bring the gadget into targeting, so that there is something for the cancel to
    // end.
    Frame(gadget);
    Frame(gadget);
    // The cancel is played as a press followed by its release, and the gadget takes it up in the
    // frames below.
    target->HandleInput(13, Channel("TargetCancel"), 1.0f);
    target->HandleInput(14, Channel("TargetCancel"), 0.0f);
    target->HandleInput(16, Channel("TargetCancel"), 0.0f);
    for (int i = 0; i < 3; ++i) Frame(gadget);
    EXPECT_EQ(gadget.GetState(), BombDropGadget::kIdle);
    // A drop is counted when it starts and not when targeting does, so a cancel uses up none of
    // the deployments.
    EXPECT_EQ(gadget.GetDeploymentCount(), 0u);
    EXPECT_TRUE(Launches().empty());
}

TEST_F(BombDropGadgetTest, WhileTheAISimulatesThePlaneStaysHiddenAndTheBombsHaveNoFuse)
{
    auto& gadget = MakeDrop<RecordingBombDrop>("");
    // Set before the target is chosen, because the drop decides on its start whether a plane flies
    // in.
    g_SimulationMode = 1;
    ChooseTarget(gadget, {60.0f, 30.0f});
    EXPECT_EQ(gadget.GetState(), BombDropGadget::kBombing) << "no plane flies in";
    for (int i = 0; i < 5; ++i) Frame(gadget);
    // Put back before the first ASSERT, which would leave the test on failure and keep the global
    // set for the tests after it.
    g_SimulationMode = 0;
    ASSERT_EQ(gadget.filled.size(), 5u) << "one a frame";
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(gadget.filled[k].m_Position.x, 10.0f + 20.0f * static_cast<float>(k)) << k;
        // The same drop in the match has a fuse of 3000.
        EXPECT_EQ(gadget.filled[k].m_Fuse, -1) << k;
    }
    EXPECT_FALSE(gadget.GetPlaneMesh()->GetLive().m_Visible);
    EXPECT_EQ(gadget.GetDropLive().m_ActivityHandle, -1);
    EXPECT_TRUE(Launches().empty()) << "the match's payloads are not the simulation's";
}

TEST_F(BombDropGadgetTest, AnotherDeploymentWaitsTheResetDelayAndTheLastEndsTheTurn)
{
    auto& gadget = MakeDrop<BombDropGadget>("DroppedByPlane = false; NumBombsPerDrop = 1; DeploymentLimit = 2; ResetDelay = 0.1;");
    ChooseTarget(gadget, {60.0f, 30.0f});
    // With one bomb to drop, this single frame both launches it and ends the drop.
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), BombDropGadget::kResetDelay);
    const uint32_t uMark = gadget.GetTimeMark();
    // The mark was set at the update's clock plus 100 ms, and the frame has since moved the clock
    // on by 33.
    EXPECT_EQ(uMark, taskMan->GetGameClock() - 33 + 100);
    // The mark is 67 ahead of the clock, so three frames, at 0, 33 and 66, still wait; the clock
    // then stands at 99 and the next frame asks for a target.
    while (taskMan->GetGameClock() < uMark) {
        Frame(gadget);
        EXPECT_EQ(gadget.GetState(), BombDropGadget::kResetDelay);
    }
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), BombDropGadget::kStartTargeting) << "a new target";
    // One of the two deployments is left, so the turn must not end yet.
    EXPECT_EQ(ender->GetSignal(), kSignal_None);

    ChooseTarget(gadget, {70.0f, 30.0f});
    Frame(gadget);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), BombDropGadget::kIdle);
    EXPECT_EQ(gadget.GetDeploymentCount(), 2u);
    EXPECT_EQ(Launches().size(), 2u);
    EXPECT_EQ(ender->GetSignal(), kSignal_Done) << "the last drop ends the turn";
}

TEST_F(BombDropGadgetTest, ASavedBlockRestoresToTheSameBytesAndABadOneIsReset)
{
    auto& gadget = MakeDrop<BombDropGadget>("");
    ASSERT_EQ(gadget.GetDataSize(), 249u);
    ChooseTarget(gadget, {60.0f, 30.0f});
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), BombDropGadget::kBombing);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // The round trip compares byte by byte, so the padding needs a fixed value too.
    EXPECT_EQ(block[22] | block[23] | block[33] | block[34] | block[35], 0) << "the slots' padding is zero";
    ExpectRoundTrip(gadget, block, asserts);

    const struct
    {
        size_t offset;
        // One wrong value for each check: six bombs of five, a flag of 2, a handle one below -1,
        // and the bits of a NaN for a coordinate.
        uint32_t value;
        const char* report;
    } cases[] = {
        {0, 7, "BombDropState < kState_Max"},
        {8, 6, "BombsDropped <= NumBombsPerDrop"},
        {20, 2, "the bomb drop's flags are 0 or 1"},
        {28, static_cast<uint32_t>(-2), "ActivityHandle is -1 or an activity"},
        {12, 0x7FC00000u, "QelFinite(DropStart)"},
    };
    for (const auto& c : cases) {
        // The block is const, so each case changes one value of the same sound bytes.
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.report;
        // The block was saved while bombing, so an idle gadget with no bombs dropped shows that
        // the whole state was reset and not just the bad field.
        EXPECT_EQ(gadget.GetState(), BombDropGadget::kIdle) << c.report;
        EXPECT_EQ(gadget.GetBombsDropped(), 0u) << c.report;
    }
}

}  // namespace
