/*
 * Emits particles from the emitter's position along a small set of random directions, the trails,
 * which stay fixed until the next Reset. Reset prepares the working curves, restarts the emission
 * times and draws the directions, so it has to run before Emit. Emit reads the rate and the speed
 * range at u and lets XPfxEmissionClock call SpawnParticle with a time offset for each particle.
 * SpawnParticle takes a free slot, fills the emitter's arrays for it and moves the particle on by
 * that offset.
 */
#include "media/XPfxTrailsEmission.h"
#include "media/XPfxEmissionClock.h"
#include "media/XPfxEmissionEmitter.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxMath.h"
#include "media/XPfxRandom.h"

#include "XBase/QelAssert.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <algorithm>
#include <cmath>

MEDIA_IMPLEMENT_CLASS(XPfxTrailsEmission, XPfxModule, &CLSID_XPfxTrailsEmission, &XPfxTrailsEmission::Setup, 0,
                      &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxTrailsEmissionEmissionRateCurveParams = {"XAnimChannel", 0, nullptr};
constexpr XFieldTypeParams kXPfxTrailsEmissionMinVelocityCurveParams = {"XAnimChannel", 0, nullptr};
constexpr XFieldTypeParams kXPfxTrailsEmissionMaxVelocityCurveParams = {"XAnimChannel", 0, nullptr};

}  // namespace

const XFieldRecord XPfxTrailsEmission::c_fields[] = {
    XS::MakeRecord("MinScaleVelocity", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinScaleVelocity), 3, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxScaleVelocity", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxScaleVelocity), 4, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinRotVelocity", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinRotVelocity), 5, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxRotVelocity", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxRotVelocity), 6, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinLifeSpan", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinLifeSpan), 7, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(10.0f)),
    XS::MakeRecord("MaxLifeSpan", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxLifeSpan), 8, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(20.0f)),
    XS::MakeRecord("MinInitialRotation", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinInitialRotation), 9, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialRotation", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxInitialRotation), 10, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinInitialScale", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinInitialScale), 11, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialScale", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxInitialScale), 12, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MinSpread", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinSpread), 13, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxSpread", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxSpread), 14, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.5f)),
    XS::MakeRecord("SpreadAdjust", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_SpreadAdjust), 15, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("EmissionRateMult", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_EmissionRateMult), 16, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("MinRand1", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinRand1), 17, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxRand1", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxRand1), 18, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("MinRand2", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinRand2), 19, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxRand2", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxRand2), 20, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("NumTrails", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_NumTrails), 21, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type, nullptr, nullptr, 3),
    XS::MakeRecord("VelocityScaleMult", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_VelocityScaleMult), 22, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("EmissionRateCurve", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_EmissionRateCurve), 23, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxTrailsEmissionEmissionRateCurveParams),
    XS::MakeRecord("MinVelocityCurve", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MinVelocityCurve), 24, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxTrailsEmissionMinVelocityCurveParams),
    XS::MakeRecord("MaxVelocityCurve", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_MaxVelocityCurve), 25, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxTrailsEmissionMaxVelocityCurveParams),
    XS::MakeRecord("TrailDirections", XCTR_FIELD_OFFSET(XPfxTrailsEmission, m_TrailDirections), 26, XS::kTransientArray,
                   &XMath::XVector3fTypeInfo::c_type),
};

// The number defaults given in c_fields are repeated here; change both together.
XPfxTrailsEmission::XPfxTrailsEmission(XContainerClass& cls)
    : XPfxModule(cls),
      m_MinScaleVelocity({0.0f, 0.0f, 0.0f}),
      m_MaxScaleVelocity({0.0f, 0.0f, 0.0f}),
      m_MinRotVelocity({0.0f, 0.0f, 0.0f}),
      m_MaxRotVelocity({0.0f, 0.0f, 0.0f}),
      m_MinLifeSpan(10.0f),
      m_MaxLifeSpan(20.0f),
      m_MinInitialRotation({0.0f, 0.0f, 0.0f}),
      m_MaxInitialRotation({0.0f, 0.0f, 0.0f}),
      m_MinInitialScale({1.0f, 1.0f, 1.0f}),
      m_MaxInitialScale({1.0f, 1.0f, 1.0f}),
      m_MinSpread(0.0f),
      m_MaxSpread(0.5f),
      m_SpreadAdjust({1.0f, 1.0f, 1.0f}),
      m_EmissionRateMult(1.0f),
      m_MinRand1(0.0f),
      m_MaxRand1(1.0f),
      m_MinRand2(0.0f),
      m_MaxRand2(1.0f),
      m_NumTrails(3),
      m_VelocityScaleMult(0.0f),
      m_EmissionRateCurve(nullptr),
      m_MinVelocityCurve(nullptr),
      m_MaxVelocityCurve(nullptr),
      m_TrailDirections(QelArrayManager::c_manager.GetInitialValue()),
      m_bBuildWorkingCurves(true),
      m_LastEmitTime(kPfxFirstEmissionTime),
      m_LastUpdateTime(kPfxFirstEmissionTime)
{
}

XPfxTrailsEmission::~XPfxTrailsEmission()
{
    XS::ReleaseReference(m_EmissionRateCurve);
    XS::ReleaseReference(m_MinVelocityCurve);
    XS::ReleaseReference(m_MaxVelocityCurve);
    m_TrailDirections->Release();
}

HRESULT XPfxTrailsEmission::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

HRESULT XPfxTrailsEmission::Write(IXObjectOutputStream* pStream)
{
    // The run-time curves go back into the three curve fields before the base Write, so that what
    // is stored matches what was in use.
    m_WorkingCurves.WriteBack(m_EmissionRateCurve, m_MinVelocityCurve, m_MaxVelocityCurve);
    return XPfxModule::Write(pStream);
}

namespace {

// A file's trail count does not size memory beyond this many directions.
constexpr int32_t kMaxTrails = 4096;

}  // namespace

void XPfxTrailsEmission::Reset()
{
    m_WorkingCurves.Prepare(GetEmissionRateCurve(), GetMinVelocityCurve(), GetMaxVelocityCurve());
    // Both times return to the starting value together, so the next Emit counts as the first one
    // and not as a continuation of the earlier run.
    m_LastEmitTime = kPfxFirstEmissionTime;
    m_LastUpdateTime = kPfxFirstEmissionTime;
    // At least one direction, so a spawn always has a trail to read; at most kMaxTrails.
    const uint32_t nTrails = static_cast<uint32_t>(std::clamp(m_NumTrails, int32_t{1}, kMaxTrails));
    XVector3f* pDirections = EditTrailDirections(nTrails);
    XPfxRandom& random = XPfxRandom::Node();
    for (uint32_t k = 0; k < nTrails; ++k) {
        float x = random.Signed();
        // Only a MaxSpread of exactly 2 lets trails point downward as well; with any other value y
        // is drawn from Unit() and the trails stay in the upper half.
        float y = m_MaxSpread == 2.0f ? random.Signed() : random.Unit();
        float z = random.Signed();
        // Unit length matters because SpawnParticle multiplies the direction by the speed; a
        // longer vector would make its trail faster.
        PfxNormalise(x, y, z);
        pDirections[k] = {x, y, z};
    }
}

void XPfxTrailsEmission::Emit(float u, XPfxEmitter& emitter)
{
    if (!GetEnabled()) return;
    float lo, hi;
    // Read once for each call, so the particles spawned in one update share the same speed range.
    m_WorkingCurves.Speeds(u, lo, hi);
    XPfxEmissionClock{m_LastEmitTime, m_LastUpdateTime}.Run(
        u, m_WorkingCurves.Rate(u), emitter, 1.0f,
        [&](float fOffset) { return SpawnParticle(emitter, fOffset, lo, hi); });
}

bool XPfxTrailsEmission::SpawnParticle(XPfxEmitter& emitter, float fOffset, float lo, float hi)
{
    // Slots are looked up again for each particle, since the previous spawn has just taken one.
    // The false below tells the clock's callback that none was free, and nothing has been changed
    // by then.
    const int32_t nSlot = emitter.FindFreeSlot();
    if (nSlot < 0) return false;
    // Live particles fill the slots from 0 without holes, so getting slot 0 means there was none
    // alive and the emitter has to be switched on.
    if (nSlot == 0) emitter.SetActive(true);
    const uint32_t i = static_cast<uint32_t>(nSlot);
    XPfxRandom& random = XPfxRandom::Node();
    const XPfxNodeArrays& a = emitter.Arrays();

    // With lo = 2, hi = 10 and a draw of 0.25 the speed is 4 and the fraction below 0.4.
    const float fSpeed = lo + random.Unit() * (hi - lo);
    // No highest speed: the particle counts as at full speed.
    const float fFraction = hi > 0.0f ? fSpeed / hi : 1.0f;
    // Slower particles are made larger when the multiplier is above 0: fraction 0.4 with
    // multiplier 0.5 gives 1 + 0.6 x 0.5 = 1.3. A multiplier of 0 leaves the size alone.
    const float fSizeFactor = 1.0f + (1.0f - fFraction) * m_VelocityScaleMult;
    // These draws keep the random sequence in step; without them each later draw from this shared
    // generator would return a different number.
    PfxDrawUnused(random, 3);
    const float fLife = m_MinLifeSpan + random.Unit() * (m_MaxLifeSpan - m_MinLifeSpan);

    const XCoord3f& world = emitter.GetWorldPosition();
    XCoord4f& p = a.pPositions[i];
    // The w of a position is the age. Setting it to 0 also marks the slot as live, because ages
    // from 0 to 1 count as taken when a free slot is sought.
    p = {world.x, world.y, world.z, 0.0f};

    // Drawn into variables first because C++ leaves the evaluation order of function arguments
    // open; drawn inside the call, the numbers could land on different axes.
    const float rx = random.Unit(), ry = random.Unit(), rz = random.Unit();
    const XCoord3f base = PfxLerp3(m_MinInitialScale, m_MaxInitialScale, rx, ry, rz);
    XCoord4f& s = a.pScales[i];
    s = {base.x * fSizeFactor, base.y * fSizeFactor, base.z * fSizeFactor, 0.0f};
    PfxDrawUnused(random, 3);
    if (!(i < emitter.GetMaxParticles())) QelAssertFailed("PfxEmitterCustomImpl", __LINE__, "idx < myEmitter->GetMaxParticles()");

    // A node emitter may have no scale velocity array, so each use of pSv below tests it.
    XCoord4f* pSv = a.pScaleVelocities ? &a.pScaleVelocities[i] : nullptr;
    // Emitters with both velocity arrays keep the ageing rate in the velocity's w; others may have
    // only the separate rate array. The step by fOffset further down makes the same choice and has
    // to match this one.
    if (a.pVelocities && a.pRotationalVelocities) {
        const float wx = random.Unit(), wy = random.Unit(), wz = random.Unit();
        const XCoord3f spin = PfxLerp3(m_MinRotVelocity, m_MaxRotVelocity, wx, wy, wz);
        const XCoord4f& ew = emitter.GetAngularVelocity();
        const float fInheritSpin = emitter.GetInheritRotationalVelocity();
        // The particle's own spin plus a share of the emitter's: spin 1, share 0.5 and emitter
        // spin 2 give 2.
        a.pRotationalVelocities[i] = {spin.x + fInheritSpin * ew.x, spin.y + fInheritSpin * ew.y,
                                      spin.z + fInheritSpin * ew.z, 0.0f};
        const float gx = random.Unit(), gy = random.Unit(), gz = random.Unit();
        const XCoord3f grow = PfxLerp3(m_MinScaleVelocity, m_MaxScaleVelocity, gx, gy, gz);
        if (pSv) *pSv = {grow.x, grow.y, grow.z, 0.0f};
        PfxDrawUnused(random, 3);
        const uint32_t nTrails = GetTrailDirectionCount();
        const float fTrail = std::trunc(random.Unit() * static_cast<float>(nTrails));
        // With 3 trails a draw of 0.7 gives 2.1 and so trail 2. The min covers a draw of exactly
        // 1, which would give 3, one past the end. With no trails fTrail is 0, so nTrails - 1 is
        // not reached and cannot wrap.
        const uint32_t k = fTrail >= 1.0f ? std::min(static_cast<uint32_t>(fTrail), nTrails - 1) : 0;
        // Straight up when the direction array is still empty, as it is before the first Reset.
        const XVector3f d = nTrails > 0 ? GetTrailDirections()[k] : XVector3f{0.0f, 1.0f, 0.0f};
        // The w is the age gained per second: a life of 20 s gives 0.05, so the age reaches 1
        // after 20 s. PfxRetireIfDead removes a particle once its age is above 1.
        a.pVelocities[i] = {d.x * fSpeed, d.y * fSpeed, d.z * fSpeed, 1.0f / fLife};
    } else if (a.pAgeIncPerSecond) {
        a.pAgeIncPerSecond[i] = 1.0f / fLife;
    }

    // Has to follow the growth rate stored above, which it replaces with the initial size, and has
    // to precede the step by fOffset, so that the base size is the one at birth.
    if (emitter.IsScaleVelocityOverridden() && pSv) *pSv = s;
    // Raised before it is read, so the emitter's last ID is that of the newest particle and
    // differs from the one before.
    emitter.SetLastEmittedParticleID(emitter.GetLastEmittedParticleID() + 1);
    a.pIds[i] = emitter.GetLastEmittedParticleID();
    // Extends the live range to take in this slot; until then the loops that stop at the last
    // active particle pass it by.
    emitter.SetLastActive(nSlot);

    if (a.pVelocities && a.pRotationalVelocities) {
        // Gives the particle the movement it would have made in fOffset, so that those spawned in
        // one update do not all sit on the emitter: at speed 10 an offset of 0.02 puts it 0.2
        // along its trail.
        PfxAddScaled(p, a.pVelocities[i], fOffset);
        if (pSv) PfxAddScaled(s, *pSv, fOffset);
        PfxAddScaled(a.pRotations[i], a.pRotationalVelocities[i], fOffset);
    } else if (a.pAgeIncPerSecond) {
        // Without velocities there is nothing to move, but the particle still ages: 0.02 s at a
        // rate of 0.05 adds 0.001.
        p.w += fOffset * a.pAgeIncPerSecond[i];
    }

    // The w parts of scale and rotation carry extra values for each particle, here the speed
    // fraction and below a random number. They are set after the step by fOffset, which is handed
    // the whole vectors.
    s.w = fFraction;
    a.pRotations[i].w = m_MinRand2 + random.Unit() * (m_MaxRand2 - m_MinRand2);
    // The copy made earlier still had w = 0, so the fraction is carried over separately.
    if (emitter.IsScaleVelocityOverridden() && pSv) pSv->w = s.w;

    // The mark counts slots, not indexes: using slot 4 means 5 slots are needed.
    emitter.RaiseHighWaterMark(i + 1);
    // When this emitter follows another one that is an emission emitter, that one's template gets
    // the mark too, so slot use in a sub-emitter also shows on the template it was copied from.
    if (const auto* pParent = QelDynamicCast<XPfxEmissionEmitter>(emitter.GetTrackParticleEmitter()))
        if (XPfxEmitter* pTemplate = pParent->GetEmittedEmissionType()) pTemplate->RaiseHighWaterMark(i + 1);
    return true;
}
