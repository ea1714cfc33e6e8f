/*
 * Describes the light grid's box, its three sizes and its colour array as fields of the class.
 * Setup builds one descriptor for each record of c_fields, picked by position, and completes the
 * class last.
 */
#include "XS/XLightGrid.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XLightGrid, XContainer, &CLSID_XLightGrid, &XLightGrid::Setup);

// Setup addresses these records by index: 0 and 1 as coordinates, 2 to 4 as sizes, 5 as the array.
// Moving or inserting a record needs the matching change there.
const XFieldRecord XLightGrid::c_fields[] = {
    XS::MakeRecord("Min", XCTR_FIELD_OFFSET(XLightGrid, m_Min), 0, XS::kSingle, &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("Max", XCTR_FIELD_OFFSET(XLightGrid, m_Max), 1, XS::kSingle, &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("XSize", XCTR_FIELD_OFFSET(XLightGrid, m_XSize), 2, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("YSize", XCTR_FIELD_OFFSET(XLightGrid, m_YSize), 3, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("ZSize", XCTR_FIELD_OFFSET(XLightGrid, m_ZSize), 4, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("Data", XCTR_FIELD_OFFSET(XLightGrid, m_Data), 5, XS::kArray, &XMath::XColor4ubTypeInfo::c_type),
};

XLightGrid::XLightGrid(XContainerClass& cls)
    : XContainer(cls),
      m_Min{0.0f, 0.0f, 0.0f},
      m_Max{0.0f, 0.0f, 0.0f},
      m_XSize(0),
      m_YSize(0),
      m_ZSize(0),
      m_Data(QelArrayManager::c_manager.GetInitialValue())
{
}

XLightGrid::~XLightGrid()
{
    // Pairs with the initial value taken in the constructor. There is no null test, so m_Data must
    // point to an array for the object's whole life.
    m_Data->Release();
}

HRESULT XLightGrid::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    XSFCoord3fDescriptor::Create(c_fields[0], &c_class);
    XSFCoord3fDescriptor::Create(c_fields[1], &c_class);
    for (uint32_t n = 2; n < 5; ++n) XSFUint32Descriptor::Create(c_fields[n], &c_class);
    XMFDescriptor::Create(&c_class, c_fields[5]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
