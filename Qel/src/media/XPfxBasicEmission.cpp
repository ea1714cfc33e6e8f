/*
 * Turns stored emission settings into live particles, in one form for geometry emitters and one
 * for node emitters. PrepareCaches builds the working curves first; EmitGeom or Emit then reads
 * the rate and speed range at time u and hands a spawn callback to the emission clock. The
 * callback fills one free slot with values drawn between the minimum and maximum fields, adds what
 * emitter and parent contribute, and moves the particle by its time offset. The spawn methods use
 * shared random generators, so the order of draws is part of the result.
 */
#include "media/XPfxBasicEmission.h"
#include "media/XPfxEmissionClock.h"
#include "media/XPfxEmissionEmitter.h"
#include "media/XPfxEmissionEmitterGeom.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxMath.h"
#include "media/XPfxRandom.h"

#include "XBase/QelAssert.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <cmath>

MEDIA_IMPLEMENT_CLASS(XPfxBasicEmission, XPfxModule, &CLSID_XPfxBasicEmission, &XPfxBasicEmission::Setup, 3,
                      &g_XPfxUnit);

namespace {

// These three records name XAnimChannel as the class of the curve fields. The curve getters cast
// to that type without a run-time check, so the name and the casts must agree.
constexpr XFieldTypeParams kXPfxBasicEmissionEmissionRateCurveParams = {"XAnimChannel", 0, nullptr};
constexpr XFieldTypeParams kXPfxBasicEmissionMinVelocityCurveParams = {"XAnimChannel", 0, nullptr};
constexpr XFieldTypeParams kXPfxBasicEmissionMaxVelocityCurveParams = {"XAnimChannel", 0, nullptr};

}  // namespace

// The float defaults repeat the constructor's values, such as 10 and 20 for the life span, and
// have to be kept equal to them. The vector fields carry no default here, so the ones for scale
// and spread adjustment come from the constructor alone. The two obsolete records have offset 0
// and no member behind them, yet they keep the numbers 20 and 21 occupied.
const XFieldRecord XPfxBasicEmission::c_fields[] = {
    XS::MakeRecord("MinScaleVelocity", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinScaleVelocity), 3, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxScaleVelocity", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxScaleVelocity), 4, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinRotVelocity", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinRotVelocity), 5, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxRotVelocity", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxRotVelocity), 6, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinLifeSpan", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinLifeSpan), 7, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(10.0f)),
    XS::MakeRecord("MaxLifeSpan", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxLifeSpan), 8, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(20.0f)),
    XS::MakeRecord("MinInitialPosition", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinInitialPosition), 9, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialPosition", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxInitialPosition), 10, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinInitialRotation", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinInitialRotation), 11, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialRotation", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxInitialRotation), 12, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinInitialScale", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinInitialScale), 13, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialScale", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxInitialScale), 14, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("ScaleProportionally", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_ScaleProportionally), 15, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom2, 0),
    XS::MakeRecord("MinSpread", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinSpread), 16, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxSpread", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxSpread), 17, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.5f)),
    XS::MakeRecord("SpreadAdjust", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_SpreadAdjust), 18, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("EmissionRateMult", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_EmissionRateMult), 19, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("ParentAgeSizeMult", 0, 20, XS::kObsoleteSingle, &XBase::Float32TypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom3),
    XS::MakeRecord("ParentAgeVelocityMult", 0, 21, XS::kObsoleteSingle, &XBase::Float32TypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom3),
    XS::MakeRecord("ParentVelocitySizeMult", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_ParentVelocitySizeMult), 22,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom3, MakeFieldDefault(0.0f)),
    XS::MakeRecord("ParentVelocityRateMult", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_ParentVelocityRateMult), 23,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom3, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MinRand1", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinRand1), 24, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxRand1", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxRand1), 25, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("MinRand2", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinRand2), 26, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxRand2", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxRand2), 27, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("EmissionRateCurve", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_EmissionRateCurve), 28, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxBasicEmissionEmissionRateCurveParams),
    XS::MakeRecord("MinVelocityCurve", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MinVelocityCurve), 29, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxBasicEmissionMinVelocityCurveParams),
    XS::MakeRecord("MaxVelocityCurve", XCTR_FIELD_OFFSET(XPfxBasicEmission, m_MaxVelocityCurve), 30, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxBasicEmissionMaxVelocityCurveParams),
};

// Scales and the spread adjustment start at 1 because they act as factors; the velocities,
// positions and rotations start at 0, which adds nothing.
XPfxBasicEmission::XPfxBasicEmission(XContainerClass& cls)
    : XPfxModule(cls),
      m_MinScaleVelocity({0.0f, 0.0f, 0.0f}),
      m_MaxScaleVelocity({0.0f, 0.0f, 0.0f}),
      m_MinRotVelocity({0.0f, 0.0f, 0.0f}),
      m_MaxRotVelocity({0.0f, 0.0f, 0.0f}),
      m_MinLifeSpan(10.0f),
      m_MaxLifeSpan(20.0f),
      m_MinInitialPosition({0.0f, 0.0f, 0.0f}),
      m_MaxInitialPosition({0.0f, 0.0f, 0.0f}),
      m_MinInitialRotation({0.0f, 0.0f, 0.0f}),
      m_MaxInitialRotation({0.0f, 0.0f, 0.0f}),
      m_MinInitialScale({1.0f, 1.0f, 1.0f}),
      m_MaxInitialScale({1.0f, 1.0f, 1.0f}),
      m_ScaleProportionally(false),
      m_MinSpread(0.0f),
      m_MaxSpread(0.5f),
      m_SpreadAdjust({1.0f, 1.0f, 1.0f}),
      m_EmissionRateMult(1.0f),
      m_ParentVelocitySizeMult(0.0f),
      m_ParentVelocityRateMult(0.0f),
      m_MinRand1(0.0f),
      m_MaxRand1(1.0f),
      m_MinRand2(0.0f),
      m_MaxRand2(1.0f),
      m_EmissionRateCurve(nullptr),
      m_MinVelocityCurve(nullptr),
      m_MaxVelocityCurve(nullptr),
      m_bBuildWorkingCurves(true),
      m_bEmissionStopped(false),
      m_LastEmitTime(kPfxFirstEmissionTime),
      m_LastUpdateTime(kPfxFirstEmissionTime)
{
}

XPfxBasicEmission::~XPfxBasicEmission()
{
    // Gives up the channel references that the curve setters assign.
    XS::ReleaseReference(m_EmissionRateCurve);
    XS::ReleaseReference(m_MinVelocityCurve);
    XS::ReleaseReference(m_MaxVelocityCurve);
}

HRESULT XPfxBasicEmission::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

HRESULT XPfxBasicEmission::Write(IXObjectOutputStream* pStream)
{
    // Has to come before the base write, which would otherwise store channel fields without the
    // keys held in the working curves.
    m_WorkingCurves.WriteBack(m_EmissionRateCurve, m_MinVelocityCurve, m_MaxVelocityCurve);
    return XPfxModule::Write(pStream);
}

namespace {

// Gives a speed that is never negative, whatever the direction: (3, -4, 0) gives 5.
float Length3(const XVector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float Length3(const XCoord3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Three unit values drawn x, y, z.
struct Draw3
{
    // Members are initialised in the order they are declared, so x takes the first value drawn.
    // Three Unit calls written as arguments of one function would have no fixed order, and the
    // same random sequence could then give different particles.
    float x, y, z;
    explicit Draw3(XPfxRandom& random) : x(random.Unit()), y(random.Unit()), z(random.Unit()) {}
};

// Leaves w at 0. The spawn methods put a value of their own there once the scale has been moved by
// the time offset.
XCoord4f Scaled(const XCoord3f& base, float fFactor)
{
    return {base.x * fFactor, base.y * fFactor, base.z * fFactor, 0.0f};
}

}  // namespace

void XPfxBasicEmission::PrepareCaches()
{
    // Emission resumes after StopEmitting, but the emit and update times are left alone; only
    // Reset rewinds those.
    m_bEmissionStopped = false;
    m_WorkingCurves.Prepare(GetEmissionRateCurve(), GetMinVelocityCurve(), GetMaxVelocityCurve());
}

void XPfxBasicEmission::Reset()
{
    // The working curves stay as they are, so a reset emitter can emit again without another
    // PrepareCaches.
    m_bEmissionStopped = false;
    m_LastEmitTime = kPfxFirstEmissionTime;
    m_LastUpdateTime = kPfxFirstEmissionTime;
}

void XPfxBasicEmission::EmitGeom(float u, XPfxEmitterGeom& emitter)
{
    // Returning here leaves both times untouched, because the clock that receives them is not run.
    if (!GetEnabled() || m_bEmissionStopped) return;
    float fRate = m_WorkingCurves.Rate(u) * m_EmissionRateMult;
    if (m_ParentVelocityRateMult != 0.0f) {
        // The velocity of the tracked parent particle is stored on the emitter and not merely
        // measured: the next step takes its length, and SpawnParticleGeom uses it for inherited
        // motion and for the offset step. Without a parent, the velocity the emitter already has
        // is used.
        if (const XPfxEmitterGeom* pParent = emitter.GetParentEmitter()) {
            const XVector3f v = pParent->GetParticleVelocity(emitter.GetTrackParticleIDx());
            emitter.SetVelocity({v.x, v.y, v.z});
        }
        // Speed adds to the base rate here: rate 10, speed 2 and multiplier 0.5 give 10 * (1 + 1)
        // = 20, and a parent at rest leaves 10.
        fRate = fRate * (1.0f + Length3(emitter.GetVelocity()) * m_ParentVelocityRateMult);
    }
    float lo, hi;
    // The speed range is read once at u, so all particles spawned by this call share it even when
    // their offsets differ.
    m_WorkingCurves.Speeds(u, lo, hi);
    XPfxEmissionClock{m_LastEmitTime, m_LastUpdateTime}.Run(
        u, fRate, emitter, -1.0f, [&](float fOffset) { return SpawnParticleGeom(emitter, fOffset, lo, hi); });
}

void XPfxBasicEmission::Emit(float u, XPfxEmitter& emitter)
{
    if (!GetEnabled() || m_bEmissionStopped) return;
    float fRate = m_WorkingCurves.Rate(u) * m_EmissionRateMult;
    if (m_ParentVelocityRateMult != 0.0f) {
        const XPfxEmitter* pParent = emitter.GetTrackParticleEmitter();
        // The node form only reads the parent particle's speed; unlike EmitGeom it does not change
        // the emitter's velocity.
        const float k = pParent ? pParent->GetParticleSpeed(emitter.GetTrackParticleIDx()) : Length3(emitter.GetVelocity());
        // Speed scales the whole rate here: rate 10, speed 2 and multiplier 0.5 give 10, and a
        // speed of 0 gives a rate of 0.
        fRate = fRate * k * m_ParentVelocityRateMult;
    }
    float lo, hi;
    m_WorkingCurves.Speeds(u, lo, hi);
    XPfxEmissionClock{m_LastEmitTime, m_LastUpdateTime}.Run(
        u, fRate, emitter, 1.0f, [&](float fOffset) { return SpawnParticle(emitter, fOffset, lo, hi); });
}

bool XPfxBasicEmission::SpawnParticleGeom(XPfxEmitterGeom& emitter, float fOffset, float lo, float hi)
{
    const int32_t nSlot = emitter.FindFreeSlot();
    // A negative slot means the emitter is full. Nothing has been drawn or written yet, so a
    // failed spawn does not shift the random sequence.
    if (nSlot < 0) return false;
    // Filling the first slot is what switches the emitter on.
    if (nSlot == 0) emitter.SetActive(true);
    const uint32_t i = static_cast<uint32_t>(nSlot);
    XPfxRandom& random = XPfxRandom::Geometry();
    const XPfxGeomArrays& a = emitter.Arrays();
    XPfxEmissionEmitterGeom* pParent = emitter.GetParentEmitter();
    const uint32_t nTracked = emitter.GetTrackParticleIDx();

    float fSizeFactor = 1.0f;
    // A parent particle at speed 3 with multiplier 0.5 makes the new one 1 + 1.5 = 2.5 times as
    // large.
    if (pParent && m_ParentVelocitySizeMult != 0.0f)
        fSizeFactor = 1.0f + Length3(pParent->GetParticleVelocity(nTracked)) * m_ParentVelocitySizeMult;
    // The life span takes the first draw of the particle. With limits 10 and 20, a draw of 0.25
    // gives 12.5.
    const float fLife = m_MinLifeSpan + random.Unit() * (m_MaxLifeSpan - m_MinLifeSpan);
    // Checked before the first write, since the same index is used for all the arrays.
    if (!(i < emitter.GetMaxParticles())) QelAssertFailed("PfxEmitterCustomImpl2", __LINE__, "idx < myEmitter->GetMaxParticles()");

    XCoord4f& p = a.pPositions[i];
    const XCoord3f& world = emitter.GetWorldPosition();
    const Draw3 rp(random);
    const XCoord3f offset = PfxLerp3(m_MinInitialPosition, m_MaxInitialPosition, rp.x, rp.y, rp.z);
    p = {world.x + offset.x, world.y + offset.y, world.z + offset.z, 0.0f};

    const Draw3 rs(random);
    // Proportional scaling uses one draw for all three axes, so the shape keeps its proportions
    // when the limits are uniform. Three values are drawn in either case, which keeps the later
    // draws in the same place in the sequence.
    const XCoord3f base = m_ScaleProportionally ? PfxLerp3(m_MinInitialScale, m_MaxInitialScale, rs.x, rs.x, rs.x)
                                                : PfxLerp3(m_MinInitialScale, m_MaxInitialScale, rs.x, rs.y, rs.z);
    XCoord4f& s = a.pScales[i];
    s = Scaled(base, fSizeFactor);

    const Draw3 rr(random);
    const XQuat q = PfxEuler(PfxLerp3(m_MinInitialRotation, m_MaxInitialRotation, rr.x, rr.y, rr.z));
    XQuat& rotation = a.pRotations[i];
    // Inheriting the emitter's rotation is all or nothing: above 0.01 the full world rotation is
    // applied, otherwise none. The order of the factors matters, as quaternion products do not
    // commute.
    rotation = PfxHamilton(emitter.GetInheritRotationalVelocity() > 0.01f ? emitter.GetWorldRotation() : kPfxIdentity, q);

    // Age advances by the inverse of the life span, so a life of 20 gives 0.05 per second. A life
    // of exactly -1 is a special value and gets 0.1, the same rate as a life of 10.
    const float fAgeRate = fLife == -1.0f ? 0.1f : 1.0f / fLife;

    const Draw3 rw(random);
    const XCoord3f spin = PfxLerp3(m_MinRotVelocity, m_MaxRotVelocity, rw.x, rw.y, rw.z);
    XQuat& w = a.pRotationalVelocities[i];
    // A tenth of the drawn spin goes into the quaternion, so a draw of 30 enters as 3. The
    // emitter's angular velocity is blended in from identity by the inherit fraction; at 0 it
    // contributes nothing.
    w = PfxHamilton(PfxEuler(spin.x * 0.1f, spin.y * 0.1f, spin.z * 0.1f),
                    PfxSlerp(kPfxIdentity, emitter.GetAngularVelocity(), emitter.GetInheritRotationalVelocity()));

    const Draw3 rv(random);
    const XCoord3f grow = PfxLerp3(m_MinScaleVelocity, m_MaxScaleVelocity, rv.x, rv.y, rv.z);
    XCoord4f& sv = a.pScaleVelocities[i];
    sv = {grow.x, grow.y, grow.z, 0.0f};

    // Three values are drawn and dropped. Without this, the spread and the user data below would
    // receive different values from the same sequence.
    PfxDrawUnused(random, 3);

    const XVector3f d =
        SpreadDirection(random, m_MinSpread, m_MaxSpread, lo, hi, emitter.GetWorldRotation(), m_SpreadAdjust);
    const XCoord3f& ev = emitter.GetVelocity();
    const float fInherit = emitter.GetInheritPositionalVelocity();
    XCoord4f& v = a.pVelocities[i];
    // The inherit fraction scales the emitter's velocity: 1 + 0.5 * 4 gives 3. The w component
    // carries the age rate, not a direction.
    v = {d.x + fInherit * ev.x, d.y + fInherit * ev.y, d.z + fInherit * ev.z, fAgeRate};

    // The override replaces the drawn growth with the starting scale. It has to follow the scale
    // computation and precede the offset step, which uses this value.
    if (emitter.IsScaleVelocityOverridden()) sv = s;

    // The counter is raised first and then stored, so a last ID of 7 gives this particle 8.
    emitter.SetLastEmittedParticleID(emitter.GetLastEmittedParticleID() + 1);
    a.pIds[i] = emitter.GetLastEmittedParticleID();
    emitter.SetLastActive(nSlot);

    // Moves a particle that is due at another moment than u. With offset 0.01, velocity 5 and
    // emitter velocity 2, the position changes by 0.01 * 7 = 0.07.
    if (fOffset != 0.0f) {
        p = {p.x + fOffset * (v.x + ev.x), p.y + fOffset * (v.y + ev.y), p.z + fOffset * (v.z + ev.z), 0.0f};
        PfxAddScaled(s, sv, fOffset);
        rotation = PfxHamilton(rotation, PfxSpin(w, fOffset));
    }

    // The first two values are mapped to their own limits; the last two stay plain unit values.
    const float fRand1 = m_MinRand1 + random.Unit() * (m_MaxRand1 - m_MinRand1);
    const float fRand2 = m_MinRand2 + random.Unit() * (m_MaxRand2 - m_MinRand2);
    const float fRand3 = random.Unit();
    const float fRand4 = random.Unit();
    a.pUserData[i] = {fRand1, fRand2, fRand3, fRand4};

    // The mark is a count and the slot an index, so slot 4 needs a mark of 5.
    emitter.RaiseHighWaterMark(i + 1);
    if (pParent) {
        const float fParentAge = pParent->GetParticleAge(nTracked);
        // Stored after the offset step, which works on the whole scale vector. The scale velocity
        // gets the same w only under the override, where it mirrors the scale.
        s.w = fParentAge;
        if (emitter.IsScaleVelocityOverridden()) sv.w = fParentAge;
        // The emission type held by the parent must cover this slot too, so its mark is raised
        // along with the emitter's.
        if (XPfxEmitterGeom* pTemplate = pParent->GetEmittedEmissionType()) pTemplate->RaiseHighWaterMark(i + 1);
    }
    return true;
}

bool XPfxBasicEmission::SpawnParticle(XPfxEmitter& emitter, float fOffset, float lo, float hi)
{
    const int32_t nSlot = emitter.FindFreeSlot();
    if (nSlot < 0) return false;
    if (nSlot == 0) emitter.SetActive(true);
    const uint32_t i = static_cast<uint32_t>(nSlot);
    // Node emitters draw from a generator of their own, so geometry emitters do not disturb their
    // sequence.
    XPfxRandom& random = XPfxRandom::Node();
    const XPfxNodeArrays& a = emitter.Arrays();
    const XPfxEmitter* pParent = emitter.GetTrackParticleEmitter();
    const uint32_t nTracked = emitter.GetTrackParticleIDx();

    float fSizeFactor = 1.0f;
    // The parent hands over a speed here, not a velocity vector, so no length has to be taken.
    if (pParent && m_ParentVelocitySizeMult != 0.0f)
        fSizeFactor = 1.0f + pParent->GetParticleSpeed(nTracked) * m_ParentVelocitySizeMult;
    const float fLife = m_MinLifeSpan + random.Unit() * (m_MaxLifeSpan - m_MinLifeSpan);
    if (!(i < emitter.GetMaxParticles())) QelAssertFailed("PfxEmitterCustomImpl", __LINE__, "idx < myEmitter->GetMaxParticles()");
    const float fAgeRate = fLife == -1.0f ? 0.1f : 1.0f / fLife;

    XCoord4f& p = a.pPositions[i];
    const XCoord3f& world = emitter.GetWorldPosition();
    const Draw3 rp(random);
    const XCoord3f offset = PfxLerp3(m_MinInitialPosition, m_MaxInitialPosition, rp.x, rp.y, rp.z);
    p = {world.x + offset.x, world.y + offset.y, world.z + offset.z, 0.0f};

    const Draw3 rs(random);
    const XCoord3f base = m_ScaleProportionally ? PfxLerp3(m_MinInitialScale, m_MaxInitialScale, rs.x, rs.x, rs.x)
                                                : PfxLerp3(m_MinInitialScale, m_MaxInitialScale, rs.x, rs.y, rs.z);
    XCoord4f& s = a.pScales[i];
    s = Scaled(base, fSizeFactor);

    PfxDrawUnused(random, 3);

    const XCoord3f& ev = emitter.GetVelocity();
    // The scale velocity array is optional; each later use tests this pointer.
    XCoord4f* pSv = a.pScaleVelocities ? &a.pScaleVelocities[i] : nullptr;
    // Full motion needs both velocity arrays. Without them only the age can advance, and the draws
    // in this branch are skipped, so the random sequence depends on which arrays the emitter has.
    if (a.pVelocities && a.pRotationalVelocities) {
        const Draw3 rw(random);
        const XCoord3f spin = PfxLerp3(m_MinRotVelocity, m_MaxRotVelocity, rw.x, rw.y, rw.z);
        const XCoord4f& ew = emitter.GetAngularVelocity();
        const float fInheritSpin = emitter.GetInheritRotationalVelocity();
        // Node spin is a plain vector: the inherited share is added axis by axis, with no
        // quaternion and no factor of 0.1. A spin of 10 with inherit 0.5 and emitter spin 4 gives
        // 12.
        a.pRotationalVelocities[i] = {spin.x + fInheritSpin * ew.x, spin.y + fInheritSpin * ew.y,
                                      spin.z + fInheritSpin * ew.z, 0.0f};
        const Draw3 rv(random);
        const XCoord3f grow = PfxLerp3(m_MinScaleVelocity, m_MaxScaleVelocity, rv.x, rv.y, rv.z);
        // The growth values are drawn even when there is no array for them, which keeps the spread
        // draws in place.
        if (pSv) *pSv = {grow.x, grow.y, grow.z, 0.0f};
        PfxDrawUnused(random, 3);
        // Left open by the design: the geometry family's rule, unrotated (node rotations are angles).
        const XVector3f d = SpreadDirection(random, m_MinSpread, m_MaxSpread, lo, hi, kPfxIdentity, m_SpreadAdjust);
        const float fInherit = emitter.GetInheritPositionalVelocity();
        a.pVelocities[i] = {d.x + fInherit * ev.x, d.y + fInherit * ev.y, d.z + fInherit * ev.z, fAgeRate};
    } else if (a.pAgeIncPerSecond) {
        // Without a velocity vector to carry it in w, the age rate goes into an array of its own.
        a.pAgeIncPerSecond[i] = fAgeRate;
    }

    // Copied before the offset step, so the value is the starting scale and not the moved one.
    if (emitter.IsScaleVelocityOverridden() && pSv) *pSv = s;

    emitter.SetLastEmittedParticleID(emitter.GetLastEmittedParticleID() + 1);
    a.pIds[i] = emitter.GetLastEmittedParticleID();
    emitter.SetLastActive(nSlot);

    if (a.pVelocities && a.pRotationalVelocities) {
        const XCoord4f& v = a.pVelocities[i];
        // The emitter's velocity is subtracted here, where the geometry form adds it: offset 0.01,
        // velocity 5 and emitter velocity 2 give 0.03. The w component is the age; at rate 0.1 an
        // offset of 0.05 starts the particle at 0.005. A zero offset changes nothing, so no test
        // is needed.
        p = {p.x + fOffset * (v.x - ev.x), p.y + fOffset * (v.y - ev.y), p.z + fOffset * (v.z - ev.z),
             p.w + fOffset * v.w};
        if (pSv) PfxAddScaled(s, *pSv, fOffset);
        PfxAddScaled(a.pRotations[i], a.pRotationalVelocities[i], fOffset);
    } else if (a.pAgeIncPerSecond) {
        p.w += fOffset * a.pAgeIncPerSecond[i];
    }

    // The node form has no user data array, so the two ranged random values travel in the w of
    // scale and rotation. They are written after the offset step so that it cannot alter them.
    s.w = m_MinRand1 + random.Unit() * (m_MaxRand1 - m_MinRand1);
    a.pRotations[i].w = m_MinRand2 + random.Unit() * (m_MaxRand2 - m_MinRand2);
    if (emitter.IsScaleVelocityOverridden() && pSv) pSv->w = s.w;

    emitter.RaiseHighWaterMark(i + 1);
    if (pParent) {
        // With a parent, its particle's age takes the place of the random value in w. That value
        // was drawn all the same, so the sequence does not depend on having a parent.
        s.w = pParent->GetParticleAge(nTracked);
        if (emitter.IsScaleVelocityOverridden() && pSv) pSv->w = s.w;
        // The parent is known only by its base type here, so the cast finds out whether it has an
        // emission type at all; the geometry form has the derived type already. The const is
        // removed because the mark of that emission type is changed.
        if (const auto* pEmission = QelDynamicCast<XPfxEmissionEmitter>(const_cast<XPfxEmitter*>(pParent)))
            if (XPfxEmitter* pTemplate = pEmission->GetEmittedEmissionType()) pTemplate->RaiseHighWaterMark(i + 1);
    }
    return true;
}
