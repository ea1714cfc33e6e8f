#pragma once
// A particle effect of the node family: a scene node holding XPfxEmitter emitters. Besides the node's
// BoundBox and BoundMode it stores its own; the state of a running effect (Initialized ..
// AutoDisable) is run-time fields, never stored.

#include "XS/XPfxEffectBase.h"
#include "media/MediaClassSetup.h"
#include "media/XPfxEmitter.h"
#include "XMath/XBound.h"
#include "XMath/XCoord.h"
#include "XMath/XQuat.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxEffect = QelMakeGuid("{166EA966-F3BF-4ECE-A8D7-21A809669251}");

class XPfxEffect : public XPfxEffectBase
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxEffect(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // ---- The runtime ----
    // Advances the effect to the absolute time t (a monotonic clock in seconds); a time that is no
    // finite number changes nothing.
    void Update(float fTime) override;
    bool WantsDraw() override;
    virtual int32_t GetParticleCount() const;
    // Back to the unstarted state; an emitter with RemoveFromEffect leaves the effect, the others
    // restart.
    virtual void Stop();
    void Start();
    void ClearParticles();
    void Attach();
    void StopLooping();
    void SetWind(float x, float y, float z);
    void Pause();
    uint16_t Resume();
    void StopAndDisable();
    bool IsLooping() const;
    bool HasEndlessEmitter() const;
    // EffectPosition and EffectWsPosition become the position; each emitter is placed there.
    void SetPosition(const XCoord3f& position);
    // Takes the emitter out of Emitters and out of the effect node's children.
    void RemoveEmitter(XPfxEmitter* pEmitter);

    // Run-time state, never stored: the time of the last update (-0.0001 before the first) and the
    // effect's world placement at its end.
    float GetLastUpdateTime() const { return m_LastUpdateTime; }
    void SetLastUpdateTime(float fTime) { m_LastUpdateTime = fTime; }
    const XCoord3f& GetPreviousPosition() const { return m_PreviousPosition; }
    const XQuat& GetPreviousRotation() const { return m_PreviousRotation; }

    const XBoundBox& GetPfxBoundBox() const { return m_PfxBoundBox; }
    void SetPfxBoundBox(const XBoundBox& v) { m_PfxBoundBox = v; }
    uint32_t GetPfxBoundMode() const { return m_PfxBoundMode; }
    void SetPfxBoundMode(uint32_t v) { m_PfxBoundMode = v; }
    uint32_t GetEmitterCount() const { return m_Emitters->GetCount(); }
    // Null beyond the list, with a report; entries read from files may be null.
    XPfxEmitter* GetEmitterAt(uint32_t n) const { return static_cast<XPfxEmitter*>(XS::ReferenceAt(m_Emitters, n)); }
    void AppendEmitter(XPfxEmitter* p) { XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPfxEffect, m_Emitters), p); }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool v) { m_CastShadows = v; }
    float GetStartTime() const { return m_StartTime; }
    void SetStartTime(float v) { m_StartTime = v; }
    float GetMaxDuration() const { return m_MaxDuration; }
    void SetMaxDuration(float v) { m_MaxDuration = v; }
    bool GetInitialized() const { return m_Initialized; }
    void SetInitialized(bool v) { m_Initialized = v; }
    bool GetIsPaused() const { return m_IsPaused; }
    void SetIsPaused(bool v) { m_IsPaused = v; }
    bool GetStartNow() const { return m_StartNow; }
    void SetStartNow(bool v) { m_StartNow = v; }
    float GetCurrentEffectTime() const { return m_CurrentEffectTime; }
    void SetCurrentEffectTime(float v) { m_CurrentEffectTime = v; }
    float GetTotalPausedTime() const { return m_TotalPausedTime; }
    void SetTotalPausedTime(float v) { m_TotalPausedTime = v; }
    float GetTimePaused() const { return m_TimePaused; }
    void SetTimePaused(float v) { m_TimePaused = v; }
    uint16_t GetPauseCount() const { return m_PauseCount; }
    void SetPauseCount(uint16_t v) { m_PauseCount = v; }
    bool GetEffectActive() const { return m_EffectActive; }
    void SetEffectActive(bool v) { m_EffectActive = v; }
    bool GetAutoDisable() const { return m_AutoDisable; }
    void SetAutoDisable(bool v) { m_AutoDisable = v; }

protected:
    ~XPfxEffect() override;

    XBoundBox m_PfxBoundBox;
    uint32_t m_PfxBoundMode;
    QelArray* m_Emitters;
    bool m_CastShadows;
    float m_StartTime;
    float m_MaxDuration;
    bool m_Initialized;
    bool m_IsPaused;
    bool m_StartNow;
    float m_CurrentEffectTime;
    float m_TotalPausedTime;
    float m_TimePaused;
    uint16_t m_PauseCount;
    bool m_EffectActive;
    bool m_AutoDisable;

    float m_LastUpdateTime;
    XCoord3f m_PreviousPosition;
    XQuat m_PreviousRotation;

private:
    static const XFieldRecord c_fields[];
};
