#pragma once
// Stand-in for the Win32 version query GetVersionExA and its extended version record, backed by
// uname(2). On Linux the record names the Linux platform and carries the kernel release and the
// machine; the Windows fields (version numbers, product type, service pack) stay as made, so code
// that describes Windows versions can still be fed a record of its own.

#include <cstdint>

namespace port {

// Platform identifiers. The first three are the values Windows reports; the Linux one is ours.
constexpr uint32_t kOsPlatformWin32s = 0;
constexpr uint32_t kOsPlatformWin9x = 1;
constexpr uint32_t kOsPlatformWinNt = 2;
constexpr uint32_t kOsPlatformLinux = 0x4C4E5800;

// The version record. Its texts are always terminated within their fields.
struct OsVersionInfo
{
    uint32_t uPlatformId = 0;
    uint32_t uMajorVersion = 0;
    uint32_t uMinorVersion = 0;
    bool bWorkstation = false;      // Windows product type: a workstation rather than a server
    char szServicePack[128] = {};   // Windows: the service-pack text, empty when none
    char szRelease[65] = {};        // Linux: the kernel release, for example "6.1.0-18-amd64"
    char szMachine[65] = {};        // Linux: the machine, for example "x86_64"
};

// Fills the record for the running system; false, with the record untouched, when the system
// cannot tell.
bool GetVersionExA(OsVersionInfo& rInfo);

}  // namespace port
