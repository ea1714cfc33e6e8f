// The particle runtime: the family generators, the particle rotation conventions, an effect's
// clock, pause, placement, slot management and end, and the live-effect list the game pauses.
#include "MediaTestSupport.h"
#include "PfxRuntimeSupport.h"

#include "media/XPfxLiveEffects.h"
#include "media/XPfxMath.h"
#include "media/XPfxRandom.h"

#include "app/IXMediaManagers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace MediaTest;
using namespace PfxTest;

// The recurrence written out once more: 55 values of 30 bits, A from 0 and B from 31.
std::vector<uint32_t> ReferenceDraws(uint32_t uClock, int nCount)
{
    uint32_t x[55];
    // Only 30 bits of the clock count: 0xFFFFFFFF starts as 0x3FFFFFFF.
    x[0] = uClock & 0x3FFFFFFFu;
    x[1] = 1;
    for (int k = 2; k < 55; ++k) x[k] = (x[k - 2] + x[k - 1]) & 0x3FFFFFFFu;
    int a = 0, b = 31;
    std::vector<uint32_t> draws;
    for (int n = 0; n < nCount; ++n) {
        // Two 30-bit values add up to less than 2^31, so the sum can't overflow before the mask.
        // The result replaces x[a], which later draws read again once the indices come round.
        x[a] = (x[a] + x[b]) & 0x3FFFFFFFu;
        // Dropping the low 6 of 30 bits leaves 24-bit draws, which a float holds exactly.
        draws.push_back(x[a] >> 6);
        a = (a + 1) % 55;
        b = (b + 1) % 55;
    }
    return draws;
}

TEST(PfxRandom, FixedSeedsGiveTheRecurrencesSequence)
{
    for (const uint32_t uSeed : {0u, 1234u, 0xFFFFFFFFu}) {
        XPfxRandom random;
        random.Seed(uSeed);
        // 200 draws go round the table of 55 more than three times, so values the recurrence wrote
        // itself are checked as well as the seeded ones.
        const std::vector<uint32_t> expected = ReferenceDraws(uSeed, 200);
        for (size_t n = 0; n < expected.size(); ++n) ASSERT_EQ(random.Next(), expected[n]) << uSeed << " draw " << n;
    }
    // The first draws of seed 0: x[31] is the 31st Fibonacci-like term of (0, 1).
    XPfxRandom zero;
    zero.Seed(0);
    EXPECT_EQ(zero.Next(), ((0u + 1346269u) & 0x3FFFFFFFu) >> 6);
}

TEST(PfxRandom, UnitAndSignedValuesSpanTheirRanges)
{
    XPfxRandom random;
    random.Seed(99);
    float fLowest = 2.0f, fHighest = -2.0f;
    for (int n = 0; n < 20000; ++n) {
        const float u = random.Unit();
        const float s = random.Signed();
        ASSERT_TRUE(u >= 0.0f && u <= 1.0f);
        ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
        fLowest = std::min(fLowest, s);
        fHighest = std::max(fHighest, s);
    }
    EXPECT_LT(fLowest, -0.99f);
    EXPECT_GT(fHighest, 0.99f);
}

TEST(PfxRandom, EachFamilySeedsOnceFromTheInjectedClock)
{
    const SeededGenerators seeds(4321);
    // The generator is shared by the whole process, so this holds after other tests only if a
    // change of clock forgets the earlier seed.
    EXPECT_FALSE(XPfxRandom::Geometry().IsSeeded());
    QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(4);
    QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});
    pEffect->Attach();
    ASSERT_TRUE(XPfxRandom::Geometry().IsSeeded());
    XPfxRandom reference;
    reference.Seed(4321);
    // Equal first draws show that attaching seeded from 4321 and used up no number.
    EXPECT_EQ(XPfxRandom::Geometry().Next(), reference.Next());
}

// Compares component by component, so q and -q count as different although they are the same
// rotation; the sign is tested too.
bool Near(const XQuat& a, const XQuat& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f &&
           std::fabs(a.w - b.w) < 1e-5f;
}

TEST(PfxMath, HamiltonProductAndEulerFollowTheirFormulas)
{
    const float h = std::sqrt(0.5f);
    const XQuat aboutZ{0.0f, 0.0f, h, h};  // the emitter's turn
    const XQuat aboutX{h, 0.0f, 0.0f, h};  // the effect's turn
    // (a.w b.x + a.x b.w + a.y b.z - a.z b.y, a.w b.y - a.x b.z + a.y b.w + a.z b.x, ...)
    const XQuat expected{0.5f, 0.5f, 0.5f, 0.5f};
    // The order matters: with the factors swapped y would be -0.5 rather than 0.5.
    EXPECT_TRUE(Near(PfxHamilton(aboutZ, aboutX), expected));
    QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(1);
    pEmitter->SetEmitterRotationQuat(aboutZ);
    // The effect's rotation comes in here and must be the right-hand factor, with the emitter's
    // own turn on the left.
    pEmitter->PlaceEmitter({0.0f, 0.0f, 0.0f}, aboutX);
    EXPECT_TRUE(Near(pEmitter->GetWorldRotation(), expected));

    const float x = 0.3f, y = -1.1f, z = 2.0f;
    const float cx = std::cos(x / 2), sx = std::sin(x / 2), cy = std::cos(y / 2), sy = std::sin(y / 2);
    const float cz = std::cos(z / 2), sz = std::sin(z / 2);
    const XQuat formula{cx * cy * sz - sx * sy * cz, cx * sy * cz + sx * cy * sz, sx * cy * cz - cx * sy * sz,
                        cx * cy * cz + sx * sy * sz};
    EXPECT_TRUE(Near(PfxEuler(x, y, z), formula));
}

TEST(PfxMath, NormalisingNothingGivesUp)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    EXPECT_FALSE(PfxNormalise(x, y, z));
    // A vector without length becomes +y rather than being divided by zero, so there is a
    // direction to use even on false.
    EXPECT_EQ(y, 1.0f);
    x = NAN;
    EXPECT_FALSE(PfxNormalise(x, y, z));
    x = 3.0f, y = 0.0f, z = 4.0f;
    EXPECT_TRUE(PfxNormalise(x, y, z));
    EXPECT_FLOAT_EQ(x, 0.6f);
}

// One geometry emitter of 8 slots holding live particles placed by hand: (slot, age, velocity.x).
struct HandFilled
{
    QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(8);
    QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});

    // Takes pairs of age and speed along x. The ageing rate is 0, so an age stays as given
    // whatever time passes. IDs are the slot plus 1, which lets a test recognise a particle after
    // it changes slot.
    explicit HandFilled(std::initializer_list<std::pair<float, float>> particles)
    {
        Play(*pEffect, 10.0f);
        pEmitter->BindArrays();
        const XPfxGeomArrays& a = pEmitter->Arrays();
        uint32_t i = 0;
        for (const auto& [fAge, fSpeed] : particles) {
            a.pPositions[i] = {0.0f, 0.0f, 0.0f, fAge};
            a.pVelocities[i] = {fSpeed, 0.0f, 0.0f, 0.0f};
            a.pIds[i] = i + 1;
            ++i;
        }
        if (i > 0) pEmitter->SetLastActive(static_cast<int32_t>(i) - 1);
    }
    const XCoord4f& P(uint32_t i) const { return pEmitter->GetPositions()[i]; }
};

TEST(PfxEffectUpdate, TheClockStepsOnceAndAtMostATenthOfASecond)
{
    const SeededGenerators seeds;
    struct Row
    {
        const char* pszCase;
        std::vector<float> times;  // after the start at 10
        float fExpectedX;          // of a particle moving 1 per second
    };
    // A time given twice makes a step of 0, and a jump from 10 to 11 counts as 0.1 s. The three
    // times that are not finite must not move the particle.
    const Row rows[] = {
        {"one step", {10.05f}, 0.05f},
        {"same time twice", {10.05f, 10.05f}, 0.05f},
        {"a one second hitch", {11.0f}, 0.1f},
        {"no number", {NAN, INFINITY, -INFINITY}, 0.0f},
    };
    for (const Row& row : rows) {
        HandFilled fixture({{0.0f, 1.0f}});
        for (float t : row.times) fixture.pEffect->Update(t);
        EXPECT_NEAR(fixture.P(0).x, row.fExpectedX, 1e-4f) << row.pszCase;
    }
}

TEST(PfxEffectUpdate, PausingHoldsTheClockAndTheParticles)
{
    const SeededGenerators seeds;
    HandFilled fixture({{0.0f, 1.0f}});
    // The clock goes on by 0.5 s while the particle moves only 0.1, the longest step.
    fixture.pEffect->Update(10.5f);
    const float fBefore = fixture.pEffect->GetCurrentEffectTime();
    const float fX = fixture.P(0).x;
    IXParticleEffects* pLive = static_cast<XPfxLiveEffects*>(Qelmo::Get()->FindInstance(CLSID_XParticleEffects));
    ASSERT_TRUE(pLive);
    // This reaches the effect through the list of live effects, not by a direct call. The count
    // must be lowered again or it would go on holding the effect.
    pLive->RaisePauseCounts();
    // The first update under the pause count marks the effect paused at its time.
    for (float t = 10.6f; t < 12.5f; t += 0.1f) fixture.pEffect->Update(t);
    ASSERT_TRUE(fixture.pEffect->GetIsPaused());
    const float fPausedAt = fixture.pEffect->GetTimePaused();
    // 10.6 - 10: the time is taken once, at the first paused update, and the later ones up to 12.5
    // don't shift it.
    EXPECT_NEAR(fPausedAt, 0.6f, 1e-4f);
    EXPECT_EQ(fixture.pEffect->GetCurrentEffectTime(), fBefore);
    EXPECT_EQ(fixture.P(0).x, fX);
    pLive->LowerPauseCounts();
    fixture.pEffect->Update(12.5f);
    EXPECT_FALSE(fixture.pEffect->GetIsPaused());
    // The pause is cut out: the clock reads 0.6 at time 12.5, not 2.5, and the particle moves for
    // the 0.1 s between 0.5 and 0.6.
    EXPECT_NEAR(fixture.pEffect->GetCurrentEffectTime(), fPausedAt, 1e-4f);
    EXPECT_NEAR(fixture.P(0).x, fX + (fPausedAt - fBefore), 1e-4f);
    fixture.pEffect->Update(12.55f);
    EXPECT_NEAR(fixture.pEffect->GetCurrentEffectTime(), fPausedAt + 0.05f, 1e-4f);
}

TEST(PfxEffectUpdate, AgeOneLivesAndOlderDiesInTheSameUpdate)
{
    const SeededGenerators seeds;
    // Ages just before the update; the velocity's w is 0, so they stay as set.
    HandFilled fixture({{1.0f, 0.0f}, {1.5f, 0.0f}, {0.5f, 7.0f}});
    fixture.pEffect->Update(10.05f);
    // The particle of age 1.5 is gone, leaving two; an age of exactly 1 still counts as alive.
    EXPECT_EQ(fixture.pEmitter->GetLastActiveParticle(), 1);
    EXPECT_EQ(fixture.P(0).w, 1.0f);
    // The last particle took the dead one's slot and was not stepped again in that pass.
    EXPECT_EQ(fixture.pEmitter->GetParticleIDs()[1], 3u);
    EXPECT_EQ(fixture.P(1).x, 0.0f);
    fixture.pEffect->Update(10.1f);
    EXPECT_NEAR(fixture.P(1).x, 7.0f * 0.05f, 1e-4f);
    // The vacated slot is marked dead with an age of 1.1, just above the limit of 1.
    EXPECT_EQ(fixture.P(2).w, 1.1f);
    // The ID follows a particle to its new slot, where an index kept from before would point at
    // the dead one.
    EXPECT_EQ(fixture.pEmitter->FindParticleByID(3), 1);
    EXPECT_EQ(fixture.pEmitter->FindParticleByID(2), -1);
}

TEST(PfxEffectUpdate, TheFirstUpdateAfterStartLeavesTheEmittersStill)
{
    const SeededGenerators seeds;
    QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(4);
    QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});
    pEffect->Stop();
    pEffect->Start();
    pEffect->SetEffectWsPosition({5.0f, 0.0f, 0.0f});  // moved since Start placed the emitters
    pEffect->Update(3.0f);
    // The first update has no earlier one to measure from; taken as motion, the jump from 0 to 5
    // would show up as a burst of speed.
    EXPECT_EQ(pEmitter->GetVelocity().x, 0.0f);
    EXPECT_EQ(pEmitter->GetWorldPosition().x, 5.0f);
    pEffect->SetEffectWsPosition({6.0f, 0.0f, 0.0f});
    pEffect->Update(3.5f);
    // 1 unit in 0.5 s. The real interval is used here, not the 0.1 s limit, which would give 10.
    EXPECT_NEAR(pEmitter->GetVelocity().x, 2.0f, 1e-4f);
}

TEST(PfxEffectUpdate, CapacityOnlyWithinItsLimits)
{
    const SeededGenerators seeds;
    for (const uint32_t nMax : {0u, 1u, 100000u, 100001u}) {
        QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(nMax, Emission(1000.0f));
        QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});
        Play(*pEffect, 1.0f);
        pEffect->Update(1.1f);
        const bool bSized = nMax >= 1 && nMax <= 100000;
        // Outside the limits the emitter gets no arrays at all, and so has to refuse to emit.
        EXPECT_EQ(pEmitter->GetPositionCount(), bSized ? nMax : 0u) << nMax;
        EXPECT_EQ(pEmitter->GetLastActiveParticle() >= 0, bSized) << nMax;
    }
}

TEST(PfxEffectUpdate, AMaximumRaisedAfterSizingNeverReadsPastTheArrays)
{
    const SeededGenerators seeds;
    QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(4, Emission(1000.0f));
    QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});
    Play(*pEffect, 1.0f);
    // The arrays were sized for 4 by Play and are not resized, so from here the maximum no longer
    // tells how many slots exist; a loop bounded by it would run past the end.
    pEmitter->SetMaxParticles(5000);
    for (float t = 1.1f; t < 2.0f; t += 0.1f) pEffect->Update(t);
    EXPECT_EQ(pEmitter->GetLastActiveParticle(), 3);
    EXPECT_EQ(pEmitter->FindFreeSlot(), -1);
    // Index 4 is the first one past the arrays; asking for it gives 0 instead of memory beyond
    // them.
    EXPECT_EQ(pEmitter->GetParticleAge(4), 0.0f);
    EXPECT_EQ(pEmitter->GetParticleVelocity(4000).x, 0.0f);
}

TEST(PfxEffectUpdate, ParticleCountsAddUpOverTheEmitters)
{
    const SeededGenerators seeds;
    QelPtr<XPfxEmitterGeom> pThree = GeomEmitter(3, Emission(1000.0f));
    QelPtr<XPfxEmitterGeom> pNone = GeomEmitter(3);
    QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pThree, pNone});
    Play(*pEffect, 1.0f);
    pEffect->Update(1.1f);
    EXPECT_EQ(pEffect->GetParticleCount(), 3);
    EXPECT_TRUE(pEffect->WantsDraw());
}

TEST(PfxEffectUpdate, AnEffectEndsWhenNoEmitterKeepsItAlive)
{
    const SeededGenerators seeds;
    struct Row
    {
        const char* pszCase;
        float fLifeSpan;
        bool bAutoDisable;
        bool bRunning;  // after 3 s
        bool bActive;
    };
    // The emitter stops at 0.5 s and its last particles live 0.2 s more, so 3 s is well past the
    // end of both timed rows. Without auto-disable the effect goes on running although it no
    // longer counts as active.
    const Row rows[] = {
        {"endless", -1.0f, true, true, true},
        {"done, auto-disabled", 0.5f, true, false, false},
        {"done, kept", 0.5f, false, true, false},
    };
    for (const Row& row : rows) {
        QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(16, Emission(10.0f, 0.0f, 0.2f));
        pEmitter->SetEmitterLifeSpan(row.fLifeSpan);
        QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});
        pEffect->SetAutoDisable(row.bAutoDisable);
        Play(*pEffect, 0.0f);
        for (float t = 0.05f; t < 3.0f; t += 0.05f) pEffect->Update(t);
        EXPECT_EQ(pEffect->IsActive(), row.bRunning) << row.pszCase;
        EXPECT_EQ(pEffect->GetEffectActive(), row.bActive) << row.pszCase;
        EXPECT_EQ(pEffect->HasEndlessEmitter(), row.fLifeSpan == -1.0f) << row.pszCase;
    }
}

TEST(PfxEffectUpdate, ClearParticlesLetsTheLiveOnesRunOut)
{
    const SeededGenerators seeds;
    QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(64, Emission(20.0f, 0.0f, 1.0f));
    pEmitter->SetParticlesLoop(true);
    QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});
    Play(*pEffect, 0.0f);
    for (float t = 0.05f; t < 2.0f; t += 0.05f) pEffect->Update(t);
    ASSERT_TRUE(pEffect->IsLooping());
    const int32_t nLive = pEffect->GetParticleCount();
    ASSERT_GT(nLive, 0);
    // Ends the looping and the emission; the live particles are left to age out.
    pEffect->ClearParticles();
    EXPECT_FALSE(pEffect->IsLooping());
    pEffect->Update(2.05f);
    EXPECT_LE(pEffect->GetParticleCount(), nLive);
    // 1.9 s, longer than the one second life, so even the youngest is dead by the end.
    for (float t = 2.1f; t < 4.0f; t += 0.05f) pEffect->Update(t);
    EXPECT_EQ(pEffect->GetParticleCount(), 0);
    EXPECT_FALSE(pEmitter->GetActive());
}

TEST(PfxEffectUpdate, LoopingHoldsAgesBelowTheLoopEnd)
{
    const SeededGenerators seeds;
    QelPtr<XPfxEmitterGeom> pEmitter = GeomEmitter(64, Emission(20.0f, 0.0f, 1.0f));
    pEmitter->SetParticlesLoop(true);
    QelPtr<XPfxParticleEffect> pEffect = GeomEffect({pEmitter});
    Play(*pEffect, 0.0f);
    for (float t = 0.05f; t < 5.0f; t += 0.05f) {
        pEffect->Update(t);
        for (int32_t i = 0; i <= pEmitter->GetLastActiveParticle(); ++i)
            ASSERT_LE(pEmitter->GetParticleAge(static_cast<uint32_t>(i)), pEmitter->GetParticlesLoopEndAge());
    }
    pEffect->StopLooping();
    for (float t = 5.0f; t < 7.0f; t += 0.05f) pEffect->Update(t);
    // Live particles fill the slots from 0 without gaps, so the count is the last index plus 1.
    EXPECT_EQ(pEffect->GetParticleCount(), pEmitter->GetLastActiveParticle() + 1);
}

TEST(PfxEffectQueries, LoopingAndEndlessReadTheStoredFieldsUntilInitialised)
{
    struct Row
    {
        const char* pszCase;
        std::vector<std::pair<bool, float>> emitters;  // ParticlesLoop, EmitterLifeSpan
        bool bLooping;
        bool bEndless;
    };
    // -1 marks an endless emitter; -0.999 must not count, so nothing is rounded here.
    const Row rows[] = {
        {"no emitters", {}, false, false},
        {"timed", {{false, 2.0f}, {false, 0.5f}}, false, false},
        {"one looping", {{false, 2.0f}, {true, 2.0f}}, true, false},
        {"one endless", {{false, -1.0f}, {false, 1.0f}}, false, true},
        {"nearly endless", {{false, -0.999f}}, false, false},
        {"both", {{true, -1.0f}}, true, true},
    };
    for (const Row& row : rows) {
        QelPtr<XPfxParticleEffect> pEffect = New<XPfxParticleEffect>();
        for (const auto& [bLoop, fLifeSpan] : row.emitters) {
            QelPtr<XPfxEmitterGeom> pEmitter = New<XPfxEmitterGeom>();
            pEmitter->SetParticlesLoop(bLoop);
            pEmitter->SetEmitterLifeSpan(fLifeSpan);
            pEffect->AppendEmitter(pEmitter);
        }
        EXPECT_EQ(pEffect->IsLooping(), row.bLooping) << row.pszCase;
        EXPECT_EQ(pEffect->HasEndlessEmitter(), row.bEndless) << row.pszCase;
        // Works on an effect that was never attached: the looping goes even for the rows that had
        // it.
        pEffect->ClearParticles();
        EXPECT_FALSE(pEffect->IsLooping()) << row.pszCase;
    }
}

TEST(PfxLiveEffects, BothFamiliesJoinInCreationOrderAndLeaveWhenFreed)
{
    // Other live effects may exist, so everything below is counted from this size.
    const size_t nBefore = XPfxLiveEffects::Live().size();
    QelPtr<XPfxEffect> pNode = New<XPfxEffect>();
    QelPtr<XPfxParticleEffect> pGeometry = New<XPfxParticleEffect>();
    ASSERT_EQ(XPfxLiveEffects::Live().size(), nBefore + 2);
    EXPECT_EQ(XPfxLiveEffects::Live()[nBefore], XPfxLiveEffects::Entry(static_cast<XPfxEffect*>(pNode)));
    EXPECT_EQ(XPfxLiveEffects::Live()[nBefore + 1], XPfxLiveEffects::Entry(static_cast<XPfxParticleEffect*>(pGeometry)));

    auto* pService = static_cast<XPfxLiveEffects*>(Qelmo::Get()->FindInstance(CLSID_XParticleEffects));
    ASSERT_TRUE(pService);
    pService->RaisePauseCounts();
    pService->RaisePauseCounts();
    pService->LowerPauseCounts();
    EXPECT_EQ(pNode->GetPauseCount(), 1);
    EXPECT_EQ(pGeometry->GetPauseCount(), 1);
    pService->LowerPauseCounts();
    pService->LowerPauseCounts();
    // One lowering too many stops at 0; a count of -1 would swallow the next pause.
    EXPECT_EQ(pGeometry->GetPauseCount(), 0);

    // The list doesn't own its entries: dropping the last pointer frees the effect, and its entry
    // goes with it.
    pNode = nullptr;
    EXPECT_EQ(XPfxLiveEffects::Live().size(), nBefore + 1);
    pGeometry = nullptr;
    EXPECT_EQ(XPfxLiveEffects::Live().size(), nBefore);
}

}  // namespace
