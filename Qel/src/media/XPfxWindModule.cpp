/*
 * Adds a constant push to particle velocities on each update call. Both update paths go through
 * one helper, so geometry and node particles respond alike, and the stored direction and influence
 * are only read while particles run.
 */
#include "media/XPfxWindModule.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxWindModule, XPfxModule, &CLSID_XPfxWindModule, &XPfxWindModule::Setup, 0, &g_XPfxUnit);

// The 0.75 default for Influence is repeated in the constructor; keep the two equal. Direction has
// its starting value in the constructor alone.
const XFieldRecord XPfxWindModule::c_fields[] = {
    XS::MakeRecord("Direction", XCTR_FIELD_OFFSET(XPfxWindModule, m_Direction), 3, XS::kSingle,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Influence", XCTR_FIELD_OFFSET(XPfxWindModule, m_Influence), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.75f)),
};

XPfxWindModule::XPfxWindModule(XContainerClass& cls)
    : XPfxModule(cls), m_Direction({0.1f, 0.0f, 0.1f, 0.0f}), m_Influence(0.75f)
{
}

HRESULT XPfxWindModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

namespace {

// Influence scales x, y and z but not w. With the starting values, one call adds 0.075 to x and z,
// and nothing to y or w.
void Blow(XCoord4f& v, const XCoord4f& direction, float fInfluence)
{
    v = {v.x + direction.x * fInfluence, v.y + direction.y * fInfluence, v.z + direction.z * fInfluence,
         v.w + direction.w};
}

}  // namespace

void XPfxWindModule::UpdateParticlesGeom(float, uint32_t i, XPfxEmitterGeom& emitter)
{
    Blow(emitter.Arrays().pVelocities[i], m_Direction, m_Influence);
}

void XPfxWindModule::UpdateParticles(float, uint32_t i, XPfxEmitter& emitter)
{
    if (XCoord4f* pVelocities = emitter.Arrays().pVelocities) Blow(pVelocities[i], m_Direction, m_Influence);
}
