#pragma once
// A particle effect of the geometry family: a scene node holding XPfxEmitterGeom emitters, with
// the names of the layers it draws in. Besides the node's BoundBox and BoundMode it stores its own;
// the state of a running effect (Initialized .. AutoDisable) is run-time fields, never stored.

#include "XS/XPfxEffectBase.h"
#include "media/MediaClassSetup.h"
#include "media/XPfxEmitterGeom.h"
#include "XMath/XBound.h"
#include "XMath/XCoord.h"
#include "XMath/XQuat.h"

#include "XS/XSClassSetup.h"

#include "XBase/XMFImpl.h"

inline constexpr GUID CLSID_XPfxParticleEffect = QelMakeGuid("{1F20C9CF-A588-4A00-877B-EAC1B3B42162}");

class XPfxParticleEffect : public XPfxEffectBase
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPfxParticleEffect(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // ---- The runtime ----
    // Advances the effect to the absolute time t (a monotonic clock in seconds): its clock, its
    // emitters' placement and every emitter's update. A time that is no finite number changes
    // nothing.
    void Update(float fTime) override;
    // Whether some emitter would be drawn.
    bool WantsDraw() override;
    // The live particles of every emitter.
    virtual int32_t GetParticleCount() const;
    // Back to the unstarted state: paused time and count cleared, inactive, every emitter restarted.
    virtual void Stop();
    // Places the emitters at the effect's world placement and starts the effect at its next update.
    void Start();
    // No more emission or looping: the effect ends once its particles have died.
    void ClearParticles();
    // Initialises every emitter for this effect and owns the emitters its shapes draw.
    void Attach();
    void StopLooping();
    void SetWind(float x, float y, float z);
    // The pause count: the effect's clock stands still from the next update while it is above 0.
    void Pause();
    // Lowers the pause count unless it is 0; answers the count left.
    uint16_t Resume();
    // Stop, then not running and inactive.
    void StopAndDisable();
    // Some emitter loops its particles.
    bool IsLooping() const;
    // Some emitter emits for ever (EmitterLifeSpan -1).
    bool HasEndlessEmitter() const;
    // EffectPosition and EffectWsPosition become the position; each emitter is placed there.
    void SetPosition(const XCoord3f& position);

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
    XPfxEmitterGeom* GetEmitterAt(uint32_t n) const
    {
        return static_cast<XPfxEmitterGeom*>(XS::ReferenceAt(m_Emitters, n));
    }
    void AppendEmitter(XPfxEmitterGeom* p)
    {
        XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPfxParticleEffect, m_Emitters), p);
    }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool v) { m_CastShadows = v; }
    float GetStartTime() const { return m_StartTime; }
    void SetStartTime(float v) { m_StartTime = v; }
    float GetMaxDuration() const { return m_MaxDuration; }
    void SetMaxDuration(float v) { m_MaxDuration = v; }
    const XString& GetLayerNames() const { return m_LayerNames; }
    void SetLayerNames(const XString& v) { m_LayerNames = v; }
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
    ~XPfxParticleEffect() override;

    XBoundBox m_PfxBoundBox;
    uint32_t m_PfxBoundMode;
    QelArray* m_Emitters;
    bool m_CastShadows;
    float m_StartTime;
    float m_MaxDuration;
    XString m_LayerNames;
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
