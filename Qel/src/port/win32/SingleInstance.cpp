/*
 * Derives a lock file name from a hash of the run folder and takes an exclusive flock on that file
 * without waiting. A successful try keeps its descriptor in a process-wide list, because closing
 * it gives the lock up. The list has no mutex, so calls from several threads must be ordered by
 * the caller.
 */
#include "port/win32/SingleInstance.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace port {

namespace {

std::vector<int>& HeldLocks()
{
    static std::vector<int> s_held;
    return s_held;
}

// FNV-1a, 64 bits: stable across runs and builds.
uint64_t HashPath(const std::string& path)
{
    uint64_t uHash = 14695981039346656037ull;
    for (const unsigned char c : path) {
        uHash ^= c;
        uHash *= 1099511628211ull;
    }
    return uHash;
}

std::string RealPath(const std::string& path)
{
    char* pszReal = realpath(path.c_str(), nullptr);
    // A folder that cannot be resolved is hashed as written, so its different spellings then give
    // different lock files.
    if (!pszReal) return path;
    std::string real(pszReal);
    free(pszReal);
    return real;
}

}  // namespace

std::string SingleInstanceLockPath(const char* pszName, const std::string& runtimeFolder, const std::string& runFolder)
{
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(HashPath(RealPath(runFolder))));
    return runtimeFolder + "/" + pszName + "-" + digits;
}

SingleInstanceTry TryTakeSingleInstance(const std::string& lockPath)
{
    SingleInstanceTry attempt;
    // O_CLOEXEC keeps an executed program from inheriting the descriptor and holding the lock on;
    // O_NOFOLLOW refuses a symbolic link as the file.
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        attempt.error = std::strerror(errno);
        return attempt;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        HeldLocks().push_back(fd);
        attempt.result = SingleInstanceResult::kTaken;
        return attempt;
    }
    // Saved first, since close may overwrite errno.
    const int nError = errno;
    close(fd);
    if (nError == EWOULDBLOCK) {
        attempt.result = SingleInstanceResult::kAlreadyRunning;
    } else {
        attempt.error = std::strerror(nError);
    }
    return attempt;
}

void ReleaseSingleInstances()
{
    for (const int fd : HeldLocks()) close(fd);
    HeldLocks().clear();
}

}  // namespace port
