// Particles on llvmpipe with the shipped particle programs: one quad per live particle, placed by
// the vertex program from the particle's values and the camera the draw action hands it.
#include "OglTestSupport.h"
#include "ProgrammableTestSupport.h"

#include "GoldenImage.h"

#include "xsogl/Xgl.h"

#include "media/XPfxBasicEmission.h"
#include "media/XPfxEffect.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxRandom.h"

#include "XS/XGroup.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace PfxPixels {

using namespace PsTest;
using OglTest::RgbImage;

// A camera 100 units back along z looking at the origin through an orthographic projection, so
// that x and y of a particle at z = 0 are its clip coordinates.
class PfxPixelTest : public PsPixelTest
{
protected:
    void SetUp() override
    {
        PsPixelTest::SetUp();
        if (HasFatalFailure()) return;
        XMatrix4f view;
        view.SetTranslation(0, 0, -100);
        action->SetViewMatrix(view);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, 1, 1000);
        glMatrixMode(GL_MODELVIEW);
    }

    // A white particle image under the node-family pair, placed by the world-view-projection.
    static QelPtr<XPsShape> SpriteShape(const char* pszVertex)
    {
        QelPtr<XPsShaderInstance> instance = InstanceOf({Reference(pszVertex), Reference("Root.Particle.Frag")});
        instance->AppendTexture(TextureReference("texture0", RgbaTexture(1, 1, {0xFFFFFFFF})));
        instance->AppendUniform(UniformOf(Make<XUniformWorldViewProjectionMatrix>(), "ModelViewProj"));
        // Particles are seen from both sides.
        QelPtr<XCullFace> twoSided = Make<XCullFace>();
        twoSided->SetCullMode(kCullModeOff);
        XShader::SetAttribute(instance, twoSided);
        QelPtr<XPsShape> shape = Make<XPsShape>();
        shape->SetShader(instance);
        return shape;
    }

    // Particles of size 1/8 (a 2 x 2 pixel quad) at the given clip positions and ages.
    static QelPtr<XPfxEmitter> Emitter(const std::vector<XCoord4f>& particles)
    {
        QelPtr<XPfxEmitter> emitter = Make<XPfxEmitter>();
        const auto n = static_cast<uint32_t>(particles.size());
        emitter->SetEnabled(true);
        emitter->SetVisible(true);
        emitter->SetIsInitialized(true);
        emitter->SetMaxParticles(n);
        emitter->SetCapacity(n);
        emitter->SetMeshShape(SpriteShape("Root.Particle.Vert"));
        std::copy(particles.begin(), particles.end(), emitter->EditPositions(n));
        std::fill_n(emitter->EditRotations(n), n, XCoord4f{0, 0, 0, 0});
        std::fill_n(emitter->EditScales(n), n, XCoord4f{0.125f, 0.125f, 0, 0});
        const uint16_t corners[] = {0, 1, 2, 3};
        std::copy(std::begin(corners), std::end(corners), emitter->EditIndexs(4));
        emitter->SetLastActive(static_cast<int32_t>(n) - 1);
        return emitter;
    }

    static QelPtr<XPfxEffect> EffectOf(XPfxEmitter* pEmitter)
    {
        QelPtr<XPfxEffect> effect = Make<XPfxEffect>();
        effect->AppendEmitter(pEmitter);
        return effect;
    }

    // The quads drawn.
    std::vector<std::string> DrawAndCount(XContainer* pElement)
    {
        Clear();
        DrawCounter counter;
        Play(pElement);
        return counter.draws;
    }
};

const std::string kQuad = "glDrawElements 0x7 0x4 0x1403";

TEST_F(PfxPixelTest, LiveSpriteParticlesDrawOneQuadEach)
{
    QelPtr<XPfxEmitter> emitter = Emitter({{-0.5f, -0.5f, 0, 0.5f}, {0, 0.5f, 0, 0.5f}, {0.5f, -0.25f, 0, 0.5f}});
    QelPtr<XPfxEffect> effect = EffectOf(emitter);
    EXPECT_EQ(DrawAndCount(effect), (std::vector<std::string>{kQuad, kQuad, kQuad}));
    const RgbImage frame = ReadFrame(16, 16);
    // Each particle covers the 2 x 2 pixels around its centre; between them the clear colour.
    for (const auto& [x, y] : {std::pair{3, 3}, std::pair{4, 4}, std::pair{7, 11}, std::pair{8, 12}, std::pair{11, 5}, std::pair{12, 6}})
        EXPECT_TRUE(Near(At(frame, x, y), {255, 255, 255}, 2)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{8, 8}, std::pair{1, 1}, std::pair{14, 14}, std::pair{5, 5}})
        EXPECT_TRUE(Near(At(frame, x, y), {0, 0, 0}, 2)) << x << "," << y;

    // The camera: the inverse view's up, position and look.
    const float* V = &action->GetInverseViewMatrix().m[0][0];
    EXPECT_EQ(emitter->GetCameraUp().x, V[1]);
    EXPECT_EQ(emitter->GetCameraUp().y, V[5]);
    EXPECT_EQ(emitter->GetCameraUp().z, V[9]);
    EXPECT_EQ(emitter->GetCameraPosition().z, V[14]);
    EXPECT_EQ(emitter->GetCameraPosition().z, 100.0f);
    EXPECT_EQ(emitter->GetCameraLook().z, V[10]);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Which particles and emitters take part in a draw.
TEST_F(PfxPixelTest, EmittersDrawOnlyWhatIsLiveInTheirPass)
{
    struct Case
    {
        const char* pszName;
        std::vector<XCoord4f> particles;
        uint32_t uRenderAs;
        const char* pszEmitterTag;
        const char* pszPassTag;
        bool bShadowPass;
        size_t nQuads;
    };
    const XCoord4f young = {0, 0, 0, 0.5f};
    const XCoord4f old = {0.5f, 0, 0, 0.6f};
    const XCoord4f dead = {0.5f, 0, 0, 1.5f};
    const Case cases[] = {
        {"smoke cut: 0.6 is past 0.5", {young, old}, 3, nullptr, nullptr, false, 1},
        {"no smoke cut", {young, old}, 0, nullptr, nullptr, false, 2},
        {"nothing live: the last active particle trims to -1", {dead, dead}, 0, nullptr, nullptr, false, 0},
        {"another pass", {young}, 0, "ABCD", "WXYZ", false, 0},
        {"its own pass", {young}, 0, "ABCD", "ABCD", false, 1},
        {"every pass", {young}, 0, "ABCD", nullptr, false, 1},
        {"a shadow pass without shadows", {young}, 0, nullptr, nullptr, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        QelPtr<XPfxEmitter> emitter = Emitter(c.particles);
        emitter->SetRenderAsFlags(c.uRenderAs);
        emitter->SetPromoteToSmokeAge(0.5f);
        if (c.pszEmitterTag) emitter->SetPassTag(Tag(c.pszEmitterTag));
        // A child that would draw a quad of its own.
        QelPtr<XPfxEmitter> child = Emitter({young});
        emitter->AppendChild(child);
        const uint32_t uPass = c.pszPassTag ? Tag(c.pszPassTag) : 0;
        action->SetPassTag(&uPass);
        QelAssertCapture capture;  // a shadow pass without a canvas depth map is reported
        action->SetShadowPass(c.bShadowPass);
        const std::vector<std::string> draws = DrawAndCount(EffectOf(emitter));
        action->SetShadowPass(false);
        EXPECT_EQ(draws.size(), c.nQuads == 0 ? 0 : c.nQuads + 1) << "children are drawn after their parent";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Mesh particles: the whole mesh (its index set) once per live particle.
TEST_F(PfxPixelTest, MeshParticlesDrawTheirMeshOncePerParticle)
{
    QelPtr<XPfxEmitter> emitter = Emitter({{0, 0, 0, 0.5f}, {0.25f, 0, 0, 0.5f}, {0.5f, 0, 0, 0.5f}});
    QelPtr<XPsShaderInstance> instance = InstanceOf({Program<XPsVertProg>(kPassVert)});
    QelPtr<XPsGeoSet> mesh = GeoSet(XPsGeoSet::kPsGeoType_IndexedTriangles, 1,
                                    {Stream("INvert.position", 4, {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1})});
    mesh->SetIndexSet(Indices({0, 1, 2, 0, 2, 3}));
    emitter->SetMeshShape(ShapeOf(instance, mesh));
    emitter->SetDrawAsMesh(true);
    const std::string kMesh = "glDrawElements 0x4 0x6 0x1403";
    EXPECT_EQ(DrawAndCount(emitter), (std::vector<std::string>{kMesh, kMesh, kMesh}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Particle data from files or a runtime gone wrong draws nothing rather than reading past arrays.
TEST_F(PfxPixelTest, BrokenParticleDataDrawsNothing)
{
    struct Case
    {
        const char* pszName;
        void (*pfnBreak)(XPfxEmitter&);
        size_t nQuads;
    };
    const Case cases[] = {
        {"capacity below the live particles", [](XPfxEmitter& e) { e.SetCapacity(1); }, 1},
        {"fewer rotations than particles", [](XPfxEmitter& e) { e.EditRotations(2); }, 2},
        {"three corner indices", [](XPfxEmitter& e) { e.EditIndexs(3); }, 0},
        {"a corner index past the quad", [](XPfxEmitter& e) { e.EditIndexs(4)[2] = 7; }, 0},
        {"no mesh shape", [](XPfxEmitter& e) { e.SetMeshShape(nullptr); }, 0},
        {"a plain shape as mesh", [](XPfxEmitter& e) { e.SetMeshShape(Make<XShape>()); }, 0},
        {"mesh particles without a mesh", [](XPfxEmitter& e) { e.SetDrawAsMesh(true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        QelPtr<XPfxEmitter> emitter = Emitter({{0, 0, 0, 0.5f}, {0.25f, 0, 0, 0.5f}, {0.5f, 0, 0, 0.5f}});
        c.pfnBreak(*emitter);
        QelAssertCapture capture;
        Restart();
        EXPECT_EQ(DrawAndCount(emitter).size(), c.nQuads);
        EXPECT_LE(capture.Count(), 1u);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Emitter geometry under a programmable shape: its camera parameters are found once, it draws
// with culling off and leaves culling on, under its effect as alone, whatever arrays an earlier
// geometry left on.
TEST_F(PfxPixelTest, EmitterGeometryKeepsItsCameraParametersAndCulling)
{
    QelPtr<XPfxEmitterGeom> emitter = Make<XPfxEmitterGeom>();
    emitter->SetEnabled(true);
    emitter->SetVisible(true);
    emitter->SetIsInitialized(true);
    emitter->SetMaxParticles(2);
    emitter->SetCapacity(2);
    const XCoord4f positions[] = {{-0.5f, 0, 0, 0.25f}, {0.5f, 0, 0, 0.25f}};
    std::copy(std::begin(positions), std::end(positions), emitter->EditPositions(2));
    std::fill_n(emitter->EditRotations(2), 2, XQuat{0, 0, 0, 1});
    std::fill_n(emitter->EditScales(2), 2, XCoord4f{0.125f, 0.125f, 0, 0});
    std::fill_n(emitter->EditUserData(2), 2, XCoord4f{0, 0, 0, 0});
    const uint16_t corners[] = {0, 1, 2, 3};
    std::copy(std::begin(corners), std::end(corners), emitter->EditIndexs(4));
    emitter->SetLastActive(1);
    QelPtr<XPsShape> shape = SpriteShape("Root.Particle.Geom.Vert");
    shape->XShape::SetGeometry(emitter);

    EXPECT_EQ(DrawAndCount(shape), (std::vector<std::string>{kQuad, kQuad}));
    const RgbImage frame = ReadFrame(16, 16);
    EXPECT_TRUE(Near(At(frame, 4, 8), {255, 255, 255}, 2));
    EXPECT_TRUE(Near(At(frame, 12, 8), {255, 255, 255}, 2));
    EXPECT_TRUE(Near(At(frame, 8, 8), {0, 0, 0}, 2));
    const std::array<uint32_t, 3> handles = {emitter->GetCameraPositionUniform(), emitter->GetCameraUpUniform(),
                                             emitter->GetCameraLookAtUniform()};
    for (uint32_t uHandle : handles) EXPECT_TRUE(uHandle != 0 && uHandle != 0xFFFFFFFFu);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    DrawAndCount(shape);
    EXPECT_EQ((std::array<uint32_t, 3>{emitter->GetCameraPositionUniform(), emitter->GetCameraUpUniform(),
                                       emitter->GetCameraLookAtUniform()}),
              handles);

    // Under its effect, as a bundle's effect holds it, the shape draws the same quads.
    QelPtr<XPfxParticleEffect> owner = Make<XPfxParticleEffect>();
    owner->AppendChild(shape);
    EXPECT_EQ(DrawAndCount(owner), (std::vector<std::string>{kQuad, kQuad}));

    // A device reset forgets them; the next draw finds them in the new programs.
    ContextChange();
    EXPECT_EQ(emitter->GetCameraPositionUniform(), 0xFFFFFFFFu);
    EXPECT_EQ(DrawAndCount(shape), (std::vector<std::string>{kQuad, kQuad}));
    EXPECT_TRUE(Near(At(ReadFrame(16, 16), 4, 8), {255, 255, 255}, 2));
    EXPECT_NE(emitter->GetCameraPositionUniform(), handles[0]);

    // A fixed-function geometry drawn before leaves its vertex and coordinate arrays on: they do
    // not stand in for the particles' values.
    static const float kFar[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    xglClientActiveTexture(0);
    glTexCoordPointer(4, GL_FLOAT, 0, kFar);
    glVertexPointer(4, GL_FLOAT, 0, kFar);
    xglEnableTexCoordArray();
    xglEnableClientState(GL_VERTEX_ARRAY);
    xglFlush();
    Clear();
    EXPECT_EQ(Play(owner), S_OK);
    const RgbImage afterFixed = ReadFrame(16, 16);
    EXPECT_TRUE(Near(At(afterFixed, 4, 8), {255, 255, 255}, 2));
    EXPECT_TRUE(Near(At(afterFixed, 12, 8), {255, 255, 255}, 2));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A played effect, its generators seeded: 30 frames of particles thrown every way from the centre,
// drawn by the runtime's arrays and compared with its golden.
TEST_F(PfxPixelTest, ASeededEffectAfterThirtyFramesMatchesItsGolden)
{
    XPfxRandom::SetSeedClock([] { return 2024u; });
    const auto constant = [](float fValue) {
        XPfxWorkingCurve pCurve = XPfxNewWorkingCurve();
        pCurve->keys.push_back({0.0f, fValue, 1.0f, 0.0f, 1.0f, 0.0f});
        return pCurve;
    };
    QelPtr<XPfxBasicEmission> emission = Make<XPfxBasicEmission>();
    emission->SetWorkingCurves(constant(40.0f), constant(0.2f), constant(0.9f));
    emission->SetMinLifeSpan(0.6f);
    emission->SetMaxLifeSpan(1.2f);
    emission->SetMinSpread(0.0f);
    emission->SetMaxSpread(2.0f);
    emission->SetMinInitialScale({0.04f, 0.04f, 0.0f});
    emission->SetMaxInitialScale({0.1f, 0.1f, 0.0f});
    emission->SetScaleProportionally(true);
    QelPtr<XPfxEmitter> emitter = Make<XPfxEmitter>();
    emitter->SetMaxParticles(64);
    emitter->SetUseVelocitys(true);
    emitter->SetMeshShape(SpriteShape("Root.Particle.Vert"));
    emitter->AppendEmissionModule(emission);
    QelPtr<XPfxEffect> effect = EffectOf(emitter);
    effect->Stop();
    effect->Start();
    float t = 5.0f;
    for (int n = 0; n <= 30; ++n) effect->Update(t += 1.0f / 30.0f);
    XPfxRandom::SetSeedClock(nullptr);
    ASSERT_GT(effect->GetParticleCount(), 10);

    DrawAndCount(effect);
    EXPECT_EQ(OglTest::CompareWithGolden("pfx-seeded-effect", ReadFrame(16, 16)), "");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace PfxPixels
