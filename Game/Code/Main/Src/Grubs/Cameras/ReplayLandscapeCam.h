#pragma once
// The replay camera that shows the whole landscape: at its start it takes the view of its
// duplicate (the intro camera's, posed over the landscape) and then holds it.

#include "Grubs/Cameras/ReplayCamera.h"

inline constexpr GUID CLSID_ReplayLandscapeCam = QelMakeGuid("{48A3C5B3-5520-450C-A1EA-5CB7298B255D}");

class ReplayLandscapeCam : public ReplayCamera
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    const char* GetReplayName() const override { return "ReplayLandscapeCam"; }
    void OnReplayStart() override;
    void OnReplayUpdate() override {}
    void OnReplayStop() override {}
};
