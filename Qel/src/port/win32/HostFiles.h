#pragma once
// Stand-ins for what the engine expects of the Windows C run time and file system:
//   - _filelength(_fileno(f)) and the folder test of _stat, over fstat(2) and stat(2);
//   - names that ignore letter case. Data and code name folders and files in mixed case and
//     Windows finds them however they are written; here a name that does not exist as written
//     is looked up folder by folder, ignoring ASCII letter case;
//   - opening a file as fopen does, refusing anything but a regular file (a folder, a FIFO or a
//     device would fail every read, or block the open);
//   - opening a name confined beneath a folder, over openat2(2) with RESOLVE_BENEATH and
//     RESOLVE_NO_MAGICLINKS: no "..", absolute link or link leading out of the folder is followed.
//
// Names longer than kMaxHostPath are longer than any the host accepts: they are refused before
// any lookup.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace port {

// The longest name the host accepts, in bytes without the terminator.
inline constexpr size_t kMaxHostPath = PATH_MAX - 1;

// The length of an open file, from its descriptor; -1 when it cannot be read.
int64_t FileLength(FILE* pFile);

// True when the path names an existing folder (following links).
bool IsDirectory(const char* pszPath);

// The host path to use for pszPath. A path that exists as written comes back unchanged.
// Otherwise each component that does not exist as written is replaced by the entry of its folder
// whose name matches it ignoring ASCII case (the first in byte order when several do); from the
// first component without a match on, the rest is kept as written, so that a new file can still
// be created in a folder that was found. "." and ".." are kept as they are. The cost is linear in
// the name; a name longer than kMaxHostPath comes back unchanged, without a lookup.
std::string FindHostPath(const char* pszPath);

enum class HostOpen
{
    kOpened,
    kFailed,     // as fopen fails: missing, not allowed, too long, outside the folder (errno tells)
    kNotAFile,   // the name is a folder, a FIFO, a device or a socket: nothing was opened
};

// Opens the host file pszPath as fopen does with pszAccess ("rb", "wb", "ab" or "r+b"), the name
// found ignoring letter case (FindHostPath). The open never waits (a FIFO cannot block it), the
// descriptor does not pass to child processes, and only a regular file is accepted.
FILE* OpenHostFile(const char* pszPath, const char* pszAccess, HostOpen* pResult);

// As OpenHostFile for pszInner inside the folder pszFolder (empty: the working folder). The folder
// itself is taken as given, links included; pszInner resolves only beneath it, letter case
// ignored as above: a name whose resolution would leave the folder fails (kFailed, errno EXDEV).
FILE* OpenHostFileBeneath(const char* pszFolder, const char* pszInner, const char* pszAccess, HostOpen* pResult);

}  // namespace port
