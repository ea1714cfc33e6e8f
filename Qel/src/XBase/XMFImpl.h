#pragma once
// In-place access to the multi-valued fields of data containers, without going through the
// field descriptors. A field's slot (the container's address + the field's offset) holds the
// pointer to its value array, a reference-counted, copy-on-write QelArray that several
// containers may share.
//
// The array type offers:
//     uint16_t GetRefCount() const;   uint32_t GetCount() const;
//     void* GetElements();            const void* GetElements() const;
//     void AddChange();               // the change count rises by one
//     static void* Resize(TArray** ppSlot, uint32_t nCount, uint32_t nElementSize, uint32_t uFlags);
// where Resize leaves in the slot an array of nCount elements that is safe to write (a private
// copy when the array was shared or too small), raises its change count and answers its
// elements. Flags other than those below pass through to Resize.

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstdint>

class QelArray;

struct XMFImpl
{
    // The wanted count is added to the current one.
    static constexpr uint32_t kAppend = 2;
    // The array never shrinks: the larger of the wanted and the current count.
    static constexpr uint32_t kNoShrink = 4;

    // The elements, read-only, and their count. A null container is reported and gives no
    // elements.
    template <class TArray = QelArray>
    static const void* GetData(const void* pCtr, uint32_t nFieldOffset, uint32_t* pnCount)
    {
        QELASSERT(pCtr != 0);
        if (!pCtr) {
            *pnCount = 0;
            return nullptr;
        }
        const TArray* pArray = *reinterpret_cast<TArray* const*>(static_cast<const char*>(pCtr) + nFieldOffset);
        *pnCount = pArray->GetCount();
        return pArray->GetElements();
    }

    // Elements that are safe to write, nCount of them as the flags make it; pnPrevCount (when not
    // null) receives the count before, where appended elements start. Rewriting an unshared
    // field of unchanged length only raises the change count. A null container is reported and
    // gives no elements.
    template <class TArray = QelArray>
    static void* GetWritableData(void* pCtr, uint32_t nFieldOffset, uint32_t* pnPrevCount, uint32_t nCount,
                                 uint32_t uFlags, uint32_t nElementSize)
    {
        QELASSERT(pCtr != 0);
        if (!pCtr) return nullptr;
        TArray** ppSlot = reinterpret_cast<TArray**>(static_cast<char*>(pCtr) + nFieldOffset);
        TArray* pArray = *ppSlot;
        const uint32_t nCurrent = pArray->GetCount();
        if (pnPrevCount) *pnPrevCount = nCurrent;

        uint32_t nNew = (uFlags & kAppend) ? nCurrent + nCount : nCount;
        if (uFlags & kNoShrink) nNew = std::max(nNew, nCurrent);
        if (pArray->GetRefCount() == 1 && nNew == nCurrent) {
            pArray->AddChange();
            return pArray->GetElements();
        }
        return TArray::Resize(ppSlot, nNew, nElementSize, uFlags);
    }
};
