/*
 * Keeps the words in a vector inside Impl, filled by Split or SetArgs, and a process-wide pointer
 * to the current command line.
 */
#include "app/XCmdLine.h"

#include "XBase/QelAssert.h"

#include <vector>

struct XCmdLine::Impl
{
    std::vector<XString> m_Args;
};

namespace {

XCmdLine* g_pCurrentCmdLine = nullptr;

// The C library's isspace in the "C" locale, which the word grammar was written against.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

XCmdLine::XCmdLine() : m_pImpl(std::make_unique<Impl>()) {}

XCmdLine::~XCmdLine() = default;

void XCmdLine::Split(const char* pszText)
{
    m_pImpl->m_Args.clear();
    if (!pszText) return;
    const char* p = pszText;
    for (;;) {
        while (IsSpace(*p)) ++p;
        if (*p == '\0') return;
        // Only a quote at the start of a word groups blanks. "a b" gives the one word a b, but
        // /k:"a b" splits at the blank into /k:"a and b".
        const bool bQuoted = *p == '"';
        if (bQuoted) ++p;
        const char* pStart = p;
        while (*p != '\0' && (bQuoted ? *p != '"' : !IsSpace(*p))) ++p;
        if (p > pStart) m_pImpl->m_Args.emplace_back(pStart, static_cast<uint32_t>(p - pStart));
        // Steps over the closing quote, which would otherwise open a new word. Without a closing
        // quote p is at the terminator and must stay there.
        if (bQuoted && *p == '"') ++p;
    }
}

void XCmdLine::SetArgs(uint32_t uCount, const char* const* ppszArgs)
{
    // Sizing the list first keeps every index equal to the caller's, null strings included.
    m_pImpl->m_Args.assign(uCount, XString());
    for (uint32_t i = 0; i < uCount; ++i)
        if (ppszArgs && ppszArgs[i]) m_pImpl->m_Args[i] = ppszArgs[i];
}

const XString& XCmdLine::GetArg(uint32_t uIndex) const
{
    // Static, so the returned reference stays valid after the call.
    static const XString s_empty;
    QELASSERT(uIndex < m_pImpl->m_Args.size());
    return uIndex < m_pImpl->m_Args.size() ? m_pImpl->m_Args[uIndex] : s_empty;
}

uint32_t XCmdLine::GetArgCount() const
{
    return static_cast<uint32_t>(m_pImpl->m_Args.size());
}

XCmdLine* GetCurrentCmdLine()
{
    return g_pCurrentCmdLine;
}

// The pointer is borrowed, not owned: the caller must set it back to null before the object goes
// away.
void SetCurrentCmdLine(XCmdLine* pCmdLine)
{
    g_pCurrentCmdLine = pCmdLine;
}
