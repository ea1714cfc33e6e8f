#pragma once
// The camera that follows the action during a turn. It follows no fixed object: it watches the
// world's activity list (Grubs/World/ActivityMan.h) and follows the most interesting recent
// activity. Minimum look times keep it from flicking between activities, an activity time-out
// and a "lost" state deal with activities that end, and a box in the middle of the screen lets
// the followed object move freely before the camera pans. The view side shows it during play,
// forces it to look at points, snaps it to positions and reads what it follows.
//
// The selection runs in the graphical pass once after each logical update (SelectDue), while
// Enabled is set. Every time here is the game clock (GameClock), not the pass's time.
//
// Settings ("Camera" section): TrackingMinInterestLevel, TrackingMinLookTimeEqual,
// TrackingMinLookTimeMore, TrackingMinLookTimeInactive, ForceLookAtTimeout and ActivityTimeout
// (ms) directly under it; TrackCam.{InitialPositionBlendSpeed, InitialLookAtBlendSpeed,
// LookAtBlendSpeedInc, LookAtBlendSpeedMax, ZoomOutAtHotseat}; per zoom level
// <Level>.TrackCam.{OffsetY, Bounds.Hori, Bounds.Vert} and the base's LookDelay.
//
// Every field here is graphical state: the run is LocalCamera's (29 bytes), and a restore resets
// what the camera follows.

#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Cameras/PeekPokeData.h"

#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

inline constexpr GUID CLSID_TrackingCamera = QelMakeGuid("{7E0BC64D-5FAC-44DF-AB73-D7B821FDD294}");

enum eTrackingFlag : uint32_t
{
    kTrackingFlag_Enabled = 6,        // the selection runs; cleared by the match flow
    kTrackingFlag_ForceLookAt = 7,    // a forced look-at waits to be applied
    kTrackingFlag_TargetChanged = 8,  // the last selection took another object
    kTrackingFlag_TargetLost = 9,     // the followed object left the activity list
    kTrackingFlag_SelectDue = 10,     // set by each logical update, consumed by the graphical one
};

class TrackingCamera : public LocalCamera
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kNone = 0xFFFFFFFF;
    // The level stored while nothing is followed.
    static constexpr int32_t kUnfollowedLevel = 1;

    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    void OnPostRestore() override;
    const char* GetName() const override { return "TrackCam"; }
    float GetPositionBlendSpeed() const override { return m_fPositionBlendSpeed; }
    float GetLookAtBlendSpeed() const override { return m_fLookAtBlendSpeed; }

    // Selection on; with ZoomOutAtHotseat the desired distance becomes the Far distance.
    void StartTracking();
    // With ZoomOutAtHotseat the desired distance becomes the hot-seat distance (Mid's).
    void ZoomOutForHotSeat();
    // The three switch times from now on.
    void ResetLookTimers();
    // The view jumps to look at the point from OffsetY above it, at the desired distance.
    void SnapTo(float x, float y);
    // The camera turns to the point for ForceLookAtTimeout ms.
    void LookAtPoint(float x, float y);
    // The camera turns to the followed object's target position; nothing while nothing is followed.
    void LookAtFollowed();

    bool IsFollowing() const { return m_Followed != g_NullTrackable; }
    // The followed level, 0 while nothing is followed.
    int32_t GetFollowedLevel() const { return IsFollowing() ? m_nFollowedLevel : 0; }
    TrackableHandle GetFollowed() const { return m_Followed; }
    const XVector3f& GetTargetPosition() const { return m_Target; }
    const XVector3f& GetPreviousTargetPosition() const { return m_PreviousTarget; }
    uint32_t GetActivityTimeOutEnd() const { return m_uActivityTimeOutEnd; }
    void SetActivityTimeOutEnd(uint32_t uTime) { m_uActivityTimeOutEnd = uTime; }
    uint32_t GetForcedLookAtEnd() const { return m_uForcedLookAtEnd; }

    // The selection of the activity to follow, at the game time now.
    void SelectActivity(uint32_t uNow);
    // The desired view for the followed object or the forced look-at, at the game time now.
    void UpdateTargets(uint32_t uNow);

private:
    // The per-level settings of the zoom level nearest to the desired distance.
    struct LevelSettings
    {
        float fOffsetY = 0.0f;
        float fHori = 0.0f;
        float fVert = 0.0f;
    };
    LevelSettings ReadLevelSettings() const;
    void Follow(TrackableHandle candidate, int32_t nLevel, uint32_t uNow);
    void DropFollowed();
    // Reads the followed object's position after a selection; drops it when it no longer answers.
    void ReadFollowedPosition();
    // Pans just far enough to bring the target back onto the edge of the screen box.
    void PanToBox(const LevelSettings& level);
    void ResetSwitchTimes(uint32_t uNow);
    bool IsZoomOutAtHotSeat() const;

    XVector3f m_Target{};
    XVector3f m_PreviousTarget{};
    TrackableHandle m_Followed = g_NullTrackable;
    int32_t m_nFollowedLevel = kUnfollowedLevel;
    uint32_t m_uSwitchEqual = 0;
    uint32_t m_uSwitchMore = 0;
    uint32_t m_uSwitchInactive = 0;
    float m_fPositionBlendSpeed = 0.0f;
    float m_fLookAtBlendSpeed = 0.0f;
    uint32_t m_uLastUpdateTime = 0;
    uint32_t m_uActivityTimeOutEnd = kNone;
    uint32_t m_uForcedLookAtEnd = kNone;
    XVector2f m_ForcedLookAt{};
    bool m_bFollowTarget = false;
    float m_fHotSeatDistance = 0.0f;
};
