/*
 * Checks the texts and numbers that describe the host: operating system, processor brand and
 * memory size. The functions under test take their raw input as an argument, so handmade version
 * records, fake CPUID callbacks and plain megabyte counts replace the real machine. The overloads
 * without that input ask the host itself, and are held to loose checks that don't depend on which
 * machine runs them.
 */
#include "XBase/SystemDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

port::OsVersionInfo WindowsRecord(uint32_t uPlatform, uint32_t uMajor, uint32_t uMinor, bool bWorkstation,
                                  const char* pszServicePack = "")
{
    port::OsVersionInfo info;
    info.uPlatformId = uPlatform;
    info.uMajorVersion = uMajor;
    info.uMinorVersion = uMinor;
    info.bWorkstation = bWorkstation;
    std::strcpy(info.szServicePack, pszServicePack);
    return info;
}

}  // namespace

TEST(SystemDescription, WindowsRecordsAreNamedByTheVersionTable)
{
    using namespace port;
    struct Case { OsVersionInfo info; const char* expected; };
    // The text is a name, "Os Version", major.minor and the service pack; with no service pack the
    // blank before it remains, hence the trailing spaces. The workstation flag splits the 6.x
    // names, yet 5.2 is named as a server even with the flag set, and 10.0 gets the plain NT name.
    const Case cases[] = {
        {WindowsRecord(kOsPlatformWinNt, 6, 3, true), "Unknown V6 Workstation Os Version 6.3 "},
        {WindowsRecord(kOsPlatformWinNt, 6, 1, true, "Service Pack 1"), "Windows 7 Os Version 6.1 Service Pack 1"},
        {WindowsRecord(kOsPlatformWinNt, 6, 1, false), "Windows Server 2008 R2 Os Version 6.1 "},
        {WindowsRecord(kOsPlatformWinNt, 6, 2, false), "Windows Server 2012 Os Version 6.2 "},
        {WindowsRecord(kOsPlatformWinNt, 6, 4, false), "Unknown V6 Server Os Version 6.4 "},
        {WindowsRecord(kOsPlatformWinNt, 5, 2, true), "Windows Server 2003 Os Version 5.2 "},
        {WindowsRecord(kOsPlatformWinNt, 5, 3, true), "Unknown V5 Os Version 5.3 "},
        {WindowsRecord(kOsPlatformWinNt, 10, 0, true), "Win NT Os Version 10.0 "},
        {WindowsRecord(kOsPlatformWin9x, 4, 10, true), "Win 9x (Win32) Os Version 4.10 "},
        {WindowsRecord(kOsPlatformWin32s, 3, 10, true), "Win 3.1x Os Version 3.10 "},
        {WindowsRecord(3, 6, 0, true), "Unknown version Os Version 6.0 "},
    };
    for (const Case& c : cases) EXPECT_STREQ(GetOsDescription(c.info).CStr(), c.expected);
}

TEST(SystemDescription, LinuxIsNamedByKernelReleaseAndMachine)
{
    port::OsVersionInfo info;
    info.uPlatformId = port::kOsPlatformLinux;
    std::strcpy(info.szRelease, "6.1.0-18-amd64");
    std::strcpy(info.szMachine, "x86_64");
    EXPECT_STREQ(GetOsDescription(info).CStr(), "Linux 6.1.0-18-amd64 x86_64");

    const std::string host = GetOsDescription().CStr();
    EXPECT_EQ(host.rfind("Linux ", 0), 0u) << host;
    // The bound is 8 characters, so the host's text must be longer than a blank release with a
    // one-letter machine name.
    EXPECT_GT(host.size(), std::strlen("Linux  x"));
}

namespace {

// Brand leaves of 16 bytes each: the first filled to the end without a zero byte and led by blanks,
// the second ending early in a zero byte with stray bytes behind it.
const char kBrand[48] = "    Test CPU @ 3"
                        ".0GHz\0xxxxxxxxxx"
                        " (rev 2)\0\0\0\0\0\0\0";

// Answers leaf 0x80000000 with 0x80000008 as the highest extended leaf, which puts the brand
// leaves 0x80000002 to 0x80000004 in range. Leaf 0x80000003, for example, gives part 1 and copies
// bytes 16 to 31 of the brand.
void BrandCpuid(uint32_t uLeaf, uint32_t, uint32_t (&auRegisters)[4])
{
    if (uLeaf == 0x80000000) {
        auRegisters[0] = 0x80000008;
        return;
    }
    // Unsigned, so a leaf below 0x80000002 wraps to a huge part number and takes the 0xFF branch
    // instead of reading before the array.
    const uint32_t uPart = uLeaf - 0x80000002;
    if (uPart < 3)
        std::memcpy(auRegisters, kBrand + 16 * uPart, 16);
    else
        std::memset(auRegisters, 0xFF, 16);  // leaves behind the brand carry no text for it
}

// Reports 0x80000001 as the highest extended leaf, one short of the first brand leaf, so the brand
// must come back empty.
void NoBrandCpuid(uint32_t uLeaf, uint32_t, uint32_t (&auRegisters)[4])
{
    std::memset(auRegisters, 0, 16);
    if (uLeaf == 0x80000000) auRegisters[0] = 0x80000001;
}

}  // namespace

TEST(SystemDescription, CpuBrandJoinsTheThreeBrandLeaves)
{
    // Each leaf's text is cut at its own zero byte before joining: the x bytes of the second leaf
    // vanish, while the third still follows. Leading blanks stay.
    EXPECT_STREQ(GetCpuBrand(&BrandCpuid).CStr(), "    Test CPU @ 3.0GHz (rev 2)");
    EXPECT_STREQ(GetCpuBrand(&NoBrandCpuid).CStr(), "");
#if defined(__x86_64__)
    EXPECT_FALSE(GetCpuBrand().IsEmpty());
#endif
}

TEST(SystemDescription, RamRoundsUpFromThreeQuartersOfAGigabyte)
{
    struct Case { uint32_t uMegabytes; uint32_t uGigabytes; };
    // A remainder of 768 MB or more rounds up: 3840 is 3 GB plus 768 and gives 4, while 767 gives
    // 0. The largest value must give 4194304; adding the rounding amount in 32 bits would wrap and
    // give 0.
    const Case cases[] = {{8192, 8}, {3840, 4}, {3583, 3}, {768, 1}, {767, 0}, {0, 0}, {0xFFFFFFFF, 4194304}};
    for (const Case& c : cases) EXPECT_EQ(TotalRamGbFromMegabytes(c.uMegabytes), c.uGigabytes) << c.uMegabytes;
    EXPECT_GT(GetTotalRamGb(), 0u);
}
