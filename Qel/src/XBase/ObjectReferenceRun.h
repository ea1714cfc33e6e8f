#pragma once
// Reading a run of counted object references from an archive, shared by the type records of
// reference fields.

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXSerializable.h"

namespace XBase {

// Reads nCount references into pSlots. toSlot turns each object read into the slot's pointer, or
// answers null for an object the slot cannot hold, which fails the read with E_FAIL. The reference
// a read hands over is the slot's: it replaces (and releases) the slot's old object, and a run
// without slots (a dropped field) lets it go. The first failure ends the run; the slots read so
// far keep their new objects.
template <class T, class ToSlot>
HRESULT ReadObjectReferences(IXObjectInputStream* pStream, T** pSlots, const char* pszName, uint32_t nCount,
                             ToSlot toSlot)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        IXSerializable* pObj = nullptr;
        const HRESULT hr = pStream->ReadObject(&pObj, pszName, 0);
        if (XFAILED(hr)) {
            if (pObj) pObj->Release();
            return hr;
        }
        T* pRead = pObj ? toSlot(pObj) : nullptr;
        if (pObj && !pRead) {
            pObj->Release();
            return E_FAIL;
        }
        if (!pSlots) {
            if (pRead) pRead->Release();
            continue;
        }
        T* pOld = pSlots[i];
        pSlots[i] = pRead;
        if (pOld) pOld->Release();
    }
    return S_OK;
}

}  // namespace XBase
