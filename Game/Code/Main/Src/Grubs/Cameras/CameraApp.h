#pragma once
// The running application as the camera code sees it: the scene camera it holds, for the
// projections between the world, the screen and the HUD, and the graphical resource manager the
// cameras' rigs come from.

#include "XS/XCamera.h"

#include "XBase/QelPtr.h"
#include "app/IXResourceManagers.h"
#include "app/Qel3dAppBase.h"

namespace CameraApp {

// The one 3-D application, or null (headless runs and tests have none).
QelHelp::Qel3dAppBase* Find();

// Whether the application draws frames: false only for one that never draws (/NORENDER: a
// headless match), true without an application (most tests). Work whose only output is drawing
// is skipped where it is false; what is heard or read by the game is not.
bool DrawsFrames();

// The application's held camera as the scene graph's camera. A held camera of another class
// gives null, reported the first time.
QelPtr<XCamera> HeldCamera(QelHelp::Qel3dAppBase& app);

// The render passes of the game's background meshes, where the cameras' rigs are placed.
inline constexpr const char* kRigLayers = "MainBack:Background,BackgroundShadow:Shadow";

// A new instance of the mesh resource in the rig layers. S_FALSE, making nothing, without a
// graphical resource manager (headless runs and most tests); the manager's failure otherwise (a
// resource that is not a mesh fails too).
HRESULT CreateRig(const char* pszName, QelPtr<IXMeshInstance>& pOut);

}  // namespace CameraApp
