#pragma once
// A fixed buffer of N characters for printf-style text that must not allocate:
// numbers for the HUD, identifiers, file names, assertion reports.

#include "XBase/QelAssert.h"

#include <cstdarg>
#include <cstdio>

template <size_t N>
class XTempString
{
    static_assert(N >= 2, "XTempString needs room for a character and its terminator");

public:
    XTempString() { m_sz[0] = 0; }

    explicit XTempString(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        FormatV(format, args);
        va_end(args);
    }

    const char* Format(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        FormatV(format, args);
        va_end(args);
        return m_sz;
    }

    // Text that does not fit keeps its first N - 1 characters and reports "n != -1".
    const char* FormatV(const char* format, va_list args)
    {
        const int n = vsnprintf(m_sz, N, format, args);
        m_sz[N - 1] = 0;
        // glibc answers a cut text with the length it needed, other libraries with -1:
        // either way the report names the check as "n != -1".
        if (n < 0 || static_cast<size_t>(n) >= N) QelAssertFailed(__FILE__, __LINE__, "n != -1");
        return m_sz;
    }

    operator const char*() const { return m_sz; }
    const char* CStr() const { return m_sz; }
    static constexpr size_t Capacity() { return N; }

private:
    char m_sz[N];
};
