#include "media/XPfxCubeEmission.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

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
