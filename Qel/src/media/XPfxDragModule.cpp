#include "media/XPfxDragModule.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxDragModule, XPfxModule, &CLSID_XPfxDragModule, &XPfxDragModule::Setup, 0, &g_XPfxUnit);

const XFieldRecord XPfxDragModule::c_fields[] = {
    XS::MakeRecord("PositionalDrag", XCTR_FIELD_OFFSET(XPfxDragModule, m_PositionalDrag), 3, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.2f)),
    XS::MakeRecord("RotationalDrag", XCTR_FIELD_OFFSET(XPfxDragModule, m_RotationalDrag), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.2f)),
};

XPfxDragModule::XPfxDragModule(XContainerClass& cls) : XPfxModule(cls), m_PositionalDrag(0.2f), m_RotationalDrag(0.2f)
{
}

HRESULT XPfxDragModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}
