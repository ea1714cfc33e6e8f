#pragma once
// The default camera of a spectator: a local camera with its own class record and nothing else.

#include "Grubs/Cameras/LocalCamera.h"

inline constexpr GUID CLSID_LocalSpectatorCam = QelMakeGuid("{13244396-370A-4FE5-B5AF-A71302FFCD06}");

class LocalSpectatorCam : public LocalCamera
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};
