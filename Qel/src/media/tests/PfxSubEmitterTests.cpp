// Emission emitters: the sub-emitters their particles start, how they follow, where they are
// pooled or leave, and the bound on how many there are.
#include "MediaTestSupport.h"
#include "PfxRuntimeSupport.h"

#include "media/XPfxEmissionEmitter.h"
#include "media/XPfxEmissionEmitterGeom.h"

#include <gtest/gtest.h>

namespace {

using namespace MediaTest;
using namespace PfxTest;

// A geometry emission emitter of 8 slots whose template emits slowly, in a played effect.
struct GeomParent
{
    QelPtr<XPfxEmitterGeom> pTemplate = GeomEmitter(4, Emission(1.0f));
    QelPtr<XPfxEmissionEmitterGeom> pParent = New<XPfxEmissionEmitterGeom>();
    QelPtr<XPfxParticleEffect> pEffect = New<XPfxParticleEffect>();

    // With nMaxEmitters at 0 the parent falls back to its built-in bound, which
    // LiveSubEmittersStayWithinTheirBound finds to be 256. Play runs last, so the parent is set up
    // and in the effect before the clock starts at 10.
    explicit GeomParent(bool bOnBirth, uint32_t nMaxEmitters = 0)
    {
        pParent->SetMaxParticles(8);
        pParent->SetStartEmitterOnBirth(bOnBirth);
        pParent->SetEmittedEmissionType(pTemplate);
        pParent->SetMaxNumEmitters(nMaxEmitters);
        pEffect->AppendEmitter(pParent);
        Play(*pEffect, 10.0f);
    }
    // Live particles with ids 1 .. n in slots 0 .. n - 1, slot i at x = i moving +1 in x.
    void Fill(uint32_t n)
    {
        // The arrays are bound again before each direct write, here and in the tests that change a
        // slot later on.
        pParent->BindArrays();
        const XPfxGeomArrays& a = pParent->Arrays();
        for (uint32_t i = 0; i < n; ++i) {
            // The w of a position is how far the particle is through its life: 0.5 is alive, and
            // the tests write 1.5 to have the next update kill it.
            a.pPositions[i] = {static_cast<float>(i), 0.0f, 0.0f, 0.5f};
            a.pVelocities[i] = {1.0f, 0.0f, 0.0f, 0.0f};
            a.pIds[i] = i + 1;
        }
        // The last active index is inclusive, so n = 0 would give -1, meaning no live particle.
        // Filling slots this way starts no sub-emitters, which is why the tests call SpawnEmitter
        // themselves.
        pParent->SetLastActive(static_cast<int32_t>(n) - 1);
    }
};

TEST(PfxSubEmitters, OnBirthTheSubEmitterFollowsItsParticleBetweenSlots)
{
    const SeededGenerators seeds;
    GeomParent parent(true);
    parent.Fill(5);
    // Slot 4 holds the particle with id 5, the last live one. It is chosen because a death in an
    // earlier slot moves it.
    XPfxEmitterGeom* pSub = parent.pParent->SpawnEmitter(4, parent.pEffect->GetCurrentEffectTime());
    ASSERT_TRUE(pSub);
    EXPECT_EQ(parent.pEffect->GetEmitterCount(), 2u);
    EXPECT_EQ(parent.pEffect->GetChildCount(), 1u);  // the shape that draws it
    parent.pParent->BindArrays();
    parent.pParent->Arrays().pPositions[1].w = 1.5f;  // particle 2 dies in the next update
    // Slot 1 dies and the last particle is moved into the gap, so id 5 goes from slot 4 to slot 1.
    // The sub-emitter's tracked index has to change with it, or it would follow a slot that no
    // longer holds its particle.
    parent.pEffect->Update(10.1f);
    EXPECT_EQ(pSub->GetTrackParticleIDx(), 1u);
    EXPECT_EQ(parent.pParent->GetParticleIDs()[1], 5u);
    // The sub-emitters come later in the list and are stepped first: each takes its particle
    // where the update found it.
    const float fFound = parent.pParent->GetPositions()[1].x;
    parent.pEffect->Update(10.2f);
    EXPECT_EQ(pSub->GetWorldPosition().x, fFound);
}

TEST(PfxSubEmitters, OnDeathTheSubEmitterStaysWhereItsParticleDied)
{
    const SeededGenerators seeds;
    GeomParent parent(false);
    parent.Fill(3);
    EXPECT_EQ(parent.pEffect->GetEmitterCount(), 1u);  // nothing at birth
    parent.pParent->BindArrays();
    // The dying particle is the last one, so no other particle is moved and its own path is simple
    // to check.
    parent.pParent->Arrays().pPositions[2].w = 1.5f;
    parent.pEffect->Update(10.1f);
    ASSERT_EQ(parent.pEffect->GetEmitterCount(), 2u);
    XPfxEmitterGeom* pSub = parent.pEffect->GetEmitterAt(1);
    // All bits set means that no particle is tracked; the sub-emitter was started by a death and
    // has nothing left to follow.
    EXPECT_EQ(pSub->GetTrackParticleIDx(), 0xFFFFFFFFu);
    const float fDiedAt = pSub->GetWorldPosition().x;
    // The particle stood at x = 2 and moved at 1 per second for the 0.1 s step, so it died at 2.1.
    // The tolerance covers the rounding of 10.1 - 10.0 in float.
    EXPECT_NEAR(fDiedAt, 2.1f, 1e-4f);
    // Several more steps pass while the other two particles keep moving; the exact comparison
    // afterwards shows that the sub-emitter takes no motion from them.
    for (float t = 10.2f; t < 11.0f; t += 0.1f) parent.pEffect->Update(t);
    EXPECT_EQ(pSub->GetWorldPosition().x, fDiedAt);
}

TEST(PfxSubEmitters, ARateCurveOfSeveralKeysSetsTheLifeSpan)
{
    const SeededGenerators seeds;
    GeomParent parent(true);
    XPfxWorkingCurve pRate = Constant(5.0f);
    // The added key makes the rate a curve of several keys, the case in which the curve decides
    // the life span. It goes in before the spawn, since the copy gets its life span when it is
    // made.
    pRate->keys.push_back({1.5f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f});
    auto* pEmission = QelDynamicCast<XPfxBasicEmission>(parent.pTemplate->GetEmissionModuleAt(0));
    pEmission->SetWorkingCurves(pRate, Constant(0.0f), Constant(0.0f));
    parent.Fill(1);
    XPfxEmitterGeom* pSub = parent.pParent->SpawnEmitter(0, 0.0f);
    ASSERT_TRUE(pSub);
    EXPECT_EQ(pSub->GetEmitterLifeSpan(), 3.5f);
    auto* pCopy = QelDynamicCast<XPfxBasicEmission>(pSub->GetEmissionModuleAt(0));
    ASSERT_TRUE(pCopy);
    // The copy has an emission module of its own but points at the template's rate curve. It must
    // not count itself as the owner, or the shared curve would be freed by both.
    EXPECT_NE(pCopy, pEmission);
    EXPECT_FALSE(pCopy->OwnsWorkingCurves());
    EXPECT_EQ(pCopy->GetRateWorkingCurve(), pRate);
}

TEST(PfxSubEmitters, StoppingPoolsTheSubEmittersAndTheNextPlayReusesThem)
{
    const SeededGenerators seeds;
    GeomParent parent(true);
    parent.Fill(2);
    XPfxEmitterGeom* pFirst = parent.pParent->SpawnEmitter(0, 0.0f);
    XPfxEmitterGeom* pSecond = parent.pParent->SpawnEmitter(1, 0.0f);
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(parent.pParent->GetLiveSubEmitterCount(), 2u);
    parent.pEffect->Stop();
    // A stop empties the live count and unhooks each sub-emitter from its parent, but the objects
    // stay in the pool, so pFirst can still be read here.
    EXPECT_EQ(parent.pParent->GetLiveSubEmitterCount(), 0u);
    EXPECT_EQ(pFirst->GetParentEmitter(), nullptr);
    parent.pEffect->Start();
    parent.pEffect->Update(20.0f);
    parent.Fill(1);
    // The pool hands back the emitter that was started first. The tracking count stays at 2
    // because it includes pooled emitters, and the effect still lists three: the parent and its
    // two sub-emitters.
    EXPECT_EQ(parent.pParent->SpawnEmitter(0, 0.0f), pFirst);
    EXPECT_EQ(parent.pParent->GetTrackingEmitterCount(), 2u);
    EXPECT_EQ(parent.pEffect->GetEmitterCount(), 3u);
}

TEST(PfxSubEmitters, LiveSubEmittersStayWithinTheirBound)
{
    const SeededGenerators seeds;
    for (const uint32_t nBound : {3u, 0u}) {
        GeomParent parent(true, nBound);
        parent.Fill(8);
        uint32_t nMade = 0;
        // The 300 requests go round the 8 slots, so a particle may have many sub-emitters at once;
        // only the bound ends the spawning. 300 is above 256, so the default bound is reached too.
        for (int n = 0; n < 300; ++n) nMade += parent.pParent->SpawnEmitter(n % 8, 0.0f) ? 1 : 0;
        EXPECT_EQ(nMade, nBound > 0 ? nBound : 256u);
        EXPECT_EQ(parent.pParent->GetLiveSubEmitterCount(), nMade);
    }
    // A template missing: nothing to copy.
    GeomParent parent(true);
    parent.pParent->SetEmittedEmissionType(nullptr);
    EXPECT_EQ(parent.pParent->SpawnEmitter(0, 0.0f), nullptr);
}

TEST(PfxSubEmitters, ATemplateFreedFirstLeavesItsCopiesWhole)
{
    const SeededGenerators seeds;
    GeomParent parent(true);
    parent.Fill(1);
    XPfxEmitterGeom* pSub = parent.pParent->SpawnEmitter(0, 0.0f);
    ASSERT_TRUE(pSub);
    // The parent's reference goes first and the fixture's own next, so the template is gone while
    // its copy still runs. The updates that follow would fail if the copy still leaned on it.
    parent.pParent->SetEmittedEmissionType(nullptr);
    parent.pTemplate = nullptr;
    for (float t = 10.1f; t < 12.0f; t += 0.1f) parent.pEffect->Update(t);
    EXPECT_GE(pSub->GetLastActiveParticle(), 0);
}

TEST(PfxSubEmitters, ANodeSubEmitterLeavesItsEffectOnceDone)
{
    const SeededGenerators seeds;
    QelPtr<XPfxEmitter> pTemplate = NodeEmitter(4, Emission(20.0f, 0.0f, 0.2f));
    // The short life span lets the sub-emitter finish well inside the 1.5 s of updates below.
    pTemplate->SetEmitterLifeSpan(0.3f);
    QelPtr<XPfxEmissionEmitter> pParent = New<XPfxEmissionEmitter>();
    pParent->SetMaxParticles(4);
    pParent->SetUseVelocitys(true);
    pParent->SetMeshShape(New<XShape>());
    pParent->SetStartEmitterOnBirth(true);
    pParent->SetEmittedEmissionType(pTemplate);
    QelPtr<XPfxEffect> pEffect = NodeEffect({pParent});
    Play(*pEffect, 10.0f);
    pParent->BindArrays();
    pParent->Arrays().pPositions[0] = {0.0f, 0.0f, 0.0f, 0.5f};
    pParent->SetLastActive(0);
    XPfxEmitter* pSub = pParent->SpawnEmitter(0, pEffect->GetCurrentEffectTime());
    ASSERT_TRUE(pSub);
    // This flag sets node sub-emitters apart from the geometry ones: when done they are taken out
    // of the effect, not kept in a pool. The counts below therefore drop to the parent alone, with
    // no child node left behind.
    EXPECT_TRUE(pSub->GetRemoveFromEffect());
    EXPECT_EQ(pEffect->GetEmitterCount(), 2u);
    EXPECT_EQ(pParent->GetTrackingEmitterCount(), 1u);
    for (float t = 10.05f; t < 11.5f; t += 0.05f) pEffect->Update(t);
    EXPECT_EQ(pEffect->GetEmitterCount(), 1u);
    EXPECT_EQ(pParent->GetTrackingEmitterCount(), 0u);
    EXPECT_EQ(pEffect->GetChildCount(), 0u);
}

TEST(PfxSubEmitters, NodeSubEmittersStayWithinTheirBound)
{
    const SeededGenerators seeds;
    QelPtr<XPfxEmissionEmitter> pParent = New<XPfxEmissionEmitter>();
    pParent->SetMaxParticles(4);
    pParent->SetMeshShape(New<XShape>());
    pParent->SetEmittedEmissionType(NodeEmitter(2));
    pParent->SetMaxNumEmitters(5);
    QelPtr<XPfxEffect> pEffect = NodeEffect({pParent});
    Play(*pEffect, 0.0f);
    uint32_t nMade = 0;
    // Every request names slot 0, so the bound of 5 counts sub-emitters and not particles.
    for (int n = 0; n < 20; ++n) nMade += pParent->SpawnEmitter(0, 0.0f) ? 1 : 0;
    EXPECT_EQ(nMade, 5u);
    pEffect->Stop();  // the sub-emitters leave
    EXPECT_EQ(pEffect->GetEmitterCount(), 1u);
    EXPECT_EQ(pParent->GetTrackingEmitterCount(), 0u);
}

}  // namespace
