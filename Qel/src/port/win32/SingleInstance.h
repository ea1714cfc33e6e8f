#pragma once
// Stands in for a named mutex that marks a running copy of the program: a lock file under
// flock(LOCK_EX | LOCK_NB), kept open until the process ends. The file lives in a private runtime
// folder and is named after the run folder ("<name>-" and 16 hex digits of a hash of its real
// path), so copies in two run folders run side by side and two in one do not.

#include <cstdint>
#include <string>

namespace port {

enum class SingleInstanceResult
{
    kTaken,
    kAlreadyRunning,
    kFailed,
};

struct SingleInstanceTry
{
    SingleInstanceResult result = SingleInstanceResult::kFailed;
    // The system's text when the lock could not be made at all.
    std::string error;
};

// The lock file's path for a program name, a runtime folder and a run folder.
std::string SingleInstanceLockPath(const char* pszName, const std::string& runtimeFolder, const std::string& runFolder);

// One try. Taken: the descriptor stays open for the rest of the process. Already running: the
// descriptor of this try is closed again.
SingleInstanceTry TryTakeSingleInstance(const std::string& lockPath);

// The descriptors this process holds are closed (tests).
void ReleaseSingleInstances();

}  // namespace port
