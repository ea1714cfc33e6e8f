#include "port/win32/HostFiles.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace port {

namespace {

// An open descriptor, closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Hands the descriptor over; this one no longer closes it.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    return i == a.size() && b[i] == '\0';
}

bool IsTooLong(const char* pszName)
{
    return ::strnlen(pszName, kMaxHostPath + 1) > kMaxHostPath;
}

// The entry of the folder open as dirFd whose name matches ignoring case; empty when there is none.
std::string FindEntryIgnoringCase(int dirFd, const std::string& name)
{
    std::string found;
    Descriptor listing(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.IsOpen()) return found;
    DIR* pDir = ::fdopendir(listing.Get());
    if (!pDir) return found;
    listing.Release();  // the listing owns it now
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (!EqualIgnoringCase(name, pEntry->d_name)) continue;
        // readdir's order is the file system's; the byte order keeps the choice stable.
        if (found.empty() || found.compare(pEntry->d_name) > 0) found = pEntry->d_name;
    }
    ::closedir(pDir);
    return found;
}

// Gives each component of path that does not exist as written the spelling of the entry that
// matches it ignoring case, in place (a match has the same length), walking from the folder
// dirFd (AT_FDCWD: the working folder) one component at a time through folder descriptors, so
// that no part of the name is looked up twice. From the first component without a match on, the
// rest stays as written.
void MatchCase(int dirFd, std::string& path)
{
    Descriptor root;
    if (!path.empty() && path[0] == '/') {
        root = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        dirFd = root.Get();
    }
    Descriptor folder;
    for (size_t nStart = 0; nStart < path.size();) {
        size_t nEnd = path.find('/', nStart);
        if (nEnd == std::string::npos) nEnd = path.size();
        if (nEnd > nStart) {
            std::string component = path.substr(nStart, nEnd - nStart);
            struct stat info;
            if (::fstatat(dirFd, component.c_str(), &info, 0) != 0) {
                component = FindEntryIgnoringCase(dirFd, component);
                if (component.empty()) return;
                path.replace(nStart, component.size(), component);
            }
            if (nEnd == path.size()) return;
            Descriptor next(::openat(dirFd, component.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!next.IsOpen()) return;
            folder = std::move(next);
            dirFd = folder.Get();
        }
        nStart = nEnd + 1;
    }
}

// The open(2) flags of a C library access text; false for one the engine does not use.
bool AccessFlags(const char* pszAccess, int* pFlags)
{
    const struct
    {
        const char* pszAccess;
        int nFlags;
    } table[] = {
        {"rb", O_RDONLY},
        {"wb", O_WRONLY | O_CREAT | O_TRUNC},
        {"ab", O_WRONLY | O_CREAT | O_APPEND},
        {"r+b", O_RDWR},
    };
    for (const auto& entry : table) {
        if (pszAccess && std::strcmp(pszAccess, entry.pszAccess) == 0) {
            // Opening never waits (a FIFO without a writer would), never makes a terminal the
            // process's, and never hands the descriptor to a child process.
            *pFlags = entry.nFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
            return true;
        }
    }
    return false;
}

// The checks every name gets before a lookup; errno tells what failed.
bool CanOpen(const char* pszName, const char* pszAccess, int* pFlags)
{
    if (!pszName || !AccessFlags(pszAccess, pFlags)) {
        errno = EINVAL;
        return false;
    }
    if (IsTooLong(pszName)) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

// A stream over the descriptor when it is a regular file, which then blocks as files do.
FILE* AdoptRegularFile(Descriptor fd, const char* pszAccess, HostOpen* pResult)
{
    *pResult = HostOpen::kFailed;
    if (!fd.IsOpen()) return nullptr;
    struct stat info;
    if (::fstat(fd.Get(), &info) != 0) return nullptr;
    if (!S_ISREG(info.st_mode)) {
        *pResult = HostOpen::kNotAFile;
        return nullptr;
    }
    const int nFlags = ::fcntl(fd.Get(), F_GETFL);
    if (nFlags < 0 || ::fcntl(fd.Get(), F_SETFL, nFlags & ~O_NONBLOCK) != 0) return nullptr;
    FILE* pFile = ::fdopen(fd.Get(), pszAccess);
    if (!pFile) return nullptr;
    fd.Release();  // the stream owns it now
    *pResult = HostOpen::kOpened;
    return pFile;
}

}  // namespace

int64_t FileLength(FILE* pFile)
{
    struct stat info;
    if (!pFile || ::fstat(::fileno(pFile), &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
}

bool IsDirectory(const char* pszPath)
{
    struct stat info;
    return pszPath && ::stat(pszPath, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FindHostPath(const char* pszPath)
{
    std::string path = pszPath ? pszPath : "";
    if (path.size() > kMaxHostPath) return path;
    MatchCase(AT_FDCWD, path);
    return path;
}

FILE* OpenHostFile(const char* pszPath, const char* pszAccess, HostOpen* pResult)
{
    *pResult = HostOpen::kFailed;
    int nFlags = 0;
    if (!CanOpen(pszPath, pszAccess, &nFlags)) return nullptr;
    const std::string hostPath = FindHostPath(pszPath);
    return AdoptRegularFile(Descriptor(::open(hostPath.c_str(), nFlags, 0666)), pszAccess, pResult);
}

FILE* OpenHostFileBeneath(const char* pszFolder, const char* pszInner, const char* pszAccess, HostOpen* pResult)
{
    *pResult = HostOpen::kFailed;
    int nFlags = 0;
    if (!pszFolder || !CanOpen(pszInner, pszAccess, &nFlags)) return nullptr;
    if (IsTooLong(pszFolder)) {
        errno = ENAMETOOLONG;
        return nullptr;
    }

    // The folder is the mount's own and taken as given; the name is the part from outside.
    const std::string folder = FindHostPath(*pszFolder ? pszFolder : ".");
    const Descriptor folderFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.IsOpen()) return nullptr;
    std::string inner = *pszInner ? pszInner : ".";
    MatchCase(folderFd.Get(), inner);

    // Resolved by the kernel in one step: nothing can swap a link in between a check and the open.
    open_how how{};
    how.flags = static_cast<uint64_t>(nFlags);
    how.mode = (nFlags & O_CREAT) ? 0666 : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long nFd = ::syscall(SYS_openat2, folderFd.Get(), inner.c_str(), &how, sizeof how);
    return AdoptRegularFile(Descriptor(static_cast<int>(nFd)), pszAccess, pResult);
}

}  // namespace port
