/*
 * Apart from one stored pointer, the current render manager, these functions keep no state and
 * pass each request on. The factory shortcuts ask the object manager for an object by class, while
 * the instance getters ask it for the one registered under that class. The results are mostly
 * plain IXUnknown pointers, so the caller has to query for the interface it needs; GetHttpServer
 * does that step itself. The task manager and the graphical resource manager come from TaskManager
 * and the running task application instead.
 */
#include "app/QelAppServices.h"

#include "app/IXMediaManagers.h"
#include "app/IXOnlineManagers.h"
#include "app/IXRenderManager.h"
#include "app/IXResourceManagers.h"
#include "app/InputService.h"
#include "app/QelTaskAppBase.h"
#include "app/TaskManager.h"
#include "app/TimerService.h"
#include "devservers/IXHttpServer.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMultiStorage.h"
#include "XBase/XNullStream.h"

namespace {

// Holds no reference, so it does not keep the manager alive: another manager or null has to be set
// before the current one is destroyed.
IXRenderManager* g_pCurrentRenderManager = nullptr;

IXUnknown* CreateByClass(const GUID& clsid)
{
    return Qelmo::Get()->CreateObject(clsid);
}

IXUnknown* InstanceOfClass(const GUID& clsid)
{
    return Qelmo::Get()->GetInstance(clsid);
}

}  // namespace

IXRenderManager* QelGetRenderManager()
{
    return g_pCurrentRenderManager;
}

IXRenderManager* QelSetRenderManager(IXRenderManager* pRenderManager)
{
    // Answering the old pointer lets a caller put it back later. Passing null leaves no manager
    // current.
    IXRenderManager* const pPrevious = g_pCurrentRenderManager;
    g_pCurrentRenderManager = pRenderManager;
    return pPrevious;
}

void AddRenderEventHandler(IXRenderEventHandler* pHandler)
{
    // A handler offered while no manager is current is dropped, not queued, and handlers are not
    // carried over when another manager becomes current.
    if (g_pCurrentRenderManager) g_pCurrentRenderManager->AddEventHandler(pHandler);
}

void RemoveRenderEventHandler(IXRenderEventHandler* pHandler)
{
    // Goes to the manager that is current now, so a handler has to be removed before the manager
    // it was added to is replaced.
    if (g_pCurrentRenderManager) g_pCurrentRenderManager->RemoveEventHandler(pHandler);
}

const GUID* GetAnalyticsManagerClassId()
{
    return &CLSID_XAnalyticsManager;
}

const GUID* GetCorvidAnalyticsManagerClassId()
{
    return &CLSID_XCorvidAnalyticsManager;
}

const GUID* GetMovieManagerClassId()
{
    return &CLSID_XMovieManager;
}

const GUID* GetRenderManagerClassId()
{
    return &CLSID_XOpenGLRenderManager;
}

IXUnknown* CreateMultiStorage()
{
    return CreateByClass(CLSID_XMultiStorage);
}

IXUnknown* CreateNullStream()
{
    return CreateByClass(CLSID_XNullStream);
}

IXUnknown* CreateRenderManager()
{
    // Names the same class as GetRenderManagerClassId; a change of renderer has to touch both.
    return CreateByClass(CLSID_XOpenGLRenderManager);
}

IXUnknown* CreateInputServiceObject()
{
    return CreateByClass(CLSID_InputService);
}

IXUnknown* CreateMovieManagerObject()
{
    return CreateByClass(CLSID_XMovieManager);
}

IXUnknown* CreateHttpManagerObject()
{
    return CreateByClass(CLSID_XHttpManager);
}

IXUnknown* CreateDataResourceManagerObject()
{
    return CreateByClass(CLSID_XDataResourceManager);
}

IXUnknown* CreateTaskManagerObject()
{
    return CreateByClass(CLSID_TaskManager);
}

IXUnknown* CreateTimerServiceObject()
{
    return CreateByClass(CLSID_TimerService);
}

IXUnknown* CreateAudioManagerObject()
{
    return CreateByClass(CLSID_XAudioManager);
}

IXHttpServer* GetHttpServer()
{
    IXUnknown* const pUnknown = InstanceOfClass(CLSID_XHttpServer);
    if (!pUnknown) return nullptr;
    // The object manager holds the instance; the query's reference is handed straight back.
    void* pv = nullptr;
    // A missing instance and an instance that refuses the interface look the same to the caller:
    // null. A pointer that does come back is borrowed, so the caller must not release it.
    if (XFAILED(pUnknown->QueryInterface(IID_IXHttpServer, &pv))) return nullptr;
    IXHttpServer* const pServer = static_cast<IXHttpServer*>(pv);
    pServer->Release();
    return pServer;
}

IXUnknown* GetOglApiResourceManager()
{
    return InstanceOfClass(CLSID_XOglApiResourceManager);
}

IXUnknown* GetResourceManagerRoot()
{
    return InstanceOfClass(CLSID_XResourceManager);
}

TaskManager* GetTaskManagerInstance()
{
    return TaskManager::GetInstance();
}

IXUnknown* GetAppGraphicalResourceManager()
{
    QelHelp::QelTaskAppBase* const pApp = QelHelp::QelTaskAppBase::GetTaskApp();
    // The null test covers calls made while no task application exists. The manager is read from
    // the application on every call, not cached here.
    return pApp ? pApp->GetRendererResourceManager() : nullptr;
}
