/*
 * Saves, loads and resolves a custom resource's description, and creates its instances through a
 * pool shared by the class. Read fills in the indices, Load turns them into callbacks and a datum
 * through the manager, and PostLoad then runs the init callback, so the order is Read or
 * SetIndices, Load, PostLoad. CopyFrom starts from another descriptor's resolved values and ends
 * in Load. CreateInstance uses the instance callback that Load or CopyFrom left behind.
 */
#include "XRm/XCustomDescriptor.h"

#include "XRm/XCustomInstance.h"
#include "XRm/XResourceInstancePool.h"

#include "XS/XNode.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"

QEL_IMPLEMENT_CLASS(XCustomDescriptor, XBaseResourceDescriptor, &CLSID_XCustomDescriptor);

namespace {

using CustomInstancePool = XResourceInstancePool<XCustomInstance>;

// A missing manager, a negative index and a failed look-up all give null. The sign is tested
// before the cast, since -1 would become 4294967295.
XGraphicalResourceManager::BundleCallbackFunction LookUpCustomCallback(int32_t nIndex)
{
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    XGraphicalResourceManager::BundleCallbackFunction pfn = nullptr;
    if (!pManager || nIndex < 0 || XFAILED(pManager->GetCallbackFunction(static_cast<uint32_t>(nIndex), &pfn)))
        return nullptr;
    return pfn;
}

}  // namespace

// Defined here, where XNode.h is included: the header only declares XNode, and releasing
// m_pGraphNode needs the full type.
XCustomDescriptor::~XCustomDescriptor() = default;

HRESULT XCustomDescriptor::Write(IXObjectOutputStream* pStream)
{
    HRESULT hr = XBaseResourceDescriptor::Write(pStream);
    // Each step runs only if the ones before it succeeded, so the first failure is what is
    // returned. Read takes the fields in this same order, so change both together.
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint16(m_Flags, "Flags", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteInt8(-1, "SceneIndex", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteInt32(m_InitCallbackIndex, "InitCallbackIndex", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteInt32(m_InitInstCallbackIndex, "InitInstCallbackIndex", false);
    if (XSUCCEEDED(hr)) hr = pStream->WriteInt32(m_CustomDataIndex, "CustomDataIndex", false);
    return hr;
}

HRESULT XCustomDescriptor::Read(IXObjectInputStream* pStream)
{
    HRESULT hr = XBaseResourceDescriptor::Read(pStream);
    // Read only to step past the field; the value is dropped, and Write puts -1 there whatever was
    // read.
    int8_t nSceneIndex = 0;
    // Reads straight into the members, so a failure further on leaves the earlier ones already
    // changed.
    if (XSUCCEEDED(hr)) hr = pStream->ReadUint16(&m_Flags, "Flags");
    if (XSUCCEEDED(hr)) hr = pStream->ReadInt8(&nSceneIndex, "SceneIndex");
    if (XSUCCEEDED(hr)) hr = pStream->ReadInt32(&m_InitCallbackIndex, "InitCallbackIndex");
    if (XSUCCEEDED(hr)) hr = pStream->ReadInt32(&m_InitInstCallbackIndex, "InitInstCallbackIndex");
    if (XSUCCEEDED(hr)) hr = pStream->ReadInt32(&m_CustomDataIndex, "CustomDataIndex");
    return hr;
}

// Changes the numbers only. Callbacks and datum keep their old values until the next Load.
void XCustomDescriptor::SetIndices(int32_t nInit, int32_t nInitInst, int32_t nCustomData)
{
    m_InitCallbackIndex = nInit;
    m_InitInstCallbackIndex = nInitInst;
    m_CustomDataIndex = nCustomData;
}

HRESULT XCustomDescriptor::Load()
{
    if (IsLoaded()) QelAssertFailed(__FILE__, __LINE__, "!IsLoaded()");
    // An index of -1 leaves the pointer as it is, which lets a callback taken over by CopyFrom
    // survive. Any other index overwrites it, with null if the look-up fails. The cast restores
    // the type, so the function registered at that index must really have this signature.
    if (m_InitCallbackIndex != -1) m_pfnInit = reinterpret_cast<InitCallback>(LookUpCustomCallback(m_InitCallbackIndex));
    if (m_InitInstCallbackIndex != -1)
        m_pfnInstanceInit = reinterpret_cast<InstanceInitCallback>(LookUpCustomCallback(m_InitInstCallbackIndex));
    if (m_CustomDataIndex != -1) {
        XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
        intptr_t nValue = 0;
        // The datum is replaced only on success, unlike the callbacks, so a failed look-up keeps a
        // copied one.
        if (pManager && m_CustomDataIndex >= 0 &&
            XSUCCEEDED(pManager->GetCustomData(static_cast<uint32_t>(m_CustomDataIndex), &nValue)))
            m_nCustomData = nValue;
    }
    // Reached even if look-ups failed, so a loaded descriptor may still lack its callbacks.
    SetLoaded(true);
    return S_OK;
}

HRESULT XCustomDescriptor::PostLoad()
{
    if (!IsLoaded()) {
        QELASSERT(false);
        return E_FAIL;
    }
    if (m_pfnInit) m_pfnInit(this);
    return S_OK;
}

HRESULT XCustomDescriptor::Unload()
{
    if (!IsLoaded()) QelAssertFailed(__FILE__, __LINE__, "IsLoaded()");
    m_pGraphNode = nullptr;
    SetLoaded(false);
    return S_OK;
}

HRESULT XCustomDescriptor::CopyFrom(IXBaseResourceDescriptor* pSource)
{
    auto* pCustom = QelDynamicCast<XCustomDescriptor>(pSource);
    if (!pCustom)
        QelAssertFailed(__FILE__, __LINE__, "RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()");
    // Flags, indices and graph node are not taken over. If the source's datum is 40 and this index
    // is -1, the result is 40; if this index resolves to 7, Load replaces the 40 with 7.
    if (pCustom) {
        m_pfnInit = pCustom->m_pfnInit;
        m_pfnInstanceInit = pCustom->m_pfnInstanceInit;
        m_nCustomData = pCustom->m_nCustomData;
    }
    return Load();
}

void XCustomDescriptor::SetGraphNode(XNode* pNode)
{
    m_pGraphNode = pNode;
}

HRESULT XCustomDescriptor::CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers,
                                          bool bUserFlag)
{
    const HRESULT hr = CustomInstancePool::CreateInstance(this, rpInstance, layers, bUserFlag);
    if (XFAILED(hr) || !m_pfnInstanceInit || !rpInstance) return hr;
    // Guards the static casts below, which would not notice an instance of another type.
    if (rpInstance->GetResourceType() != kRDT_Custom) return hr;
    // If the callback fails, rpInstance is still set, so the caller has an instance to release
    // despite the failure code.
    return m_pfnInstanceInit(static_cast<XCustomInstance*>(static_cast<IXResourceInstance*>(rpInstance)));
}

HRESULT XCustomDescriptor::ReleaseInstance(IXResourceInstance* pInstance)
{
    return CustomInstancePool::ReleaseInstance(this, pInstance);
}

int32_t XCustomDescriptor::FindFirstInstance()
{
    return CustomInstancePool::FindFirstInstance(this);
}

// The position lives with the caller, so the descriptor keeps no state for the walk.
IXResourceInstance* XCustomDescriptor::GetNextInstance(int32_t& rnPosition)
{
    return CustomInstancePool::GetNextInstance(this, rnPosition);
}

const XGraphicalResourceManager::DescriptorPool* XCustomDescriptor::GetPoolOperations()
{
    // One table for the whole class, static so that the returned address stays valid. The entries
    // are matched by position and must follow the member order of DescriptorPool.
    static const XGraphicalResourceManager::DescriptorPool s_pool = {
        &CustomInstancePool::InitialiseInstancePool, &CustomInstancePool::GetInstanceListSize, &CustomInstancePool::GetNumAllocatedInstances,
        &CustomInstancePool::CountSectionInstances};
    return &s_pool;
}

// Static and given no descriptor, so the number is not limited to one descriptor's instances.
uint16_t XCustomDescriptor::GetNumAllocatedInstances()
{
    return CustomInstancePool::GetNumAllocatedInstances();
}
