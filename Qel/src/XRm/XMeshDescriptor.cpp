/*
 * Keeps what all placements of one mesh share: reads and writes it, finds the animation objects in
 * its graph set, runs its init callback and answers questions about its clips. A descriptor is
 * filled either by Read, followed by Load and PostLoad, or by setters followed by CopyFrom, which
 * marks it loaded itself. The root node, anim infos and paper library are references kept beside
 * the graph set, so code that swaps the set must refresh them too. Instance calls go to one
 * MeshInstancePool, and ReplaceWith passes new content on to the live XMeshInstance objects.
 */
#include "XRm/XMeshDescriptor.h"

#include "XRm/XMeshInstance.h"
#include "XRm/XResourceInstancePool.h"

#include "XS/XAnimInfo.h"
#include "XS/XNode.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <cmath>
#include <cstring>
#include <vector>

QEL_IMPLEMENT_CLASS(XMeshDescriptor, XBaseResourceDescriptor, &CLSID_XMeshDescriptor);

namespace {

using MeshInstancePool = XResourceInstancePool<XMeshInstance>;

// Reads one object reference into p: null stays null; an object of another class than T is
// released and fails the read.
template <class T>
HRESULT ReadMeshReference(IXObjectInputStream* pStream, const char* pszName, QelPtr<T>& p)
{
    IXSerializable* pRaw = nullptr;
    const HRESULT hr = pStream->ReadObject(&pRaw, pszName, 0);
    // The stream's reference is taken over before hr is looked at, so an object handed out along
    // with a failure is still released.
    QelPtr<IXSerializable> pObject;
    pObject.Attach(pRaw);
    if (XFAILED(hr)) return hr;
    // p changes only once the read has succeeded: a failed read leaves the old reference, while a
    // stored null or an object of the wrong class leaves p null.
    p = nullptr;
    if (!pObject) return hr;
    QelClass* pClass = pObject->GetClass();
    if (!pClass || !pClass->IsKindOf(&T::c_class)) {
        QelAssertFailed(__FILE__, __LINE__, "pObj->GetClass()->IsKindOf(&T::c_class)");
        return E_FAIL;
    }
    p = static_cast<T*>(static_cast<IXSerializable*>(pObject));
    return hr;
}

IXSerializable* MeshObjectAsSerializable(XContainer* p)
{
    return p;
}

}  // namespace

XMeshDescriptor::XMeshDescriptor()
{
    ++c_uLiveCount;
}

XMeshDescriptor::~XMeshDescriptor()
{
    --c_uLiveCount;
}

// Walks the set in item order and returns the first match, derived classes included. With two
// nodes in the set the earlier one becomes the root in CopyFrom, so the order of the items
// matters.
template <class T>
QelPtr<T> XMeshDescriptor::FindInGraphSet() const
{
    if (!m_pGraphSet) return nullptr;
    for (uint32_t i = 0; i < m_pGraphSet->GetItemCount(); ++i) {
        IXSerializable* pRaw = nullptr;
        m_pGraphSet->GetItem(i, nullptr, &pRaw, nullptr);
        QelPtr<IXSerializable> pGraph;
        pGraph.Attach(pRaw);
        if (!pGraph) continue;
        QelClass* pClass = pGraph->GetClass();
        if (pClass && pClass->IsKindOf(&T::c_class)) return static_cast<T*>(static_cast<IXSerializable*>(pGraph));
    }
    return nullptr;
}

template <class I>
QelPtr<I> XMeshDescriptor::FindInterfaceInGraphSet(const GUID& iid) const
{
    if (!m_pGraphSet) return nullptr;
    for (uint32_t i = 0; i < m_pGraphSet->GetItemCount(); ++i) {
        IXSerializable* pRaw = nullptr;
        m_pGraphSet->GetItem(i, nullptr, &pRaw, nullptr);
        QelPtr<IXSerializable> pGraph;
        pGraph.Attach(pRaw);
        I* pFound = nullptr;
        if (!pGraph || XFAILED(pGraph->QueryInterface(iid, reinterpret_cast<void**>(&pFound))) || !pFound) continue;
        QelPtr<I> p;
        p.Attach(pFound);
        return p;
    }
    return nullptr;
}

void XMeshDescriptor::SetGraphRootNode(XNode* pNode)
{
    m_pGraphRootNode = pNode;
}

void XMeshDescriptor::SetAnimInfo(XAnimInfo* pInfo)
{
    m_pAnimInfo = pInfo;
}

void XMeshDescriptor::SetExpandedAnimInfo(XExpandedAnimInfo* pInfo)
{
    m_pExpandedAnimInfo = pInfo;
}

// Writes the fields in the order in which Read asks for them and stops at the first failure.
// Stripping works on local references, so no member that Read fills is changed.
HRESULT XMeshDescriptor::Write(IXObjectOutputStream* pStream)
{
    HRESULT hr = XBaseResourceDescriptor::Write(pStream);
    if (XFAILED(hr)) return hr;

    // A paper mesh goes out without its skeletal data; the live descriptor keeps it.
    QelPtr<IXGraphSet> pGraphSet = m_pGraphSet;
    XNode* pRootNode = m_pGraphRootNode;
    XAnimInfo* pAnimInfo = m_pAnimInfo;
    QelPtr<IXAnimClipLibrary> pClips = FindInterfaceInGraphSet<IXAnimClipLibrary>(IID_IXAnimClipLibrary);
    // Both libraries must be there: a mesh with paper clips alone has no skeletal data to leave
    // out and goes out whole, and so does one whose paper library has another status than 2.
    // XMeshInstance::BuildGraph uses the same status to choose paper playback.
    if (pClips && m_pPaperClipLibrary && m_pPaperClipLibrary->GetStatus() == 2) {
        pGraphSet = StrippedGraphSet();
        pRootNode = nullptr;
        pAnimInfo = nullptr;
    }

    hr = pStream->WriteObject(pGraphSet, "GraphSet");
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(m_Flags, "Flags", false);
    // The field keeps its place in the stored form with a constant value; Read takes it into a
    // local and drops it.
    if (XSUCCEEDED(hr)) hr = pStream->WriteInt8(-1, "SceneIndex", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteInt32(m_InitCallbackNameIndex, "InitCallbackNameIndex", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteObject(pAnimInfo ? MeshObjectAsSerializable(pAnimInfo) : nullptr, "AnimInfo");
    if (XSUCCEEDED(hr))
        hr = pStream->WriteObject(m_pExpandedAnimInfo ? MeshObjectAsSerializable(m_pExpandedAnimInfo) : nullptr,
                                  "ExpandedAnimInfo");
    if (XSUCCEEDED(hr)) hr = pStream->WriteObject(pRootNode ? MeshObjectAsSerializable(pRootNode) : nullptr, "GraphRootNode");
    return hr;
}

// Copies type, name and reference of each item that does not answer IXAnimClipLibrary; the graphs
// themselves are shared. Needs a graph set, which Write has proved by finding a clip library in
// it. The descriptor keeps the result.
IXGraphSet* XMeshDescriptor::StrippedGraphSet()
{
    // Writers name objects by address across their passes: the same copy serves every pass.
    const uint32_t uCount = m_pGraphSet->GetItemCount();
    // The copy is reused while the set is the same object with the same number of items. A set
    // that grew from 3 to 4 items since the last write is copied afresh.
    if (m_pStrippedGraphSet && m_pStrippedFrom == m_pGraphSet && m_uStrippedFromCount == uCount)
        return m_pStrippedGraphSet;
    IXGraphSet* pStrippedRaw = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XGraphSet, IID_IXGraphSet, reinterpret_cast<void**>(&pStrippedRaw));
    m_pStrippedGraphSet.Attach(pStrippedRaw);
    m_pStrippedFrom = m_pGraphSet;
    m_uStrippedFromCount = uCount;
    for (uint32_t i = 0; m_pStrippedGraphSet && i < uCount; ++i) {
        GUID type{};
        IXSerializable* pRaw = nullptr;
        XString name;
        m_pGraphSet->GetItem(i, &type, &pRaw, &name);
        QelPtr<IXSerializable> pGraph;
        pGraph.Attach(pRaw);
        IXAnimClipLibrary* pIsClips = nullptr;
        if (pGraph && XSUCCEEDED(pGraph->QueryInterface(IID_IXAnimClipLibrary, reinterpret_cast<void**>(&pIsClips)))) {
            pIsClips->Release();
            continue;
        }
        m_pStrippedGraphSet->AddItem(type, pGraph, name.CStr());
    }
    return m_pStrippedGraphSet;
}

// Mirrors Write field by field. Names and order must change in both together, or stored meshes no
// longer read.
HRESULT XMeshDescriptor::Read(IXObjectInputStream* pStream)
{
    HRESULT hr = XBaseResourceDescriptor::Read(pStream);
    if (XFAILED(hr)) return hr;

    IXSerializable* pRaw = nullptr;
    hr = pStream->ReadObject(&pRaw, "GraphSet", 0);
    QelPtr<IXSerializable> pSetObject;
    pSetObject.Attach(pRaw);
    if (XFAILED(hr)) return hr;
    IXGraphSet* pSetRaw = nullptr;
    // An object that is no graph set leaves pSetRaw null, and the read goes on with an empty
    // m_pGraphSet rather than failing.
    if (pSetObject) pSetObject->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pSetRaw));
    m_pGraphSet.Attach(pSetRaw);

    hr = pStream->ReadUint16(&m_Flags, "Flags");
    int8_t nSceneIndex = 0;
    if (XSUCCEEDED(hr)) hr = pStream->ReadInt8(&nSceneIndex, "SceneIndex");
    if (XSUCCEEDED(hr)) hr = pStream->ReadInt32(&m_InitCallbackNameIndex, "InitCallbackNameIndex");
    if (XSUCCEEDED(hr)) hr = ReadMeshReference(pStream, "AnimInfo", m_pAnimInfo);
    if (XSUCCEEDED(hr)) hr = ReadMeshReference(pStream, "ExpandedAnimInfo", m_pExpandedAnimInfo);
    if (XSUCCEEDED(hr)) hr = ReadMeshReference(pStream, "GraphRootNode", m_pGraphRootNode);
    if (XFAILED(hr)) return hr;
    FindPaperClipLibrary();
    return hr;
}

void XMeshDescriptor::FindPaperClipLibrary()
{
    m_pPaperClipLibrary = FindInterfaceInGraphSet<IXPaperClipLibrary>(IID_IXPaperClipLibrary);
}

void XMeshDescriptor::FindAnimationObjects()
{
    m_pExpandedAnimInfo = FindInGraphSet<XExpandedAnimInfo>();
    if (m_pExpandedAnimInfo) {
        m_pAnimInfo = nullptr;
        return;
    }
    m_pAnimInfo = FindInGraphSet<XAnimInfo>();
    FindPaperClipLibrary();
}

// Takes only the init callback from pSource; flags, name index and content stay this descriptor's
// own, so the graph set has to be in place before the call. It marks the descriptor loaded, after
// which Load would fail.
HRESULT XMeshDescriptor::CopyFrom(IXBaseResourceDescriptor* pSource)
{
    if (!pSource || pSource->GetType() != kRDT_Mesh)
        QelAssertFailed(__FILE__, __LINE__, "RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()");
    SetLoaded(true);
    if (auto* pMesh = QelDynamicCast<XMeshDescriptor>(pSource)) m_pfnInitCallback = pMesh->m_pfnInitCallback;
    FindAnimationObjects();
    QelPtr<XNode> pRoot = FindInGraphSet<XNode>();
    if (!pRoot) {
        QELASSERT(false);
        return E_FAIL;
    }
    m_pGraphRootNode = pRoot;
    return S_OK;
}

HRESULT XMeshDescriptor::Load()
{
    if (IsLoaded()) {
        QELASSERT(false);
        return E_FAIL;
    }
    SetLoaded(true);
    // -1 means that no callback was named. An index that cannot be resolved is no failure either:
    // Load still answers S_OK and m_pfnInitCallback keeps what it had.
    if (m_InitCallbackNameIndex == -1) return S_OK;
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    XGraphicalResourceManager::BundleCallbackFunction pfnFunction = nullptr;
    if (pManager && m_InitCallbackNameIndex >= 0 &&
        XSUCCEEDED(pManager->GetCallbackFunction(static_cast<uint32_t>(m_InitCallbackNameIndex), &pfnFunction)))
        m_pfnInitCallback = reinterpret_cast<InitCallback>(pfnFunction);
    return S_OK;
}

HRESULT XMeshDescriptor::PostLoad()
{
    if (!IsLoaded()) {
        QELASSERT(false);
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    if (m_pfnInitCallback) {
        const HRESULT hrCallback = m_pfnInitCallback(m_pGraphSet);
        if (XFAILED(hrCallback)) hr = hrCallback;
    }
    // The callback was handed the graph set and may have added to it, so the lookup comes after
    // it, even when the callback failed.
    FindPaperClipLibrary();
    return hr;
}

// Drops the content but keeps the flags, the callback and its name index, so that a later Load can
// resolve the callback again.
HRESULT XMeshDescriptor::Unload()
{
    SetLoaded(false);
    m_pGraphSet = nullptr;
    m_pGraphRootNode = nullptr;
    m_pAnimInfo = nullptr;
    m_pExpandedAnimInfo = nullptr;
    m_pPaperClipLibrary = nullptr;
    m_pStrippedGraphSet = nullptr;
    // This is a bare address used only for comparison; it must not stay behind once its set may be
    // gone.
    m_pStrippedFrom = nullptr;
    return S_OK;
}

HRESULT XMeshDescriptor::CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag)
{
    return MeshInstancePool::CreateInstance(this, rpInstance, layers, bUserFlag);
}

HRESULT XMeshDescriptor::ReleaseInstance(IXResourceInstance* pInstance)
{
    return MeshInstancePool::ReleaseInstance(this, pInstance);
}

// Starts a walk over this descriptor's instances. A negative position means there are none left;
// GetNextInstance returns one and moves the position on, as the loop in ReplaceWith shows.
int32_t XMeshDescriptor::FindFirstInstance()
{
    return MeshInstancePool::FindFirstInstance(this);
}

IXResourceInstance* XMeshDescriptor::GetNextInstance(int32_t& rnPosition)
{
    return MeshInstancePool::GetNextInstance(this, rnPosition);
}

const XGraphicalResourceManager::DescriptorPool* XMeshDescriptor::GetPoolOperations()
{
    static const XGraphicalResourceManager::DescriptorPool s_pool = {
        &MeshInstancePool::InitialiseInstancePool, &MeshInstancePool::GetInstanceListSize, &MeshInstancePool::GetNumAllocatedInstances,
        &MeshInstancePool::CountSectionInstances};
    return &s_pool;
}

uint16_t XMeshDescriptor::GetNumAllocatedInstances()
{
    return MeshInstancePool::GetNumAllocatedInstances();
}

// Swaps the shared content first and then rebuilds each live instance through a temporary one of
// the new descriptor. Flags, init callback and name index are not taken over.
HRESULT XMeshDescriptor::ReplaceWith(IXBaseResourceDescriptor* pNewDescriptor)
{
    auto* pNew = QelDynamicCast<XMeshDescriptor>(pNewDescriptor);
    if (!pNew) {
        QelAssertFailed(__FILE__, __LINE__, "RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()");
        return E_FAIL;
    }

    // The live instances first: rebuilding one must not meet another's slot half done.
    std::vector<XMeshInstance*> live;
    for (int32_t nPosition = FindFirstInstance(); nPosition >= 0;)
        live.push_back(static_cast<XMeshInstance*>(GetNextInstance(nPosition)));

    // Later instances clone the new content, whether or not any instance lives now.
    m_pGraphSet = pNew->m_pGraphSet;
    m_pGraphRootNode = pNew->m_pGraphRootNode;
    m_pAnimInfo = pNew->m_pAnimInfo;
    m_pExpandedAnimInfo = pNew->m_pExpandedAnimInfo;
    m_pPaperClipLibrary = pNew->m_pPaperClipLibrary;

    HRESULT hr = S_OK;
    for (XMeshInstance* pLive : live) {
        QelPtr<IXResourceInstance> pTemp;
        // pTemp is dropped at the end of each round, so the loop holds one temporary instance at a
        // time, even with five to rebuild. After a failure the remaining instances are still
        // tried.
        if (XFAILED(pNew->CreateInstance(pTemp, XString(), false)) || !pTemp) {
            QelAssertFailed(__FILE__, __LINE__, "no instance left to rebuild a live mesh instance with");
            hr = E_FAIL;
            continue;
        }
        pLive->TakeContentFrom(static_cast<XMeshInstance*>(static_cast<IXResourceInstance*>(pTemp)));
    }
    return hr;
}

// Even a false value creates the expanded info when there is none. Instances copy the flag in
// BuildGraph, so a change reaches those built afterwards.
void XMeshDescriptor::SetHasAnimatedPlacement(bool bValue)
{
    if (!m_pExpandedAnimInfo) {
        IXUnknown* pRaw = Qelmo::Get()->CreateObject(CLSID_XExpandedAnimInfo);
        QelPtr<IXUnknown> pUnknown(pRaw);
        m_pExpandedAnimInfo = pUnknown ? QelDynamicCast<XExpandedAnimInfo>(static_cast<XContainer*>(
                                             static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))))
                                       : nullptr;
        if (!m_pExpandedAnimInfo) {
            QelAssertFailed(__FILE__, __LINE__, "XExpandedAnimInfo is not registered");
            return;
        }
        if (m_pAnimInfo) {
            // Alpha and colour are carried over before m_pAnimInfo goes, because the queries below
            // read only the expanded info once it exists.
            m_pExpandedAnimInfo->SetHasAnimatedAlpha(m_pAnimInfo->HasAnimatedAlpha());
            m_pExpandedAnimInfo->SetHasAnimatedColor(m_pAnimInfo->HasAnimatedColor());
        }
        m_pAnimInfo = nullptr;
    }
    m_pExpandedAnimInfo->SetHasAnimatedPlacement(bValue);
}

IXAnimClipLibrary* XMeshDescriptor::GetAnimClipLibrary()
{
    if (!(m_pGraphSet)) QelAssertFailed(__FILE__, __LINE__, "m_pGraphSet");
    // The set keeps the library alive; the caller takes no reference.
    return FindInterfaceInGraphSet<IXAnimClipLibrary>(IID_IXAnimClipLibrary);
}

// A paper library takes precedence over skeletal clips, and the methods taking an index make the
// same choice, so an index belongs to the library counted here. No library gives 0.
uint32_t XMeshDescriptor::GetNumAnims()
{
    if (m_pPaperClipLibrary) return m_pPaperClipLibrary->GetPaperClipCount();
    IXAnimClipLibrary* pClips = m_pGraphSet ? GetAnimClipLibrary() : nullptr;
    return pClips ? pClips->GetLibInfo()->m_nClipCount : 0;
}

// Compares names exactly, case included, and the first of equal names wins. Only paper clips are
// searched: a mesh without a paper library ends in the report and -1.
int32_t XMeshDescriptor::GetAnimIndex(const char* pszName)
{
    if (m_pPaperClipLibrary && (!pszName || !*pszName)) return -1;
    if (m_pPaperClipLibrary && pszName) {
        for (uint32_t i = 0; i < m_pPaperClipLibrary->GetPaperClipCount(); ++i)
            if (std::strcmp(m_pPaperClipLibrary->GetPaperClipName(i), pszName) == 0) return static_cast<int32_t>(i);
    }
    QELASSERT(0);
    return -1;
}

// Paper clips go through GetAnimIndex, which reports an unknown name; skeletal clips are searched
// here, and an unknown name just gives E_FAIL. On failure *pfSeconds is left as it was.
HRESULT XMeshDescriptor::GetAnimDuration(const char* pszName, float* pfSeconds)
{
    if (!pszName || !pfSeconds) return E_FAIL;
    if (m_pPaperClipLibrary) {
        const int32_t nIndex = GetAnimIndex(pszName);
        if (nIndex < 0) return E_FAIL;
        return GetAnimDuration(static_cast<uint32_t>(nIndex), pfSeconds);
    }
    IXAnimClipLibrary* pClips = m_pGraphSet ? GetAnimClipLibrary() : nullptr;
    for (uint32_t i = 0; pClips && i < pClips->GetLibInfo()->m_nClipCount; ++i)
        if (std::strcmp(pClips->GetClipInfo(i)->name.CStr(), pszName) == 0) {
            *pfSeconds = pClips->GetClipInfo(i)->fDuration;
            return S_OK;
        }
    return E_FAIL;
}

HRESULT XMeshDescriptor::GetAnimDuration(uint32_t uIndex, float* pfSeconds)
{
    // The count is 0 without a library, so passing this test also guarantees that the library used
    // below exists.
    if (!pfSeconds || uIndex >= GetNumAnims()) {
        QELASSERT(false);
        return E_FAIL;
    }
    // For a paper clip the length is frames times frame time: 30 frames of 0.05 s give 1.5 s.
    if (m_pPaperClipLibrary) {
        *pfSeconds = static_cast<float>(m_pPaperClipLibrary->GetPaperClipFrameCount(uIndex)) *
                     m_pPaperClipLibrary->GetFrameTimeLength();
        return S_OK;
    }
    *pfSeconds = GetAnimClipLibrary()->GetClipInfo(uIndex)->fDuration;
    return S_OK;
}

HRESULT XMeshDescriptor::GetAnimName(uint32_t uIndex, XString* pName)
{
    if (!pName || uIndex >= GetNumAnims()) {
        QELASSERT(false);
        return E_FAIL;
    }
    *pName = m_pPaperClipLibrary ? m_pPaperClipLibrary->GetPaperClipName(uIndex)
                                 : GetAnimClipLibrary()->GetClipInfo(uIndex)->name.CStr();
    return S_OK;
}

// The expanded info alone decides when present, even if m_pAnimInfo is set as well.
bool XMeshDescriptor::HasAnimatedAlpha() const
{
    if (m_pExpandedAnimInfo) return m_pExpandedAnimInfo->HasAnimatedAlpha();
    return m_pAnimInfo && m_pAnimInfo->HasAnimatedAlpha();
}

bool XMeshDescriptor::HasAnimatedColor() const
{
    if (m_pExpandedAnimInfo) return m_pExpandedAnimInfo->HasAnimatedColor();
    return m_pAnimInfo && m_pAnimInfo->HasAnimatedColor();
}

bool XMeshDescriptor::HasAnimatedPlacement() const
{
    return m_pExpandedAnimInfo && m_pExpandedAnimInfo->HasAnimatedPlacement();
}
