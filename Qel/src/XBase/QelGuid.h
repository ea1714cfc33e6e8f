#pragma once
// Text form, equality and order of GUIDs.
//
// The text form is the registry form with braces: "{8-4-4-4-12}" hexadecimal digits of either
// case. Data1, Data2 and Data3 are read as numbers; the last two groups are the eight bytes of
// Data4 in order. Identifiers written in code are made from that text at compile time:
//     inline constexpr GUID IID_IXFoo = QelMakeGuid("{...}");

#include "XBase/QelTypes.h"

#include <cstring>

namespace QelGuidDetail {

constexpr int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads nDigits hexadecimal digits at psz into out; false when one is not a digit.
constexpr bool ReadHex(const char* psz, int nDigits, uint32_t& out)
{
    out = 0;
    for (int i = 0; i < nDigits; ++i) {
        const int v = HexValue(psz[i]);
        if (v < 0) return false;
        out = (out << 4) | static_cast<uint32_t>(v);
    }
    return true;
}

}  // namespace QelGuidDetail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (exactly 38 characters). On failure, including
// a null text, returns false and leaves *pGuid unchanged.
constexpr bool QelParseGuid(const char* pszText, GUID* pGuid)
{
    if (!pszText || !pGuid) return false;
    for (int i = 0; i < 38; ++i)
        if (pszText[i] == 0) return false;
    if (pszText[0] != '{' || pszText[37] != '}' || pszText[38] != 0) return false;
    if (pszText[9] != '-' || pszText[14] != '-' || pszText[19] != '-' || pszText[24] != '-') return false;

    using QelGuidDetail::ReadHex;
    GUID g{};
    uint32_t v = 0;
    if (!ReadHex(pszText + 1, 8, v)) return false;
    g.Data1 = v;
    if (!ReadHex(pszText + 10, 4, v)) return false;
    g.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(pszText + 15, 4, v)) return false;
    g.Data3 = static_cast<uint16_t>(v);
    // Data4: two bytes before the last dash, six after it.
    constexpr int kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(pszText + kByteAt[i], 2, v)) return false;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    *pGuid = g;
    return true;
}

// Compile-time identifier from its text; malformed text does not compile.
consteval GUID QelMakeGuid(const char* pszText)
{
    GUID g{};
    if (!QelParseGuid(pszText, &g)) throw "malformed GUID text";
    return g;
}

inline bool QelIsEqualGUID(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// -1, 0 or +1: the 16 bytes compared as unsigned values in memory order. Data1 is stored
// little-endian, so this is not the order of the text forms.
int QelCompareGuid(const GUID& a, const GUID& b);

// Strict weak order for ordered containers keyed by GUID, in QelCompareGuid order.
struct QelGuidLess
{
    bool operator()(const GUID& a, const GUID& b) const { return QelCompareGuid(a, b) < 0; }
    bool operator()(const GUID* a, const GUID* b) const { return QelCompareGuid(*a, *b) < 0; }
};
