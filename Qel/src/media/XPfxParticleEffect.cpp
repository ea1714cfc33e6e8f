/*
 * Runs a list of emitters against one effect clock. Update gets the effect time and step from
 * PfxAdvanceEffectClock, moves and updates each emitter, then passes on whether anything still
 * lives so that the effect can end. Start, Pause and Resume leave flags and counts for a later
 * Update, while Stop, SetPosition and SetWind reach the emitters at once. An effect is listed in
 * XPfxLiveEffects from construction to destruction. List entries may be null, so the loops here
 * test each one.
 */
#include "media/XPfxParticleEffect.h"

#include "media/XPfxLibrary.h"
#include "media/XPfxEffectSteps.h"
#include "media/XPfxLiveEffects.h"
#include "media/XPfxMath.h"

#include "XS/XPsShape.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <cmath>

MEDIA_IMPLEMENT_CLASS(XPfxParticleEffect, XPfxEffectBase, &CLSID_XPfxParticleEffect, &XPfxParticleEffect::Setup, 0,
                      &g_XPfxUnit);

namespace {

// Names the element type of Emitters; the static_cast in GetEmitterAt relies on the list holding
// nothing else.
constexpr XFieldTypeParams kXPfxParticleEffectEmittersParams = {"XPfxEmitterGeom", 0, nullptr};

}  // namespace

// Numbers 9 to 15 are the stored settings and 16 to 24 the transient run-time state. The last
// update time and the previous placement have no record at all. Defaults such as those of
// CastShadows and AutoDisable appear both here and in the constructor, so a change to one needs
// the other.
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

// The last update time starts just below zero, so a first update at time 0 still lies after it.
// The previous rotation starts as the identity, not as four zeros.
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
    XPfxLiveEffects::Join(this);
}

// Emitters are reference counted and can outlive the effect, so those that name it as owner must
// forget it. An emitter owned by another effect keeps its owner. The list is released last because
// the loop reads it.
XPfxParticleEffect::~XPfxParticleEffect()
{
    XPfxLiveEffects::Leave(this);
    for (uint32_t n = 0; n < GetEmitterCount(); ++n) {
        XPfxEmitterGeom* pEmitter = GetEmitterAt(n);
        if (pEmitter && pEmitter->GetOwner() == this) pEmitter->SetOwner(nullptr);
    }
    m_Emitters->Release();
}

HRESULT XPfxParticleEffect::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

// When the clock refuses the time, nothing below runs, so the last update time and previous
// placement stay as they were.
void XPfxParticleEffect::Update(float fTime)
{
    float e = 0.0f, dt = 0.0f;
    bool bFirstFrame = false;
    if (!PfxAdvanceEffectClock(*this, fTime, e, dt, bFirstFrame)) return;
    // A paused effect skips its emitters and also the check that could end it, so it cannot run
    // out here while it stands still.
    if (!m_IsPaused) {
        m_CurrentEffectTime = e;
        bool bKeptAlive = false;
        // By index, the count read again each time: an update may add sub-emitters.
        for (uint32_t n = GetEmitterCount(); n-- > 0;) {
            // The list may also have shrunk since the loop began, so the index is checked again
            // before use. Walking downwards means an emitter appended meanwhile lies above n and
            // waits for the next update.
            if (n >= GetEmitterCount()) continue;
            XPfxEmitterGeom* pEmitter = GetEmitterAt(n);
            if (!pEmitter) continue;
            // Catches emitters that Attach did not initialise, such as one appended later.
            if (!pEmitter->GetIsInitialized()) pEmitter->Initialise(this);
            // The emitter gets its new placement before its update, so particles made in this step
            // start from where the effect is now.
            pEmitter->Track(m_EffectWsPosition, m_EffectWsRotation, dt, bFirstFrame);
            pEmitter->Update(e);
            // With a delay of 1 and a life span of 2, the emitter keeps the effect alive until e
            // reaches 3, and after that only while it is active. The endless value -1 needs its
            // own test, since delay plus -1 would soon fall behind e.
            bKeptAlive |= pEmitter->GetStartTimeDelay() + pEmitter->GetEmitterLifeSpan() > e || pEmitter->GetActive() ||
                          pEmitter->GetEmitterLifeSpan() == -1.0f;
        }
        PfxEndIfNothingLives(*this, bKeptAlive);
    }
    // These move on while paused too, so the next update starts from the paused frame and not from
    // the one before the pause.
    m_PreviousPosition = m_EffectWsPosition;
    m_PreviousRotation = m_EffectWsRotation;
    m_LastUpdateTime = fTime;
}

bool XPfxParticleEffect::WantsDraw()
{
    return PfxAnyEmitter(*this, [](const XPfxEmitterGeom& emitter) { return emitter.WouldDraw(); });
}

// Counts slots up to the last active one: an index of 9 adds 10 and the empty value -1 adds 0. A
// dead particle below the last active one is still counted.
int32_t XPfxParticleEffect::GetParticleCount() const
{
    int32_t nCount = 0;
    PfxForEachEmitter(*this, [&](const XPfxEmitterGeom& emitter) { nCount += emitter.GetLastActiveParticle() + 1; });
    return nCount;
}

// The clock is cleared before any emitter restarts. The count is read again at each step, as in
// Update, in case a restart changes the list.
void XPfxParticleEffect::Stop()
{
    PfxClearEffectClock(*this);
    for (uint32_t n = GetEmitterCount(); n-- > 0;) {
        if (n >= GetEmitterCount()) continue;
        if (XPfxEmitterGeom* pEmitter = GetEmitterAt(n)) pEmitter->Restart();
    }
}

void XPfxParticleEffect::Start()
{
    m_PreviousPosition = m_EffectPosition;
    m_PreviousRotation = PfxEuler(m_EffectRotation);
    for (uint32_t n = 0; n < GetEmitterCount(); ++n)
        if (XPfxEmitterGeom* pEmitter = GetEmitterAt(n)) pEmitter->PlaceEmitter(m_EffectWsPosition, m_EffectWsRotation);
    // SetActive belongs to the base and m_EffectActive is this class's own run-time flag;
    // StopAndDisable lowers both again.
    SetActive(true);
    m_StartNow = true;
    m_EffectActive = true;
}

void XPfxParticleEffect::ClearParticles()
{
    PfxForEachEmitter(*this, [](XPfxEmitterGeom& emitter) { emitter.ClearEmitter(); });
    StopLooping();
}

// Works in two passes: the emitters in the list are initialised, then those found as geometry of
// child shapes get this effect as owner. That owner is what the destructor compares before letting
// go. Children that are not shapes, or whose geometry is no such emitter, are passed over.
void XPfxParticleEffect::Attach()
{
    for (uint32_t n = 0; n < GetEmitterCount(); ++n)
        if (XPfxEmitterGeom* pEmitter = GetEmitterAt(n)) pEmitter->Initialise(this);
    for (uint32_t n = 0; n < GetChildCount(); ++n) {
        const auto* pShape = QelDynamicCast<XPsShape>(GetChild(n));
        if (auto* pEmitter = pShape ? QelDynamicCast<XPfxEmitterGeom>(pShape->GetGeometry()) : nullptr)
            pEmitter->SetOwner(this);
    }
    m_Initialized = true;
}

void XPfxParticleEffect::StopLooping()
{
    PfxForEachEmitter(*this, [](XPfxEmitterGeom& emitter) { emitter.StopLooping(); });
}

// The wind goes straight to the emitters and is not kept in the effect, so an emitter appended
// later does not receive it from here.
void XPfxParticleEffect::SetWind(float x, float y, float z)
{
    PfxForEachEmitter(*this, [=](XPfxEmitterGeom& emitter) { emitter.SetWind(x, y, z); });
}

// Pauses nest: two calls need two calls of Resume before the count is back at 0. The paused flag
// itself is not touched here.
void XPfxParticleEffect::Pause()
{
    ++m_PauseCount;
}

uint16_t XPfxParticleEffect::Resume()
{
    // The count is unsigned, so lowering it from 0 would give 65535 and hold the effect paused; a
    // surplus Resume therefore does nothing.
    if (m_PauseCount > 0) --m_PauseCount;
    return m_PauseCount;
}

void XPfxParticleEffect::StopAndDisable()
{
    Stop();
    SetActive(false);
    m_EffectActive = false;
}

bool XPfxParticleEffect::IsLooping() const
{
    return PfxAnyEmitter(*this, [](const XPfxEmitterGeom& emitter) { return emitter.IsLooping(); });
}

bool XPfxParticleEffect::HasEndlessEmitter() const
{
    // The exact comparison works because -1 is a marker that a float holds exactly, not a computed
    // time. Update tests the same value.
    return PfxAnyEmitter(*this, [](const XPfxEmitterGeom& emitter) { return emitter.GetEmitterLifeSpan() == -1.0f; });
}

// Sets the local and the world position together, so the emitters can be placed at once without
// waiting for an update. The rotation is kept, and m_PreviousPosition still holds the end of the
// last update until the next one finishes.
void XPfxParticleEffect::SetPosition(const XCoord3f& position)
{
    m_EffectPosition = position;
    m_EffectWsPosition = position;
    for (uint32_t n = 0; n < GetEmitterCount(); ++n)
        if (XPfxEmitterGeom* pEmitter = GetEmitterAt(n)) pEmitter->PlaceEmitter(m_EffectWsPosition, m_EffectWsRotation);
}
