/*
 * Builds short descriptions of the host: operating system, processor brand and memory in
 * gigabytes. Each has a form that asks the port layer and a second form that works from given
 * data, to which the first hands its result or its CPUID function. The system name is chosen by
 * platform, then major version, then minor version and workstation flag. No state is kept between
 * calls.
 */
#include "XBase/SystemDescription.h"

#include "XBase/XTempString.h"
#include "port/cpu/Cpuid.h"
#include "port/win32/MemoryStatus.h"

#include <cmath>

namespace {

// Client and server releases share these minor numbers, so the workstation flag picks between
// them: 6.1 is "Windows 7 " or "Windows Server 2008 R2 ".
const char* NtVersion6Name(uint32_t uMinor, bool bWorkstation)
{
    switch (uMinor) {
    case 0: return bWorkstation ? "Windows Vista " : "Windows Server 2008 ";
    case 1: return bWorkstation ? "Windows 7 " : "Windows Server 2008 R2 ";
    case 2: return bWorkstation ? "Windows 8 " : "Windows Server 2012 ";
    default: return bWorkstation ? "Unknown V6 Workstation " : "Unknown V6 Server ";
    }
}

const char* NtVersionName(uint32_t uMajor, uint32_t uMinor, bool bWorkstation)
{
    if (uMajor == 6) return NtVersion6Name(uMinor, bWorkstation);
    if (uMajor != 5) return "Win NT ";
    switch (uMinor) {
    case 0: return "Win 2000 ";
    case 1: return "Win XP ";
    case 2: return "Windows Server 2003 ";
    default: return "Unknown V5 ";
    }
}

const char* WindowsVersionName(const port::OsVersionInfo& info)
{
    switch (info.uPlatformId) {
    case port::kOsPlatformWin32s: return "Win 3.1x ";
    case port::kOsPlatformWin9x: return "Win 9x (Win32) ";
    case port::kOsPlatformWinNt: return NtVersionName(info.uMajorVersion, info.uMinorVersion, info.bWorkstation);
    default: return "Unknown version ";
    }
}

constexpr uint32_t kFirstExtendedLeaf = 0x80000000;
constexpr uint32_t kFirstBrandLeaf = 0x80000002;
constexpr uint32_t kLastBrandLeaf = 0x80000004;

}  // namespace

XString GetOsDescription()
{
    port::OsVersionInfo info;
    if (!port::GetVersionExA(info)) return XString();
    return GetOsDescription(info);
}

XString GetOsDescription(const port::OsVersionInfo& info)
{
    XString text;
    // Linux is described by its release and machine texts, so it returns before the Windows naming
    // and version number.
    if (info.uPlatformId == port::kOsPlatformLinux) {
        text.Append("Linux ").Append(info.szRelease).Append(' ').Append(info.szMachine);
        return text;
    }
    text.Append(WindowsVersionName(info));
    text.Append(XTempString<32>("Os Version %d.%d", static_cast<int>(info.uMajorVersion),
                                static_cast<int>(info.uMinorVersion)));
    text.Append(' ').Append(info.szServicePack);
    return text;
}

XString GetCpuBrand()
{
    return GetCpuBrand(&port::Cpuid);
}

XString GetCpuBrand(CpuidFunction pfnCpuid)
{
    XString brand;
    uint32_t auRegisters[4] = {};
    pfnCpuid(kFirstExtendedLeaf, 0, auRegisters);
    // Leaf 0x80000000 answers the highest extended leaf in its first register. Below 0x80000002
    // there is no brand text, and the result stays empty.
    const uint32_t uHighestLeaf = auRegisters[0];
    if (uHighestLeaf < kFirstBrandLeaf) return brand;
    // Only the three brand leaves carry text; the other extended leaves are not asked.
    for (uint32_t uLeaf = kFirstBrandLeaf; uLeaf <= kLastBrandLeaf && uLeaf <= uHighestLeaf; ++uLeaf) {
        pfnCpuid(uLeaf, 0, auRegisters);
        // Four registers give 16 characters; the 17th byte stays 0 and terminates the part.
        // Characters are taken low byte first, so 0x20555043 gives "CPU ".
        char szPart[17] = {};
        for (int r = 0; r < 4; ++r)
            for (int b = 0; b < 4; ++b) szPart[r * 4 + b] = static_cast<char>(auRegisters[r] >> (8 * b));
        brand.Append(szPart);
    }
    return brand;
}

uint32_t GetTotalRamGb()
{
    port::MemoryStatus status;
    // Shifting by 20 turns bytes into whole megabytes; a failed query counts as 0 and ends as 0
    // GB.
    const uint32_t uMegabytes = port::GlobalMemoryStatusEx(status) ? static_cast<uint32_t>(status.ullTotalPhys >> 20) : 0;
    return TotalRamGbFromMegabytes(uMegabytes);
}

uint32_t TotalRamGbFromMegabytes(uint32_t uMegabytes)
{
    // The added quarter lifts totals slightly under a whole gigabyte: 7936 MB is 7.75 + 0.25 and
    // gives 8, while 7935 MB gives 7.
    const float fGigabytes = static_cast<float>(uMegabytes) * (1.0f / 1024.0f) + 0.25f;
    return static_cast<uint32_t>(std::floor(fGigabytes));
}
