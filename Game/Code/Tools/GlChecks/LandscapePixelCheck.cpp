// The 3-D landscape on the headless GL with the shipped content, seen straight on as the match's
// camera sees it, through the standard and the fast program: land where the landscape has land,
// and the cleared colour where it has none, both over the skirt the random landscape lays round
// the land's edge (where a creature standing on the land stands) and in the crater a blast digs.

#include "GlCheckSupport.h"

#include "Grubs/Landscape/Landscape3D.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/ILandscape3D.h"

#include "XS/XCamera.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kLandFrameWidth = 256;
constexpr int32_t kLandFrameHeight = 128;

constexpr const char* kLandscapeScript =
    "Define Surface 'OSC' Format 'ARGB8' Width %100 Height %100 MinFilter 'Nearest' MagFilter 'Nearest'\n"
    "Define Surface 'OSD' Format 'DEPTH24STENCIL8' Width %100 Height %100\n"
    "Define Canvas 'Offscreen' Colour 'OSC' Depth 'OSD'\n"
    "Define Pass 'ForegroundShadow' Using Canvas None Disabled { 'Shadow' }\n"
    "Define Pass 'Main' Using Canvas 'Offscreen' Clear Colour(0,0,255,255) Clear Depth { 'Landscape' }\n";

// A landscape of 256 x 128 pixels (128 x 64 world units), as the random generator leaves one:
// land up to world height 32 at the front layer; above it the skirt, sloping from the back layer
// down towards the skirt's bottom over 16 units; then nothing. The back map is the skirt's bottom.
constexpr int32_t kLandPixels = 64;
constexpr int32_t kSkirtPixels = 32;
constexpr uint16_t kSkirtBottom = 19837;

// The camera: straight on at the landscape's middle from 200 units, its view 125 units wide at
// the land's front layer (16 units in front of the landscape's plane).
constexpr float kEyeZ = 200.0f;
constexpr float kFrontZ = 16.0f;
constexpr float kHalfWidthAtOne = 0.34f;

using LandRgb = std::array<int, 3>;

class LandscapeFrame
{
public:
    explicit LandscapeFrame(std::vector<uint8_t> texels) : m_texels(std::move(texels)) {}

    // The pixel where the camera sees the world point (x, y) of the land's front layer.
    LandRgb AtWorld(float x, float y) const
    {
        const float halfWidth = kHalfWidthAtOne * (kEyeZ - kFrontZ);
        const float halfHeight = halfWidth * kLandFrameHeight / kLandFrameWidth;
        const int px = static_cast<int>((x - 64.0f) / halfWidth * (kLandFrameWidth / 2) + kLandFrameWidth / 2);
        const int py = static_cast<int>((y - 32.0f) / halfHeight * (kLandFrameHeight / 2) + kLandFrameHeight / 2);
        const uint8_t* p = &m_texels[(static_cast<size_t>(py) * kLandFrameWidth + static_cast<size_t>(px)) * 4];
        return {p[0], p[1], p[2]};
    }

    static bool IsCleared(const LandRgb& c) { return c[0] < 8 && c[1] < 8 && c[2] > 247; }

private:
    std::vector<uint8_t> m_texels;  // rows from the bottom
};

// The game's renderer factory while it lives; the renderer it made goes with it, before the
// scene that draws it.
class LandscapeRendererScope
{
public:
    LandscapeRendererScope() : m_pOldFactory(SetLandscape3DFactory(&Landscape3D::Create)) {}
    ~LandscapeRendererScope()
    {
        delete g_pLodLand;
        g_pLodLand = nullptr;
        SetLandscape3DFactory(m_pOldFactory);
    }
    LandscapeRendererScope(const LandscapeRendererScope&) = delete;
    LandscapeRendererScope& operator=(const LandscapeRendererScope&) = delete;

private:
    Landscape3DFactory m_pOldFactory;
};

class LandscapePixelCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCamera->SetFrustum({-kHalfWidthAtOne, kHalfWidthAtOne, -kHalfWidthAtOne / 2, kHalfWidthAtOne / 2, 1.0f, 1000.0f, false});
        m_pCamera->SetPosition(64.0f, 32.0f, kEyeZ);
        m_pCamera->SetTarget(64.0f, 32.0f, 0.0f);
        m_pCamera->SetUpDirection(0.0f, 1.0f, 0.0f);
    }

    // The landscape's maps as above; its spans read from the front map, as the landscape reads
    // land from a height map.
    void MakeLandscape(BaseLandscape& land, bool bFastShader)
    {
        land.SetScale(0.5f);
        land.CreateLandscape(0, 256, 128, false, false, bFastShader);
        ASSERT_NE(g_pLodLand, nullptr);
        const uint32_t W = g_pLodLand->GetHeightMapWidth(), H = g_pLodLand->GetHeightMapHeight();
        const auto back = static_cast<uint16_t>(g_pLodLand->GetDepthLayer(ILandscape3D::kDepthLayer_BackHeight));
        const auto front = static_cast<uint16_t>(g_pLodLand->GetDepthLayer(ILandscape3D::kDepthLayer_FrontHeight));
        uint16_t* pFront = g_pLodLand->GetFrontHeightMap();
        uint16_t* pBack = g_pLodLand->GetBackHeightMap();
        for (uint32_t r = 0; r < H; ++r) {
            uint16_t value = 0;
            if (r < uint32_t(kLandPixels))
                value = front;
            else if (r < uint32_t(kLandPixels + kSkirtPixels))
                value = static_cast<uint16_t>(back - (back - kSkirtBottom) * (r - kLandPixels) / kSkirtPixels);
            for (uint32_t c = 0; c < W; ++c) {
                pFront[r * W + c] = value;
                pBack[r * W + c] = kSkirtBottom;
            }
        }
        land.RebuildSpansFromHeightMap();
        ASSERT_TRUE(land.IsPointInLand(64.0f, 30.0f));
        ASSERT_FALSE(land.IsPointInLand(64.0f, 33.0f));
        g_pLodLand->SetVisible(true);
    }

    // Runs the renderer's frame updates (its queued jobs, one section a list each) and draws.
    LandscapeFrame Draw(GlCheckScene& scene, uint32_t uUpdates)
    {
        auto* pRenderer = static_cast<Landscape3D*>(g_pLodLand);
        pRenderer->SetLODDistances(1000.0f, 2000.0f, 4000.0f);
        for (uint32_t i = 0; i < uUpdates; ++i) pRenderer->Update(m_pCamera, m_pCamera, -1000.0f);
        pRenderer->UpdateShaderConstants();
        QelAssertCapture asserts;
        EXPECT_EQ(scene.Manager().Render(16), S_OK);
        EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Entries()[0].condition : "");
        return LandscapeFrame(scene.ReadCanvas("Offscreen", kLandFrameWidth, kLandFrameHeight));
    }

    QelPtr<XCamera> m_pCamera = new XCamera;
};

// Both programs: the standard one and the fast one.
TEST_F(LandscapePixelCheck, TheLandIsDrawnWhereTheLandscapeHasLandAndNotOverItsSkirtNorInACrater)
{
    GlCheckScene scene(kLandFrameWidth, kLandFrameHeight, kLandscapeScript);
    ASSERT_TRUE(scene.IsReady());
    scene.Script().FindLayer("Main:Landscape")->SetCamera(m_pCamera);
    for (const bool bFast : {false, true}) {
        SCOPED_TRACE(bFast ? "the fast program" : "the standard program");
        const LandscapeRendererScope renderer;
        BaseLandscape land;
        MakeLandscape(land, bFast);

        const LandscapeFrame before = Draw(scene, 1);
        for (const auto& [x, y] : {std::pair{20.0f, 10.0f}, std::pair{64.0f, 16.0f}, std::pair{100.0f, 28.0f}})
            EXPECT_FALSE(LandscapeFrame::IsCleared(before.AtWorld(x, y))) << "land at " << x << ", " << y;
        // Over the skirt, where a creature standing on the land stands, and above it: no land.
        for (const auto& [x, y] : {std::pair{30.0f, 35.0f}, std::pair{64.0f, 40.0f}, std::pair{64.0f, 46.0f}, std::pair{90.0f, 56.0f}})
            EXPECT_TRUE(LandscapeFrame::IsCleared(before.AtWorld(x, y))) << "no land at " << x << ", " << y;

        // A blast of radius 10 in the land's middle: the crater shows what lies behind the land,
        // the land round it stays.
        land.Gouge(64.0f, 16.0f, 10.0f);
        ASSERT_FALSE(land.IsPointInLand(64.0f, 16.0f));
        const LandscapeFrame after = Draw(scene, 8);
        for (const auto& [x, y] : {std::pair{64.0f, 16.0f}, std::pair{60.0f, 12.0f}, std::pair{69.0f, 19.0f}})
            EXPECT_TRUE(LandscapeFrame::IsCleared(after.AtWorld(x, y))) << "the crater at " << x << ", " << y;
        for (const auto& [x, y] : {std::pair{20.0f, 10.0f}, std::pair{64.0f, 3.0f}, std::pair{100.0f, 28.0f}}) {
            EXPECT_FALSE(LandscapeFrame::IsCleared(after.AtWorld(x, y))) << "land at " << x << ", " << y;
            EXPECT_EQ(after.AtWorld(x, y), before.AtWorld(x, y)) << "far from the crater at " << x << ", " << y;
        }
    }
}

}  // namespace
