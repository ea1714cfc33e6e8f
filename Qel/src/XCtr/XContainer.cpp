#include "XCtr/XContainer.h"

#include "XCtr/QelArray.h"
#include "XCtr/XFieldDescriptor.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelAssert.h"
#include "XBase/XMFImpl.h"

namespace {

constexpr char kChunkTag[4] = {'C', 'T', 'N', 'R'};

}  // namespace

const XBase::TypeDescription XContainer::c_info =
    XBase::MakeClassDescription("XContainer", sizeof(XContainer), &CLSID_XContainer);
XContainerClass XContainer::c_class(XContainer::c_info, &XContainer::c_class, &XContainer::Create,
                                    &XContainer::SetupClass);

IXUnknown* XContainer::Create()
{
    return QelPrimaryUnknown(new XContainer(c_class));
}

HRESULT XContainer::SetupClass(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XContainer::XContainer(XContainerClass& cls)
{
    InitWithValue(cls.GetClassIndex());
    cls.LinkLive(*this);
}

void XContainer::FinalRelease()
{
    GetClass()->UnlinkLive(*this);
}

const XString& XContainer::GetName()
{
    return XString::c_Empty;
}

HRESULT XContainer::Write(IXObjectOutputStream* pStream)
{
    HRESULT hr = pStream->WriteTag(kChunkTag, sizeof kChunkTag, "Tag");
    const uint8_t uInternal = GetObjectFlags() & kInternalFlags;
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint8(uInternal, "InternalFlags", uInternal == 0);
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint8(0, "UserFlags", true);
    if (XSUCCEEDED(hr)) hr = pStream->WriteUint8(0, "DxFieldCount", true);
    if (XFAILED(hr)) return hr;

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
    SetObjectFlags(static_cast<uint8_t>((GetObjectFlags() & ~kInternalFlags) | (uInternal & kInternalFlags)));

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
    for (uint32_t n = pClass->GetFieldCount(); n-- > 0;) {
        XFieldDescriptor* pDescriptor = pClass->GetField(n);
        if (pDescriptor->IsObsolete()) continue;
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

uint32_t XContainer::ShareEqualArrays()
{
    uint32_t nShared = 0;
    for (XContainerClass* pClass = XContainerClass::GetFirstContainerClass(); pClass;
         pClass = pClass->GetNextContainerClass()) {
        if (pClass->GetCategory() != 2) continue;
        for (QelObjectBase* p = pClass->GetFirstLive(); p; p = p->GetNextLive()) {
            for (QelObjectBase* q = p->GetNextLive(); q; q = q->GetNextLive()) {
                for (uint32_t f = 0; f < pClass->GetFieldCount(); ++f) {
                    XFieldDescriptor* pDescriptor = pClass->GetField(f);
                    if (!pDescriptor->IsMField() || !XMFImpl::CanShare(f, ContainerOf(p), ContainerOf(q), f)) continue;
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
                QelArray** ppSlot = reinterpret_cast<QelArray**>(pField);
                for (uint32_t j = 0; j < nCount; ++j) {
                    if (*ppSlot == ppOld[j]) {
                        *ppSlot = ppNew[j];
                        ++nReplaced;
                        break;
                    }
                }
            }
        }
    }
    return nReplaced;
}
