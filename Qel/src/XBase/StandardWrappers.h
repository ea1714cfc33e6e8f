#pragma once
// The engine's door to the C library: memory, string and number functions, formatted printing,
// buffered files, calendar times and the environment. Every wrapper checks its pointers first,
// with a report that names the wrapper, and then does exactly the library's work. After a failed
// check a wrapper touches nothing through the null pointer and answers a neutral result: the
// destination, 0, -1 or null.
//
// Comparisons take bytes as unsigned values and know no locale: a byte of 0x80 or above sorts
// after every 7-bit character, and only 'A'-'Z' / 'a'-'z' count as letters.
//
// QelStrcpy and QelStrcat cannot know the destination's size. New code uses QelStrncpy (and
// terminates the result itself) or XString.

#include "XBase/QelAssert.h"

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// ---- Memory ---------------------------------------------------------------------------------
// A count of 0 is valid with null pointers everywhere except QelMemset, which reports a null
// destination whatever the count.

inline void* QelMemcpy(void* pDest, const void* pSrc, size_t nBytes)
{
    QELASSERT(((pDest && pSrc) || nBytes==0) && "QelMemcpy does not handle NULL buffers");
    if (pDest && pSrc && nBytes) std::memcpy(pDest, pSrc, nBytes);
    return pDest;
}

inline void* QelMemmove(void* pDest, const void* pSrc, size_t nBytes)
{
    QELASSERT(((pDest && pSrc) || nBytes==0) && "QelMemmove does not handle NULL buffers");
    if (pDest && pSrc && nBytes) std::memmove(pDest, pSrc, nBytes);
    return pDest;
}

// The fill byte is the low 8 bits of `nValue`.
inline void* QelMemset(void* pDest, int nValue, size_t nBytes)
{
    QELASSERT(pDest && "QelMemset does not handle NULL buffers");
    if (pDest && nBytes) std::memset(pDest, nValue, nBytes);
    return pDest;
}

// -1, 0 or +1 by the first differing byte in address order. Class and interface identifiers
// are ordered with it.
inline int QelMemcmp(const void* pBuff1, const void* pBuff2, size_t nBytes)
{
    QELASSERT(((pBuff1 && pBuff2) || (nBytes==0)) && "QelMemcmp does not handle NULL buffers");
    if (!pBuff1 || !pBuff2 || !nBytes) return 0;
    const int r = std::memcmp(pBuff1, pBuff2, nBytes);
    return (r > 0) - (r < 0);
}

// ---- Strings --------------------------------------------------------------------------------

inline size_t QelStrlen(const char* pszText)
{
    QELASSERT(pszText && "QelStrlen does not handle NULL strings");
    return pszText ? std::strlen(pszText) : 0;
}

inline char* QelStrcpy(char* pszDest, const char* pszSource)
{
    QELASSERT(pszDest && pszSource && "QelStrcpy does not handle NULL strings");
    if (pszDest && pszSource) std::memcpy(pszDest, pszSource, std::strlen(pszSource) + 1);
    return pszDest;
}

// As strncpy: copies at most nCount characters, pads a shorter source with terminators up to
// nCount, and writes NO terminator when the source has nCount characters or more.
inline char* QelStrncpy(char* pszDest, const char* pszSource, size_t nCount)
{
    QELASSERT(pszDest && pszSource && "QelStrncpy does not handle NULL strings");
    if (!pszDest || !pszSource) return pszDest;
    size_t i = 0;
    for (; i < nCount && pszSource[i]; ++i) pszDest[i] = pszSource[i];
    for (; i < nCount; ++i) pszDest[i] = 0;
    return pszDest;
}

inline char* QelStrcat(char* pszDest, const char* pszSource)
{
    QELASSERT(pszDest && pszSource && "QelStrcat does not handle NULL strings");
    if (pszDest && pszSource) std::memcpy(pszDest + std::strlen(pszDest), pszSource, std::strlen(pszSource) + 1);
    return pszDest;
}

// -1, 0 or +1; a text sorts before every longer text that begins with it.
inline int QelStrcmp(const char* pszStr1, const char* pszStr2)
{
    QELASSERT(pszStr1 && pszStr2 && "QelStrcmp does not handle NULL strings");
    if (!pszStr1 || !pszStr2) return 0;
    const int r = std::strcmp(pszStr1, pszStr2);
    return (r > 0) - (r < 0);
}

// Negative, zero or positive, as strncmp answers.
inline int QelStrncmp(const char* pszStr1, const char* pszStr2, size_t nCount)
{
    QELASSERT(pszStr1 && pszStr2 && "QelStrncmp does not handle NULL strings");
    if (!pszStr1 || !pszStr2) return 0;
    return std::strncmp(pszStr1, pszStr2, nCount);
}

// Letter case ignored: the difference of the first differing lower-cased bytes, or 0.
int QelStrnicmp(const char* pszStr1, const char* pszStr2, size_t nCount);

inline int QelStricmp(const char* pszStr1, const char* pszStr2)
{
    QELASSERT(pszStr1 && pszStr2 && "QelStricmp does not handle NULL strings");
    if (!pszStr1 || !pszStr2) return 0;
    return QelStrnicmp(pszStr1, pszStr2, SIZE_MAX);
}

// Searches answer a pointer into the searched text, or null.
inline const char* QelStrstr(const char* pszSearchIn, const char* pszSearchFor)
{
    QELASSERT(pszSearchIn && pszSearchFor && "QelStrstr does not handle NULL strings");
    if (!pszSearchIn || !pszSearchFor) return nullptr;
    return std::strstr(pszSearchIn, pszSearchFor);
}

inline char* QelStrstr(char* pszSearchIn, const char* pszSearchFor)
{
    return const_cast<char*>(QelStrstr(static_cast<const char*>(pszSearchIn), pszSearchFor));
}

// Searching for the terminator finds it.
inline const char* QelStrchr(const char* pszSearchIn, int nChar)
{
    QELASSERT(pszSearchIn && "QelStrchr does not handle NULL strings");
    return pszSearchIn ? std::strchr(pszSearchIn, nChar) : nullptr;
}

inline char* QelStrchr(char* pszSearchIn, int nChar)
{
    return const_cast<char*>(QelStrchr(static_cast<const char*>(pszSearchIn), nChar));
}

inline const char* QelStrRchr(const char* pszSearchIn, int nChar)
{
    QELASSERT(pszSearchIn && "QelStrRchr does not handle NULL strings");
    return pszSearchIn ? std::strrchr(pszSearchIn, nChar) : nullptr;
}

inline char* QelStrRchr(char* pszSearchIn, int nChar)
{
    return const_cast<char*>(QelStrRchr(static_cast<const char*>(pszSearchIn), nChar));
}

// In-place case conversion of 'A'-'Z' / 'a'-'z' only; every other byte or unit stays as it is.
char* QelStrlwr(char* pszStr);
char16_t* QelStrlwr(char16_t* pszStr);
char* QelStrupr(char* pszStr);
char16_t* QelStrupr(char16_t* pszStr);

// ---- Numbers --------------------------------------------------------------------------------

// Base-10 text with a leading '-' for negative values. `pszDest` holds at least 12 bytes.
char* QelItoa(int32_t nValue, char* pszDest);

// Leading white space, an optional sign, then decimal digits up to the first other character;
// no digits give 0. A value beyond the result's range gives the nearest limit.
int64_t QelAtoi64(const char* pszSource);
// The same text read as unsigned: a value beyond UINT64_MAX gives UINT64_MAX, and a '-' negates
// the value modulo 2^64, as the C library's strtoull does.
uint64_t QelAtoui64(const char* pszSource);

inline int32_t QelAtoi(const char* pszSource)
{
    QELASSERT(pszSource && "QelAtoi does not handle NULL strings");
    if (!pszSource) return 0;
    const int64_t n = QelAtoi64(pszSource);
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(n);
}

// Neither infinite nor NaN: the exponent's bits are not all ones. Tested on the float's word, not
// widened to double: the physics step asks it of every velocity it changes.
inline bool QelFinite(float f)
{
    constexpr uint32_t kExponent = 0x7f800000u;
    return (std::bit_cast<uint32_t>(f) & kExponent) != kExponent;
}

// Truncation toward zero as x86's conversion does it: NaN and values outside the 32-bit range
// give INT32_MIN ("integer indefinite") on every host instead of undefined behaviour. Where SSE is
// there, that conversion is the whole of it: the range test cost two compares and two branches in
// each of the pair tests' world-to-pixel conversions, several a sub-step.
inline int32_t QelTruncToInt32(float f)
{
#if defined(__SSE__)
    return _mm_cvttss_si32(_mm_set_ss(f));
#else
    return (f >= -2147483648.0f && f < 2147483648.0f) ? static_cast<int32_t>(f) : INT32_MIN;
#endif
}

// QelTruncToInt32(std::floor(f)) for every float, NaN included, without the library's floor: it
// is a call of some twenty instructions on a host without SSE4.1, and the pair tests convert
// world to pixels several times a sub-step. A float of magnitude 2^23 or more is whole already,
// so the step down never leaves the range.
inline int32_t QelFloorToInt32(float f)
{
    const int32_t whole = QelTruncToInt32(f);
    return (whole != INT32_MIN && f < static_cast<float>(whole)) ? whole - 1 : whole;
}

// ---- Formatted printing ---------------------------------------------------------------------
// The standard printf format language, nothing added. An argument list handed to a V form is
// copied before use, so the caller may format the same list again.

#define QEL_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))

// Characters written to standard output; negative on an output error.
int QelPrintf(const char* pszFormat, ...) QEL_PRINTF_FORMAT(1, 2);

// Unbounded: the caller guarantees the room. Callers that cannot bound the text use QelSnprintf.
int QelSprintf(char* pBuffer, const char* pszFormat, ...) QEL_PRINTF_FORMAT(2, 3);
int QelVsprintf(char* pszBuffer, const char* pszFormat, va_list args) QEL_PRINTF_FORMAT(2, 0);

// Always leaves a terminated text of at most iMaxSize - 1 characters in the buffer. Answers its
// length, or -1 when the text was cut (a text of exactly iMaxSize characters is cut as well).
int QelSnprintf(char* pBuffer, size_t iMaxSize, const char* pszFormat, ...) QEL_PRINTF_FORMAT(3, 4);
int QelVsnprintf(char* pBuffer, size_t iMaxSize, const char* pszFormat, va_list args) QEL_PRINTF_FORMAT(3, 0);

// Characters written; negative on an output error.
int QelFprintf(FILE* pFile, const char* pszFormat, ...) QEL_PRINTF_FORMAT(2, 3);

// ---- Files ----------------------------------------------------------------------------------
// Opening and closing a file, whether it succeeds or not, feeds three timer readings to the
// entropy pool.

// Null when the file cannot be opened.
FILE* QelFopen(const char* pszFilename, const char* pszOptions);

// 0 or the end-of-file value. Closing standard output announces itself there first.
int QelFclose(FILE* pFile);

// Offsets and positions are signed 32-bit: these wrappers address files of up to 2 GB - 1 bytes.
// An offset outside that range is reported and refused (non-zero, the position unchanged);
// a position beyond it is reported and answered as -1, the library's failure value.
int QelFseek(FILE* pFile, int64_t nOffset, int nOrigin);
int32_t QelFtell(FILE* pFile);

// Byte counts: short on an error or at the end of the file.
inline size_t QelFwrite(const void* pBuffer, size_t nBytes, FILE* pStream)
{
    QELASSERT(pBuffer && pStream && "QelFwrite does not handle NULL buffers or streams");
    return (pBuffer && pStream) ? std::fwrite(pBuffer, 1, nBytes, pStream) : 0;
}

inline size_t QelFread(void* pBuffer, size_t nBytes, FILE* pStream)
{
    QELASSERT(pBuffer && pStream && "QelFread does not handle NULL buffers or streams");
    return (pBuffer && pStream) ? std::fread(pBuffer, 1, nBytes, pStream) : 0;
}

// ---- Times and the environment --------------------------------------------------------------
// Times are seconds since 1970-01-01 00:00 UTC. The results point into storage of the calling
// thread that the next call of the same kind overwrites: callers copy what they keep. A time
// beyond the library's range gives null.

std::tm* QelGmtime(const int64_t* pTime);
std::tm* QelLocaltime(const int64_t* pTime);
// 24 characters, a line feed and the terminator; null for a year that does not fit.
char* QelAsctime(const std::tm* pTime);

// Points into the process environment; null when the variable is not set.
const char* QelGetenv(const char* pszName);
