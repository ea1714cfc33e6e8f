#include "media/XPfxEmissionEmitter.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxEmissionEmitter, XPfxEmitter, &CLSID_XPfxEmissionEmitter, &XPfxEmissionEmitter::Setup, 2,
                      &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxEmissionEmitterEmittedEmissionTypeParams = {"XPfxEmitter", 0, nullptr};

}  // namespace

const XFieldRecord XPfxEmissionEmitter::c_fields[] = {
    XS::MakeRecord("EmittedEmissionType", XCTR_FIELD_OFFSET(XPfxEmissionEmitter, m_EmittedEmissionType), 56,
                   XS::kSingle, &XCtr::ContainerTypeInfo::c_type, &kXPfxEmissionEmitterEmittedEmissionTypeParams),
    XS::MakeRecord("MaxNumEmitters", XCTR_FIELD_OFFSET(XPfxEmissionEmitter, m_MaxNumEmitters), 57, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom2, 0),
};

XPfxEmissionEmitter::XPfxEmissionEmitter(XContainerClass& cls)
    : XPfxEmitter(cls), m_EmittedEmissionType(nullptr), m_MaxNumEmitters(0)
{
}

XPfxEmissionEmitter::~XPfxEmissionEmitter()
{
    XS::ReleaseReference(m_EmittedEmissionType);
}

HRESULT XPfxEmissionEmitter::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}
