#pragma once
// Free functions through which engine and game code reach shared services without holding their
// managers: the current render manager, class identifiers and factory shortcuts of the engine's
// managers, the developer web server and the application's own managers.
//
// Objects made by the Create... shortcuts come with count 0 and belong to nobody: the caller
// takes the first reference. Instances found by class (GetHttpServer, GetOglApiResourceManager,
// GetResourceManagerRoot) stay registered with the object manager, which holds them.

#include "XBase/IXUnknown.h"

class IXRenderManager;
class IXRenderEventHandler;
class IXHttpServer;
class TaskManager;

// The render manager that made itself current, or null; no reference added.
IXRenderManager* QelGetRenderManager();
// Makes the manager current (the render manager's constructor calls it) and answers the previous one.
IXRenderManager* QelSetRenderManager(IXRenderManager* pRenderManager);
// Both do nothing while no render manager is current.
void AddRenderEventHandler(IXRenderEventHandler* pHandler);
void RemoveRenderEventHandler(IXRenderEventHandler* pHandler);

const GUID* GetAnalyticsManagerClassId();
const GUID* GetCorvidAnalyticsManagerClassId();
const GUID* GetMovieManagerClassId();
const GUID* GetRenderManagerClassId();

IXUnknown* CreateMultiStorage();
IXUnknown* CreateNullStream();
IXUnknown* CreateRenderManager();
IXUnknown* CreateInputServiceObject();
IXUnknown* CreateMovieManagerObject();
IXUnknown* CreateHttpManagerObject();
IXUnknown* CreateDataResourceManagerObject();
IXUnknown* CreateTaskManagerObject();
IXUnknown* CreateTimerServiceObject();
IXUnknown* CreateAudioManagerObject();

// The one developer web server, made (and started) on first demand; null when its library is not
// in the program.
IXHttpServer* GetHttpServer();
IXUnknown* GetOglApiResourceManager();
// The resource manager root, made on first demand.
IXUnknown* GetResourceManagerRoot();

TaskManager* GetTaskManagerInstance();
// The graphical resource manager that the application read from its render manager; null
// without an application.
IXUnknown* GetAppGraphicalResourceManager();
