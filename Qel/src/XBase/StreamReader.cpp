/*
 * Reads values from a stream whose two-byte mark decides whether they are byte-reversed. Open ends
 * in Attach, which reads the mark and sets m_bSwap; ReadValue then fetches bytes through the
 * virtual Read and reverses them in place. A stream must be attached before any read.
 */
#include "XBase/StreamReader.h"

#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"

#include <algorithm>

HRESULT StreamReader::Open(const char* pszName)
{
    IXStream* pOpened = nullptr;
    const HRESULT hr = GetDefaultFileSystemStorage()->OpenStream(pszName, kStorageMode_Read, &pOpened);
    QelPtr<IXStream> pStream;
    pStream.Attach(pOpened);
    if (XFAILED(hr)) return hr;
    return Attach(pStream);
}

HRESULT StreamReader::Attach(IXStream* pStream)
{
    m_pStream = pStream;
    uint8_t mark[2] = {};
    const HRESULT hr = Read(mark, sizeof(mark));
    if (XFAILED(hr)) return hr;
    if (mark[0] == 0xFF && mark[1] == 0x00) {
        m_bSwap = false;
    } else if (mark[0] == 0x00 && mark[1] == 0xFF) {
        m_bSwap = true;
    } else {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT StreamReader::Detach()
{
    m_pStream = nullptr;
    return S_OK;
}

HRESULT StreamReader::ReadValue(uint32_t nSize, void* pDest)
{
    QELASSERT((nSize == 1) || (nSize == 2) || (nSize == 4) || (nSize == 8));
    const HRESULT hr = Read(pDest, nSize);
    // With mark 00 FF, the stored bytes 00 00 01 02 become 02 01 00 00, which is 258 in
    // low-byte-first order.
    if (m_bSwap) {
        uint8_t* pBytes = static_cast<uint8_t*>(pDest);
        std::reverse(pBytes, pBytes + nSize);
    }
    return hr;
}

HRESULT StreamReader::Read(void* pDest, uint32_t nBytes)
{
    QELASSERT(m_pStream != 0);
    if (!m_pStream) return E_FAIL;
    uint32_t nRead = 0;
    const HRESULT hr = m_pStream->Read(pDest, nBytes, &nRead);
    if (XFAILED(hr)) return hr;
    // A stream can report success yet deliver fewer bytes; that counts as failure here.
    return nRead < nBytes ? E_FAIL : S_OK;
}
