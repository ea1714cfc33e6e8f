// The dynamic water on the headless GL with the shipped content: a block of droplets in a 64 x 48
// frame, drawn by the water's pass and its two blurs as the render manager draws them, leaves
// water in "Water3Col" where the droplets are and the cleared colour elsewhere.

#include "GlCheckSupport.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/World/DynamicWaterMan.h"


#include "XRm/SceneScript.h"

#include "XS/XCamera.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kWaterScript =
    "Define Surface 'Water1Col' Format 'ARGB8' Width %50 Height %50\n"
    "Define Surface 'Water2Col' Format 'ARGB8' Width %50 Height %50\n"
    "Define Surface 'Water3Col' Format 'ARGB8' Width %50 Height %50\n"
    "Define Canvas 'Water1' Colour 'Water1Col' Depth None\n"
    "Define Canvas 'Water2' Colour 'Water2Col' Depth None\n"
    "Define Canvas 'Water' Colour 'Water3Col' Depth None\n"
    "Define Pass 'Main' Using Canvas None Clear Colour(0,0,0,255) { 'Landscape' }\n"
    "Define Pass 'RenderWater' Using Canvas 'Water1' Clear Colour(0,0,0,0) { 'WaterFront' }\n"
    "Define Pass 'BlurWaterH' Using Canvas 'Water2' Clear Colour(0,0,0,0) { 'WaterFront' }\n"
    "Define Pass 'BlurWaterV' Using Canvas 'Water' Clear Colour(0,0,0,0) { 'WaterFront' }\n";

// Both water styles at scale 1: simulation space is the world.
void WriteWaterOptions()
{
    GameOptions::Create();
    for (const char* pszStyle : {"Old", "New"}) {
        const auto set = [pszStyle](const char* pszKey, float fValue) {
            GameOptions::SetFloat((std::string(pszStyle) + pszKey).c_str(), fValue);
        };
        set("WaterGravity", -0.04f);
        set("WaterViscosity", 0.02f);
        set("WaterPressure", 3.0f);
        set("WaterPressureRange", 2.8f);
        set("WaterBlurScaleModifier", 1.0f);
        set("WaterFrontScale", 1.0f);
        set("WaterScale", 1.0f);
    }
}

// A block of droplets at the water's edge two units apart over x 16 .. 30 and y 8 .. 18 of a
// view of x 0 .. 64 and y 0 .. 48.
std::vector<Droplet> DropletBlock()
{
    std::vector<Droplet> droplets;
    for (float y = 8.0f; y <= 18.0f; y += 2.0f)
        for (float x = 16.0f; x <= 30.0f; x += 2.0f) {
            Droplet d{};
            d.x = x;
            d.y = y;
            d.fFrontBlend = 10.0f;
            d.fInverseDensity = 5.0f;
            d.nAgitation = 20;
            droplets.push_back(d);
        }
    return droplets;
}

TEST(WaterPixelCheck, DropletsLeaveWaterWhereTheyAreAndTheClearedColourElsewhere)
{
    GlCheckScene scene(64, 48, kWaterScript);
    ASSERT_TRUE(scene.IsReady());
    // The landscape's camera, which the water takes: straight on at the view's middle.
    QelPtr<XCamera> pCamera = new XCamera;
    pCamera->SetFrustum({-32.0f, 32.0f, -24.0f, 24.0f, 1.0f, 1000.0f, true});
    pCamera->SetPosition(32.0f, 24.0f, 100.0f);
    pCamera->SetTarget(32.0f, 24.0f, 0.0f);
    pCamera->SetUpDirection(0.0f, 1.0f, 0.0f);
    scene.Script().FindLayer("Main:Landscape")->SetCamera(pCamera);

    WriteWaterOptions();
    {
        QelPtr<DynamicWaterMan> pWater = new DynamicWaterMan();
        {
            QelAssertCapture quiet;  // no "scripts:/scripts/Water.txt" is shipped
            pWater->Init();
        }
        const std::vector<Droplet> droplets = DropletBlock();
        const std::vector<uint8_t> masks(droplets.size(), 0x0F);
        WaterDrawing& drawing = pWater->GetDrawing();
        drawing.BuildGeometry(droplets.data(), masks.data(), static_cast<uint32_t>(droplets.size()));
        drawing.HandOverRingSlot();
        ASSERT_TRUE(drawing.RefreshBlurPasses());

        QelAssertCapture asserts;
        ASSERT_EQ(scene.Manager().Render(16), S_OK);
        EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Entries()[0].condition : "");

        const std::vector<uint8_t> texels = scene.ReadCanvas("Water", 32, 24);
        // Half-size texels: (x, y) of the surface shows world (2x + 1, 2y + 1).
        const auto texel = [&](uint32_t x, uint32_t y) { return &texels[(y * 32 + x) * 4]; };
        for (const auto& [x, y] : {std::pair{11u, 6u}, std::pair{10u, 5u}, std::pair{12u, 7u}}) {
            const uint8_t* p = texel(x, y);
            EXPECT_GT(p[3], 150) << "water covers " << x << ", " << y;
            EXPECT_GT(p[0], 150) << x << ", " << y;
            EXPECT_EQ(p[0], p[2]) << "the pass writes a grey shade the theme tints";
        }
        for (const auto& [x, y] : {std::pair{1u, 1u}, std::pair{28u, 20u}, std::pair{11u, 18u}, std::pair{25u, 6u}}) {
            const uint8_t* p = texel(x, y);
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0, 0, 0, 0})) << x << ", " << y;
        }
        // The blurs soften the block's edge: a texel just outside it holds a little water.
        EXPECT_GT(texel(17, 6)[3], 0);
        EXPECT_LT(texel(17, 6)[3], texel(11, 6)[3]);
    }
    GameOptions::Release();
}

}  // namespace
