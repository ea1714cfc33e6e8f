/*
 * Moves newly made particles outwards from their positions onto a ring around an axis. Both
 * emission steps walk the new particles with XPfxForNewParticles and hand each position to Ring,
 * differing only in the emitter family and its generator. Ring adds to the position, so that must
 * already be set when it runs.
 */
#include "media/XPfxRingEmission.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxMath.h"
#include "media/XPfxRandom.h"
#include "media/XPfxShapeEmission.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <cmath>

MEDIA_IMPLEMENT_CLASS(XPfxRingEmission, XPfxModule, &CLSID_XPfxRingEmission, &XPfxRingEmission::Setup, 2, &g_XPfxUnit);

// AboutAxis has no default in its record; the y axis comes from the constructor.
const XFieldRecord XPfxRingEmission::c_fields[] = {
    XS::MakeRecord("OutterRadius", XCTR_FIELD_OFFSET(XPfxRingEmission, m_OutterRadius), 3, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("InnerRadius", XCTR_FIELD_OFFSET(XPfxRingEmission, m_InnerRadius), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("AboutAxis", XCTR_FIELD_OFFSET(XPfxRingEmission, m_AboutAxis), 5, XS::kSingle,
                   &XMath::XVector3fTypeInfo::c_type, nullptr, XS::kSchemaFrom2),
};

XPfxRingEmission::XPfxRingEmission(XContainerClass& cls)
    : XPfxModule(cls), m_OutterRadius(1.0f), m_InnerRadius(0.0f), m_AboutAxis({0.0f, 1.0f, 0.0f})
{
}

HRESULT XPfxRingEmission::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

namespace {

void Ring(XCoord4f& p, XPfxRandom& random, const XVector3f& axis, float fInner, float fOuter)
{
    // Each factor flattens one axis: (0, 1, 0) gives 1, 0 and 1, so y drops out and the direction
    // lies in the xz plane.
    float x = random.Signed() * (1.0f - axis.x);
    float y = random.Signed() * (1.0f - axis.y);
    float z = random.Signed() * (1.0f - axis.z);
    const bool bDirection = PfxNormalise(x, y, z);
    // Radii 1 and 3 with a draw of 0.25 give 1.5. The draw happens even without a direction, so
    // each particle takes four.
    const float fRadius = fInner + random.Unit() * (fOuter - fInner);
    // Without a direction PfxNormalise has put (0, 1, 0) in x, y and z, which would push the
    // particle along y, so its position is left alone. The age in w is kept either way.
    if (bDirection) p = {p.x + x * fRadius, p.y + y * fRadius, p.z + z * fRadius, p.w};
}

}  // namespace

void XPfxRingEmission::EmitGeom(float, XPfxEmitterGeom& emitter)
{
    XPfxForNewParticles(emitter, [&](uint32_t i) {
        Ring(emitter.Arrays().pPositions[i], XPfxRandom::Geometry(), m_AboutAxis, m_InnerRadius, m_OutterRadius);
    });
}

void XPfxRingEmission::Emit(float, XPfxEmitter& emitter)
{
    XPfxForNewParticles(emitter, [&](uint32_t i) {
        Ring(emitter.Arrays().pPositions[i], XPfxRandom::Node(), m_AboutAxis, m_InnerRadius, m_OutterRadius);
    });
}
