// The physics step: water, impulses, elastic prediction, the contact graph's level passes,
// integration with rest, and the sensor pass. Every phase walks the update list in list order and
// every pass runs exactly as counted, so peers and replays reproduce the step bit for bit.

#include "Grubs/Physics/PhysicsMan.h"

#include "Grubs/Physics/LandscapeScanMemo.h"
#include "Grubs/Physics/PairTestMemo.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/PenetrationHooks.h"
#include "Grubs/World/DynamicWaterMan.h"

#include "XBase/QelAssert.h"
#include "XBase/QelAssertCount.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

constexpr int32_t kStepPredictionPasses = 3;
constexpr int32_t kStepContactPasses = 5;
constexpr int32_t kStepContactRounds = 10;
constexpr float kStepFirstRestitution = -0.8f;
constexpr float kStepRestitutionRise = 0.3f;
constexpr float kStepStillDistance = 1e-10f;
constexpr float kStepSubmergedImmersion = 2.0f;

// The last bucket of the level order: one above the highest level. The levels, once assigned, run
// from 1 to the level count, which is at most one above the number of listed avatars.
int32_t LevelOrderTop(int32_t nLevelCount)
{
    return std::clamp<int32_t>(nLevelCount, 1, static_cast<int32_t>(AVATARS_MAX) + 1) + 1;
}

}  // namespace

void PhysicsMan::Step()
{
    // Whatever changed since the last step (the landscape, shapes) starts a new epoch.
    m_PairMemo.Forget();
    m_pLandscapeScans->Open();
    m_Pair.m_nPendingHookCount = 0;
    ApplyWaterForces();
    CacheImpulses();
    m_bCanAppendInteractions = true;
    for (int32_t& nStat : m_nInteractionStats) nStat = 0;
    m_bDeferRotations = true;
    PredictElastic();
    ApplyCachedImpulses();
    if (!m_bPaused) {
        BuildCollisionGraph();
        FindContactComponents();
        BuildComponentGraph();
        AssignContactLevels();
        ResolveContacts();
    }
    m_bDeferRotations = false;
    SettleRotations();
    IntegrateAndSettle();
    ProcessIntersections();
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) m_pUpdateList[i]->m_eShape &= ~kAS_SkipMark;
    m_bCanAppendInteractions = false;
    m_pLandscapeScans->Close();
}

void PhysicsMan::ApplyWaterForces()
{
    // The base friction is the current one unless water replaces it.
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& avatar = *m_pUpdateList[i];
        avatar.m_uFlags &= ~kAF_Submerged;
        avatar.m_fCurFriction = avatar.m_fFriction;
    }
    // The water phase does nothing unless the dynamic water exists.
    DynamicWaterMan* pWater = DynamicWaterMan::GetInstance();
    if (!pWater) return;

    const float w = m_uUpdateMask == kAF_Update_Sim ? 0.0f : 1.0f;
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& avatar = *m_pUpdateList[i];
        AvatarBody& body = m_Pd.m_pBodyArray[m_uUpdateIdents[i]];
        if (body.m_fWaterSpeed < 0.0f) continue;

        const XVector2f& p = avatar.m_vPos;
        const XVector2f& h = avatar.m_vHalfSize;
        const WaterDrag water = pWater->DragInRect(body.m_fMass * body.m_fDisplacement * w, p.x - h.x, p.y - h.y, p.x + h.x,
                                                   p.y + h.y, avatar.m_vVel.x, avatar.m_vVel.y);
        body.m_fWaterResult = water.fTop;

        const XVector2f dv = {water.vx - avatar.m_vVel.x, water.vy - avatar.m_vVel.y};
        const float u = water.fCount;
        if (u > 0.0f && u * u * (dv.x * dv.x + dv.y * dv.y) > body.m_fWaterSpeed * body.m_fWaterSpeed) {
            const float fMass = body.m_fMass;
            const float k = u / (body.m_fWaterDrag * fMass);
            const float f = body.m_fMaxDrag > k ? k : body.m_fMaxDrag;
            PhysicsAvatar::AddImpulse(body, {f * fMass * dv.x, f * fMass * dv.y});
            avatar.m_fCurFriction = body.m_fWaterFriction;
        }
        if (u > kStepSubmergedImmersion) avatar.m_uFlags |= kAF_Submerged;
    }
}

void PhysicsMan::CacheImpulses()
{
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t nI = 0; nI < uCount; ++nI) {
        AvatarBody& body = m_Pd.m_pBodyArray[m_uUpdateIdents[nI]];
        m_vCachedImpulse[nI] = body.m_vImpulse;
        QELASSERT(QelFinite(m_vCachedImpulse[nI].x) && QelFinite(m_vCachedImpulse[nI].y));
        m_fCachedAngularImpulse[nI] = body.m_fAngularImpulse;
        body.m_vImpulse = {0.0f, 0.0f};
        body.m_fAngularImpulse = 0.0f;
    }
}

void PhysicsMan::PredictElastic()
{
    const bool bSim = m_bSimulationRunning != 0;
    m_nStepMode = kStepMode_Predict;
    m_pPairResponse = bSim ? &RespondToContactsSim : &RespondToContacts;
    m_pPairFilter = bSim ? &FilterPredictSim : &FilterPredict;
    m_fRestitution = 1.0f;

    // The passes keep touches, as the contact rounds do: known misses are found by stamp, and a
    // contact that touched nothing is not a change.
    m_PairMemo.StartTouches();
    // The first pass lists the checks each position's walk passes the filter with; the passes
    // after it walk those while no handler has run (what the filter reads changes only through
    // one).
    m_uCandidateHandlerCalls = m_uHandlerCalls;
    m_bCandidatesValid = true;
    uint32_t uListed = 0;
    const uint32_t uCount = GetUpdateListCount();
    MotionStamp predicted = {};
    for (int32_t nPass = 0; nPass < kStepPredictionPasses; ++nPass) {
        const uint64_t uChangesBefore = m_uStepChanges;
        const WalkCounts passStart = CountsNow();
        bool bLinks = false;
        for (uint32_t i = 0; i < uCount; ++i) {
            PhysicsAvatar& a = *m_pUpdateList[i];
            bLinks |= a.m_Links[0] >= 0;
            // The prediction reads none of what it writes: an avatar untouched since the last
            // pass predicted it would write the pose it holds again, and touch nothing, but for
            // an angle that is not a number (never equal to itself, so written and touched).
            if (nPass > 0 && m_PairMemo.IsUntouchedSince(m_uUpdateIdents[i], predicted) && a.m_fNewAngle == a.m_fNewAngle) continue;
            const float fInverseMass = a.GetInverseMass();
            const float fInverseInertia = a.GetInverseInertia();
            // The prediction tells whether it wrote the pose, as PredictInStep does: both words in one
            // compare, where a branch on each was often mispredicted.
            const XVector2f vNewPos = {a.m_vPos.x + a.m_vVel.x + m_vCachedImpulse[i].x * fInverseMass,
                                       a.m_vPos.y + a.m_vVel.y + m_vCachedImpulse[i].y * fInverseMass};
            const bool bMoved = std::bit_cast<uint64_t>(vNewPos) != std::bit_cast<uint64_t>(a.m_vNewPos);
            a.m_vNewPos = vNewPos;
            const bool bTurned = SetAngleInStep(a, m_uUpdateIdents[i], a.m_fAngle + a.m_fSpin + m_fCachedAngularImpulse[i] * fInverseInertia);
            if (bMoved || bTurned) m_PairMemo.Touch(m_uUpdateIdents[i]);
        }
        // Nothing but its own prediction has written an avatar since the loop reached it.
        predicted = m_PairMemo.Now();
        // An avatar without links has nothing to solve: the prediction above found whether any
        // listed avatar has one.
        for (uint32_t i = 0; i < uCount && bLinks; ++i) {
            const uint16_t uIdent = m_uUpdateIdents[i];
            if (uIdent < AVATARS_MAX && m_Pd.m_pAvatarArray[uIdent].m_Links[0] >= 0) ProcessAvatarLinks(uIdent);
        }
        for (uint32_t i = 0; i < uCount; ++i) {
            PhysicsAvatar& a = *m_pUpdateList[i];
            const bool bElastic = a.m_fElasticity > 0.0f;
            if (nPass == 0) {
                uListed = bElastic ? CollideListing(a, m_uUpdateIdents[i], i, uListed) : ListNoCandidates(i, uListed);
            } else if (bElastic && !m_bCandidatesValid) {
                CollideAvatar(a, m_uUpdateIdents[i]);
            } else if (bElastic && m_uCandidateFirst[i][0] != m_uCandidateEnd[i][0]) {
                if (a.GetShapeKind() == kAS_Landscape) {
                    CollidePredictionCandidates<true>(a, m_uUpdateIdents[i], i);
                } else {
                    CollidePredictionCandidates<false>(a, m_uUpdateIdents[i], i);
                }
            }
        }
        if (m_uHandlerCalls != m_uCandidateHandlerCalls) m_bCandidatesValid = false;
        // A pass that changed nothing predicts the same poses again: the next would repeat it,
        // counting the same contacts and pending hooks.
        if (m_uStepChanges == uChangesBefore) {
            const WalkCounts pass = CountsSince(passStart);
            for (int32_t nLeft = nPass + 1; nLeft < kStepPredictionPasses; ++nLeft) AddCounts(pass);
            break;
        }
    }
    HoldLandMisses();
    m_PairMemo.StopTouches();
    m_bCandidatesValid = false;
}

uint32_t PhysicsMan::ListNoCandidates(uint32_t uPosition, uint32_t uNext)
{
    m_uCandidateFirst[uPosition][0] = uNext;
    m_uCandidateEnd[uPosition][0] = uNext;
    return uNext;
}

uint32_t PhysicsMan::CollideListing(PhysicsAvatar& a, uint16_t uIdent, uint32_t uPosition, uint32_t uNext)
{
    return a.GetShapeKind() == kAS_Landscape ? CollideListingOf<true>(a, uIdent, uPosition, uNext)
                                             : CollideListingOf<false>(a, uIdent, uPosition, uNext);
}

template <bool bLand>
uint32_t PhysicsMan::CollideListingOf(PhysicsAvatar& a, uint16_t uIdent, uint32_t uPosition, uint32_t uNext)
{
    ListNoCandidates(uPosition, uNext);
    if (a.IsSkipped()) return uNext;
    SetWalkSubject(a, uIdent);
    if (!HasChecksOfThisRebuild(a)) return uNext;
    const int32_t nFirst = a.m_nFirstCheck;
    const int32_t nEnd = a.m_nEndCheck;
    const QuietWalkStart start = StartQuietWalk();
    for (uint32_t c = static_cast<uint32_t>(nFirst); c < static_cast<uint32_t>(nEnd); ++c) {
        const uint16_t uB = m_uCheckPartners[c];
        if (uB >= AVATARS_MAX) continue;
        if (!PassesPairFilter(a, m_Pd.m_pAvatarArray[uB], uIdent, uB)) continue;
        // Ranges from a foreign block may overlap: past the room, the passes walk every check.
        if (uNext == std::size(m_uCandidates)) {
            m_bCandidatesValid = false;
        } else {
            m_uCandidatePartners[uNext] = uB;
            m_uCandidates[uNext++] = static_cast<uint16_t>(c);
        }
        RunPredictionCheck<bLand>(a, c);
        SetWalkSubject(a, uIdent);
    }
    m_uCandidateEnd[uPosition][0] = uNext;
    EndQuietWalk(start, uPosition);
    return uNext;
}

template <bool bLand>
void PhysicsMan::CollidePredictionCandidates(PhysicsAvatar& a, uint16_t uIdent, uint32_t uPosition)
{
    const uint32_t uFirst = m_uCandidateFirst[uPosition][0];
    const uint32_t uEnd = m_uCandidateEnd[uPosition][0];
    // A walk that changed nothing meets the same misses and quiet contacts again while none of
    // its bodies is touched.
    const QuietCount& walk = m_QuietPredictionWalks[uPosition];
    if (m_PairMemo.AreUntouchedSince(uIdent, m_uCandidatePartners + uFirst, uEnd - uFirst, walk.stamp)) {
        AddCounts(walk.counts);
        return;
    }
    const QuietWalkStart start = StartQuietWalk();
    SetWalkSubject(a, uIdent);
    for (uint32_t n = uFirst; n < uEnd; ++n) {
        const uint32_t uCheck = m_uCandidates[n];
        // Most contacts of the passes after the first change nothing: the bodies already part.
        if (IsQuietPredictionContact(uIdent, m_uCandidatePartners[n], uCheck)) {
            AddCounts(m_QuietPredictionContacts[uCheck].counts);
            continue;
        }
        RunPredictionCheck<bLand>(a, uCheck);
        SetWalkSubject(a, uIdent);
        if (m_uHandlerCalls == m_uCandidateHandlerCalls) continue;
        // A handler ran: the rest of the walk, and every walk after it, goes through the filter.
        m_bCandidatesValid = false;
        CollideRestOfWalk(a, uIdent, 0, uCheck);
        break;
    }
    EndQuietWalk(start, uPosition);
}

PhysicsMan::QuietWalkStart PhysicsMan::StartQuietWalk() const
{
    return {m_uStepChanges, CountsNow()};
}

void PhysicsMan::EndQuietWalk(const QuietWalkStart& start, uint32_t uPosition)
{
    // No check of the walk changed anything, so none ticked the clock: the tick after the walk is
    // the one each of its checks saw.
    if (m_bCandidatesValid && m_uStepChanges == start.uStepChanges)
        m_QuietPredictionWalks[uPosition] = {m_PairMemo.Now(), CountsSince(start.counts)};
}

template <bool bLand>
void PhysicsMan::RunPredictionCheck(PhysicsAvatar& a, uint32_t uCheck)
{
    const uint64_t uQuietBefore = m_uQuietContacts;
    const uint64_t uChangesBefore = m_uStepChanges;
    const WalkCounts before = CountsNow();
    RunCheck(a, uCheck, true);
    // Neither a change nor a quiet contact: a miss the memo knew or now keeps.
    const bool bMiss = m_uStepChanges == uChangesBefore && m_uQuietContacts == uQuietBefore;
    // A quiet check ticked no clock: the tick after it is the one before.
    if (bMiss || m_uQuietContacts != uQuietBefore) m_QuietPredictionContacts[uCheck] = {m_PairMemo.Now(), CountsSince(before)};
    if (bLand && bMiss) NoteLandMiss(uCheck);
}

void PhysicsMan::TakeLandTestPose(LandTestPose& pose, const PhysicsAvatar& avatar)
{
    static_assert(offsetof(PhysicsAvatar, m_vVel) == offsetof(PhysicsAvatar, m_vPos) + sizeof(XVector2f) &&
                      offsetof(PhysicsAvatar, m_fAngle) == offsetof(PhysicsAvatar, m_vVel) + sizeof(XVector2f) &&
                      offsetof(PhysicsAvatar, m_fSpin) == offsetof(PhysicsAvatar, m_fAngle) + sizeof(float) &&
                      offsetof(PhysicsAvatar, m_vRot) == offsetof(PhysicsAvatar, m_fSpin) + sizeof(float) &&
                      offsetof(PhysicsAvatar, m_nLevel) == offsetof(PhysicsAvatar, m_vRot) + sizeof(LandTestPose::uRest),
                  "a landscape test's pose is the motion bytes but the velocity and the spin");
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(&avatar);
    std::memcpy(pose.uPosition, pBytes + offsetof(PhysicsAvatar, m_vPos), sizeof pose.uPosition);
    std::memcpy(&pose.uAngle, pBytes + offsetof(PhysicsAvatar, m_fAngle), sizeof pose.uAngle);
    std::memcpy(pose.uRest, pBytes + offsetof(PhysicsAvatar, m_vRot), sizeof pose.uRest);
}

bool PhysicsMan::IsLandTestPose(const LandTestPose& pose, const PhysicsAvatar& avatar)
{
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(&avatar);
    return std::memcmp(pose.uPosition, pBytes + offsetof(PhysicsAvatar, m_vPos), sizeof pose.uPosition) == 0 &&
           std::memcmp(&pose.uAngle, pBytes + offsetof(PhysicsAvatar, m_fAngle), sizeof pose.uAngle) == 0 &&
           std::memcmp(pose.uRest, pBytes + offsetof(PhysicsAvatar, m_vRot), sizeof pose.uRest) == 0;
}

void PhysicsMan::NoteLandMiss(uint32_t uCheck)
{
    // The graph asks the physics' own selector with the shapes as held, as the passes did.
    const uint16_t uTraits = m_Checks[uCheck].uTraits;
    if (m_Pair.m_uA[0] != 0 || !(uTraits & kCheck_PlainSelector) || !(uTraits & kCheck_ShapesAsHeld)) return;
    const uint16_t uBody = m_Pair.m_uA[1];
    const int32_t eBody = m_Pair.m_pA[1]->GetShapeKind();
    if (eBody != kAS_Circle && eBody != kAS_Box) return;
    LandMiss& miss = m_LandMisses[uBody];
    miss.uEpoch = m_PairMemo.Epoch();
    miss.stamp = m_PairMemo.Now();
    miss.uCheck = uCheck;
    // The rounds then ask the land gate of the body, often at the position this miss was of.
    KeepLandTestMiss(*m_Pair.m_pA[1], uBody, *m_Pair.m_pA[0]);
}

void PhysicsMan::HoldLandMisses()
{
    // A body and the land untouched since the miss hold the bytes it was of.
    const uint64_t uEpoch = m_PairMemo.Epoch();
    TakeLandTestPose(m_HeldLandPose, m_Pd.m_pAvatarArray[0]);
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        const uint16_t uSlot = m_uUpdateIdents[i];
        if (uSlot >= AVATARS_MAX) continue;
        LandMiss& miss = m_LandMisses[uSlot];
        if (miss.uEpoch != uEpoch || !m_PairMemo.IsUntouchedSince(0, miss.stamp) || !m_PairMemo.IsUntouchedSince(uSlot, miss.stamp))
            continue;
        miss.uHeldEpoch = uEpoch;
        TakeLandTestPose(miss.pose, m_Pd.m_pAvatarArray[uSlot]);
    }
}

bool PhysicsMan::IsLandMissOfThePasses(const PhysicsAvatar& land, const PhysicsAvatar& body, uint32_t uCheck) const
{
    if (m_Pair.m_uA[0] != 0) return false;
    const LandMiss& miss = m_LandMisses[m_Pair.m_uA[1]];
    return miss.uHeldEpoch == m_PairMemo.Epoch() && miss.uCheck == uCheck && IsLandTestPose(miss.pose, body) &&
           IsLandTestPose(m_HeldLandPose, land);
}

bool PhysicsMan::IsQuietPredictionContact(uint16_t uIdent, uint16_t uPartner, uint32_t uCheck) const
{
    return m_PairMemo.AreUntouchedSince(uIdent, &uPartner, 1, m_QuietPredictionContacts[uCheck].stamp);
}

void PhysicsMan::ApplyCachedImpulses()
{
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& a = *m_pUpdateList[i];
        const float fInverseMass = a.GetInverseMass();
        // The velocity stored whole: the prediction reads it back as one word, which two stores
        // of its halves would make wait for both.
        a.m_vVel = {a.m_vVel.x + m_vCachedImpulse[i].x * fInverseMass, a.m_vVel.y + m_vCachedImpulse[i].y * fInverseMass};
        a.m_fSpin += m_fCachedAngularImpulse[i] * a.GetInverseInertia();
        m_vCachedImpulse[i] = {0.0f, 0.0f};
        m_fCachedAngularImpulse[i] = 0.0f;
        PredictInStep(a, m_uUpdateIdents[i]);
    }
}

void PhysicsMan::OrderByLevel()
{
    // A counting sort: levels run from 1 to the level count (at most one above the number of
    // listed avatars); anything else would go to the buckets at either end.
    const int32_t nTop = LevelOrderTop(m_nLevelCount);
    const auto bucketOf = [nTop](int32_t nLevel) { return static_cast<uint32_t>(std::clamp(nLevel, 0, nTop)); };
    const uint32_t uCount = GetUpdateListCount();
    for (int32_t b = 0; b <= nTop + 1; ++b) m_uLevelStart[b] = 0;
    for (uint32_t i = 0; i < uCount; ++i) ++m_uLevelStart[bucketOf(m_pUpdateList[i]->m_nLevel) + 1];
    for (int32_t b = 1; b <= nTop + 1; ++b) m_uLevelStart[b] = static_cast<uint16_t>(m_uLevelStart[b] + m_uLevelStart[b - 1]);
    uint16_t uNext[AVATARS_MAX + 4];
    std::copy(m_uLevelStart, m_uLevelStart + nTop + 1, uNext);
    for (uint32_t i = 0; i < uCount; ++i) m_uLevelOrder[uNext[bucketOf(m_pUpdateList[i]->m_nLevel)]++] = static_cast<uint16_t>(i);
}

void PhysicsMan::ResolveLevelPass(int32_t nLevel, bool bInUseOnly)
{
    const uint32_t uFirst = m_uLevelStart[nLevel];
    const uint32_t uEnd = m_uLevelStart[nLevel + 1];
    // Links change only through a handler or a selector of someone else's: without either since
    // the rounds found none among the listed avatars, there is none to solve.
    const bool bLinks = m_bRoundLinks || m_uHandlerCalls != m_uRoundLinkHandlerCalls || !m_PairMemo.IsRunning();
    for (uint32_t k = uFirst; k < uEnd && bLinks; ++k) {
        const uint32_t i = m_uLevelOrder[k];
        const PhysicsAvatar& a = *m_pUpdateList[i];
        // An avatar without links has nothing to solve.
        if (a.m_Links[0] >= 0 && (!bInUseOnly || a.IsInUse())) ProcessAvatarLinks(m_uUpdateIdents[i]);
    }
    uint32_t k = uFirst;
    if (m_bCandidatesValid) {
        // An avatar none of whose checks passes the filter tests nothing: only the positions with
        // candidates are walked. A walk that changed nothing does the same again while none of
        // its bodies is touched.
        const uint32_t uPass = bInUseOnly ? 1 : 0;
        k = uEnd;
        const uint32_t uWalkEnd = m_uWalkStart[uPass][nLevel + 1];
        // The contact walks left unmarked are passed by, each adding its counts: the pass adds
        // them all but those it enters (only contact walks hold counts), however often marks
        // change the mix, without a branch on each.
        WalkCounts& sums = m_ContactWalkSums[uPass][nLevel];
        WalkCounts passed = sums;
        for (uint32_t uWalk = NextWalkToEnter(m_uWalkStart[uPass][nLevel], uWalkEnd); uWalk < uWalkEnd;
             uWalk = NextWalkToEnter(uWalk + 1, uWalkEnd)) {
            passed.nContacts -= m_QuietWalkCounts[uWalk].nContacts;
            passed.nPendingHooks -= m_QuietWalkCounts[uWalk].nPendingHooks;
            CollideCandidates(uPass, uWalk, sums);
            // A handler ran: the positions after this one walk their checks through the filter,
            // and are not passed by.
            if (!m_bCandidatesValid) {
                for (uint32_t w = uWalk + 1; w < uWalkEnd; ++w) {
                    passed.nContacts -= m_QuietWalkCounts[w].nContacts;
                    passed.nPendingHooks -= m_QuietWalkCounts[w].nPendingHooks;
                }
                k = m_RoundWalks[uWalk].uOrder + 1u;
                break;
            }
        }
        AddCounts(passed);
    }
    for (; k < uEnd; ++k) {
        const uint32_t i = m_uLevelOrder[k];
        PhysicsAvatar& a = *m_pUpdateList[i];
        if (!bInUseOnly || a.IsInUse()) CollideAvatar(a, m_uUpdateIdents[i]);
    }
}

void PhysicsMan::ListRoundWalks()
{
    // The buckets OrderByLevel filled.
    const int32_t nTop = LevelOrderTop(m_nLevelCount);
    for (uint32_t uPass = 0; uPass < 2; ++uPass) {
        uint16_t uNext = static_cast<uint16_t>(uPass * kWalksPerPass);
        for (int32_t b = 0; b <= nTop; ++b) {
            m_uWalkStart[uPass][b] = uNext;
            for (uint32_t k = m_uLevelStart[b]; k < m_uLevelStart[b + 1]; ++k) {
                const uint32_t i = m_uLevelOrder[k];
                const uint32_t uFirst = m_uCandidateFirst[i][uPass];
                const uint32_t uEnd = m_uCandidateEnd[i][uPass];
                if (uFirst != uEnd)
                    m_RoundWalks[uNext++] = {static_cast<uint16_t>(i), static_cast<uint16_t>(k), static_cast<uint16_t>(uFirst),
                                             static_cast<uint16_t>(uEnd)};
            }
        }
        m_uWalkStart[uPass][nTop + 1] = uNext;
    }
}

template <uint32_t uPass, bool bSim>
bool PhysicsMan::ListRoundCandidates(const PhysicsAvatar& a, uint16_t uIdent, uint32_t& uNext)
{
    const uint32_t uFirst = static_cast<uint32_t>(a.m_nFirstCheck);
    const uint32_t uLast = static_cast<uint32_t>(a.m_nEndCheck) - 1;
    const uint32_t uExchanged = uPass == 1 ? FindLandscapeCheck(uFirst, uLast) : uLast;
    for (uint32_t c = uFirst; c <= uLast; ++c) {
        // The partner the pass meets at c: the lower-level pass walks the landscape last.
        const uint32_t uHeld = uPass == 0 ? c : (c == uExchanged ? uLast : (c == uLast ? uExchanged : c));
        const uint16_t uB = m_uCheckPartners[uHeld];
        if (uB >= AVATARS_MAX) continue;
        // The pass's filter, called directly so that it inlines.
        const PhysicsAvatar& b = m_Pd.m_pAvatarArray[uB];
        if (uPass == 1 ? !FilterLowerLevel(*this, a, b, uIdent, uB)
                       : !(bSim ? FilterSameLevelSim(*this, a, b, uIdent, uB) : FilterSameLevel(*this, a, b, uIdent, uB)))
            continue;
        // Ranges from a foreign block may overlap: past the room, the rounds walk every check as
        // before.
        if (uNext == std::size(m_uCandidates)) return false;
        m_uCandidatePartners[uNext] = uB;
        m_uCandidates[uNext++] = static_cast<uint16_t>(uHeld);
    }
    return true;
}

void PhysicsMan::FindRoundCandidates()
{
    const bool bSim = m_bSimulationRunning != 0;
    const int32_t nSavedLevel = m_nCurrentLevel;
    uint32_t uNext = 0;
    bool bRoom = true;
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t i = 0; i < uCount && bRoom; ++i) {
        const PhysicsAvatar& a = *m_pUpdateList[i];
        // Each avatar is walked on its own level only.
        m_nCurrentLevel = a.m_nLevel;
        const uint16_t uIdent = m_uUpdateIdents[i];
        const bool bWalked = !a.IsSkipped() && HasChecksOfThisRebuild(a);
        m_uCandidateFirst[i][0] = uNext;
        if (bWalked) bRoom = bSim ? ListRoundCandidates<0, true>(a, uIdent, uNext) : ListRoundCandidates<0, false>(a, uIdent, uNext);
        m_uCandidateEnd[i][0] = uNext;
        m_uCandidateFirst[i][1] = uNext;
        if (bRoom && bWalked && a.IsInUse()) bRoom = ListRoundCandidates<1, false>(a, uIdent, uNext);
        m_uCandidateEnd[i][1] = uNext;
    }
    m_nCurrentLevel = nSavedLevel;
    m_uCandidateHandlerCalls = m_uHandlerCalls;
    m_bCandidatesValid = bRoom;
}

void PhysicsMan::WatchRoundWalks()
{
    static_assert(kWalksPerPass >= AVATARS_MAX && kWalksPerPass % 64 == 0,
                  "the memo watches both passes' walks, each pass in whole words of walk ids");
    m_PairMemo.StartWatching();
    for (uint32_t uPass = 0; uPass < 2; ++uPass) {
        for (uint32_t uWalk = uPass * kWalksPerPass; uWalk < m_uWalkStart[uPass][LevelOrderTop(m_nLevelCount) + 1]; ++uWalk) {
            const RoundWalk& walk = m_RoundWalks[uWalk];
            if (!m_PairMemo.Watch(uWalk, m_uUpdateIdents[walk.uPosition])) return;
            for (uint32_t n = walk.uFirst; n < walk.uEnd; ++n) {
                if (!m_PairMemo.Watch(uWalk, m_uCandidatePartners[n])) return;
            }
        }
    }
}

uint32_t PhysicsMan::NextWalkToEnter(uint32_t w, uint32_t uWalkEnd) const
{
    // Unwatched, every walk is marked: the first is w.
    if (w >= uWalkEnd) return w;
    uint32_t n = w / 64;
    uint64_t uWord = m_PairMemo.MarkedWord(n) & (~uint64_t{0} << (w % 64));
    const uint32_t uLastWord = (uWalkEnd - 1) / 64;
    while (uWord == 0) {
        if (++n > uLastWord) return uWalkEnd;
        uWord = m_PairMemo.MarkedWord(n);
    }
    return n * 64 + static_cast<uint32_t>(std::countr_zero(uWord));
}

void PhysicsMan::ForgetContactWalks()
{
    for (uint32_t n = 0; n < m_uContactWalkCount; ++n) {
        const uint16_t uWalk = m_uContactWalks[n];
        m_PairMemo.Mark(uWalk);
        m_uContactWalkSet[uWalk / 64] &= ~(uint64_t{1} << (uWalk % 64));
        m_QuietWalkCounts[uWalk] = {};
    }
    m_uContactWalkCount = 0;
    // The buckets ListRoundWalks fills.
    for (auto& passSums : m_ContactWalkSums) std::fill(passSums, passSums + LevelOrderTop(m_nLevelCount) + 1, WalkCounts{});
}

void PhysicsMan::CollideCandidates(uint32_t uPass, uint32_t uWalk, WalkCounts& sums)
{
    const RoundWalk& walk = m_RoundWalks[uWalk];
    PhysicsAvatar& a = *m_pUpdateList[walk.uPosition];
    const uint16_t uIdent = m_uUpdateIdents[walk.uPosition];
    const uint32_t uFirst = walk.uFirst;
    const uint32_t uEnd = walk.uEnd;
    const uint64_t uChangesBefore = m_uStepChanges;
    // Kept in the manager rather than across the walk's checks, which run out of registers.
    m_uQuietContacts = 0;
    m_WalkCountsFrom = CountsNow();
    SetWalkSubject(a, uIdent);
    // The candidates are the checks themselves, in the order the pass meets them: the buffer is
    // left as it is.
    for (uint32_t n = uFirst; n < uEnd; ++n) {
        const uint32_t uHeld = m_uCandidates[n];
        RunCheck(a, uHeld, true);
        SetWalkSubject(a, uIdent);
        if (m_uHandlerCalls == m_uCandidateHandlerCalls) continue;
        // A handler ran and may have changed what the candidates were found from: the rest of this
        // avatar's checks, and everything after them, are walked as the filter finds them now.
        m_bCandidatesValid = false;
        CollideRestOfWalk(a, uIdent, uPass, uHeld);
        break;
    }
    // Every check was a known miss, one the memo now knows or a contact that changed nothing.
    if (!m_bCandidatesValid || m_uStepChanges != uChangesBefore) return;
    if (!m_PairMemo.Quiet(uWalk, uIdent, m_uCandidatePartners + uFirst, uEnd - uFirst)) return;
    const WalkCounts now = CountsSince(m_WalkCountsFrom);
    const uint64_t uBit = uint64_t{1} << (uWalk % 64);
    const bool bContactWalk = (m_uContactWalkSet[uWalk / 64] & uBit) != 0;
    // A walk that is not a contact walk holds no counts, and these are none.
    if (!bContactWalk && m_uQuietContacts == 0 && now.nContacts == 0 && now.nPendingHooks == 0) return;
    WalkCounts& counts = m_QuietWalkCounts[uWalk];
    sums.nContacts += now.nContacts - counts.nContacts;
    sums.nPendingHooks += now.nPendingHooks - counts.nPendingHooks;
    counts = now;
    if (bContactWalk) return;
    m_uContactWalkSet[uWalk / 64] |= uBit;
    m_uContactWalks[m_uContactWalkCount++] = static_cast<uint16_t>(uWalk);
}

void PhysicsMan::CollideRestOfWalk(PhysicsAvatar& a, uint16_t uIdent, uint32_t uPass, uint32_t uHeld)
{
    // The lower-level pass meets the landscape last: walk position and check are exchanged there.
    const uint32_t uFirst = static_cast<uint32_t>(a.m_nFirstCheck);
    const uint32_t uLast = static_cast<uint32_t>(a.m_nEndCheck) - 1;
    const uint32_t uExchanged = uPass == 1 ? FindLandscapeCheck(uFirst, uLast) : uLast;
    const auto heldAt = [uExchanged, uLast](uint32_t c) { return c == uExchanged ? uLast : (c == uLast ? uExchanged : c); };
    for (uint32_t d = heldAt(uHeld) + 1; d <= uLast; ++d) {
        const uint32_t uCheck = heldAt(d);
        const uint16_t uB = m_uCheckPartners[uCheck];
        if (uB >= AVATARS_MAX) continue;
        if (m_pPairFilter && !m_pPairFilter(*this, a, m_Pd.m_pAvatarArray[uB], uIdent, uB)) continue;
        RunCheck(a, uCheck, true);
        SetWalkSubject(a, uIdent);
    }
}

void PhysicsMan::ResolveContacts()
{
    const bool bSim = m_bSimulationRunning != 0;
    m_fRestitution = kStepFirstRestitution;
    m_pPairResponse = bSim ? &RespondToContactsSim : &RespondToContacts;

    const uint32_t uCount = GetUpdateListCount();
    OrderByLevel();
    FindRoundCandidates();
    if (m_bCandidatesValid) ListRoundWalks();
    m_bRoundLinks = false;
    for (uint32_t i = 0; i < uCount && !m_bRoundLinks; ++i) m_bRoundLinks = m_pUpdateList[i]->m_Links[0] >= 0;
    m_uRoundLinkHandlerCalls = m_uHandlerCalls;
    m_PairMemo.StartTouches();
    ForgetContactWalks();
    m_bLevelIndexed = IndexLevelOrder();
    // Without the walks watched, every walk is walked.
    if (m_bCandidatesValid) WatchRoundWalks();
    const uint32_t uOrderEnd = m_uLevelStart[LevelOrderTop(m_nLevelCount) + 1];
    for (int32_t nPass = 1; nPass <= kStepContactPasses; ++nPass) {
        for (int32_t L = m_nLevelCount; L >= 1; --L) {
            m_nCurrentLevel = L;
            for (int32_t nRound = 0; nRound < kStepContactRounds; ++nRound) {
                m_nContactsProcessed = 0;
                const uint64_t uChangesBefore = m_uStepChanges;
                const int32_t nPendingHooksBefore = m_Pair.m_nPendingHookCount;
                // Level L and above: the tail of the level order.
                PredictRound(L, uOrderEnd);
                m_nStepMode = kStepMode_SameLevel;
                m_pPairFilter = bSim ? &FilterSameLevelSim : &FilterSameLevel;
                ResolveLevelPass(L, false);
                m_nStepMode = kStepMode_LowerLevel;
                m_pPairFilter = &FilterLowerLevel;
                ResolveLevelPass(L, true);
                // A round that changed nothing leaves the level as it found it: the rounds after
                // it would predict the same poses, meet only known misses and the same quiet
                // contacts, and count the pending hooks this one did.
                if (m_uStepChanges == uChangesBefore) {
                    m_Pair.m_nPendingHookCount += (kStepContactRounds - 1 - nRound) * (m_Pair.m_nPendingHookCount - nPendingHooksBefore);
                    break;
                }
            }
            // Shock propagation: the finished level carries the levels above it.
            if (nPass == kStepContactPasses) {
                for (uint32_t k = m_uLevelStart[L]; k < m_uLevelStart[L + 1]; ++k) {
                    m_pUpdateList[m_uLevelOrder[k]]->MakeImmovable();
                    m_PairMemo.Touch(m_uUpdateIdents[m_uLevelOrder[k]]);
                }
            }
        }
        const float fRestitution = m_fRestitution;
        m_fRestitution += kStepRestitutionRise;
        if (!(m_fRestitution < 0.0f)) m_fRestitution = 0.0f;
        if (m_fRestitution != fRestitution) ForgetContactWalks();
    }
    m_PairMemo.StopTouches();
    m_bCandidatesValid = false;
    // The intersection pass keeps this filter: with level 0 it takes every partner not skipped.
    m_nCurrentLevel = 0;

    if (bSim) return;
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& a = *m_pUpdateList[i];
        const float dx = a.m_vNewPos.x - a.m_vPos.x;
        const float dy = a.m_vNewPos.y - a.m_vPos.y;
        if (dx * dx + dy * dy <= kStepStillDistance && a.m_vVel.x * a.m_vVel.x + a.m_vVel.y * a.m_vVel.y > kStepStillDistance)
            a.m_vVel = {0.0f, 0.0f};
    }
}

bool PhysicsMan::IndexLevelOrder()
{
    std::fill(std::begin(m_uLevelIndexOf), std::end(m_uLevelIndexOf), kNotInLevelOrder);
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t k = 0; k < uCount; ++k) {
        const uint16_t uIdent = m_uUpdateIdents[m_uLevelOrder[k]];
        if (uIdent >= AVATARS_MAX || m_uLevelIndexOf[uIdent] != kNotInLevelOrder) return false;
        m_uLevelIndexOf[uIdent] = static_cast<uint16_t>(k);
    }
    // No position waits for its level yet.
    const int32_t nTop = LevelOrderTop(m_nLevelCount);
    for (int32_t b = 0; b <= nTop; ++b) {
        m_uOwedHead[b] = kNotInLevelOrder;
        for (uint32_t k = m_uLevelStart[b]; k < m_uLevelStart[b + 1]; ++k) {
            m_uBucketOf[k] = static_cast<uint16_t>(b);
            m_bOwed[k] = false;
        }
    }
    // No stamp of the rounds' run is taken yet, and the touches before it are of no use.
    m_uStaleEnd = uCount;
    m_uOwedTop = 0;
    m_PairMemo.TakeTouched([](uint16_t) {});
    return true;
}

void PhysicsMan::PredictRound(int32_t nLevel, uint32_t uOrderEnd)
{
    const uint32_t uFrom = m_uLevelStart[nLevel];
    // Without the index, outside a run of touches (every stamp fails) or in a new epoch (every
    // stamp of the last one fails), every position is looked at.
    if (!m_bLevelIndexed || !m_PairMemo.IsRunning()) {
        for (uint32_t k = uFrom; k < uOrderEnd; ++k) PredictInRound(m_uLevelOrder[k]);
        return;
    }
    if (m_PairMemo.Epoch() != m_uStaleEpoch) m_uStaleEnd = uOrderEnd;
    m_uStaleEpoch = m_PairMemo.Epoch();
    // The order of the predictions does not matter: each reads and writes its own avatar only,
    // and every stamp compared with their touches was taken before or after all of them. They
    // touch stamped, so the touched list stays as it is until it is taken.
    for (uint32_t k = uFrom; k < m_uStaleEnd; ++k) PredictInRound(m_uLevelOrder[k]);
    m_PairMemo.TakeTouched([this, uFrom](uint16_t uSlot) {
        const uint16_t k = m_uLevelIndexOf[uSlot];
        // A slot outside the list has no prediction; one of a lower level waits for its level.
        if (k == kNotInLevelOrder) return;
        if (k < uFrom) {
            OwePrediction(k);
        } else if (k >= m_uStaleEnd) {
            // PredictInRound without its stamp's test, which fails here: a position past the
            // stale range took its stamp in an earlier round, before the list was last taken.
            // The slot's avatar is the pool's (the listed avatars are): the level order is left
            // out of the loads the prediction waits for.
            m_PairMemo.TouchStamped(uSlot, PredictUnbranched(m_Pd.m_pAvatarArray[uSlot], uSlot));
            m_Predictions[m_uLevelOrder[k]] = m_PairMemo.Now();
        }
    });
    // The positions touched while a higher level was predicted: their level's turn has come.
    // The buckets above the highest one owed to hold none, and from this level up none is left.
    const uint32_t uLevel = static_cast<uint32_t>(nLevel);
    for (uint32_t b = uLevel; b <= m_uOwedTop; ++b) {
        for (uint16_t k = m_uOwedHead[b]; k != kNotInLevelOrder; k = m_uOwedNext[k]) {
            m_bOwed[k] = false;
            if (k >= m_uStaleEnd) PredictInRound(m_uLevelOrder[k]);
        }
        m_uOwedHead[b] = kNotInLevelOrder;
    }
    m_uOwedTop = std::min(m_uOwedTop, uLevel - 1);
    m_uStaleEnd = std::min(m_uStaleEnd, uFrom);
}

void PhysicsMan::OwePrediction(uint16_t uPosition)
{
    if (m_bOwed[uPosition]) return;
    m_bOwed[uPosition] = true;
    const uint16_t uBucket = m_uBucketOf[uPosition];
    m_uOwedNext[uPosition] = m_uOwedHead[uBucket];
    m_uOwedHead[uBucket] = uPosition;
    m_uOwedTop = std::max<uint32_t>(m_uOwedTop, uBucket);
}

void PhysicsMan::PredictInRound(uint32_t uPosition)
{
    // An avatar untouched since its last prediction holds what the prediction would write.
    const uint16_t uIdent = m_uUpdateIdents[uPosition];
    MotionStamp& stamp = m_Predictions[uPosition];
    if (m_PairMemo.IsUntouchedSince(uIdent, stamp)) return;
    // The stamp taken next holds the touch: the slot needs no place in the touched list.
    m_PairMemo.TouchStamped(uIdent, PredictUnbranched(*m_pUpdateList[uPosition], uIdent));
    stamp = m_PairMemo.Now();
}

void PhysicsMan::IntegrateAndSettle()
{
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) {
        PhysicsAvatar& a = *m_pUpdateList[i];
        AvatarBody& body = m_Pd.m_pBodyArray[m_uUpdateIdents[i]];
        const float fEnergy = a.m_vVel.x * a.m_vVel.x + a.m_vVel.y * a.m_vVel.y + std::fabs(a.m_fSpin);
        if (body.m_fRestThreshold > fEnergy) {
            ++body.m_nRestCount;
        } else {
            body.m_nRestCount = 0;
        }
        if (body.m_nRestCount >= kRestSteps) {
            a.m_vVel = {0.0f, 0.0f};
            a.m_fSpin = 0.0f;
            a.ResetPrediction();
        } else {
            a.m_vPos = {a.m_vPos.x + a.m_vVel.x, a.m_vPos.y + a.m_vVel.y};
            a.m_vNewPos = a.m_vPos;
            a.m_fAngle += a.m_fSpin;
            a.SetAngle(a.m_fAngle);
        }
        a.RefreshMassCopies(body);
    }
}

void PhysicsMan::ProcessIntersections()
{
    m_nStepMode = kStepMode_Intersect;
    m_pPairResponse = &ReportIntersections;
    const uint32_t uCount = GetUpdateListCount();
    for (uint32_t i = 0; i < uCount; ++i) IntersectAvatar(*m_pUpdateList[i], m_uUpdateIdents[i]);
}

// ---- Pairs -------------------------------------------------------------------------------------

bool PhysicsMan::RunCheck(PhysicsAvatar& a, uint32_t uCheck, bool bSweep)
{
    // The partner is a slot of the pool: SetPartner's stores without its range test.
    const uint16_t uPartner = m_uCheckPartners[uCheck];
    m_Pair.m_pA[1] = &m_Pd.m_pAvatarArray[uPartner];
    m_Pair.m_uA[1] = uPartner;
    m_nPenetrationCount = 0;
    const CollisionCheck& check = m_Checks[uCheck];
    if (!check.pShapeShifter) {
        ++m_uStepChanges;
        QelAssertFailed(__FILE__, __LINE__, "check.pShapeShifter != 0");
        return false;
    }
    if (bSweep) {
        CheckStart start{};
        const SweepOutcome eOutcome = SweepCheck(check, start);
        // The contact responses do nothing without records: a miss that changed nothing leaves
        // every body as it was.
        const bool bContactResponse = m_pPairResponse == &RespondToContacts || m_pPairResponse == &RespondToContactsSim;
        if (!bContactResponse) ++m_uStepChanges;
        // The step's own responses do nothing without records, and a miss, known or just found,
        // has none.
        if (eOutcome != kSweep_Tested &&
            (bContactResponse || m_pPairResponse == &RecordCollisionEdges || m_pPairResponse == &RespondAnyContact))
            return false;
        const bool bResult = m_pPairResponse ? m_pPairResponse(*this, a, check) : false;
        if (eOutcome == kSweep_Tested && bContactResponse) {
            // A contact whose sweep and response touched no body, ran no handler and reported
            // nothing would do just that again on the same bodies.
            const bool bQuiet = m_PairMemo.IsCurrent(start.before) && m_PairMemo.Now() == start.before &&
                                m_uHandlerCalls == start.uHandlerCalls && QelAssertFailureCount() == start.uFailures;
            ++(bQuiet ? m_uQuietContacts : m_uStepChanges);
        }
        return bResult;
    } else {
        ++m_uStepChanges;
        PairTestFn test = nullptr;
        check.pShapeShifter(*this, test);
        if (test && test(*this) && m_Pair.m_pPenetrationHook) m_Pair.m_pPenetrationHook(*this);
    }
    return m_pPairResponse ? m_pPairResponse(*this, a, check) : false;
}

PhysicsMan::SweepOutcome PhysicsMan::SweepCheck(const CollisionCheck& check, CheckStart& start)
{
    // RunCheck has set both: the walk's subject and a partner of the pool.
    const PhysicsAvatar* pSubject = m_Pair.m_pA[0];
    const PhysicsAvatar* pPartner = m_Pair.m_pA[1];
    // A test sure to miss would change nothing: its entry is left as it is (what it holds of
    // other bytes still holds). Asked first, before the kinds are asked whether the memo keeps
    // their tests (such a selector is one of the physics' own, a circle and a box are kept
    // shapes): the misses of such pairs are all found here, so their entries are seldom kept,
    // and two checks of the rounds in five end here.
    if ((check.uTraits & kCheck_ShapesAsHeld) && IsApartInOneStep(*pSubject, *pPartner)) return kSweep_QuietMiss;
    const bool bKept = (check.uTraits & kCheck_PlainSelector) && PairTestMemo::IsKeptShape(pSubject->m_eShape) &&
                       PairTestMemo::IsKeptShape(pPartner->m_eShape);
    // The same test of the same bodies found nothing before and would find nothing again.
    if (bKept && m_PairMemo.IsKnownMiss(check.uMemo, m_nStepMode, m_Pair.m_uA[0], *pSubject, m_Pair.m_uA[1], *pPartner))
        return kSweep_KnownMiss;
    // A body in the open air meets no land where it is headed: its land test would miss and keep
    // the miss, writing and reporting nothing.
    if (bKept && (check.uTraits & kCheck_ShapesAsHeld) && pPartner->GetShapeKind() == kAS_Landscape && m_PairMemo.HasEntry(check.uMemo)) {
        bool& bMissed = m_bMissedLand[m_Pair.m_uA[0]];
        if (bMissed && IsClearOfLandInOneStep(*pSubject, m_Pair.m_uA[0], *pPartner)) return kSweep_QuietMiss;
        start = {m_PairMemo.Now(), m_uHandlerCalls, QelAssertFailureCount()};
        const SweepOutcome eOutcome = SweepKeptHeldTested<true>(check, start.uFailures);
        bMissed = eOutcome == kSweep_QuietMiss;
        if (bMissed) KeepLandTestMiss(*pSubject, m_Pair.m_uA[0], *pPartner);
        return eOutcome;
    }
    start = {m_PairMemo.Now(), m_uHandlerCalls, QelAssertFailureCount()};
    if (bKept && (check.uTraits & kCheck_ShapesAsHeld)) return SweepKeptHeldTested<false>(check, start.uFailures);
    return SweepTested(check, bKept, start.uFailures);
}

PhysicsMan::SweepOutcome PhysicsMan::SweepTested(const CollisionCheck& check, bool bKept, uint64_t uFailuresBefore)
{
    const PhysicsAvatar* pSubject = m_Pair.m_pA[0];
    const PhysicsAvatar* pPartner = m_Pair.m_pA[1];
    const uint16_t uSubject = m_Pair.m_uA[0];
    const uint16_t uPartner = m_Pair.m_uA[1];
    // A selector of someone else's, and the test it hands out, may read any rotation.
    if (!(check.uTraits & kCheck_PlainSelector)) {
        SettleRotations();
        m_bDeferRotations = false;
    }
    PairTestFn test = nullptr;
    bool bPlaced = false;
    bool bContact = false;
    if (check.uTraits & kCheck_ShapesAsHeld) {
        // ShapeShifter::SelectPairTest's work (the selector is it or calls it), on the two avatars
        // RunCheck set. The inner sizes are the avatars', not read back from the shapes loaded,
        // nor from local copies of them, whose narrow stores read back wide stalled the sweep
        // (fewer instructions, 4 % slower).
        m_Pair.m_Shapes[0] = ShapeOf(*pSubject);
        m_Pair.m_Shapes[1] = ShapeOf(*pPartner);
        test = PickPairTest(m_Pair);
        const float U = std::min(GetInnerSize(pSubject->GetShapeKind(), pSubject->m_fRadius, pSubject->m_vHalfSize),
                                 GetInnerSize(pPartner->GetShapeKind(), pPartner->m_fRadius, pPartner->m_vHalfSize));
        bContact = SweepPlainInStep(test, bPlaced, check, bKept, U);
    } else {
        check.pShapeShifter(*this, test);
        bContact = (check.uTraits & kCheck_PlainSelector) ? SweepPlainInStep(test, bPlaced, check, bKept)
                                                          : SweepCheckInSteps(test, bPlaced, check, bKept, false);
    }
    if (bKept) return EndKeptSweep(check, bContact, bPlaced, uFailuresBefore, uSubject, uPartner);
    // A selector of someone else's may have changed any body, so the rest of the rounds compare
    // bytes.
    if (check.uTraits & kCheck_PlainSelector) {
        m_PairMemo.Touch(uSubject);
        m_PairMemo.Touch(uPartner);
    } else {
        m_PairMemo.StopTouches();
    }
    return kSweep_Tested;
}

template <bool bLand>
PhysicsMan::SweepOutcome PhysicsMan::SweepKeptHeldTested(const CollisionCheck& check, uint64_t uFailuresBefore)
{
    const PhysicsAvatar* pSubject = m_Pair.m_pA[0];
    const PhysicsAvatar* pPartner = m_Pair.m_pA[1];
    const uint16_t uSubject = m_Pair.m_uA[0];
    const uint16_t uPartner = m_Pair.m_uA[1];
    // SweepTested's work for such a check, without its questions: a plain selector settles no
    // rotation, and the land's inner size is GetInnerSize's 1000.
    m_Pair.m_Shapes[0] = ShapeOf(*pSubject);
    m_Pair.m_Shapes[1] = ShapeOf(*pPartner);
    const PairTestFn test = PickKeptPairTest(m_Pair);
    const float U = std::min(GetInnerSize(pSubject->GetShapeKind(), pSubject->m_fRadius, pSubject->m_vHalfSize),
                             bLand ? 1000.0f : GetInnerSize(pPartner->GetShapeKind(), pPartner->m_fRadius, pPartner->m_vHalfSize));
    bool bPlaced = false;
    const bool bContact = SweepPlainInStep(test, bPlaced, check, true, U);
    return EndKeptSweep(check, bContact, bPlaced, uFailuresBefore, uSubject, uPartner);
}

PhysicsMan::SweepOutcome PhysicsMan::EndKeptSweep(const CollisionCheck& check, bool bContact, bool bPlaced, uint64_t uFailuresBefore,
                                                  uint16_t uSubject, uint16_t uPartner)
{
    const PhysicsAvatar& subject = *m_Pair.m_pA[0];
    const PhysicsAvatar& partner = *m_Pair.m_pA[1];
    // The physics' own selectors and tests write no body: a sweep that placed no pose left both
    // as the entry found them.
    if (!bContact && m_nPenetrationCount == 0 && QelAssertFailureCount() == uFailuresBefore &&
        (bPlaced ? m_PairMemo.ConfirmMiss(check.uMemo, subject, partner)
                 : m_PairMemo.KeepMiss(check.uMemo, m_nStepMode, uSubject, uPartner, subject, partner)))
        return kSweep_QuietMiss;
    // What the sweep left changed is touched (a sweep that placed no pose changed nothing).
    if (bPlaced) m_PairMemo.TouchChanged(check.uMemo, subject, partner);
    return kSweep_Tested;
}

bool PhysicsMan::IsOwableHook(PenetrationHookFn pHook)
{
    return pHook == &HookCircleLandscape || pHook == &HookBoxLandscape;
}

void PhysicsMan::OweRecords()
{
    // What both hooks do besides writing the records.
    m_nPenetrationCount = 0;
    --m_Pair.m_nPendingHookCount;
    m_pOwedHook = m_Pair.m_pPenetrationHook;
}

void PhysicsMan::SettleRotations()
{
    for (uint32_t i = 0; i < m_uOwedRotationCount; ++i) {
        const uint16_t uSlot = m_uOwedRotations[i];
        PhysicsAvatar& avatar = m_Pd.m_pAvatarArray[uSlot];
        avatar.m_vRot = PhysicsAvatar::RotationOf(avatar.m_fNewAngle);
        m_bRotationOwed[uSlot] = false;
    }
    m_uOwedRotationCount = 0;
}

void PhysicsMan::PlacePairAt(const XVector2f (&vTarget)[2], const float (&fTargetAngle)[2], float s)
{
    for (uint32_t i = 0; i < 2; ++i) {
        PhysicsAvatar& avatar = *m_Pair.m_pA[i];
        avatar.m_vNewPos = {avatar.m_vPos.x + s * (vTarget[i].x - avatar.m_vPos.x), avatar.m_vPos.y + s * (vTarget[i].y - avatar.m_vPos.y)};
        SetAngleInStep(avatar, (1.0f - s) * avatar.m_fAngle + s * fTargetAngle[i]);
    }
}

bool PhysicsMan::SweepPair(PairTestFn test, bool& bPlaced)
{
    return SweepInStep(test, bPlaced, nullptr, false);
}

bool PhysicsMan::SweepPlainInStep(PairTestFn test, bool& bPlaced, const CollisionCheck& check, bool bTakeMotions)
{
    // Both avatars are set: the check's head has read their shapes.
    const float U = std::min(GetInnerSize(m_Pair.m_Shapes[0]), GetInnerSize(m_Pair.m_Shapes[1]));
    return SweepPlainInStep(test, bPlaced, check, bTakeMotions, U);
}

bool PhysicsMan::SweepPlainInStep(PairTestFn test, bool& bPlaced, const CollisionCheck& check, bool bTakeMotions, float U)
{
    bPlaced = false;
    const XVector2f d = RelativeMotion(*m_Pair.m_pA[0], *m_Pair.m_pA[1]);
    const float fLengthSquared = d.x * d.x + d.y * d.y;
    if (!test || !IsOneStepSweep(U, fLengthSquared)) return SweepCheckInSteps(test, bPlaced, check, bTakeMotions, false);
    if (!test(*this)) return false;
    if (IsLongerThanOneUnit(fLengthSquared)) return SweepCheckInSteps(test, bPlaced, check, bTakeMotions, true);
    if (IsOwableHook(m_Pair.m_pPenetrationHook) && !check.pHandler &&
        (m_pPairResponse == &RespondToContacts || m_pPairResponse == &RespondToContactsSim)) {
        OweRecords();
    } else if (m_Pair.m_pPenetrationHook) {
        m_Pair.m_pPenetrationHook(*this);
    }
    return true;
}

bool PhysicsMan::SweepCheckInSteps(PairTestFn test, bool& bPlaced, const CollisionCheck& check, bool bTakeMotions, bool bFirstStepHit)
{
    return SweepInStep(test, bPlaced, &check, bTakeMotions, bFirstStepHit);
}

bool PhysicsMan::SweepInStep(PairTestFn test, bool& bPlaced, const CollisionCheck* pStepCheck, bool bTakeMotions, bool bFirstStepHit)
{
    bPlaced = false;
    PhysicsAvatar* pSubject = m_Pair.m_pA[0];
    PhysicsAvatar* pPartner = m_Pair.m_pA[1];
    if (!test || !pSubject || !pPartner) return false;

    const float U = std::min(GetInnerSize(m_Pair.m_Shapes[0]), GetInnerSize(m_Pair.m_Shapes[1]));
    const XVector2f d = RelativeMotion(*pSubject, *pPartner);
    const float fLengthSquared = d.x * d.x + d.y * d.y;
    // Most pairs move less than the inner size and sweep in one step; the length itself is then
    // needed only to halve a contact.
    const bool bOneStep = IsOneStepSweep(U, fLengthSquared);
    float L = bOneStep ? 0.0f : QelSqrt(fLengthSquared);
    // A shape without inner size (a point) would divide by zero: it steps by one world unit.
    int32_t n = bOneStep ? 1 : QelTruncToInt32(U > 0.00001f ? L / U : L) + 1;
    if (n > kSweepStepsMax) {
        QELASSERT(!"A pair moved too far in one step to be swept: the sweep is cut short");
        n = kSweepStepsMax;
    }
    const XVector2f vTarget[2] = {pSubject->m_vNewPos, pPartner->m_vNewPos};
    const float fTargetAngle[2] = {pSubject->m_fNewAngle, pPartner->m_fNewAngle};
    const bool bSweepOn = m_Pair.m_Shapes[0].eKind > kAS_Segment || m_Pair.m_Shapes[1].eKind > kAS_Segment;
    const auto placeAt = [&](float s) {
        // The memo's entry takes the bodies before the sweep first writes them.
        if (bTakeMotions && !bPlaced)
            m_PairMemo.TakeMotions(pStepCheck->uMemo, m_nStepMode, m_Pair.m_uA[0], m_Pair.m_uA[1], *pSubject, *pPartner);
        PlacePairAt(vTarget, fTargetAngle, s);
        bPlaced = true;
    };

    bool bContact = false;
    // A sweep of one step without bisection tests the predicted poses as they stand.
    float fPrevious = 0.0f;
    for (int32_t i = 1; i <= n; ++i) {
        // A single step tests the predicted state itself.
        const float s = n == 1 ? 1.0f : static_cast<float>(i) / static_cast<float>(n);
        if (n != 1) placeAt(s);
        if (!(bFirstStepHit && i == 1) && !test(*this)) {
            fPrevious = s;
            continue;
        }
        bContact = true;
        if (bOneStep) L = QelSqrt(fLengthSquared);

        float fHigh = s;
        float fLow = fPrevious;
        while (L > 1.0f) {
            L = L / 2.0f;
            const float fMid = (fHigh + fLow) / 2.0f;
            placeAt(fMid);
            if (test(*this)) {
                fHigh = fMid;
            } else {
                fLow = fMid;
            }
        }
        // A contact of the only placement-free step ends the sweep whatever its normal: a circle's
        // or a box's landscape records can wait for a contact response without a handler.
        if (pStepCheck && n == 1 && !bPlaced && IsOwableHook(m_Pair.m_pPenetrationHook) && !pStepCheck->pHandler &&
            (m_pPairResponse == &RespondToContacts || m_pPairResponse == &RespondToContactsSim)) {
            OweRecords();
            break;
        }
        if (m_Pair.m_pPenetrationHook) m_Pair.m_pPenetrationHook(*this);

        // Pixel shapes may touch early with a face that does not oppose the motion: the sweep goes
        // on, and later contacts replace the records.
        if (!bSweepOn || m_nPenetrationCount == 0) break;
        const XVector2f& vNormal = m_Penetrations[m_nPenetrationCount - 1].m_vNormal;
        if (vNormal.x * d.x + vNormal.y * d.y > 0.0f) break;
        fPrevious = s;
    }

    if (!bPlaced) return bContact;
    for (uint32_t k = 0; k < 2; ++k) {
        m_Pair.m_pA[k]->m_vNewPos = vTarget[k];
        SetAngleInStep(*m_Pair.m_pA[k], fTargetAngle[k]);
    }
    return bContact;
}

bool PhysicsMan::IsApartInOneStep(const PhysicsAvatar& subject, const PhysicsAvatar& partner)
{
    float fInnerSize = 0.0f;
    if (!AreShapesApartWhereHeaded(subject, partner, fInnerSize)) return false;
    const XVector2f d = RelativeMotion(subject, partner);
    return IsOneStepSweep(fInnerSize, d.x * d.x + d.y * d.y);
}

bool PhysicsMan::IsOneStepLandTest(const PhysicsAvatar& body, const PhysicsAvatar& land)
{
    // GetInnerSize of the only kinds asked, a circle and a box, beside the land's 1000.
    const int32_t eKind = body.GetShapeKind();
    if (eKind != kAS_Circle && eKind != kAS_Box) return false;
    const float fInner = eKind == kAS_Circle ? body.m_fRadius * 0.5f : std::min(body.m_vHalfSize.x, body.m_vHalfSize.y);
    const XVector2f d = RelativeMotion(body, land);
    if (!IsOneStepSweep(std::min(fInner, 1000.0f), d.x * d.x + d.y * d.y)) return false;
    // The test reports a box that turns.
    return eKind == kAS_Circle || (body.m_fWorkI <= 0.0f && body.m_fNewAngle == 0.0f);
}

bool PhysicsMan::IsClearOfLandInOneStep(const PhysicsAvatar& subject, uint16_t uSlot, const PhysicsAvatar& land)
{
    if (!IsOneStepLandTest(subject, land)) return false;
    if (uSlot >= AVATARS_MAX) return IsClearOfLandWhereHeaded(*this, subject);
    // The test reads the predicted position, the shape and the land: a miss known for the
    // position's bits holds while the shapes and the land stay as they are (the memo's epoch).
    uint64_t uAt = 0;
    std::memcpy(&uAt, &subject.m_vNewPos, sizeof uAt);
    LandGateAnswer& answer = m_LandGateAnswers[uSlot];
    if (answer.uEpoch == m_PairMemo.Epoch() && answer.uAt == uAt) return answer.bClear;
    return AnswerLandGate(answer, uAt, subject);
}

void PhysicsMan::KeepLandTestMiss(const PhysicsAvatar& body, uint16_t uSlot, const PhysicsAvatar& land)
{
    if (uSlot >= AVATARS_MAX || !IsOneStepLandTest(body, land)) return;
    uint64_t uAt = 0;
    std::memcpy(&uAt, &body.m_vNewPos, sizeof uAt);
    m_LandGateAnswers[uSlot] = {m_PairMemo.Epoch(), uAt, true};
}

bool PhysicsMan::AnswerLandGate(LandGateAnswer& answer, uint64_t uAt, const PhysicsAvatar& subject)
{
    answer = {m_PairMemo.Epoch(), uAt, IsClearOfLandWhereHeaded(*this, subject)};
    return answer.bClear;
}

bool PhysicsMan::CollideAvatar(PhysicsAvatar& a, uint16_t uIdent)
{
    if (a.IsSkipped()) return false;
    SetWalkSubject(a, uIdent);
    if (!HasChecksOfThisRebuild(a)) return false;
    const uint32_t uFirst = static_cast<uint32_t>(a.m_nFirstCheck);
    const uint32_t uLast = static_cast<uint32_t>(a.m_nEndCheck) - 1;

    // The lower-level pass tests the landscape last.
    const uint32_t uExchanged = m_nStepMode == kStepMode_LowerLevel ? FindLandscapeCheck(uFirst, uLast) : uLast;
    if (uExchanged != uLast) {
        std::swap(m_uCheckPartners[uExchanged], m_uCheckPartners[uLast]);
        std::swap(m_Checks[uExchanged], m_Checks[uLast]);
    }

    bool bResult = false;
    for (uint32_t c = uFirst; c <= uLast; ++c) {
        const uint16_t uB = m_uCheckPartners[c];
        if (uB >= AVATARS_MAX) continue;
        if (m_pPairFilter && !m_pPairFilter(*this, a, m_Pd.m_pAvatarArray[uB], uIdent, uB)) continue;
        bResult |= RunCheck(a, c, true);
        SetWalkSubject(a, uIdent);
    }

    if (uExchanged != uLast) {
        std::swap(m_uCheckPartners[uExchanged], m_uCheckPartners[uLast]);
        std::swap(m_Checks[uExchanged], m_Checks[uLast]);
    }
    return bResult;
}

bool PhysicsMan::CanMakeNoEdge(const PhysicsAvatar& a, const PhysicsAvatar& b, const CollisionCheck& check) const
{
    // An edge needs the partner's point velocity to approach along a record's normal: a partner
    // with neither velocity nor spin has none (zero, or not a number where a record's point or
    // normal is not finite).
    if (m_pPairResponse != &RecordCollisionEdges || !(b.m_vVel.x == 0.0f && b.m_vVel.y == 0.0f && b.m_fSpin == 0.0f))
        return false;
    // The physics' own selectors and tests write records and scratch alone; a sweep without
    // relative motion tests the poses as they stand and places neither.
    if (!(check.uTraits & kCheck_PlainSelector) || !PairTestMemo::IsKeptShape(a.m_eShape) || !PairTestMemo::IsKeptShape(b.m_eShape))
        return false;
    const XVector2f d = RelativeMotion(a, b);
    return d.x * d.x + d.y * d.y == 0.0f;
}

void PhysicsMan::CollideForEdges(PhysicsAvatar& a, uint16_t uIdent)
{
    if (a.IsSkipped()) return;
    SetWalkSubject(a, uIdent);
    if (!HasChecksOfThisRebuild(a)) return;
    const int32_t nFirst = a.m_nFirstCheck;
    const int32_t nEnd = a.m_nEndCheck;
    for (uint32_t c = static_cast<uint32_t>(nFirst); c < static_cast<uint32_t>(nEnd); ++c) {
        const uint16_t uB = m_uCheckPartners[c];
        if (uB >= AVATARS_MAX) continue;
        const PhysicsAvatar& b = m_Pd.m_pAvatarArray[uB];
        if (!PassesPairFilter(a, b, uIdent, uB)) continue;
        if (CanMakeNoEdge(a, b, m_Checks[c])) continue;
        if (m_pPairResponse == &RecordCollisionEdges) {
            RunEdgeCheck(a, c);
        } else {
            RunCheck(a, c, true);
        }
        SetWalkSubject(a, uIdent);
    }
}

void PhysicsMan::RunEdgeCheck(PhysicsAvatar& a, uint32_t uCheck)
{
    SetPartner(m_uCheckPartners[uCheck]);
    m_nPenetrationCount = 0;
    const CollisionCheck& check = m_Checks[uCheck];
    ++m_uStepChanges;
    if (!check.pShapeShifter) {
        QelAssertFailed(__FILE__, __LINE__, "check.pShapeShifter != 0");
        return;
    }
    const PhysicsAvatar& subject = *m_Pair.m_pA[0];
    const PhysicsAvatar& partner = *m_Pair.m_pA[1];
    const bool bPlain = (check.uTraits & kCheck_PlainSelector) != 0;
    if (bPlain && (check.uTraits & kCheck_ShapesAsHeld) && IsApartInOneStep(subject, partner)) return;
    if (bPlain && (check.uTraits & kCheck_ShapesAsHeld) && IsLandMissOfThePasses(subject, partner, uCheck)) return;
    // A selector of someone else's, and the test it hands out, may read any rotation and change
    // any body.
    if (!bPlain) {
        SettleRotations();
        m_bDeferRotations = false;
    }
    PairTestFn test = nullptr;
    check.pShapeShifter(*this, test);
    bool bPlaced = false;
    if (bPlain) {
        SweepPlainInStep(test, bPlaced, check, false);
    } else {
        SweepCheckInSteps(test, bPlaced, check, false, false);
    }
    if (m_nPenetrationCount > 0) RecordCollisionEdges(*this, a, check);
    if (!bPlain) m_PairMemo.StopTouches();
}

bool PhysicsMan::PassesPairFilter(const PhysicsAvatar& a, const PhysicsAvatar& b, uint16_t uA, uint16_t uB) const
{
    if (m_pPairFilter == &FilterPredict) return FilterPredict(*this, a, b, uA, uB);
    if (m_pPairFilter == &FilterNotSkipped) return FilterNotSkipped(*this, a, b, uA, uB);
    return !m_pPairFilter || m_pPairFilter(*this, a, b, uA, uB);
}

uint32_t PhysicsMan::FindLandscapeCheck(uint32_t uFirst, uint32_t uLast) const
{
    if (m_Pd.m_pAvatarArray[0].GetShapeKind() != kAS_Landscape) return uLast;
    for (uint32_t c = uFirst; c < uLast; ++c) {
        if (m_uCheckPartners[c] == 0) return c;
    }
    return uLast;
}

bool PhysicsMan::IntersectAvatar(PhysicsAvatar& a, uint16_t uIdent)
{
    if (a.IsSkipped()) return false;
    SetWalkSubject(a, uIdent);
    const AvatarBody& body = m_Pd.m_pBodyArray[uIdent];
    const int32_t nFirst = body.m_nFirstIntersect;
    const int32_t nEnd = body.m_nEndIntersect;
    if (nFirst < 0 || nEnd <= nFirst || static_cast<uint32_t>(nFirst) < m_nNextIntersectionCheck ||
        static_cast<uint32_t>(nEnd) > kCheckBufferSize)
        return false;

    bool bResult = false;
    for (uint32_t c = static_cast<uint32_t>(nFirst); c < static_cast<uint32_t>(nEnd); ++c) {
        const uint16_t uB = m_uCheckPartners[c];
        if (uB >= AVATARS_MAX) continue;
        if (m_pPairFilter && !m_pPairFilter(*this, a, m_Pd.m_pAvatarArray[uB], uIdent, uB)) continue;
        bResult |= RunCheck(a, c, false);
        SetWalkSubject(a, uIdent);
    }
    return bResult;
}

void PhysicsMan::ProcessAvatarLinks(uint16_t uIdent)
{
    if (uIdent >= AVATARS_MAX) return;
    PhysicsAvatar& a = m_Pd.m_pAvatarArray[uIdent];
    const uint32_t uLinkCount = GetActiveLinkCount();
    for (int32_t nLink : a.m_Links) {
        if (nLink < 0) break;
        // Link indices come from the live block.
        if (static_cast<uint32_t>(nLink) >= uLinkCount) {
            QelAssertFailed(__FILE__, __LINE__, "nLink < m_Pd.m_nActiveLinkCount");
            continue;
        }
        const PhysicsLink& link = m_Pd.m_Links[nLink];
        const bool bFirst = link.m_uFirst == uIdent;
        const uint16_t uB = bFirst ? link.m_uSecond : link.m_uFirst;
        if (uB >= AVATARS_MAX) continue;
        PhysicsAvatar& b = m_Pd.m_pAvatarArray[uB];
        if (m_pPairFilter && !m_pPairFilter(*this, a, b, uIdent, uB)) continue;
        ++m_uStepChanges;
        const XVector2f& vAnchorA = bFirst ? link.m_vFirstAnchor : link.m_vSecondAnchor;
        const XVector2f& vAnchorB = bFirst ? link.m_vSecondAnchor : link.m_vFirstAnchor;
        if (link.m_bRigid) {
            SolveRigidLink(vAnchorA, vAnchorB, link, a, b);
        } else {
            SolveElasticLink(vAnchorA, vAnchorB, link, a, b);
        }
    }
}

// ---- Filters -----------------------------------------------------------------------------------

bool PhysicsMan::FilterPredict(const PhysicsMan&, const PhysicsAvatar&, const PhysicsAvatar& b, uint16_t uA, uint16_t uB)
{
    return !b.IsSkipped() && uA < uB;
}

bool PhysicsMan::FilterPredictSim(const PhysicsMan&, const PhysicsAvatar& a, const PhysicsAvatar& b, uint16_t uA, uint16_t uB)
{
    const PhysicsAvatar* pB1 = &a;
    QELASSERT(pB1->GetFlags() & kAF_Update_Sim);
    if (b.IsSkipped()) return false;
    return (b.GetFlags() & kAF_Update_Sim) ? uA < uB : true;
}

bool PhysicsMan::FilterNotSkipped(const PhysicsMan&, const PhysicsAvatar&, const PhysicsAvatar& b, uint16_t, uint16_t)
{
    return !b.IsSkipped();
}

bool PhysicsMan::FilterSameLevel(const PhysicsMan& man, const PhysicsAvatar&, const PhysicsAvatar& b, uint16_t uA, uint16_t uB)
{
    return b.m_nLevel == man.m_nCurrentLevel && !b.IsSkipped() && uA < uB;
}

bool PhysicsMan::FilterSameLevelSim(const PhysicsMan& man, const PhysicsAvatar&, const PhysicsAvatar& b, uint16_t uA, uint16_t uB)
{
    if (b.m_nLevel != man.m_nCurrentLevel || b.IsSkipped()) return false;
    return (b.GetFlags() & kAF_Update_Sim) ? uA < uB : true;
}

bool PhysicsMan::FilterLowerLevel(const PhysicsMan& man, const PhysicsAvatar&, const PhysicsAvatar& b, uint16_t, uint16_t)
{
    return b.m_nLevel > man.m_nCurrentLevel && !b.IsSkipped();
}
