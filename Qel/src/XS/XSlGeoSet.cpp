/*
 * Keeps indexed triangles or strips as counted references to vertex sets, an index array and
 * attributes, plus an array of strip lengths. The methods store each part on its own and do not
 * compare them, so counts and lengths may disagree with the indices present. GetDrawableSpan
 * brings them together: it passes the type's counts and the number of indices to XDrawableSpan,
 * which works out what can be drawn.
 */
#include "XS/XSlGeoSet.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS_EX(XSlGeoSet, XGeometry, &CLSID_XSlGeoSet, &XSlGeoSet::Setup, 2, XContainerClass::kCategory);

namespace {

constexpr XFieldTypeParams kSlGeoSetVertexParams = {"XVertexDataSet", 0, nullptr};
constexpr XFieldTypeParams kSlGeoSetIndexParams = {"XIndexArray", 0, nullptr};
constexpr XFieldTypeParams kSlGeoSetAttributeParams = {"XNamedAttribute", 0, nullptr};
// Entry i names enum value i, so the order must follow SlGeoSetEnum; a new name goes before the
// closing null.
constexpr const char* kSlGeoSetTypeNames[] = {"kSlGeoType_IndexedTriagles", "kSlGeoType_IndexedTriangleStrip", nullptr};
constexpr XFieldTypeParams kSlGeoSetTypeParams = {"SlGeoSetEnum", 0, kSlGeoSetTypeNames};

}  // namespace

const XFieldRecord XSlGeoSet::c_fields[] = {
    XS::MakeRecord("Flags", XCTR_FIELD_OFFSET(XSlGeoSet, m_Flags), 2, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("PrimitiveCount", XCTR_FIELD_OFFSET(XSlGeoSet, m_PrimitiveCount), 3, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("VertexData", XCTR_FIELD_OFFSET(XSlGeoSet, m_VertexData), 4, XS::kArray, &XCtr::ContainerTypeInfo::c_type,
                   &kSlGeoSetVertexParams),
    XS::MakeRecord("IndexSet", XCTR_FIELD_OFFSET(XSlGeoSet, m_IndexSet), 5, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kSlGeoSetIndexParams),
    XS::MakeRecord("Attributes", XCTR_FIELD_OFFSET(XSlGeoSet, m_Attributes), 6, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kSlGeoSetAttributeParams),
    XS::MakeRecord("StripLength", XCTR_FIELD_OFFSET(XSlGeoSet, m_StripLength), 7, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("Type", XCTR_FIELD_OFFSET(XSlGeoSet, m_Type), 8, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kSlGeoSetTypeParams, XS::kSchemaFrom2, kSlGeoType_IndexedTriagles),
};

XSlGeoSet::XSlGeoSet(XContainerClass& cls)
    : XGeometry(cls),
      m_Flags(0),
      m_PrimitiveCount(0),
      m_VertexData(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_IndexSet(nullptr),
      m_Attributes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_StripLength(QelArrayManager::c_manager.GetInitialValue()),
      m_Type(kSlGeoType_IndexedTriagles)
{
}

XSlGeoSet::~XSlGeoSet()
{
    m_VertexData->Release();
    XS::ReleaseReference(m_IndexSet);
    m_Attributes->Release();
    m_StripLength->Release();
}

HRESULT XSlGeoSet::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[2]);
    XSFCtrDescriptor::Create(c_fields[3], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[4]);
    // StripLength holds plain 16-bit numbers, so it takes the typed descriptor and not the
    // container one used for the other two arrays.
    XMFUint16Descriptor::Create(&c_class, c_fields[5]);
    XSFEnumDescriptor::Create(c_fields[6], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XVertexDataSet* XSlGeoSet::GetVertexData(uint32_t n) const
{
    return static_cast<XVertexDataSet*>(XS::ReferenceAt(m_VertexData, n));
}

void XSlGeoSet::AppendVertexData(XVertexDataSet* pSet)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XSlGeoSet, m_VertexData), pSet);
}

void XSlGeoSet::SetIndexSet(XIndexArray* pIndices)
{
    XS::AssignReference(m_IndexSet, pIndices);
}

XNamedAttribute* XSlGeoSet::GetAttribute(uint32_t n) const
{
    return static_cast<XNamedAttribute*>(XS::ReferenceAt(m_Attributes, n));
}

void XSlGeoSet::AppendAttribute(XNamedAttribute* pAttribute)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XSlGeoSet, m_Attributes), pAttribute);
}

uint16_t* XSlGeoSet::EditStripLengths(uint32_t nCount)
{
    // PrimitiveCount is not touched: after EditStripLengths(2) on a new set it is still 0, and the
    // caller must set it to 2 for both strips to count. Resize is given the member's address, so
    // an earlier pointer from GetStripLengths must be fetched again.
    return static_cast<uint16_t*>(QelArray::Resize(&m_StripLength, nCount, sizeof(uint16_t), 0));
}

XDrawableSpan XSlGeoSet::GetDrawableSpan()
{
    // Without an index set the count is 0, so no primitive has indices to draw from.
    const uint32_t nIndices = m_IndexSet ? GetIndexSet()->GetIndexCount() : 0;
    switch (m_Type) {
    case kSlGeoType_IndexedTriagles:
        // Three indices make one triangle: ten triangles need 30, so an index set of 24 feeds
        // eight of them.
        return XDrawableSpan::OfList(m_PrimitiveCount, 3, nIndices);
    case kSlGeoType_IndexedTriangleStrip:
        // Both counts are passed because PrimitiveCount and the length of the strip array are set
        // separately. Two strips of lengths 5 and 4 use 9 indices in all.
        return XDrawableSpan::OfRuns(m_PrimitiveCount, GetStripLengths(), GetStripCount(), nIndices);
    default:
        // Type is kept as a plain 32-bit number, so it can hold a value outside the enum, such as
        // 2.
        return {0, 0};
    }
}
