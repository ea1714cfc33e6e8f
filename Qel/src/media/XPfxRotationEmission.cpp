/*
 * Moves the particles made earlier in this update onto a circle about the Y axis. Emit and
 * EmitGeom walk the new slots with XPfxForNewParticles and pass each position to Circle, whose
 * angle depends on u and not on the particle, so particles of one update share the same x and z.
 * Height and age (y and w) are kept.
 */
#include "media/XPfxRotationEmission.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxMath.h"
#include "media/XPfxRandom.h"
#include "media/XPfxShapeEmission.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <cmath>

MEDIA_IMPLEMENT_CLASS(XPfxRotationEmission, XPfxModule, &CLSID_XPfxRotationEmission, &XPfxRotationEmission::Setup, 0,
                      &g_XPfxUnit);

const XFieldRecord XPfxRotationEmission::c_fields[] = {
    XS::MakeRecord("Speed", XCTR_FIELD_OFFSET(XPfxRotationEmission, m_Speed), 3, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.1f)),
    XS::MakeRecord("Radius", XCTR_FIELD_OFFSET(XPfxRotationEmission, m_Radius), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
};

// The same two defaults stand in c_fields; change them together.
XPfxRotationEmission::XPfxRotationEmission(XContainerClass& cls) : XPfxModule(cls), m_Speed(0.1f), m_Radius(1.0f) {}

HRESULT XPfxRotationEmission::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

namespace {

void Circle(XCoord4f& p, float u, float fSpeed, float fRadius)
{
    // Speed counts turns per unit of u: Speed 0.1 at u = 2.5 gives a quarter turn, so x becomes
    // Radius and z about 0.
    const float fAngle = fSpeed * u * 6.2831855f;
    p.x = fRadius * std::sin(fAngle);
    p.z = fRadius * std::cos(fAngle);
}

}  // namespace

void XPfxRotationEmission::EmitGeom(float u, XPfxEmitterGeom& emitter)
{
    XPfxForNewParticles(emitter, [&](uint32_t i) { Circle(emitter.Arrays().pPositions[i], u, m_Speed, m_Radius); });
}

void XPfxRotationEmission::Emit(float u, XPfxEmitter& emitter)
{
    XPfxForNewParticles(emitter, [&](uint32_t i) { Circle(emitter.Arrays().pPositions[i], u, m_Speed, m_Radius); });
}
