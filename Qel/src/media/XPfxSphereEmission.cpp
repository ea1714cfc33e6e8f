#include "media/XPfxSphereEmission.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxSphereEmission, XPfxModule, &CLSID_XPfxSphereEmission, &XPfxSphereEmission::Setup, 0,
                      &g_XPfxUnit);

const XFieldRecord XPfxSphereEmission::c_fields[] = {
    XS::MakeRecord("MinRadius", XCTR_FIELD_OFFSET(XPfxSphereEmission, m_MinRadius), 3, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxRadius", XCTR_FIELD_OFFSET(XPfxSphereEmission, m_MaxRadius), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("Hemisphere", XCTR_FIELD_OFFSET(XPfxSphereEmission, m_Hemisphere), 5, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
};

XPfxSphereEmission::XPfxSphereEmission(XContainerClass& cls)
    : XPfxModule(cls), m_MinRadius(0.0f), m_MaxRadius(1.0f), m_Hemisphere(false)
{
}

HRESULT XPfxSphereEmission::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}
