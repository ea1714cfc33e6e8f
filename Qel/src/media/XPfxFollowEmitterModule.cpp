#include "media/XPfxFollowEmitterModule.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxFollowEmitterModule, XPfxModule, &CLSID_XPfxFollowEmitterModule,
                      &XPfxFollowEmitterModule::Setup, 2, &g_XPfxUnit);

const XFieldRecord XPfxFollowEmitterModule::c_fields[] = {
    XS::MakeRecord("GoalWeight", XCTR_FIELD_OFFSET(XPfxFollowEmitterModule, m_GoalWeight), 3, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("GoalRotationWeight", XCTR_FIELD_OFFSET(XPfxFollowEmitterModule, m_GoalRotationWeight), 4,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom2, MakeFieldDefault(1.0f)),
};

XPfxFollowEmitterModule::XPfxFollowEmitterModule(XContainerClass& cls)
    : XPfxModule(cls), m_GoalWeight(1.0f), m_GoalRotationWeight(1.0f)
{
}

HRESULT XPfxFollowEmitterModule::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}
