/*
 * Looks up the systems the game flow depends on and wraps them so that its steps need few null
 * tests of their own. A lookup that finds nothing yields null, zero or false, and the setters then
 * do nothing. Objects named by class take one of two routes: services go to the engine's task
 * manager, children are started and hung under the flow.
 */
#include "Grubs/Game/GameFlowLinks.h"

#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameFlow.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Online/Platform.h"

#include "XS/IXCullSortAction.h"
#include "app/QelAppServices.h"
#include "app/TaskManager.h"
#include "xsogl/IXOpenGLRenderManager.h"

namespace GameFlowLinks {

QelPtr<IGamePlatform> FindPlatform()
{
    return FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
}


QelPtr<IXOpenGLRenderManager> FindOpenGLRenderManager()
{
    return QueryGameObject<IXOpenGLRenderManager>(QelGetRenderManager(), IID_IXOpenGLRenderManager);
}

int32_t GetLanguage()
{
    const GameApp* pApp = GameApp::Get();
    return pApp ? pApp->GetLanguage() : 0;
}

bool IsRenderingEnabled()
{
    const GameApp* pApp = GameApp::Get();
    return pApp && (pApp->GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayRenderingEnabled);
}

void TakeUiLock()
{
    Platform::LockUi();
    // A lock taken before the GUI core exists reaches only the platform, so SetupGuiInput has to
    // repeat it to the core after Gui::Init.
    if (Gui::CoreImpl::IsInitialised()) Gui::CoreImpl::LockAllInput(true);
}

void ReleaseUiLock()
{
    Platform::UnlockUi();
    if (Gui::CoreImpl::IsInitialised()) Gui::CoreImpl::LockAllInput(false);
}

bool IsFading()
{
    const FadeMan* pFades = FadeMan::GetInstance();
    return pFades && !pFades->IsFadeFinished();
}

QelPtr<IXUnknown> CreateService(const char* pszClassName)
{
    const QelPtr<IXUnknown> pObject = CreateObjectByName("GameFlow", pszClassName);
    const QelPtr<IXSerializable> pSerializable = QueryGameObject<IXSerializable>(pObject, IID_IXSerializable);
    // An object that is not a BaseTask is still returned, just not handed to the task manager.
    BaseTask* pTask = QelDynamicCast<BaseTask>(static_cast<IXSerializable*>(pSerializable));
    if (pTask && TaskManager::GetInstance()) TaskManager::GetInstance()->CreateTask(pTask);
    return pObject;
}

void CreateChild(GameFlow& flow, const char* pszClassName)
{
    const QelPtr<IXSerializable> pObject =
        QueryGameObject<IXSerializable>(CreateObjectByName("GameFlow", pszClassName), IID_IXSerializable);
    TaskObject* pChild = QelDynamicCast<TaskObject>(static_cast<IXSerializable*>(pObject));
    TaskMan* pTaskMan = TaskMan::GetInstance();
    // Both are checked before Start, so no child is started without a parent to go under.
    if (!pChild || !pTaskMan) return;
    pChild->Start();
    pTaskMan->AddChild(&flow, pChild);
}

void SetCullSortValue(float fValue)
{
    const QelPtr<IXOpenGLRenderManager> pRender = FindOpenGLRenderManager();
    // The flow passes 1 for the front end and 0 for a match.
    if (IXCullSortAction* pAction = pRender ? pRender->GetCullSortAction() : nullptr) pAction->SetFixedDepth(fValue);
}

}  // namespace GameFlowLinks
