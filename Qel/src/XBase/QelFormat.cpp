#include "XBase/QelFormat.h"

#include "XBase/QelAssert.h"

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
