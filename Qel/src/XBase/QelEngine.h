#pragma once
// The engine base's start and stop, and the process-wide values other subsystems share
// through it.
//
// The program's entry registers every library's units and classes, configures the event log and
// then calls QelEngineStart: logging starts (unless it runs already), the registered classes go to the
// object manager, the object manager learns the logon name of the user, the component registry is
// finished and every unit starts with its modules. QelEngineStop, called last, undoes it in the
// opposite order. Main thread only.

#include "XBase/QelTypes.h"

#include <atomic>
#include <cstdint>

// A unit that fails to start is reported (the check names the failure) and the engine counts as
// started all the same; InitialiseUnits may be called again to start the rest. When the classes
// cannot be handed to the object manager the engine stays not started.
void QelEngineStart();
// 0 after a stop; 1, doing nothing, when the engine was not started.
int QelEngineStop();
bool QelEngineIsStarted();
// True once a stop has run.
bool QelEngineIsStopped();

// The program's main window (the OpenGL window sets it when it creates its window); null before.
void* QelGetMainWindow();
void QelSetMainWindow(void* pWindow);

// Set by the game while the window must not confine the mouse cursor; false at start.
bool QelGetReleaseCursor();
void QelSetReleaseCursor(bool bRelease);

// Unattended mode: raised by a batch entry point of the program (never cleared there). Draw-time
// lookups that would stop a person at a report then fail quietly instead.
extern bool g_bUnattended;

// While nonzero, renderer and audio updates do nothing (a frame returns at once). Read without a
// lock from any thread.
extern uint8_t g_bSuspendUpdates;
// Updates in progress (a frame raises it for its whole length); changed only atomically.
extern std::atomic<int32_t> g_nRenderBusy;

// A handler the game installs at start-up; the engine keeps it and never calls it.
using QelEngineHandler = void (*)();
QelEngineHandler QelGetEngineHandler();
void QelSetEngineHandler(QelEngineHandler pfnHandler);
