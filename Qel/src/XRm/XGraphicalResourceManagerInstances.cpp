#include "XRm/XGraphicalResourceManager.h"

#include "XBase/QelAssert.h"

HRESULT XGraphicalResourceManager::CreateInstance(const char* pszName, QelPtr<IXResourceInstance>& rpInstance,
                                                  const XString& layers, bool bUserFlag)
{
    QELASSERT(m_bInitialised);
    XBaseResourceDescriptor* pDescriptor = nullptr;
    if (!pszName || m_Trie.Find(pszName, pDescriptor) != S_OK) return E_FAIL;
    return pDescriptor->CreateInstance(rpInstance, layers, bUserFlag);
}

HRESULT XGraphicalResourceManager::CreateInstanceByToken(const char* pszPrefix, const char* pszToken,
                                                         QelPtr<IXResourceInstance>& rpInstance, const XString& layers,
                                                         bool bUserFlag)
{
    QELASSERT(m_bInitialised);
    XBaseResourceDescriptor* pDescriptor = nullptr;
    if (m_Trie.FindByToken(pszPrefix, pszToken, pDescriptor) != S_OK) return E_FAIL;
    return pDescriptor->CreateInstance(rpInstance, layers, bUserFlag);
}

HRESULT XGraphicalResourceManager::CreateResourceInstance(const char* pszName, IXUnknown** ppInstance,
                                                          const char* pszLayers, uint32_t uFlags)
{
    if (!ppInstance) return E_POINTER;
    *ppInstance = nullptr;
    QelPtr<IXResourceInstance> pInstance;
    const HRESULT hr = CreateInstance(pszName, pInstance, XString(pszLayers ? pszLayers : ""), uFlags != 0);
    // A caller that looks only at the pointer on failure would lose the pool slot for good.
    if (XFAILED(hr) || !pInstance) return XFAILED(hr) ? hr : E_FAIL;
    *ppInstance = static_cast<IXUnknown*>(static_cast<IXResourceInstance*>(pInstance));
    (*ppInstance)->AddRef();
    return hr;
}
