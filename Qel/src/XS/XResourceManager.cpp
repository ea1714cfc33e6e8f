/*
 * Keeps images and graph sets by name and a pool of attributes that can stand in for equal ones. A
 * lookup walks the lists first; on a miss the request handler loads the object, or LoadObjectFile
 * does for a "QEL" name, and the result is cached before it is returned. Each list entry holds one
 * reference and each caller of a Get method receives another. ReleaseUnused depends on that: a
 * count of one means that only the cache still holds the object.
 */
#include "XS/XResourceManager.h"

#include "XS/XResourceRequestHandler.h"
#include "XS/XSClassIds.h"

#include "XBase/QelAssert.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"

QEL_IMPLEMENT_SINGLETON_CLASS(XResourceManager, XResourceManager, &CLSID_XResourceManager);

namespace {

// The count held by everyone but the probe; AddRef answers the count before the probe's own.
uint32_t HeldCount(IXUnknown* pObject)
{
    pObject->AddRef();
    return pObject->Release();
}

IXUnknown* ImageUnknown(XContainer* pImage)
{
    // Both GetContainer and LoadObjectFile convert through here, so an image is handed out through
    // the same base on every path.
    return static_cast<IXSerializable*>(pImage);
}

}  // namespace

XResourceManager::XResourceManager()
    : m_pRequestHandler(QelCreateInstance<IXResourceRequestHandler>(CLSID_XResourceRequestHandler,
                                                                 IID_IXResourceRequestHandler)),
      m_pCompareAction(QelCreateInstance<IXCompareGraphsAction>(CLSID_XCompareGraphsAction, IID_IXCompareGraphsAction))
{
    QELASSERT(m_pCompareAction != 0);
}

XResourceManager::~XResourceManager() = default;

template <class T>
int32_t XResourceManager::Find(const std::vector<Entry<T>>& entries, const char* pszName)
{
    // The Add methods append without looking for the name, so when a name was added twice the
    // older entry is the one found.
    for (size_t i = 0; i < entries.size(); ++i)
        if (QelStricmp(entries[i].Name.CStr(), pszName) == 0) return static_cast<int32_t>(i);
    return -1;
}

HRESULT XResourceManager::SetRequestHandler(IXResourceRequestHandler* pHandler)
{
    // Null is allowed. GetImage and GetGraphSet then answer E_FAIL for names that are not cached,
    // while cached names are still found.
    m_pRequestHandler = pHandler;
    return S_OK;
}

HRESULT XResourceManager::AddImage(const char* pszName, XContainer* pImage)
{
    QELASSERT(pszName != 0);
    QELASSERT(pImage != 0);
    if (!pszName || !pImage) return E_INVALIDARG;
    m_Images.push_back({XString(pszName), pImage});
    return S_OK;
}

HRESULT XResourceManager::AddGraphSet(const char* pszName, IXGraphSet* pGraphSet)
{
    QELASSERT(pszName != 0);
    QELASSERT(pGraphSet != 0);
    if (!pszName || !pGraphSet) return E_INVALIDARG;
    m_GraphSets.push_back({XString(pszName), pGraphSet});
    return S_OK;
}

HRESULT XResourceManager::GetImage(const char* pszName, XContainer** ppImage)
{
    QELASSERT(pszName != 0);
    QELASSERT(ppImage != 0);
    if (!pszName || !ppImage) return E_INVALIDARG;
    *ppImage = nullptr;

    const int32_t nIndex = Find(m_Images, pszName);
    if (nIndex >= 0) {
        *ppImage = m_Images[nIndex].Object;
        (*ppImage)->AddRef();
        return S_OK;
    }
    if (!m_pRequestHandler) return E_FAIL;
    const HRESULT hr = m_pRequestHandler->LoadImage(pszName, ppImage);
    // The caller keeps the reference that came from the handler and the new entry adds its own. A
    // success with a null image is passed on without being cached.
    if (XSUCCEEDED(hr) && *ppImage) AddImage(pszName, *ppImage);
    return hr;
}

HRESULT XResourceManager::GetGraphSet(const char* pszName, IXGraphSet** ppGraphSet)
{
    QELASSERT(pszName != 0);
    QELASSERT(ppGraphSet != 0);
    if (!pszName || !ppGraphSet) return E_INVALIDARG;
    *ppGraphSet = nullptr;

    const int32_t nIndex = Find(m_GraphSets, pszName);
    if (nIndex >= 0) {
        *ppGraphSet = m_GraphSets[nIndex].Object;
        (*ppGraphSet)->AddRef();
        return S_OK;
    }
    if (!m_pRequestHandler) return E_FAIL;
    const HRESULT hr = m_pRequestHandler->LoadGraphSet(pszName, ppGraphSet);
    if (XSUCCEEDED(hr) && *ppGraphSet) AddGraphSet(pszName, *ppGraphSet);
    return hr;
}

HRESULT XResourceManager::GetContainer(const char* pszName, IXUnknown** ppCtr)
{
    QELASSERT(ppCtr != 0);
    QELASSERT(pszName != 0);
    if (!ppCtr || !pszName) return E_INVALIDARG;
    *ppCtr = nullptr;

    // Cached names are tried before the extension is looked at, so an object added under a name
    // without an extension is still found.
    int32_t nIndex = Find(m_Images, pszName);
    if (nIndex >= 0) {
        *ppCtr = ImageUnknown(m_Images[nIndex].Object);
        (*ppCtr)->AddRef();
        return S_OK;
    }
    nIndex = Find(m_GraphSets, pszName);
    if (nIndex >= 0) {
        *ppCtr = m_GraphSets[nIndex].Object;
        (*ppCtr)->AddRef();
        return S_OK;
    }

    const char* pszDot = QelStrRchr(pszName, '.');
    // A name without a dot gives E_FAIL and an unknown extension E_INVALIDARG. The last dot counts
    // even inside a folder name: "a.b/rock" has the extension "b/rock" and ends in E_INVALIDARG.
    if (!pszDot) return E_FAIL;
    const char* pszExtension = pszDot + 1;
    if (QelStricmp(pszExtension, "TGA") == 0 || QelStricmp(pszExtension, "TIF") == 0 ||
        QelStricmp(pszExtension, "TIFF") == 0) {
        XContainer* pImage = nullptr;
        const HRESULT hr = GetImage(pszName, &pImage);
        // The reference from GetImage passes to the caller, so none is added here.
        if (pImage) *ppCtr = ImageUnknown(pImage);
        return hr;
    }
    if (QelStricmp(pszExtension, "RTG") == 0) {
        IXGraphSet* pGraphSet = nullptr;
        const HRESULT hr = GetGraphSet(pszName, &pGraphSet);
        *ppCtr = pGraphSet;
        return hr;
    }
    // This path does not use m_pRequestHandler and so works without one.
    if (QelStricmp(pszExtension, "QEL") == 0) return LoadObjectFile(pszName, ppCtr);
    return E_INVALIDARG;
}

HRESULT XResourceManager::LoadObjectFile(const char* pszName, IXUnknown** ppObject)
{
    HRESULT hr = XResourceRequestHandler::CheckName(pszName);
    if (XFAILED(hr)) return hr;
    IXSerializable* pRootRaw = nullptr;
    hr = QelReadObjectFile(pszName, &pRootRaw, nullptr);
    QelPtr<IXSerializable> pRoot;
    // Attached before the result is tested, so a root that comes back with a failure is released
    // too.
    pRoot.Attach(pRootRaw);
    if (XFAILED(hr)) return hr;
    if (!pRoot) return E_FAIL;

    if (XResourceRequestHandler::IsImage(pRoot)) {
        // The downcast holds because IsImage has matched the root against a class that
        // FindImageClass accepts only when it derives from XContainer.
        XContainer* pImage = static_cast<XContainer*>(static_cast<IXSerializable*>(pRoot));
        AddImage(pszName, pImage);
        *ppObject = ImageUnknown(pImage);
        (*ppObject)->AddRef();
        return S_OK;
    }
    IXGraphSet* pGraphSet = nullptr;
    // The reference gained here becomes the caller's; the one in pRoot ends with this function.
    if (XFAILED(pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pGraphSet)))) return E_FAIL;
    AddGraphSet(pszName, pGraphSet);
    *ppObject = pGraphSet;
    return S_OK;
}

// The first pooled attribute that compares equal is returned, otherwise pAttribute itself, which
// then joins the pool. No reference is added for the caller, who has to take one to keep the
// result.
XAttribute* XResourceManager::ShareContainer(XAttribute* pAttribute)
{
    QELASSERT(pAttribute != 0);
    if (!pAttribute || !m_pCompareAction) return pAttribute;
    m_pCompareAction->SetCompareRoot(pAttribute);

    XAttribute* pShared = pAttribute;
    bool bFound = false;
    for (XAttribute* pPooled : m_SharedPool) {
        // Only S_OK counts as equal; any other success code means the search goes on.
        if (m_pCompareAction->Apply(pPooled) == S_OK) {
            pShared = pPooled;
            bFound = true;
            break;
        }
    }
    if (!bFound) m_SharedPool.push_back(pAttribute);
    // Clears the root so that the action does not go on comparing against this caller's attribute.
    m_pCompareAction->SetCompareRoot(nullptr);
    return pShared;
}

template <class E>
bool XResourceManager::DropUnreferenced(std::vector<E>& entries)
{
    bool bDropped = false;
    for (size_t i = 0; i < entries.size();) {
        const uint32_t nRefCnt = HeldCount(HeldObject(entries[i]));
        QELASSERT(nRefCnt);
        if (nRefCnt != 1) {
            ++i;
            continue;
        }
        // The object goes once its entry has left the list, which is then walked again from the
        // start: its release may have left earlier entries to the cache alone.
        const E dropped = entries[i];
        // The copy in dropped raises the count from 1 to 2, the erase brings it back to 1, and the
        // end of the loop body takes it to 0. The object's destructor therefore runs when the list
        // is already consistent.
        entries.erase(entries.begin() + static_cast<ptrdiff_t>(i));
        bDropped = true;
        i = 0;
    }
    return bDropped;
}

HRESULT XResourceManager::ReleaseUnused(bool bAll)
{
    if (bAll) {
        // The lists are swapped into locals so that the members are already empty while the
        // objects are being released. The shared pool is not emptied here; it loses only what the
        // scans below find unreferenced.
        std::vector<ImageEntry> images;
        std::vector<GraphSetEntry> graphSets;
        images.swap(m_Images);
        graphSets.swap(m_GraphSets);
    }
    bool bChanged = true;
    // A drop in one list can free objects in another. If a graph set alone holds a pooled
    // attribute that alone holds a cached image, the first pass drops the set, the second the
    // attribute, the third the image, and the fourth finds nothing and ends the loop.
    while (bChanged) {
        bChanged = DropUnreferenced(m_Images);
        // The call stands left of the || so that it runs even when bChanged is already true.
        bChanged = DropUnreferenced(m_SharedPool) || bChanged;
        bChanged = DropUnreferenced(m_GraphSets) || bChanged;
    }
    return S_OK;
}
