/*
 * Adds gravity to particle velocities and, for a particle at or under the floor that is still
 * falling, either ends it or turns it upwards with damping and random spin. Position coordinates
 * are only read here, for the floor test. The geometry and node versions take the same steps but
 * store spin differently, as a quaternion and as a vector.
 */
#include "media/XPfxGravityModule.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxMath.h"
#include "media/XPfxRandom.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <algorithm>

MEDIA_IMPLEMENT_CLASS(XPfxGravityModule, XPfxModule, &CLSID_XPfxGravityModule, &XPfxGravityModule::Setup, 0,
                      &g_XPfxUnit);

const XFieldRecord XPfxGravityModule::c_fields[] = {
    XS::MakeRecord("Gravity", XCTR_FIELD_OFFSET(XPfxGravityModule, m_Gravity), 3, XS::kSingle,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Floor", XCTR_FIELD_OFFSET(XPfxGravityModule, m_Floor), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.02f)),
    XS::MakeRecord("Resilience", XCTR_FIELD_OFFSET(XPfxGravityModule, m_Resilience), 5, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.75f)),
    XS::MakeRecord("MinRandomSpin", XCTR_FIELD_OFFSET(XPfxGravityModule, m_MinRandomSpin), 6, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxRandomSpin", XCTR_FIELD_OFFSET(XPfxGravityModule, m_MaxRandomSpin), 7, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("DieAtFloor", XCTR_FIELD_OFFSET(XPfxGravityModule, m_DieAtFloor), 8, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
};

XPfxGravityModule::XPfxGravityModule(XContainerClass& cls)
    : XPfxModule(cls),
      m_Gravity({0.0f, -0.9f, 0.0f, 0.0f}),
      m_Floor(0.02f),
      m_Resilience(0.75f),
      m_MinRandomSpin({0.0f, 0.0f, 0.0f}),
      m_MaxRandomSpin({0.0f, 0.0f, 0.0f}),
      m_DieAtFloor(false)
{
}

HRESULT XPfxGravityModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

void XPfxGravityModule::UpdateParticlesGeom(float u, uint32_t i, XPfxEmitterGeom& emitter)
{
    const XPfxGeomArrays& a = emitter.Arrays();
    XCoord4f& p = a.pPositions[i];
    XCoord4f& v = a.pVelocities[i];
    // A time that runs backwards gives 0 and a long gap counts as 0.1, so with the default gravity
    // one call changes v.y by at most 0.09.
    const float h = std::clamp(u - emitter.GetLastLocalTime(), 0.0f, 0.1f);
    v = {v.x + m_Gravity.x * h, v.y + m_Gravity.y * h, v.z + m_Gravity.z * h, v.w};
    // The v.y test keeps a rebounding particle that is still below the floor from being flipped
    // down again.
    if (!(p.y <= m_Floor && v.y < 0.0f)) return;
    if (m_DieAtFloor) {
        // Ends the particle through the w of its position; its slot stays in the arrays here.
        p.w = 1.1f;
        return;
    }
    // Resilience damps all three axes, not just the bounce: at 0.75 a velocity of (4, -2, 0)
    // becomes (3, 1.5, 0).
    v.y = -v.y;
    v = {v.x * m_Resilience, v.y * m_Resilience, v.z * m_Resilience, v.w};
    XQuat& w = a.pRotationalVelocities[i];
    // Slerping from identity shrinks the spin angle: 0.75 keeps three quarters of it, 0 stops it.
    w = PfxSlerp(kPfxIdentity, w, m_Resilience);
    XPfxRandom& random = XPfxRandom::Geometry();
    // Drawn in separate statements because C++ leaves the evaluation order of call arguments open,
    // which could swap the three factors.
    const float r1 = random.Unit();
    const float r2 = random.Unit();
    const float r3 = random.Unit();
    w = PfxHamilton(w, PfxEuler(PfxLerp3(m_MinRandomSpin, m_MaxRandomSpin, r1, r2, r3)));
}

void XPfxGravityModule::UpdateParticles(float u, uint32_t i, XPfxEmitter& emitter)
{
    const XPfxNodeArrays& a = emitter.Arrays();
    // Without either array the whole step is skipped, gravity and floor included, even if no
    // random spin is set.
    if (!a.pVelocities || !a.pRotationalVelocities) return;
    XCoord4f& p = a.pPositions[i];
    XCoord4f& v = a.pVelocities[i];
    const float h = std::clamp(u - emitter.GetLastLocalTime(), 0.0f, 0.1f);
    v = {v.x + m_Gravity.x * h, v.y + m_Gravity.y * h, v.z + m_Gravity.z * h, v.w};
    if (!(p.y <= m_Floor && v.y < 0.0f)) return;
    if (m_DieAtFloor) {
        p.w = 1.1f;
        return;
    }
    v.y = -v.y;
    v = {v.x * m_Resilience, v.y * m_Resilience, v.z * m_Resilience, v.w};
    XCoord4f& w = a.pRotationalVelocities[i];
    XPfxRandom& random = XPfxRandom::Node();
    const float r1 = random.Unit();
    const float r2 = random.Unit();
    const float r3 = random.Unit();
    const XCoord3f spin = PfxLerp3(m_MinRandomSpin, m_MaxRandomSpin, r1, r2, r3);
    // Spin is a plain vector here, so it is scaled and added per axis: 2 at 0.75 plus a random 0.5
    // gives 2.
    w = {w.x * m_Resilience + spin.x, w.y * m_Resilience + spin.y, w.z * m_Resilience + spin.z, w.w};
}
