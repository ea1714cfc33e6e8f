/*
 * Implements fields whose value is a reference to a counted array: the object stores a pointer at
 * the field's offset, and the operations here reach the array through it. Copying replaces that
 * reference, while comparing, printing and archiving work on the elements with the size and
 * operations of the element type. WriteValue and ReadValue must stay in step, since one lays down
 * the count and the elements in the order the other expects.
 */
#include "XCtr/XMFDescriptor.h"

#include "XCtr/QelArray.h"
#include "XCtr/XContainerClass.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"
#include "XBase/XMFImpl.h"
#include "XBase/XString.h"
#include "XBase/XTextStream.h"

#include <cstring>

XMFDescriptor* XMFDescriptor::Create(XContainerClass* pClass, const XFieldRecord& record)
{
    XMFDescriptor* pDescriptor = new XMFDescriptor(record);
    pClass->AddDescriptor(pDescriptor);
    return pDescriptor;
}

QelArray* XMFDescriptor::GetArray(const XContainer* pCtr) const
{
    // AddressIn gives the address of the slot, so one dereference yields the array pointer kept
    // there.
    return *static_cast<QelArray* const*>(AddressIn(pCtr));
}

QelArray** XMFDescriptor::SlotIn(XContainer* pCtr) const
{
    return static_cast<QelArray**>(AddressIn(pCtr));
}

const void* XMFDescriptor::GetElements(const XContainer* pCtr, uint32_t* pnCount) const
{
    return XMFImpl::GetData<QelArray>(pCtr, GetOffset(), pnCount);
}

void* XMFDescriptor::EditElements(XContainer* pCtr, uint32_t nCount, uint32_t uFlags, uint32_t* pnPrevCount)
{
    return XMFImpl::GetWritableData<QelArray>(pCtr, GetOffset(), pnPrevCount, nCount, uFlags, GetElementSize());
}

bool XMFDescriptor::IsEqual(const XContainer* pA, const XContainer* pB)
{
    const QelArray* pArrayA = GetArray(pA);
    const QelArray* pArrayB = GetArray(pB);
    // Widened before multiplying: 0x10000000 elements of 16 bytes would wrap to 0 in 32 bits.
    const size_t nBytes = size_t{pArrayA->GetCount()} * GetElementSize();
    // The count test comes first so that nBytes, taken from the first array, also fits the second.
    // The comparison is bitwise, so 0.0f and -0.0f differ.
    return pArrayA->GetCount() == pArrayB->GetCount() &&
           std::memcmp(pArrayA->GetElements(), pArrayB->GetElements(), nBytes) == 0;
}

void XMFDescriptor::CopyValue(XContainer* pDest, const XContainer* pSrc, XFieldDescriptor* pSrcFD)
{
    QELASSERT(pSrc != 0);
    QELASSERT(pDest != 0);
    if (!pSrc || !pDest) return;
    // The cast below relies on this test, and elements of another type would be misread through
    // this field.
    if (!(pSrcFD->IsMField() && pSrcFD->GetType() == GetType())) {
        QelAssertFailed(__FILE__, __LINE__, "pSrcMFD->IsMField() && pSrcFD->GetType() == GetType()");
        return;
    }
    QelArray* pMF = static_cast<XMFDescriptor*>(pSrcFD)->GetArray(pSrc);
    if (!pMF) {
        QelAssertFailed(__FILE__, __LINE__, "pMF != nullptr");
        return;
    }
    QelArray** ppSlot = SlotIn(pDest);
    // Taking the new reference before dropping the old one keeps the array alive when both fields
    // already share it. The slot must already hold an array, because the old one is released
    // without a null test.
    pMF->AddRef();
    QelArray* pOld = *ppSlot;
    *ppSlot = pMF;
    pOld->Release();
}

void XMFDescriptor::PrintValue(XTextStream& out, const XContainer* pCtr)
{
    out.WriteString(GetType()->GetName());
    if (!pCtr) {
        out.WriteString("[0] { }");
        return;
    }
    const QelArray* pArray = GetArray(pCtr);
    out.WriteString("[").WriteInt(pArray->GetCount()).WriteString("] { ");
    const char* pElement = static_cast<const char*>(pArray->GetElements());
    for (uint32_t i = 0; i < pArray->GetCount(); ++i, pElement += GetElementSize()) {
        PrintOne(out, GetType(), pElement, nullptr);
        if (i + 1 < pArray->GetCount()) out.WriteString(", ");
    }
    out.WriteString(" }");
}

HRESULT XMFDescriptor::WriteValue(IXObjectOutputStream* pStream, const XContainer* pCtr)
{
    QELASSERT(pCtr != 0);
    if (!pCtr) return E_POINTER;
    const QelArray* pM = GetArray(pCtr);
    if (!pM) {
        QelAssertFailed(__FILE__, __LINE__, "pM != nullptr");
        return E_POINTER;
    }
    const uint32_t nCount = pM->GetCount();
    const HRESULT hr = pStream->WriteCount(nCount, GetName());
    if (XFAILED(hr)) return hr;
    // ReadValue makes the same choice on element size; changing it in one place only would break
    // the archive format.
    if (GetElementSize() == 1) return pStream->WriteBytes(pM->GetElements(), nCount, GetName());
    return GetType()->WriteValue(pStream, pM->GetElements(), GetName(), nCount, 0);
}

HRESULT XMFDescriptor::ReadValue(IXObjectInputStream* pStream, XContainer* pCtr)
{
    uint32_t nCount = 0;
    if (XFAILED(pStream->ReadCount(&nCount, GetName())) || nCount == 0) return S_OK;
    // The storage is sized by the count before the values arrive, and a private array's room is
    // rounded up to a power of two. No archive holds 2 GB of values (files stay below 2 GB): a
    // larger count is refused here rather than left to fail the allocation.
    const bool bFits = uint64_t{nCount} * GetElementSize() <= kMaxReadBytes;
    QELASSERT(bFits && "a multi-valued field read from an archive holds less than 2 GB");
    // The product is taken in 64 bits: 0x40000000 elements of 4 bytes would wrap to 0 in 32 bits
    // and pass.
    if (!bFits) return E_FAIL;

    void* pStorage = nullptr;
    if (pCtr) {
        QelArray** ppSlot = SlotIn(pCtr);
        // Storage is overwritten in place only when no other field shares it and the count already
        // matches; otherwise Resize provides it, and the old values need not be kept.
        if ((*ppSlot)->GetRefCount() == 1 && (*ppSlot)->GetCount() == nCount) {
            (*ppSlot)->AddChange();
            pStorage = (*ppSlot)->GetElements();
        } else {
            pStorage = QelArray::Resize(ppSlot, nCount, GetElementSize(), QelArray::kDiscardValues);
        }
    }
    if (GetElementSize() == 1) return pStream->ReadBytes(pStorage, nCount, GetName());
    return GetType()->ReadValue(pStream, pStorage, GetName(), nCount, 0);
}
