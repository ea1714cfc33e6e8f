/*
 * Records one frame at a time as timed brackets and markers. BeginFrame empties the record and has
 * to come first, OpenBracket and CloseBracket then work a stack of indices into the bracket list,
 * and EndFrame stamps the end. Brackets and markers are recorded only while the disable count is
 * zero, whereas the two frame times are taken regardless.
 */
#include "app/XFrameProfiler.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "port/win32/PerformanceCounter.h"

XFrameProfiler* XFrameProfiler::c_pTheInstance = nullptr;

XFrameProfiler::XFrameProfiler(CounterFn pfnCounter) : m_pfnCounter(pfnCounter)
{
    QELASSERT(c_pTheInstance == 0 && "There should only ever be one frame profiler");
    c_pTheInstance = this;
    m_Brackets.reserve(1);
}

XFrameProfiler::~XFrameProfiler()
{
    QELASSERT(c_pTheInstance == this);
    c_pTheInstance = nullptr;
}

uint64_t XFrameProfiler::ReadPerformanceCounter()
{
    int64_t nCount = 0;
    port::QueryPerformanceCounter(&nCount);
    return static_cast<uint64_t>(nCount);
}

void XFrameProfiler::BeginFrame()
{
    m_uFrameStart = m_pfnCounter();
    m_uFrameEnd = 0;
    m_Brackets.clear();
    m_uMarkerCount = 0;
    m_uDepth = 0;
}

void XFrameProfiler::EndFrame()
{
    m_uFrameEnd = m_pfnCounter();
}

void XFrameProfiler::OpenBracket(const char* pszName)
{
    // Growing here, before the checks, keeps every later push free of allocation.
    if (m_Brackets.size() == m_Brackets.capacity()) m_Brackets.reserve(m_Brackets.capacity() * 2);
    if (m_uDepth >= kMaxDepth || !IsProfilingEnabled()) return;

    // An index is kept instead of a pointer because a later reserve can move the brackets. With
    // one bracket recorded and still open, the next one stores index 1 at depth 1.
    m_OpenBrackets[m_uDepth] = static_cast<uint32_t>(m_Brackets.size());
    m_Brackets.push_back(Bracket{0, 0, m_uDepth, pszName});
    // The clock is read after the push, so the bracket does not time its own bookkeeping.
    m_Brackets.back().m_uStart = m_pfnCounter();
    ++m_uDepth;
}

void XFrameProfiler::CloseBracket(const char* pszName)
{
    // Read first, so the checks below are not counted in the bracket.
    const uint64_t uNow = m_pfnCounter();
    if (!IsProfilingEnabled() || m_uDepth == 0) return;

    Bracket& rBracket = m_Brackets[m_OpenBrackets[--m_uDepth]];
    rBracket.m_uEnd = uNow;
    QELASSERT(rBracket.m_pszName == pszName || QelStrcmp( rBracket.m_pszName, pszName ) == 0);
}

void XFrameProfiler::AddMarker(const char* pszName)
{
    if (m_uMarkerCount >= kMarkerCapacity || !IsProfilingEnabled()) return;
    m_Markers[m_uMarkerCount++] = Marker{m_pfnCounter(), pszName};
}

bool XFrameProfiler::EnableProfiling(bool bEnable)
{
    if (!bEnable) {
        ++m_uProfilingDisabledCount;
    } else {
        QELASSERT(m_uProfilingDisabledCount > 0 && "Attempted to enable profiling when it wasn't disabled");
        // An unmatched enable must not wrap the count and so switch recording off for good.
        if (m_uProfilingDisabledCount > 0) --m_uProfilingDisabledCount;
    }
    return IsProfilingEnabled();
}

uint32_t XProfileScope::GetNumber()
{
    static uint32_t s_uNextNumber = 0;
    // The first scope to ask gets 0 and the next gets 1; the number then stays in the scope, so
    // numbers follow the order of asking.
    if (m_uNumber == kUnnumbered) m_uNumber = s_uNextNumber++;
    return m_uNumber;
}
