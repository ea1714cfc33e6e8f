/*
 * Writes, reads, copies and rewires containers without knowing their concrete types, by walking
 * the field descriptors in each class record. Write and Read go class by class from the most
 * derived one up, whereas the copying and replacing routines use the record's complete field list
 * by position. The static routines go through the chain of container classes and each class's live
 * list, which the constructor joins and FinalRelease leaves. A class must be set up before its
 * field list can be used, so the constructor and Write see to that first.
 */
#include "XCtr/XContainer.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/QelArray.h"
#include "XCtr/XCtrDescriptor.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"
#include "XBase/XMFImpl.h"

#include <algorithm>
#include <vector>

namespace {

// Four characters without a terminating zero, so sizeof gives exactly the four bytes that are
// written and expected.
constexpr char kChunkTag[4] = {'C', 'T', 'N', 'R'};

}  // namespace

const XBase::TypeDescription XContainer::c_info =
    XBase::MakeClassDescription("XContainer", sizeof(XContainer), &CLSID_XContainer);
// The record names itself as its base class. Walks up the class chain therefore stop on IsRoot or
// on this record's address, not on a null base class.
XContainerClass XContainer::c_class(XContainer::c_info, &XContainer::c_class, &XContainer::Create,
                                    &XContainer::SetupClass);

IXUnknown* XContainer::Create()
{
    return QelPrimaryUnknown(new XContainer(c_class));
}

HRESULT XContainer::SetupClass(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // There are no descriptors to add first. A class with fields must have its own list filled
    // before this call, which copies it into the complete list.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XContainer::XContainer(XContainerClass& cls)
{
    // The class index is only this run's once the class is set up: an object made with new before
    // any of its class came from the object manager would carry none, or the one an earlier engine
    // run gave, and the actions would dispatch it as another class.
    if (!cls.IsInitialised()) cls.EnsureInitialised();
    InitWithValue(cls.GetClassIndex());
    cls.LinkLive(*this);
}

void XContainer::FinalRelease()
{
    // What the dynamic fields hold may still reach back into the container (a GL handle record
    // clears its owner's handle), so they go while the container is whole, before its destructors.
    ReleaseDxFields();
    // GetClass is virtual and must run before the destructors: inside XContainer's destructor it
    // would no longer answer the derived class's record, and the object would be unlinked from the
    // wrong list.
    GetClass()->UnlinkLive(*this);
}

const XString& XContainer::GetName()
{
    return XString::c_Empty;
}

HRESULT XContainer::Write(IXObjectOutputStream* pStream)
{
    // An object made with new, before any of its class came from the object manager, finds its
    // class's fields not yet laid out; the reader lays them out, so the writer must too.
    GetContainerClass()->EnsureInitialised();
    HRESULT hr = pStream->WriteTag(kChunkTag, sizeof kChunkTag, "Tag");
    // The mask drops run-time bits such as "changed": flags 0x0B are stored as 0x0B & 0x0D = 0x09.
    const uint8_t uInternal = GetObjectFlags() & kInternalFlags;
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint8(uInternal, "InternalFlags", uInternal == 0);
    // The two zero bytes are fixed parts of the chunk. Read consumes both before the fields, so
    // they cannot be left out on one side only.
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint8(0, "UserFlags", true);
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint8(0, "DxFieldCount", true);
    if (XFAILED(hr)) return hr;

    // The walk stops before XContainer's own record, which declares no fields. Read runs the same
    // loop, and the two must stay in the same order.
    for (XContainerClass* pClass = GetContainerClass(); pClass && pClass != &c_class;
         pClass = pClass->GetContainerBase()) {
        for (uint32_t i = 0; i < pClass->GetDescriptorCount(); ++i) {
            hr = pClass->GetDescriptor(i)->WriteField(pStream, this);
            if (XFAILED(hr)) return hr;
        }
    }
    return S_OK;
}

HRESULT XContainer::Read(IXObjectInputStream* pStream)
{
    if (XFAILED(pStream->ExpectTag(kChunkTag, sizeof kChunkTag, "Tag"))) {
        QELASSERT(false);
        return E_FAIL;
    }
    uint8_t uInternal = GetObjectFlags();
    HRESULT hr = pStream->ReadUint8(&uInternal, "InternalFlags");
    if (XFAILED(hr)) return hr;
    // Takes just the archived bits from the stream and keeps the object's others. With current
    // flags 0x02 and a stored 0x09 the result is 0x0B, so a pending "changed" mark survives.
    SetObjectFlags(static_cast<uint8_t>((GetObjectFlags() & ~kInternalFlags) | (uInternal & kInternalFlags)));

    // The user flags are read to move past them and are then dropped.
    uint8_t uUserFlags = 0;
    uint8_t nDxFieldCount = 0;
    hr = pStream->ReadUint8(&uUserFlags, "UserFlags");
    if (XSUCCEEDED(hr)) hr = pStream->ReadUint8(&nDxFieldCount, "DxFieldCount");
    if (XFAILED(hr)) return hr;
    QELASSERT(nDxFieldCount == 0);

    for (XContainerClass* pClass = GetContainerClass(); pClass && pClass != &c_class;
         pClass = pClass->GetContainerBase()) {
        for (uint32_t i = 0; i < pClass->GetDescriptorCount(); ++i) {
            hr = pClass->GetDescriptor(i)->ReadField(pStream, this);
            // Nothing is rolled back: the flags and the fields read before the failure keep their
            // new values.
            if (XFAILED(hr)) return hr;
        }
    }
    return S_OK;
}

void XContainer::CopyFrom(XContainer* pSrc)
{
    // Fields are found by this class's offsets: an object of another class has other ones.
    QELASSERT(pSrc->GetContainerClass() == GetContainerClass());
    if (pSrc->GetContainerClass() != GetContainerClass()) return;

    XContainerClass* pClass = GetContainerClass();
    // Counts down through the complete list, base fields included: three fields are visited as 2,
    // 1, 0, and an empty list runs no pass.
    for (uint32_t n = pClass->GetFieldCount(); n-- > 0;) {
        XFieldDescriptor* pDescriptor = pClass->GetField(n);
        if (pDescriptor->IsObsolete()) continue;
        // Both objects are of one class, so one descriptor serves as the destination's and the
        // source's.
        pDescriptor->CopyValue(this, pSrc, pDescriptor);
    }
    const uint8_t uCopied = pSrc->GetObjectFlags() & kInternalFlags;
    SetObjectFlags(static_cast<uint8_t>((GetObjectFlags() & ~kInternalFlags) | uCopied));
}

namespace {

XContainer* ContainerOf(QelObjectBase* pObj)
{
    return static_cast<XContainer*>(static_cast<QEL::OnHeapWithID*>(pObj));
}

}  // namespace

namespace {

// Replaces the old objects in one container's reference fields; the references given up are
// collected in released.
class ReferenceReplacer
{
public:
    // pNew may be null, which clears the matching references. The old objects are held as a
    // half-open range, so the caller's array must outlive the replacer.
    ReferenceReplacer(XContainer* const* ppOld, uint32_t nOld, XContainer* pNew)
        : m_ppOld(ppOld), m_ppOldEnd(ppOld + nOld), m_pNew(pNew)
    {
    }

    uint32_t Replace(XContainer* pCtr, XFieldDescriptor* pDescriptor)
    {
        if (pDescriptor->GetType() != &XCtr::ContainerTypeInfo::c_type) return 0;
        // The type test above covers both shapes of field; here a multi-valued one is split off,
        // since its references sit in an array and not in the container.
        if (pDescriptor->IsMField()) return ReplaceElements(pCtr, static_cast<XMFDescriptor*>(pDescriptor));
        auto* pSFD = static_cast<XSFCtrDescriptor*>(pDescriptor);
        XContainer* pValue = pSFD->Get(pCtr);
        if (!IsOld(pValue)) return 0;
        // The setter gives up the field's reference; ours keeps the object until the walk ends.
        pValue->AddRef();
        released.push_back(pValue);
        pSFD->Set(pCtr, m_pNew);
        return 1;
    }

    // Each entry owns one reference, which ReplaceReferences gives up at the end. An object
    // replaced in three places is listed three times.
    std::vector<XContainer*> released;

private:
    // Null never counts as old, so empty references stay empty even when the old list contains a
    // null.
    bool IsOld(XContainer* p) const { return p && std::find(m_ppOld, m_ppOldEnd, p) != m_ppOldEnd; }

    uint32_t ReplaceElements(XContainer* pCtr, XMFDescriptor* pMFD)
    {
        uint32_t nCount = 0;
        // Looks at the elements without asking for write access, so a field with no match keeps
        // sharing its array.
        XContainer* const* pElements = static_cast<XContainer* const*>(pMFD->GetElements(pCtr, &nCount));
        XContainer** pWritable = nullptr;
        uint32_t nReplaced = 0;
        for (uint32_t i = 0; i < nCount; ++i) {
            // Once the array has been opened for editing, the writable one is the field's current
            // array, and pElements may point into the one it gave up.
            XContainer* pOld = pWritable ? pWritable[i] : pElements[i];
            if (!IsOld(pOld)) continue;
            // A shared array is copied once, before its first element changes.
            if (!pWritable)
                pWritable = static_cast<XContainer**>(pMFD->EditElements(pCtr, 0, XMFDescriptor::kAppend, nullptr));
            // The slot is written directly and not through a setter, so its reference is taken by
            // hand. For elements A, B, A with A old and C new, C gains two references, A is listed
            // twice in released, and the answer is 2.
            if (m_pNew) m_pNew->AddRef();
            pWritable[i] = m_pNew;
            // The slot's own reference moves into the list, so no AddRef is needed here, unlike in
            // the single-valued case.
            released.push_back(pOld);
            ++nReplaced;
        }
        return nReplaced;
    }

    XContainer* const* m_ppOld;
    XContainer* const* m_ppOldEnd;
    XContainer* m_pNew;
};

}  // namespace

uint32_t XContainer::ReplaceReferences(XContainer* const* ppOld, uint32_t nOld, XContainer* pNew)
{
    ReferenceReplacer replacer(ppOld, nOld, pNew);
    uint32_t nReplaced = 0;
    for (XContainerClass* pCtrClass = XContainerClass::GetFirstContainerClass(); pCtrClass;
         pCtrClass = pCtrClass->GetNextContainerClass()) {
        if (pCtrClass->GetCategory() != 2 || !pCtrClass->IsInitialised()) continue;
        for (QelObjectBase* pObj = pCtrClass->GetFirstLive(); pObj; pObj = pObj->GetNextLive()) {
            XContainer* pItCtr = ContainerOf(pObj);
            QELASSERT(pItCtr->GetClass() == pCtrClass);
            for (uint32_t f = 0; f < pCtrClass->GetFieldCount(); ++f)
                nReplaced += replacer.Replace(pItCtr, pCtrClass->GetField(f));
        }
    }
    // A last Release runs FinalRelease, which unlinks the object from its live list; inside the
    // loops above that could pull out the very object the walk stands on.
    for (XContainer* pReleased : replacer.released) pReleased->Release();
    return nReplaced;
}

uint32_t XContainer::ShareEqualArrays()
{
    uint32_t nShared = 0;
    for (XContainerClass* pClass = XContainerClass::GetFirstContainerClass(); pClass;
         pClass = pClass->GetNextContainerClass()) {
        if (pClass->GetCategory() != 2) continue;
        for (QelObjectBase* p = pClass->GetFirstLive(); p; p = p->GetNextLive()) {
            // Pairs each object with the later ones only: four live objects give 3 + 2 + 1 = 6
            // pairs. The work grows with the square of the live count.
            for (QelObjectBase* q = p->GetNextLive(); q; q = q->GetNextLive()) {
                for (uint32_t f = 0; f < pClass->GetFieldCount(); ++f) {
                    XFieldDescriptor* pDescriptor = pClass->GetField(f);
                    if (!pDescriptor->IsMField() || !XMFImpl::CanShare(f, ContainerOf(p), ContainerOf(q), f)) continue;
                    // Copies from the earlier object to the later one. Objects of one class have
                    // the same field list, so index f names the same field in both.
                    pDescriptor->CopyValue(ContainerOf(q), ContainerOf(p), pDescriptor);
                    ++nShared;
                }
            }
        }
    }
    return nShared;
}

XContainer* XContainer::Clone()
{
    // The object's own class record does the creating, so the copy has the same class and passes
    // CopyFrom's class check.
    IXUnknown* pNew = GetClass()->CreateInstance();
    if (!pNew) return nullptr;
    XContainer* pCopy = static_cast<XContainer*>(static_cast<IXSerializable*>(pNew));
    pCopy->CopyFrom(this);
    return pCopy;
}

void XContainer::CopyField(uint32_t nField, XContainer* pSrc)
{
    CopyField(this, nField, pSrc, nField);
}

void XContainer::CopyField(XContainer* pDest, uint32_t nDestField, XContainer* pSrc, uint32_t nSrcField)
{
    XFieldDescriptor* pDestFD = pDest->GetContainerClass()->GetField(nDestField);
    XFieldDescriptor* pSrcFD = pSrc->GetContainerClass()->GetField(nSrcField);
    // GetField answers null for an index outside the class's list, in which case nothing is
    // copied.
    if (pDestFD && pSrcFD) pDestFD->CopyValue(pDest, pSrc, pSrcFD);
}

uint32_t XContainer::ReplaceArrays(QelArray* const* ppOld, QelArray* const* ppNew, uint32_t nCount)
{
    uint32_t nReplaced = 0;
    for (XContainerClass* pClass = XContainerClass::GetFirstContainerClass(); pClass;
         pClass = pClass->GetNextContainerClass()) {
        for (QelObjectBase* pObj = pClass->GetFirstLive(); pObj; pObj = pObj->GetNextLive()) {
            XContainer* pCtr = ContainerOf(pObj);
            for (uint32_t f = 0; f < pClass->GetFieldCount(); ++f) {
                XFieldDescriptor* pDescriptor = pClass->GetField(f);
                if (!pDescriptor->IsMField()) continue;
                char* pField = reinterpret_cast<char*>(pCtr) + pDescriptor->GetOffset();
                // A multi-valued field stores a single array pointer at its offset, so the slot
                // can be compared and overwritten in place without going through the descriptor.
                QelArray** ppSlot = reinterpret_cast<QelArray**>(pField);
                for (uint32_t j = 0; j < nCount; ++j) {
                    if (*ppSlot == ppOld[j]) {
                        *ppSlot = ppNew[j];
                        ++nReplaced;
                        // Stops at the first match so that a slot is replaced once at most. With A
                        // to B and B to C in one call, a slot holding A ends as B; going on would
                        // turn it into C.
                        break;
                    }
                }
            }
        }
    }
    return nReplaced;
}
