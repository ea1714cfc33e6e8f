#pragma once
// The base of the cameras that show a turn played back as a replay. A replay camera starts from
// the view of another camera (its duplicate), finds the shot's launch and impact among the events
// recorded in the replay, and slows the game down around the impact through the application's
// time scale. The view side starts a replay camera by setting Start and stops it by setting Stop;
// the next graphical update acts on them.
//
// Each kind names its own section of the "Camera" settings (GetReplayName): SloMoBeforeImpact
// and SloMoAfterImpact (ms) and SloMoRate are read there at every start, with the tweak fallback
// that a key the section lacks reads the section's own value.
//
// The time scale is written only while the camera is active, and put back to 1.0 when a running
// camera stops. It paces the passes; the 33 ms logical step never changes.
//
// Every field here is graphical state; the run is LocalCamera's (29 bytes).

#include "Grubs/Cameras/LocalCamera.h"

#include <cstdint>

class TrackingCamera;
struct ReplayEvent;

inline constexpr GUID CLSID_ReplayCamera = QelMakeGuid("{5E6A6323-6318-40F0-AB73-E93148850AC8}");

enum eReplayFlag : uint32_t
{
    kReplayFlag_Start = 4,    // start requested
    kReplayFlag_Running = 5,
    kReplayFlag_Stop = 6,     // stop requested
};

// The kinds of recorded replay events the cameras read.
enum eReplayCameraEvent : uint32_t
{
    kReplayCameraEvent_Impact = 6,
    kReplayCameraEvent_Deployed = 9,   // the launch, when no release was recorded; its value names a replay camera kind
    kReplayCameraEvent_Released = 10,  // the launch
};

class ReplayCamera : public LocalCamera
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The local camera's start; times at 0, time scale 1.0.
    void Start() override;
    // Stop, start or the running step (slow motion, the kind's update), then the local camera's
    // update.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    void OnKill() override {}

    // ---- The kinds' operations. In this base each reports "This virtual method should always be
    // overridden!" and does nothing.
    // The kind's section of the settings.
    virtual const char* GetReplayName() const;
    virtual void OnReplayStart();
    virtual void OnReplayUpdate();
    virtual void OnReplayStop();

    // The camera whose view a start takes; a null camera is reported ("pDuplicateCam") and kept
    // out. Not counted: the view side owns both.
    void SetDuplicate(BaseCamera* pDuplicateCam);
    BaseCamera* GetDuplicate() const { return m_pDuplicate; }

    uint32_t GetLaunchTime() const { return m_uLaunchTime; }
    uint32_t GetImpactTime() const { return m_uImpactTime; }
    uint32_t GetStartTime() const { return m_uStartTime; }
    // The scale the running camera computed last (1.0 outside the slow motion).
    float GetTimeScale() const { return m_fTimeScale; }
    // Whether the game time lies in the slow motion around the impact: from SloMoBeforeImpact
    // before it (not before 0) to SloMoAfterImpact after it, both included.
    bool IsInSlowMotion(uint32_t uNow) const;

    // The first recorded event of the kind in the replay being played back; null when there is
    // none or nothing is played back.
    static const ReplayEvent* FindFirstEvent(uint32_t uKind);
    // Whether an event's position can place a camera (events come from replay files).
    static bool HasFinitePosition(const ReplayEvent& event);

protected:
    // The duplicate when it is a tracking camera, else null.
    TrackingCamera* DuplicateAsTracking() const;
    // Keys of the kind's section; a key that cannot be read is reported and the value stays.
    float ReadReplayFloat(const char* pszKey, float fValue = 0.0f) const;
    uint32_t ReadReplayUnsigned(const char* pszKey, uint32_t uValue = 0) const;

private:
    void StartReplay(uint32_t uNow);
    void StopReplay();
    // The application's time scale, when there is an application.
    static void SetAppTimeScale(float fScale);

    BaseCamera* m_pDuplicate = nullptr;
    uint32_t m_uLaunchTime = 0;
    uint32_t m_uImpactTime = 0;
    uint32_t m_uStartTime = 0;
    uint32_t m_uSloMoBeforeImpact = 0;
    uint32_t m_uSloMoAfterImpact = 0;
    float m_fSloMoRate = 1.0f;
    float m_fTimeScale = 1.0f;
};
