// The smoke fluid over the real resource manager: the layers' shapes and shared states, the
// camera and clear, the obstruction map of a small landscape over its five calls, its upload, and
// the one instance.
#include "Grubs/Landscape/Fluid.h"

#include "Grubs/tests/SceneEngine.h"
#include "Grubs/tests/SmokeTestSupport.h"

#include "Landscape/tests/LandscapeTestSupport.h"

#include "XRm/SceneScript.h"

#include "XS/XCamera.h"
#include "XS/XImage.h"
#include "XS/XRenderAttributes.h"
#include "XS/XTextureMap.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using GrubsTest::ProgramName;
using GrubsTest::ShaderOf;
using GrubsTest::ShapesOf;
using GrubsTest::StateOf;
using GrubsTest::Textures;

// Each test gets its own SmokeScope, which holds the scene script and context that the fluid works
// on. No fluid is built in the shared setup: the tests build it themselves, so that one can watch
// the constructor's asserts and another can have a landscape in place first.
class FluidTest : public ::testing::Test
{
protected:
    // Runs once per suite, so the derived fixture's suite calls it again for itself.
    static void SetUpTestSuite() { GrubsTest::UseSceneEngine(); }

    void SetUp() override { scope = std::make_unique<GrubsTest::SmokeScope>(); }
    void TearDown() override
    {
        // The fluid goes first, while the script and context it was built over still exist. In the
        // derived fixture the landscape outlives both, as members are destroyed after TearDown.
        fluid.reset();
        scope.reset();
    }

    // Borrowed from the scope: valid from SetUp until TearDown resets it.
    SceneScript* Script() { return scope->setup.script; }

    std::unique_ptr<GrubsTest::SmokeScope> scope;
    std::unique_ptr<Fluid> fluid;
};

// Builds one fluid and checks every row of a table against the shader of that layer's only shape,
// then checks the render states once, on the first row's shader, because the loop has shown the
// others share its cull and blend objects.
TEST_F(FluidTest, EachLayerDrawsItsProgramOverItsTargetsWithTheSharedStates)
{
    // Opened before the constructor runs, so that asserts raised while the layers are set up are
    // counted. The message reads the first entry only when there is one.
    QelAssertCapture asserts;
    fluid = std::make_unique<Fluid>();
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Entries()[0].condition : "");
    EXPECT_EQ(Fluid::GetInstance(), fluid.get());

    // What one layer must show. The value is compared only where settings is true; where it is
    // false, the uniform must be absent.
    struct Row
    {
        Fluid::eLayer layer;
        const char* shape;
        const char* fragment;
        bool settings;
        std::array<float, 4> value;
        std::vector<std::string> textures;
    };
    // Textures are listed as sampler=surface. The velocity passes alternate: advect reads
    // Velocity1Col, the first softening Velocity2Col, the second Velocity1Col again, and the
    // pressure pass Velocity2Col. A swapped pair would make a pass read the wrong column.
    const Row rows[] = {
        {Fluid::kLayer_Advect, "Advect", "Root.SmokeFluid.RenderAdvect.Frag", true, {0.02f, 0.999f, 0, 1},
         {"fluidmap=Velocity1Col", "pushmap=VEC"}},
        // The softenings read their columns in turn.
        {Fluid::kLayer_SoftenVelocity1, "SoftenVelocity", "Root.SmokeFluid.SoftenVelocity.Frag", true, {3, 0, 0, 0},
         {"velocitymap=Velocity2Col"}},
        {Fluid::kLayer_SoftenVelocity2, "SoftenVelocity", "Root.SmokeFluid.SoftenVelocity.Frag", true, {3, 0, 0, 0},
         {"velocitymap=Velocity1Col"}},
        {Fluid::kLayer_CalculatePressure, "CalculateDivergence", "Root.SmokeFluid.RenderPressure.Frag", true,
         {0.5f, 1.5f, 0, 0}, {"fluidmap=Velocity2Col", "pressureinput=PRC"}},
        {Fluid::kLayer_SoftenPressure1, "SoftenPressure", "Root.SmokeFluid.SoftenPressure.Frag", false, {},
         {"pressuremap=Pressure2Col", "divergencemap=DivergenceCol"}},
        {Fluid::kLayer_SoftenPressure2, "SoftenPressure", "Root.SmokeFluid.SoftenPressure.Frag", false, {},
         {"pressuremap=Pressure1Col", "divergencemap=DivergenceCol"}},
        {Fluid::kLayer_VelocityPush, "RenderVelocityPush", "Root.SmokeFluid.RenderVelocityPush.Frag", true,
         {0.1f, 1, 0, 0}, {"pressuremap=Pressure2Col", "fluidmap=Velocity2Col", "obstaclemap=ObstructionMap"}},
    };
    // Stays on the first row's shader and serves as the reference for the sharing checks.
    XPsShaderInstance* pFirst = nullptr;
    for (const Row& row : rows) {
        const std::vector<XPsShape*> shapes = ShapesOf(fluid->GetLayerInstance(row.layer));
        // Fatal, because the lines below index shapes[0].
        ASSERT_EQ(shapes.size(), 1u) << row.layer;
        EXPECT_EQ(shapes[0]->GetName().CStr(), std::string(row.shape));
        XPsShaderInstance* pShader = ShaderOf(shapes[0]);
        ASSERT_NE(pShader, nullptr);
        // Program 0 is the fragment program, program 1 the vertex program, which all layers have
        // in common.
        EXPECT_EQ(ProgramName(pShader, 0), row.fragment);
        EXPECT_EQ(ProgramName(pShader, 1), "Root.SmokeFluid.TransformSmoke.Vert");
        EXPECT_EQ(Textures(pShader), row.textures) << row.layer;
        XUniformInstance* pSettings = XPsShaderInstance::FindUniform(pShader, "settings");
        // Checks both ways: a missing uniform fails, and so does one on the pressure softenings,
        // which take no settings.
        ASSERT_EQ(pSettings != nullptr, row.settings) << row.layer;
        if (pSettings) {
            const XVector4f& v = QelDynamicCast<XUniformVector4f>(pSettings->GetContents())->GetValue();
            EXPECT_EQ((std::array<float, 4>{v.x, v.y, v.z, v.w}), row.value) << row.layer;
        }
        if (!pFirst) pFirst = pShader;
        // One set of states for every pass, so the renderer sends them once.
        EXPECT_EQ(StateOf<XCullFace>(pShader), StateOf<XCullFace>(pFirst));
        // StateOf gives pointers, so this asks for the same object; an equal but separate state
        // would fail.
        EXPECT_EQ(StateOf<XBlendModeGL>(pShader), StateOf<XBlendModeGL>(pFirst));
    }
    EXPECT_EQ(StateOf<XCullFace>(pFirst)->GetCullMode(), kCullModeOff);
    EXPECT_EQ(StateOf<XDepthTest>(pFirst)->GetCompareFunction(), kCompareFunctionAlways);
    EXPECT_FALSE(StateOf<XDepthTest>(pFirst)->GetEnable());
    EXPECT_FALSE(StateOf<XZBufferWriteEnable>(pFirst)->GetEnable());
    EXPECT_FALSE(StateOf<XAlphaTest>(pFirst)->GetEnable());
    // With One and Zero the result is source x 1 + target x 0: each pass overwrites its target and
    // nothing of the old contents is blended in.
    EXPECT_EQ(StateOf<XBlendModeGL>(pFirst)->GetSourceFactor(), kBlendFactorOne);
    EXPECT_EQ(StateOf<XBlendModeGL>(pFirst)->GetDestFactor(), kBlendFactorZero);
    // All but the alpha test are shared defaults.
    EXPECT_TRUE(StateOf<XCullFace>(pFirst)->IsDefault());
    EXPECT_TRUE(StateOf<XDepthTest>(pFirst)->IsDefault());
    EXPECT_TRUE(StateOf<XZBufferWriteEnable>(pFirst)->IsDefault());
    EXPECT_TRUE(StateOf<XBlendModeGL>(pFirst)->IsDefault());
    EXPECT_FALSE(StateOf<XAlphaTest>(pFirst)->IsDefault());
}

// Checks the state after construction, then spoils it by hand and expects InitialisePasses to put
// it right.
TEST_F(FluidTest, OneCameraTakesEveryFluidLayerAndTheClearRunsAgainAfterARebuild)
{
    fluid = std::make_unique<Fluid>();
    ASSERT_NE(fluid->GetCamera(), nullptr);
    for (const char* pszLayer : {"Fluid1:Advect", "SoftenVelocity1", "SoftenVelocity2", "Fluid6:CalculatePressure",
                                 "Fluid7:NOP", "SoftenPressure1", "SoftenPressure2", "Fluid13:VelocityPush"})
        EXPECT_EQ(Script()->FindLayer(pszLayer)->GetCamera(), static_cast<IXCamera*>(fluid->GetCamera())) << pszLayer;
    ScenePass* pClear = Script()->FindPass("InitialFluidClear");
    EXPECT_TRUE(pClear->IsEnabled());

    // Both changes are needed for the second half to prove anything: without them the checks below
    // would pass on what the constructor left.
    pClear->SetEnabled(false);
    Script()->FindLayer("Fluid7:NOP")->SetCamera(nullptr);
    fluid->InitialisePasses();
    EXPECT_TRUE(pClear->IsEnabled());
    EXPECT_EQ(Script()->FindLayer("Fluid7:NOP")->GetCamera(), static_cast<IXCamera*>(fluid->GetCamera()));
}

// The seven entries fit 200 - 200 x i / 6 and 255 x i / 6 in whole numbers. For i = 2 that is 200
// - 66 = 134 and 85; rounding the first weight down directly would give 133.
TEST_F(FluidTest, TheRampRunsFromTheSolidToTheOpenWeights)
{
    const std::array<Fluid::RampEntry, 7> expected = {
        {{200, 0}, {167, 42}, {134, 85}, {100, 127}, {67, 170}, {34, 212}, {0, 255}}};
    EXPECT_EQ(Fluid::ObstructionRamp(), expected);
}

// A landscape of 512 x 256 pixels at two pixels a unit, land in its lower half, under the smoke's
// first window (-200 .. 968 by 0 .. 512): columns below 44 lie left of it; texel rows climb eight
// pixels a row from the landscape's bottom edge and leave it at row 32.
class FluidObstructionTest : public FluidTest
{
protected:
    // The order matters: the scene comes first, then the landscape and its renderer's height map,
    // and the fluid last, so that it starts with a complete landscape.
    void SetUp() override
    {
        FluidTest::SetUp();
        land.landscape->CreateLandscape(0, 512, 256, false, false, false);
        LandscapeTest::BuildPixels(land.landscape->GetSpanArray(), 512, 256, [](int, int row) { return row >= 128; });
        LandscapeTest::FakeLandscape3D& renderer = *LandscapeTest::FakeLandscape3D::Last();
        // One height everywhere, so byte 3 of every texel inside the landscape has a single
        // expected value.
        renderer.front.assign(size_t(renderer.width) * renderer.height, 0x4000);
        fluid = std::make_unique<Fluid>();
    }

    // One whole rebuild: four calls advance the progress by 64 each, up to 256, and the fifth
    // brings it back to 0.
    void Rebuild()
    {
        for (int i = 0; i < 5; ++i) fluid->UpdateObstructionMap();
    }

    LandscapeTest::LandscapeScope land;
};

// The window is 1168 units over 256 columns, 4.5625 a column. Column 43 starts at -3.8, left of
// the landscape, and column 44 at 0.75, inside it; column 60 starts at 73.75, well within the 256
// units of land.
TEST_F(FluidObstructionTest, TheMapMarksLandOpenAndOutsideAndSmoothsTheSolidNeighbourhood)
{
    Rebuild();
    EXPECT_EQ(fluid->GetObstructionProgress(), 0);
    for (uint32_t r = 0; r < Fluid::kMapHeight; ++r) EXPECT_EQ(fluid->GetTexel(0, r), Fluid::kOutsideTexel) << r;

    // Column 60, byte by byte: row 0 lies below the last solid row, rows 1 to 16 in the land,
    // 17 to 31 above it; from row 32 on the rows leave the landscape.
    const auto bytes = [this](uint32_t row) {
        // Four bytes a texel, read singly because each byte carries a different value.
        const uint8_t* p = fluid->GetObstructionMap() + row * Fluid::kMapPitch + 60 * 4;
        return std::array<uint32_t, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(bytes(0)[2], 0xFFu);
    // The land is 128 pixels high and a row covers eight, which gives 16 solid rows.
    for (uint32_t r = 1; r <= 16; ++r) EXPECT_EQ(bytes(r)[2], 0x00u) << r;
    for (uint32_t r = 17; r <= 31; ++r) EXPECT_EQ(bytes(r)[2], 0xFFu) << r;
    for (uint32_t r = 0; r <= 31; ++r) {
        EXPECT_EQ(bytes(r)[1], 0u);
        // 0x4000 >> 7 is 0x80, so the byte is 0x7F, on land and in the open alike.
        EXPECT_EQ(bytes(r)[3], 0xFFu - (0x4000u >> 7)) << r;
    }
    for (uint32_t r = 32; r < Fluid::kMapHeight; ++r) EXPECT_EQ(fluid->GetTexel(60, r), Fluid::kOutsideTexel) << r;

    // Seven solid taps in each of seven solid rows: max(702, 891) x 7 / 40.
    EXPECT_EQ(bytes(8)[0], 155u);
    EXPECT_EQ(bytes(24)[0], 0u) << "nothing solid around it";
    // The edge rows and columns keep what byte 0 held: outside texels 0.
    EXPECT_EQ(fluid->GetObstructionMap()[2 * Fluid::kMapPitch + 60 * 4], 0u);
}

// Steps through two rebuilds and one idle call. The first call of a rebuild clears the changed
// flag; a change set before the third call therefore stays pending through the fifth, and the
// sixth call takes it up.
TEST_F(FluidObstructionTest, ARebuildTakesFiveCallsAndAChangeDuringItMakesTheNext)
{
    EXPECT_TRUE(g_bLandscapeChanged) << "a new fluid rebuilds the map";
    struct Call
    {
        bool changeBefore;
        int32_t progress;
        bool changedAfter;
    };
    const Call calls[] = {
        {false, 64, false}, {false, 128, false}, {true, 192, true}, {false, 256, true}, {false, 0, true},
        // The change that came during the rebuild starts the next one.
        {false, 64, false}, {false, 128, false}, {false, 192, false}, {false, 256, false}, {false, 0, false},
        // Nothing changed: nothing to do.
        {false, 0, false},
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        // The flag is only ever raised here, so each fall seen in the table is the work of the
        // update.
        if (calls[i].changeBefore) g_bLandscapeChanged = true;
        fluid->UpdateObstructionMap();
        EXPECT_EQ(fluid->GetObstructionProgress(), calls[i].progress) << i;
        EXPECT_EQ(g_bLandscapeChanged, calls[i].changedAfter) << i;
    }
}

// The height map has 100 rows against the landscape's 256. Even the rows it could still cover come
// out as outside: the mismatch rules out the whole map, not just the missing part.
TEST_F(FluidObstructionTest, AHeightMapSmallerThanTheLandscapeCountsAsOutside)
{
    LandscapeTest::FakeLandscape3D& renderer = *LandscapeTest::FakeLandscape3D::Last();
    renderer.height = 100;
    // Keeps the buffer's size in step with the new height.
    renderer.front.resize(size_t(renderer.width) * renderer.height);
    Rebuild();
    for (uint32_t r = 0; r < Fluid::kMapHeight; ++r) EXPECT_EQ(fluid->GetTexel(60, r), Fluid::kOutsideTexel) << r;
}

TEST_F(FluidObstructionTest, TheUploadFillsTheContextsImageAndMarksItChanged)
{
    Rebuild();
    XTextureMap* pSurface = scope->setup.Context().FindSurface(Fluid::kMapName);
    ASSERT_NE(pSurface, nullptr);
    XImage* pImage = pSurface->GetTexture();
    EXPECT_EQ(pImage->GetWidth(), 256u);
    EXPECT_EQ(pImage->GetHeight(), 128u);
    uint32_t nStrides = 0, nOffsets = 0, nBytes = 0;
    const uint32_t* pStrides = pImage->GetStrides(&nStrides);
    const uint32_t* pOffsets = pImage->GetOffsets(&nOffsets);
    const uint8_t* pData = pImage->GetData(&nBytes);
    ASSERT_GE(nStrides, 1u);
    ASSERT_GE(nOffsets, 1u);
    // 256 texels of four bytes, with no padding between rows.
    EXPECT_EQ(pStrides[0], 1024u);
    EXPECT_EQ(pOffsets[0], 0u);
    // Fatal, because the comparison below reads nBytes from both buffers.
    ASSERT_EQ(nBytes, Fluid::kMapBytes);
    EXPECT_TRUE(std::equal(pData, pData + nBytes, fluid->GetObstructionMap()));
    EXPECT_TRUE(pImage->IsChanged());
}

// The first fluid keeps the instance pointer: a second one is reported on construction and again
// on destruction, and neither step may move or clear the pointer.
TEST_F(FluidTest, ASecondFluidIsReportedAndLeavesTheFirstTheInstance)
{
    fluid = std::make_unique<Fluid>();
    {
        QelAssertCapture asserts;
        auto second = std::make_unique<Fluid>();
        EXPECT_TRUE(asserts.Saw("c_pTheInstance == 0"));
        // Destroyed inside the block, while the capture is still there to see the destructor's
        // assert.
        second.reset();
        EXPECT_TRUE(asserts.Saw("c_pTheInstance == this"));
    }
    EXPECT_EQ(Fluid::GetInstance(), fluid.get());
    // Destroying the fluid that holds the instance does clear the pointer. TearDown then finds
    // nothing left to reset.
    fluid.reset();
    EXPECT_EQ(Fluid::GetInstance(), nullptr);
}

}  // namespace
