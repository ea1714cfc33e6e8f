/*
 * Runs one physics step directly on the manager's own state, in plain loops, so that its outcome
 * can be compared with the manager's step from the same block. Forces become cached impulses,
 * elastic prediction uses them, and they then enter the velocities; unless paused, contacts are
 * sorted into levels and solved level by level before positions advance and intersections are
 * reported. The phases talk through the manager's members: each sets the step mode, pair filter
 * and pair response that the shared pair walks then obey, so their order matters. Check ranges,
 * level order and partner lists are valid only after the phase that builds them.
 */
#include "PhysicsStepReference.h"

#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>
#include <utility>

void PhysicsStepReference::Update()
{
    if (m.m_bAutoStep || m.m_bStepOnce) {
        m.RebuildOverlapSpans();
        Step();
    }
    // The request for a single step is used up on every call, also when automatic stepping ran the
    // step anyway.
    m.m_bStepOnce = 0;
}

namespace {

constexpr int32_t kStepPredictionPasses = 3;
constexpr int32_t kStepContactPasses = 5;
constexpr int32_t kStepContactRounds = 10;
constexpr float kStepFirstRestitution = -0.8f;
constexpr float kStepRestitutionRise = 0.3f;
// A squared length: it is compared with dx * dx + dy * dy, so it stands for a distance of 1e-5.
constexpr float kStepStillDistance = 1e-10f;
constexpr float kStepSubmergedImmersion = 2.0f;

}  // namespace

// Water comes before the caching so that its impulses count in this step. A paused step skips only
// the contact graph and the contact rounds; prediction, integration and intersections still run.
void PhysicsStepReference::Step()
{
    m.m_Pair.m_nPendingHookCount = 0;
    ApplyWaterForces();
    CacheImpulses();
    m.m_bCanAppendInteractions = true;
    for (int32_t& nStat : m.m_nInteractionStats) nStat = 0;
    PredictElastic();
    ApplyCachedImpulses();
    if (!m.m_bPaused) {
        BuildCollisionGraph();
        m.FindContactComponents();
        m.BuildComponentGraph();
        m.AssignContactLevels();
        ResolveContacts();
    }
    IntegrateAndSettle();
    ProcessIntersections();
    const uint32_t uCount = m.GetUpdateListCount();
    // The skip mark is a bit inside m_eShape, so it is taken out only after the last pair walk of
    // the step.
    for (uint32_t i = 0; i < uCount; ++i) m.m_pUpdateList[i]->m_eShape &= ~kAS_SkipMark;
    m.m_bCanAppendInteractions = false;
}

void PhysicsStepReference::ApplyWaterForces()
{
    // The base friction is the current one unless water replaces it.
    const uint32_t uCount = m.GetUpdateListCount();
    // This loop runs before the test for water, so a submerged flag or water friction from an
    // earlier step does not survive once the water is gone.
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& avatar = *m.m_pUpdateList[i];
        avatar.m_uFlags &= ~kAF_Submerged;
        avatar.m_fCurFriction = avatar.m_fFriction;
    }
    // The water phase does nothing unless the dynamic water exists.
    DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();
    if (!pWater) return;

    // In a simulation the body displaces nothing: the mass handed to the water is 0, while its
    // rectangle and velocity are still used to read the drag.
    const float w = m.m_uUpdateMask == kAF_Update_Sim ? 0.0f : 1.0f;
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& avatar = *m.m_pUpdateList[i];
        AvatarBody& body = m.m_Pd.m_pBodyArray[m.m_uUpdateIdents[i]];
        // A negative water speed takes the body out of the water phase: m_fWaterResult keeps its
        // old value and the submerged flag stays cleared.
        if (body.m_fWaterSpeed < 0.0f) continue;

        const XVector2f& p = avatar.m_vPos;
        const XVector2f& h = avatar.m_vHalfSize;
        const WaterDrag water = pWater->DragInRect(body.m_fMass * body.m_fDisplacement * w, p.x - h.x, p.y - h.y, p.x + h.x,
                                                   p.y + h.y, avatar.m_vVel.x, avatar.m_vVel.y);
        body.m_fWaterResult = water.fTop;

        const XVector2f dv = {water.vx - avatar.m_vVel.x, water.vy - avatar.m_vVel.y};
        const float u = water.fCount;
        // Compares u times the relative speed with the body's water speed, both squared to avoid a
        // root. With u 0.5, a relative speed of 0.2 and a water speed of 0.05, 0.01 > 0.0025 and
        // the drag applies.
        if (u > 0.0f && u * u * (dv.x * dv.x + dv.y * dv.y) > body.m_fWaterSpeed * body.m_fWaterSpeed) {
            const float fMass = body.m_fMass;
            const float k = u / (body.m_fWaterDrag * fMass);
            // Below the cap the mass cancels out and the impulse is u * dv / m_fWaterDrag. With u
            // 1.5, drag 2 and mass 1, k is 0.75; a cap of 0.5 limits the impulse to half of the
            // relative velocity.
            const float f = body.m_fMaxDrag > k ? k : body.m_fMaxDrag;
            PhysicsAvatar::AddImpulse(body, {f * fMass * dv.x, f * fMass * dv.y});
            avatar.m_fCurFriction = body.m_fWaterFriction;
        }
        // Outside the speed test on purpose of order: a body drifting along with the water gets no
        // drag but is still marked submerged.
        if (u > kStepSubmergedImmersion) avatar.m_uFlags |= kAF_Submerged;
    }
}

// Moves each body's impulses into arrays indexed by place in the update list, not by ident.
// Clearing the body's own copy keeps the next step from taking the same impulse twice.
void PhysicsStepReference::CacheImpulses()
{
    const uint32_t uCount = m.GetUpdateListCount();
    for (uint32_t nI = 0; nI < uCount; ++nI) {
        AvatarBody& body = m.m_Pd.m_pBodyArray[m.m_uUpdateIdents[nI]];
        m.m_vCachedImpulse[nI] = body.m_vImpulse;
        QELASSERT(QelFinite(m.m_vCachedImpulse[nI].x) && QelFinite(m.m_vCachedImpulse[nI].y));
        m.m_fCachedAngularImpulse[nI] = body.m_fAngularImpulse;
        body.m_vImpulse = {0.0f, 0.0f};
        body.m_fAngularImpulse = 0.0f;
    }
}

// Each pass first predicts all avatars, then solves links, then contacts, so a pair never meets
// one partner predicted in this pass and the other in the last. The cached impulses are only added
// to the predictions here; velocities receive them in ApplyCachedImpulses.
void PhysicsStepReference::PredictElastic()
{
    const bool bSim = m.m_bSimulationRunning != 0;
    m.m_nStepMode = PhysicsMan::kStepMode_Predict;
    m.m_pPairResponse = bSim ? &PhysicsMan::RespondToContactsSim : &PhysicsMan::RespondToContacts;
    m.m_pPairFilter = bSim ? &PhysicsMan::FilterPredictSim : &PhysicsMan::FilterPredict;
    m.m_fRestitution = 1.0f;

    const uint32_t uCount = m.GetUpdateListCount();
    for (int32_t nPass = 0; nPass < kStepPredictionPasses; ++nPass) {
        for (uint32_t i = 0; i < uCount; ++i) {
            PhysicsAvatar& a = *m.m_pUpdateList[i];
            const float fInverseMass = a.GetInverseMass();
            const float fInverseInertia = a.GetInverseInertia();
            a.m_vNewPos = {a.m_vPos.x + a.m_vVel.x + m.m_vCachedImpulse[i].x * fInverseMass,
                           a.m_vPos.y + a.m_vVel.y + m.m_vCachedImpulse[i].y * fInverseMass};
            a.SetAngle(a.m_fAngle + a.m_fSpin + m.m_fCachedAngularImpulse[i] * fInverseInertia);
        }
        for (uint32_t i = 0; i < uCount; ++i) ProcessAvatarLinks(m.m_uUpdateIdents[i]);
        for (uint32_t i = 0; i < uCount; ++i) {
            PhysicsAvatar& a = *m.m_pUpdateList[i];
            // An avatar without elasticity starts no checks of its own here, but it can still be
            // listed as the partner of one that does.
            if (a.m_fElasticity > 0.0f) CollideAvatar(a, m.m_uUpdateIdents[i]);
        }
    }
}

// Adds each impulse to the velocity once and empties the cache. Predict comes last because the
// earlier predictions were made before the velocities held the impulses.
void PhysicsStepReference::ApplyCachedImpulses()
{
    const uint32_t uCount = m.GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& a = *m.m_pUpdateList[i];
        const float fInverseMass = a.GetInverseMass();
        a.m_vVel.x += m.m_vCachedImpulse[i].x * fInverseMass;
        a.m_vVel.y += m.m_vCachedImpulse[i].y * fInverseMass;
        a.m_fSpin += m.m_fCachedAngularImpulse[i] * a.GetInverseInertia();
        m.m_vCachedImpulse[i] = {0.0f, 0.0f};
        m.m_fCachedAngularImpulse[i] = 0.0f;
        a.Predict();
    }
}

// Fills m_uLevelOrder with update list places grouped by level, keeping list order within a level.
// For levels 2, 1, 2 and a level count of 2, the order is 1, 0, 2, level 1 starts at 0, level 2 at
// 1, and the end is 3.
void PhysicsStepReference::OrderByLevel()
{
    // A counting sort: levels run from 1 to the level count (at most one above the number of
    // listed avatars); anything else would go to the buckets at either end.
    const int32_t nTop = std::min<int32_t>(m.m_nLevelCount, static_cast<int32_t>(AVATARS_MAX) + 1) + 1;
    const auto bucketOf = [nTop](int32_t nLevel) { return static_cast<uint32_t>(std::clamp(nLevel, 0, nTop)); };
    const uint32_t uCount = m.GetUpdateListCount();
    for (int32_t b = 0; b <= nTop + 1; ++b) m.m_uLevelStart[b] = 0;
    // Counting one bucket further on lets the running sum below turn the counts into start
    // positions directly.
    for (uint32_t i = 0; i < uCount; ++i) ++m.m_uLevelStart[bucketOf(m.m_pUpdateList[i]->m_nLevel) + 1];
    for (int32_t b = 1; b <= nTop + 1; ++b) m.m_uLevelStart[b] = static_cast<uint16_t>(m.m_uLevelStart[b] + m.m_uLevelStart[b - 1]);
    uint16_t uNext[AVATARS_MAX + 4];
    // Placing avatars advances these copies, since m_uLevelStart must stay intact as the bounds
    // for the level passes. nTop is at most AVATARS_MAX + 2, so the nTop + 1 entries fit.
    std::copy(m.m_uLevelStart, m.m_uLevelStart + nTop + 1, uNext);
    for (uint32_t i = 0; i < uCount; ++i) m.m_uLevelOrder[uNext[bucketOf(m.m_pUpdateList[i]->m_nLevel)]++] = static_cast<uint16_t>(i);
}

// Solves one level, all links before any contact, so the contacts see the velocities the links
// leave. Needs the bounds from OrderByLevel: the level's avatars lie from its own start up to the
// start of the next level.
void PhysicsStepReference::ResolveLevelPass(int32_t nLevel, bool bInUseOnly)
{
    const uint32_t uFirst = m.m_uLevelStart[nLevel];
    const uint32_t uEnd = m.m_uLevelStart[nLevel + 1];
    for (uint32_t k = uFirst; k < uEnd; ++k) {
        const uint32_t i = m.m_uLevelOrder[k];
        const PhysicsAvatar& a = *m.m_pUpdateList[i];
        // An avatar without links has nothing to solve.
        if (a.m_Links[0] >= 0 && (!bInUseOnly || a.IsInUse())) ProcessAvatarLinks(m.m_uUpdateIdents[i]);
    }
    for (uint32_t k = uFirst; k < uEnd; ++k) {
        const uint32_t i = m.m_uLevelOrder[k];
        PhysicsAvatar& a = *m.m_pUpdateList[i];
        if (!bInUseOnly || a.IsInUse()) CollideAvatar(a, m.m_uUpdateIdents[i]);
    }
}

// Goes through the levels from the highest number down to 1, ten rounds each, in every one of five
// passes. Three levels make 150 rounds, each with a walk inside the level and then one against the
// lower-level filter.
void PhysicsStepReference::ResolveContacts()
{
    const bool bSim = m.m_bSimulationRunning != 0;
    m.m_fRestitution = kStepFirstRestitution;
    m.m_pPairResponse = bSim ? &PhysicsMan::RespondToContactsSim : &PhysicsMan::RespondToContacts;

    const uint32_t uCount = m.GetUpdateListCount();
    OrderByLevel();
    // The start after the last bucket, which equals the number of listed avatars.
    const uint32_t uOrderEnd = m.m_uLevelStart[std::min<int32_t>(m.m_nLevelCount, static_cast<int32_t>(AVATARS_MAX) + 1) + 2];
    for (int32_t nPass = 1; nPass <= kStepContactPasses; ++nPass) {
        for (int32_t L = m.m_nLevelCount; L >= 1; --L) {
            m.m_nCurrentLevel = L;
            for (int32_t nRound = 0; nRound < kStepContactRounds; ++nRound) {
                // The count starts again in each round, so it never adds up over the passes.
                m.m_nContactsProcessed = 0;
                // Level L and above: the tail of the level order.
                for (uint32_t k = m.m_uLevelStart[L]; k < uOrderEnd; ++k) m.m_pUpdateList[m.m_uLevelOrder[k]]->Predict();
                m.m_nStepMode = PhysicsMan::kStepMode_SameLevel;
                m.m_pPairFilter = bSim ? &PhysicsMan::FilterSameLevelSim : &PhysicsMan::FilterSameLevel;
                ResolveLevelPass(L, false);
                m.m_nStepMode = PhysicsMan::kStepMode_LowerLevel;
                m.m_pPairFilter = &PhysicsMan::FilterLowerLevel;
                ResolveLevelPass(L, true);
            }
            // Shock propagation: the finished level carries the levels above it.
            if (nPass == kStepContactPasses) {
                // Only the last pass does this: with three levels, level 3 is immovable before
                // level 2 is solved, and level 2 before level 1.
                for (uint32_t k = m.m_uLevelStart[L]; k < m.m_uLevelStart[L + 1]; ++k) m.m_pUpdateList[m.m_uLevelOrder[k]]->MakeImmovable();
            }
        }
        // The five passes run at about -0.8, -0.5, -0.2, 0 and 0; the fourth would reach 0.1 and
        // is held at 0.
        m.m_fRestitution += kStepRestitutionRise;
        if (!(m.m_fRestitution < 0.0f)) m.m_fRestitution = 0.0f;
    }
    // The intersection pass keeps this filter: with level 0 it takes every partner not skipped.
    m.m_nCurrentLevel = 0;

    if (bSim) return;
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& a = *m.m_pUpdateList[i];
        const float dx = a.m_vNewPos.x - a.m_vPos.x;
        const float dy = a.m_vNewPos.y - a.m_vPos.y;
        // An avatar whose prediction stays on its position although it has speed is being held by
        // its contacts; clearing the velocity stops IntegrateAndSettle from moving it. The spin is
        // left alone.
        if (dx * dx + dy * dy <= kStepStillDistance && a.m_vVel.x * a.m_vVel.x + a.m_vVel.y * a.m_vVel.y > kStepStillDistance)
            a.m_vVel = {0.0f, 0.0f};
    }
}

// Advances the avatars, or holds those that have been quiet for kRestSteps steps in a row. A
// single livelier step sets the count back to 0.
void PhysicsStepReference::IntegrateAndSettle()
{
    const uint32_t uCount = m.GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& a = *m.m_pUpdateList[i];
        AvatarBody& body = m.m_Pd.m_pBodyArray[m.m_uUpdateIdents[i]];
        // Squared speed plus absolute spin, without mass. A threshold of 0.0004 therefore means a
        // speed below 0.02 when there is no spin, and a threshold of 0 never lets a body rest.
        const float fEnergy = a.m_vVel.x * a.m_vVel.x + a.m_vVel.y * a.m_vVel.y + std::fabs(a.m_fSpin);
        if (body.m_fRestThreshold > fEnergy) {
            ++body.m_nRestCount;
        } else {
            body.m_nRestCount = 0;
        }
        if (body.m_nRestCount >= PhysicsMan::kRestSteps) {
            a.m_vVel = {0.0f, 0.0f};
            a.m_fSpin = 0.0f;
            a.ResetPrediction();
        } else {
            a.m_vPos = {a.m_vPos.x + a.m_vVel.x, a.m_vPos.y + a.m_vVel.y};
            // The prediction is brought level with the position, so the intersection pass tests
            // avatars where they now stand.
            a.m_vNewPos = a.m_vPos;
            a.m_fAngle += a.m_fSpin;
            a.SetAngle(a.m_fAngle);
        }
        // Needed on both branches, after the last contact pass has made levels immovable.
        a.RefreshMassCopies(body);
    }
}

void PhysicsStepReference::ProcessIntersections()
{
    // No filter is set here: after contact rounds it is the lower-level one, and on a paused step
    // it is still the prediction filter.
    m.m_nStepMode = PhysicsMan::kStepMode_Intersect;
    m.m_pPairResponse = &PhysicsMan::ReportIntersections;
    const uint32_t uCount = m.GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) IntersectAvatar(*m.m_pUpdateList[i], m.m_uUpdateIdents[i]);
}

// ---- Pairs -------------------------------------------------------------------------------------

bool PhysicsStepReference::RunCheck(PhysicsAvatar& a, uint32_t uCheck, bool bSweep)
{
    // The partner and an empty penetration count must be in place before the shape shifter picks
    // the test, because test, hook and response all work on the manager's current pair.
    m.SetPartner(m.m_uCheckPartners[uCheck]);
    m.m_nPenetrationCount = 0;
    const CollisionCheck& check = m.m_Checks[uCheck];
    if (!check.pShapeShifter) {
        QelAssertFailed(__FILE__, __LINE__, "check.pShapeShifter != 0");
        return false;
    }
    PairTestFn test = nullptr;
    check.pShapeShifter(m, test);
    if (bSweep) {
        m.SweepPair(test);
    } else if (test && test(m) && m.m_Pair.m_pPenetrationHook) {
        m.m_Pair.m_pPenetrationHook(m);
    }
    // The response is called even when the test found nothing; the penetration count is then what
    // tells it so.
    return m.m_pPairResponse ? m.m_pPairResponse(m, a, check) : false;
}

bool PhysicsStepReference::CollideAvatar(PhysicsAvatar& a, uint16_t uIdent)
{
    if (a.IsSkipped()) return false;
    m.SetSubject(uIdent);
    // The check range comes from the avatar's record: only a range inside the checks of this
    // rebuild is used.
    const int32_t nFirst = a.m_nFirstCheck;
    const int32_t nEnd = a.m_nEndCheck;
    // The end is exclusive, so an empty range is turned away along with negative ones and those
    // past the checks in use.
    if (nFirst < 0 || nEnd <= nFirst || static_cast<uint32_t>(nEnd) > m.m_nNextCollisionCheck) return false;
    const uint32_t uFirst = static_cast<uint32_t>(nFirst);
    const uint32_t uLast = static_cast<uint32_t>(nEnd) - 1;

    // The lower-level pass tests the landscape last.
    uint32_t uExchanged = uLast;
    if (m.m_nStepMode == PhysicsMan::kStepMode_LowerLevel) {
        for (uint32_t c = uFirst; c < uLast; ++c) {
            if (m.m_uCheckPartners[c] == 0 && m.m_Pd.m_pAvatarArray[0].GetShapeKind() == kAS_Landscape) {
                uExchanged = c;
                // Partners and checks are parallel arrays and must be exchanged together. Partners
                // 5, 0, 7 are walked as 5, 7, 0.
                std::swap(m.m_uCheckPartners[c], m.m_uCheckPartners[uLast]);
                std::swap(m.m_Checks[c], m.m_Checks[uLast]);
                break;
            }
        }
    }

    bool bResult = false;
    for (uint32_t c = uFirst; c <= uLast; ++c) {
        const uint16_t uB = m.m_uCheckPartners[c];
        if (uB >= AVATARS_MAX) continue;
        if (m.m_pPairFilter && !m.m_pPairFilter(m, a, m.m_Pd.m_pAvatarArray[uB], uIdent, uB)) continue;
        bResult |= RunCheck(a, c, true);
        // A check may leave another subject set, so the next one does not rely on it.
        m.SetSubject(uIdent);
    }

    // Puts the stored order back, since later walks in other modes read the same range and their
    // results depend on its order.
    if (uExchanged != uLast) {
        std::swap(m.m_uCheckPartners[uExchanged], m.m_uCheckPartners[uLast]);
        std::swap(m.m_Checks[uExchanged], m.m_Checks[uLast]);
    }
    return bResult;
}

bool PhysicsStepReference::IntersectAvatar(PhysicsAvatar& a, uint16_t uIdent)
{
    if (a.IsSkipped()) return false;
    m.SetSubject(uIdent);
    const AvatarBody& body = m.m_Pd.m_pBodyArray[uIdent];
    const int32_t nFirst = body.m_nFirstIntersect;
    const int32_t nEnd = body.m_nEndIntersect;
    // Intersection checks fill the upper end of the shared buffer, from m_nNextIntersectionCheck
    // to kCheckBufferSize, so a range that begins below that is not one of them.
    if (nFirst < 0 || nEnd <= nFirst || static_cast<uint32_t>(nFirst) < m.m_nNextIntersectionCheck ||
        static_cast<uint32_t>(nEnd) > PhysicsMan::kCheckBufferSize)
        return false;

    bool bResult = false;
    for (uint32_t c = static_cast<uint32_t>(nFirst); c < static_cast<uint32_t>(nEnd); ++c) {
        const uint16_t uB = m.m_uCheckPartners[c];
        if (uB >= AVATARS_MAX) continue;
        if (m.m_pPairFilter && !m.m_pPairFilter(m, a, m.m_Pd.m_pAvatarArray[uB], uIdent, uB)) continue;
        // Without a sweep: the pair is tested once, where both avatars stand.
        bResult |= RunCheck(a, c, false);
        m.SetSubject(uIdent);
    }
    return bResult;
}

// Solves the links of one avatar, passing it as the first body whichever end of the link it holds;
// the anchors are swapped to match. The pair filter of the current phase decides whether this
// visit solves the link.
void PhysicsStepReference::ProcessAvatarLinks(uint16_t uIdent)
{
    if (uIdent >= AVATARS_MAX) return;
    PhysicsAvatar& a = m.m_Pd.m_pAvatarArray[uIdent];
    const uint32_t uLinkCount = m.GetActiveLinkCount();
    for (int32_t nLink : a.m_Links) {
        // The first negative entry ends the list, whereas an index past the active links is
        // reported and only that entry is skipped.
        if (nLink < 0) break;
        // Link indices come from the live block.
        if (static_cast<uint32_t>(nLink) >= uLinkCount) {
            QelAssertFailed(__FILE__, __LINE__, "nLink < m.m_Pd.m_nActiveLinkCount");
            continue;
        }
        const PhysicsLink& link = m.m_Pd.m_Links[nLink];
        const bool bFirst = link.m_uFirst == uIdent;
        const uint16_t uB = bFirst ? link.m_uSecond : link.m_uFirst;
        if (uB >= AVATARS_MAX) continue;
        PhysicsAvatar& b = m.m_Pd.m_pAvatarArray[uB];
        if (m.m_pPairFilter && !m.m_pPairFilter(m, a, b, uIdent, uB)) continue;
        const XVector2f& vAnchorA = bFirst ? link.m_vFirstAnchor : link.m_vSecondAnchor;
        const XVector2f& vAnchorB = bFirst ? link.m_vSecondAnchor : link.m_vFirstAnchor;
        if (link.m_bRigid) {
            m.SolveRigidLink(vAnchorA, vAnchorB, link, a, b);
        } else {
            m.SolveElasticLink(vAnchorA, vAnchorB, link, a, b);
        }
    }
}

// ---- The contact graph's edges ----------------------------------------------------------------

void PhysicsStepReference::BuildCollisionGraph()
{
    // With this response the ordinary pair walk records edges for the contact graph instead of
    // answering contacts.
    m.m_pPairResponse = &PhysicsMan::RecordCollisionEdges;
    m.m_nCollisionCounter = 0;
    m.m_nStepMode = PhysicsMan::kStepMode_CollisionGraph;
    m.m_pPairFilter = &PhysicsMan::FilterNotSkipped;

    const uint32_t uCount = m.GetUpdateListCount();
    for (int32_t nLoop = 0; nLoop < 2; ++nLoop) {
        const bool bLinkEdges = nLoop == 1;
        for (uint32_t i = 0; i < uCount; ++i) {
            PhysicsAvatar& a = *m.m_pUpdateList[i];
            if (((a.m_uFlags & kAF_LinkEdges) != 0) != bLinkEdges) continue;
            const uint16_t uIdent = m.m_uUpdateIdents[i];
            AvatarBody& body = m.m_Pd.m_pBodyArray[uIdent];
            // The avatar stands still while its partners sweep towards their predictions.
            a.ResetPrediction();
            // An avatar's partners form one unbroken run from here, contacts first and then links,
            // so its edges must be complete before the next avatar begins.
            body.m_nFirstPartner = static_cast<int32_t>(m.m_nCollisionCounter);
            body.m_nPartnerCount = 0;
            a.m_uFlags &= ~kAF_OnStack;
            a.m_nLevel = -1;
            a.m_nLowLink = -1;
            CollideAvatar(a, uIdent);
            if (bLinkEdges) AddLinkEdges(uIdent);
            // Restores the prediction, so that avatars handled later sweep against this one in
            // motion.
            a.Predict();
        }
    }
    // Also fires when the array is exactly full, as further edges may then have been dropped.
    QELASSERT(m.m_nCollisionCounter < PhysicsMan::COLLISIONS_MAX);
}

void PhysicsStepReference::AddLinkEdges(uint16_t uIdent)
{
    PhysicsAvatar& a = m.m_Pd.m_pAvatarArray[uIdent];
    AvatarBody& body = m.m_Pd.m_pBodyArray[uIdent];
    const uint32_t uLinkCount = m.GetActiveLinkCount();
    for (int32_t nLink : a.m_Links) {
        if (nLink < 0) break;
        if (static_cast<uint32_t>(nLink) >= uLinkCount) continue;
        const PhysicsLink& link = m.m_Pd.m_Links[nLink];
        const uint16_t uOther = link.m_uFirst == uIdent ? link.m_uSecond : link.m_uFirst;
        // One stiffness of 0 is enough to leave the link out of the graph: 0.5 and 0 give a
        // product of 0 and no edge.
        if (link.m_fStretchStiffness * link.m_fCompressStiffness == 0.0f) continue;
        // A full array ends the walk, and the remaining links of this avatar add no edges.
        if (m.m_nCollisionCounter >= PhysicsMan::COLLISIONS_MAX) return;
        m.m_uCollisionPartners[m.m_nCollisionCounter++] = uOther;
        ++body.m_nPartnerCount;
    }
}

