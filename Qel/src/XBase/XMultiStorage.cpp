/*
 * Offers a list of storages as one: each open is tried on one storage after another until one
 * succeeds. Most opens run through Search, which gets the call to make as a lambda; OpenStream
 * first lets m_Disc turn the name into a path, and OpenStreamSecondary walks the list itself.
 * m_pPrimary is null or one of m_Storages, a rule SetPrimaryStorage and RemoveStorage keep between
 * them, so a storage has to be added before it can be made primary.
 */
#include "XBase/XMultiStorage.h"

#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"

#include <algorithm>

namespace {

// Holds missing-file reports back for the length of a search, on every way out of it.
class SuppressionScope
{
public:
    SuppressionScope() { SuppressMissingFileReports(true); }
    ~SuppressionScope() { SuppressMissingFileReports(false); }
    // A copy would lift the suppression a second time when it is destroyed.
    SuppressionScope(const SuppressionScope&) = delete;
    SuppressionScope& operator=(const SuppressionScope&) = delete;
};

bool IsWriting(uint32_t nMode)
{
    // Either bit is enough: an append without the write bit counts as writing too.
    return (nMode & (kStorageMode_Write | kStorageMode_Append)) != 0;
}

// A drive's host path: the host file system opens the name beneath the drive's folder, so that
// no link inside it leads out; any other storage takes the whole path.
HRESULT OpenResolved(IXStorage* pStorage, const XString& path, uint32_t nInnerStart, uint32_t nMode,
                     IXStream** ppStream)
{
    IXHostStorage* pHost = nullptr;
    if (XFAILED(pStorage->QueryInterface(IID_IXHostStorage, reinterpret_cast<void**>(&pHost))) || !pHost)
        return pStorage->OpenStream(path.CStr(), nMode, ppStream);
    // nInnerStart splits the path in two: for "/game/data/maps/a.map" and 11, the folder is
    // "/game/data/" and the name beneath it "maps/a.map". The index must therefore come from the
    // same ResolvePath call as the path.
    const HRESULT hr = pHost->OpenStreamBeneath(path.Left(nInnerStart).CStr(), path.CStr() + nInnerStart, nMode, ppStream);
    pHost->Release();
    return hr;
}

}  // namespace

QEL_IMPLEMENT_CLASS(XMultiStorage, XMultiStorage, &CLSID_XMultiStorage);

template <class Out, class Open>
HRESULT XMultiStorage::Search(uint32_t nMode, Out** ppOut, Open open)
{
    *ppOut = nullptr;
    // The answer when nothing is listed; otherwise the caller gets the failure of the storage
    // asked last.
    HRESULT hr = E_FAIL;
    // The primary is a listed storage as well, so a write it refuses comes round to it again in
    // the loop. With A and B listed and B primary, a failing write asks B, A, B; a failing read
    // asks A, B.
    if (m_pPrimary && IsWriting(nMode)) {
        hr = open(m_pPrimary, ppOut);
        if (XSUCCEEDED(hr)) return hr;
    }
    for (IXStorage* pStorage : m_Storages) {
        hr = open(pStorage, ppOut);
        if (XSUCCEEDED(hr)) return hr;
    }
    return hr;
}

bool XMultiStorage::IsListed(IXStorage* pStorage) const
{
    return std::find(m_Storages.begin(), m_Storages.end(), pStorage) != m_Storages.end();
}

void XMultiStorage::TellMissing(const char* pszName, uint32_t nMode)
{
    if (m_pListener && !(nMode & kStorageMode_Quiet) && GetMissingFileReportSuppression() == 0)
        m_pListener->OnMissingFile(pszName);
}

HRESULT XMultiStorage::OpenStreamDirect(const char* pszName, uint32_t nMode, IXStream** ppStream)
{
    return Search(nMode, ppStream, [&](IXStorage* pStorage, IXStream** ppOut) {
        return pStorage->OpenStreamDirect(pszName, nMode, ppOut);
    });
}

HRESULT XMultiStorage::OpenStream(const char* pszName, uint32_t nMode, IXStream** ppStream)
{
    *ppStream = nullptr;
    // The whole mode is compared, not one bit: a read that also carries kStorageMode_Quiet goes
    // past load-ahead.
    if (nMode == kStorageMode_Read) {
        const HRESULT hr = m_Disc.TakeLoadAheadStream(ppStream);
        // S_FALSE alone means carry on with the search; any other answer, a failure included, ends
        // the open here and is not told to the listener.
        if (hr != S_FALSE) return hr;
    }

    XString path;
    IXStorage* pDriveStorage = nullptr;
    uint32_t nInnerStart = 0;
    HRESULT hr = m_Disc.ResolvePath(pszName, &path, &pDriveStorage, &nInnerStart);
    if (XSUCCEEDED(hr)) {
        // The drive's storage and the host folders are one search: nothing is missing until
        // both have failed.
        SuppressionScope scope;
        if (pDriveStorage) {
            hr = pDriveStorage->OpenStream(path.CStr(), nMode, ppStream);
            if (XSUCCEEDED(hr)) return hr;
            // The first path was the one for the drive's own storage. Resolving again without a
            // storage pointer gives the host path and sets nInnerStart to match it.
            hr = m_Disc.ResolvePath(pszName, &path, nullptr, &nInnerStart);
        }
        if (XSUCCEEDED(hr)) {
            hr = Search(nMode, ppStream, [&](IXStorage* pStorage, IXStream** ppOut) {
                return OpenResolved(pStorage, path, nInnerStart, nMode, ppOut);
            });
        }
    }
    // Stands outside the block above because the scope has to end first: while it lives, the
    // suppression count would silence this report as well.
    if (XFAILED(hr)) TellMissing(pszName, nMode);
    return hr;
}

HRESULT XMultiStorage::OpenStorageDirect(const char* pszName, uint32_t nMode, IXStorage** ppStorage)
{
    return Search(nMode, ppStorage, [&](IXStorage* pStorage, IXStorage** ppOut) {
        return pStorage->OpenStorageDirect(pszName, nMode, ppOut);
    });
}

HRESULT XMultiStorage::OpenStorage(const char* pszName, uint32_t nMode, IXStorage** ppStorage)
{
    return Search(nMode, ppStorage, [&](IXStorage* pStorage, IXStorage** ppOut) {
        return pStorage->OpenStorage(pszName, nMode, ppOut);
    });
}

HRESULT XMultiStorage::EnumElements(IXStorageEnum** ppEnum)
{
    *ppEnum = nullptr;
    return E_NOTIMPL;
}

HRESULT XMultiStorage::Reserved9(uintptr_t)
{
    return E_NOTIMPL;
}

HRESULT XMultiStorage::OpenStreamSecondary(const char* pszName, uint32_t nMode, IXStream** ppStream)
{
    *ppStream = nullptr;
    // A name the drive table refuses reaches no storage: as it stands it could name any host file.
    XString path;
    HRESULT hr = m_Disc.ResolvePath(pszName, &path, nullptr);
    if (XFAILED(hr)) return hr;

    // Holds until the return, and the listener is not called here, so a failed secondary open goes
    // unreported by this object.
    SuppressionScope scope;
    // Replaces the success left by ResolvePath, so that an empty list does not answer S_OK without
    // a stream.
    hr = E_FAIL;
    for (IXStorage* pStorage : m_Storages) {
        hr = pStorage->OpenStreamSecondary(path.CStr(), nMode, ppStream);
        if (XSUCCEEDED(hr)) break;
    }
    return hr;
}

HRESULT XMultiStorage::EnableLoadAhead(bool bEnable)
{
    m_Disc.EnableLoadAhead(bEnable);
    return S_OK;
}

HRESULT XMultiStorage::SetLoadAheadFile(const char* pszName)
{
    if (!pszName) {
        m_Disc.SetLoadAheadSource(nullptr);
        return S_OK;
    }
    IXStream* pStream = nullptr;
    // When the open fails, SetLoadAheadSource is not called and the source set before stays.
    if (XSUCCEEDED(OpenStream(pszName, kStorageMode_Read, &pStream)) && pStream) {
        m_Disc.SetLoadAheadSource(pStream);
        // Gives back the reference from OpenStream; from here on the stream lives by whatever
        // reference m_Disc holds.
        pStream->Release();
    }
    return S_OK;
}

bool XMultiStorage::Reserved13()
{
    return false;
}

HRESULT XMultiStorage::MountDrive(const char* pszDrive, const char* pszPath, IXStorage* pStorage)
{
    m_Disc.MountDrive(pszDrive, pszPath, pStorage);
    return S_OK;
}

HRESULT XMultiStorage::UnmountDrive(const char* pszDrive)
{
    m_Disc.UnmountDrive(pszDrive);
    return S_OK;
}

HRESULT XMultiStorage::ResolvePath(const char* pszName, XString* pPath, IXStorage** ppStorage)
{
    return m_Disc.ResolvePath(pszName, pPath, ppStorage);
}

HRESULT XMultiStorage::SetMissingFileListener(IXMissingFileListener* pListener)
{
    // Replaces the listener set before; null ends the reports, as TellMissing checks for it.
    m_pListener = pListener;
    return S_OK;
}

HRESULT XMultiStorage::AddStorage(IXStorage* pStorage)
{
    // As no storage is listed twice, RemoveStorage needs to erase one entry only.
    if (!pStorage || IsListed(pStorage)) return E_FAIL;
    m_Storages.emplace_back(pStorage);
    return S_OK;
}

HRESULT XMultiStorage::InsertStorage(IXStorage* pStorage)
{
    if (!pStorage || IsListed(pStorage)) return E_FAIL;
    // Every listed storage moves back one place, so an index used with GetStorage before now names
    // its predecessor.
    m_Storages.emplace(m_Storages.begin(), pStorage);
    return S_OK;
}

IXStorage* XMultiStorage::GetStorage(uint32_t nIndex)
{
    if (nIndex >= m_Storages.size()) {
        QelAssertFailed(__FILE__, __LINE__, "nIndex < m_StorageArray.size()");
        return nullptr;
    }
    return m_Storages[nIndex];
}

HRESULT XMultiStorage::RemoveStorage(IXStorage* pStorage)
{
    const auto it = std::find(m_Storages.begin(), m_Storages.end(), pStorage);
    if (!pStorage || it == m_Storages.end()) return E_FAIL;
    // Without this, Search would go on sending writes to a storage that is no longer listed.
    if (m_pPrimary == pStorage) m_pPrimary = nullptr;
    m_Storages.erase(it);
    return S_OK;
}

HRESULT XMultiStorage::SetPrimaryStorage(IXStorage* pStorage)
{
    // Null passes the check and clears the primary; writes then follow the list order as reads do.
    if (pStorage && !IsListed(pStorage)) return E_FAIL;
    m_pPrimary = pStorage;
    return S_OK;
}
