/*
 * Tracks only a loaded flag for a resource without data and passes all instance work to a pool.
 * Load and CopyFrom set the flag, Unload clears it and PostLoad checks it. The instance calls hand
 * this descriptor to the pool, which serves them all.
 */
#include "XRm/XNullDescriptor.h"

#include "XRm/XNullInstance.h"
#include "XRm/XResourceInstancePool.h"

#include "XBase/QelAssert.h"

QEL_IMPLEMENT_CLASS(XNullDescriptor, XBaseResourceDescriptor, &CLSID_XNullDescriptor);

HRESULT XNullDescriptor::Load()
{
    SetLoaded(true);
    return S_OK;
}

HRESULT XNullDescriptor::PostLoad()
{
    if (IsLoaded()) return S_OK;
    QELASSERT(false);
    return E_FAIL;
}

HRESULT XNullDescriptor::Unload()
{
    SetLoaded(false);
    return S_OK;
}

// Takes nothing from the source but requires it to be of the same type; the copy counts as loaded
// even if the source is not.
HRESULT XNullDescriptor::CopyFrom(IXBaseResourceDescriptor* pSource)
{
    QELASSERT(pSource && pSource->GetType() == GetType());
    SetLoaded(true);
    return S_OK;
}

namespace {

using NullInstancePool = XResourceInstancePool<XNullInstance>;

}  // namespace

HRESULT XNullDescriptor::CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag)
{
    return NullInstancePool::CreateInstance(this, rpInstance, layers, bUserFlag);
}

HRESULT XNullDescriptor::ReleaseInstance(IXResourceInstance* pInstance)
{
    return NullInstancePool::ReleaseInstance(this, pInstance);
}

int32_t XNullDescriptor::FindFirstInstance()
{
    return NullInstancePool::FindFirstInstance(this);
}

IXResourceInstance* XNullDescriptor::GetNextInstance(int32_t& rnPosition)
{
    return NullInstancePool::GetNextInstance(this, rnPosition);
}

const XGraphicalResourceManager::DescriptorPool* XNullDescriptor::GetPoolOperations()
{
    // Built once on the first call, so the returned pointer stays valid. The entries are matched
    // by position to the fields of DescriptorPool.
    static const XGraphicalResourceManager::DescriptorPool s_pool = {
        &NullInstancePool::InitialiseInstancePool, &NullInstancePool::GetInstanceListSize, &NullInstancePool::GetNumAllocatedInstances,
        &NullInstancePool::CountSectionInstances};
    return &s_pool;
}

uint16_t XNullDescriptor::GetNumAllocatedInstances()
{
    return NullInstancePool::GetNumAllocatedInstances();
}
