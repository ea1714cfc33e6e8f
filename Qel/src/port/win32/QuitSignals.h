#pragma once
// Stands in for the console's close and Ctrl+C events: SIGINT and SIGTERM set a flag that the
// main loop reads between frames, where quitting is safe. The first signal restores the default
// action, so a second Ctrl+C ends a process that does not react, and starts a grace period: a
// process still there when it runs out (its main loop stuck, or its end waiting on something that
// never comes) says so on stderr and ends by the signal it was sent, as a test runner or a desktop
// session asking it to end expects.

namespace port {

// A clean end (the game's shutdown, the sanitizers' checks at exit) takes a few seconds.
inline constexpr unsigned kQuitGraceSeconds = 30;

// Installs the handlers for SIGINT and SIGTERM.
void InstallQuitSignals(unsigned uGraceSeconds = kQuitGraceSeconds);
// Whether a quit signal came since the last call; the flag is cleared.
bool TakeQuitRequest();
// Sets the flag as a signal would, without the grace period (tests, a menu's close).
void RequestQuit();

}  // namespace port
