// The pair responses of the step: impulses along the contact normal with friction along its
// tangent, the sensor-only report, and the two link solvers. Every response changes velocities
// and spins only; positions change when the step integrates.

#include "Grubs/Physics/PhysicsMan.h"

#include "Grubs/Physics/FrictionImpulse.h"
#include "Grubs/Physics/MotionPart.h"
#include "Grubs/Physics/PairTestMemo.h"
#include "Grubs/Physics/PenetrationHooks.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include <xmmintrin.h>

namespace {

float ResponseCross(const XVector2f& a, const XVector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

float ResponseDot(const XVector2f& a, const XVector2f& b)
{
    return a.x * b.x + a.y * b.y;
}

// Velocity of the point at r from the body's reference point.
XVector2f ResponsePointVelocity(const PhysicsAvatar& avatar, const XVector2f& r)
{
    return {avatar.m_vVel.x + avatar.m_fSpin * -r.y, avatar.m_vVel.y + avatar.m_fSpin * r.x};
}

// A record's point as seen from both bodies: its offsets from the two reference points and the
// partner's point velocity relative to the subject's.
struct ResponseContact
{
    XVector2f rA;
    XVector2f rB;
    XVector2f rel;
};

inline ResponseContact ResponseContactAt(const PhysicsAvatar& a, const PhysicsAvatar& b, const XVector2f& vPoint,
                                         const XVector2f& vSubjectReference, const XVector2f& vPartnerReference)
{
    const XVector2f rA = {vPoint.x - vSubjectReference.x, vPoint.y - vSubjectReference.y};
    const XVector2f rB = {vPoint.x - vPartnerReference.x, vPoint.y - vPartnerReference.y};
    const XVector2f vA = ResponsePointVelocity(a, rA);
    const XVector2f vB = ResponsePointVelocity(b, rB);
    return {rA, rB, {vB.x - vA.x, vB.y - vA.y}};
}

inline ResponseContact ResponseContactOf(const PhysicsAvatar& a, const PhysicsAvatar& b, const Penetration& record)
{
    return ResponseContactAt(a, b, record.m_vPoint, record.m_vSubjectReference, record.m_vPartnerReference);
}

// A record's point and normal, as every pair test and hook writes them: one 16-byte store, which
// forwards to a load of the same 16 bytes alone; a narrower load of a part of it waited for the
// store to reach the cache, just after the test had written it.
struct PointAndNormal
{
    XVector2f vPoint;
    XVector2f vNormal;
};

inline PointAndNormal LoadPointAndNormal(const Penetration& record)
{
    static_assert(offsetof(Penetration, m_vNormal) == offsetof(Penetration, m_vPoint) + sizeof(XVector2f), "point, then normal");
    const __m128 v = _mm_loadu_ps(&record.m_vPoint.x);
    const __m128 high = _mm_movehl_ps(v, v);
    return {{_mm_cvtss_f32(v), _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)))},
            {_mm_cvtss_f32(high), _mm_cvtss_f32(_mm_shuffle_ps(high, high, _MM_SHUFFLE(1, 1, 1, 1)))}};
}

// A partner whose impulse terms are all zeros: immovable for the pair (inverse mass and inertia
// +0, as ComputeInversePair gives them: never -0) and still (velocity and spin +0, which a zero
// subtracted keeps whatever its sign).
bool IsStillPartner(const PhysicsAvatar& b, float fInverseMass, float fInverseInertia)
{
    return (std::bit_cast<uint32_t>(fInverseMass) | std::bit_cast<uint32_t>(fInverseInertia) | std::bit_cast<uint32_t>(b.m_vVel.x) |
            std::bit_cast<uint32_t>(b.m_vVel.y) | std::bit_cast<uint32_t>(b.m_fSpin)) == 0;
}

// Within 2^30 the still partner's cross products kB and lB stay within 2^61, their squares within
// 2^122, and its point velocity is +0 + (+0 * a finite value): +0.
constexpr float kStillBound = 1073741824.0f;
// With |j| and |jt| within 2^60, j * kB and jt * lB stay within 2^121: finite, so their products
// with the partner's +0 inverses are zeros.
constexpr float kStillImpulseBound = 1152921504606846976.0f;

// A sum of magnitudes is no less than each of them (a rounded sum of values that are not
// negative is at least its largest term) and not a number where one of them is not: one compare
// for all of them.
bool IsWithinStillBound(const XVector2f& rB, const XVector2f& vNormal)
{
    return std::fabs(rB.x) + std::fabs(rB.y) + std::fabs(vNormal.x) + std::fabs(vNormal.y) < kStillBound;
}

// A still partner's reference once its terms may have been written.
constexpr XVector2f kNoStillReference = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};

bool AreWithinStillImpulseBound(float j, float jt)
{
    return std::fabs(j) + std::fabs(jt) < kStillImpulseBound;
}

// ResponseContactAt against a still partner, rB within kStillBound: the partner's point velocity
// is (+0, +0), and the relative velocity +0 minus the subject's (not its negation, which differs
// at +0).
inline ResponseContact ResponseContactOnStill(const XVector2f& vVel, float fSpin, const XVector2f& vPoint,
                                              const XVector2f& vSubjectReference, const XVector2f& rB)
{
    const XVector2f rA = {vPoint.x - vSubjectReference.x, vPoint.y - vSubjectReference.y};
    const XVector2f vA = {vVel.x + fSpin * -rA.y, vVel.y + fSpin * rA.x};
    return {rA, rB, {0.0f - vA.x, 0.0f - vA.y}};
}

// A point of a link: the avatar's predicted position plus the anchor turned by its predicted
// angle.
XVector2f ResponseLinkPoint(const PhysicsAvatar& avatar, const XVector2f& vAnchor)
{
    const float c = avatar.m_vRot.x;
    const float s = avatar.m_vRot.y;
    return {avatar.m_vNewPos.x + (vAnchor.x * c - vAnchor.y * s), avatar.m_vNewPos.y + (vAnchor.x * s + vAnchor.y * c)};
}

constexpr float kResponseMinLength = 0.00001f;

}  // namespace

// ---- Contacts ----------------------------------------------------------------------------------

bool PhysicsMan::RespondToContacts(PhysicsMan& man, PhysicsAvatar& a, const CollisionCheck& check)
{
    return man.RespondToRecords(a, check, false);
}

bool PhysicsMan::RespondToContactsSim(PhysicsMan& man, PhysicsAvatar& a, const CollisionCheck& check)
{
    return man.RespondToRecords(a, check, true);
}

void PhysicsMan::FillRecordBodies(Penetration& record, const ImpulseBodies& bodies)
{
    for (uint32_t i = 0; i < 2; ++i) {
        record.m_fInverseMass[i] = bodies.fInverseMass[i];
        record.m_fInverseInertia[i] = bodies.fInverseInertia[i];
        record.m_fElasticity[i] = bodies.fElasticity[i];
        record.m_fFriction[i] = bodies.fFriction[i];
    }
}

PhysicsMan::ImpulseBodies PhysicsMan::RecordBodies(const Penetration& record)
{
    return {{record.m_fInverseMass[0], record.m_fInverseMass[1]},
            {record.m_fInverseInertia[0], record.m_fInverseInertia[1]},
            {record.m_fElasticity[0], record.m_fElasticity[1]},
            {record.m_fFriction[0], record.m_fFriction[1]}};
}

bool PhysicsMan::RespondToRecords(PhysicsAvatar& a, const CollisionCheck& check, bool bSim)
{
    if (m_pOwedHook) return RespondToOwedRecords(a, bSim);
    const bool bAny = m_nPenetrationCount > 0;
    if (!bSim) m_nContactsProcessed += static_cast<int32_t>(m_nPenetrationCount);

    while (m_nPenetrationCount > 0) {
        Penetration& record = m_Penetrations[--m_nPenetrationCount];
        const uint16_t uB = record.m_Partner.GetIdent();
        if (uB >= AVATARS_MAX) continue;
        PhysicsAvatar& b = m_Pd.m_pAvatarArray[uB];

        PointAndNormal front = LoadPointAndNormal(record);
        ResponseContact contact = ResponseContactAt(a, b, front.vPoint, record.m_vSubjectReference, record.m_vPartnerReference);
        const float vn = ResponseDot(front.vNormal, contact.rel);
        // The inverses are the record's own: kept from record to record (almost every response
        // here has one), they lived on the stack, and a record's impulse waited for them there.
        ImpulseBodies bodies = {{0.0f, 0.0f}, {0.0f, 0.0f}, {a.m_fElasticity, b.m_fElasticity}, {a.m_fCurFriction, b.m_fCurFriction}};
        InverseMasses(a, b, bodies.fInverseMass[0], bodies.fInverseMass[1]);
        InverseInertias(a, b, bodies.fInverseInertia[0], bodies.fInverseInertia[1]);
        if (check.pHandler) {
            // A handler is offered the record filled in; nothing else reads these fields, so a
            // record without one keeps them in the impulses' own values.
            record.m_fNormalSpeed = -vn;
            FillRecordBodies(record, bodies);
            if (check.uSwap) SwapPenetration(*this, record);
            record.m_nStepMode = m_nStepMode;
            if (OfferToHandler(check.pHandler, record)) return true;
            if (check.uSwap) SwapPenetration(*this, record);
            // The handler may have changed the bodies and the record: the impulses take them as
            // they are now (the approach above still decides whether there are any).
            contact = ResponseContactOf(a, b, record);
            front.vNormal = record.m_vNormal;
            bodies = RecordBodies(record);
        }
        if (bSim) {
            // Avatars outside the simulation do not move.
            if (!(a.GetFlags() & kAF_Update_Sim)) bodies.fInverseMass[0] = bodies.fInverseInertia[0] = 0.0f;
            if (!(b.GetFlags() & kAF_Update_Sim)) bodies.fInverseMass[1] = bodies.fInverseInertia[1] = 0.0f;
        }
        if (m_nStepMode == kStepMode_Intersect || !(vn < 0.0f)) continue;
        const ImpulsePart beforeA(a);
        const ImpulsePart beforeB(b);
        if (ApplyImpulsePair(a, b, front.vNormal, bodies, contact.rA, contact.rB, contact.rel))
            EndImpulses(a, !beforeA.IsSame(a), b, !beforeB.IsSame(b));
    }
    return bAny;
}

bool PhysicsMan::RespondToOwedRecords(PhysicsAvatar& a, bool bSim)
{
    // The records the owed hook would have written, taken from the last as RespondToRecords takes
    // them. Without a handler nothing but the impulses changes between them, and those change
    // only velocities and spins: the pair's bodies and both reference points (the predicted
    // positions, which no placement moved) hold for all of them, and the box's normals read the
    // land and the box's position alone. So the impulses' writes are reported and touched once,
    // after the last record.
    const bool bBox = m_pOwedHook == &HookBoxLandscape;
    m_pOwedHook = nullptr;
    const uint32_t n = m_Pair.m_nSamplesKept;
    const uint32_t nCount = HookRecordCount(n, bBox ? 2 : 3);
    if (!bSim) m_nContactsProcessed += static_cast<int32_t>(nCount);
    // A box's records keep the normals they ask for: they are made even where no impulse follows.
    const bool bImpulses = m_nStepMode != kStepMode_Intersect;
    PhysicsAvatar& b = *m_Pair.m_pA[1];
    ImpulseBodies bodies = {{0.0f, 0.0f}, {0.0f, 0.0f}, {a.m_fElasticity, b.m_fElasticity}, {a.m_fCurFriction, b.m_fCurFriction}};
    InverseMasses(a, b, bodies.fInverseMass[0], bodies.fInverseMass[1]);
    InverseInertias(a, b, bodies.fInverseInertia[0], bodies.fInverseInertia[1]);
    if (bSim) {
        if (!(a.GetFlags() & kAF_Update_Sim)) bodies.fInverseMass[0] = bodies.fInverseInertia[0] = 0.0f;
        if (!(b.GetFlags() & kAF_Update_Sim)) bodies.fInverseMass[1] = bodies.fInverseInertia[1] = 0.0f;
    }
    const XVector2f vSubjectReference = m_Pair.m_pA[0]->m_vNewPos;
    const XVector2f vPartnerReference = b.m_vNewPos;
    const BaseLandscape& landscape = *BaseLandscape::GetInstance();
    const uint64_t uRevision = landscape.GetSpanArray().GetRevision();
    const ImpulsePart beforeA(a);
    const ImpulsePart beforeB(b);
    // The land is a still partner (the hooks pair a circle or a box with it, never a body with
    // itself): its terms are computed only where a bound does not prove them zeros.
    const bool bStill = IsStillPartner(b, bodies.fInverseMass[1], bodies.fInverseInertia[1]);
    // The partner's reference as the still records take it: not a number once the partner's terms
    // may have been written (it is then no longer known still), so that the bound sends the records
    // left to the full terms.
    XVector2f vStillReference = vPartnerReference;
    bool bImpulse = false;
    // The still records' impulses carry the subject's velocity and spin from record to record in
    // locals, stored once after the last (the full terms read and write the avatar). Written to
    // the avatar, they held the compiler to loading every float the records read again after
    // each store: the restitution and friction of the pair, taken here once for all of them.
    SubjectMotion motion = {a.m_vVel, a.m_fSpin};
    const float fOnePlusE = PairRestitution(bodies) + 1.0f;
    const float fMu = bodies.fFriction[0] * bodies.fFriction[1];
    const auto respond = [&](const XVector2f& vPoint, const XVector2f& vNormal) __attribute__((always_inline)) {
        const ResponseContact contact = ResponseContactAt(a, b, vPoint, vSubjectReference, vPartnerReference);
        if (ResponseDot(vNormal, contact.rel) < 0.0f)
            bImpulse |= ApplyImpulsePair(a, b, vNormal, bodies, contact.rA, contact.rB, contact.rel);
    };
    const auto respondOnStill = [&](const XVector2f& vPoint, const XVector2f& vNormal) __attribute__((always_inline)) {
        const XVector2f rB = {vPoint.x - vStillReference.x, vPoint.y - vStillReference.y};
        if (!IsWithinStillBound(rB, vNormal)) {
            vStillReference = kNoStillReference;
            motion.StoreTo(a);
            respond(vPoint, vNormal);
            motion = {a.m_vVel, a.m_fSpin};
            return;
        }
        const ResponseContact contact = ResponseContactOnStill(motion.vVel, motion.fSpin, vPoint, vSubjectReference, rB);
        if (ResponseDot(vNormal, contact.rel) < 0.0f)
            bImpulse |= ApplyImpulseOnStill(motion, b, vNormal, bodies, fOnePlusE, fMu, contact.rA, contact.rB, contact.rel, vStillReference);
    };
    // A loop for each hook's records and each kind of partner, all inline: one kind's record does
    // not hold the other's registers. Each loop has its own point and normal: the box's point goes
    // to the landscape's answer out of line, and shared, it was stored for every circle record as
    // well. A circle's records change nothing but through their impulses; a box's keep normals.
    const auto takeRecords = [&](const auto& respondTo) __attribute__((always_inline)) {
        if (bBox) {
            for (uint32_t k = nCount; k-- > 0;) {
                XVector2f vPoint;
                XVector2f vNormal;
                BoxLandscapeRecord(*m_pLandscapeScans, uRevision, landscape, m_Pair, k, m_Pair.m_Samples[HookSampleIndex(n, k)], vPoint, vNormal);
                if (bImpulses) respondTo(vPoint, vNormal);
            }
        } else if (bImpulses) {
            for (uint32_t k = nCount; k-- > 0;) {
                XVector2f vPoint;
                XVector2f vNormal;
                CircleLandscapeRecord(landscape, m_Pair, m_Pair.m_Samples[HookSampleIndex(n, k)], vPoint, vNormal);
                respondTo(vPoint, vNormal);
            }
        }
    };
    if (bStill) {
        takeRecords(respondOnStill);
        motion.StoreTo(a);
    } else {
        takeRecords(respond);
    }
    if (bImpulse) {
        // A still partner's terms that were zeros left it as it was: finite and unchanged.
        if (!bStill || std::isnan(vStillReference.x)) {
            EndImpulses(a, !beforeA.IsSame(a), b, !beforeB.IsSame(b));
        } else {
            a.CheckVelocity();
            // The subject's slot as the pair holds it (a is the pair's first avatar).
            if (!beforeA.IsSame(a)) m_PairMemo.Touch(m_Pair.m_uA[0]);
        }
    }
    return nCount > 0;
}

float PhysicsMan::PairRestitution(const ImpulseBodies& bodies) const
{
    return m_nStepMode < kStepMode_LowerLevel ? m_fRestitution * std::min(bodies.fElasticity[0], bodies.fElasticity[1]) : m_fRestitution;
}

bool PhysicsMan::ApplyImpulsePair(PhysicsAvatar& a, PhysicsAvatar& b, const XVector2f& vNormal, const ImpulseBodies& bodies,
                                  const XVector2f& rA, const XVector2f& rB, const XVector2f& rel)
{
    const XVector2f n = vNormal;
    const XVector2f t = {-n.y, n.x};
    const float vn = ResponseDot(n, rel);
    const float vt = ResponseDot(t, rel);
    const float imA = bodies.fInverseMass[0];
    const float imB = bodies.fInverseMass[1];
    const float iiA = bodies.fInverseInertia[0];
    const float iiB = bodies.fInverseInertia[1];

    const float kA = ResponseCross(rA, n);
    const float kB = ResponseCross(rB, n);
    const float D = imA + imB + kA * kA * iiA + kB * kB * iiB;
    if (D == 0.0f) return false;
    const float e = PairRestitution(bodies);
    const float j = vn * (e + 1.0f) / D;
    a.AddVelocity({imA * j * n.x, imA * j * n.y});
    a.m_fSpin += j * kA * iiA;
    b.SubVelocity({imB * j * n.x, imB * j * n.y});
    b.m_fSpin -= j * kB * iiB;

    // Friction: the tangential impulse within the cone of the normal one (j is negative).
    const float lA = ResponseCross(rA, t);
    const float lB = ResponseCross(rB, t);
    const float Dt = imA + imB + lA * lA * iiA + lB * lB * iiB;
    const float jt = FrictionImpulse(vt, Dt, j, bodies.fFriction[0] * bodies.fFriction[1]);
    a.AddVelocity({imA * jt * t.x, imA * jt * t.y});
    a.m_fSpin += jt * lA * iiA;
    b.SubVelocity({imB * jt * t.x, imB * jt * t.y});
    b.m_fSpin -= jt * lB * iiB;
    return true;
}

bool PhysicsMan::ApplyImpulseOnStill(SubjectMotion& a, PhysicsAvatar& b, const XVector2f& vNormal, const ImpulseBodies& bodies,
                                     float fOnePlusE, float fMu,
                                     const XVector2f& rA, const XVector2f& rB, const XVector2f& rel,
                                     XVector2f& vStillReference)
{
    // ApplyImpulsePair's arithmetic for the subject. In D and Dt, imA + (+0) is imA and the
    // partner's squares times +0 are +0, added to sums that are never -0.
    const XVector2f n = vNormal;
    const XVector2f t = {-n.y, n.x};
    const float vn = ResponseDot(n, rel);
    const float vt = ResponseDot(t, rel);
    const float imA = bodies.fInverseMass[0];
    const float iiA = bodies.fInverseInertia[0];

    const float kA = ResponseCross(rA, n);
    const float D = imA + kA * kA * iiA;
    if (D == 0.0f) return false;
    const float j = vn * fOnePlusE / D;
    a.vVel.x += imA * j * n.x;
    a.vVel.y += imA * j * n.y;
    a.fSpin += j * kA * iiA;

    const float lA = ResponseCross(rA, t);
    const float Dt = imA + lA * lA * iiA;
    const float jt = FrictionImpulse(vt, Dt, j, fMu);
    a.vVel.x += imA * jt * t.x;
    a.vVel.y += imA * jt * t.y;
    a.fSpin += jt * lA * iiA;

    if (!AreWithinStillImpulseBound(j, jt)) {
        // The partner's writes in ApplyImpulsePair's order; it reads nothing of the subject's.
        const float imB = bodies.fInverseMass[1];
        const float iiB = bodies.fInverseInertia[1];
        b.SubVelocity({imB * j * n.x, imB * j * n.y});
        b.m_fSpin -= j * ResponseCross(rB, n) * iiB;
        b.SubVelocity({imB * jt * t.x, imB * jt * t.y});
        b.m_fSpin -= jt * ResponseCross(rB, t) * iiB;
        vStillReference = kNoStillReference;
    }
    return true;
}

void PhysicsMan::EndImpulses(const PhysicsAvatar& a, bool bChangedA, const PhysicsAvatar& b, bool bChangedB)
{
    a.CheckVelocity();
    b.CheckVelocity();
    if (bChangedA) TouchAvatar(a);
    if (bChangedB) TouchAvatar(b);
}

void PhysicsMan::TouchAvatar(const PhysicsAvatar& avatar)
{
    // Every avatar is an element of the block's array.
    m_PairMemo.Touch(static_cast<uint32_t>(&avatar - m_Pd.m_pAvatarArray));
}

bool PhysicsMan::ReportIntersections(PhysicsMan& man, PhysicsAvatar& a, const CollisionCheck& check)
{
    const bool bAny = man.m_nPenetrationCount > 0;
    if (!check.pHandler || check.uSwap || !bAny) return bAny;
    while (man.m_nPenetrationCount > 0) {
        Penetration& record = man.m_Penetrations[--man.m_nPenetrationCount];
        const uint16_t uB = record.m_Partner.GetIdent();
        if (uB >= AVATARS_MAX) continue;
        const PhysicsAvatar& b = man.m_Pd.m_pAvatarArray[uB];
        const XVector2f rA = {record.m_vPoint.x - record.m_vSubjectReference.x, record.m_vPoint.y - record.m_vSubjectReference.y};
        const XVector2f rB = {record.m_vPoint.x - record.m_vPartnerReference.x, record.m_vPoint.y - record.m_vPartnerReference.y};
        const XVector2f vA = ResponsePointVelocity(a, rA);
        const XVector2f vB = ResponsePointVelocity(b, rB);
        record.m_fNormalSpeed = -ResponseDot(record.m_vNormal, {vB.x - vA.x, vB.y - vA.y});
        InverseMasses(a, b, record.m_fInverseMass[0], record.m_fInverseMass[1]);
        InverseInertias(a, b, record.m_fInverseInertia[0], record.m_fInverseInertia[1]);
        record.m_fElasticity[0] = a.m_fElasticity;
        record.m_fElasticity[1] = b.m_fElasticity;
        record.m_fFriction[0] = a.m_fCurFriction;
        record.m_fFriction[1] = b.m_fCurFriction;
        record.m_nStepMode = man.m_nStepMode;
        man.OfferToHandler(check.pHandler, record);
    }
    return true;
}

bool PhysicsMan::OfferToHandler(PenetrationHandlerFn pHandler, Penetration& record)
{
    // A handler may read any rotation, and sweeps or turns bodies as everyone else does.
    SettleRotations();
    const bool bDeferRotations = m_bDeferRotations;
    m_bDeferRotations = false;
    const bool bTaken = pHandler(record);
    m_bDeferRotations = bDeferRotations;
    ++m_uHandlerCalls;
    m_PairMemo.Forget();
    return bTaken;
}

bool PhysicsMan::RespondAnyContact(PhysicsMan& man, PhysicsAvatar&, const CollisionCheck&)
{
    return man.m_nPenetrationCount > 0;
}

// ---- Links -------------------------------------------------------------------------------------

void PhysicsMan::ApplyLinkImpulse(PhysicsAvatar& a, PhysicsAvatar& b, float fLambda, const XVector2f& d, float kA, float kB)
{
    float imA = 0.0f;
    float imB = 0.0f;
    float iiA = 0.0f;
    float iiB = 0.0f;
    InverseMasses(a, b, imA, imB);
    InverseInertias(a, b, iiA, iiB);
    // A gets +lambda d, B -lambda d; changes that are not finite are reported and applied.
    const auto apply = [&](PhysicsAvatar& avatar, float fSign, float fInverseMass, float fInverseInertia, float k) {
        const XVector2f vVel = {fInverseMass * fLambda * d.x, fInverseMass * fLambda * d.y};
        QELASSERT(QelFinite(vVel.x) && QelFinite(vVel.y));
        avatar.m_vVel.x += fSign * vVel.x;
        avatar.m_vVel.y += fSign * vVel.y;
        const float fSpin = fLambda * k * fInverseInertia;
        QELASSERT(QelFinite(fSpin));
        avatar.m_fSpin += fSign * fSpin;
    };
    const ImpulsePart beforeA(a);
    const ImpulsePart beforeB(b);
    apply(a, 1.0f, imA, iiA, kA);
    apply(b, -1.0f, imB, iiB, kB);
    if (!beforeA.IsSame(a)) TouchAvatar(a);
    if (!beforeB.IsSame(b)) TouchAvatar(b);
}

void PhysicsMan::SolveRigidLink(const XVector2f& vAnchorA, const XVector2f& vAnchorB, const PhysicsLink& link, PhysicsAvatar& a,
                                PhysicsAvatar& b)
{
    const XVector2f wA = ResponseLinkPoint(a, vAnchorA);
    const XVector2f wB = ResponseLinkPoint(b, vAnchorB);
    const XVector2f m = {(wA.x + wB.x) * 0.5f, (wA.y + wB.y) * 0.5f};
    const XVector2f d = {wB.x - wA.x, wB.y - wA.y};
    const float W = ResponseDot(d, d);
    if (!(W > 0.0f)) return;
    // A pin (rest length 0) would divide by zero as soon as its ends part.
    const float fRest = link.m_fMaxLength;
    if (!(fRest > kResponseMinLength)) {
        QelAssertFailed(__FILE__, __LINE__, "link.m_fMaxLength > 0.00001f && \"a rigid link needs a rest length\"");
        return;
    }

    const float fMin = link.m_fLength;
    const float fMinSquared = fMin * fMin;
    float s = 0.0f;
    float g = 1.0f;
    if (W < fMinSquared) {
        s = -(fMinSquared - W) / fMinSquared;
        g = 1.0f;
    } else {
        const float r = W / (fRest * fRest);
        g = std::min(r, 1.0f);
        s = std::max(r - 1.0f, 0.0f);
    }

    const XVector2f rA = {m.x - a.m_vNewPos.x, m.y - a.m_vNewPos.y};
    const XVector2f rB = {m.x - b.m_vNewPos.x, m.y - b.m_vNewPos.y};
    const XVector2f vA = ResponsePointVelocity(a, rA);
    const XVector2f vB = ResponsePointVelocity(b, rB);
    const float fApproach = ResponseDot({vB.x - vA.x, vB.y - vA.y}, d);
    const float k = fApproach > 0.0f ? link.m_fStretchStiffness : link.m_fCompressStiffness;

    const float kA = ResponseCross(rA, d);
    const float kB = ResponseCross(rB, d);
    float imA = 0.0f;
    float imB = 0.0f;
    float iiA = 0.0f;
    float iiB = 0.0f;
    InverseMasses(a, b, imA, imB);
    InverseInertias(a, b, iiA, iiB);
    const float D = (imA + imB) * W + kA * kA * iiA + kB * kB * iiB;
    // Two immovable ends: nothing to solve (and no infinite lambda).
    const float fLambda = D != 0.0f ? (fApproach * g + k * s) / D : 0.0f;
    ApplyLinkImpulse(a, b, fLambda, d, kA, kB);
}

void PhysicsMan::SolveElasticLink(const XVector2f& vAnchorA, const XVector2f& vAnchorB, const PhysicsLink& link,
                                  PhysicsAvatar& a, PhysicsAvatar& b)
{
    const XVector2f wA = ResponseLinkPoint(a, vAnchorA);
    const XVector2f wB = ResponseLinkPoint(b, vAnchorB);
    const XVector2f d = {wB.x - wA.x, wB.y - wA.y};
    const float W = ResponseDot(d, d);
    if (!(W > 0.0f)) return;
    const float fLength = QelSqrt(W);

    const float fMin = link.m_fLength;
    float fExt = 0.0f;
    float fForce = 0.0f;
    if (fMin > 0.0f) {
        fExt = fLength - fMin;
        fForce = (fExt >= 0.0f ? link.m_fStretchStiffness : link.m_fCompressStiffness) * fExt;
    } else {
        fExt = std::fabs(fLength);
        fForce = link.m_fStretchStiffness * fExt;
    }
    float fDamp = std::clamp(fExt, 0.0f, 1.0f);
    if (fMin <= kResponseMinLength && link.m_fStretchStiffness >= 1.0f && fExt < 5.0f) {
        fDamp = 1.0f;
        fForce = fForce * fExt * 0.2f;
    }

    const XVector2f rA = {wA.x - a.m_vNewPos.x, wA.y - a.m_vNewPos.y};
    const XVector2f rB = {wB.x - b.m_vNewPos.x, wB.y - b.m_vNewPos.y};
    const float kA = ResponseCross(rA, d);
    const float kB = ResponseCross(rB, d);
    float imA = 0.0f;
    float imB = 0.0f;
    float iiA = 0.0f;
    float iiB = 0.0f;
    InverseMasses(a, b, imA, imB);
    InverseInertias(a, b, iiA, iiB);
    const float D = (imA + imB) * W + kA * kA * iiA + kB * kB * iiB;
    const float fLambda = D != 0.0f ? (1.0f + fDamp) * fForce / D : 0.0f;
    ApplyLinkImpulse(a, b, fLambda, d, kA, kB);
}
