/*
 * Registers the spectator's class under its own identifier; its behaviour is LocalCamera's.
 */
#include "Grubs/Cameras/LocalSpectatorCam.h"

GRUBS_IMPLEMENT_TASK_CLASS(LocalSpectatorCam, LocalCamera, XEntityClass, &CLSID_LocalSpectatorCam);
