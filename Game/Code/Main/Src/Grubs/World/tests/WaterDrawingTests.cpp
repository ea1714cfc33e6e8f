// The dynamic water's drawing over the real resource manager: the quads a build writes for each
// kind of droplet, the room they have, the ring of slots and its hand-over, the wedge batches, the
// blur passes, the sound, and a water without a renderer.
#include "WaterSceneSupport.h"

#include "Grubs/World/WaterDrawing.h"

#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/SmokeTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "XS/XCamera.h"
#include "XS/XGroup.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsShape.h"
#include "XS/XTransform.h"
#include "XS/XUniform.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Vertex = std::array<float, 4>;

// The four vertices of quad q of the set.
std::array<Vertex, 4> Quad(XPsVertexDataSet* pSet, uint32_t q)
{
    uint32_t nBytes = 0;
    const auto* p = reinterpret_cast<const float*>(pSet->GetData(&nBytes)) + q * 16;
    std::array<Vertex, 4> quad{};
    for (uint32_t v = 0; v < 4; ++v) quad[v] = {p[4 * v], p[4 * v + 1], p[4 * v + 2], p[4 * v + 3]};
    return quad;
}

std::array<float, 4> Value(XUniformInstance* pInstance)
{
    const XVector4f& v = QelDynamicCast<XUniformVector4f>(pInstance->GetContents())->GetValue();
    return {v.x, v.y, v.z, v.w};
}

// A droplet at rest inside the water: its wobble amplitude is 0, so its quads sit at (x, y).
Droplet Blocked(float x, float y, float fBlend, float fx, float fy)
{
    Droplet d{};
    d.x = x;
    d.y = y;
    d.fFrontBlend = fBlend;
    d.fInverseDensity = 5.0f;
    d.fPairForceX = fx;
    d.fPairForceY = fy;
    d.nAgitation = 20;  // no splash radius
    return d;
}

class WaterDrawingTest : public WaterTest::WaterWorldTest<DynamicWaterMan>
{
protected:
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override
    {
        WaterWorldTest::SetUp();
        smoke = std::make_unique<GrubsTest::SmokeScope>();
    }
    void TearDown() override
    {
        scope.water = nullptr;
        smoke.reset();
    }

    WaterDrawing& drawing() { return water().GetDrawing(); }
    void Start()
    {
        QelAssertCapture asserts;
        water().Init();
        EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Entries()[0].condition : "");
    }
    void Build(const std::vector<Droplet>& droplets, const std::vector<uint8_t>& masks)
    {
        drawing().BuildGeometry(droplets.data(), masks.data(), static_cast<uint32_t>(droplets.size()));
    }

    std::unique_ptr<GrubsTest::SmokeScope> smoke;
};

TEST_F(WaterDrawingTest, EachKindOfDropletGetsItsQuads)
{
    Start();
    constexpr float kWeak = 0.001f;   // |f|^2 below 0.00001
    constexpr float kStrong = 0.01f;  // |f|^2 = 0.0001
    struct Row
    {
        const char* name;
        Droplet droplet;
        uint8_t mask;
        bool mirrored;
        uint32_t droplets, fronts;
        Vertex position;  // the first vertex of the droplet quad
        Vertex data;      // the first vertex of its data
    };
    const Row rows[] = {
        // Enclosed and pushed within the front blend: a droplet quad only, h 9.9.
        {"enclosed", Blocked(10, 20, 10, kStrong, 0), 0xFF, false, 1, 0, {10, 20, 0, 9.9f}, {1.6f + 0.5f, 0, 1, 0}},
        {"enclosed mirrored", Blocked(10, 20, 10, kStrong, 0), 0xFF, true, 1, 0, {10, 20, 0, -9.9f}, {2.1f, 0, 1, 0}},
        // Blend 0 or below: h is half the clamped blend, 0.
        {"enclosed, blend 0", Blocked(10, 20, 0, kStrong, 0), 0xFF, false, 1, 0, {10, 20, 0, 0}, {2.6f, 0, 1, 0}},
        {"enclosed, blend -5", Blocked(10, 20, -5, kStrong, 0), 0xFF, false, 1, 0, {10, 20, 0, 0}, {1.6f + 0.75f, 0, 1, 0}},
        // A free neighbour: h is half the blend; a weak force keeps the plain axis.
        {"at the edge, weak push", Blocked(10, 20, 5, kWeak, 0), 0x0F, false, 1, 0, {10, 20, 0, 2.5f}, {2.35f, 0, 1, 0}},
        // Pushed at the edge: the axis lies across the force, length ρ.
        {"at the edge, pushed", Blocked(10, 20, 5, 0, kStrong), 0x0F, false, 1, 0, {10, 20, 0, 2.5f}, {-2.35f, 0, 1, 0}},
        // Blend 19: a front; with a free neighbour a droplet quad too, t 0 when pushed.
        {"front, enclosed", Blocked(10, 20, 19, kStrong, 0), 0xFF, false, 0, 1, {}, {}},
        {"front at the edge", Blocked(10, 20, 19, 0, kStrong), 0x01, false, 1, 1, {10, 20, 0, 9.5f}, {-1.65f, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        Droplet d = row.droplet;
        if (row.mirrored) d.uFlags |= Droplet::kMirrorBit;
        Build({d}, {row.mask});
        const uint32_t s = drawing().GetRingIndex();
        EXPECT_EQ(drawing().GetDropletGeometry(s)->GetPrimitiveCount(), row.droplets) << row.name;
        EXPECT_EQ(drawing().GetFrontGeometry(s)->GetPrimitiveCount(), row.fronts) << row.name;
        if (row.droplets == 1) {
            const auto position = Quad(drawing().GetDropletPositions(s), 0);
            const auto data = Quad(drawing().GetDropletData(s), 0);
            for (uint32_t v = 0; v < 4; ++v) {
                const float fEnd = v < 2 ? 0.0f : 1.0f;
                const float fSide = v == 1 || v == 2 ? 1.0f : 0.0f;
                for (uint32_t c = 0; c < 4; ++c) {
                    EXPECT_NEAR(position[v][c], c == 2 ? fEnd : row.position[c], 1e-3f) << row.name << " v" << v << c;
                    EXPECT_NEAR(data[v][c], c == 3 ? fSide : row.data[c], 1e-3f) << row.name << " v" << v << c;
                }
            }
        }
        if (row.fronts == 1) {
            const auto front = Quad(drawing().GetFrontPositions(s), 0);
            const std::array<Vertex, 4> expected = {{{10, 20, 0, 0}, {10, 20, 0, 0}, {10, 20, -10, 0}, {10, 20, -10, 0}}};
            EXPECT_EQ(front, expected) << row.name;
        }
    }

    // No droplets: nothing to draw.
    Build({}, {});
    EXPECT_EQ(drawing().GetDropletGeometry(drawing().GetRingIndex())->GetPrimitiveCount(), 0u);
    EXPECT_EQ(drawing().GetFrontGeometry(drawing().GetRingIndex())->GetPrimitiveCount(), 0u);
}

// A droplet that moved freely wobbles about its place by the wobble table at index
// (trunc(20 x + 20 y) + counter) mod 256; a mirrored front lies a hair behind.
TEST_F(WaterDrawingTest, FreeDropletsWobbleAndMirroredFrontsSitBehind)
{
    Start();
    Droplet d = Blocked(1.0f, 0.6f, 10.0f, 0.0f, 0.0f);
    d.fInverseDensity = 0.0f;
    Build({d}, {0x0F});
    ASSERT_EQ(drawing().GetWobbleCounter(), -5);
    const float fAmplitude = 5.0f * (1.0f - 0.5f) * 0.2f;
    const auto wobble = [](uint32_t k) { return 0.25f * std::sin(2.0f * std::numbers::pi_v<float> * k / 256.0f); };
    const auto position = Quad(drawing().GetDropletPositions(drawing().GetRingIndex()), 0);
    EXPECT_NEAR(position[0][0], 1.0f + fAmplitude * wobble(27), 1e-5f);
    EXPECT_NEAR(position[0][1], 0.6f + fAmplitude * wobble(27 + 64), 1e-5f);

    Droplet front = Blocked(4.0f, 2.0f, 25.0f, 0.0f, 0.0f);
    front.fInverseDensity = 0.0f;
    front.uFlags |= Droplet::kMirrorBit;
    Build({front}, {0xFF});
    // The front's amplitude lacks the factor (1 - σ): (5 - 0) 0.2 = 1.
    const auto quad = Quad(drawing().GetFrontPositions(drawing().GetRingIndex()), 0);
    const uint32_t k = (120u - 10u) & 0xFF;
    EXPECT_NEAR(quad[0][0], 4.0f + wobble(k), 1e-5f);
    EXPECT_NEAR(quad[2][1], 2.0f + wobble((k + 64) & 0xFF), 1e-5f);
    EXPECT_EQ(quad[0][3], -0.0001f);
}

TEST_F(WaterDrawingTest, ABuildWritesAtMostTheRoomOfEachKindAndReportsOnce)
{
    Start();
    std::vector<Droplet> droplets(WaterDrawing::kMaxQuads + 3, Blocked(10, 20, 19, 0, 0.01f));
    std::vector<uint8_t> masks(droplets.size(), 0x01);
    QelAssertCapture asserts;
    Build(droplets, masks);
    Build(droplets, masks);
    EXPECT_EQ(asserts.Count(), 1u);
    const uint32_t s = drawing().GetRingIndex();
    EXPECT_EQ(drawing().GetDropletGeometry(s)->GetPrimitiveCount(), WaterDrawing::kMaxQuads);
    EXPECT_EQ(drawing().GetFrontGeometry(s)->GetPrimitiveCount(), WaterDrawing::kMaxQuads);
    EXPECT_EQ(drawing().GetDropletPositions(s)->GetElementCount(), int32_t(4 * WaterDrawing::kMaxQuads));
}

// Three slots: each build writes the next, each preparation shows the one the last build wrote,
// and a reset empties them all. The slots hang under the water's transform into the world.
TEST_F(WaterDrawingTest, TheRingOfSlotsTurnsAndThePreparationShowsTheLastBuilt)
{
    scope.water = nullptr;
    WaterTest::WaterSettings settings;
    settings.fScale = 2.0f;
    WaterTest::WriteWaterOptions(settings);
    scope.water = new DynamicWaterMan();
    Start();

    XGroup* pGroup = drawing().GetWaterGroup();
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetChildCount(), 0u) << "no water, nothing to draw";
    auto* pTransform = QelDynamicCast<XTransform>(pGroup->GetCore());
    ASSERT_NE(pTransform, nullptr);
    EXPECT_EQ(pTransform->GetTranslate().x, -1536.0f) << "D = 1536 s - 1536";
    EXPECT_EQ(pTransform->GetScale().x, 2.0f);
    EXPECT_EQ(pTransform->GetScale().z, 1.0f);
    EXPECT_NE(drawing().GetWaterNode(), nullptr);

    // A droplet at the edge, then one in a front too: the shapes with quads hang.
    const std::vector<Droplet> edge = {Blocked(10, 20, 5, 0, 0)};
    const std::vector<Droplet> front = {Blocked(10, 20, 19, 0, 0)};
    struct Row
    {
        uint32_t ring;
        const std::vector<Droplet>* droplets;
        uint32_t shapes;
    };
    for (const Row& row : {Row{1, &edge, 1}, Row{2, &front, 2}, Row{0, &edge, 1}, Row{1, &front, 2}}) {
        const uint32_t uShown = pGroup->GetChildCount();
        Build(*row.droplets, {0x0F});
        EXPECT_EQ(drawing().GetRingIndex(), row.ring);
        EXPECT_EQ(pGroup->GetChildCount(), uShown) << "the build does not show its slot";
        drawing().HandOverRingSlot();
        ASSERT_EQ(pGroup->GetChildCount(), row.shapes);
        EXPECT_EQ(pGroup->GetChild(0), static_cast<XNode*>(drawing().GetDropletShape(row.ring)));
        if (row.shapes == 2) {
            EXPECT_EQ(pGroup->GetChild(1), static_cast<XNode*>(drawing().GetFrontShape(row.ring)));
        }
    }
    EXPECT_EQ(drawing().GetWobbleCounter(), -20);

    water().Reset();
    for (uint32_t s = 0; s < WaterDrawing::kRingSlots; ++s)
        EXPECT_EQ(drawing().GetDropletGeometry(s)->GetPrimitiveCount(), 0u) << s;
    EXPECT_EQ(pGroup->GetChildCount(), 0u);
}

// The droplets' multi-shape of every slot: two rings of twelve wedges over the slot's droplet
// set, each batch with "parms", "parms2" and "cossin" in that order; the last wedge ends at 0.
TEST_F(WaterDrawingTest, TheDropletsAreTwoRingsOfTwelveWedges)
{
    Start();
    const float fTheta = std::numbers::pi_v<float> / 6.0f;
    for (uint32_t s = 0; s < WaterDrawing::kRingSlots; ++s) {
        XPsMultiShape* pShape = drawing().GetDropletShape(s);
        ASSERT_EQ(pShape->GetBatchCount(), 24u);
        EXPECT_EQ(std::string(pShape->GetName().CStr()), "WaterDroplets");
        EXPECT_EQ(std::string(drawing().GetFrontShape(s)->GetName().CStr()), "WaterFront");
        for (uint32_t b = 0; b < 24; ++b) {
            XPsGeoBatch* pBatch = pShape->GetBatch(b);
            EXPECT_EQ(pBatch->GetGeometry(), drawing().GetDropletGeometry(s));
            ASSERT_EQ(pBatch->GetUniformCount(), 3u);
            const char* names[] = {"parms", "parms2", "cossin"};
            for (uint32_t u = 0; u < 3; ++u)
                EXPECT_EQ(std::string(pBatch->GetUniform(u)->GetContents()->GetName().CStr()), names[u]);
            const bool bBody = b < 12;
            EXPECT_EQ(Value(pBatch->GetUniform(0)), (bBody ? std::array<float, 4>{0, 1, 5, 0} : std::array<float, 4>{1, 1, 0, 0}));
            EXPECT_EQ(Value(pBatch->GetUniform(1)), (bBody ? std::array<float, 4>{1, 1, 0, 0} : std::array<float, 4>{1, -1, 0, 0}));
            const uint32_t k = b % 12;
            const auto cossin = Value(pBatch->GetUniform(2));
            const float a1 = k == 11 ? 0.0f : fTheta * (k + 1);
            EXPECT_NEAR(cossin[0], std::cos(fTheta * k), 1e-6f);
            EXPECT_NEAR(cossin[1], std::sin(fTheta * k), 1e-6f);
            EXPECT_EQ(cossin[2], std::cos(a1)) << b;
            EXPECT_EQ(cossin[3], std::sin(a1)) << b;
        }
    }
}

TEST_F(WaterDrawingTest, TheBlurSpreadsByTheCameraDistance)
{
    struct Row
    {
        float z, factor;
    };
    for (const Row& row : {Row{0, 5}, Row{-250, 5}, Row{-475, 3}, Row{-700, 1}, Row{-2000, 1}})
        EXPECT_FLOAT_EQ(WaterDrawing::BlurZoomFactor(row.z), row.factor) << row.z;

    // The landscape's camera 475 units off; no water surfaces yet: the offsets stay as made.
    auto* pCamera = QelDynamicCast<XCamera>(smoke->setup.script->FindLayer("Main:Landscape")->GetCamera());
    pCamera->SetPosition(100.0f, 50.0f, 475.0f);
    pCamera->SetTarget(100.0f, 50.0f, 0.0f);
    pCamera->SetUpDirection(0.0f, 1.0f, 0.0f);
    Start();
    EXPECT_NEAR(drawing().GetBlurZoomFactor(), 3.0f, 1e-4f);
    for (const char* pszLayer : {"RenderWater:WaterFront", "BlurWaterV:WaterFront", "BlurWaterH:WaterFront"})
        EXPECT_EQ(smoke->setup.script->FindLayer(pszLayer)->GetCamera(), static_cast<IXCamera*>(pCamera)) << pszLayer;
    const auto offset = [this](WaterDrawing::eBlur eIndex) {
        const XVector4f& v = drawing().GetBlurOffset(eIndex)->GetValue();
        return std::array<float, 4>{v.x, v.y, v.z, v.w};
    };
    EXPECT_FALSE(drawing().RefreshBlurPasses());
    EXPECT_EQ(offset(WaterDrawing::kBlur_Vertical), (std::array<float, 4>{}));

    // Surfaces of 640 x 360 (Water1Col), 320 x 180 (Water2Col) and 160 x 90 (Water3Col): only the
    // spread's component and the sizes are written.
    smoke->setup.AddSurface("Water1Col", 640, 360);
    smoke->setup.AddSurface("Water2Col", 320, 180);
    smoke->setup.AddSurface("Water3Col", 160, 90);
    EXPECT_TRUE(drawing().RefreshBlurPasses());
    const auto vertical = offset(WaterDrawing::kBlur_Vertical);
    const auto horizontal = offset(WaterDrawing::kBlur_Horizontal);
    EXPECT_NEAR(vertical[1], 3.0f / 180.0f, 1e-6f);
    EXPECT_EQ((std::array<float, 3>{vertical[0], vertical[2], vertical[3]}), (std::array<float, 3>{0, 160, 90}));
    EXPECT_NEAR(horizontal[0], 3.0f / 320.0f, 1e-6f);
    EXPECT_EQ((std::array<float, 3>{horizontal[1], horizontal[2], horizontal[3]}), (std::array<float, 3>{0, 320, 180}));

    // Each blur pass reads its surface through "InputTexture" with the "WaterBlur" program.
    const std::pair<const char*, const char*> passes[] = {{"BlurWaterV:WaterFront", "InputTexture=Water2Col"},
                                                         {"BlurWaterH:WaterFront", "InputTexture=Water1Col"}};
    for (const auto& [pszLayer, pszTexture] : passes) {
        XInteriorNode* pRoot = smoke->setup.manager->GetLayerRoot(pszLayer);
        ASSERT_NE(pRoot, nullptr);
        std::vector<XPsShape*> shapes;
        const std::function<void(XNode*)> walk = [&](XNode* pNode) {
            if (auto* pShape = QelDynamicCast<XPsShape>(pNode)) shapes.push_back(pShape);
            if (auto* pInterior = QelDynamicCast<XInteriorNode>(pNode))
                for (uint32_t i = 0; i < pInterior->GetChildCount(); ++i) walk(pInterior->GetChild(i));
        };
        walk(pRoot);
        ASSERT_EQ(shapes.size(), 1u) << pszLayer;
        XPsShaderInstance* pShader = GrubsTest::ShaderOf(shapes[0]);
        EXPECT_EQ(GrubsTest::ProgramName(pShader, 1), "Root.Water.RenderBlurWater.Frag");
        EXPECT_EQ(GrubsTest::Textures(pShader), std::vector<std::string>{pszTexture});
    }
}

TEST_F(WaterDrawingTest, TheWaterSoundFollowsTheSplashingClampedAndIsSilentWithoutItsEvent)
{
    {
        GrubsTest::SoundTestScope sound({{WaterDrawing::kSoundEvent, 0, true, {"Intensity", "Volume"}}});
        Start();
        ASSERT_NE(drawing().GetSound(), nullptr);
        EXPECT_EQ(sound.Playing(), std::vector<std::string>{WaterDrawing::kSoundEvent});
        struct Row
        {
            float intensity, volume, expectedIntensity, expectedVolume;
        };
        for (const Row& row : {Row{0.5f, 0.25f, 0.5f, 0.25f}, Row{-1.0f, 2.0f, 0.0f, 0.99f}}) {
            drawing().UpdateSound({30.0f, 40.0f}, row.intensity, row.volume);
            EXPECT_FLOAT_EQ(sound.Parameter(WaterDrawing::kSoundEvent, "Intensity"), row.expectedIntensity);
            EXPECT_FLOAT_EQ(sound.Parameter(WaterDrawing::kSoundEvent, "Volume"), row.expectedVolume);
        }
        EXPECT_EQ(drawing().GetSound()->GetPosition().x, 30.0f);
        scope.water = nullptr;
        EXPECT_TRUE(sound.Playing().empty()) << "the water's end stops its sound";
    }
    scope.water = new DynamicWaterMan();
    GrubsTest::SoundTestScope silent({{"Fracas/Water/Splash", 0, false, {}}});
    Start();
    EXPECT_EQ(drawing().GetSound(), nullptr);
    drawing().UpdateSound({1.0f, 2.0f}, 0.5f, 0.5f);
    EXPECT_TRUE(silent.Playing().empty());
}

// Headless: no render object, the ring still turns, the creators find nothing to keep, and the
// simulation is the same as drawn.
TEST(WaterDrawingHeadlessTest, WithoutARendererTheWaterMakesNothingToDraw)
{
    LandscapeTest::LandscapeScope land;
    WaterTest::LogicalTasks tasks;
    WaterTest::WaterScope<DynamicWaterMan> scope;
    scope.water->Init();
    WaterDrawing& drawing = scope.water->GetDrawing();
    EXPECT_EQ(drawing.GetDropletGeometry(0), nullptr);
    EXPECT_EQ(drawing.GetWaterGroup(), nullptr);
    const Droplet d = Blocked(10, 20, 5, 0, 0);
    const uint8_t mask = 0x0F;
    drawing.BuildGeometry(&d, &mask, 1);
    drawing.HandOverRingSlot();
    EXPECT_EQ(drawing.GetRingIndex(), 1u);
    EXPECT_EQ(DynamicWaterMan::CreateWaterGeometry(nullptr), S_OK);
    EXPECT_EQ(drawing.GetWaterNode(), nullptr);
}

}  // namespace
