// A subscribed landscape's header as the load dialog reads it: any bytes, as downloaded content
// holds them. A title is only ever taken for the titled version, never longer than the file
// holds after the header nor than the dialog's bound, and never empty.

#include "Grubs/FrontEnd/FeLoadSaveDialog.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string LandscapeTitleHeader(uint32_t uVersion, uint32_t uLength, const std::string& title)
{
    std::string bytes;
    for (uint32_t uValue : {uVersion, uLength})
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((uValue >> (8 * i)) & 0xFF);
    return bytes + title;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    QelFuzzWriteSeed("titled", LandscapeTitleHeader(128, 3, "abc"));
    QelFuzzWriteSeed("other-version", LandscapeTitleHeader(1, 3, "abc"));
    QelFuzzWriteSeed("length-past-end", LandscapeTitleHeader(128, 4000, "abc"));
    QelFuzzWriteSeed("length-huge", LandscapeTitleHeader(128, 0xFFFFFFFFu, "abc"));
    QelFuzzWriteSeed("longest", LandscapeTitleHeader(128, 1024, std::string(1030, 'x')));
    QelFuzzWriteSeed("cut", LandscapeTitleHeader(128, 3, "").substr(0, 5));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const XString title = FeLoadSaveDialog::ReadTitle(pData, nSize);
    const size_t uLength = title.GetLength();
    QelFuzzRequire(uLength == 0 || (nSize >= 8 && uLength <= nSize - 8), "no title is longer than the file holds");
    QelFuzzRequire(uLength <= FeLoadSaveDialog::kMaxTitleBytes, "no title is longer than the bound");
    QelFuzzRequire(uLength == 0 || (pData[0] == 128 && pData[1] == 0 && pData[2] == 0 && pData[3] == 0),
                   "only the titled version has a title");
    return 0;
}
