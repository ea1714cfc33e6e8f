#pragma once
// The replay cameras that zoom through the shot, one class in three types: ZoomIn and ZoomOut
// start at the duplicate's eye at InitialDist and InitialZoom and blend to FinalDist and FinalZoom
// between the launch and the impact (at least MinZoomTime ms), looking at what the tracking camera
// follows; Vertigo starts centred on the impact and keeps looking there until the zoom ends.
//
// Settings under "ReplayZoomInCam", "ReplayZoomOutCam" or "ReplayVertigoCam": InitialDist,
// FinalDist, InitialZoom, FinalZoom, MinZoomTime and the replay keys; the box of the tracking
// camera (<Level>.TrackCam.Bounds) decides when the followed object needs turning to.

#include "Grubs/Cameras/ReplayCamera.h"

inline constexpr GUID CLSID_ReplayZoomCam = QelMakeGuid("{CC9B0733-163B-466B-8A5C-18FB93235DE6}");

class ReplayZoomCam : public ReplayCamera
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eZoomType : uint32_t
    {
        kType_ZoomIn = 0,
        kType_ZoomOut = 1,
        kType_Vertigo = 2,
        kType_Num = 3,  // not set yet
    };

    // "ReplayZoomInCam", "ReplayZoomOutCam", "ReplayVertigoCam"; "ReplayZoomCam" (a section the
    // settings do not have) before the type is set.
    const char* GetReplayName() const override;
    // A camera whose type is not set reports "m_Gd.m_eType < kType_Num" and starts nothing.
    void OnReplayStart() override;
    void OnReplayUpdate() override;
    void OnReplayStop() override {}

    // A type of 3 or more is reported ("ZoomTypeEnum < kType_Num") and changes nothing.
    void SetType(uint32_t eZoomType);
    uint32_t GetType() const { return m_eType; }
    uint32_t GetZoomEndTime() const { return m_uZoomEnd; }
    TrackingCamera* GetTrackingCamera() const { return m_pTracking; }
    // 0 before the launch, rising to 1 at the zoom's end.
    float ZoomFraction(uint32_t uNow) const;

private:
    uint32_t m_uMinZoomTime = 0;
    uint32_t m_uZoomEnd = 0;
    float m_fInitialDist = 0.0f;
    float m_fFinalDist = 0.0f;
    float m_fInitialZoom = 1.0f;
    float m_fFinalZoom = 1.0f;
    uint32_t m_eType = kType_Num;
    // Null when the duplicate is not a tracking camera: the camera then follows nothing.
    TrackingCamera* m_pTracking = nullptr;
    bool m_bStarted = false;
};
