/*
 * Copies the duplicate's view once at the start of the replay; without a duplicate the camera
 * keeps its own.
 */
#include "Grubs/Cameras/ReplayLandscapeCam.h"

GRUBS_IMPLEMENT_TASK_CLASS(ReplayLandscapeCam, ReplayCamera, XEntityClass, &CLSID_ReplayLandscapeCam);

void ReplayLandscapeCam::OnReplayStart()
{
    if (BaseCamera* pDuplicate = GetDuplicate()) CopyViewFrom(*pDuplicate, *this);
}
