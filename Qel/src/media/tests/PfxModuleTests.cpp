// What each particle module does to a live particle in one update, for both emitter families.
#include "MediaTestSupport.h"
#include "PfxRuntimeSupport.h"

#include "media/XPfxDragModule.h"
#include "media/XPfxFireModule.h"
#include "media/XPfxFollowEmitterModule.h"
#include "media/XPfxGravityModule.h"
#include "media/XPfxMath.h"
#include "media/XPfxSizeLifeModule.h"
#include "media/XPfxVelocityAlignModule.h"
#include "media/XPfxWindModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace MediaTest;
using namespace PfxTest;

// One particle in a geometry emitter (or a node emitter with velocities) at a position with a
// velocity and an age, stepped once by dt with the module in place.
struct OneParticle
{
    // The fourth value is the age as a share of life; together with the ageing rate of 0 in the
    // velocity it keeps the particle alive at 0.5.
    XCoord4f position{0.0f, 0.0f, 0.0f, 0.5f};
    XCoord4f velocity{0.0f, 0.0f, 0.0f, 0.0f};
    XCoord4f scale{1.0f, 1.0f, 1.0f, 0.0f};
    XCoord4f scaleVelocity{0.0f, 0.0f, 0.0f, 0.0f};
};

struct GeomStep
{
    QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(4);
    QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});

    // Play comes first: it sizes the arrays and runs the update at 10, so the hand-written
    // particle sees only the step under test. Marking slot 0 as the last active one is what makes
    // the update visit it.
    GeomStep(XPfxModule* pModule, const OneParticle& particle)
    {
        pEmitter->AppendModule(pModule);
        Play(*pEffect, 10.0f);
        pEmitter->BindArrays();
        const XPfxGeomArrays& a = pEmitter->Arrays();
        a.pPositions[0] = particle.position;
        a.pVelocities[0] = particle.velocity;
        a.pScales[0] = particle.scale;
        a.pScaleVelocities[0] = particle.scaleVelocity;
        a.pIds[0] = 1;
        pEmitter->SetLastActive(0);
    }
    // Good for one call: the time is measured from 10, so a second Step(0.05f) would give 10.05
    // again and move nothing.
    void Step(float dt) { pEffect->Update(10.0f + dt); }
    const XCoord4f& P() const { return pEmitter->GetPositions()[0]; }
    const XCoord4f& V() const { return pEmitter->GetPositionalVelocitys()[0]; }
    const XCoord4f& S() const { return pEmitter->GetScales()[0]; }
    const XQuat& Q() const { return pEmitter->GetRotations()[0]; }
};

struct NodeStep
{
    QelPtr<XPfxEmitter> pEmitter = NodeEmitter(4);
    QelPtr<XPfxEffect> pEffect = NodeEffect({pEmitter});

    NodeStep(XPfxModule* pModule, const OneParticle& particle)
    {
        pEmitter->AppendModule(pModule);
        Play(*pEffect, 10.0f);
        pEmitter->BindArrays();
        const XPfxNodeArrays& a = pEmitter->Arrays();
        a.pPositions[0] = particle.position;
        a.pVelocities[0] = particle.velocity;
        a.pScales[0] = particle.scale;
        // The scale velocities are optional in the node family, while the velocities are there
        // because NodeEmitter switches them on.
        if (a.pScaleVelocities) a.pScaleVelocities[0] = particle.scaleVelocity;
        a.pIds[0] = 1;
        pEmitter->SetLastActive(0);
    }
    void Step(float dt) { pEffect->Update(10.0f + dt); }
    const XCoord4f& P() const { return pEmitter->GetPositions()[0]; }
    const XCoord4f& V() const { return pEmitter->GetPositionalVelocitys()[0]; }
    const XCoord4f& S() const { return pEmitter->GetScales()[0]; }
};

QelPtr<XPfxGravityModule> Gravity(float fFloor, bool bDie)
{
    QelPtr<XPfxGravityModule> p = New<XPfxGravityModule>();
    p->SetGravity({0.0f, -9.8f, 0.0f, 0.0f});
    p->SetFloor(fFloor);
    p->SetResilience(0.5f);
    p->SetDieAtFloor(bDie);
    return p;
}

TEST(PfxModules, GravityPullsAtMostATenthOfASecondAndBouncesOnlyFallingParticles)
{
    const SeededGenerators seeds;
    struct Row
    {
        const char* pszCase;
        float dt;
        float fY, fVy;  // before
        bool bDie;
        float fExpectedVy;
        bool bAlive;
    };
    // Gravity is 9.8 along -y. A step of 0.25 s counts as 0.1 s, so 0.98. Landing at 1 + 0.49 =
    // 1.49 bounces back at half that, 0.745. The rising particle also starts at the floor but only
    // slows to 0.51, since a bounce would turn it round.
    const Row rows[] = {
        {"a long step", 0.25f, 10.0f, 0.0f, false, -0.98f, true},
        {"a short step", 0.05f, 10.0f, 0.0f, false, -0.49f, true},
        {"falling onto the floor", 0.05f, 0.0f, -1.0f, false, (1.0f + 0.49f) * 0.5f, true},
        {"rising off the floor", 0.05f, 0.0f, 1.0f, false, 1.0f - 0.49f, true},
        {"dying at the floor", 0.05f, 0.0f, -1.0f, true, -1.49f, false},
    };
    for (const Row& row : rows) {
        OneParticle particle;
        particle.position = {0.0f, row.fY, 0.0f, 0.5f};
        particle.velocity = {0.0f, row.fVy, 0.0f, 0.0f};
        GeomStep geom(Gravity(0.0f, row.bDie), particle);
        geom.Step(row.dt);
        // With a single particle the last active index is 0 while it lives and -1 once it is dead.
        EXPECT_EQ(geom.pEmitter->GetLastActiveParticle() == 0, row.bAlive) << row.pszCase;
        if (row.bAlive) { EXPECT_NEAR(geom.V().y, row.fExpectedVy, 1e-4f) << row.pszCase; }
        NodeStep node(Gravity(0.0f, row.bDie), particle);
        node.Step(row.dt);
        EXPECT_EQ(node.pEmitter->GetLastActiveParticle() == 0, row.bAlive) << row.pszCase << " (node)";
    }
}

TEST(PfxModules, EachKindActsOnTheParticleAsItSays)
{
    const SeededGenerators seeds;
    struct Row
    {
        const char* pszCase;
        std::function<QelPtr<XPfxModule>()> make;
        OneParticle particle;
        std::function<void(const GeomStep&)> check;
    };
    const Row rows[] = {
        {"drag removes at most 90 %",
         [] {
             // A drag of 100 over 0.05 s comes to 5, more than the whole speed, and would reverse
             // the motion; the limit of 0.9 leaves 10 * 0.1 = 1.
             QelPtr<XPfxDragModule> p = New<XPfxDragModule>();
             p->SetPositionalDrag(100.0f);
             return QelPtr<XPfxModule>(p);
         },
         {{0, 0, 0, 0.5f}, {10.0f, 0, 0, 0}, {1, 1, 1, 0}, {}},
         [](const GeomStep& s) { EXPECT_NEAR(s.V().x, 1.0f, 1e-5f); }},
        {"follow weight 1 pins to the emitter",
         [] {
             QelPtr<XPfxFollowEmitterModule> p = New<XPfxFollowEmitterModule>();
             p->SetGoalWeight(1.0f);
             p->SetGoalRotationWeight(0.0f);
             return QelPtr<XPfxModule>(p);
         },
         {{4, 5, 6, 0.5f}, {1, 1, 1, 0}, {1, 1, 1, 0}, {}},
         [](const GeomStep& s) {
             EXPECT_EQ(s.P().x, s.pEmitter->GetWorldPosition().x);
             EXPECT_EQ(s.P().y, s.pEmitter->GetWorldPosition().y);
         }},
        {"wind adds its influence and ages the particle",
         [] {
             QelPtr<XPfxWindModule> p = New<XPfxWindModule>();
             p->SetInfluence(0.25f);
             return QelPtr<XPfxModule>(p);
         },
         {{0, 0, 0, 0.1f}, {0, 0, 0, 0.1f}, {1, 1, 1, 0}, {}},
         [](const GeomStep& s) {
             // The influence is added whole, not times the 0.05 s step. The direction's w of 1
             // goes to the ageing rate without the influence: 0.1 + 1 = 1.1.
             EXPECT_NEAR(s.V().x, 0.25f, 1e-6f);
             EXPECT_NEAR(s.V().w, 1.1f, 1e-6f);
         }},
        {"fire lifts by the height",
         [] { return QelPtr<XPfxModule>(New<XPfxFireModule>()); },
         {{0, 1, 0, 0.5f}, {}, {2, 3, 4, 0}, {}},
         [](const GeomStep& s) { EXPECT_NEAR(s.P().y, 4.0f, 1e-6f); }},
        {"velocity align turns local y along the motion",
         [] { return QelPtr<XPfxModule>(New<XPfxVelocityAlignModule>()); },
         {{0, 0, 0, 0.5f}, {3, 0, 0, 0}, {1, 1, 1, 0}, {}},
         [](const GeomStep& s) {
             // Turning +y by the particle's rotation must give +x, the direction of its velocity
             // of 3; the length of the velocity doesn't matter.
             const XVector3f up = PfxRotate(s.Q(), {0.0f, 1.0f, 0.0f});
             EXPECT_NEAR(up.x, 1.0f, 1e-5f);
             EXPECT_NEAR(up.y, 0.0f, 1e-5f);
         }},
        {"velocity align leaves a still particle",
         [] { return QelPtr<XPfxModule>(New<XPfxVelocityAlignModule>()); },
         {{0, 0, 0, 0.5f}, {0, 0, 0, 0}, {1, 1, 1, 0}, {}},
         [](const GeomStep& s) { EXPECT_EQ(s.Q().w, 1.0f); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszCase);
        GeomStep step(row.make(), row.particle);
        // Null for every kind but wind. The wind must be set before the step, as the module works
        // with the direction it received through the effect.
        if (auto* pWind = QelDynamicCast<XPfxWindModule>(step.pEmitter->GetModuleAt(0))) {
            step.pEffect->SetWind(1.0f, 0.0f, 0.0f);
            EXPECT_EQ(pWind->GetDirection().w, 1.0f);
        }
        step.Step(0.05f);
        row.check(step);
    }
}

TEST(PfxModules, SizeOverLifeReadsItsCacheBetweenNeighbours)
{
    QelPtr<XPfxSizeLifeModule> pModule = New<XPfxSizeLifeModule>();
    pModule->SetWorkingCurve(Constant(1.0f));
    // 101 samples split the life into hundredths, so a time t falls at index 100 t. The values
    // differ from the curve's constant 1, which shows which source answered.
    float* pCache = pModule->EditCurveCache(101);
    for (int j = 0; j <= 100; ++j) pCache[j] = static_cast<float>(j);
    pCache[50] = 2.0f;
    pCache[51] = 4.0f;
    pModule->SetCacheValid(true);
    // 0.505 lies half-way between samples 50 and 51, so (2 + 4) / 2 = 3; had the ramp been left
    // alone the answer would be 50.5.
    EXPECT_NEAR(pModule->CurveValue(0.505f), 3.0f, 1e-4f);
    // The last sample has no right neighbour, so the end of the life must not read index 101.
    EXPECT_EQ(pModule->CurveValue(1.0f), 100.0f);
    EXPECT_EQ(pModule->CurveValue(0.0f), 0.0f);
    // A NaN can't be turned into an index, so it must be caught before the lookup.
    EXPECT_TRUE(std::isfinite(pModule->CurveValue(NAN)));
    EXPECT_EQ(pModule->CurveValue(5.0f), 100.0f);
    pModule->SetUseCache(false);
    pModule->SetCacheValid(false);
    EXPECT_EQ(pModule->CurveValue(0.505f), 1.0f);
}

TEST(PfxModules, SizeOverLifeScalesTheBaseSizeOnTheChosenAxes)
{
    const SeededGenerators seeds;
    const auto make = [] {
        QelPtr<XPfxSizeLifeModule> p = New<XPfxSizeLifeModule>();
        p->SetWorkingCurve(Constant(3.0f));
        // A 0 in the effect leaves that axis at factor 1, so y is not scaled by the 3.
        p->SetEffect({1.0f, 0.0f, 1.0f});
        return p;
    };
    OneParticle particle;
    particle.scale = {7.0f, 7.0f, 7.0f, 0.0f};
    particle.scaleVelocity = {2.0f, 2.0f, 2.0f, 0.0f};  // the base size while the module overrides
    GeomStep geom(make(), particle);
    geom.Step(0.05f);
    // The geometry family then adds the scale velocity (here the base size) over the step.
    EXPECT_NEAR(geom.S().x, 6.1f, 1e-4f);
    EXPECT_NEAR(geom.S().y, 2.1f, 1e-4f);  // factor 1: the base size
    EXPECT_NEAR(geom.S().z, 6.1f, 1e-4f);
    NodeStep node(make(), particle);
    node.Step(0.05f);
    // No scale velocity is added in this family, so 2 * 3 stays exactly 6.
    EXPECT_EQ(node.S().x, 6.0f);
    EXPECT_EQ(node.S().y, 7.0f);  // a node emitter leaves the axis
    EXPECT_EQ(node.S().z, 6.0f);
}

TEST(PfxModules, NodeEmittersWithoutVelocitiesLeaveVelocityModulesIdle)
{
    const SeededGenerators seeds;
    QelPtr<XPfxEmitter> pEmitter = NodeEmitter(4, Emission(100.0f, 1.0f));
    // Undoes the helper's setting, and has to come before Play sizes the arrays.
    pEmitter->SetUseVelocitys(false);
    pEmitter->AppendModule(Gravity(0.0f, false));
    pEmitter->AppendModule(New<XPfxWindModule>());
    pEmitter->AppendModule(New<XPfxDragModule>());
    pEmitter->AppendModule(New<XPfxVelocityAlignModule>());
    pEmitter->AppendModule(New<XPfxSizeLifeModule>());
    QelPtr<XPfxEffect> pEffect = NodeEffect({pEmitter});
    Play(*pEffect, 0.0f);
    for (float t = 0.05f; t < 1.0f; t += 0.05f) pEffect->Update(t);
    EXPECT_EQ(pEmitter->GetPositionalVelocityCount(), 0u);
    // 100 particles a second fill the four slots early in the run, and a life of 10 s keeps them
    // all to the end.
    EXPECT_EQ(pEmitter->GetLastActiveParticle(), 3);
    // The age still advances, so ageing doesn't depend on the velocity array.
    EXPECT_GT(pEmitter->GetPositions()[0].w, 0.0f);
}

}  // namespace
