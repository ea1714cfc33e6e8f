// The dynamic water on the headless GL with the shipped content: a block of droplets in a 64 x 48
// frame, drawn by the water's pass and its two blurs as the render manager draws them, leaves
// water in "Water3Col" where the droplets are and the cleared colour elsewhere; and the frame's
// final combination lays that water over the backdrop, never over a creature standing in it.

#include "GlCheckSupport.h"

#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/SceneObjects.h"
#include "Grubs/Landscape/SmokeEffect.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "XRm/SceneScript.h"

#include "XS/XCamera.h"
#include "XS/XGroup.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XRenderAttributes.h"
#include "XS/XUniform.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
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

// The water manager's drawing holds the block of droplets, every droplet wet, its blur passes ready.
void DrawDropletBlock(DynamicWaterMan& water)
{
    const std::vector<Droplet> droplets = DropletBlock();
    const std::vector<uint8_t> masks(droplets.size(), 0x0F);
    WaterDrawing& drawing = water.GetDrawing();
    drawing.BuildGeometry(droplets.data(), masks.data(), static_cast<uint32_t>(droplets.size()));
    drawing.HandOverRingSlot();
    ASSERT_TRUE(drawing.RefreshBlurPasses());
}

// The landscape's camera, which the water takes: straight on at the view's middle, x 0 .. 64 and
// y 0 .. 48 of the landscape's plane.
QelPtr<XCamera> StraightOnCamera()
{
    QelPtr<XCamera> pCamera = new XCamera;
    pCamera->SetFrustum({-32.0f, 32.0f, -24.0f, 24.0f, 1.0f, 1000.0f, true});
    pCamera->SetPosition(32.0f, 24.0f, 100.0f);
    pCamera->SetTarget(32.0f, 24.0f, 0.0f);
    pCamera->SetUpDirection(0.0f, 1.0f, 0.0f);
    return pCamera;
}

TEST(WaterPixelCheck, DropletsLeaveWaterWhereTheyAreAndTheClearedColourElsewhere)
{
    GlCheckScene scene(64, 48, kWaterScript);
    ASSERT_TRUE(scene.IsReady());
    QelPtr<XCamera> pCamera = StraightOnCamera();
    scene.Script().FindLayer("Main:Landscape")->SetCamera(pCamera);

    WriteWaterOptions();
    {
        QelPtr<DynamicWaterMan> pWater = new DynamicWaterMan();
        {
            QelAssertCapture quiet;  // no "scripts:/scripts/Water.txt" is shipped
            pWater->Init();
        }
        ASSERT_NO_FATAL_FAILURE(DrawDropletBlock(*pWater));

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

// ---- The water in the frame --------------------------------------------------------------------

// The frame's passes as the game orders them, with the water's and the final combination's
// inputs: the scene ("Main": what lies behind the water on a cleared backdrop, then the
// creatures), the water and its blurs, the screen's blurs, cleared smoke and lighting, and the
// final combination into a canvas of its own, where the check reads it.
constexpr const char* kFrameScript =
    "Define Surface 'OSC' Format 'ARGB8' Width %100 Height %100 MinFilter 'Nearest' MagFilter 'Nearest'\n"
    "Define Surface 'OSD' Format 'DEPTH24STENCIL8' Width %100 Height %100\n"
    "Define Surface 'Water1Col' Format 'ARGB8' Width %50 Height %50\n"
    "Define Surface 'Water2Col' Format 'ARGB8' Width %50 Height %50\n"
    "Define Surface 'Water3Col' Format 'ARGB8' Width %50 Height %50\n"
    "Define Surface 'BlurCol1' Format 'ARGB8' Width 1/4 Height 1/4\n"
    "Define Surface 'BlurCol2' Format 'ARGB8' Width 1/4 Height 1/4\n"
    "Define Surface 'BlurCol3' Format 'ARGB8' Width 1/4 Height 1/4\n"
    "Define Surface 'BlurDepth' Format 'DEPTH24' Width 1/4 Height 1/4\n"
    "Define Surface 'ILC' Format 'RGBAF' Width %50 Height %50\n"
    "Define Surface 'Smoke1Col' Format 'RGBAF' Width 64 Height 64\n"
    "Define Surface 'Smoke2Col' Format 'RGBAF' Width 64 Height 64\n"
    "Define Surface 'FinalCol' Format 'ARGB8' Width %100 Height %100 MinFilter 'Nearest' MagFilter 'Nearest'\n"
    "Define Canvas 'Offscreen' Colour 'OSC' Depth 'OSD'\n"
    "Define Canvas 'Water1' Colour 'Water1Col' Depth None\n"
    "Define Canvas 'Water2' Colour 'Water2Col' Depth None\n"
    "Define Canvas 'Water' Colour 'Water3Col' Depth None\n"
    "Define Canvas 'Blur1' Colour 'BlurCol1' Depth 'BlurDepth'\n"
    "Define Canvas 'Blur2' Colour 'BlurCol2' Depth None\n"
    "Define Canvas 'Blur3' Colour 'BlurCol3' Depth None\n"
    "Define Canvas 'Lighting' Colour 'ILC' Depth None\n"
    "Define Canvas 'Smoke1' Colour 'Smoke1Col' Depth None\n"
    "Define Canvas 'Smoke2' Colour 'Smoke2Col' Depth None\n"
    "Define Canvas 'Final' Colour 'FinalCol' Depth None\n"
    "Define Pass 'SmokeProcessing' Using Canvas None Disabled { 'SmokeProcessing' }\n"
    "Define Pass 'ClearSmoke1' Using Canvas 'Smoke1' Clear Colour(0,0,0,0) { 'Clear' }\n"
    "Define Pass 'ClearSmoke2' Using Canvas 'Smoke2' Clear Colour(0,0,0,0) { 'Clear' }\n"
    "Define Pass 'MainBack' Using Canvas None Disabled { 'BlitBackground' }\n"
    "Define Pass 'Main' Using Canvas 'Offscreen' Clear Colour(0,255,0,255) Clear Depth { 'Landscape' 'Grubs' }\n"
    "Define Pass 'RenderWater' Using Canvas 'Water1' Clear Colour(0,0,0,0) { 'WaterFront' }\n"
    "Define Pass 'BlurWaterH' Using Canvas 'Water2' Clear Colour(0,0,0,0) { 'WaterFront' }\n"
    "Define Pass 'BlurWaterV' Using Canvas 'Water' Clear Colour(0,0,0,0) { 'WaterFront' }\n"
    "Define Pass 'BlurDownSample' Using Canvas 'Blur1' Clear Depth { 'Blit' }\n"
    "Define Pass 'VerticalBlur' Using Canvas 'Blur2' { 'Blur' }\n"
    "Define Pass 'HorizontalBlur' Using Canvas 'Blur1' { 'Blur' }\n"
    "Define Pass 'VerticalBlur2' Using Canvas 'Blur2' { 'Blur' }\n"
    "Define Pass 'HorizontalBlur2' Using Canvas 'Blur3' { 'Blur' }\n"
    "Define Pass 'GlobalLighting' Using Canvas 'Lighting' Clear Colour(0,0,0,0) { 'GlobalLighting' }\n"
    "Define Pass 'PostProcess' Using Canvas 'Final' Clear Colour(0,0,0,255) Clear Depth { 'CombineLayers' 'Gui1' }\n";

// A red quad over the world rectangle x0 .. x1, y0 .. y1 at the depth z, drawn with its depth as
// a creature's body is.
QelPtr<XPsShape> CreatureQuad(float x0, float y0, float x1, float y1, float z)
{
    QelPtr<XPsVertProg> pVertex = new XPsVertProg;
    pVertex->SetShaderProg("#version 330 compatibility\n"
                           "layout(location = 0) in vec4 INvert_Position;\n"
                           "uniform mat4 ModelViewProj;\n"
                           "void main() { gl_Position = ModelViewProj * vec4(INvert_Position.xyz, 1.0); }\n");
    QelPtr<XPsFragProg> pFragment = new XPsFragProg;
    pFragment->SetShaderProg("#version 330 compatibility\n"
                             "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n");
    QelPtr<XPsShaderPrototype> pPrototype = new XPsShaderPrototype;
    pPrototype->AppendProgram(pVertex);
    pPrototype->AppendProgram(pFragment);
    QelPtr<XPsShaderInstance> pShader = new XPsShaderInstance;
    pShader->SetPrototype(pPrototype);
    QelPtr<XDepthTest> pDepthTest = new XDepthTest;
    pDepthTest->SetCompareFunction(kCompareFunctionLessEqual);
    pDepthTest->SetEnable(true);
    QelPtr<XZBufferWriteEnable> pDepthWrite = new XZBufferWriteEnable;
    pDepthWrite->SetEnable(true);
    QelPtr<XCullFace> pCull = new XCullFace;
    pCull->SetCullMode(kCullModeOff);
    for (XAttribute* pState : {static_cast<XAttribute*>(pDepthTest), static_cast<XAttribute*>(pDepthWrite),
                               static_cast<XAttribute*>(pCull)})
        XShader::SetAttribute(pShader, pState);
    QelPtr<XUniformWorldViewProjectionMatrix> pMatrix = new XUniformWorldViewProjectionMatrix;
    pMatrix->SetName("ModelViewProj");
    QelPtr<XUniformInstance> pUniform = new XUniformInstance;
    pUniform->SetContents(pMatrix);
    pShader->AppendUniform(pUniform);

    const std::array<float, 16> corners = {x0, y0, z, 1.0f, x1, y0, z, 1.0f, x1, y1, z, 1.0f, x0, y1, z, 1.0f};
    QelPtr<XPsVertexDataSet> pPositions = new XPsVertexDataSet;
    pPositions->SetPsParameterName("INvert.Position");
    pPositions->SetUsageType(kPsVertexStreamUsage_Position);
    pPositions->SetFormat(5126);  // GL's float
    pPositions->SetDimensions(4);
    std::memcpy(pPositions->EditData(sizeof corners), corners.data(), sizeof corners);
    pPositions->SetElementCount(4);
    QelPtr<XPsGeoSet> pGeometry = new XPsGeoSet;
    pGeometry->SetType(XPsGeoSet::kPsGeoType_Quads);
    pGeometry->AppendVertexData(pPositions);
    pGeometry->SetPrimitiveCount(1);
    QelPtr<XPsShape> pShape = new XPsShape;
    pShape->SetShader(pShader);
    pShape->XShape::SetGeometry(pGeometry);
    return pShape;
}

// The frame's final image: a creature stands in the droplet block's reach, its body (x 20 .. 26,
// y 10 .. 16) 3 units behind the landscape's plane, where the match's creatures stand. The water,
// in the match's blue, covers the backdrop round it; the creature keeps its own colour.
TEST(WaterPixelCheck, TheFramesWaterCoversTheBackdropButNotACreatureStandingInIt)
{
    GlCheckScene scene(64, 48, kFrameScript);
    ASSERT_TRUE(scene.IsReady());
    QelPtr<XCamera> pCamera = StraightOnCamera();
    for (const char* pszLayer : {"Main:Landscape", "Main:Grubs"}) scene.Script().FindLayer(pszLayer)->SetCamera(pCamera);
    scene.Script().FindLayer("Main:Grubs")->GetGroup()->AppendChild(CreatureQuad(20.0f, 10.0f, 26.0f, 16.0f, -3.0f));

    // No blur, bloom or tint of depth: the final image is the screen with the water laid over it.
    const DofTweaks kept = g_DofTweaks;
    g_DofTweaks.DivScale = 0.0f;
    for (float& f : g_DofTweaks.BloomMult) f = 0.0f;
    WriteWaterOptions();
    {
        QelAssertCapture quiet;  // no theme: the wave and reflection maps are reported missing
        SmokeEffect smoke;
        smoke.SetOverrideColour(0, 0, 255, 255);
        smoke.SetOverrideFlag();
        QelPtr<DynamicWaterMan> pWater = new DynamicWaterMan();
        pWater->Init();
        ASSERT_NO_FATAL_FAILURE(DrawDropletBlock(*pWater));
        smoke.Step(false);
        smoke.UpdateUniforms(pCamera);
        ASSERT_NE(smoke.GetFinalShape(), nullptr);
        ASSERT_EQ(scene.Manager().Render(16), S_OK);

        const std::vector<uint8_t> texels = scene.ReadCanvas("Final", 64, 48);
        // (x, y) of the frame shows world (x + 0.5, y + 0.5).
        const auto pixel = [&](uint32_t x, uint32_t y) {
            const uint8_t* p = &texels[(y * 64 + x) * 4];
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        for (const auto& [x, y] : {std::pair{22u, 12u}, std::pair{23u, 13u}, std::pair{25u, 15u}}) {
            const auto c = pixel(x, y);
            EXPECT_GE(c[0], 240) << "the creature at " << x << ", " << y << " is drawn over the water";
            EXPECT_LE(c[1], 15) << x << ", " << y;
            EXPECT_LE(c[2], 15) << x << ", " << y;
        }
        for (const auto& [x, y] : {std::pair{17u, 12u}, std::pair{28u, 13u}, std::pair{23u, 8u}}) {
            const auto c = pixel(x, y);
            EXPECT_LT(c[1], 200) << "the water covers the backdrop at " << x << ", " << y;
            EXPECT_GT(c[2], 60) << x << ", " << y;
        }
        for (const auto& [x, y] : {std::pair{2u, 2u}, std::pair{50u, 40u}}) {
            const auto c = pixel(x, y);
            EXPECT_EQ(c, (std::array<int, 3>{0, 255, 0})) << "the backdrop away from the water at " << x << ", " << y;
        }
    }
    GameOptions::Release();
    g_DofTweaks = kept;
}

}  // namespace
