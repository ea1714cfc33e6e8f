/*
 * Registers a container whose single field is a counted array of XCoord3f vertices.
 */
#include "XS/XRegionData.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XRegionData, XContainer, &CLSID_XRegionData, &XRegionData::Setup);

const XFieldRecord XRegionData::c_fields[] = {
    XS::MakeRecord("Vertices", XCTR_FIELD_OFFSET(XRegionData, m_Vertices), 0, XS::kArray,
                   &XMath::XCoord3fTypeInfo::c_type),
};

// The plain array manager suffices, as the elements are values and not counted containers; its
// initial value gives the destructor something to release.
XRegionData::XRegionData(XContainerClass& cls) : XContainer(cls), m_Vertices(QelArrayManager::c_manager.GetInitialValue()) {}

XRegionData::~XRegionData()
{
    m_Vertices->Release();
}

HRESULT XRegionData::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    XMFDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
