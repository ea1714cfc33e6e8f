/*
 * Registers the two classes of a visibility hierarchy and describes their members as fields. An
 * item holds its bounds and four 16-bit numbers; XVisibilityData holds the array of items and the
 * array of shapes those numbers refer to. Each Setup creates its descriptors from c_fields in
 * index order and calls CompleteSetup last.
 */
#include "XS/XVisibilityData.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XVisibilityDataItem, XContainer, &CLSID_XVisibilityDataItem, &XVisibilityDataItem::Setup);
XCTR_IMPLEMENT_CLASS(XVisibilityData, XContainer, &CLSID_XVisibilityData, &XVisibilityData::Setup);

namespace {

// The element class of each array is given by name, so this source needs no XShape declaration.
constexpr XFieldTypeParams kVisibilityItemParams = {"XVisibilityDataItem", 0, nullptr};
constexpr XFieldTypeParams kVisibilityShapeParams = {"XShape", 0, nullptr};

}  // namespace

const XFieldRecord XVisibilityDataItem::c_fields[] = {
    XS::MakeRecord("Min", XCTR_FIELD_OFFSET(XVisibilityDataItem, m_Min), 0, XS::kSingle, &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("Max", XCTR_FIELD_OFFSET(XVisibilityDataItem, m_Max), 1, XS::kSingle, &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("ShapeCount", XCTR_FIELD_OFFSET(XVisibilityDataItem, m_ShapeCount), 2, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("ShapeIndex", XCTR_FIELD_OFFSET(XVisibilityDataItem, m_ShapeIndex), 3, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("Left", XCTR_FIELD_OFFSET(XVisibilityDataItem, m_Left), 4, XS::kSingle, &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("Right", XCTR_FIELD_OFFSET(XVisibilityDataItem, m_Right), 5, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type),
};

// A new item has a ShapeCount of 0 and so names no shapes, whatever its ShapeIndex.
XVisibilityDataItem::XVisibilityDataItem(XContainerClass& cls)
    : XContainer(cls),
      m_Min{0.0f, 0.0f, 0.0f},
      m_Max{0.0f, 0.0f, 0.0f},
      m_ShapeCount(0),
      m_ShapeIndex(0),
      m_Left(0),
      m_Right(0)
{
}

HRESULT XVisibilityDataItem::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    XSFCoord3fDescriptor::Create(c_fields[0], &c_class);
    XSFCoord3fDescriptor::Create(c_fields[1], &c_class);
    // Covers indices 2 to 5, ShapeCount to Right, which are all uint16_t. A field of another type
    // added behind Max would get the wrong descriptor here and needs a Create call of its own.
    for (uint32_t n = 2; n < std::size(c_fields); ++n) XSFUint16Descriptor::Create(c_fields[n], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XVisibilityData::c_fields[] = {
    XS::MakeRecord("Data", XCTR_FIELD_OFFSET(XVisibilityData, m_Data), 0, XS::kArray, &XCtr::ContainerTypeInfo::c_type,
                   &kVisibilityItemParams),
    XS::MakeRecord("Shapes", XCTR_FIELD_OFFSET(XVisibilityData, m_Shapes), 1, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kVisibilityShapeParams),
};

// Both arrays start as the manager's initial value, not as null, which lets the destructor release
// them without a check.
XVisibilityData::XVisibilityData(XContainerClass& cls)
    : XContainer(cls),
      m_Data(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Shapes(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XVisibilityData::~XVisibilityData()
{
    m_Data->Release();
    m_Shapes->Release();
}

HRESULT XVisibilityData::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    // Both fields are arrays of objects, so one kind of descriptor serves the whole table.
    for (const XFieldRecord& record : c_fields) XMFCtrDescriptor::Create(&c_class, record);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
