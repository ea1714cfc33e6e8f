#pragma once
// Stand-ins for what the engine expects of the Windows C run time and file system:
//   - _filelength(_fileno(f)) and the folder test of _stat, over fstat(2) and stat(2);
//   - names that ignore letter case. Data and code name folders and files in mixed case and
//     Windows finds them however they are written; here a name that does not exist as written
//     is looked up folder by folder, ignoring ASCII letter case.

#include <cstdint>
#include <cstdio>
#include <string>

namespace port {

// The length of an open file, from its descriptor; -1 when it cannot be read.
int64_t FileLength(FILE* pFile);

// True when the path names an existing folder (following links).
bool IsDirectory(const char* pszPath);

// The host path to use for pszPath. A path that exists as written comes back unchanged.
// Otherwise each component that does not exist as written is replaced by the entry of its folder
// whose name matches it ignoring ASCII case (the first in byte order when several do); from the
// first component without a match on, the rest is kept as written, so that a new file can still
// be created in a folder that was found. "." and ".." are kept as they are.
std::string FindHostPath(const char* pszPath);

}  // namespace port
