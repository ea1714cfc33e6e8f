#pragma once
// The strict UTF-8 decoder of the font metrics: one well-formed sequence of one to four bytes
// (no overlong forms, no surrogates, nothing above U+10FFFF). A sequence that does not decode,
// or is cut short by the terminating 0, answers a length of 0.

#include <cstdint>

namespace XRmUtf8 {

// The code point at p and its length in bytes; 0 bytes when p holds no valid sequence (or the
// terminating 0).
inline uint32_t Decode(const char* p, uint32_t* pnBytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    *pnBytes = 0;
    const unsigned char c = s[0];
    if (c == 0) return 0;
    if (c < 0x80) {
        *pnBytes = 1;
        return c;
    }
    uint32_t uLength = 0;
    uint32_t uCode = 0;
    uint32_t uMin = 0;
    if ((c & 0xE0) == 0xC0) uLength = 2, uCode = c & 0x1F, uMin = 0x80;
    else if ((c & 0xF0) == 0xE0) uLength = 3, uCode = c & 0x0F, uMin = 0x800;
    else if ((c & 0xF8) == 0xF0) uLength = 4, uCode = c & 0x07, uMin = 0x10000;
    else return 0;
    for (uint32_t i = 1; i < uLength; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;  // also stops at the terminating 0
        uCode = (uCode << 6) | (s[i] & 0x3F);
    }
    if (uCode < uMin || uCode > 0x10FFFF || (uCode >= 0xD800 && uCode <= 0xDFFF)) return 0;
    *pnBytes = uLength;
    return uCode;
}

}  // namespace XRmUtf8
