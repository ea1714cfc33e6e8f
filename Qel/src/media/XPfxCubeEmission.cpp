/*
 * Shifts newly made particles by a random offset between two corner points. Both emission entry
 * points walk the new particles of their emitter and pass each position to one shared helper; they
 * differ in the emitter family and in the random generator they draw from. The offset is added to
 * the position already there, so an earlier emission must have made and placed the particle.
 */
#include "media/XPfxCubeEmission.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxMath.h"
#include "media/XPfxRandom.h"
#include "media/XPfxShapeEmission.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <cmath>

MEDIA_IMPLEMENT_CLASS(XPfxCubeEmission, XPfxModule, &CLSID_XPfxCubeEmission, &XPfxCubeEmission::Setup, 0, &g_XPfxUnit);

const XFieldRecord XPfxCubeEmission::c_fields[] = {
    XS::MakeRecord("MinInitialPosition", XCTR_FIELD_OFFSET(XPfxCubeEmission, m_MinInitialPosition), 3, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxInitialPosition", XCTR_FIELD_OFFSET(XPfxCubeEmission, m_MaxInitialPosition), 4, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
};

XPfxCubeEmission::XPfxCubeEmission(XContainerClass& cls)
    : XPfxModule(cls), m_MinInitialPosition({0.0f, 0.0f, 0.0f}), m_MaxInitialPosition({0.0f, 0.0f, 0.0f})
{
}

HRESULT XPfxCubeEmission::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

namespace {

// The draws are separate statements because C++ leaves the evaluation order of arguments open,
// which would make the result of a given random sequence depend on the compiler. On one axis, a
// factor of 0.25 between -2 and 2 gives -1, so a particle at 5 moves to 4; w is kept.
void Cube(XCoord4f& p, XPfxRandom& random, const XCoord3f& min, const XCoord3f& max)
{
    const float r1 = random.Unit();
    const float r2 = random.Unit();
    const float r3 = random.Unit();
    const XCoord3f d = PfxLerp3(min, max, r3, r2, r1);
    p = {p.x + d.x, p.y + d.y, p.z + d.z, p.w};
}

}  // namespace

void XPfxCubeEmission::EmitGeom(float, XPfxEmitterGeom& emitter)
{
    XPfxForNewParticles(emitter, [&](uint32_t i) {
        Cube(emitter.Arrays().pPositions[i], XPfxRandom::Geometry(), m_MinInitialPosition, m_MaxInitialPosition);
    });
}

void XPfxCubeEmission::Emit(float, XPfxEmitter& emitter)
{
    XPfxForNewParticles(emitter, [&](uint32_t i) {
        Cube(emitter.Arrays().pPositions[i], XPfxRandom::Node(), m_MinInitialPosition, m_MaxInitialPosition);
    });
}
