#include "media/XPfxGravityModule.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxGravityModule, XPfxModule, &CLSID_XPfxGravityModule, &XPfxGravityModule::Setup, 0,
                      &g_XPfxUnit);

const XFieldRecord XPfxGravityModule::c_fields[] = {
    XS::MakeRecord("Gravity", XCTR_FIELD_OFFSET(XPfxGravityModule, m_Gravity), 3, XS::kSingle,
                   &XMath::XCoord4fTypeInfo::c_type),
    XS::MakeRecord("Floor", XCTR_FIELD_OFFSET(XPfxGravityModule, m_Floor), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.02f)),
    XS::MakeRecord("Resilience", XCTR_FIELD_OFFSET(XPfxGravityModule, m_Resilience), 5, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.75f)),
    XS::MakeRecord("MinRandomSpin", XCTR_FIELD_OFFSET(XPfxGravityModule, m_MinRandomSpin), 6, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("MaxRandomSpin", XCTR_FIELD_OFFSET(XPfxGravityModule, m_MaxRandomSpin), 7, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("DieAtFloor", XCTR_FIELD_OFFSET(XPfxGravityModule, m_DieAtFloor), 8, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
};

XPfxGravityModule::XPfxGravityModule(XContainerClass& cls)
    : XPfxModule(cls),
      m_Gravity({0.0f, -0.9f, 0.0f, 0.0f}),
      m_Floor(0.02f),
      m_Resilience(0.75f),
      m_MinRandomSpin({0.0f, 0.0f, 0.0f}),
      m_MaxRandomSpin({0.0f, 0.0f, 0.0f}),
      m_DieAtFloor(false)
{
}

HRESULT XPfxGravityModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}
