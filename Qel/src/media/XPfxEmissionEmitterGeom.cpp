#include "media/XPfxEmissionEmitterGeom.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxEmissionEmitterGeom, XPfxEmitterGeom, &CLSID_XPfxEmissionEmitterGeom,
                      &XPfxEmissionEmitterGeom::Setup, 0, &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxEmissionEmitterGeomEmittedEmissionTypeParams = {"XPfxEmitterGeom", 0, nullptr};
constexpr XFieldTypeParams kXPfxEmissionEmitterGeomEmittedEmissionShaderParams = {"XPsShaderInstance", 0, nullptr};

}  // namespace

const XFieldRecord XPfxEmissionEmitterGeom::c_fields[] = {
    XS::MakeRecord("EmittedEmissionType", XCTR_FIELD_OFFSET(XPfxEmissionEmitterGeom, m_EmittedEmissionType), 49,
                   XS::kSingle, &XCtr::ContainerTypeInfo::c_type, &kXPfxEmissionEmitterGeomEmittedEmissionTypeParams),
    XS::MakeRecord("EmittedEmissionShader", XCTR_FIELD_OFFSET(XPfxEmissionEmitterGeom, m_EmittedEmissionShader), 50,
                   XS::kSingle, &XCtr::ContainerTypeInfo::c_type, &kXPfxEmissionEmitterGeomEmittedEmissionShaderParams),
    XS::MakeRecord("MaxNumEmitters", XCTR_FIELD_OFFSET(XPfxEmissionEmitterGeom, m_MaxNumEmitters), 51, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("EmittedEmissionPassTag", XCTR_FIELD_OFFSET(XPfxEmissionEmitterGeom, m_EmittedEmissionPassTag), 52,
                   XS::kSingle, &XBase::XFourCCTypeInfo::c_type, nullptr, nullptr, 0),
};

XPfxEmissionEmitterGeom::XPfxEmissionEmitterGeom(XContainerClass& cls)
    : XPfxEmitterGeom(cls),
      m_EmittedEmissionType(nullptr),
      m_EmittedEmissionShader(nullptr),
      m_MaxNumEmitters(0),
      m_EmittedEmissionPassTag(0)
{
}

XPfxEmissionEmitterGeom::~XPfxEmissionEmitterGeom()
{
    XS::ReleaseReference(m_EmittedEmissionType);
    XS::ReleaseReference(m_EmittedEmissionShader);
}

HRESULT XPfxEmissionEmitterGeom::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}
