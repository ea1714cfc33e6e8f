#include "XS/XIndexArray.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include <algorithm>

XCTR_IMPLEMENT_CLASS(XIndexArray, XContainer, &CLSID_XIndexArray, &XIndexArray::Setup);
XCTR_IMPLEMENT_CLASS(XIndexSet, XIndexArray, &CLSID_XIndexSet, &XIndexSet::Setup);
XCTR_IMPLEMENT_CLASS(XIndexSet8, XIndexArray, &CLSID_XIndexSet8, &XIndexSet8::Setup);
XCTR_IMPLEMENT_CLASS(XMultiIndexSet, XIndexArray, &CLSID_XMultiIndexSet, &XMultiIndexSet::Setup);

namespace {

constexpr XFieldTypeParams kMultiIndexArrayParams = {"XIndexArray", 0, nullptr};

}  // namespace

const XFieldRecord XIndexArray::c_fields[] = {
    XS::MakeRecord("IndexAPIHandle", XCTR_FIELD_OFFSET(XIndexArray, m_IndexAPIHandle), 0, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type),
};

HRESULT XIndexArray::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XIndexArray::GetIndexCount()
{
    if (XIndexSet* pSet = QelDynamicCast<XIndexSet>(this)) return pSet->GetCount();
    if (XIndexSet8* pSet8 = QelDynamicCast<XIndexSet8>(this)) return pSet8->GetCount();
    XMultiIndexSet* pMulti = QelDynamicCast<XMultiIndexSet>(this);
    if (!pMulti) return 0;
    // The arrays of a multi-index set are plain sets; one nested in another (only an archive can
    // nest them) holds no indices, which also keeps a cycle from recursing.
    uint32_t nFewest = 0xFFFFFFFF;
    bool bAny = false;
    for (XIndexArray* pArray : {pMulti->GetPositionIndices(), pMulti->GetNormalIndices(), pMulti->GetColorIndices(),
                                pMulti->GetTexCoordIndices()}) {
        if (!pArray) continue;
        bAny = true;
        nFewest = std::min(nFewest, QelDynamicCast<XMultiIndexSet>(pArray) ? 0 : pArray->GetIndexCount());
    }
    return bAny ? nFewest : 0;
}

const XFieldRecord XIndexSet::c_fields[] = {
    XS::MakeRecord("Index", XCTR_FIELD_OFFSET(XIndexSet, m_pData), 1, XS::kDataArray, &XBase::Uint16TypeInfo::c_type),
};

HRESULT XIndexSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XIndexSet8::c_fields[] = {
    XS::MakeRecord("Index", XCTR_FIELD_OFFSET(XIndexSet8, m_pData), 1, XS::kDataArray, &XBase::Uint8TypeInfo::c_type),
};

HRESULT XIndexSet8::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint8Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XMultiIndexSet::c_fields[] = {
    XS::MakeRecord("PositionIndices", XCTR_FIELD_OFFSET(XMultiIndexSet, m_PositionIndices), 1, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kMultiIndexArrayParams),
    XS::MakeRecord("NormalIndices", XCTR_FIELD_OFFSET(XMultiIndexSet, m_NormalIndices), 2, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kMultiIndexArrayParams),
    XS::MakeRecord("ColorIndices", XCTR_FIELD_OFFSET(XMultiIndexSet, m_ColorIndices), 3, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kMultiIndexArrayParams),
    XS::MakeRecord("TexCoordIndices", XCTR_FIELD_OFFSET(XMultiIndexSet, m_TexCoordIndices), 4, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kMultiIndexArrayParams),
};

XMultiIndexSet::XMultiIndexSet(XContainerClass& cls)
    : XIndexArray(cls),
      m_PositionIndices(nullptr),
      m_NormalIndices(nullptr),
      m_ColorIndices(nullptr),
      m_TexCoordIndices(nullptr)
{
}

XMultiIndexSet::~XMultiIndexSet()
{
    XS::ReleaseReference(m_PositionIndices);
    XS::ReleaseReference(m_NormalIndices);
    XS::ReleaseReference(m_ColorIndices);
    XS::ReleaseReference(m_TexCoordIndices);
}

HRESULT XMultiIndexSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    for (const XFieldRecord& record : c_fields) XSFCtrDescriptor::Create(record, &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XMultiIndexSet::SetPositionIndices(XIndexArray* pIndices)
{
    XS::AssignReference(m_PositionIndices, pIndices);
}

void XMultiIndexSet::SetNormalIndices(XIndexArray* pIndices)
{
    XS::AssignReference(m_NormalIndices, pIndices);
}

void XMultiIndexSet::SetColorIndices(XIndexArray* pIndices)
{
    XS::AssignReference(m_ColorIndices, pIndices);
}

void XMultiIndexSet::SetTexCoordIndices(XIndexArray* pIndices)
{
    XS::AssignReference(m_TexCoordIndices, pIndices);
}
