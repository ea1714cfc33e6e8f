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
// elements. Flags other than those below pass through to Resize. The in-place edits of
// interface and container fields also need
//     void SetCount(uint32_t nCount);  // releases the non-null elements it drops
// and hold one reference to every non-null element. Interface fields take no null values;
// container fields do.

#include "XBase/IXSerializable.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

    // ---- Interface fields (values must not be null) ----

    template <class TArray = QelArray>
    static void AppendInterface(void* pCtr, uint32_t nFieldOffset, IXUnknown* pValue)
    {
        QELASSERT(pCtr != 0);
        QELASSERT(pValue != 0);
        if (pCtr && pValue) Append<TArray>(pCtr, nFieldOffset, pValue);
    }

    // Puts the nValues values at the front, in their order.
    template <class TArray = QelArray>
    static void InsertInterfaces(uint32_t nValues, void* pCtr, uint32_t nFieldOffset, IXUnknown* const* ppValues)
    {
        QELASSERT(pCtr != 0);
        if (!pCtr) return;
        for (uint32_t i = 0; i < nValues; ++i) {
            QELASSERT(ppValues[i] != 0);
            if (!ppValues[i]) return;
        }
        Insert<TArray>(pCtr, nFieldOffset, 0, nValues, ppValues);
    }

    template <class TArray = QelArray>
    static void SetInterface(void* pCtr, uint32_t nFieldOffset, IXUnknown* pValue, uint32_t nIndex)
    {
        QELASSERT(pCtr != 0);
        QELASSERT(pValue != 0);
        if (pCtr && pValue) Set<TArray>(pCtr, nFieldOffset, pValue, nIndex);
    }

    template <class TArray = QelArray>
    static void RemoveInterfaces(void* pCtr, uint32_t nFieldOffset, uint32_t nIndex, uint32_t nCount)
    {
        Remove<TArray>(pCtr, nFieldOffset, nIndex, nCount);
    }

    // ---- Container fields (null values allowed) ----

    template <class TArray = QelArray>
    static void AppendContainer(void* pCtr, uint32_t nFieldOffset, IXTypedObject* pValue)
    {
        QELASSERT(pCtr != 0);
        if (pCtr) Append<TArray>(pCtr, nFieldOffset, pValue);
    }

    // Puts the nValues values, in their order, at nIndex, which must hold an element.
    template <class TArray = QelArray>
    static void InsertContainers(uint32_t nValues, void* pCtr, uint32_t nFieldOffset, IXTypedObject* const* ppValues,
                                 uint32_t nIndex)
    {
        QELASSERT(pCtr != 0);
        if (!pCtr) return;
        const uint32_t nCount = SlotOf<TArray>(pCtr, nFieldOffset)->GetCount();
        if (!(nIndex < nCount)) {
            QelAssertFailed(__FILE__, __LINE__, "nIndex < pMF->GetElementCount()");
            if (nIndex > nCount) return;
        }
        Insert<TArray>(pCtr, nFieldOffset, nIndex, nValues, ppValues);
    }

    template <class TArray = QelArray>
    static void SetContainer(void* pCtr, uint32_t nFieldOffset, IXTypedObject* pValue, uint32_t nIndex)
    {
        QELASSERT(pCtr != 0);
        if (pCtr) Set<TArray>(pCtr, nFieldOffset, pValue, nIndex);
    }

    template <class TArray = QelArray>
    static void RemoveContainers(void* pCtr, uint32_t nFieldOffset, uint32_t nIndex, uint32_t nCount)
    {
        Remove<TArray>(pCtr, nFieldOffset, nIndex, nCount);
    }

    // Index of the first element whose class is pClass or derives from it; -1 when none.
    template <class TArray = QelArray>
    static int32_t FindByClass(const void* pCtr, uint32_t nFieldOffset, const QelClass* pClass)
    {
        QELASSERT(pCtr != 0);
        if (!pCtr) return -1;
        const TArray* pArray = *reinterpret_cast<TArray* const*>(static_cast<const char*>(pCtr) + nFieldOffset);
        IXUnknown* const* pSlots = static_cast<IXUnknown* const*>(pArray->GetElements());
        for (uint32_t i = 0; i < pArray->GetCount(); ++i)
            if (pSlots[i] && static_cast<IXTypedObject*>(pSlots[i])->GetClass()->IsKindOf(pClass))
                return static_cast<int32_t>(i);
        return -1;
    }

    // Replaces the first element of the value's class (or a class derived from it) and answers
    // true; appends the value and answers false when there is none.
    template <class TArray = QelArray>
    static bool SetByClass(void* pCtr, uint32_t nFieldOffset, IXTypedObject* pValue)
    {
        QELASSERT(pValue != 0);
        if (!pCtr || !pValue) return false;
        const int32_t nFound = FindByClass<TArray>(pCtr, nFieldOffset, pValue->GetClass());
        if (nFound < 0) {
            AppendContainer<TArray>(pCtr, nFieldOffset, pValue);
            return false;
        }
        SetContainer<TArray>(pCtr, nFieldOffset, pValue, static_cast<uint32_t>(nFound));
        return true;
    }

    // True when some element's class is pClass or derives from it.
    template <class TArray = QelArray>
    static bool ContainsKindOf(const QelClass* pClass, const TArray* pArray)
    {
        IXUnknown* const* pSlots = static_cast<IXUnknown* const*>(pArray->GetElements());
        for (uint32_t i = 0; i < pArray->GetCount(); ++i)
            if (pSlots[i] && static_cast<IXTypedObject*>(pSlots[i])->GetClass()->IsKindOf(pClass)) return true;
        return false;
    }

    // S_OK with the first index holding the value, else E_FAIL.
    template <class TArray = QelArray>
    static HRESULT IndexOf(const TArray* pArray, const IXUnknown* pValue, uint32_t* pnIndex)
    {
        IXUnknown* const* pSlots = static_cast<IXUnknown* const*>(pArray->GetElements());
        for (uint32_t i = 0; i < pArray->GetCount(); ++i) {
            if (pSlots[i] == pValue) {
                *pnIndex = i;
                return S_OK;
            }
        }
        return E_FAIL;
    }

    // ---- Sharing equal arrays (fields by their position in the complete field list) ----

    // True when field nA of pA and field nB of pB hold different arrays of equal counts and
    // equal element bytes.
    template <class TCtr>
    static bool CanShare(uint32_t nA, TCtr* pA, TCtr* pB, uint32_t nB)
    {
        auto* pDestFD = pA->GetContainerClass()->GetField(nA);
        auto* pSrcFD = pB->GetContainerClass()->GetField(nB);
        if (!pDestFD || !pSrcFD || !pDestFD->IsMField() || !pSrcFD->IsMField()) return false;
        const uint32_t uElemSize = pDestFD->GetType()->GetSize();
        if (!(pSrcFD->GetType()->GetSize() == uElemSize)) {
            QelAssertFailed(__FILE__, __LINE__, "pSrcFD->GetType()->GetSize() == uElemSize");
            return false;
        }
        const auto* pArrayA = SlotOf<TArrayOf<TCtr>>(pA, pDestFD->GetOffset());
        const auto* pArrayB = SlotOf<TArrayOf<TCtr>>(pB, pSrcFD->GetOffset());
        const size_t nBytes = size_t{pArrayA->GetCount()} * uElemSize;
        return pArrayA != pArrayB && pArrayA->GetCount() == pArrayB->GetCount() &&
               std::memcmp(pArrayA->GetElements(), pArrayB->GetElements(), nBytes) == 0;
    }

    // Field nDest of pDest drops its array and shares field nSrc's array of pSrc.
    template <class TCtr>
    static void ShareArray(uint32_t nDest, TCtr* pDest, TCtr* pSrc, uint32_t nSrc)
    {
        auto* pDestFD = pDest->GetContainerClass()->GetField(nDest);
        auto* pSrcFD = pSrc->GetContainerClass()->GetField(nSrc);
        if (!pDestFD || !pSrcFD) return;
        auto** ppDest = reinterpret_cast<TArrayOf<TCtr>**>(reinterpret_cast<char*>(pDest) + pDestFD->GetOffset());
        auto* pShared = SlotOf<TArrayOf<TCtr>>(pSrc, pSrcFD->GetOffset());
        pShared->AddRef();
        auto* pOld = *ppDest;
        *ppDest = pShared;
        pOld->Release();
    }

private:
    // The array type of a container class's fields (named by the container library).
    template <class TCtr>
    using TArrayOf = typename TCtr::FieldArray;

    static constexpr uint32_t kKeepValues = 2;

    template <class TArray>
    static TArray* SlotOf(void* pCtr, uint32_t nFieldOffset)
    {
        return *reinterpret_cast<TArray**>(static_cast<char*>(pCtr) + nFieldOffset);
    }

    // The field's array made private without changing its count.
    template <class TArray>
    static IXUnknown** MakePrivate(void* pCtr, uint32_t nFieldOffset)
    {
        TArray** ppSlot = reinterpret_cast<TArray**>(static_cast<char*>(pCtr) + nFieldOffset);
        TArray* pArray = *ppSlot;
        if (pArray->GetRefCount() > 1)
            return static_cast<IXUnknown**>(TArray::Resize(ppSlot, pArray->GetCount(), sizeof(void*), kKeepValues));
        pArray->AddChange();
        return static_cast<IXUnknown**>(pArray->GetElements());
    }

    template <class TArray>
    static void Append(void* pCtr, uint32_t nFieldOffset, IXUnknown* pValue)
    {
        TArray** ppSlot = reinterpret_cast<TArray**>(static_cast<char*>(pCtr) + nFieldOffset);
        const uint32_t nCount = (*ppSlot)->GetCount();
        IXUnknown** pSlots = static_cast<IXUnknown**>(TArray::Resize(ppSlot, nCount + 1, sizeof(void*), kKeepValues));
        pSlots[nCount] = pValue;
        if (pValue) pValue->AddRef();
    }

    template <class TArray, class TValue>
    static void Insert(void* pCtr, uint32_t nFieldOffset, uint32_t nIndex, uint32_t nValues, TValue* const* ppValues)
    {
        TArray** ppSlot = reinterpret_cast<TArray**>(static_cast<char*>(pCtr) + nFieldOffset);
        const uint32_t nCount = (*ppSlot)->GetCount();
        IXUnknown** pSlots =
            static_cast<IXUnknown**>(TArray::Resize(ppSlot, nCount + nValues, sizeof(void*), kKeepValues));
        std::memmove(pSlots + nIndex + nValues, pSlots + nIndex, (nCount - nIndex) * sizeof(void*));
        for (uint32_t i = 0; i < nValues; ++i) {
            IXUnknown* pValue = ppValues[i];
            pSlots[nIndex + i] = pValue;
            if (pValue) pValue->AddRef();
        }
    }

    template <class TArray>
    static void Set(void* pCtr, uint32_t nFieldOffset, IXUnknown* pValue, uint32_t nIndex)
    {
        IXUnknown** pSlots = MakePrivate<TArray>(pCtr, nFieldOffset);
        if (!(nIndex < SlotOf<TArray>(pCtr, nFieldOffset)->GetCount())) {
            QelAssertFailed(__FILE__, __LINE__, "nIndex < pMF->GetElementCount()");
            return;
        }
        IXUnknown* pOld = pSlots[nIndex];
        if (pValue) pValue->AddRef();
        pSlots[nIndex] = pValue;
        if (pOld) pOld->Release();
    }

    template <class TArray>
    static void Remove(void* pCtr, uint32_t nFieldOffset, uint32_t nIndex, uint32_t nCount)
    {
        if (nCount == 0) return;
        QELASSERT(pCtr != 0);
        if (!pCtr) return;
        const uint32_t nElements = SlotOf<TArray>(pCtr, nFieldOffset)->GetCount();
        if (!(nIndex < nElements)) {
            QelAssertFailed(__FILE__, __LINE__, "nIndex < pMF->GetElementCount()");
            return;
        }
        if (!(nCount <= nElements - nIndex)) {
            QelAssertFailed(__FILE__, __LINE__, "(nIndex + nCount) <= pMF->GetElementCount()");
            return;
        }
        IXUnknown** pSlots = MakePrivate<TArray>(pCtr, nFieldOffset);
        for (uint32_t i = nIndex; i < nIndex + nCount; ++i) {
            if (pSlots[i]) pSlots[i]->Release();
            pSlots[i] = nullptr;
        }
        std::memmove(pSlots + nIndex, pSlots + nIndex + nCount, (nElements - nIndex - nCount) * sizeof(void*));
        std::memset(static_cast<void*>(pSlots + nElements - nCount), 0, nCount * sizeof(void*));
        SlotOf<TArray>(pCtr, nFieldOffset)->SetCount(nElements - nCount);
    }
};
