/*
 * Turns each particle to suit its motion after the emitter's update. Geometry particles are
 * handled through a matrix that becomes a quaternion, while node particles get three angles built
 * from their velocity and the direction to the camera. The module keeps no state between calls: it
 * reads the emitter's arrays at index i and writes only the rotation there.
 */
#include "media/XPfxVelocityAlignModule.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxMath.h"
#include "XMath/XMatrix4.h"

#include "media/XPfxLibrary.h"

#include <cmath>

MEDIA_IMPLEMENT_CLASS(XPfxVelocityAlignModule, XPfxModule, &CLSID_XPfxVelocityAlignModule,
                      &XPfxVelocityAlignModule::Setup, 0, &g_XPfxUnit);

XPfxVelocityAlignModule::XPfxVelocityAlignModule(XContainerClass& cls) : XPfxModule(cls) {}

HRESULT XPfxVelocityAlignModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, nullptr, 0);
}

void XPfxVelocityAlignModule::PostUpdateGeom(float, uint32_t i, XPfxEmitterGeom& emitter)
{
    const XPfxGeomArrays& a = emitter.Arrays();
    const XCoord4f& v = a.pVelocities[i];
    const XCoord3f& ev = emitter.GetVelocity();
    float x = v.x + ev.x, y = v.y + ev.y, z = v.z + ev.z;
    if (!PfxNormalise(x, y, z)) return;
    XMatrix4f m;
    XQuat::ToMatrix4f(m, kPfxIdentity);
    // The second row takes (x, y), so motion along +x, (1, 0), gives rows (0, -1) and (1, 0).
    m.m[0][0] = y;
    m.m[0][1] = -x;
    m.m[1][0] = x;
    m.m[1][1] = y;
    XQuat::FromMatrix4f(a.pRotations[i], m);
}

void XPfxVelocityAlignModule::PostUpdate(float, uint32_t i, XPfxEmitter& emitter)
{
    const XPfxNodeArrays& a = emitter.Arrays();
    // The velocity array is optional on node emitters; without it there is no direction to align
    // to.
    if (!a.pVelocities) return;
    const XCoord4f& v = a.pVelocities[i];
    XCoord4f& p = a.pPositions[i];
    float fx = v.x, fy = v.y, fz = v.z;
    if (!PfxNormalise(fx, fy, fz)) return;
    fx = -fx;
    fy = -fy;
    fz = -fz;
    const XVector3f& camera = emitter.GetCameraPosition();
    float cx = camera.x - p.x, cy = camera.y - p.y, cz = camera.z - p.z;
    if (!PfxNormalise(cx, cy, cz)) return;
    // r is perpendicular to the view and motion directions, and u to the view and r. They have
    // equal length, so atan2 can use them unnormalised.
    const float rx = cy * fz - cz * fy, ry = cz * fx - cx * fz, rz = cx * fy - cy * fx;
    const float ux = cy * rz - cz * ry, uy = cz * rx - cx * rz, uz = cx * ry - cy * rx;
    float a0, a1, a2;
    // Close to the x axis cy and cz nearly vanish, which would make atan2(cy, cz) unstable, so the
    // second angle is fixed at a quarter turn and the first comes from u.
    if (cx > 0.998f) {
        a0 = std::atan2(uy, uz);
        a1 = 1.5707964f;
        a2 = 0.0f;
    } else if (cx < -0.998f) {
        a0 = std::atan2(uy, uz);
        a1 = -1.5707964f;
        a2 = 0.0f;
    } else {
        a0 = std::atan2(cy, cz);
        a1 = std::asin(-cx);
        a2 = std::atan2(ux, rx);
    }
    XCoord4f& q = a.pRotations[i];
    q = {-a0, -a1, -a2, q.w};
}
