// What the particle side gives the draw handlers: how many particles an emitter draws, the smoke
// cut, and the quad shape a node emitter builds for itself.
#include "MediaTestSupport.h"
#include "PfxRuntimeSupport.h"

#include "XS/XIndexArray.h"
#include "XS/XPsGeoSet.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XRenderAttributes.h"
#include "XS/XSlShader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace MediaTest;
using namespace PfxTest;

// The enabled row expects 5, the number given to GeomEmitter. Drawn as meshes, each particle
// counts once per primitive: 5 * 3 = 15.
TEST(PfxDrawing, TheDrawCountIsTheLiveParticlesOfAnEnabledEmitter)
{
    // A named object, so it lasts for the whole test; an unnamed temporary would be destroyed at
    // the end of this line.
    const SeededGenerators seeds;
    struct Row
    {
        const char* pszCase;
        bool bEnabled;
        bool bMesh;
        uint32_t nExpected;
    };
    const Row rows[] = {
        {"enabled", true, false, 5},
        {"disabled", false, false, 0},
        {"as meshes of 3 primitives", true, true, 15},
    };
    for (const Row& row : rows) {
        QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(5, Emission(1000.0f));
        QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});
        Play(*pEffect, 0.0f);
        pEffect->Update(0.1f);
        // Switched off only after the update, when particles have already been emitted. The 0 of
        // the disabled row thus comes from the flag and not from a lack of particles.
        pEmitter->SetEnabled(row.bEnabled);
        if (row.bMesh) {
            QelPtr<XPsGeoSet> pMesh = New<XPsGeoSet>();
            pMesh->SetPrimitiveCount(3);
            pEmitter->SetMeshGeoSet(pMesh);
            pEmitter->SetDrawAsMesh(true);
        }
        EXPECT_EQ(pEmitter->GetDrawCount(), row.nExpected) << row.pszCase;
        EXPECT_EQ(pEffect->WantsDraw(), row.bEnabled) << row.pszCase;
    }
}

// With flags 3 the age decides which particles are quads; with flags 1 all live particles are.
TEST(PfxDrawing, SmokeDrawsOnlyTheYoungParticlesAsQuads)
{
    const SeededGenerators seeds;
    QelPtr<XPfxEmitter> pEmitter = NodeEmitter(4);
    QelPtr<XPfxEffect> pEffect = NodeEffect({pEmitter});
    Play(*pEffect, 0.0f);
    pEmitter->BindArrays();
    // 0.5 equals the cut set below and still counts as young, so the limit is inclusive: 0.2 and
    // 0.5 are quads, 0.6 and 1.0 are not.
    const float ages[] = {0.2f, 0.5f, 0.6f, 1.0f};
    for (uint32_t i = 0; i < 4; ++i) pEmitter->Arrays().pPositions[i].w = ages[i];
    pEmitter->SetLastActive(3);
    pEmitter->SetRenderAsFlags(3);
    pEmitter->SetPromoteToSmokeAge(0.5f);
    const bool smoke[] = {true, true, false, false};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(pEmitter->DrawsParticleAsQuad(i), smoke[i]) << i;
    pEmitter->SetRenderAsFlags(1);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(pEmitter->DrawsParticleAsQuad(i)) << i;
    // Index 4 is one past the last active particle. Flags 1 are in force here, so the refusal is
    // due to the index and not to an age.
    EXPECT_FALSE(pEmitter->DrawsParticleAsQuad(4));
    EXPECT_EQ(pEmitter->GetDrawCount(), 4u);
}

// Copies a stream's bytes into floats, so it suits only streams that hold floats. Four vertices of
// three numbers are 48 bytes and give 12 values.
std::vector<float> StreamValues(const XPsVertexDataSet& stream)
{
    uint32_t nBytes = 0;
    const uint8_t* pData = stream.GetData(&nBytes);
    std::vector<float> values(nBytes / sizeof(float));
    std::memcpy(values.data(), pData, values.size() * sizeof(float));
    return values;
}

// Attaching an emitter that has no mesh shape makes it build one. The test walks that shape from
// geometry to shader and compares it with fixed values.
TEST(PfxDrawing, ANodeEmitterWithoutAMeshBuildsTheBasicQuad)
{
    const SeededGenerators seeds;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "PfxBasicQuadTest";
    std::filesystem::create_directories(folder);
    const std::string vertex = (folder / "quad.vert").string();
    // The temporary stream closes the file at the end of the statement, so the text is on disk
    // before Attach. 9000 characters are more than the program length expected below, which makes
    // the cut visible.
    std::ofstream(vertex) << std::string(9000, 'v');
    XPfxEmitter::SetBasicQuadProgramFiles(vertex.c_str(), (folder / "absent.frag").string().c_str());

    QelPtr<XPfxEmitter> pEmitter = New<XPfxEmitter>();
    pEmitter->SetMaxParticles(4);
    QelPtr<XPfxEffect> pEffect = NodeEffect({pEmitter});
    pEffect->Attach();
    // The paths belong to the class and not to this emitter. They are replaced once Attach is
    // done, so that later tests do not meet paths into the removed folder.
    XPfxEmitter::SetBasicQuadProgramFiles(nullptr, nullptr);
    std::filesystem::remove_all(folder);

    auto* pShape = QelDynamicCast<XPsShape>(pEmitter->GetMeshShape());
    ASSERT_TRUE(pShape);
    EXPECT_STREQ(pShape->GetName().CStr(), "Basic Quad");
    auto* pGeometry = QelDynamicCast<XPsGeoSet>(pShape->GetGeometry());
    ASSERT_TRUE(pGeometry);
    EXPECT_EQ(pGeometry->GetType(), XPsGeoSet::kPsGeoType_Quads);
    auto* pIndices = QelDynamicCast<XIndexSet>(pGeometry->GetIndexSet());
    ASSERT_TRUE(pIndices);
    ASSERT_EQ(pIndices->GetIndexCount(), 4u);
    // Listed in stream order. The fourth has two numbers per vertex and the others three. The last
    // one holds the corners, all with y = 0, and the first repeats (0, 1, 0), which is
    // perpendicular to that plane.
    const std::vector<std::vector<float>> streams = {
        {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
        {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 1, 0, 1},
        {-1, 0, 1, 1, 0, 1, 1, 0, -1, -1, 0, -1}};
    // Stops the test on a different count, so the loop below cannot ask for a stream that does not
    // exist.
    ASSERT_EQ(pGeometry->GetVertexDataCount(), streams.size());
    for (uint32_t n = 0; n < streams.size(); ++n) {
        const XPsVertexDataSet& stream = *pGeometry->GetVertexData(n);
        EXPECT_EQ(stream.GetFormat(), 5126) << n;
        EXPECT_EQ(stream.GetDimensions(), n == 3 ? 2 : 3) << n;
        EXPECT_EQ(stream.GetElementCount(), 4) << n;
        EXPECT_EQ(StreamValues(stream), streams[n]) << n;
    }
    auto* pInstance = QelDynamicCast<XPsShaderInstance>(pShape->GetShader());
    ASSERT_TRUE(pInstance);
    XPsShaderPrototype* pPrototype = pInstance->GetPrototype();
    ASSERT_TRUE(pPrototype);
    ASSERT_EQ(pPrototype->GetProgramCount(), 2u);
    ASSERT_TRUE(QelDynamicCast<XPsVertProg>(pPrototype->GetProgram(0)));
    ASSERT_TRUE(QelDynamicCast<XPsFragProg>(pPrototype->GetProgram(1)));
    // Of the 9000 characters 8192 are kept. The absent fragment file still yields a program
    // object, with empty text.
    EXPECT_EQ(pPrototype->GetProgram(0)->GetShaderProg().GetLength(), 8192u);
    EXPECT_EQ(pPrototype->GetProgram(1)->GetShaderProg().GetLength(), 0u);
    ASSERT_EQ(pInstance->GetShaderAttributeCount(), 1u);
    auto* pBlend = QelDynamicCast<XBlendModeGL>(pInstance->GetShaderAttribute(0));
    ASSERT_TRUE(pBlend);
    // Ordinary alpha blending: source * a + destination * (1 - a), so an alpha of 0.25 keeps 0.75
    // of what is already drawn.
    EXPECT_EQ(pBlend->GetSourceFactor(), kBlendFactorSrcAlpha);
    EXPECT_EQ(pBlend->GetDestFactor(), kBlendFactorOneMinusSrcAlpha);
    // A program file that cannot be found does not switch the emitter off.
    EXPECT_TRUE(pEmitter->GetEnabled());
}

// Covers the two outcomes for an emitter that already has a shape when it is attached: the shape
// is kept, or its shader makes the emitter unusable.
TEST(PfxDrawing, AMeshOfItsOwnIsKeptAndAShaderLibraryInstanceSwitchesTheEmitterOff)
{
    const SeededGenerators seeds;
    QelPtr<XShape> pMesh = New<XShape>();
    QelPtr<XPfxEmitter> pEmitter = NodeEmitter(4);
    pEmitter->SetMeshShape(pMesh);
    QelPtr<XPfxEffect> pEffect = NodeEffect({pEmitter});
    pEffect->Attach();
    // Compared by address: the emitter keeps the very same shape and builds no quad over it.
    EXPECT_EQ(pEmitter->GetMeshShape(), pMesh);
    EXPECT_TRUE(pEmitter->GetEnabled());

    QelPtr<XShape> pLibraryShape = New<XShape>();
    // Only this shader sets the second shape apart from the first, so it is what leaves the
    // emitter disabled and not initialized after Attach.
    pLibraryShape->SetShader(New<XSlShaderInstance>());
    QelPtr<XPfxEmitter> pOff = NodeEmitter(4);
    pOff->SetMeshShape(pLibraryShape);
    QelPtr<XPfxEffect> pOffEffect = NodeEffect({pOff});
    pOffEffect->Attach();
    EXPECT_FALSE(pOff->GetEnabled());
    EXPECT_FALSE(pOff->GetIsInitialized());
}

}  // namespace
