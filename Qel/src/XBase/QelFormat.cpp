#include "XBase/QelFormat.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr size_t kStackBytes = 4096;

// The C library directly, not QelVsnprintf: the length that a cut text needed sizes the heap
// buffer, so a long text is formatted twice, not once per doubling. Negative on a format error.
int FormatInto(char* pBuffer, size_t nBytes, const char* pszFormat, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(pBuffer, nBytes, pszFormat, copy);
    va_end(copy);
    pBuffer[nBytes - 1] = 0;
    return n;
}

// Appends one group at pEnd, cut to what is left of the buffer; answers the new end.
char* AppendThousandsGroup(char* pBuffer, size_t nSize, char* pEnd, const char* pszFormat, unsigned uGroup)
{
    const size_t nRoom = nSize - static_cast<size_t>(pEnd - pBuffer);
    const int n = std::snprintf(pEnd, nRoom, pszFormat, uGroup);
    if (n < 0) return pEnd;
    return pEnd + std::min(static_cast<size_t>(n), nRoom - 1);
}

char* FormatThousandsInto(char* pBuffer, size_t nSize, uint64_t uValue)
{
    // A 64-bit value through "%u" would be undefined: each group is below 1000 and passed as one.
    if (uValue < 1000) return AppendThousandsGroup(pBuffer, nSize, pBuffer, "%u", static_cast<unsigned>(uValue));
    char* pEnd = FormatThousandsInto(pBuffer, nSize, uValue / 1000);
    return AppendThousandsGroup(pBuffer, nSize, pEnd, ",%.3u", static_cast<unsigned>(uValue % 1000));
}

void CopyToBlock(XtsVector<char>& block, const char* pText, int nLength)
{
    const uint32_t n = static_cast<uint32_t>(nLength) + 1;
    QelMemcpy(block.SetSize(n), pText, n);
}

}  // namespace

size_t QelFormatHeapBytes(size_t nLength)
{
    if (nLength < kStackBytes) return 0;
    size_t nBytes = kStackBytes * 2;
    while (nBytes <= nLength) nBytes *= 2;
    return nBytes;
}

void QelFormatV(XtsVector<char>& block, const char* pszFormat, va_list args)
{
    QELASSERT(pszFormat && "QelFormatV does not accept a NULL format string");
    if (!pszFormat) return;

    char szStack[kStackBytes];
    std::unique_ptr<char[]> pHeap;
    char* pBuffer = szStack;
    size_t nBytes = kStackBytes;
    int n = FormatInto(pBuffer, nBytes, pszFormat, args);
    // Arguments that change between two passes could want a bigger buffer the second time.
    while (n >= 0 && static_cast<size_t>(n) >= nBytes) {
        nBytes = QelFormatHeapBytes(static_cast<size_t>(n));
        pHeap.reset(new char[nBytes]);
        pBuffer = pHeap.get();
        n = FormatInto(pBuffer, nBytes, pszFormat, args);
    }
    QELASSERT(n >= 0 && "QelFormatV could not format the text");
    if (n >= 0) CopyToBlock(block, pBuffer, n);
}

void QelFormat(XtsVector<char>& block, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    QelFormatV(block, pszFormat, args);
    va_end(args);
}

char* FormatThousands(char* pBuffer, size_t nSize, uint64_t uValue)
{
    QELASSERT(pBuffer && nSize > 0 && "FormatThousands needs a buffer");
    if (!pBuffer || nSize == 0) return pBuffer;
    return FormatThousandsInto(pBuffer, nSize, uValue);
}
