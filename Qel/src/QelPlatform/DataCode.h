#pragma once
// The 32-bit code of a name: the code of a field, of a form and of a page kind. djb2 with
// exclusive or over the name's unsigned bytes: start at 5381, then code = byte ^ (code * 33) for
// each byte, in 32-bit unsigned arithmetic. The empty name (and null) has the code 5381.
//
// Not QelScript::HashName (which folds letter case) nor the GUI's hash (which widens bytes as
// signed and so differs above 0x7F): peers and stored records compare these codes.

#include <cstdint>

namespace QelPlatform {

constexpr uint32_t CodeOf(const char* pszName)
{
    uint32_t uCode = 5381;
    if (!pszName) return uCode;
    for (; *pszName; ++pszName) uCode = static_cast<unsigned char>(*pszName) ^ (uCode * 33u);
    return uCode;
}

static_assert(CodeOf("a") == 0x0002B5C4);

}  // namespace QelPlatform
