/*
 * Keeps three maps of the same shape, for cameras, lights and proxies, and serves them through
 * four shared helpers; the public methods only choose the map. Storing an entry records its path
 * but computes nothing. The world matrix is made anew on each matrix query, with one update action
 * that all three lists share, which is why GetMatrix is the only helper that is not static.
 */
#include "XS/XScene.h"

#include "XS/XMatrix.h"
#include "XS/XUpdateAction.h"

#include "XBase/QelAssert.h"

#include <iterator>

QEL_IMPLEMENT_CLASS(XScene, XScene, &CLSID_XScene);

XScene::XScene()
{
    // One action is created per scene and reused, so a matrix query does not have to create its
    // own. The cast goes through IXUpdateAction to fix which base the IXUnknown pointer is taken
    // to belong to before it is turned into the class pointer.
    IXUnknown* pUnknown = XUpdateAction::c_class.CreateInstance();
    m_pUpdateAction = static_cast<XUpdateAction*>(static_cast<IXUpdateAction*>(pUnknown));
}

// Defined here because the header only forward-declares XUpdateAction, and destroying the scene
// also destroys the QelPtr that holds one.
XScene::~XScene() = default;

HRESULT XScene::Add(EntryMap& map, XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount)
{
    // Tested before the map is touched, since operator[] below would already create an entry for
    // the null key.
    if (!pObject) return E_INVALIDARG;
    Entry& entry = map[{uRoot, reinterpret_cast<uintptr_t>(pObject)}];
    entry.pObject = pObject;
    // The new path is built aside and swapped in, so the old cores are let go only at the end of
    // the function, when the new ones are already held. A core that is in both paths stays held
    // throughout. Adding the same key again replaces the path: three cores followed by two leave
    // one entry with two.
    std::vector<QelPtr<XContainer>> path;
    path.reserve(nCount);
    for (uint32_t n = 0; n < nCount; ++n) path.emplace_back(ppPath[n]);
    entry.path.swap(path);
    return S_OK;
}

// With the keys (1,8), (1,9) and (2,4), removing a null object for root 1 leaves only (2,4). That
// form succeeds even when the root has no entries, whereas naming an object that is not listed
// gives E_FAIL.
HRESULT XScene::Remove(EntryMap& map, XContainer* pObject, uintptr_t uRoot)
{
    if (pObject) return map.erase({uRoot, reinterpret_cast<uintptr_t>(pObject)}) != 0 ? S_OK : E_FAIL;
    // Every entry of the root: the keys of one root are next to each other.
    map.erase(map.lower_bound({uRoot, 0}), map.upper_bound({uRoot, UINTPTR_MAX}));
    return S_OK;
}

HRESULT XScene::Get(const EntryMap& map, uint32_t n, XContainer** ppObject, uintptr_t* puRoot, const char* pszCheck)
{
    if (ppObject) *ppObject = nullptr;
    if (puRoot) *puRoot = 0;
    if (n >= map.size()) {
        QelAssertFailed(__FILE__, __LINE__, pszCheck);
        return E_INVALIDARG;
    }
    // Map iterators move one step at a time, so reaching entry n takes n steps; visiting 100
    // entries by index takes 0 + 1 + ... + 99 = 4950. An index holds only until the next add or
    // remove, which can shift the entries behind it.
    const auto it = std::next(map.begin(), n);
    if (ppObject) *ppObject = it->second.pObject;
    if (puRoot) *puRoot = it->first.first;
    return S_OK;
}

HRESULT XScene::GetMatrix(EntryMap& map, XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix)
{
    const auto it = map.find({uRoot, reinterpret_cast<uintptr_t>(pObject)});
    if (it == map.end()) {
        if (ppMatrix) *ppMatrix = nullptr;
        return E_FAIL;
    }
    Entry& entry = it->second;
    // Starting from identity clears the result of the last query and is also the answer for a path
    // that is empty or has no matrix core.
    entry.world = XMatrix43f::Identity;
    bool bFirst = true;
    for (XContainer* pNode : entry.path) {
        // Must come before the matrix is read, or a transform changed since the gather would
        // contribute its old value.
        m_pUpdateAction->Apply(pNode);
        // Paths hold matrix cores; anything else a caller put there counts as no transform.
        const XMatrix* pCore = QelDynamicCast<XMatrix>(pNode);
        if (!pCore) continue;
        // For a path A, B, C the result starts as A, becomes Multiply(B, A), and then Multiply(C,
        // that result). The flag drops only after a matrix core, so other nodes at the front of
        // the path do not use up the plain copy.
        if (bFirst) entry.world = pCore->GetMatrix();
        else XMatrix43f::Multiply(pCore->GetMatrix(), entry.world, entry.world);
        bFirst = false;
    }
    // Points into the map entry, which stays in place while other entries come and go. The next
    // query for the same entry overwrites the value, so a caller that needs the old one must copy
    // it.
    if (ppMatrix) *ppMatrix = &entry.world;
    return S_OK;
}

HRESULT XScene::AddCamera(XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount)
{
    return Add(m_CameraList, pObject, uRoot, ppPath, nCount);
}

HRESULT XScene::RemoveCamera(XContainer* pObject, uintptr_t uRoot)
{
    return Remove(m_CameraList, pObject, uRoot);
}

uint32_t XScene::GetCameraCount()
{
    return static_cast<uint32_t>(m_CameraList.size());
}

HRESULT XScene::GetCamera(uint32_t n, XContainer** ppObject, uintptr_t* puRoot)
{
    // The condition's text is passed in because the file and line reported by the shared helper
    // are the same for all three lists.
    return Get(m_CameraList, n, ppObject, puRoot, "n < m_CameraList.size()");
}

HRESULT XScene::GetCameraMatrix(XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix)
{
    return GetMatrix(m_CameraList, pObject, uRoot, ppMatrix);
}

HRESULT XScene::AddLight(XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount)
{
    return Add(m_LightList, pObject, uRoot, ppPath, nCount);
}

HRESULT XScene::RemoveLight(XContainer* pObject, uintptr_t uRoot)
{
    return Remove(m_LightList, pObject, uRoot);
}

uint32_t XScene::GetLightCount()
{
    return static_cast<uint32_t>(m_LightList.size());
}

HRESULT XScene::GetLight(uint32_t n, XContainer** ppObject, uintptr_t* puRoot)
{
    return Get(m_LightList, n, ppObject, puRoot, "n < m_LightList.size()");
}

HRESULT XScene::GetLightMatrix(XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix)
{
    return GetMatrix(m_LightList, pObject, uRoot, ppMatrix);
}

HRESULT XScene::AddProxy(XContainer* pObject, uintptr_t uRoot, XContainer* const* ppPath, uint32_t nCount)
{
    return Add(m_ProxyList, pObject, uRoot, ppPath, nCount);
}

HRESULT XScene::RemoveProxy(XContainer* pObject, uintptr_t uRoot)
{
    return Remove(m_ProxyList, pObject, uRoot);
}

uint32_t XScene::GetProxyCount()
{
    return static_cast<uint32_t>(m_ProxyList.size());
}

HRESULT XScene::GetProxy(uint32_t n, XContainer** ppObject, uintptr_t* puRoot)
{
    return Get(m_ProxyList, n, ppObject, puRoot, "n < m_ProxyList.size()");
}

HRESULT XScene::GetProxyMatrix(XContainer* pObject, uintptr_t uRoot, const XMatrix43f** ppMatrix)
{
    return GetMatrix(m_ProxyList, pObject, uRoot, ppMatrix);
}

// Lets go of the held objects and path cores and ends the life of every matrix pointer given out.
// The update action stays, so the scene can be filled again.
HRESULT XScene::Clear()
{
    m_CameraList.clear();
    m_LightList.clear();
    m_ProxyList.clear();
    return S_OK;
}
