/*
 * Blends particle positions towards the emitter's world position and, for geometry particles,
 * rotations towards its world rotation. Both position updates share one helper, while rotation
 * waits for the separate post-update call. The weights apply per call and not per second, so a
 * weight between 0 and 1 closes the gap faster at higher update rates.
 */
#include "media/XPfxFollowEmitterModule.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxMath.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxFollowEmitterModule, XPfxModule, &CLSID_XPfxFollowEmitterModule,
                      &XPfxFollowEmitterModule::Setup, 2, &g_XPfxUnit);

const XFieldRecord XPfxFollowEmitterModule::c_fields[] = {
    XS::MakeRecord("GoalWeight", XCTR_FIELD_OFFSET(XPfxFollowEmitterModule, m_GoalWeight), 3, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("GoalRotationWeight", XCTR_FIELD_OFFSET(XPfxFollowEmitterModule, m_GoalRotationWeight), 4,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom2, MakeFieldDefault(1.0f)),
};

XPfxFollowEmitterModule::XPfxFollowEmitterModule(XContainerClass& cls)
    : XPfxModule(cls), m_GoalWeight(1.0f), m_GoalRotationWeight(1.0f)
{
}

HRESULT XPfxFollowEmitterModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

namespace {

// Blends x, y and z but carries w over, since XPfxGravityModule uses a position's w to end a
// particle. With weight 0.25, goal 8 and x 4, the new x is 0.25 * 8 + 0.75 * 4 = 5.
void Follow(XCoord4f& p, const XCoord3f& goal, float fWeight)
{
    const float fRest = 1.0f - fWeight;
    p = {fWeight * goal.x + fRest * p.x, fWeight * goal.y + fRest * p.y, fWeight * goal.z + fRest * p.z, p.w};
}

}  // namespace

void XPfxFollowEmitterModule::UpdateParticlesGeom(float, uint32_t i, XPfxEmitterGeom& emitter)
{
    Follow(emitter.Arrays().pPositions[i], emitter.GetWorldPosition(), m_GoalWeight);
}

void XPfxFollowEmitterModule::UpdateParticles(float, uint32_t i, XPfxEmitter& emitter)
{
    Follow(emitter.Arrays().pPositions[i], emitter.GetWorldPosition(), m_GoalWeight);
}

void XPfxFollowEmitterModule::PostUpdateGeom(float, uint32_t i, XPfxEmitterGeom& emitter)
{
    XQuat& q = emitter.Arrays().pRotations[i];
    // The exact tests skip the slerp at both ends: 1 copies the emitter's rotation, 0 leaves the
    // particle's own.
    if (m_GoalRotationWeight == 1.0f)
        q = emitter.GetWorldRotation();
    else if (m_GoalRotationWeight != 0.0f)
        q = PfxSlerp(q, emitter.GetWorldRotation(), m_GoalRotationWeight);
}
