/*
 * Passes each write on to the maker and refuses reading, seeking, resizing and Stat; it tracks
 * neither a position nor an entry of its own.
 */
#include "zip/XZipMakerStream.h"

#include "zip/IXZipArchive.h"
#include "zip/XZipMaker.h"

QEL_IMPLEMENT_CLASS(XZipMakerStream, XZipMakerStream, &CLSID_XZipMakerStream);

HRESULT XZipMakerStream::Read(void*, uint32_t, uint32_t* pnRead)
{
    if (pnRead) *pnRead = 0;
    return E_NOTIMPL;
}

HRESULT XZipMakerStream::Write(const void* pSource, uint32_t nBytes, uint32_t* pnWritten)
{
    // The count is zero until the maker has taken the whole block, so a failed write reports no
    // partial progress.
    if (pnWritten) *pnWritten = 0;
    if (!m_pMaker || XFAILED(m_pMaker->WriteEntryBytes(pSource, nBytes))) return E_FAIL;
    if (pnWritten) *pnWritten = nBytes;
    return S_OK;
}

HRESULT XZipMakerStream::Seek(int32_t, uint32_t, uint32_t*)
{
    return E_NOTIMPL;
}

HRESULT XZipMakerStream::SetSize(uint32_t)
{
    return E_NOTIMPL;
}

HRESULT XZipMakerStream::Stat(XStreamStats*)
{
    return E_NOTIMPL;
}
