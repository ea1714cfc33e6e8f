// The meteor shower over the launching gadgets' world (128 x 64 units, a round of gravity -400),
// its meteors the tests' probe payload: the counts and their limits, where the meteors start and
// how they fly (slices and their sub-ranges, the plain ones, the round's gravity, the middle),
// a seeded shower fixed draw by draw, the launches and the end of the turn, the fake meteors and
// the water, and the restored block.

#include "LaunchProbeTestSupport.h"

#include "Grubs/tests/EffectsTestSupport.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Gadgets/RandomStrikeGadget.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/World/BackgroundMan.h"
#include "Landscape/BaseLandscape.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// Runs the meteor shower with probe payloads, so each launch leaves a record that can be compared
// with the positions and velocities the gadget planned at the start.
class RandomStrikeTest : public LaunchProbeTestBase
{
protected:
    // Every key of the shower: 12 meteors, the first 9 sliced, 3 fake meteors flying 1 s each.
    static constexpr const char* kStrikeTweaks =
        "NumMeteors = 12; NumRandomMeteors = 3; LaunchDelay = 0.1; MinDelay = 0.1; MaxDelay = 0.2; InitialSpeed = 10; "
        "MinAngleOuterSlice = 120; MaxAngleOuterSlice = 150; MinAngleInnerSlice = 150; MaxAngleInnerSlice = 180; "
        "InitialAngle = 100; ResetDelay = 0.5; NumFakeMeteors = 3; FakeMeteorRadiusX = 100; FakeMeteorRadiusZ = 50; "
        "FakeMeteorFinalFront_ZPosition = 30; FakeMeteorFinalBehind_ZPosition = -40; FakeMeteorTimeToImpact = 1000; "
        "MaxArcHeight = 20; MinFakeMeteorDelay = 0.1; MaxFakeMeteorDelay = 0.2; TrailEffect = \"\"; TrailLocator = \"\"; "
        "OnCompletion = \"Nothing\";";

    void SetUp() override
    {
        LaunchProbeTestBase::SetUp();
        // The speeds and angles of sliced meteors depend on the round's gravity, so it is fixed
        // here; one test changes it on purpose.
        MatchSpec::SetGravityFactor(0, -400.0f);
        Qelmo::Get()->RegisterClass(&BaseMesh::c_class);
    }

    void TearDown() override
    {
        // The gadgets go first, while the mesh class is still registered and the world they were
        // made in still stands.
        gadgets.clear();
        Qelmo::Get()->UnregisterClass(&BaseMesh::c_class);
        LaunchProbeTestBase::TearDown();
    }

    // A shower of the tweaks given in front of the rest (a key given twice takes the first).
    RandomStrikeGadget& MakeStrike(const std::string& tweaks = "")
    {
        // With "NumMeteors = 6;" in front, the 12 in the common tweaks is passed over and the
        // shower has 6. The probe payload is what fills Launches().
        return MakeAngled<RandomStrikeGadget>(Item(kEquip_Armageddon, tweaks + " " + kStrikeTweaks, kProbePayload), kEquip_Armageddon);
    }

    // Fire, and the frame that starts the shower.
    void Begin(RandomStrikeGadget& gadget)
    {
        PressFire(gadget);
        Frame(gadget);
        // All positions, velocities and orders are drawn by the time this state is reached, so the
        // tests may read them right after this call.
        ASSERT_EQ(gadget.GetState(), RandomStrikeGadget::kStrike_Striking);
    }

    // Frames until the state is left or the count is spent.
    void RunWhile(RandomStrikeGadget& gadget, int32_t nState, uint32_t uMaxFrames = 1000)
    {
        // The bound turns a shower that never ends into a failed check afterwards instead of a
        // hang.
        for (uint32_t i = 0; i < uMaxFrames && gadget.GetState() == nState; ++i) Frame(gadget);
    }

    static float Width() { return BaseLandscape::GetInstance()->GetWorldWidth(); }
    static float Height() { return BaseLandscape::GetInstance()->GetWorldHeight(); }
    // The launch angle of a velocity in degrees, counted as the tweaks count it (0 up, 180 down).
    static float AngleOf(const XVector3f& v) { return std::atan2(std::fabs(v.x), v.y) * 180.0f / 3.1415927f; }
};

// The counts from the tweaks are brought into range before the tables are filled: 0 to 40 meteors
// and 0 to 20 fake ones. The sliced meteors are the rest after the random ones, never fewer than
// 0.
TEST_F(RandomStrikeTest, TheCountsAreHeldToTheTables)
{
    const struct
    {
        const char* tweaks;
        // Sliced is the held count less the random ones: 40 - 3 = 37. With 50 random of 10, none
        // are left to slice; with -5 random, all 10 are sliced and not 15.
        uint32_t meteors, fakes, sliced;
    } cases[] = {
        {"NumMeteors = 41;", 40, 3, 37},
        {"NumMeteors = 400; NumFakeMeteors = 21;", 40, 20, 37},
        {"NumMeteors = -3; NumFakeMeteors = -1;", 0, 0, 0},
        {"NumMeteors = 10; NumRandomMeteors = 50;", 10, 3, 0},
        {"NumMeteors = 10; NumRandomMeteors = -5;", 10, 3, 10},
        {"NumMeteors = 1; NumFakeMeteors = 1;", 1, 1, 0},
    };
    for (const auto& c : cases) {
        RandomStrikeGadget& gadget = MakeStrike(c.tweaks);
        Begin(gadget);
        const RandomStrikeLive& ld = gadget.GetStrikeLive();
        EXPECT_EQ(ld.m_MeteorCount, c.meteors) << c.tweaks;
        EXPECT_EQ(ld.m_FakeCount, c.fakes) << c.tweaks;
        uint32_t uSliced = 0;
        for (uint32_t i = 0; i < ld.m_MeteorCount; ++i) {
            // The meteors start 240 above the top of the world, so at a height of 64 they begin at
            // 304.
            EXPECT_FLOAT_EQ(ld.m_Positions[i].y, Height() + 240.0f) << c.tweaks << " meteor " << i;
            EXPECT_EQ(ld.m_Positions[i].z, 0.0f) << c.tweaks << " meteor " << i;
            // Plain meteors fly at the initial angle of 100, while the slices span 120 to 180. A
            // degree of tolerance therefore tells the two kinds apart without doubt.
            if (std::fabs(AngleOf(ld.m_Velocities[i]) - 100.0f) > 1.0f) ++uSliced;
        }
        EXPECT_EQ(uSliced, c.sliced) << c.tweaks << ": sliced meteors leave the plain angle";
        if (ld.m_MeteorCount == 1) {
            EXPECT_EQ(ld.m_LaunchOrder[0], 0) << "one meteor: nothing to exchange";
        }
    }
}

// No random meteors, so all 14 are sliced. That is enough for the sub-ranges to go round once and
// start again.
TEST_F(RandomStrikeTest, SlicedMeteorsTakeTheirThirdAndSubRangesInTurn)
{
    RandomStrikeGadget& gadget = MakeStrike("NumMeteors = 14; NumRandomMeteors = 0;");
    Begin(gadget);
    const RandomStrikeLive& ld = gadget.GetStrikeLive();
    // Meteor i takes sub-range ((i + 2) / 3) % 3 in whole numbers, so it moves on after each
    // meteor of the left third. Meteor 0 is alone in sub-range 0, then 1 to 3 share 1, 4 to 6
    // share 2, and 7 to 9 are back at 0.
    const uint32_t auSubRange[] = {0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 1, 1, 1, 2};
    for (uint32_t i = 0; i < 14; ++i) {
        // The thirds go left, middle, right in turn. In a world 128 wide each is about 42.67, so
        // meteor 4 starts between 42.67 and 85.33.
        const uint32_t t = i % 3;
        const float x = ld.m_Positions[i].x;
        EXPECT_GE(x, t * Width() / 3.0f) << i;
        EXPECT_LE(x, (t + 1) * Width() / 3.0f) << i;
        // The outer thirds span 120..150, the middle 150..180, each in three sub-ranges of 10.
        const float fMin = t == 1 ? 150.0f : 120.0f;
        const float fAngle = AngleOf(ld.m_Velocities[i]);
        // Meteor 4 is in the middle third with sub-range 2, so its angle lies in 150 + 20 = 170 to
        // 180. The 0.01 allows for the rounding of the angle computed back from the velocity.
        EXPECT_GE(fAngle, fMin + 10.0f * auSubRange[i] - 0.01f) << i;
        EXPECT_LE(fAngle, fMin + 10.0f * (auSubRange[i] + 1) + 0.01f) << i;
        EXPECT_NEAR(std::hypot(ld.m_Velocities[i].x, ld.m_Velocities[i].y), 10.0f, 0.01f) << i;
        EXPECT_EQ(ld.m_Velocities[i].x > 0.0f, x <= Width() / 2.0f) << i << ": towards the middle";
    }
}

// Under weak gravity the speed is multiplied by 1.5 and the angle halved: 10 becomes 15, and 130
// to 140 becomes 65 to 70, which is above the horizontal since 0 is up. The change comes somewhere
// between -199.99998 and -199.
TEST_F(RandomStrikeTest, AWeakerGravityMakesSlicedMeteorsFasterAndSteeper)
{
    RandomStrikeGadget& gadget = MakeStrike();
    const XVector3f at{10.0f, 300.0f, 0.0f};
    const struct
    {
        float gravity, speed, low, high;
    } cases[] = {
        {-400.0f, 10.0f, 130.0f, 140.0f},
        {-199.99998f, 10.0f, 130.0f, 140.0f},
        {-199.0f, 15.0f, 65.0f, 70.0f},
    };
    for (const auto& c : cases) {
        // Set after the gadget was made: the gravity is read when the velocity is computed, not
        // kept from the start.
        MatchSpec::SetGravityFactor(0, c.gravity);
        // Third 0 and sub-range 1 mean 120 + 10 = 130 to 140 before any change for the gravity.
        const XVector3f v = gadget.SliceVelocity(at, 0, 1);
        EXPECT_NEAR(std::hypot(v.x, v.y), c.speed, 0.01f) << c.gravity;
        EXPECT_GE(AngleOf(v), c.low - 0.01f) << c.gravity;
        EXPECT_LE(AngleOf(v), c.high + 0.01f) << c.gravity;
    }
}

// The direction depends on the side of the middle the meteor starts from. The exact middle counts
// as the left side and flies right, so a meteor there never gets a horizontal speed of 0.
TEST_F(RandomStrikeTest, AMeteorInTheMiddleKeepsItsDirection)
{
    RandomStrikeGadget& gadget = MakeStrike();
    const float W = Width();
    EXPECT_GT(gadget.PlainVelocity({W / 2.0f, 300.0f, 0.0f}).x, 0.0f) << "exactly in the middle";
    EXPECT_LT(gadget.PlainVelocity({W / 2.0f + 0.01f, 300.0f, 0.0f}).x, 0.0f) << "just right of it";
    EXPECT_GT(gadget.PlainVelocity({0.0f, 300.0f, 0.0f}).x, 0.0f);
}

// The draws of one seeded shower, in their order: a change of the order shows here.
TEST_F(RandomStrikeTest, ASeededShowerStartsWhereAndHowItDid)
{
    // Seeded before the gadget is made, so any draw from making it until the end of the first
    // frame belongs to the fixed sequence.
    taskManager->SeedLogicalRandom(2024);
    // The first four meteors are sliced and the last two plain. The plain ones can be checked by
    // hand: 10 * sin(100) = 9.85 and 10 * cos(100) = -1.74.
    RandomStrikeGadget& gadget = MakeStrike("NumMeteors = 6; NumRandomMeteors = 2;");
    Begin(gadget);
    const RandomStrikeLive& ld = gadget.GetStrikeLive();
    std::string shower;
    char line[160];
    for (uint32_t i = 0; i < 6; ++i) {
        std::snprintf(line, sizeof line, "%.3f %.3f %.3f|", ld.m_Positions[i].x, ld.m_Velocities[i].x, ld.m_Velocities[i].y);
        shower += line;
    }
    // The indices are written without separators, which is unambiguous while there are at most ten
    // meteors.
    for (uint32_t i = 0; i < 6; ++i) shower += std::to_string(ld.m_LaunchOrder[i]);
    shower += "|";
    for (uint32_t i = 0; i < 3; ++i) {
        std::snprintf(line, sizeof line, "%d %.3f,", ld.m_FakeOrder[i], ld.m_FakeEnd[i].x);
        shower += line;
    }
    // One string holds the whole shower, so a failure prints all the values side by side. Three
    // decimals hide the last bits of the floats but not a changed draw.
    EXPECT_EQ(shower,
              "22.807 7.689 -6.403|77.829 -2.395 -9.705|86.468 -6.913 -7.232|27.326 7.011 -7.138|36.126 9.849 -1.736|"
              "75.941 -9.849 -1.736|451320|2 124.771,1 30.587,0 53.470,");
}

// Follows one shower from its first frame to the turn's end, including the camera request it takes
// at the start and gives back when done.
TEST_F(RandomStrikeTest, EveryMeteorIsLaunchedInTheOrderAndTheTurnEndsWhateverTheCompletion)
{
    // The camera manager must be in the world before the shower begins, since that is when the
    // zoom is requested.
    const QelPtr<CameraMan> cameras = new CameraMan();
    RandomStrikeGadget& gadget = MakeStrike();
    Begin(gadget);
    const RandomStrikeLive& ld = gadget.GetStrikeLive();
    EXPECT_NE(ld.m_CamReqId, -1) << "the shower's zoom";
    EXPECT_TRUE(Launches().empty()) << "the launch delay first";
    RunWhile(gadget, RandomStrikeGadget::kStrike_Striking);
    ASSERT_EQ(Launches().size(), 12u);
    for (uint32_t n = 0; n < 12; ++n) {
        // The n-th launch is the meteor named by the launch order, not meteor n, so the records
        // are compared through that table.
        const XVector3f& at = ld.m_Positions[ld.m_LaunchOrder[n]];
        EXPECT_EQ(Launches()[n].m_Position.x, at.x) << n;
        EXPECT_EQ(Launches()[n].m_Velocity.y, ld.m_Velocities[ld.m_LaunchOrder[n]].y) << n;
    }
    // The whole shower is one deployment, however many meteors it launches.
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    // Striking is left after the fake meteors have landed too, not just after the last real
    // launch.
    for (uint32_t s = 0; s < 3; ++s) EXPECT_EQ(ld.m_FakeState[s], RandomStrikeGadget::kFake_Finished) << s;
    EXPECT_EQ(gadget.GetState(), RandomStrikeGadget::kStrike_Finishing) << "no use left";
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), RandomStrikeGadget::kStrike_Done);
    EXPECT_EQ(ender->GetSignal(), kSignal_Done) << "completion \"Nothing\", yet the turn ends";
    EXPECT_EQ(ld.m_CamReqId, -1);
}

// Two showers from one gadget: the first must give up its camera request while cooling down, or
// the second would start with one still held.
TEST_F(RandomStrikeTest, WithAUseLeftTheShowerCoolsAndFreesItsCameraRequest)
{
    const QelPtr<CameraMan> cameras = new CameraMan();
    RandomStrikeGadget& gadget = MakeStrike("DeploymentLimit = 2; NumMeteors = 2; NumFakeMeteors = 0;");
    for (int32_t nShower = 0; nShower < 2; ++nShower) {
        Begin(gadget);
        RunWhile(gadget, RandomStrikeGadget::kStrike_Striking);
        // The second shower has used up the limit and goes on to finish instead of cooling, so the
        // loop stops with that state in place for the checks below.
        if (nShower == 1) break;
        ASSERT_EQ(gadget.GetState(), RandomStrikeGadget::kStrike_Cooling);
        RunWhile(gadget, RandomStrikeGadget::kStrike_Cooling);
        EXPECT_EQ(gadget.GetState(), RandomStrikeGadget::kStrike_Ready);
        EXPECT_EQ(gadget.GetStrikeLive().m_CamReqId, -1) << "ended on the way back to Ready";
    }
    EXPECT_FALSE(asserts.Saw("m_Ld.m_tCamReqId == kInvalidCameraRequestId")) << "the second shower found none held";
    EXPECT_EQ(gadget.GetState(), RandomStrikeGadget::kStrike_Finishing);
    // Two showers of two meteors each.
    EXPECT_EQ(Launches().size(), 4u);
}

TEST_F(RandomStrikeTest, FakeMeteorsFallIntoTheWaterAndSplashOnlyFarInFront)
{
    GrubsTest::EffectsScope fx({"SplashFXLarge", "3DMeteorWithFlame"});
    QelPtr<BackgroundMan> background = new BackgroundMan();
    // The water surface the fake meteors must reach; it is also the height they are measured
    // against at the end.
    turn->SetWaterLevel(5.0f);
    // Slot 0 starts in front (z > 0) and ends at z 30 + 0: a splash; slot 1 ends at 10 + 5: none.
    const struct
    {
        const char* tweaks;
        int32_t splashes;
    } cases[] = {
        {"NumFakeMeteors = 4; FakeMeteorFinalFront_ZPosition = 30;", 1},
        {"NumFakeMeteors = 4; FakeMeteorFinalFront_ZPosition = 10;", 0},
    };
    for (const auto& c : cases) {
        // The effect count runs on from case to case, so just the difference belongs to this
        // shower.
        const int32_t nBefore = fx.Made("SplashFXLarge");
        // A single real meteor keeps the shower short while the four fake ones finish their arcs.
        RandomStrikeGadget& gadget = MakeStrike(c.tweaks + std::string(" NumMeteors = 1;"));
        Begin(gadget);
        RunWhile(gadget, RandomStrikeGadget::kStrike_Striking);
        const RandomStrikeLive& ld = gadget.GetStrikeLive();
        // A fake meteor ends at or below the water level of 5, with 0.001 allowed for rounding.
        for (uint32_t s = 0; s < 4; ++s) EXPECT_GE(5.0f + 0.001f, ld.m_FakeCurrent[s].y) << c.tweaks << " slot " << s << " fell";
        EXPECT_EQ(fx.Made("SplashFXLarge") - nBefore, c.splashes) << c.tweaks;
    }
}

// The flight time divides the time flown, so a zero, negative or NaN value could leave a height
// that is no number or an arc that never ends. Both are checked.
TEST_F(RandomStrikeTest, AFlightTimeThatIsNoPositiveNumberEndsTheArcAtOnce)
{
    for (const char* pszTime : {"0", "-5", "nan"}) {
        RandomStrikeGadget& gadget =
            MakeStrike(std::string("FakeMeteorTimeToImpact = ") + pszTime + "; NumMeteors = 1; NumFakeMeteors = 2;");
        Begin(gadget);
        // 200 frames of 33 ms are 6.6 s, ample for one launch after short delays, so a shower
        // still striking by then is stuck on its fake meteors.
        RunWhile(gadget, RandomStrikeGadget::kStrike_Striking, 200);
        EXPECT_NE(gadget.GetState(), RandomStrikeGadget::kStrike_Striking) << pszTime;
        const RandomStrikeLive& ld = gadget.GetStrikeLive();
        for (uint32_t s = 0; s < 2; ++s) EXPECT_TRUE(std::isfinite(ld.m_FakeCurrent[s].y)) << pszTime;
    }
}

// Saves a shower halfway, lets the original finish, then replays the rest from the block and
// compares the launches. Damaged blocks follow, each of which must be refused.
TEST_F(RandomStrikeTest, TheBlockIs2321BytesAndARestoredShowerGoesOnAsTheSavedOne)
{
    RandomStrikeGadget& gadget = MakeStrike();
    EXPECT_EQ(gadget.GetDataSize(), 2321u);
    Begin(gadget);
    // 15 frames are about half a second. With delays of 0.1 to 0.2 s some meteors are gone by
    // then, but not all 12; the two ASSERTs below make sure of that.
    for (int i = 0; i < 15; ++i) Frame(gadget);
    ASSERT_GT(Launches().size(), 0u);
    ASSERT_LT(Launches().size(), 12u);
    const size_t uLaunched = Launches().size();
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // The random stream and the clock belong to the world and not to the gadget's block, so they
    // are kept separately and put back for the replay.
    const RandomGenerator state = taskManager->GetLogicalRandomState();
    const uint32_t uSavedAt = taskMan->GetGameClock();

    RunWhile(gadget, RandomStrikeGadget::kStrike_Striking);
    // Just the launches after the save, the ones the restored gadget has to repeat.
    const std::vector<PayloadParams> original(Launches().begin() + uLaunched, Launches().end());

    RandomStrikeGadget& copy = MakeAngled<RandomStrikeGadget>(EquipData::Get(kEquip_Armageddon), kEquip_Armageddon);
    ExpectRoundTrip(copy, block, asserts);
    // The original's run has moved the stream and the clock on. Both must go back before the
    // copy's first frame, or its remaining delays would be drawn and timed differently.
    taskManager->SetLogicalRandomState(state);
    taskMan->SetTime(uSavedAt);
    // Cleared so that the copy's first launch is record 0 and lines up with the first of the kept
    // ones.
    LaunchProbePayload::Records().clear();
    RunWhile(copy, RandomStrikeGadget::kStrike_Striking);
    ASSERT_EQ(Launches().size(), original.size()) << "the same meteors remain";
    for (size_t n = 0; n < original.size(); ++n) EXPECT_EQ(Launches()[n].m_Position.x, original[n].m_Position.x) << n;

    uint32_t uSecond = 0;
    // The launch order starts at offset 976 with 4 bytes an entry, so this is its second one.
    // Written over the first, it names one meteor twice and leaves another out.
    std::memcpy(&uSecond, block.data() + 980, 4);
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 5", 0, 5u, "Unknown Strike State!"},
        {"41 meteors", 8, 41u, "m_Ld.m_uLaunched <= m_Ld.m_uNumMeteors && m_Ld.m_uNumMeteors <= 40"},
        {"more launched than meteors", 12, 13u, "m_Ld.m_uLaunched <= m_Ld.m_uNumMeteors && m_Ld.m_uNumMeteors <= 40"},
        {"a launch order naming a meteor twice", 976, uSecond, "the launch order is a permutation of the meteors"},
        {"a fake state of 3", 1944, 3u, "m_Ld.m_FakeState[i] <= 2"},
        {"a camera request of 20", 2104, 20u, "m_Ld.m_tCamReqId < kMaxRequests"},
    };
    // Each case damages one value of the same sound block, so the report can be tied to it. The
    // counts sit just past their limits: 41 meteors of at most 40, 13 launched of 12.
    for (const auto& c : cases) {
        RestoreChanged(copy, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        // A refused block leaves the gadget ready and holding no camera request, so it cannot
        // later end a request that was never its own.
        EXPECT_EQ(copy.GetState(), RandomStrikeGadget::kStrike_Ready) << c.what;
        EXPECT_EQ(copy.GetStrikeLive().m_CamReqId, -1) << c.what;
    }
}

}  // namespace
