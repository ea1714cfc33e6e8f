/*
 * Registers the four line geometry classes and manages the strip length arrays of the two strip
 * sets. The lists add no fields of their own, while each strip set describes StripLength, owns a
 * reference to its array and passes the lengths on when the drawable span is worked out. The
 * indexed and plain strip sets differ in what limits that span: available indices or available
 * vertices.
 */
#include "XS/XLineSet.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"

#include "XBase/PrimitiveTypes.h"

XCTR_IMPLEMENT_CLASS(XLineSet, XGeoSet, &CLSID_XLineSet, &XS::SetupWithoutFields<XLineSet>);
XCTR_IMPLEMENT_CLASS(XLineStripSet, XGeoSet, &CLSID_XLineStripSet, &XLineStripSet::Setup);
XCTR_IMPLEMENT_CLASS(XIndexedLineSet, XIndexedGeoSet, &CLSID_XIndexedLineSet, &XS::SetupWithoutFields<XIndexedLineSet>);
XCTR_IMPLEMENT_CLASS(XIndexedLineStripSet, XIndexedGeoSet, &CLSID_XIndexedLineStripSet, &XIndexedLineStripSet::Setup);

// The record is numbered 11 in the class but stands at position 0 of this array, which is the
// index Setup uses.
const XFieldRecord XLineStripSet::c_fields[] = {
    XS::MakeRecord("StripLength", XCTR_FIELD_OFFSET(XLineStripSet, m_StripLength), 11, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

const XFieldRecord XIndexedLineStripSet::c_fields[] = {
    XS::MakeRecord("StripLength", XCTR_FIELD_OFFSET(XIndexedLineStripSet, m_StripLength), 12, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

// ---- XLineStripSet -------------------------------------------------------------------------------

XLineStripSet::XLineStripSet(XContainerClass& cls)
    : XGeoSet(cls), m_StripLength(QelArrayManager::c_manager.GetInitialValue())
{
}

XLineStripSet::~XLineStripSet()
{
    // The constructor takes the manager's initial value, so there is an array to release even if
    // no length was ever set.
    m_StripLength->Release();
}

HRESULT XLineStripSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint16_t* XLineStripSet::EditStripLengths(uint32_t nCount)
{
    // Resize gets the address of m_StripLength because it may put another array there. A pointer
    // obtained earlier from GetStripLengths or EditStripLengths must not be used after this call.
    return static_cast<uint16_t*>(QelArray::Resize(&m_StripLength, nCount, sizeof(uint16_t), 0));
}

XDrawableSpan XLineStripSet::GetDrawableSpan()
{
    // The lengths are consumed in order: strips of 3 and 4 take vertices 0 to 2 and 3 to 6, so
    // both need 7 available vertices.
    return XDrawableSpan::OfRuns(m_PrimitiveCount, GetStripLengths(), GetStripCount(), GetAvailableVertexCount());
}

// ---- XIndexedLineStripSet ------------------------------------------------------------------------

XIndexedLineStripSet::XIndexedLineStripSet(XContainerClass& cls)
    : XIndexedGeoSet(cls), m_StripLength(QelArrayManager::c_manager.GetInitialValue())
{
}

XIndexedLineStripSet::~XIndexedLineStripSet()
{
    m_StripLength->Release();
}

HRESULT XIndexedLineStripSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint16_t* XIndexedLineStripSet::EditStripLengths(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_StripLength, nCount, sizeof(uint16_t), 0));
}

XDrawableSpan XIndexedLineStripSet::GetDrawableSpan()
{
    // Strip lengths count indices here, so the limit is the index count and not the number of
    // vertices.
    return XDrawableSpan::OfRuns(m_PrimitiveCount, GetStripLengths(), GetStripCount(), GetAvailableIndexCount());
}
