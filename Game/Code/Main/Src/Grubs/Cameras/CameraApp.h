#pragma once
// The running application as the camera code sees it: the scene camera it holds, for the
// projections between the world, the screen and the HUD.

#include "XS/XCamera.h"

#include "XBase/QelPtr.h"
#include "app/Qel3dAppBase.h"

namespace CameraApp {

// The one 3-D application, or null (headless runs and tests have none).
QelHelp::Qel3dAppBase* Find();

// The application's held camera as the scene graph's camera. A held camera of another class
// gives null, reported the first time.
QelPtr<XCamera> HeldCamera(QelHelp::Qel3dAppBase& app);

}  // namespace CameraApp
