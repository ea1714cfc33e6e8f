/*
 * Pushes the particles made earlier in this update outward along their own direction of motion, by
 * a random distance between m_MinRadius and m_MaxRadius. Both overrides walk the new slots with
 * XPfxForNewParticles, draw a radius for each and let Push add the offset to the current position.
 * The velocities supply the direction, so the emission that sets them has to run first.
 */
#include "media/XPfxSphereEmission.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxMath.h"
#include "media/XPfxRandom.h"
#include "media/XPfxShapeEmission.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <cmath>

MEDIA_IMPLEMENT_CLASS(XPfxSphereEmission, XPfxModule, &CLSID_XPfxSphereEmission, &XPfxSphereEmission::Setup, 0,
                      &g_XPfxUnit);

const XFieldRecord XPfxSphereEmission::c_fields[] = {
    XS::MakeRecord("MinRadius", XCTR_FIELD_OFFSET(XPfxSphereEmission, m_MinRadius), 3, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxRadius", XCTR_FIELD_OFFSET(XPfxSphereEmission, m_MaxRadius), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("Hemisphere", XCTR_FIELD_OFFSET(XPfxSphereEmission, m_Hemisphere), 5, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
};

XPfxSphereEmission::XPfxSphereEmission(XContainerClass& cls)
    : XPfxModule(cls), m_MinRadius(0.0f), m_MaxRadius(1.0f), m_Hemisphere(false)
{
}

HRESULT XPfxSphereEmission::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

namespace {

// Out along its direction of motion; a particle that does not move stays where it is.
void Push(XCoord4f& p, const XCoord4f* pVelocity, float fRadius)
{
    // Emit passes null when the node emitter has no velocity array.
    if (!pVelocity) return;
    float x = pVelocity->x, y = pVelocity->y, z = pVelocity->z;
    // Only the direction counts, not the speed: velocity (0, 3, 4) becomes (0, 0.6, 0.8), so
    // radius 10 moves the particle by (0, 6, 8).
    if (!PfxNormalise(x, y, z)) return;
    p = {p.x + x * fRadius, p.y + y * fRadius, p.z + z * fRadius, p.w};
}

}  // namespace

void XPfxSphereEmission::EmitGeom(float, XPfxEmitterGeom& emitter)
{
    XPfxForNewParticles(emitter, [&](uint32_t i) {
        // A draw of 0.25 between radii 2 and 6 gives 3. The number is drawn before Push looks at
        // the velocity, so a particle that stays put uses one up as well.
        const float r = m_MinRadius + XPfxRandom::Geometry().Unit() * (m_MaxRadius - m_MinRadius);
        Push(emitter.Arrays().pPositions[i], &emitter.Arrays().pVelocities[i], r);
    });
}

void XPfxSphereEmission::Emit(float, XPfxEmitter& emitter)
{
    XPfxForNewParticles(emitter, [&](uint32_t i) {
        const float r = m_MinRadius + XPfxRandom::Node().Unit() * (m_MaxRadius - m_MinRadius);
        const XCoord4f* pVelocities = emitter.Arrays().pVelocities;
        Push(emitter.Arrays().pPositions[i], pVelocities ? &pVelocities[i] : nullptr, r);
    });
}
