/*
 * Drives one minizip handle from creation to the closing directory. Open makes the file,
 * OpenStream starts an entry and returns a stream, and that stream's writes come back through
 * WriteEntryBytes. The handle and the open-entry flag tell which step the maker is at, and the
 * calls that need a file or an entry test them first.
 */
#include "zip/XZipMaker.h"

#include "zip/XZipMakerStream.h"

#include "XBase/QelPtr.h"

QEL_IMPLEMENT_CLASS(XZipMaker, XZipMaker, &CLSID_XZipMaker);

XZipMaker::~XZipMaker()
{
    Close();
}

HRESULT XZipMaker::Open(const char* pszHostPath)
{
    // A maker can be used again: the file it still holds is finished first, even when the new path
    // turns out to be null.
    Close();
    if (!pszHostPath) return E_FAIL;
    m_hZip = zipOpen(pszHostPath, APPEND_STATUS_CREATE);
    return m_hZip ? S_OK : E_FAIL;
}

HRESULT XZipMaker::Close()
{
    if (!m_hZip) return S_OK;
    CloseEntry();
    const int nResult = zipClose(m_hZip, nullptr);
    // zipClose frees the handle even when it reports an error, so it is cleared before the result
    // is looked at; the destructor's Close then finds nothing to do.
    m_hZip = nullptr;
    return nResult == ZIP_OK ? S_OK : E_FAIL;
}

void XZipMaker::CloseEntry()
{
    if (m_bEntryOpen && m_hZip) zipCloseFileInZip(m_hZip);
    m_bEntryOpen = false;
}

HRESULT XZipMaker::WriteEntryBytes(const void* pSource, uint32_t nBytes)
{
    if (!m_hZip || !m_bEntryOpen) return E_FAIL;
    if (nBytes == 0) return S_OK;
    return zipWriteInFileInZip(m_hZip, pSource, nBytes) == ZIP_OK ? S_OK : E_FAIL;
}

HRESULT XZipMaker::OpenStream(const char* pszName, uint32_t nMode, IXStream** ppStream)
{
    if (!ppStream) return E_POINTER;
    *ppStream = nullptr;
    // This comes before the mode and handle checks, so a refused call also ends the entry that was
    // open.
    CloseEntry();
    if ((nMode & ~(kStorageMode_Flag4 | kStorageMode_Quiet)) != kStorageMode_Write) return E_NOTIMPL;
    if (!m_hZip) return E_FAIL;

    // The stream is made before minizip starts the entry, so a failure here leaves no empty entry
    // in the file.
    QelPtr<XZipMakerStream> pStream = static_cast<XZipMakerStream*>(XZipMakerStream::c_class.CreateInstance());
    if (!pStream) return E_FAIL;
    // The stream's reference keeps the maker from being destroyed, and so the file from being
    // finished by its destructor, while a caller still holds the stream.
    pStream->SetMaker(this);
    // Stored (method 0, level 0), no time stamp, no extra fields or comment.
    if (zipOpenNewFileInZip(m_hZip, pszName ? pszName : "-", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0) !=
        ZIP_OK)
        return E_FAIL;
    m_bEntryOpen = true;
    *ppStream = pStream.Detach();
    return S_OK;
}

HRESULT XZipMaker::OpenStreamDirect(const char*, uint32_t, IXStream** ppStream)
{
    if (ppStream) *ppStream = nullptr;
    return E_NOTIMPL;
}

HRESULT XZipMaker::OpenStorageDirect(const char*, uint32_t, IXStorage** ppStorage)
{
    if (ppStorage) *ppStorage = nullptr;
    return E_NOTIMPL;
}

HRESULT XZipMaker::OpenStorage(const char*, uint32_t, IXStorage** ppStorage)
{
    if (ppStorage) *ppStorage = nullptr;
    return E_NOTIMPL;
}

HRESULT XZipMaker::EnumElements(IXStorageEnum** ppEnum)
{
    if (ppEnum) *ppEnum = nullptr;
    return E_NOTIMPL;
}

HRESULT XZipMaker::Reserved9(uintptr_t)
{
    return E_NOTIMPL;
}

HRESULT XZipMaker::OpenStreamSecondary(const char*, uint32_t, IXStream** ppStream)
{
    if (ppStream) *ppStream = nullptr;
    // Success comes with a null stream here, so a caller has to test the pointer and not just the
    // result.
    return S_OK;
}

HRESULT XZipMaker::EnableLoadAhead(bool)
{
    return E_NOTIMPL;
}

HRESULT XZipMaker::SetLoadAheadFile(const char*)
{
    return E_NOTIMPL;
}

bool XZipMaker::Reserved13()
{
    return false;
}

HRESULT XZipMaker::MountDrive(const char*, const char*, IXStorage*)
{
    return E_NOTIMPL;
}

HRESULT XZipMaker::UnmountDrive(const char*)
{
    return E_NOTIMPL;
}

HRESULT XZipMaker::ResolvePath(const char*, XString*, IXStorage**)
{
    return E_NOTIMPL;
}

HRESULT XZipMaker::SetMissingFileListener(IXMissingFileListener*)
{
    return E_NOTIMPL;
}
