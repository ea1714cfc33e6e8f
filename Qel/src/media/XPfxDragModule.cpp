/*
 * Damps particle velocity during the particle update and rotational velocity in the post-update
 * step. Each step works on one particle slot and takes its time span as u minus the emitter's last
 * local time, so that time must still be the previous update's when the modules run. Both emitter
 * families share the velocity formula, but they store spin differently and so damp it differently.
 */
#include "media/XPfxDragModule.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxMath.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <algorithm>

MEDIA_IMPLEMENT_CLASS(XPfxDragModule, XPfxModule, &CLSID_XPfxDragModule, &XPfxDragModule::Setup, 0, &g_XPfxUnit);

const XFieldRecord XPfxDragModule::c_fields[] = {
    XS::MakeRecord("PositionalDrag", XCTR_FIELD_OFFSET(XPfxDragModule, m_PositionalDrag), 3, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.2f)),
    XS::MakeRecord("RotationalDrag", XCTR_FIELD_OFFSET(XPfxDragModule, m_RotationalDrag), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.2f)),
};

// The field records above repeat the 0.2 defaults; change both places together.
XPfxDragModule::XPfxDragModule(XContainerClass& cls) : XPfxModule(cls), m_PositionalDrag(0.2f), m_RotationalDrag(0.2f)
{
}

HRESULT XPfxDragModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

namespace {

// Drag 0.2 over 0.05 s gives k = 0.01 and keeps 99 %. Drag 20 over 0.1 s counts as 0.07 s, gives
// 1.4, is clamped to 0.9 and keeps 10 %. A negative product is clamped to 0 and leaves the
// velocity as it was.
void DragVelocity(XCoord4f& v, float fDrag, float dt)
{
    const float k = std::clamp(fDrag * std::min(dt, 0.07f), 0.0f, 0.9f);
    const float fKeep = 1.0f - k;
    v = {v.x * fKeep, v.y * fKeep, v.z * fKeep, v.w};
}

}  // namespace

void XPfxDragModule::UpdateParticlesGeom(float u, uint32_t i, XPfxEmitterGeom& emitter)
{
    DragVelocity(emitter.Arrays().pVelocities[i], m_PositionalDrag, u - emitter.GetLastLocalTime());
}

void XPfxDragModule::UpdateParticles(float u, uint32_t i, XPfxEmitter& emitter)
{
    if (XCoord4f* pVelocities = emitter.Arrays().pVelocities)
        DragVelocity(pVelocities[i], m_PositionalDrag, u - emitter.GetLastLocalTime());
}

// Spin is a quaternion here, so it is turned towards the identity, meaning no rotation, instead of
// being scaled.
void XPfxDragModule::PostUpdateGeom(float u, uint32_t i, XPfxEmitterGeom& emitter)
{
    XQuat& w = emitter.Arrays().pRotationalVelocities[i];
    w = PfxSlerp(w, kPfxIdentity, (u - emitter.GetLastLocalTime()) * m_RotationalDrag);
}

void XPfxDragModule::PostUpdate(float u, uint32_t i, XPfxEmitter& emitter)
{
    XCoord4f* pSpins = emitter.Arrays().pRotationalVelocities;
    if (!pSpins) return;
    XCoord4f& w = pSpins[i];
    const float fKeep = 1.0f - (u - emitter.GetLastLocalTime()) * m_RotationalDrag;
    w = {w.x * fKeep, w.y * fKeep, w.z * fKeep, w.w};
}
