/*
 * Fills the version record from uname, writing to it only after the call has succeeded.
 */
#include "port/win32/OsVersion.h"

#include <sys/utsname.h>

#include <cstring>

namespace port {

namespace {

template <size_t N>
void CopyText(char (&szDest)[N], const char* pszSource)
{
    // Leaves room for the terminator: a 65-byte field takes at most 64 characters.
    const size_t nLength = strnlen(pszSource, N - 1);
    std::memcpy(szDest, pszSource, nLength);
    szDest[nLength] = 0;
}

}  // namespace

bool GetVersionExA(OsVersionInfo& rInfo)
{
    utsname names{};
    if (uname(&names) != 0) return false;
    rInfo.uPlatformId = kOsPlatformLinux;
    CopyText(rInfo.szRelease, names.release);
    CopyText(rInfo.szMachine, names.machine);
    return true;
}

}  // namespace port
