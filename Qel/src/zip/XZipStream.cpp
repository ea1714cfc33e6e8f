/*
 * Init ties the stream to an archive and the place of its data, and sets up an inflater for a
 * deflated entry. Read then takes one of two paths: stored bytes are copied from the archive's
 * stream, while deflated ones are inflated into the caller's memory, with FetchInput called when
 * the input runs dry. On the deflated path zlib's running totals say how much has been consumed
 * and delivered. Fail ends the inflater and sets the flag that Read tests first.
 */
#include "zip/XZipStream.h"

#include "zip/XZipArchive.h"

#include "XBase/QelAssert.h"

#include <algorithm>

XZipStream::~XZipStream()
{
    EndInflater();
}

HRESULT XZipStream::Init(XZipArchive* pParent, uint32_t nOffset, uint32_t nCompressedSize,
                         uint32_t nUncompressedSize, bool bStored)
{
    QELASSERT(pParent != 0);
    if (!pParent) return E_FAIL;
    m_pParent = pParent;
    m_pStream = pParent->GetStream();
    m_nOffset = nOffset;
    m_nCompressedSize = nCompressedSize;
    m_nUncompressedSize = nUncompressedSize;
    m_nPosition = 0;
    m_bStored = bStored;
    m_bFailed = false;
    EndInflater();
    if (bStored) return S_OK;

    m_pInput.reset(new uint8_t[kInputChunk]);
    // Zeroing selects zlib's default allocators and leaves no input pending, so the first read has
    // to fetch some.
    m_zstream = z_stream{};
    // Negative window bits select raw deflate data, without the zlib header and checksum that zip
    // entries do not carry.
    if (inflateInit2(&m_zstream, -MAX_WBITS) != Z_OK) return E_FAIL;
    m_bInflating = true;
    return S_OK;
}

void XZipStream::EndInflater()
{
    // The flag lets this run twice, as when Fail is followed by the destructor, without a second
    // inflateEnd.
    if (m_bInflating) inflateEnd(&m_zstream);
    m_bInflating = false;
}

HRESULT XZipStream::Fail()
{
    EndInflater();
    m_bFailed = true;
    return E_FAIL;
}

HRESULT XZipStream::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    if (pnRead) *pnRead = 0;
    if (m_bFailed || !m_pStream) return E_FAIL;
    uint32_t nRead = 0;
    const HRESULT hr = m_bStored ? ReadStored(static_cast<uint8_t*>(pDest), nBytes, &nRead)
                                 : ReadDeflated(static_cast<uint8_t*>(pDest), nBytes, &nRead);
    // Both helpers set nRead only on success, so a failed read moves nothing and reports 0, though
    // part of the buffer may have been written.
    m_nPosition += nRead;
    if (pnRead) *pnRead = nRead;
    return hr;
}

HRESULT XZipStream::ReadStored(uint8_t* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    const uint32_t nLeft = m_nUncompressedSize - m_nPosition;
    // With 10 bytes in the entry and 8 already read, a request for 5 delivers 2; the next one ends
    // here. A request for 0 bytes still succeeds.
    if (nLeft == 0 && nBytes) return kStreamError_ReadFailed;
    const uint32_t nWanted = std::min(nBytes, nLeft);
    if (nWanted == 0) return S_OK;
    if (XFAILED(m_pStream->Seek(static_cast<int32_t>(m_nOffset + m_nPosition), kSeekSet, nullptr))) return Fail();
    uint32_t nDone = 0;
    while (nDone < nWanted) {
        uint32_t nGot = 0;
        const HRESULT hr = m_pStream->Read(pDest + nDone, nWanted - nDone, &nGot);
        // A read that yields nothing would keep the loop going for ever, and a count above the
        // request would carry nDone past nWanted.
        if (XFAILED(hr) || nGot == 0 || nGot > nWanted - nDone) return Fail();
        nDone += nGot;
    }
    *pnRead = nDone;
    return S_OK;
}

// The next chunk of compressed input, read from where the inflater has got to.
HRESULT XZipStream::FetchInput()
{
    // This runs only when the inflater has no input left, so total_in equals the bytes fetched so
    // far. For 40000 compressed bytes the chunks are 32768 and 7232, then S_FALSE.
    const uint32_t nConsumed = static_cast<uint32_t>(m_zstream.total_in);
    const uint32_t nChunk = std::min(kInputChunk, m_nCompressedSize - nConsumed);
    if (nChunk == 0) return S_FALSE;
    const uint32_t nWhere = m_nOffset + nConsumed;
    uint32_t nAt = 0;
    // Another entry may have moved the shared stream since the last chunk; the seek is skipped
    // when the stream already stands in the right place.
    if (XFAILED(m_pStream->Seek(0, kSeekCurrent, &nAt))) return E_FAIL;
    if (nAt != nWhere && XFAILED(m_pStream->Seek(static_cast<int32_t>(nWhere), kSeekSet, nullptr))) return E_FAIL;
    uint32_t nGot = 0;
    const HRESULT hr = m_pStream->Read(m_pInput.get(), nChunk, &nGot);
    if (hr != S_OK || nGot == 0 || nGot > nChunk) return E_FAIL;
    m_zstream.next_in = m_pInput.get();
    m_zstream.avail_in = nGot;
    return S_OK;
}

HRESULT XZipStream::ReadDeflated(uint8_t* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    if (!m_bInflating) return E_FAIL;
    const uint32_t nLeft = m_nUncompressedSize - static_cast<uint32_t>(m_zstream.total_out);
    if (nLeft == 0 && nBytes) return kStreamError_ReadFailed;
    const uint32_t nWanted = std::min(nBytes, nLeft);
    if (nWanted == 0) return S_OK;

    m_zstream.next_out = pDest;
    m_zstream.avail_out = nWanted;
    while (m_zstream.avail_out) {
        const uLong nInBefore = m_zstream.total_in;
        const uLong nOutBefore = m_zstream.total_out;
        const int nResult = inflate(&m_zstream, Z_NO_FLUSH);
        if (nResult == Z_STREAM_END) {
            // Data that ends before the size the directory states is as broken as bad data.
            if (m_zstream.avail_out) return Fail();
            break;
        }
        // Z_BUF_ERROR only says that no progress was possible, as on the first pass with no input,
        // so the loop goes on to fetch some.
        if (nResult != Z_OK && nResult != Z_BUF_ERROR) return Fail();
        // Testing for a full buffer first avoids reading input this call does not need.
        if (!m_zstream.avail_out) break;
        if (m_zstream.avail_in) continue;
        const HRESULT hr = FetchInput();
        if (XFAILED(hr)) return Fail();
        // All input consumed and nothing came out of it: the data is truncated.
        if (hr == S_FALSE && m_zstream.total_in == nInBefore && m_zstream.total_out == nOutBefore) return Fail();
    }
    *pnRead = nWanted - m_zstream.avail_out;
    // The caller's buffer is not kept between reads, but unused input stays in m_pInput for the
    // next one.
    m_zstream.next_out = nullptr;
    m_zstream.avail_out = 0;
    return S_OK;
}

HRESULT XZipStream::Write(const void*, uint32_t, uint32_t* pnWritten)
{
    if (pnWritten) *pnWritten = 0;
    return E_NOTIMPL;
}

HRESULT XZipStream::Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition)
{
    // The position is reported even when the move is refused.
    if (pnOldPosition) *pnOldPosition = m_nPosition;
    switch (nMode) {
    case kSeekSet: return nPosition >= 0 && static_cast<uint32_t>(nPosition) == m_nPosition ? S_OK : E_NOTIMPL;
    case kSeekCurrent: return nPosition == 0 ? S_OK : kStreamError_BadSeekOrigin;
    case kSeekEnd: return E_NOTIMPL;
    default: return kStreamError_BadSeekOrigin;
    }
}

HRESULT XZipStream::SetSize(uint32_t)
{
    return E_NOTIMPL;
}

HRESULT XZipStream::Stat(XStreamStats* pStats)
{
    QELASSERT(pStats != nullptr);
    if (!pStats) return E_POINTER;
    *pStats = {m_nUncompressedSize, nullptr, kStreamKind};
    return S_OK;
}
