/*
 * Counts the references to a pooled hook record and hands the record back to the manager, instead
 * of deleting it, when the last one goes.
 */
#include "XRm/UpdateHookInfo.h"

#include "XRm/XDataResourceManager.h"

#include "XBase/QelAssert.h"

HRESULT UpdateHookInfo::QueryInterface(const GUID&, void** ppv)
{
    *ppv = nullptr;
    return E_FAIL;
}

uint32_t UpdateHookInfo::AddRef()
{
    const uint32_t uRefCount = m_uCountWord & kCountMask;
    QELASSERT(uRefCount != 0x7fffffff);
    // A full count stays put; one more step would carry into the top bit.
    if (uRefCount == kCountMask) return uRefCount;
    m_uCountWord = (m_uCountWord & ~kCountMask) | (uRefCount + 1);
    return uRefCount + 1;
}

uint32_t UpdateHookInfo::Release()
{
    const uint32_t uRefCount = m_uCountWord & kCountMask;
    QELASSERT(uRefCount != 0);
    if (uRefCount == 0) return 0;
    m_uCountWord = (m_uCountWord & ~kCountMask) | (uRefCount - 1);
    // uRefCount is the count before this step, so 1 means the last reference has just gone.
    if (uRefCount == 1) FinalRelease();
    return uRefCount - 1;
}

void UpdateHookInfo::FinalRelease()
{
    if (XDataResourceManager* pManager = XDataResourceManager::GetInstancePtr()) pManager->ReturnHook(this);
}

void UpdateHookInfo::Reset()
{
    m_pfnCallback = nullptr;
    m_uResourceIndex = kNoSlot;
    m_pNext = nullptr;
    m_pUserData = nullptr;
    m_uFlags = kEnabled;
}

void UpdateHookInfo::SetEnabled(bool bEnabled)
{
    m_uFlags = static_cast<uint8_t>(bEnabled ? (m_uFlags | kEnabled) : (m_uFlags & ~kEnabled));
}
