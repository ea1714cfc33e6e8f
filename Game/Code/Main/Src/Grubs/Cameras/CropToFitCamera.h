#pragma once
// The camera that keeps every interesting activity of the world in view at once. The logical pass
// collects the activities of at least CropToFitMinInterestLevel; the graphical pass keeps a list
// of their positions (an activity that ends stays framed for ActivityExpiryDelay ms) and moves to
// the centre of their bounding box, at the smallest distance at which all of them fit the screen
// box of the level (<Level>.CropCam.Bounds). Distance changes of MinZoomChange or less are
// ignored, and after a change the distance holds for ZoomChangeTime ms, so the view does not pump.
//
// Settings: CropToFitMinInterestLevel under "Camera"; CropCam.{ActivityExpiryDelay,
// ZoomChangeTime, ZoomChangeDelta, MinZoomChange, PositionBlendSpeed, LookAtBlendSpeed};
// <Level>.CropCam.{OffsetY, Bounds.Hori, Bounds.Vert, LookDelay}.
//
// The lists are graphical state (the run is LocalCamera's) and hold at most 50 records each; the
// tracked list keeps the order the activities arrived in.

#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Cameras/PeekPokeData.h"
#include "Grubs/Game/PropertyArray.h"

#include <cstdint>

inline constexpr GUID CLSID_CropToFitCamera = QelMakeGuid("{792FA47F-48CF-4E80-92CF-D17FDD238439}");

class CropToFitCamera : public LocalCamera
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kActivityPosMax = 50;
    // The expiry time of a record whose activity is current.
    static constexpr uint32_t kCurrent = 0xFFFFFFFF;

    struct TrackedActivity
    {
        float x = 0.0f;
        float y = 0.0f;
        TrackableHandle activity = g_NullTrackable;
        uint32_t uExpiry = kCurrent;
    };

    void Start() override;
    // Collects the current activities for the next graphical update.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    void OnPostRestore() override;
    const char* GetName() const override { return "CropCam"; }

    uint32_t GetTrackedCount() const { return m_uTrackedCount; }
    const TrackedActivity& GetTracked(uint32_t uIndex) const { return m_Tracked[uIndex]; }
    // The framing starts at the larger of the distance and the Close distance.
    void SetMinDistance(float fDistance);
    float GetMinDistance() const { return m_fMinDistance; }

    // The list the logical update hands over: more than 49 current activities are reported
    // ("kActivityPosMax too low") and leave the lists as they were.
    void TakeActivityList(const TrackableHandle* pList, uint32_t uCount);
    // Refreshes, appends and expires the tracked records at the time, then holds them inside the
    // landscape.
    void UpdateTracked(uint32_t uTime);

private:
    bool IsActive(TrackableHandle activity) const;
    bool IsTracked(TrackableHandle activity) const;
    void Append(TrackableHandle activity, float x, float y);
    void ClampToLandscape(TrackedActivity& record) const;
    // The smallest distance from the minimum at which every tracked position fits the box with
    // the eye over the centre; the Far distance at most.
    float FitDistance(float cx, float cy, float fOffsetY, float fHori, float fVert);
    float ReadZoomStep();

    uint32_t m_uHoldEnd = 0;
    float m_fMinDistance = 0.0f;
    uint32_t m_uTrackedCount = 0;
    PropertyArray<TrackedActivity, kActivityPosMax> m_Tracked;
    bool m_bNewList = false;
    uint32_t m_uActiveCount = 0;
    PropertyArray<TrackableHandle, kActivityPosMax> m_Active;
    bool m_bFullReported = false;
    bool m_bStepReported = false;
};
