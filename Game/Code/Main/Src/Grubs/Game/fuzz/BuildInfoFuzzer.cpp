// The build information files' texts, as the application reads "BuildInfo.txt" and
// "SteamBuildVersion.txt": any bytes, with or without a terminating zero. The build name must
// stay terminated within its buffer.
// Seeds: readable files in corpus/BuildInfoFuzzer.

#include "Grubs/Game/BuildInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const char* pText = reinterpret_cast<const char*>(pData);
    BuildInfo info;
    ParseBuildInfoText(pText, nSize, info);
    if (strnlen(info.m_Name, BuildInfo::kNameSize) >= BuildInfo::kNameSize) std::abort();
    ParseStoreBuildNumber(pText, nSize);
    return 0;
}
