// How the emissions make particles: how many an update, when, where, how fast and how big; the
// shape emissions; the trails emission of the node family.
#include "MediaTestSupport.h"
#include "PfxRuntimeSupport.h"

#include "media/XPfxMath.h"
#include "media/XPfxSphereEmission.h"
#include "media/XPfxTrailsEmission.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace MediaTest;
using namespace PfxTest;

// An initialised emitter whose emission is driven by hand, outside an effect update.
struct DirectEmission
{
    // The order of the three members matters: they are initialised as declared, the emitter is
    // built around the emission and the effect around the emitter.
    QelPtr<XPfxBasicEmission> pEmission;
    QelPtr<XPfxEmitterGeom> pEmitter;
    QelPtr<XPfxParticleEffect> pEffect;

    explicit DirectEmission(QelPtr<XPfxBasicEmission> pSource, uint32_t nMax = 64)
        : pEmission(std::move(pSource)), pEmitter(GeomEmitter(nMax, pEmission)), pEffect(GeomEffect({pEmitter}))
    {
        // Attached but not played, so no update runs and Emit alone makes particles, at the times
        // a test gives it.
        pEffect->Attach();
        pEmitter->BindArrays();
    }
    // Returns how many slots are in use after the emission, not how many it made. The last active
    // index is -1 when there is none, hence the 1 added.
    int32_t Emit(float u)
    {
        pEmitter->BindArrays();
        pEmission->EmitGeom(u, *pEmitter);
        return pEmitter->GetLastActiveParticle() + 1;
    }
    XVector3f Velocity(uint32_t i) const
    {
        // The fourth component is left out because it isn't motion: it is the share of its life
        // the particle ages per second.
        const XCoord4f& v = pEmitter->GetPositionalVelocitys()[i];
        return {v.x, v.y, v.z};
    }
};

TEST(PfxEmissions, TheRateCountsWholeParticlesAndCarriesTheRest)
{
    const SeededGenerators seeds;
    DirectEmission emission(Emission(10.0f));
    // Both times are -0.01666 after the reset: 0.25 s later two are due and 0.05 s carries over.
    const float u = kPfxFirstEmissionTime + 0.25f;
    EXPECT_EQ(emission.Emit(u), 2);
    EXPECT_NEAR(u - emission.pEmission->GetLastEmitTime(), 0.05f, 1e-5f);
    EXPECT_EQ(emission.pEmission->GetLastUpdateTime(), u);
    // 0.05 s left over and 0.06 s new make 0.11 s, one interval of 0.1 s. Without the remainder
    // 0.06 s would give nothing and the count would stay 2.
    EXPECT_EQ(emission.Emit(u + 0.06f), 3);
}

TEST(PfxEmissions, AFullEmitterDropsTheOlderBacklog)
{
    const SeededGenerators seeds;
    DirectEmission emission(Emission(10.0f), 10);
    emission.pEmitter->BindArrays();
    for (uint32_t i = 0; i < 10; ++i) emission.pEmitter->Arrays().pPositions[i].w = 0.5f;
    emission.pEmitter->SetLastActive(9);
    EXPECT_EQ(emission.Emit(1.0f), 10);  // nothing fits
    // An age above 1 is past the end of life. Trimming then brings the last active index down, so
    // the next particle lands in slot 0.
    for (uint32_t i = 0; i < 10; ++i) emission.pEmitter->Arrays().pPositions[i].w = 1.1f;
    emission.pEmitter->TrimLastActive();
    // Eleven would be due since the last emission; only the one due since the last update is made.
    EXPECT_EQ(emission.Emit(1.15f), 1);
}

TEST(PfxEmissions, RatesThatMakeNothingAndRatesBoundedByTheFreeSlots)
{
    const SeededGenerators seeds;
    // NaN compares false with everything, so a test for a rate of zero or less would let it
    // through.
    for (const float fRate : {0.0f, -5.0f, NAN}) {
        DirectEmission emission(Emission(fRate));
        EXPECT_EQ(emission.Emit(1.0f), 0) << fRate;
    }
    for (const float fRate : {1e30f, INFINITY}) {
        // Sixteen slots instead of the default 64 show that the bound comes from the emitter's
        // capacity; an infinite rate has no integer count of its own.
        DirectEmission emission(Emission(fRate), 16);
        EXPECT_EQ(emission.Emit(1.0f), 16) << fRate;
    }
}

TEST(PfxEmissions, SpeedsLivesAndSizesComeFromTheirRanges)
{
    const SeededGenerators seeds;
    QelPtr<XPfxBasicEmission> pSource = Emission(1000.0f);
    pSource->SetWorkingCurves(Constant(1000.0f), Constant(5.0f), Constant(2.0f));  // lowest above highest
    pSource->SetMinLifeSpan(-1.0f);
    pSource->SetMaxLifeSpan(-1.0f);
    // One random factor serves all three axes: an x of 1.25 is a quarter of the way up its range,
    // so y must be 2.5 and z 3.75.
    pSource->SetScaleProportionally(true);
    pSource->SetMinInitialScale({1.0f, 2.0f, 3.0f});
    pSource->SetMaxInitialScale({2.0f, 4.0f, 6.0f});
    DirectEmission emission(pSource);
    ASSERT_EQ(emission.Emit(1.0f), 64);
    for (uint32_t i = 0; i < 64; ++i) {
        const XVector3f v = emission.Velocity(i);
        const float fSpeed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        EXPECT_TRUE(fSpeed >= 2.0f - 1e-4f && fSpeed <= 5.0f + 1e-4f) << fSpeed;
        EXPECT_EQ(emission.pEmitter->GetPositionalVelocitys()[i].w, 0.1f);
        const XCoord4f& s = emission.pEmitter->GetScales()[i];
        EXPECT_NEAR(s.y - 2.0f, 2.0f * (s.x - 1.0f), 1e-5f);
        EXPECT_NEAR(s.z - 3.0f, 3.0f * (s.x - 1.0f), 1e-5f);
    }
}

TEST(PfxEmissions, SpreadsChooseTheDirections)
{
    const SeededGenerators seeds;
    struct Row
    {
        const char* pszCase;
        // Spread limits: 0 is straight up along y, 1 reaches the horizontal and 2 straight down.
        float fMin, fMax;
        bool bTurned;     // the emitter turned 90 degrees about z
        bool bDownwards;  // some particle goes down
        bool bUpOnly;     // none goes down
    };
    const Row rows[] = {
        {"any direction", 0.0f, 2.0f, true, true, false},
        {"upper half", 0.0f, 1.0f, true, false, true},
        {"straight up", 0.0f, 0.0f, false, false, true},
    };
    for (const Row& row : rows) {
        QelPtr<XPfxBasicEmission> pSource = Emission(1000.0f, 1.0f);
        pSource->SetMinSpread(row.fMin);
        pSource->SetMaxSpread(row.fMax);
        DirectEmission emission(pSource);
        // A quaternion in x, y, z, w order, with the sine and cosine of 45 degrees. The upper half
        // row must still have no falling particle after this turn, so a widened spread is taken
        // about the world's y axis; turned with the emitter, half its directions would lean
        // towards -y.
        if (row.bTurned) emission.pEmitter->SetWorldRotation({0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)});
        emission.Emit(1.0f);
        bool bDown = false, bSideways = false;
        for (uint32_t i = 0; i < 64; ++i) {
            const XVector3f v = emission.Velocity(i);
            bDown |= v.y < -1e-3f;
            bSideways |= std::fabs(v.x) > 1e-3f;
        }
        EXPECT_EQ(bDown, row.bDownwards) << row.pszCase;
        if (row.bUpOnly) { EXPECT_FALSE(bDown) << row.pszCase; }
        EXPECT_EQ(bSideways, row.fMax > 0.0f) << row.pszCase;
    }
    // Straight along the turned emitter's +y: 90 degrees about z takes +y to -x.
    QelPtr<XPfxBasicEmission> pSource = Emission(1000.0f, 1.0f);
    DirectEmission turned(pSource);
    turned.pEmitter->SetWorldRotation({0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)});
    turned.Emit(1.0f);
    EXPECT_NEAR(turned.Velocity(0).x, -1.0f, 1e-5f);
    EXPECT_NEAR(turned.Velocity(0).y, 0.0f, 1e-5f);
}

TEST(PfxEmissions, TheFirstEmissionTimeIsThatOfParticleOne)
{
    const SeededGenerators seeds;
    QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(64, Emission(4.0f));
    QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});
    Play(*pEffect, 0.0f);
    float fFirst = -1.0f;
    for (float t = 0.1f; t < 1.0f; t += 0.1f) {
        pEffect->Update(t);
        if (fFirst < 0.0f && pEmitter->GetLastEmittedParticleID() >= 1) fFirst = pEffect->GetCurrentEffectTime();
    }
    EXPECT_EQ(pEmitter->GetEmitterFirstEmit(), fFirst);
    // Rules out a pass where no particle came and both values are still at a starting -1 or 0.
    EXPECT_GT(fFirst, 0.0f);
}

TEST(PfxEmissions, ShapeEmissionsMoveOnlyThisUpdatesParticles)
{
    const SeededGenerators seeds;
    QelPtr<XPfxSphereEmission> pSphere = New<XPfxSphereEmission>();
    // Equal radii fix the push at exactly 1, so the height below doesn't depend on a random draw.
    pSphere->SetMinRadius(1.0f);
    pSphere->SetMaxRadius(1.0f);
    QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(64, Emission(10.0f, 1.0f));
    pEmitter->AppendEmissionModule(pSphere);
    QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});
    Play(*pEffect, 0.0f);
    pEffect->Update(0.25f);
    ASSERT_GE(pEmitter->GetLastActiveParticle(), 0);
    const float fFirstY = pEmitter->GetPositions()[0].y;
    EXPECT_GT(fFirstY, 0.9f);  // pushed out along its motion, straight up
    pEffect->Update(0.35f);
    // Speed 1 over 0.1 s. A sphere emission that touched older particles would push this one out
    // by another 1.
    EXPECT_NEAR(pEmitter->GetPositions()[0].y, fFirstY + 0.1f, 1e-4f);
}

TEST(PfxEmissions, TrailsFeedOnlyNodeEmittersAndAlwaysHaveADirection)
{
    const SeededGenerators seeds;
    const auto make = [](int32_t nTrails, float fSpeed) {
        QelPtr<XPfxTrailsEmission> p = New<XPfxTrailsEmission>();
        p->SetWorkingCurves(Constant(100.0f), Constant(fSpeed), Constant(fSpeed));
        p->SetNumTrails(nTrails);
        p->SetMinLifeSpan(1.0f);
        p->SetMaxLifeSpan(1.0f);
        return p;
    };
    QelPtr<XPfxEmitterGeom> pGeom = GeomEmitter(16, make(3, 1.0f));
    QelPtr<XPfxParticleEffect> pGeomEffect = GeomEffect({pGeom});
    Play(*pGeomEffect, 0.0f);
    pGeomEffect->Update(0.5f);
    EXPECT_EQ(pGeom->GetLastActiveParticle(), -1);

    struct Row
    {
        int32_t nTrails;
        float fSpeed;
        float fFraction;
    };
    // Counts of 0 and -4 are raised to 1 and 1 << 28 is cut to 4096, which bounds the directions
    // stored. The row of -4 also has speed 0, yet its particles must still move.
    for (const Row& row : {Row{3, 2.0f, 1.0f}, Row{0, 2.0f, 1.0f}, Row{-4, 0.0f, 1.0f}, Row{1 << 28, 2.0f, 1.0f}}) {
        QelPtr<XPfxTrailsEmission> pTrails = make(row.nTrails, row.fSpeed);
        QelPtr<XPfxEmitter> pNode = NodeEmitter(16, pTrails);
        QelPtr<XPfxEffect> pEffect = NodeEffect({pNode});
        Play(*pEffect, 0.0f);
        pEffect->Update(0.5f);
        ASSERT_GE(pNode->GetLastActiveParticle(), 0) << row.nTrails;
        EXPECT_EQ(pTrails->GetTrailDirectionCount(), static_cast<uint32_t>(std::clamp(row.nTrails, 1, 4096)));
        for (int32_t i = 0; i <= pNode->GetLastActiveParticle(); ++i) {
            EXPECT_EQ(pNode->GetScales()[i].w, row.fFraction) << row.nTrails;
            EXPECT_TRUE(std::isfinite(pNode->GetPositions()[i].x)) << row.nTrails;
            EXPECT_GT(pNode->GetParticleSpeed(static_cast<uint32_t>(i)), 0.0f) << row.nTrails;
        }
    }
}

TEST(PfxEmissions, NodeSpawnsMoveByTheirSpreadAndAgeByTheirLife)
{
    const SeededGenerators seeds;
    // A life of 4 s gives an ageing rate of 1 / 4 = 0.25 per second, and zero spread puts the
    // whole speed of 2 on y.
    QelPtr<XPfxEmitter> pNode = NodeEmitter(8, Emission(10.0f, 2.0f, 4.0f));
    QelPtr<XPfxEffect> pEffect = NodeEffect({pNode});
    Play(*pEffect, 0.0f);
    pEffect->Update(0.3f);
    ASSERT_GE(pNode->GetLastActiveParticle(), 0);
    const XCoord4f& v = pNode->GetPositionalVelocitys()[0];
    EXPECT_NEAR(v.y, 2.0f, 1e-4f);
    EXPECT_EQ(v.w, 0.25f);
}

}  // namespace
