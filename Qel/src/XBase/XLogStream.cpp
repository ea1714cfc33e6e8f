/*
 * Puts a lead, either a fixed prefix or a time stamp, before each line on its way to a target
 * stream. Both Write methods take the shared log lock and hand their bytes to one line splitter,
 * with a callback that writes the lead. Each stream keeps its own line-start flag between calls,
 * so a line may arrive in pieces. Reads go straight to the target.
 */
#include "XBase/XLogStream.h"

#include "XBase/QelAssert.h"
#include "XBase/Win32Timer.h"
#include "XBase/XTempString.h"

#include <atomic>

namespace {

// Passes the bytes on line by line, writing the lead (through writeLead) before the first byte of
// each line.
template <class WriteLead>
HRESULT WriteLines(IXSequentialStream* pTarget, bool& bAtLineStart, const void* pSource, uint32_t nBytes,
                   WriteLead&& writeLead)
{
    if (!pTarget) return E_FAIL;
    const char* pPiece = static_cast<const char*>(pSource);
    const char* const pEnd = pPiece + nBytes;
    while (pPiece < pEnd) {
        const char* pLineFeed = pPiece;
        while (pLineFeed < pEnd && *pLineFeed != '\n') ++pLineFeed;
        const bool bWholeLine = pLineFeed < pEnd;
        const char* pPieceEnd = bWholeLine ? pLineFeed + 1 : pEnd;
        if (bAtLineStart) {
            const HRESULT hr = writeLead();
            if (XFAILED(hr)) return hr;
            // Cleared as soon as the lead is out, so if the text itself then fails, a retry does
            // not repeat the lead.
            bAtLineStart = false;
        }
        const HRESULT hr = pTarget->Write(pPiece, static_cast<uint32_t>(pPieceEnd - pPiece), nullptr);
        if (XFAILED(hr)) return hr;
        // "ab\ncd" goes out as lead, "ab\n", lead, "cd" and leaves the flag false, so a following
        // "ef\n" continues that line without a lead.
        bAtLineStart = bWholeLine;
        pPiece = pPieceEnd;
    }
    return S_OK;
}

// Atomic because SetClock swaps it without taking the log lock.
std::atomic<XTimeStream::Clock> g_pfnClock{&Win32Timer::GetElapsedMilliseconds};

HRESULT ReadFrom(IXSequentialStream* pStream, void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    return pStream ? pStream->Read(pDest, nBytes, pnRead) : E_FAIL;
}

}  // namespace

std::recursive_mutex& GetLogLock()
{
    // Recursive because a log stream may have another as its target, whose Write locks again on
    // the same thread.
    static std::recursive_mutex s_lock;
    return s_lock;
}

// ---- XPrefixStream ------------------------------------------------------------------------------

XPrefixStream::XPrefixStream(IXSequentialStream* pStream) : XTextStream(this), m_pStream(pStream)
{
    QELASSERT(pStream != 0);
}

XPrefixStream::~XPrefixStream()
{
    // The text part refers to this object itself; let go of it while the object is whole.
    SetTarget(nullptr);
}

HRESULT XPrefixStream::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    return ReadFrom(m_pStream, pDest, nBytes, pnRead);
}

HRESULT XPrefixStream::Write(const void* pSource, uint32_t nBytes, uint32_t*)
{
    std::lock_guard lock(GetLogLock());
    return WriteLines(m_pStream, m_bAtLineStart, pSource, nBytes, [this] {
        return m_Prefix.IsEmpty() ? S_OK : m_pStream->Write(m_Prefix.CStr(), m_Prefix.GetLength(), nullptr);
    });
}

// ---- XTimeStream --------------------------------------------------------------------------------

XTimeStream::XTimeStream(IXSequentialStream* pStream) : m_pStream(pStream), m_Format("%7d | ")
{
    QELASSERT(pStream != 0);
}

HRESULT XTimeStream::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    return ReadFrom(m_pStream, pDest, nBytes, pnRead);
}

HRESULT XTimeStream::Write(const void* pSource, uint32_t nBytes, uint32_t*)
{
    std::lock_guard lock(GetLogLock());
    return WriteLines(m_pStream, m_bAtLineStart, pSource, nBytes, [this] {
        XTempString<128> stamp;
        // The clock is read anew for each line. With the default format, 1234 gives three spaces,
        // then "1234 | ".
        stamp.Format(m_Format.CStr(), static_cast<int>(g_pfnClock.load()()));
        return m_pStream->Write(stamp.CStr(), static_cast<uint32_t>(QelStrlen(stamp)), nullptr);
    });
}

XTimeStream::Clock XTimeStream::SetClock(Clock pfnClock)
{
    return g_pfnClock.exchange(pfnClock ? pfnClock : &Win32Timer::GetElapsedMilliseconds);
}
