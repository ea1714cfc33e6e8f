#include "XBase/StandardWrappers.h"

namespace {

// ASCII only: the library's tolower depends on the locale and is undefined for negative chars.
template <typename Char>
constexpr Char LowerAscii(Char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c + ('a' - 'A')) : c;
}

template <typename Char>
constexpr Char UpperAscii(Char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - ('a' - 'A')) : c;
}

template <typename Char, typename Convert>
Char* ConvertInPlace(Char* pszStr, Convert convert)
{
    for (Char* p = pszStr; *p; ++p) *p = convert(*p);
    return pszStr;
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

int QelStrnicmp(const char* pszStr1, const char* pszStr2, size_t nCount)
{
    QELASSERT(pszStr1 != NULL && pszStr2 != NULL && "QelStrnicmp does not accept NULL parameters");
    if (!pszStr1 || !pszStr2) return 0;
    for (size_t i = 0; i < nCount; ++i) {
        const unsigned char a = LowerAscii(static_cast<unsigned char>(pszStr1[i]));
        const unsigned char b = LowerAscii(static_cast<unsigned char>(pszStr2[i]));
        if (a == 0 || a != b) return a - b;
    }
    return 0;
}

char* QelStrlwr(char* pszStr)
{
    QELASSERT(pszStr != NULL && "QelStrlwr does not accept a NULL string");
    return pszStr ? ConvertInPlace(pszStr, LowerAscii<char>) : pszStr;
}

char16_t* QelStrlwr(char16_t* pszStr)
{
    QELASSERT(pszStr != NULL && "QelStrlwr does not accept a NULL string");
    return pszStr ? ConvertInPlace(pszStr, LowerAscii<char16_t>) : pszStr;
}

char* QelStrupr(char* pszStr)
{
    QELASSERT(pszStr != NULL && "QelStrupr does not accept a NULL string");
    return pszStr ? ConvertInPlace(pszStr, UpperAscii<char>) : pszStr;
}

char16_t* QelStrupr(char16_t* pszStr)
{
    QELASSERT(pszStr != NULL && "QelStrupr does not accept a NULL string");
    return pszStr ? ConvertInPlace(pszStr, UpperAscii<char16_t>) : pszStr;
}

char* QelItoa(int32_t nValue, char* pszDest)
{
    QELASSERT(pszDest != NULL && "QelItoa does not accept a NULL string");
    if (!pszDest) return pszDest;
    // Work on the magnitude as unsigned so that INT32_MIN has one.
    uint32_t magnitude = nValue < 0 ? 0u - static_cast<uint32_t>(nValue) : static_cast<uint32_t>(nValue);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    char* out = pszDest;
    if (nValue < 0) *out++ = '-';
    while (count) *out++ = digits[--count];
    *out = 0;
    return pszDest;
}

int64_t QelAtoi64(const char* pszSource)
{
    QELASSERT(pszSource != NULL && "QelAtoi64 does not accept a NULL string");
    if (!pszSource) return 0;
    const char* p = pszSource;
    while (IsSpace(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // Accumulate the magnitude up to one past INT64_MAX, which is exactly -INT64_MIN.
    const uint64_t limit = negative ? uint64_t{INT64_MAX} + 1 : uint64_t{INT64_MAX};
    uint64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (magnitude > (limit - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        magnitude = magnitude * 10 + digit;
    }
    return negative ? static_cast<int64_t>(0u - magnitude) : static_cast<int64_t>(magnitude);
}
