#include "XBase/QEL.h"

#include "XBase/QelAssert.h"

namespace {

IXUnknown* InterfaceAt(void* pThis, uintptr_t dwOffset)
{
    return reinterpret_cast<IXUnknown*>(static_cast<unsigned char*>(pThis) + dwOffset);
}

HRESULT Answer(IXUnknown* pUnk, void** ppv)
{
    pUnk->AddRef();
    *ppv = pUnk;
    return S_OK;
}

}  // namespace

HRESULT QelInternalQueryInterface(const QEL_INTMAP_ENTRY* pEntries, void* pThis, const GUID& riid, void** ppv)
{
    QELASSERT(pThis != 0);
    const bool bFirstIsOffset = pEntries->pFunc == QEL_OFFSET_ENTRY;
    QELASSERT(pEntries->pFunc == ((_QEL_CREATORARGFUNC*)1));
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // There is no object to hand out: going on would follow offsets from address 0.
    if (!pThis) return E_POINTER;

    // Only an offset entry can stand for IXUnknown; a malformed map is searched as usual.
    if (bFirstIsOffset && QelIsEqualGUID(riid, IID_IXUnknown)) return Answer(InterfaceAt(pThis, pEntries->dw), ppv);

    for (; pEntries->pFunc != nullptr; ++pEntries) {
        const bool bBlind = pEntries->piid == nullptr;
        if (!bBlind && !QelIsEqualGUID(*pEntries->piid, riid)) continue;

        if (pEntries->pFunc == QEL_OFFSET_ENTRY) {
            QELASSERT(!bBlind);
            return Answer(InterfaceAt(pThis, pEntries->dw), ppv);
        }
        const HRESULT hr = pEntries->pFunc(pThis, riid, ppv, pEntries->dw);
        if (hr == S_OK) return S_OK;
        if (!bBlind && XFAILED(hr)) return hr;
    }
    return E_NOINTERFACE;
}

HRESULT QelChainQueryInterface(void* pThis, const GUID& riid, void** ppv, uintptr_t dw)
{
    const QEL_CHAIN_DATA* pData = reinterpret_cast<const QEL_CHAIN_DATA*>(dw);
    return QelInternalQueryInterface(pData->pfnGetMap(), static_cast<unsigned char*>(pThis) + pData->dwOffset, riid, ppv);
}
