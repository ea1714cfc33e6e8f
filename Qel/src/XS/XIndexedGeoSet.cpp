#include "XS/XIndexedGeoSet.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"

XCTR_IMPLEMENT_CLASS(XIndexedGeoSet, XGeoSet, &CLSID_XIndexedGeoSet, &XIndexedGeoSet::Setup);
XCTR_IMPLEMENT_CLASS(XIndexedTriangleSet, XIndexedGeoSet, &CLSID_XIndexedTriangleSet,
                     &XS::SetupWithoutFields<XIndexedTriangleSet>);
XCTR_IMPLEMENT_CLASS(XIndexedQuadSet, XIndexedGeoSet, &CLSID_XIndexedQuadSet, &XS::SetupWithoutFields<XIndexedQuadSet>);
XCTR_IMPLEMENT_CLASS(XIndexedTriangleStripSet, XIndexedGeoSet, &CLSID_XIndexedTriangleStripSet,
                     &XIndexedTriangleStripSet::Setup);
XCTR_IMPLEMENT_CLASS(XIndexedTriangleFanSet, XIndexedGeoSet, &CLSID_XIndexedTriangleFanSet,
                     &XIndexedTriangleFanSet::Setup);

namespace {

constexpr XFieldTypeParams kIndexedGeoSetIndexParams = {"XIndexArray", 0, nullptr};

}  // namespace

const XFieldRecord XIndexedGeoSet::c_fields[] = {
    XS::MakeRecord("IndexSet", XCTR_FIELD_OFFSET(XIndexedGeoSet, m_IndexSet), 11, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kIndexedGeoSetIndexParams),
};

const XFieldRecord XIndexedTriangleStripSet::c_fields[] = {
    XS::MakeRecord("StripLength", XCTR_FIELD_OFFSET(XIndexedTriangleStripSet, m_StripLength), 12, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

const XFieldRecord XIndexedTriangleFanSet::c_fields[] = {
    XS::MakeRecord("FanLength", XCTR_FIELD_OFFSET(XIndexedTriangleFanSet, m_FanLength), 12, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

// ---- XIndexedGeoSet ------------------------------------------------------------------------------

XIndexedGeoSet::~XIndexedGeoSet()
{
    XS::ReleaseReference(m_IndexSet);
}

HRESULT XIndexedGeoSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XIndexedGeoSet::SetIndexSet(XIndexArray* pIndices)
{
    XS::AssignReference(m_IndexSet, pIndices);
}

uint32_t XIndexedGeoSet::GetAvailableIndexCount()
{
    return m_IndexSet ? GetIndexSet()->GetIndexCount() : 0;
}

// ---- Strips and fans -----------------------------------------------------------------------------

XIndexedTriangleStripSet::XIndexedTriangleStripSet(XContainerClass& cls)
    : XIndexedGeoSet(cls), m_StripLength(QelArrayManager::c_manager.GetInitialValue())
{
}

XIndexedTriangleStripSet::~XIndexedTriangleStripSet()
{
    m_StripLength->Release();
}

HRESULT XIndexedTriangleStripSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint16_t* XIndexedTriangleStripSet::EditStripLengths(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_StripLength, nCount, sizeof(uint16_t), 0));
}

XDrawableSpan XIndexedTriangleStripSet::GetDrawableSpan()
{
    return XDrawableSpan::OfRuns(m_PrimitiveCount, GetStripLengths(), GetStripCount(), GetAvailableIndexCount());
}

XIndexedTriangleFanSet::XIndexedTriangleFanSet(XContainerClass& cls)
    : XIndexedGeoSet(cls), m_FanLength(QelArrayManager::c_manager.GetInitialValue())
{
}

XIndexedTriangleFanSet::~XIndexedTriangleFanSet()
{
    m_FanLength->Release();
}

HRESULT XIndexedTriangleFanSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint16_t* XIndexedTriangleFanSet::EditFanLengths(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_FanLength, nCount, sizeof(uint16_t), 0));
}

XDrawableSpan XIndexedTriangleFanSet::GetDrawableSpan()
{
    return XDrawableSpan::OfRuns(m_PrimitiveCount, GetFanLengths(), GetFanCount(), GetAvailableIndexCount());
}
