// The screen's blur on the headless GL with the shipped content: a 64 x 48 frame whose "OSC" is
// black on the left half and white on the right goes through the smoke effect's copy and its
// first two blurs as the render manager draws them, and "BlurCol1" comes out soft across the edge
// and unchanged far from it.

#include "GlCheckSupport.h"

#include "Grubs/Game/SceneObjects.h"
#include "Grubs/Landscape/SmokeEffect.h"


#include "XRm/SceneScript.h"

#include "XS/XFullScreenQuad.h"
#include "XS/XGroup.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The passes that draw the frame's screen and its copy and blurs; the others of the smoke effect
// hold their layers but are disabled.
constexpr const char* kBlurScript =
    "Define Surface 'OSC' Format 'ARGB8' Width %100 Height %100 MinFilter 'Nearest' MagFilter 'Nearest'\n"
    "Define Surface 'OSD' Format 'DEPTH24STENCIL8' Width %100 Height %100\n"
    "Define Surface 'BlurCol1' Format 'ARGB8' Width 1/4 Height 1/4\n"
    "Define Surface 'BlurCol2' Format 'ARGB8' Width 1/4 Height 1/4\n"
    "Define Surface 'BlurCol3' Format 'ARGB8' Width 1/4 Height 1/4\n"
    "Define Surface 'BlurDepth' Format 'DEPTH24' Width 1/4 Height 1/4\n"
    "Define Canvas 'Offscreen' Colour 'OSC' Depth 'OSD'\n"
    "Define Canvas 'Blur1' Colour 'BlurCol1' Depth 'BlurDepth'\n"
    "Define Canvas 'Blur2' Colour 'BlurCol2' Depth None\n"
    "Define Canvas 'Blur3' Colour 'BlurCol3' Depth None\n"
    "Define Pass 'SmokeProcessing' Using Canvas None Disabled { 'SmokeProcessing' }\n"
    "Define Pass 'MainBack' Using Canvas None Disabled { 'BlitBackground' }\n"
    "Define Pass 'Main' Using Canvas 'Offscreen' Clear Colour(0,0,0,255) Clear Depth { 'Landscape' }\n"
    "Define Pass 'BlurDownSample' Using Canvas 'Blur1' Clear Depth { 'Blit' }\n"
    "Define Pass 'VerticalBlur' Using Canvas 'Blur2' { 'Blur' }\n"
    "Define Pass 'HorizontalBlur' Using Canvas 'Blur1' { 'Blur' }\n"
    "Define Pass 'VerticalBlur2' Using Canvas None Disabled { 'Blur' }\n"
    "Define Pass 'HorizontalBlur2' Using Canvas 'Blur3' Disabled { 'Blur' }\n"
    "Define Pass 'PostProcess' Using Canvas None Disabled { 'CombineLayers' 'Gui1' }\n";

// A full-screen quad black left of the middle and white right of it.
QelPtr<XPsShape> HalfWhiteScreen()
{
    QelPtr<XPsProgReference> pVertex = MakeSceneObject<XPsProgReference>();
    pVertex->SetName("Root.SmokeFluid.TransformSmoke.Vert");
    pVertex->SetType(kPsProgType_Vert);
    QelPtr<XPsFragProg> pFragment = MakeSceneObject<XPsFragProg>();
    pFragment->SetShaderProg("#version 330 compatibility\n"
                             "void main() { gl_FragColor = vec4(vec3(step(0.5, gl_TexCoord[0].x)), 1.0); }\n");
    QelPtr<XPsShaderPrototype> pPrototype = MakeSceneObject<XPsShaderPrototype>();
    pPrototype->AppendProgram(pVertex);
    pPrototype->AppendProgram(pFragment);
    QelPtr<XPsShaderInstance> pShader = MakeSceneObject<XPsShaderInstance>();
    pShader->SetPrototype(pPrototype);
    QelPtr<XPsShape> pShape = MakeSceneObject<XPsShape>();
    pShape->SetShader(pShader);
    pShape->XShape::SetGeometry(MakeSceneObject<XFullScreenQuad>());
    return pShape;
}

TEST(SmokeBlurPixelCheck, TheBlurredCopyIsSoftAcrossAnEdgeAndUnchangedFarFromIt)
{
    GlCheckScene scene(64, 48, kBlurScript);
    ASSERT_TRUE(scene.IsReady());
    scene.Script().FindLayer("Main:Landscape")->GetGroup()->AppendChild(HalfWhiteScreen());

    QelAssertCapture asserts;
    SmokeEffect smoke;
    EXPECT_EQ(asserts.Count(), 0u) << asserts.Entries()[0].condition;
    smoke.Step(false);  // the blur offsets, now that the surfaces exist
    ASSERT_FALSE(smoke.NeedsSetUp());
    ASSERT_EQ(scene.Manager().Render(16), S_OK);

    const std::vector<uint8_t> texels = scene.ReadCanvas("Blur1", 16, 12);
    for (uint32_t y : {1u, 6u, 10u}) {
        const auto red = [&](uint32_t x) { return int(texels[(y * 16 + x) * 4]); };
        for (uint32_t x : {0u, 1u, 2u}) EXPECT_EQ(red(x), 0) << x << ", " << y;
        for (uint32_t x : {13u, 14u, 15u}) EXPECT_EQ(red(x), 255) << x << ", " << y;
        for (uint32_t x : {6u, 7u, 8u, 9u}) {
            EXPECT_GT(red(x), 0) << x << ", " << y;
            EXPECT_LT(red(x), 255) << x << ", " << y;
        }
        for (uint32_t x = 1; x < 16; ++x) EXPECT_LE(red(x - 1), red(x)) << "no ringing at " << x << ", " << y;
    }
}

}  // namespace
