#pragma once
// The crash translator's game side: a text report in place of the platform's dump writer. Nothing
// is uploaded. The report goes to a file of mode 0600 in QEL_CRASH_DIR, else
// $XDG_STATE_HOME/salvo/crashes, else ~/.local/state/salvo/crashes (made 0700 at start-up).
//
// The handler runs inside a signal handler, where formatting or allocating could deadlock or
// fault again: everything but the exception code is formatted beforehand, by PrepareCrashReports
// and again whenever the crash comment or the build information change, and the handler only
// opens, writes and closes.

#include <cstdint>
#include <string>

// Makes the report folder and formats the report; false when no folder could be made (crashes
// then write nothing).
bool PrepareCrashReports();
// Formats the report again with the current comment and store build number.
void RefreshCrashReport();
// The report file's path, empty before PrepareCrashReports.
std::string GetCrashReportPath();

// Writes the report for the exception code; async-signal-safe.
void GameCrashHandler(uint32_t uCode, const void* pRecord);
