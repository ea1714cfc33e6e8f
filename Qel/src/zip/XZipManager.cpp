/*
 * Builds archives and makers, and hands one out only after it has read its directory or created
 * its file. OpenArchive turns a path into a stream and goes on through OpenArchiveFromStream, so
 * both ways in share the same checks. Output pointers are nulled before any work, and local smart
 * pointers release whatever a failed step leaves behind.
 */
#include "zip/XZipManager.h"

#include "zip/XZipArchive.h"
#include "zip/XZipMaker.h"

#include "XBase/QelPtr.h"
#include "XBase/XFileSystemStorage.h"

#include <algorithm>

QEL_IMPLEMENT_SINGLETON_CLASS(XZipManager, XZipManager, &CLSID_XZipManager);

XZipManager* XZipManager::Get()
{
    if (!QelSingleton<XZipManager>::GetInstance()) XZipManager::c_class.CreateInstance();
    return QelSingleton<XZipManager>::GetInstance();
}

HRESULT XZipManager::OpenArchive(const char* pszFileName, IXStorage** ppStorage)
{
    if (!ppStorage) return E_POINTER;
    *ppStorage = nullptr;
    QelPtr<IXStream> pStream;
    IXStream* pOpened = nullptr;
    const HRESULT hr = GetDefaultFileSystemStorage()->OpenStream(pszFileName, kStorageMode_Read, &pOpened);
    // Attach takes over the reference OpenStream gave out without adding another, and does so
    // before the result is tested, so every return below releases the stream.
    pStream.Attach(pOpened);
    if (XFAILED(hr)) return hr;
    if (!pStream) return E_FAIL;
    return OpenArchiveFromStream(pStream, ppStorage);
}

HRESULT XZipManager::OpenArchiveFromStream(IXStream* pStream, IXStorage** ppStorage)
{
    QELASSERT(pStream != 0);
    if (!ppStorage) return E_POINTER;
    *ppStorage = nullptr;
    if (!pStream) return E_POINTER;

    QelPtr<XZipArchive> pArchive = static_cast<XZipArchive*>(XZipArchive::c_class.CreateInstance());
    if (!pArchive) return E_FAIL;
    pArchive->SetStream(pStream);
    const HRESULT hr = pArchive->ReadDirectory();
    if (XFAILED(hr)) {
        pArchive->SetStream(nullptr);
        return hr;
    }
    *ppStorage = pArchive.Detach();
    return S_OK;
}

HRESULT XZipManager::CreateMaker(const char* pszHostPath, IXStorage** ppMaker)
{
    if (!ppMaker) return E_POINTER;
    *ppMaker = nullptr;
    QelPtr<XZipMaker> pMaker = static_cast<XZipMaker*>(XZipMaker::c_class.CreateInstance());
    if (!pMaker) return E_FAIL;
    const HRESULT hr = pMaker->Open(pszHostPath);
    if (XFAILED(hr)) return hr;
    *ppMaker = pMaker.Detach();
    return S_OK;
}

void XZipManager::AddArchive(XZipArchive* pArchive)
{
    // The pointer is not counted: archives hold the manager, and a counted pointer back would form
    // a cycle that keeps both alive for good.
    m_archiveList.push_back(pArchive);
}

void XZipManager::RemoveArchive(XZipArchive* pArchive)
{
    const auto it = std::find(m_archiveList.begin(), m_archiveList.end(), pArchive);
    QELASSERT(it != m_archiveList.end());
    if (it != m_archiveList.end()) m_archiveList.erase(it);
}
