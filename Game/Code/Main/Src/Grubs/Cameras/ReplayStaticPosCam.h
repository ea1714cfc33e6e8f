#pragma once
// The replay camera with a fixed eye: at its start it stands over the middle of the shot's
// launch and impact (the duplicate's eye when the replay recorded neither), raised by OffsetY and
// moved back by Distance, and from then on only turns to what the tracking camera follows. When
// the landscape limits hold its look-at back it pushes its eye past the look-at by OverrunPct of
// their distance.
//
// Settings under "ReplayStaticPosCam": OffsetY, Distance, OverrunPct and the replay keys.

#include "Grubs/Cameras/ReplayCamera.h"

inline constexpr GUID CLSID_ReplayStaticPosCam = QelMakeGuid("{4B6F6D56-A30C-433D-8D69-0B1169D0BD0C}");

class ReplayStaticPosCam : public ReplayCamera
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    const char* GetReplayName() const override { return "ReplayStaticPosCam"; }
    void OnReplayStart() override;
    void OnReplayUpdate() override;
    void OnReplayStop() override {}

    TrackingCamera* GetTrackingCamera() const { return m_pTracking; }

private:
    // Null when the duplicate is not a tracking camera: the camera then looks where its duplicate
    // looks.
    TrackingCamera* m_pTracking = nullptr;
};
