/*
 * Opens host files and folders as streams and storages, and keeps the one storage that the process
 * uses by default. Each open builds a stream, ties it to this storage and hands it out only on
 * success. The default is cached in a counted pointer: the first request fills it from the
 * registered instance or a new one, and a later installation replaces it. Drive, load-ahead and
 * listener calls are refused here.
 */
#include "XBase/XFileSystemStorage.h"

#include "XBase/QelPtr.h"
#include "XBase/XFileSystemStream.h"
#include "port/win32/HostFiles.h"

#include <string>

namespace {

// Built on the first call, so code that runs during static initialisation can already use it.
QelPtr<IXStorage>& DefaultStorage()
{
    static QelPtr<IXStorage> s_pDefault;
    return s_pDefault;
}

int32_t s_nMissingFileSuppression = 0;

}  // namespace

// ---- XFileSystemStorage -----------------------------------------------------------------------

XFileSystemStorage::XFileSystemStorage(const char* pszRoot) : m_Root(pszRoot)
{
}

HRESULT XFileSystemStorage::OpenStreamDirect(const char* pszName, uint32_t nMode, IXStream** ppStream)
{
    // The smart pointer owns the stream until Detach passes that reference to the caller; after a
    // failed open it releases the stream on return.
    QelPtr<XFileSystemStream> pStream(new XFileSystemStream);
    pStream->SetOwner(this);
    const HRESULT hr = pStream->Open(pszName, nMode);
    *ppStream = XSUCCEEDED(hr) ? pStream.Detach() : nullptr;
    return hr;
}

HRESULT XFileSystemStorage::OpenStream(const char* pszName, uint32_t nMode, IXStream** ppStream)
{
    return OpenStreamDirect(pszName, nMode & ~kStorageMode_Flag4, ppStream);
}

HRESULT XFileSystemStorage::OpenStreamBeneath(const char* pszFolder, const char* pszInner, uint32_t nMode,
                                              IXStream** ppStream)
{
    QelPtr<XFileSystemStream> pStream(new XFileSystemStream);
    pStream->SetOwner(this);
    const HRESULT hr = pStream->OpenBeneath(pszFolder, pszInner, nMode & ~kStorageMode_Flag4);
    *ppStream = XSUCCEEDED(hr) ? pStream.Detach() : nullptr;
    return hr;
}

// Success says nothing about the result here: callers have to test the pointer.
HRESULT XFileSystemStorage::OpenStorageDirect(const char*, uint32_t, IXStorage** ppStorage)
{
    *ppStorage = nullptr;
    return S_OK;
}

HRESULT XFileSystemStorage::OpenStorage(const char* pszName, uint32_t, IXStorage** ppStorage)
{
    *ppStorage = nullptr;
    XString path = m_Root;
    path.Append(pszName);
    const std::string hostPath = port::FindHostPath(path.CStr());
    if (!port::IsDirectory(hostPath.c_str())) return E_FAIL;

    XString root(hostPath.c_str());
    // The empty check keeps the index from wrapping below zero. The separator matters because
    // names are appended as they are: root "/data/Maps" with "Ui" would give "/data/MapsUi".
    const char cLast = root.IsEmpty() ? '\0' : root.CStr()[root.GetLength() - 1];
    if (cLast != '/' && cLast != '\\') root.Append('/');
    XFileSystemStorage* pStorage = new XFileSystemStorage(root.CStr());
    // A new storage starts without references; this one belongs to the caller.
    pStorage->AddRef();
    *ppStorage = pStorage;
    return S_OK;
}

HRESULT XFileSystemStorage::EnumElements(IXStorageEnum** ppEnum)
{
    *ppEnum = nullptr;
    return S_OK;
}

HRESULT XFileSystemStorage::Reserved9(uintptr_t)
{
    return S_OK;
}

// Callers must set their pointer to null beforehand, as XFile::OpenSecondary does, or they would
// take garbage for a stream.
HRESULT XFileSystemStorage::OpenStreamSecondary(const char*, uint32_t, IXStream**)
{
    return S_OK;
}

HRESULT XFileSystemStorage::EnableLoadAhead(bool)
{
    return E_NOTIMPL;
}

HRESULT XFileSystemStorage::SetLoadAheadFile(const char*)
{
    return E_NOTIMPL;
}

bool XFileSystemStorage::Reserved13()
{
    return false;
}

HRESULT XFileSystemStorage::MountDrive(const char*, const char*, IXStorage*)
{
    return E_NOTIMPL;
}

HRESULT XFileSystemStorage::UnmountDrive(const char*)
{
    return E_NOTIMPL;
}

HRESULT XFileSystemStorage::ResolvePath(const char*, XString*, IXStorage**)
{
    return E_NOTIMPL;
}

HRESULT XFileSystemStorage::SetMissingFileListener(IXMissingFileListener*)
{
    return E_NOTIMPL;
}

// ---- XDefaultFileSystemStorage ----------------------------------------------------------------

XDefaultFileSystemStorage* XDefaultFileSystemStorage::c_pInstance = nullptr;

XDefaultFileSystemStorage::XDefaultFileSystemStorage()
{
    QELASSERT(c_pInstance == 0);
    c_pInstance = this;
}

XDefaultFileSystemStorage::~XDefaultFileSystemStorage()
{
    // An instance that was replaced leaves its successor registered.
    if (c_pInstance == this) c_pInstance = nullptr;
}

// ---- The default storage ----------------------------------------------------------------------

IXStorage* GetDefaultFileSystemStorage()
{
    QelPtr<IXStorage>& pDefault = DefaultStorage();
    if (!pDefault) {
        XDefaultFileSystemStorage* pInstance = XDefaultFileSystemStorage::GetInstance();
        // The cache's reference keeps a new instance alive. The caller gets a borrowed pointer,
        // which can dangle once the default is replaced.
        pDefault = pInstance ? pInstance : XDefaultFileSystemStorage::Create();
    }
    return pDefault;
}

void SetDefaultStorage(IXStorage* pStorage)
{
    DefaultStorage() = pStorage;
}

void SuppressMissingFileReports(bool bSuppress)
{
    // A count lets pairs nest: true, true, false leaves 1, still suppressed. An unmatched false
    // gives -1, and the next true only reaches 0, which suppresses nothing.
    s_nMissingFileSuppression += bSuppress ? 1 : -1;
}

int32_t GetMissingFileReportSuppression()
{
    return s_nMissingFileSuppression;
}
