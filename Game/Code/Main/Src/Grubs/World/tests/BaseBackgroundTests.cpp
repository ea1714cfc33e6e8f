// The theme's background: the wind settings from the theme, the wind meshes it finds and the
// items it makes of them, the wind's schedule, spawns, drift and fall, the live run and its
// refusals, the events, and the rules of scale, tilt, waves and the day-night clip. The meshes
// are named by bitmap descriptors of the resource manager: found, never drawn.

#include "Grubs/World/BaseBackground.h"

#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/RenderSetupTestSupport.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"
#include "Grubs/tests/SceneEngine.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/World/BackgroundMan.h"

#include "Landscape/tests/LandscapeTestSupport.h"

#include "XRm/XBundleWriter.h"

#include "XS/XGroup.h"
#include "XS/XLight.h"
#include "XS/XTransform.h"

#include "app/TaskManager.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace GrubsTest;

// The full turn that the phase checks at the end expect when a wave phase steps below zero.
constexpr float kTwoPi = 6.28318531f;
// TheSunTakesTheSettingsColourAndPlacement depends on these numbers. Colour is multiplied by
// brightness, so 0.5, 1 and 0.25 at brightness 2 come out as 1, 2 and 0.5; position Y of 20 and
// direction Z of 0.3 arrive unchanged.
constexpr const char* kBackgroundSettings =
    "Background { ScaleBackground = true; LightColourR = 0.5; LightColourG = 1; LightColourB = 0.25; "
    "LightBrightness = 2; LightPositionX = 10; LightPositionY = 20; LightPositionZ = 30; LightDirectionX = 0.1; "
    "LightDirectionY = 0.2; LightDirectionZ = 0.3; }";

// Builds the surroundings of a background in SetUp and leaves the background itself to Make,
// because the theme must be in place before Start reads it. A test then sets the wind through turn
// and moves time with Run. Members are destroyed in reverse order of declaration, so reports,
// declared first, still captures while the others go.
class BaseBackgroundTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { UseSceneEngine(); }

    void SetUp() override
    {
        // Paired with the unregistration in TearDown. A test that calls one of the two by hand
        // must call the other as well.
        Qelmo::Get()->RegisterClass(&BaseMesh::c_class);
        scripts.Write("Scripts/Background.txt", kBackgroundSettings);
        tasks->SetUpdateType(kUpdateTypeLogical);
        // A fixed seed makes the shared logical stream the same in each run.
        tasks->SeedLogicalRandom(4321);
        land.landscape->CreateLandscape(0, 2048, 1024, false, false, false);
    }
    void TearDown() override
    {
        // The objects go in the reverse of the order in which Make created them: the background
        // before its manager, and both before the theme and the render setup they were built on.
        // The mesh class is unregistered last.
        background = nullptr;
        manager = nullptr;
        theme.reset();
        setup.reset();
        Qelmo::Get()->UnregisterClass(&BaseMesh::c_class);
    }

    // The theme's wind values and the wind meshes the resource manager holds, then a started
    // background under its manager.
    void Make(const std::string& themeBody, uint32_t uWindMeshes)
    {
        // emplace destroys a scope left by an earlier Make before it builds the new one, so two
        // themes are not active at once.
        theme.emplace(themeBody);
        setup.emplace("Define Pass 'Main' Using Canvas None { 'Wind' }");
        // held owns the bitmaps while descriptors carries plain pointers to them; it has to
        // outlive the WriteBundle call.
        std::vector<QelPtr<XBitmapDescriptor>> held;
        std::vector<IXBaseResourceDescriptor*> descriptors;
        for (uint32_t n = 1; n <= uWindMeshes; ++n) {
            held.push_back(MakeTestBitmap(("WindItem" + std::to_string(n)).c_str()));
            descriptors.push_back(static_cast<XBitmapDescriptor*>(held.back()));
        }
        QelPtr<XMemoryStream> pBundle = XMemoryStream::Create();
        XBundleWriter::WriteBundle(pBundle, descriptors);
        XStreamStats stats{};
        pBundle->Stat(&stats);
        // Writing leaves the position behind the bundle, so the stream is rewound before the
        // manager reads it from the start.
        pBundle->Seek(0, kSeekSet, nullptr);
        // With no meshes the load is skipped, and the background then has to cope with finding
        // none.
        if (uWindMeshes) setup->manager->LoadBundleByName("Wind", pBundle, static_cast<uint32_t>(stats.nSize));
        manager = new BackgroundMan();
        background = new BaseBackground();
        background->Start();
    }

    // Names come in item order, which lets a test see both the cycling and the shuffle. The count
    // is that of items made, which is 0 without meshes even when the permitted maximum is 20.
    std::vector<std::string> WindItemNames() const
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < background->GetWindItemCount(); ++i)
            names.emplace_back(background->GetWindItem(i)->GetResourceName());
        return names;
    }

    // Logical updates 33 ms apart from the clock on.
    void Run(uint32_t uUpdates)
    {
        for (uint32_t i = 0; i < uUpdates; ++i) {
            // The clock is a member, so successive calls continue in time, and after a call it
            // holds the time of the last update.
            m_uClock += 33;
            background->LogicalUpdate(m_uClock);
        }
    }

    // Also checks that the number of bytes written equals the announced size, so that blocks can
    // be compared as a whole.
    std::vector<uint8_t> Save() const
    {
        std::vector<uint8_t> block(background->GetDataSize());
        EXPECT_EQ(background->SaveLiveData(block.data()), block.size());
        return block;
    }

    QelAssertCapture reports;
    ScriptsDriveScope scripts;
    QelPtr<TaskManager> tasks = new TaskManager();
    LandscapeTest::LandscapeScope land;
    std::optional<ThemeScope> theme;
    std::optional<RenderSetupScope> setup;
    // The background is not handed this object, yet its updates follow the wind set here; it must
    // exist before the first update.
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    QelPtr<BackgroundMan> manager;
    QelPtr<BaseBackground> background;
    uint32_t m_uClock = 1000;
};

TEST_F(BaseBackgroundTest, TheThemeSetsTheWindAndTheItemsCycleTheMeshesFound)
{
    // The first row shows the limits, 50 items cut to 20 and a gap of 200 raised to 1000; the last
    // shows 9000 cut to 7000. An empty theme gives 3 items and a gap of 7000. Item i takes mesh i
    // modulo the mesh count, so with 3 meshes the fourth item is WindItem1 again.
    const struct
    {
        const char* theme;
        uint32_t meshes;
        uint32_t items;
        uint32_t gap;
        std::vector<std::string> names;
    } cases[] = {
        {"MaxWindParticles = 50; WindParticleGap = 200;", 0, 20, 1000, {}},
        {"", 1, 3, 7000, {"WindItem1", "WindItem1", "WindItem1"}},
        {"MaxWindParticles = 5; WindParticleGap = 9000;", 3, 5, 7000,
         {"WindItem1", "WindItem2", "WindItem3", "WindItem1", "WindItem2"}},
    };
    for (const auto& c : cases) {
        Make(c.theme, c.meshes);
        EXPECT_EQ(background->GetMaxWindItems(), c.items) << c.theme;
        EXPECT_EQ(background->GetWindGap(), c.gap) << c.theme;
        // Without a wind mesh there is no item (and nothing is taken modulo none).
        EXPECT_EQ(WindItemNames(), c.names) << c.theme;
        // Each row needs a fresh fixture. The last SetUp is balanced by the TearDown that the test
        // framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(BaseBackgroundTest, MoreWindMeshesThanItemsAreShuffledByThirtyTwoDrawsOfTheWindsOwnStream)
{
    RandomGenerator twin;
    // Seeded like the background's own generator, the twin predicts its draws without touching it.
    twin.Seed(BaseBackground::WindSeed(MatchSpec::GetCurrentRoundRoundSeed()));
    std::vector<uint32_t> expected = {1, 2, 3, 4};
    // Each draw exchanges the first entry with the drawn one; a draw of 0 leaves the order as it
    // is. The entries are mesh numbers, which start at 1.
    for (uint32_t i = 0; i < 32; ++i) std::swap(expected[0], expected[twin.Next() % 4]);
    // Copied before Make, so that a draw made from the shared stream during the start would show
    // below.
    const RandomGenerator shared = tasks->GetLogicalRandomState();

    Make("MaxWindParticles = 2;", 4);
    EXPECT_EQ(background->GetWindMeshNumbers(), expected);
    EXPECT_EQ(WindItemNames(), (std::vector<std::string>{"WindItem" + std::to_string(expected[0]),
                                                          "WindItem" + std::to_string(expected[1])}));
    // A copy is advanced here, not the live generator. The twin stands at its 33rd draw, and the
    // two agree if the start made the same 32.
    RandomGenerator wind = background->GetLive().m_WindRandom;
    EXPECT_EQ(wind.Next(), twin.Next()) << "exactly 32 draws";
    RandomGenerator match = tasks->GetLogicalRandomState();
    RandomGenerator before = shared;
    EXPECT_EQ(match.Next(), before.Next()) << "the match's stream is not drawn from";
}

TEST_F(BaseBackgroundTest, WindItemsSpawnOnScheduleDriftWithTheWindAndFallAndGoWithout)
{
    // 1000 is the shortest gap the background accepts, which keeps the number of updates low.
    Make("MaxWindParticles = 2; WindParticleGap = 1000;", 2);
    turn->SetWind(0.0f);
    Run(1);
    // One update puts the clock at 1033, so the first spawn time must lie between 1033 and 2033.
    // The 40 updates below add 1320 ms and reach 2353, which is past that time wherever it fell.
    const uint32_t uFirst = background->GetLive().m_NextWindSpawn;
    EXPECT_GE(uFirst, m_uClock);
    EXPECT_LE(uFirst, m_uClock + 1000);
    // Without wind the schedule runs on and nothing is spawned.
    Run(40);
    EXPECT_EQ(background->GetLive().m_WindUsed[0], 0);
    EXPECT_GT(background->GetLive().m_NextWindSpawn, uFirst);

    turn->SetWind(0.5f);
    while (!background->GetLive().m_WindUsed[0]) Run(1);
    // The next time lies half a gap to two gaps ahead, measured from the update before the spawn.
    // A spawn seen at 4300 gives 4767 to 6267.
    const uint32_t uNext = background->GetLive().m_NextWindSpawn;
    EXPECT_GE(uNext, m_uClock - 33 + 500);
    EXPECT_LE(uNext, m_uClock - 33 + 2000);
    const float* p = background->GetWindItem(0)->GetLive().m_Position;
    EXPECT_LT(p[0], -250.0f) << "it comes in from the left";
    // The spawn height is a share of the 512 units of world height, from 76.8 to 486.4.
    EXPECT_GE(p[1], 0.15f * 512.0f);
    EXPECT_LE(p[1], 0.95f * 512.0f);
    // The depth is picked from three fixed values and not computed, so an exact comparison holds.
    const float depths[] = {-100.0f, -270.0f, -500.0f};
    EXPECT_NE(std::find(std::begin(depths), std::end(depths), p[2]), std::end(depths)) << p[2];
    EXPECT_TRUE(background->GetWindItem(0)->GetLive().m_Visible);
    EXPECT_LT(background->GetWindItem(0)->GetLive().m_Rotation[2], 0.0f) << "tilted with the wind";

    // The wind drops: the items slow and fall, and go below y = -100.
    turn->SetWind(0.0f);
    uint32_t uUpdates = 0;
    // The limit keeps the test from hanging if an item never leaves; the check after the loop then
    // fails. No new item can take the slot, since nothing spawns without wind.
    while (background->GetLive().m_WindUsed[0] && uUpdates < 20000) {
        Run(1);
        ++uUpdates;
    }
    EXPECT_EQ(background->GetLive().m_WindUsed[0], 0);
    EXPECT_FALSE(background->GetWindItem(0)->GetLive().m_Visible);
    // 0.02 / 0.03 is about 0.667, so a bound of 1 leaves some margin.
    EXPECT_GT(background->GetLive().m_WindVelocity[1], -1.0f) << "slowly: the fall settles below 0.02 / 0.03";
}

TEST_F(BaseBackgroundTest, TheRunIs65BytesRoundTripsAndAHostileBlockIsRefusedWhole)
{
    Make("MaxWindParticles = 3; WindParticleGap = 1000;", 3);
    EXPECT_EQ(background->GetDataSize(), 65u);
    turn->SetWind(0.8f);
    Run(200);
    const std::vector<uint8_t> saved = Save();
    Run(100);
    // If the extra updates changed nothing, the restore below would prove nothing, so the test
    // stops here.
    ASSERT_NE(Save(), saved);
    EXPECT_EQ(background->RestoreLiveData(saved.data()), 65u);
    EXPECT_EQ(Save(), saved) << "the wind's schedule comes back";

    const std::vector<uint8_t> good = saved;
    // The block is taken by value, so each entry below differs from the good block in one place.
    const auto put = [](std::vector<uint8_t> block, size_t offset, const void* pValue, size_t n) {
        std::memcpy(block.data() + offset, pValue, n);
        return block;
    };
    // Flag bytes may hold 0 or 1, so 2 is refused, in the padding byte too. The 1 is a valid value
    // and is refused for its place: slot 3, when the three items made use slots 0 to 2.
    const uint8_t one = 1, two = 2;
    const uint32_t band = 8;
    const int16_t index = 7;
    const float nan = std::nanf("");
    const std::vector<uint8_t> hostile[] = {
        put(good, offsetof(BaseBackgroundLive, m_BackgroundVisible), &two, 1),
        put(good, offsetof(BaseBackgroundLive, m_Padding0), &two, 1),
        put(good, offsetof(BaseBackgroundLive, m_WindUsed) + 1, &two, 1),
        put(good, offsetof(BaseBackgroundLive, m_WindUsed) + 3, &one, 1),  // beyond the items made
        put(good, offsetof(BaseBackgroundLive, m_WindBand), &band, 4),
        put(good, offsetof(BaseBackgroundLive, m_WindVelocity) + 4, &nan, 4),
        put(good, offsetof(BaseBackgroundLive, m_WindRandom), &index, 2),
    };
    for (size_t i = 0; i < std::size(hostile); ++i) {
        // Moves the live state away from the saved block on which the bad ones are based. A
        // restore that copied some fields before refusing would then show in the comparison.
        Run(7);
        const std::vector<uint8_t> before = Save();
        // A new capture for each block, so that a report from an earlier one cannot satisfy the
        // check.
        QelAssertCapture capture;
        EXPECT_EQ(background->RestoreLiveData(hostile[i].data()), 0u) << i;
        EXPECT_TRUE(capture.Saw("BaseBackground::RestoreLiveData : the block does not describe a background")) << i;
        EXPECT_EQ(Save(), before) << i;
    }
}

TEST_F(BaseBackgroundTest, EventThreeIsSuddenDeathAndUnknownCodesAreReported)
{
    Make("", 0);
    for (uint32_t uCode : {0u, 1u, 2u, 4u}) background->OnEvent(uCode);
    EXPECT_EQ(background->GetLive().m_SuddenDeath, 0);
    // Has to come before code 7 is sent, because reports collects over the whole test.
    EXPECT_FALSE(reports.Saw("No Event of this type catered for"));
    background->OnEvent(3);
    EXPECT_EQ(background->GetLive().m_SuddenDeath, 1);
    background->OnEvent(7);
    EXPECT_TRUE(reports.Saw("No Event of this type catered for"));
}

// A cavern landscape (solid outside) gets its frame and a border body beyond each of its left,
// right and top edges, held in place; an open one gets none. The kill hook lets the bodies go.
TEST_F(BaseBackgroundTest, ACavernGetsItsFrameAndThreeBorderBodies)
{
    QelPtr<Postmaster> postmaster = PhysicsTest::MakePostmaster();
    postmaster->Start();
    QelPtr<PhysicsMan> physics = PhysicsTest::MakePhysicsMan();
    physics->Start();
    const float w = land.landscape->GetWorldWidth();
    const float h = land.landscape->GetWorldHeight();
    const float t = BaseBackground::kCavernBorderHalfThickness;
    struct Border
    {
        XVector2f centre, half;
    };
    // Each box is given by centre and half size, with its inner face on the edge of the land. The
    // left one spans x from -2t to 0 and y from -2t to h + 2t; the top one spans the same extra 2t
    // at both sides, so the corners are closed. With t = 10 and h = 512 the sides run from -20 to
    // 532.
    const Border expected[3] = {{{-t, h / 2}, {t, h / 2 + 2 * t}},
                                {{w + t, h / 2}, {t, h / 2 + 2 * t}},
                                {{w / 2, h + t}, {w / 2 + 2 * t, t}}};
    for (const bool bCavern : {false, true}) {
        // Set before Make, because the frame and the borders are made when the background starts.
        land.landscape->SetOutsideSolid(bCavern);
        Make("", 0);
        EXPECT_EQ(background->GetCavernMesh() != nullptr, bCavern);
        for (uint32_t i = 0; i < 3; ++i) {
            const AvatarHandle& border = background->GetCavernBorder(i);
            ASSERT_EQ(border.IsValid(), bCavern) << i;
            if (!bCavern) continue;
            EXPECT_EQ(border.GetPosition().x, expected[i].centre.x) << i;
            EXPECT_EQ(border.GetPosition().y, expected[i].centre.y) << i;
            EXPECT_EQ(border.GetHalfSize().x, expected[i].half.x) << i;
            EXPECT_EQ(border.GetHalfSize().y, expected[i].half.y) << i;
            EXPECT_TRUE(border.HasFlag(kAF_Active)) << i;
            EXPECT_TRUE(border.HasFlag(kAF_SensorSet)) << i;
            EXPECT_EQ(border.GetSensor(), static_cast<uint32_t>(Postmaster::GetSensorID("NullSensor"))) << i;
        }
        background->OnKill();
        for (uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(background->GetCavernBorder(i).IsValid()) << i;
        // Both are dropped before the next pass builds new ones, and before the physics manager is
        // released.
        background = nullptr;
        manager = nullptr;
    }
    physics = nullptr;
    postmaster = nullptr;
}

TEST_F(BaseBackgroundTest, TheSunTakesTheSettingsColourAndPlacement)
{
    Make("", 0);
    const XColor3f& diffuse = manager->GetLight()->GetDiffuseColor();
    EXPECT_FLOAT_EQ(diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(diffuse.g, 2.0f);
    EXPECT_FLOAT_EQ(diffuse.b, 0.5f);
    const auto* pTransform = static_cast<const XTransform*>(manager->GetShadowMapGroup()->GetCore());
    EXPECT_EQ(pTransform->GetTranslate().y, 20.0f);
    EXPECT_EQ(pTransform->GetRotate().z, 0.3f);
    // The placement must also mark the transform as changed, not just store the values.
    EXPECT_TRUE(pTransform->IsChanged());
}

// A land of kind 1 at 1536 x 768 keeps the art at its own size; at 2048 x 1024, the size the
// landscape screen gives a land of any kind, it is scaled as every other land, and nothing is
// reported at the round's start.
TEST_F(BaseBackgroundTest, OnlyTheOldKindAtTheOldSizeKeepsTheArtUnscaled)
{
    MatchSpecImage outside;
    // The match spec is global. This puts the blank image in its place and keeps the previous one
    // in outside until the second swap; a fatal assertion added in between would skip that swap.
    MatchSpec::Swap(outside);
    MatchSpec::SetNumRounds(1);
    g_Ms.CurrentRound = 0;
    // The scale is the land's width over the native 2048: 1536 gives 0.75 and 1024 gives 0.5. Kind
    // 1 is exempt at 1536 x 768 alone, as its row at 1024 x 512 shows.
    const struct
    {
        uint32_t kind;
        int32_t width, height;
        float scale;
    } cases[] = {
        {1, 1536, 768, 1.0f}, {1, 2048, 1024, 1.0f}, {1, 1024, 512, 0.5f}, {0, 1536, 768, 0.75f}, {3, 2048, 1024, 1.0f},
    };
    for (const auto& c : cases) {
        MatchSpec::SetLandKind(0, c.kind);
        land.landscape->CreateLandscape(0, c.width, c.height, false, false, false);
        // Cleared after the landscape is made, so that the entries checked below stem from Make.
        // Entries from other source files are tolerated.
        reports.Clear();
        Make("NativeWidth = 2048; NativeHeight = 1024;", 0);
        EXPECT_FLOAT_EQ(background->GetScale(), c.scale) << c.kind << " " << c.width;
        for (const auto& entry : reports.Entries())
            EXPECT_EQ(entry.file.find("BaseBackground"), std::string::npos) << c.kind << " " << c.width << ": " << entry.condition;
        background->OnKill();
        background = nullptr;
        manager = nullptr;
        theme.reset();
    }
    MatchSpec::Swap(outside);
}

TEST(BaseBackgroundRules, ScaleTiltWavesAndTheDayNightClip)
{
    QelAssertCapture reports;
    // A native size of 0 is reported and gives 1 instead of a division. In the last row width
    // gives 1 and height 0.5; the mismatch is reported and the width's ratio is used.
    const struct
    {
        uint32_t width, height, nativeWidth, nativeHeight;
        float scale;
        const char* report;
    } scales[] = {
        {2048, 1024, 2048, 1024, 1.0f, nullptr},
        {1024, 512, 2048, 1024, 0.5f, nullptr},
        {2048, 1024, 0, 1024, 1.0f, "Theme.NativeWidth && Theme.NativeHeight"},
        {2048, 512, 2048, 1024, 1.0f, "if these values aren't the same we are distorting the background art assets"},
    };
    for (const auto& s : scales) {
        QelAssertCapture capture;
        EXPECT_FLOAT_EQ(BaseBackground::BackgroundScale(s.width, s.height, s.nativeWidth, s.nativeHeight), s.scale);
        EXPECT_EQ(capture.Count(), s.report ? 1u : 0u);
        if (s.report) { EXPECT_TRUE(capture.Saw(s.report)); }
    }

    // An eighth of a turn, the tilt at full wind.
    constexpr float kQuarter = 0.785398163f;
    EXPECT_FLOAT_EQ(BaseBackground::WindTiltAngle(5.5f, 1.0f), -kQuarter);
    // Twice the speed tilts no further than 5.5 does, just to the other side. Still air keeps a
    // tilt of 0.3 of the eighth turn, here doubled by the second argument to about -0.471.
    EXPECT_FLOAT_EQ(BaseBackground::WindTiltAngle(-11.0f, 1.0f), kQuarter);
    EXPECT_FLOAT_EQ(BaseBackground::WindTiltAngle(0.0f, 2.0f), -0.3f * kQuarter * 2.0f);

    std::array<float, 4> phases = {1.0f, 1.0f, 1.0f, 1.0f};
    BaseBackground::StepWavePhases(phases);
    // Each wave has its own step: 0.15, 0.08, 0.1 and 0.04.
    EXPECT_FLOAT_EQ(phases[0], 0.85f);
    EXPECT_FLOAT_EQ(phases[1], 0.92f);
    EXPECT_FLOAT_EQ(phases[2], 0.9f);
    EXPECT_FLOAT_EQ(phases[3], 0.96f);
    // The limits are tested after the step, and a phase outside them is set to the opposite end
    // without carrying the remainder. 0.1 - 0.15 is below 0 and becomes 2 pi; 6.5 - 0.1 is still
    // above 2 pi and becomes 0; 6.3 - 0.04 is back in range and stays 6.26.
    phases = {0.1f, 0.0f, 6.5f, 6.3f};
    BaseBackground::StepWavePhases(phases);
    EXPECT_FLOAT_EQ(phases[0], kTwoPi) << "below 0";
    EXPECT_FLOAT_EQ(phases[1], kTwoPi);
    EXPECT_FLOAT_EQ(phases[2], 0.0f) << "above 2 pi";
    EXPECT_FLOAT_EQ(phases[3], 6.26f);

    EXPECT_FLOAT_EQ(BaseBackground::DayNightSpeed(12.0f, 120.0f), 0.1f);
    // A divisor of zero or less stops the clip instead of dividing by it or running it backwards.
    EXPECT_EQ(BaseBackground::DayNightSpeed(12.0f, 0.0f), 0.0f);
    EXPECT_EQ(BaseBackground::DayNightSpeed(12.0f, -3.0f), 0.0f);
}

}  // namespace
