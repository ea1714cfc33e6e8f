#include "media/XPfxEffect.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxEffect, XPfxEffectBase, &CLSID_XPfxEffect, &XPfxEffect::Setup, 0, &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxEffectEmittersParams = {"XPfxEmitter", 0, nullptr};

}  // namespace

const XFieldRecord XPfxEffect::c_fields[] = {
    XS::MakeRecord("BoundBox", XCTR_FIELD_OFFSET(XPfxEffect, m_PfxBoundBox), 9, XS::kSingle,
                   &XMath::XBoundBoxTypeInfo::c_type),
    XS::MakeRecord("BoundMode", XCTR_FIELD_OFFSET(XPfxEffect, m_PfxBoundMode), 10, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &XS::kUpdateModeParams, nullptr, 1),
    XS::MakeRecord("Emitters", XCTR_FIELD_OFFSET(XPfxEffect, m_Emitters), 11, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxEffectEmittersParams),
    XS::MakeRecord("CastShadows", XCTR_FIELD_OFFSET(XPfxEffect, m_CastShadows), 12, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("StartTime", XCTR_FIELD_OFFSET(XPfxEffect, m_StartTime), 13, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxDuration", XCTR_FIELD_OFFSET(XPfxEffect, m_MaxDuration), 14, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("Initialized", XCTR_FIELD_OFFSET(XPfxEffect, m_Initialized), 15, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("IsPaused", XCTR_FIELD_OFFSET(XPfxEffect, m_IsPaused), 16, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("StartNow", XCTR_FIELD_OFFSET(XPfxEffect, m_StartNow), 17, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("CurrentEffectTime", XCTR_FIELD_OFFSET(XPfxEffect, m_CurrentEffectTime), 18, XS::kTransientSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("TotalPausedTime", XCTR_FIELD_OFFSET(XPfxEffect, m_TotalPausedTime), 19, XS::kTransientSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("TimePaused", XCTR_FIELD_OFFSET(XPfxEffect, m_TimePaused), 20, XS::kTransientSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("PauseCount", XCTR_FIELD_OFFSET(XPfxEffect, m_PauseCount), 21, XS::kTransientSingle,
                   &XBase::Uint16TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("Active", XCTR_FIELD_OFFSET(XPfxEffect, m_EffectActive), 22, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("AutoDisable", XCTR_FIELD_OFFSET(XPfxEffect, m_AutoDisable), 23, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
};

XPfxEffect::XPfxEffect(XContainerClass& cls)
    : XPfxEffectBase(cls),
      m_PfxBoundBox(XBoundBox::kEmpty),
      m_PfxBoundMode(kUpdateModeDynamic),
      m_Emitters(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_CastShadows(true),
      m_StartTime(0.0f),
      m_MaxDuration(0.0f),
      m_Initialized(false),
      m_IsPaused(false),
      m_StartNow(false),
      m_CurrentEffectTime(0.0f),
      m_TotalPausedTime(0.0f),
      m_TimePaused(0.0f),
      m_PauseCount(0),
      m_EffectActive(false),
      m_AutoDisable(true),
      m_LastUpdateTime(-0.0001f),
      m_PreviousPosition{0.0f, 0.0f, 0.0f},
      m_PreviousRotation{0.0f, 0.0f, 0.0f, 0.0f}
{
}

XPfxEffect::~XPfxEffect()
{
    m_Emitters->Release();
}

HRESULT XPfxEffect::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}
