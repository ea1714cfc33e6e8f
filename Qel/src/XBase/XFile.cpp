/*
 * Every operation goes to one held stream, and that pointer is the file's whole state: set means
 * open, null means closed. Opening takes over the reference that the process default storage hands
 * out, so clearing the pointer gives the stream up.
 */
#include "XBase/XFile.h"

#include "XBase/XFileSystemStorage.h"

namespace {

HRESULT Closed(uint32_t* pnCount)
{
    if (pnCount) *pnCount = 0;
    return E_FAIL;
}

}  // namespace

HRESULT XFile::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    QELASSERT(m_pStream);
    return m_pStream ? m_pStream->Read(pDest, nBytes, pnRead) : Closed(pnRead);
}

HRESULT XFile::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    QELASSERT(m_pStream);
    return m_pStream ? m_pStream->Write(pSource, nBytes, pnWritten) : Closed(pnWritten);
}

HRESULT XFile::Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition)
{
    QELASSERT(m_pStream);
    return m_pStream ? m_pStream->Seek(nPosition, nMode, pnOldPosition) : Closed(pnOldPosition);
}

HRESULT XFile::SetSize(uint32_t nSize)
{
    QELASSERT(m_pStream);
    return m_pStream ? m_pStream->SetSize(nSize) : E_FAIL;
}

HRESULT XFile::Stat(XStreamStats* pStats)
{
    QELASSERT(m_pStream);
    return m_pStream ? m_pStream->Stat(pStats) : E_FAIL;
}

HRESULT XFile::Flush()
{
    if (!m_pStream) return E_NOTIMPL;
    // The successful query hands over a reference of its own, which has to be released after the
    // flush.
    IXExtendedStream* pExtended = nullptr;
    if (XFAILED(m_pStream->QueryInterface(IID_IXExtendedStream, reinterpret_cast<void**>(&pExtended))))
        return E_NOTIMPL;
    const HRESULT hr = pExtended->Flush();
    pExtended->Release();
    return hr;
}

HRESULT XFile::OpenSecondary(const char* pszName, uint32_t nMode)
{
    // Starts null because a storage may report success without touching it; the stream that is
    // already open then stays.
    IXStream* pStream = nullptr;
    const HRESULT hr = GetDefaultFileSystemStorage()->OpenStreamSecondary(pszName, nMode, &pStream);
    if (pStream) m_pStream.Attach(pStream);
    return XFAILED(hr) ? hr : S_OK;
}

HRESULT XFile::Open(const char* pszName, uint32_t nMode)
{
    // Released before the new open, so reopening the same name does not compete with this object's
    // earlier stream.
    m_pStream = nullptr;
    IXStream* pStream = nullptr;
    const HRESULT hr = GetDefaultFileSystemStorage()->OpenStream(pszName, nMode, &pStream);
    m_pStream.Attach(pStream);
    return XFAILED(hr) ? hr : S_OK;
}

HRESULT XFile::Close()
{
    if (!m_pStream) return E_FAIL;
    m_pStream = nullptr;
    return S_OK;
}
