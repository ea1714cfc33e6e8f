/*
 * Moves particles up by adding each one's y scale to its y position, for geometry and node
 * emitters alike, writing straight into the emitter's arrays.
 */
#include "media/XPfxFireModule.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxEmitterGeom.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxFireModule, XPfxModule, &CLSID_XPfxFireModule, &XPfxFireModule::Setup, 0, &g_XPfxUnit);

const XFieldRecord XPfxFireModule::c_fields[] = {
    XS::MakeRecord("Floor", XCTR_FIELD_OFFSET(XPfxFireModule, m_Floor), 3, XS::kSingle, &XBase::Float32TypeInfo::c_type,
                   nullptr, nullptr, MakeFieldDefault(0.02f)),
};

XPfxFireModule::XPfxFireModule(XContainerClass& cls) : XPfxModule(cls), m_Floor(0.02f) {}

HRESULT XPfxFireModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

void XPfxFireModule::UpdateParticlesGeom(float, uint32_t i, XPfxEmitterGeom& emitter)
{
    const XPfxGeomArrays& a = emitter.Arrays();
    a.pPositions[i].y += a.pScales[i].y;
}

void XPfxFireModule::UpdateParticles(float, uint32_t i, XPfxEmitter& emitter)
{
    const XPfxNodeArrays& a = emitter.Arrays();
    a.pPositions[i].y += a.pScales[i].y;
}
