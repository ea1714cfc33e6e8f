/*
 * Puts the counter-mode cipher between a caller and a storage stream. Open obtains the stream and
 * a keyed cipher; Read and Write then pass data through a temporary buffer, while positioning,
 * size and status calls go straight to the stream. A null m_pStream is what marks the object as
 * closed.
 */
#include "crypt/XCryptSymKeyFile.h"

#include "crypt/XCryptSymKey.h"

#include "XBase/XFileSystemStorage.h"

#include <memory>
#include <string.h>

HRESULT XCryptSymKeyFile::Open(const char* pszPath, const uint8_t* pKeyMaterial)
{
    m_pStream = nullptr;
    if (!pszPath || !pKeyMaterial) return E_POINTER;
    IXStream* pOpened = nullptr;
    const HRESULT hr = GetDefaultFileSystemStorage()->OpenStream(pszPath, kStorageMode_Read, &pOpened);
    QelPtr<IXStream> pStream;
    // Taken over before hr is checked, so every exit below releases the stream.
    pStream.Attach(pOpened);
    if (XFAILED(hr)) return hr;
    if (!pStream) return E_FAIL;

    QelPtr<IXCryptSymKey> pKey = static_cast<XCryptSymKey*>(XCryptSymKey::c_class.CreateInstance());
    if (!pKey || XFAILED(pKey->SetKey(pKeyMaterial))) return E_FAIL;
    // Members are set only after every step has succeeded, so an open stream comes with a key.
    m_pKey = pKey;
    m_pStream = pStream;
    return S_OK;
}

HRESULT XCryptSymKeyFile::Close()
{
    if (!m_pStream) return E_FAIL;
    m_pStream = nullptr;
    return S_OK;
}

HRESULT XCryptSymKeyFile::Read(void* pDest, uint32_t nBytes, uint32_t* pnRead)
{
    if (pnRead) *pnRead = 0;
    if (!m_pStream) return E_FAIL;
    std::unique_ptr<uint8_t[]> pBuffer(new uint8_t[nBytes ? nBytes : 1]);
    uint32_t nRead = 0;
    const HRESULT hr = m_pStream->Read(pBuffer.get(), nBytes, &nRead);
    // Keeps the deciphering within the buffer even if the stream reports more than was asked.
    if (nRead > nBytes) nRead = nBytes;
    // The key stream of the bytes delivered is the same as for the full count: both start at
    // the count asked for.
    if (nRead && XFAILED(m_pKey->Decrypt(nBytes, pBuffer.get(), pDest, nRead))) return E_FAIL;
    explicit_bzero(pBuffer.get(), nRead);
    if (pnRead) *pnRead = nRead;
    return hr;
}

HRESULT XCryptSymKeyFile::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    if (pnWritten) *pnWritten = 0;
    if (!m_pStream) return E_FAIL;
    std::unique_ptr<uint8_t[]> pBuffer(new uint8_t[nBytes ? nBytes : 1]);
    // The offset is the byte count: 100 bytes written in one call start at counter 100, skipping 4
    // key stream bytes, and need a Read asking for exactly 100 to come back. Enciphering into a
    // copy leaves the caller's data unchanged.
    if (nBytes && XFAILED(m_pKey->Encrypt(nBytes, pSource, pBuffer.get(), nBytes))) return E_FAIL;
    return m_pStream->Write(pBuffer.get(), nBytes, pnWritten);
}

HRESULT XCryptSymKeyFile::Seek(int32_t nPosition, uint32_t nMode, uint32_t* pnOldPosition)
{
    return m_pStream ? m_pStream->Seek(nPosition, nMode, pnOldPosition) : E_FAIL;
}

HRESULT XCryptSymKeyFile::SetSize(uint32_t nSize)
{
    return m_pStream ? m_pStream->SetSize(nSize) : E_FAIL;
}

HRESULT XCryptSymKeyFile::Stat(XStreamStats* pStats)
{
    return m_pStream ? m_pStream->Stat(pStats) : E_FAIL;
}

HRESULT XCryptSymKeyFile::Flush()
{
    if (!m_pStream) return E_NOTIMPL;
    void* pv = nullptr;
    if (XFAILED(m_pStream->QueryInterface(IID_IXExtendedStream, &pv)) || !pv) return E_NOTIMPL;
    QelPtr<IXExtendedStream> pExtended;
    // QueryInterface returned a counted reference; attaching it lets the pointer release it after
    // the flush.
    pExtended.Attach(static_cast<IXExtendedStream*>(pv));
    return pExtended->Flush();
}
