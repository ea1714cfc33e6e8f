/*
 * Serves reads out of one cached block and sends everything else to the inner stream. Read copies
 * from the block and calls FillBlock again at each block boundary, while Seek changes only the
 * position that FillBlock works from. A block length of zero marks the cache as empty; SetStream,
 * Write and SetSize use that to force a fresh fetch.
 */
#include "XBase/XBufferedStream.h"

#include "XBase/StandardWrappers.h"

#include <algorithm>

QEL_IMPLEMENT_CLASS(XBufferedStream, XBufferedStream, &CLSID_XBufferedStream);

XBufferedStream::~XBufferedStream()
{
    delete[] m_pBuffer;
}

void XBufferedStream::SetStream(IXStream* pStream)
{
    QELASSERT(m_pOutput == 0);
    m_pOutput = pStream;
    // A block fetched from the former stream must not answer reads of the new one. The position is
    // kept.
    m_nBlockLength = 0;
}

void XBufferedStream::SetBufferSize(uint32_t nSize)
{
    QELASSERT(m_pBuffer == 0);
    // Blocks start at multiples of the size, and a buffer of another size than the one allocated
    // would be overrun by the next fill.
    const bool bPowerOfTwo = nSize != 0 && (nSize & (nSize - 1)) == 0;
    QELASSERT(bPowerOfTwo && "XBufferedStream buffer sizes are powers of two");
    if (m_pBuffer || !bPowerOfTwo) return;
    m_nBufferSize = nSize;
}

HRESULT XBufferedStream::NoStream() const
{
    QELASSERT(m_pOutput != 0);
    return E_FAIL;
}

HRESULT XBufferedStream::FillBlock()
{
    // Rounds down by masking, which works only for powers of two: with 0x10000, position 0x12345
    // gives block start 0x10000.
    const uint32_t nStart = m_nPosition & ~(m_nBufferSize - 1);
    if (!m_pBuffer) {
        m_pBuffer = new uint8_t[m_nBufferSize];
        m_nBlockLength = 0;
    }
    if (nStart == m_nBlockStart && m_nBlockLength != 0) return S_OK;

    // A relative seek by zero moves nothing and reports where the inner stream stands, so
    // sequential fills need no real seek.
    uint32_t nInner = 0;
    HRESULT hr = m_pOutput->Seek(0, kSeekCurrent, &nInner);
    if (XSUCCEEDED(hr) && nInner != nStart) hr = m_pOutput->Seek(static_cast<int32_t>(nStart), kSeekSet, nullptr);
    if (XFAILED(hr)) return hr;
    uint32_t nRead = 0;
    hr = m_pOutput->Read(m_pBuffer, m_nBufferSize, &nRead);
    // Recorded even when the read failed, so that Read can still hand out the bytes that arrived.
    m_nBlockLength = std::min(nRead, m_nBufferSize);
    m_nBlockStart = nStart;
    return hr;
}

HRESULT XBufferedStream::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    if (pnRead) *pnRead = 0;
    if (nBytes == 0) return S_OK;
    if (!m_pOutput) return NoStream();

    uint8_t* pOut = static_cast<uint8_t*>(pDest);
    uint32_t nLeft = nBytes;
    while (nLeft > 0) {
        const HRESULT hr = FillBlock();
        // A failed host read may still have delivered part of the block. Those bytes are used, and
        // an empty block ends the loop below.
        if (XFAILED(hr) && hr != kStreamError_ReadFailed) return hr;
        // Summed in 64 bits: a full block at 0xFFFF0000 ends at 0x100000000, which would wrap to 0
        // in 32.
        const uint64_t nBlockEnd = uint64_t{m_nBlockStart} + m_nBlockLength;
        const uint32_t nAvailable = m_nPosition >= nBlockEnd ? 0 : static_cast<uint32_t>(nBlockEnd - m_nPosition);
        const uint32_t n = std::min(nLeft, nAvailable);
        if (n == 0) break;
        QelMemcpy(pOut, m_pBuffer + (m_nPosition - m_nBlockStart), n);
        pOut += n;
        nLeft -= n;
        m_nPosition += n;
        if (pnRead) *pnRead += n;
    }
    return S_OK;
}

HRESULT XBufferedStream::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    if (pnWritten) *pnWritten = 0;
    if (!m_pOutput) return NoStream();
    // Dropped before the write is tried, so even a partial failure leaves no stale bytes to read.
    m_nBlockLength = 0;
    // The inner stream stands wherever the last fill left it: the bytes belong at this stream's
    // own position.
    const HRESULT hrSeek = m_pOutput->Seek(static_cast<int32_t>(m_nPosition), kSeekSet, nullptr);
    if (XFAILED(hrSeek)) return hrSeek;
    uint32_t nWritten = 0;
    const HRESULT hr = m_pOutput->Write(pSource, nBytes, &nWritten);
    m_nPosition += nWritten;
    if (pnWritten) *pnWritten = nWritten;
    return hr;
}

HRESULT XBufferedStream::Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition)
{
    if (pnOldPosition) *pnOldPosition = m_nPosition;
    switch (nMode) {
    case kSeekSet:
        m_nPosition = static_cast<uint32_t>(nPosition);
        return S_OK;
    case kSeekCurrent:
        // Unsigned addition wraps, so a negative offset moves back: 100 with -30 gives 70.
        m_nPosition += static_cast<uint32_t>(nPosition);
        return S_OK;
    case kSeekEnd: {
        if (!m_pOutput) return NoStream();
        XStreamStats stats{};
        const HRESULT hr = m_pOutput->Stat(&stats);
        if (XFAILED(hr)) return hr;
        m_nPosition = stats.nSize + static_cast<uint32_t>(nPosition);
        return S_OK;
    }
    default:
        QelAssertFailed(__FILE__, __LINE__, "Internal error");
        return E_INVALIDARG;
    }
}

HRESULT XBufferedStream::SetSize(uint32_t nSize)
{
    if (!m_pOutput) return NoStream();
    m_nBlockLength = 0;
    return m_pOutput->SetSize(nSize);
}

HRESULT XBufferedStream::Stat(XStreamStats* pStats)
{
    if (!m_pOutput) return NoStream();
    return m_pOutput->Stat(pStats);
}
