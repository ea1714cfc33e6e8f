/*
 * Runs a group of emitters on one effect clock. Start only raises a flag; the next Update turns
 * its absolute time into the start time, derives the effect time and passes it to the emitters,
 * unless the effect is paused. When no emitter reports itself alive, the update ends the effect,
 * which may lead back through StopAndDisable into Stop. Emitters can join or leave during these
 * walks, so the loops index the list afresh and hold the emitter they work on.
 */
#include "media/XPfxEffect.h"

#include "media/XPfxLibrary.h"
#include "media/XPfxEffectSteps.h"
#include "media/XPfxLiveEffects.h"

#include "XBase/QelPtr.h"

#include "XCtr/ContainerTypeInfo.h"

#include "XMath/XMathTypeInfo.h"

#include <cmath>

MEDIA_IMPLEMENT_CLASS(XPfxEffect, XPfxEffectBase, &CLSID_XPfxEffect, &XPfxEffect::Setup, 0, &g_XPfxUnit);

namespace {

// Names the element type of the Emitters array; GetEmitterAt relies on it, since it casts the
// entries to XPfxEmitter without a check.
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

// m_LastUpdateTime starts just below zero so that a first update at time 0 is not taken for a
// repeat of the last one and dropped.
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
    XPfxLiveEffects::Join(this);
}

XPfxEffect::~XPfxEffect()
{
    // Leaves the list of live effects before anything is torn down, so a walk over that list
    // cannot meet a half-destroyed effect.
    XPfxLiveEffects::Leave(this);
    for (uint32_t n = 0; n < GetEmitterCount(); ++n) {
        XPfxEmitter* pEmitter = GetEmitterAt(n);
        if (!pEmitter) continue;
        // An emitter may have been given to another owner since; that link must stay.
        if (pEmitter->GetOwner() == this) pEmitter->SetOwner(nullptr);
        // A sub-emitter and its parent hold each other: the parent lets go of it here.
        if (XPfxEmitter* pParent = pEmitter->GetTrackParticleEmitter(); pParent && pEmitter->GetRemoveFromEffect())
            pParent->RemoveTrackingEmitter(pEmitter);
    }
    // Comes last because the loop above still reads the array.
    m_Emitters->Release();
}

HRESULT XPfxEffect::Setup(QelClass* pClass)
{
    return Media::SetupFields(pClass, &c_class, "PfxEmitterImpl", __LINE__, c_fields);
}

void XPfxEffect::Update(float fTime)
{
    float e = 0.0f, dt = 0.0f;
    bool bFirstFrame = false;
    // The effect time e is the absolute time less the start time and the total paused time: start
    // 10, 2 s paused and time 15 give e = 3. A false return leaves the emitters and the stored
    // times below untouched.
    if (!PfxAdvanceEffectClock(*this, fTime, e, dt, bFirstFrame)) return;
    if (!m_IsPaused) {
        m_CurrentEffectTime = e;
        bool bKeptAlive = false;
        // By index, the count read again each time: an emitter may leave or sub-emitters join.
        for (uint32_t n = GetEmitterCount(); n-- > 0;) {
            // One emitter's update can remove several entries, which may leave n past the end of
            // the shortened list.
            if (n >= GetEmitterCount()) continue;
            // The reference keeps the emitter alive if its own update takes it out of the effect.
            const QelPtr<XPfxEmitter> pEmitter(GetEmitterAt(n));
            if (!pEmitter) continue;
            // Attach initialises the emitters present at the first update; this catches those that
            // joined later.
            if (!pEmitter->GetIsInitialized()) pEmitter->Initialise(this);
            pEmitter->Track(m_EffectWsPosition, dt);
            pEmitter->Update(e);
            // Tested after the emitter's update, so its current active state counts. A delay of 1
            // and a life span of 2 keep the effect alive while e is below 3; a life span of -1
            // keeps it alive without end.
            bKeptAlive |= pEmitter->GetStartTimeDelay() + pEmitter->GetEmitterLifeSpan() > e || pEmitter->GetActive() ||
                          pEmitter->GetEmitterLifeSpan() == -1.0f;
        }
        // An effect with no emitters also ends here, on its first unpaused update.
        PfxEndIfNothingLives(*this, bKeptAlive);
    }
    m_PreviousPosition = m_EffectWsPosition;
    m_LastUpdateTime = fTime;
}

bool XPfxEffect::WantsDraw()
{
    return PfxAnyEmitter(*this, [](const XPfxEmitter& emitter) { return emitter.WouldDraw(); });
}

int32_t XPfxEffect::GetParticleCount() const
{
    int32_t nCount = 0;
    // The last active index is one less than the count: index 9 adds 10 particles, and -1 adds
    // none.
    PfxForEachEmitter(*this, [&](const XPfxEmitter& emitter) { nCount += emitter.GetLastActiveParticle() + 1; });
    return nCount;
}

// Walks backwards because RemoveEmitter shortens the list. The start time is not reset; the next
// Start leads to a new one.
void XPfxEffect::Stop()
{
    PfxClearEffectClock(*this);
    for (uint32_t n = GetEmitterCount(); n-- > 0;) {
        if (n >= GetEmitterCount()) continue;
        const QelPtr<XPfxEmitter> pEmitter(GetEmitterAt(n));
        if (!pEmitter) continue;
        if (pEmitter->GetRemoveFromEffect()) {
            // Must come before the removal, so that the parent emitter no longer tracks an emitter
            // that has left the effect.
            pEmitter->UntrackEmitter();
            RemoveEmitter(pEmitter);
        } else {
            pEmitter->Restart();
        }
    }
}

void XPfxEffect::RemoveEmitter(XPfxEmitter* pEmitter)
{
    // Dropping the child and list entries may release the last other references, and the owner
    // test at the end still needs the emitter.
    const QelPtr<XPfxEmitter> pHold(pEmitter);
    for (uint32_t n = GetChildCount(); n-- > 0;)
        if (GetChild(n) == pEmitter) RemoveChild(n);
    // Going backwards keeps the unvisited indices valid after a removal, and an emitter listed
    // twice is taken out twice.
    for (uint32_t n = GetEmitterCount(); n-- > 0;)
        if (GetEmitterAt(n) == pEmitter) XMFImpl::RemoveContainers(this, XCTR_FIELD_OFFSET(XPfxEffect, m_Emitters), n, 1);
    if (pEmitter && pEmitter->GetOwner() == this) pEmitter->SetOwner(nullptr);
}

void XPfxEffect::Start()
{
    // Setting the previous position to the current one keeps the way from an earlier place from
    // counting as movement.
    m_PreviousPosition = m_EffectPosition;
    for (uint32_t n = 0; n < GetEmitterCount(); ++n)
        if (XPfxEmitter* pEmitter = GetEmitterAt(n)) pEmitter->PlaceEmitter(m_EffectPosition);
    SetActive(true);
    // No time is known here, so the next Update sets the start time and clears this flag.
    m_StartNow = true;
    m_EffectActive = true;
}

void XPfxEffect::ClearParticles()
{
    PfxForEachEmitter(*this, [](XPfxEmitter& emitter) { emitter.ClearEmitter(); });
    StopLooping();
}

// PfxAdvanceEffectClock calls this on the first update with a finite time, if nobody did so
// before.
void XPfxEffect::Attach()
{
    for (uint32_t n = 0; n < GetEmitterCount(); ++n)
        if (XPfxEmitter* pEmitter = GetEmitterAt(n)) pEmitter->Initialise(this);
    m_Initialized = true;
}

void XPfxEffect::StopLooping()
{
    PfxForEachEmitter(*this, [](XPfxEmitter& emitter) { emitter.StopLooping(); });
}

void XPfxEffect::SetWind(float x, float y, float z)
{
    PfxForEachEmitter(*this, [=](XPfxEmitter& emitter) { emitter.SetWind(x, y, z); });
}

// Pauses are counted: two calls need two Resume calls. m_IsPaused and the paused time change only
// in the next Update.
void XPfxEffect::Pause()
{
    ++m_PauseCount;
}

// Returns the pauses still open; an extra Resume stays at 0 instead of wrapping round to 65535.
uint16_t XPfxEffect::Resume()
{
    if (m_PauseCount > 0) --m_PauseCount;
    return m_PauseCount;
}

// Also reached from within Update, through PfxEndIfNothingLives, when AutoDisable is set.
void XPfxEffect::StopAndDisable()
{
    Stop();
    SetActive(false);
    m_EffectActive = false;
}

bool XPfxEffect::IsLooping() const
{
    return PfxAnyEmitter(*this, [](const XPfxEmitter& emitter) { return emitter.IsLooping(); });
}

bool XPfxEffect::HasEndlessEmitter() const
{
    return PfxAnyEmitter(*this, [](const XPfxEmitter& emitter) { return emitter.GetEmitterLifeSpan() == -1.0f; });
}

// m_PreviousPosition is left alone, so until the next Update has run it still tells where the
// effect was.
void XPfxEffect::SetPosition(const XCoord3f& position)
{
    m_EffectPosition = position;
    m_EffectWsPosition = position;
    for (uint32_t n = 0; n < GetEmitterCount(); ++n)
        if (XPfxEmitter* pEmitter = GetEmitterAt(n)) pEmitter->PlaceEmitter(position);
}
