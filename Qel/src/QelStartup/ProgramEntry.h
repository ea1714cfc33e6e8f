#pragma once
// The program's entry sequence, which the Linux main calls with its arguments and the game's
// main function:
//
//   1. the accessibility short-cuts are saved and switched off (restored on every way out);
//   2. every library registers its units and classes, the event log is configured and the
//      engine base starts;
//   3. the command line is kept as words (argv[1..], already split by the host) and reachable
//      through GetCurrentCmdLine while the game's main function runs;
//   4. the game's main function runs;
//   5. the engine base stops, then the event log closes.
//
// An exception that leaves the game's main function or the engine start ends the run quietly:
// the engine stop and the event-log close are skipped, the command line is no longer reachable
// and the accessibility settings are restored all the same. The entry always answers 0.

#include "port/win32/AccessibilityShortcuts.h"

using GameMainFunction = void (*)();

int QelProgramEntry(int argc, const char* const* argv, GameMainFunction pfnGameMain,
                    port::AccessibilityShortcuts& shortcuts);
