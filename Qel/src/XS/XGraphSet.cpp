/*
 * Keeps a list of typed, named graph references that saves and restores itself through object
 * streams. Types and names may repeat, so lookups by type take an occurrence number and lookups by
 * name answer the first match. FindByType does the counting for the by-type methods and signals a
 * miss with the list size. Graphs handed out carry a reference that the caller must release.
 */
#include "XS/XGraphSet.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"
#include "XBase/QelGuid.h"

#include <algorithm>

QEL_IMPLEMENT_CLASS(XGraphSet, XGraphSet, &CLSID_XGraphSet);

HRESULT XGraphSet::Write(IXObjectOutputStream* pStream)
{
    HRESULT hr = pStream->WriteUint32(static_cast<uint32_t>(m_Items.size()), "Type", false);
    // The loop condition tests hr too, so a failed count or item ends the writing.
    for (size_t i = 0; i < m_Items.size() && XSUCCEEDED(hr); ++i) {
        const Item& item = m_Items[i];
        hr = pStream->WriteGuid(item.Type, "Type", false);
        if (XSUCCEEDED(hr)) hr = pStream->WriteObject(item.Graph, "Graph");
        if (XSUCCEEDED(hr)) hr = pStream->WriteString(item.Name, "Name", false);
    }
    // Any success code becomes S_OK, while a failure passes through unchanged.
    return XFAILED(hr) ? hr : S_OK;
}

HRESULT XGraphSet::Read(IXObjectInputStream* pStream)
{
    uint32_t nCount = 0;
    HRESULT hr = pStream->ReadUint32(&nCount, "Type");
    if (XFAILED(hr)) return hr;
    // A count of 5000 reserves room for 1024 more items; the rest grow the list as they are read.
    m_Items.reserve(m_Items.size() + std::min(nCount, kMaxReservedItems));

    for (uint32_t i = 0; i < nCount; ++i) {
        Item item;
        hr = pStream->ReadGuid(&item.Type, "Type");
        if (XFAILED(hr)) return hr;
        IXSerializable* pGraph = nullptr;
        hr = pStream->ReadObject(&pGraph, "Graph", 0);
        // The reader hands out a reference, which the item takes over.
        item.Graph.Attach(pGraph);
        // The graph is attached before this test, so a reference handed out by a failed read is
        // still released with the item.
        if (XFAILED(hr)) return hr;
        hr = pStream->ReadString(&item.Name, "Name");
        if (XFAILED(hr)) return hr;
        // An item joins the list once its three parts are read, so a half-read one never does.
        m_Items.push_back(item);
    }
    return S_OK;
}

HRESULT XGraphSet::AddItem(const GUID& type, IXSerializable* pGraph, const char* pszName)
{
    // A null name is stored as the empty string, which is also how GetGraphByTypeAndName looks it
    // up.
    m_Items.push_back({pGraph, type, XString(pszName ? pszName : "")});
    return S_OK;
}

HRESULT XGraphSet::RemoveItem(uint32_t nIndex)
{
    if (!(nIndex < m_Items.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nIndex < m_Items.size()");
        return E_INVALIDARG;
    }
    // The graph goes once the item has left the list.
    const QelPtr<IXSerializable> pGraph = m_Items[nIndex].Graph;
    // Later items move down by one, so indexes above nIndex that a caller kept are stale.
    m_Items.erase(m_Items.begin() + nIndex);
    return S_OK;
}

HRESULT XGraphSet::RemoveItemByType(const GUID& type, uint32_t n)
{
    const size_t nIndex = FindByType(type, n);
    // A miss here is an ordinary answer and is not reported, unlike a bad index in RemoveItem.
    if (nIndex == m_Items.size()) return E_FAIL;
    return RemoveItem(static_cast<uint32_t>(nIndex));
}

HRESULT XGraphSet::GetItem(uint32_t nIndex, GUID* pType, IXSerializable** ppGraph, XString* pName)
{
    // Cleared before the checks, so a refused call leaves the caller null and not an old pointer.
    if (ppGraph) *ppGraph = nullptr;
    if (!(nIndex < m_Items.size())) {
        QelAssertFailed(__FILE__, __LINE__, "nIndex < m_Items.size()");
        return E_INVALIDARG;
    }
    QELASSERT(ppGraph != 0);
    if (!ppGraph) return E_INVALIDARG;

    const Item& item = m_Items[nIndex];
    // The type and name are optional outputs; the graph pointer is required.
    if (pType) *pType = item.Type;
    *ppGraph = item.Graph;
    if (*ppGraph) (*ppGraph)->AddRef();
    if (pName) *pName = item.Name;
    return S_OK;
}

uint32_t XGraphSet::GetTypeCount(const GUID& type)
{
    return static_cast<uint32_t>(std::count_if(m_Items.begin(), m_Items.end(), [&](const Item& item) {
        return QelIsEqualGUID(item.Type, type);
    }));
}

HRESULT XGraphSet::GetGraphByType(const GUID& type, uint32_t n, IXSerializable** ppGraph)
{
    *ppGraph = nullptr;
    const size_t nIndex = FindByType(type, n);
    if (nIndex == m_Items.size()) return E_FAIL;
    *ppGraph = m_Items[nIndex].Graph;
    if (*ppGraph) (*ppGraph)->AddRef();
    // An item may hold no graph, so success can come with a null pointer.
    return S_OK;
}

HRESULT XGraphSet::GetGraphByTypeAndName(const GUID& type, const char* pszName, IXSerializable** ppGraph)
{
    *ppGraph = nullptr;
    const char* pszWanted = pszName ? pszName : "";
    for (const Item& item : m_Items) {
        if (!QelIsEqualGUID(item.Type, type) || item.Name.Compare(pszWanted) != 0) continue;
        *ppGraph = item.Graph;
        if (*ppGraph) (*ppGraph)->AddRef();
        return S_OK;
    }
    return E_FAIL;
}

size_t XGraphSet::FindByType(const GUID& type, uint32_t n) const
{
    for (size_t i = 0; i < m_Items.size(); ++i) {
        if (!QelIsEqualGUID(m_Items[i].Type, type)) continue;
        // n counts down over the matches: with types A, B, A, asking for A with n = 1 skips index
        // 0 and answers 2, and n = 2 answers 3, the list size.
        if (n-- == 0) return i;
    }
    return m_Items.size();
}
