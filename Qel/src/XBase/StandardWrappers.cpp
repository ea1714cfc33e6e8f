#include "XBase/StandardWrappers.h"

#include "XBase/AsciiCase.h"
#include "XBase/EntropyPool.h"

#include <climits>
#include <cstdlib>

namespace {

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

// Seconds as the library counts them; the conversions below assume no narrowing.
static_assert(sizeof(std::time_t) == sizeof(int64_t), "time_t is a 64-bit count of seconds");

// The conversions answer in per-thread storage, as the engine's original library did, so that
// threads formatting times never overwrite each other's results.
thread_local std::tm t_brokenDownTime;
thread_local char t_timeText[26];

}  // namespace

int QelStrnicmp(const char* pszStr1, const char* pszStr2, size_t nCount)
{
    QELASSERT(pszStr1 != NULL && pszStr2 != NULL && "QelStrnicmp does not accept NULL parameters");
    if (!pszStr1 || !pszStr2) return 0;
    for (size_t i = 0; i < nCount; ++i) {
        const unsigned char a = QelLowerAscii(static_cast<unsigned char>(pszStr1[i]));
        const unsigned char b = QelLowerAscii(static_cast<unsigned char>(pszStr2[i]));
        if (a == 0 || a != b) return a - b;
    }
    return 0;
}

char* QelStrlwr(char* pszStr)
{
    QELASSERT(pszStr != NULL && "QelStrlwr does not accept a NULL string");
    return pszStr ? ConvertInPlace(pszStr, QelLowerAscii<char>) : pszStr;
}

char16_t* QelStrlwr(char16_t* pszStr)
{
    QELASSERT(pszStr != NULL && "QelStrlwr does not accept a NULL string");
    return pszStr ? ConvertInPlace(pszStr, QelLowerAscii<char16_t>) : pszStr;
}

char* QelStrupr(char* pszStr)
{
    QELASSERT(pszStr != NULL && "QelStrupr does not accept a NULL string");
    return pszStr ? ConvertInPlace(pszStr, QelUpperAscii<char>) : pszStr;
}

char16_t* QelStrupr(char16_t* pszStr)
{
    QELASSERT(pszStr != NULL && "QelStrupr does not accept a NULL string");
    return pszStr ? ConvertInPlace(pszStr, QelUpperAscii<char16_t>) : pszStr;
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

uint64_t QelAtoui64(const char* pszSource)
{
    QELASSERT(pszSource != NULL && "QelAtoui64 does not accept a NULL string");
    if (!pszSource) return 0;
    const char* p = pszSource;
    while (IsSpace(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (magnitude > (UINT64_MAX - digit) / 10) return UINT64_MAX;
        magnitude = magnitude * 10 + digit;
    }
    return negative ? 0u - magnitude : magnitude;
}

// ---- Formatted printing ---------------------------------------------------------------------
// Every formatting attempt gets its own copy of the argument list: on x86-64 a va_list that has
// been walked once cannot be walked again.

int QelPrintf(const char* pszFormat, ...)
{
    QELASSERT(pszFormat != NULL && "QelPrintf does not accept a NULL string");
    if (!pszFormat) return -1;
    va_list args;
    va_start(args, pszFormat);
    const int n = std::vprintf(pszFormat, args);
    va_end(args);
    return n;
}

int QelSprintf(char* pBuffer, const char* pszFormat, ...)
{
    QELASSERT(pBuffer != NULL && "QelSprintf does not accept a NULL buffer");
    QELASSERT(pszFormat != NULL && "QelSprintf does not accept a NULL format string");
    if (!pBuffer || !pszFormat) return -1;
    va_list args;
    va_start(args, pszFormat);
    const int n = std::vsprintf(pBuffer, pszFormat, args);
    va_end(args);
    return n;
}

int QelVsprintf(char* pszBuffer, const char* pszFormat, va_list args)
{
    QELASSERT(pszBuffer != NULL && "QelVsprintf does not accept a NULL buffer");
    QELASSERT(pszFormat != NULL && "QelVsprintf does not accept a NULL format string");
    if (!pszBuffer || !pszFormat) return -1;
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsprintf(pszBuffer, pszFormat, copy);
    va_end(copy);
    return n;
}

int QelVsnprintf(char* pBuffer, size_t iMaxSize, const char* pszFormat, va_list args)
{
    QELASSERT(pBuffer != NULL && "QelVsnprintf does not accept a NULL buffer");
    QELASSERT(pszFormat != NULL && "QelVsnprintf does not accept a NULL format string");
    QELASSERT(iMaxSize > 0);
    if (!pBuffer || !pszFormat || iMaxSize == 0) return -1;
    va_list copy;
    va_copy(copy, args);
    // glibc answers the length the whole text needs, cut or not; the engine's callers expect -1
    // for a cut text.
    const int n = std::vsnprintf(pBuffer, iMaxSize, pszFormat, copy);
    va_end(copy);
    pBuffer[iMaxSize - 1] = 0;
    return (n >= 0 && static_cast<size_t>(n) < iMaxSize) ? n : -1;
}

int QelSnprintf(char* pBuffer, size_t iMaxSize, const char* pszFormat, ...)
{
    QELASSERT(pBuffer != NULL && "QelSnprintf does not accept a NULL buffer");
    QELASSERT(pszFormat != NULL && "QelSnprintf does not accept a NULL format string");
    if (!pBuffer || !pszFormat) return -1;
    va_list args;
    va_start(args, pszFormat);
    const int n = QelVsnprintf(pBuffer, iMaxSize, pszFormat, args);
    va_end(args);
    return n;
}

int QelFprintf(FILE* pFile, const char* pszFormat, ...)
{
    QELASSERT(pFile != NULL && "QelFprintf does not accept a NULL file handle");
    QELASSERT(pszFormat != NULL && "QelFprintf does not accept a NULL format string");
    if (!pFile || !pszFormat) return -1;
    va_list args;
    va_start(args, pszFormat);
    const int n = std::vfprintf(pFile, pszFormat, args);
    va_end(args);
    return n;
}

// ---- Files ----------------------------------------------------------------------------------

FILE* QelFopen(const char* pszFilename, const char* pszOptions)
{
    QELASSERT(pszFilename != NULL && "QelFopen does not accept a NULL filename");
    QELASSERT(pszOptions != NULL && "QelFopen does not accept a NULL option string");
    FILE* pFile = (pszFilename && pszOptions) ? std::fopen(pszFilename, pszOptions) : nullptr;
    EntropyPool::AddTimerSamples();
    return pFile;
}

int QelFclose(FILE* pFile)
{
    QELASSERT(pFile != NULL && "QelFclose does not accept a NULL file handle");
    if (!pFile) return EOF;
    if (pFile == stdout) std::printf("Qel closing stdout\n");
    const int result = std::fclose(pFile);
    EntropyPool::AddTimerSamples();
    return result;
}

int QelFseek(FILE* pFile, int64_t nOffset, int nOrigin)
{
    QELASSERT(pFile != NULL && "QelFseek does not accept a NULL file handle");
    QELASSERT(nOffset >= INT32_MIN && nOffset <= INT32_MAX && "QelFseek takes signed 32-bit offsets");
    if (!pFile || nOffset < INT32_MIN || nOffset > INT32_MAX) return -1;
    return fseeko(pFile, static_cast<off_t>(nOffset), nOrigin);
}

int32_t QelFtell(FILE* pFile)
{
    QELASSERT(pFile != NULL && "QelFtell does not accept a NULL file handle");
    if (!pFile) return -1;
    const off_t nPosition = ftello(pFile);
    QELASSERT(nPosition <= INT32_MAX && "QelFtell answers signed 32-bit positions");
    return nPosition <= INT32_MAX ? static_cast<int32_t>(nPosition) : -1;
}

// ---- Times and the environment --------------------------------------------------------------

std::tm* QelGmtime(const int64_t* pTime)
{
    QELASSERT(pTime != NULL && "QelGmtime does not accept a NULL time pointer");
    if (!pTime) return nullptr;
    const std::time_t t = *pTime;
    return gmtime_r(&t, &t_brokenDownTime);
}

std::tm* QelLocaltime(const int64_t* pTime)
{
    QELASSERT(pTime != NULL && "QelLocaltime does not accept a NULL time pointer");
    if (!pTime) return nullptr;
    const std::time_t t = *pTime;
    return localtime_r(&t, &t_brokenDownTime);
}

char* QelAsctime(const std::tm* pTime)
{
    QELASSERT(pTime != NULL && "QelAsctime does not accept a NULL time pointer");
    if (!pTime) return nullptr;
    return asctime_r(pTime, t_timeText);
}

const char* QelGetenv(const char* pszName)
{
    QELASSERT(pszName != NULL && "QelGetenv does not accept a NULL variable name");
    return pszName ? std::getenv(pszName) : nullptr;
}
