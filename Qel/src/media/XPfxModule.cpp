/*
 * Supplies the neutral behaviour behind every particle module: two override flags, both off, and
 * update and emission steps that do nothing until a derived class replaces them.
 */
#include "media/XPfxModule.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxModule, XPfxModuleBase, &CLSID_XPfxModule, &XPfxModule::Setup, 0, &g_XPfxUnit);

// Numbers 1 and 2 are taken here; a derived module's own table carries on after them, as
// XPfxRingEmission does from 3.
const XFieldRecord XPfxModule::c_fields[] = {
    XS::MakeRecord("OverrideScaleVelocity", XCTR_FIELD_OFFSET(XPfxModule, m_OverrideScaleVelocity), 1, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("OverrideRotationalVelocity", XCTR_FIELD_OFFSET(XPfxModule, m_OverrideRotationalVelocity), 2,
                   XS::kSingle, &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
};

XPfxModule::XPfxModule(XContainerClass& cls)
    : XPfxModuleBase(cls), m_OverrideScaleVelocity(false), m_OverrideRotationalVelocity(false)
{
}

HRESULT XPfxModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

// Each step comes as a pair, one for XPfxEmitterGeom and one for XPfxEmitter, so a module that
// serves both families has to override both.
void XPfxModule::UpdateParticlesGeom(float, uint32_t, XPfxEmitterGeom&) {}
void XPfxModule::UpdateParticles(float, uint32_t, XPfxEmitter&) {}
void XPfxModule::PostUpdateGeom(float, uint32_t, XPfxEmitterGeom&) {}
void XPfxModule::PostUpdate(float, uint32_t, XPfxEmitter&) {}
void XPfxModule::PreUpdateGeom(float, uint32_t, XPfxEmitterGeom&) {}
void XPfxModule::PreUpdate(float, uint32_t, XPfxEmitter&) {}
void XPfxModule::EmitGeom(float, XPfxEmitterGeom&) {}
void XPfxModule::Emit(float, XPfxEmitter&) {}

// False tells the caller that no particle was made, the right answer for a module that is not an
// emission.
bool XPfxModule::SpawnParticle(XPfxEmitter&, float, float, float)
{
    return false;
}
