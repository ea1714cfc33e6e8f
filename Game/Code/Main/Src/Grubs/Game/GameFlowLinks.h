#pragma once
// How the game flow's steps reach the systems around them: the application, the platform, the
// front end, the render manager, the GUI's root grid, the fade manager, and objects made by class
// name. Shared by the flow's source files, and by the round logic for the UI lock it releases.

#include "Grubs/Game/GameApp.h"
#include "Grubs/Online/IGamePlatform.h"

#include "XBase/QelPtr.h"

class GameFlow;
class IXOpenGLRenderManager;

namespace GameFlowLinks {

QelPtr<IGamePlatform> FindPlatform();
QelPtr<IXOpenGLRenderManager> FindOpenGLRenderManager();

// The language the application chose (0 without an application).
int32_t GetLanguage();
// Whether the application draws frames ("/NORENDER" clears it; false without an application).
bool IsRenderingEnabled();

// The UI lock: the platform's flag, and the GUI core's input lock with it while the core runs.
// Without a platform only the GUI core is told.
void TakeUiLock();
void ReleaseUiLock();

// Whether the fade manager runs a fade (false without one).
bool IsFading();

// A service made by class name and handed to the engine task manager; an unregistered class is
// reported once ("GameFlow: no class is registered for <name>; going on without it").
QelPtr<IXUnknown> CreateService(const char* pszClassName);
// A task object made by class name, started and added as a child of the flow.
void CreateChild(GameFlow& flow, const char* pszClassName);

// Sets the float value of the render manager's cull-and-sort action (its fixed depth).
void SetCullSortValue(float fValue);

}  // namespace GameFlowLinks
