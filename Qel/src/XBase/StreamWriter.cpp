/*
 * Writes values behind a byte-order mark, reversing them when the stream is to have the other
 * order. Open ends in Attach, which stores the order and writes the mark; WriteValue then prepares
 * each value and passes it to the virtual Write, the one place that touches the stream.
 */
#include "XBase/StreamWriter.h"

#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"

#include <algorithm>
#include <vector>

HRESULT StreamWriter::Open(const char* pszName, bool bSwap)
{
    IXStream* pOpened = nullptr;
    const HRESULT hr = GetDefaultFileSystemStorage()->OpenStream(pszName, kStorageMode_Write, &pOpened);
    QelPtr<IXStream> pStream;
    pStream.Attach(pOpened);
    if (XFAILED(hr)) return hr;
    return Attach(pStream, bSwap);
}

HRESULT StreamWriter::Attach(IXStream* pStream, bool bSwap)
{
    m_pStream = pStream;
    // Set before WriteMark, which picks the mark's bytes by this flag.
    m_bSwap = bSwap;
    return WriteMark();
}

HRESULT StreamWriter::Detach()
{
    m_pStream = nullptr;
    return S_OK;
}

HRESULT StreamWriter::WriteMark()
{
    // The 16-bit value 0x00FF in the order the values take.
    static const uint8_t c_aNative[2] = {0xFF, 0x00};
    static const uint8_t c_aSwapped[2] = {0x00, 0xFF};
    return Write(m_bSwap ? c_aSwapped : c_aNative, 2);
}

HRESULT StreamWriter::WriteValue(uint32_t nSize, const void* pSource)
{
    QELASSERT((nSize == 1) || (nSize == 2) || (nSize == 4) || (nSize == 8));
    if (!m_bSwap) return Write(pSource, nSize);
    // The source is const and stays the caller's, so the reversal goes into a separate buffer. A
    // 4-byte 258, held as 02 01 00 00, leaves as 00 00 01 02.
    const uint8_t* pBytes = static_cast<const uint8_t*>(pSource);
    uint8_t aValue[8];
    std::vector<uint8_t> oversized;  // only for a size that was reported above
    uint8_t* pReversed = aValue;
    // The local array holds 8 bytes; a larger size would overrun it, so it moves to the heap.
    if (nSize > sizeof(aValue)) {
        oversized.resize(nSize);
        pReversed = oversized.data();
    }
    std::reverse_copy(pBytes, pBytes + nSize, pReversed);
    return Write(pReversed, nSize);
}

HRESULT StreamWriter::Write(const void* pSource, uint32_t nBytes)
{
    QELASSERT(m_pStream != 0);
    if (!m_pStream) return E_FAIL;
    uint32_t nWritten = 0;
    const HRESULT hr = m_pStream->Write(pSource, nBytes, &nWritten);
    if (XFAILED(hr)) return hr;
    return nWritten < nBytes ? E_FAIL : S_OK;
}
