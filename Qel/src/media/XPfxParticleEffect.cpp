#include "media/XPfxParticleEffect.h"

#include "media/XPfxLibrary.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

MEDIA_IMPLEMENT_CLASS(XPfxParticleEffect, XPfxEffectBase, &CLSID_XPfxParticleEffect, &XPfxParticleEffect::Setup, 0,
                      &g_XPfxUnit);

namespace {

constexpr XFieldTypeParams kXPfxParticleEffectEmittersParams = {"XPfxEmitterGeom", 0, nullptr};

}  // namespace

const XFieldRecord XPfxParticleEffect::c_fields[] = {
    XS::MakeRecord("BoundBox", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_PfxBoundBox), 9, XS::kSingle,
                   &XMath::XBoundBoxTypeInfo::c_type),
    XS::MakeRecord("BoundMode", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_PfxBoundMode), 10, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &XS::kUpdateModeParams, nullptr, 1),
    XS::MakeRecord("Emitters", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_Emitters), 11, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kXPfxParticleEffectEmittersParams),
    XS::MakeRecord("CastShadows", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_CastShadows), 12, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("StartTime", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_StartTime), 13, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("MaxDuration", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_MaxDuration), 14, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("LayerNames", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_LayerNames), 15, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Initialized", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_Initialized), 16, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("IsPaused", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_IsPaused), 17, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("StartNow", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_StartNow), 18, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("CurrentEffectTime", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_CurrentEffectTime), 19,
                   XS::kTransientSingle, &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("TotalPausedTime", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_TotalPausedTime), 20,
                   XS::kTransientSingle, &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("TimePaused", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_TimePaused), 21, XS::kTransientSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(0.0f)),
    XS::MakeRecord("PauseCount", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_PauseCount), 22, XS::kTransientSingle,
                   &XBase::Uint16TypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("Active", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_EffectActive), 23, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 0),
    XS::MakeRecord("AutoDisable", XCTR_FIELD_OFFSET(XPfxParticleEffect, m_AutoDisable), 24, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
};

XPfxParticleEffect::XPfxParticleEffect(XContainerClass& cls)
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
      m_PreviousRotation{0.0f, 0.0f, 0.0f, 1.0f}
{
}

XPfxParticleEffect::~XPfxParticleEffect()
{
    m_Emitters->Release();
}

HRESULT XPfxParticleEffect::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}
