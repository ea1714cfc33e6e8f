#pragma once
// Stands in for the console's close and Ctrl+C events: SIGINT and SIGTERM set a flag that the
// main loop reads between frames, where quitting is safe. The first signal restores the default
// action, so a second Ctrl+C ends a process that does not react.

namespace port {

// Installs the handlers for SIGINT and SIGTERM.
void InstallQuitSignals();
// Whether a quit signal came since the last call; the flag is cleared.
bool TakeQuitRequest();
// Sets the flag as a signal would (tests).
void RequestQuit();

}  // namespace port
