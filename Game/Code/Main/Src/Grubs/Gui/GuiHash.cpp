#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

#include <cstdarg>
#include <cstring>

namespace Gui {

uint32_t Hash::Of(const char* pszName)
{
    return pszName ? Of(pszName, std::strlen(pszName)) : kSeed;
}

uint32_t Hash::Of(const char* pBytes, size_t uLength)
{
    uint32_t h = kSeed;
    for (size_t i = 0; i < uLength; ++i) {
        const auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(pBytes[i])));
        h = (h * 33u) ^ c;
    }
    return h;
}

Hash Hash::HashF(const char* pszFormat, ...)
{
    char Buff[256];
    va_list args;
    va_start(args, pszFormat);
    const int Size = QelVsnprintf(Buff, sizeof(Buff), pszFormat, args);
    va_end(args);
    if (!((Size >= 0) && (Size < static_cast<int>(sizeof(Buff)))))
        QelAssertFailed(__FILE__, __LINE__, "(Size >= 0) && (Size < sizeof(Buff))");
    return Hash(Buff);
}

}  // namespace Gui
