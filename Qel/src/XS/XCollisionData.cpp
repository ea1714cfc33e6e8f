/*
 * Registers two container classes and describes their members as field records, so that generic
 * code can reach the data by field without knowing the class. Each Setup turns the records of its
 * class into descriptors and then completes the class. Array members start as a manager's initial
 * value and are released in the destructor without a null test, so those pointers must refer to an
 * array for the object's whole life.
 */
#include "XS/XCollisionData.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS(XCollisionGeometry, XNode, &CLSID_XCollisionGeometry, &XCollisionGeometry::Setup);
XCTR_IMPLEMENT_CLASS(XCollisionData, XContainer, &CLSID_XCollisionData, &XCollisionData::Setup);

namespace {

// Goes with the Geom record, whose type says only that the elements are containers; this names
// their class.
constexpr XFieldTypeParams kCollisionGeometryParams = {"XCollisionGeometry", 0, nullptr};

}  // namespace

// Setup picks the kind of descriptor by position here: entries 0 to 2 are single floats, 3 and 4
// are arrays. The number inside a record is independent of that position: Restitution is entry 0
// but carries 4.
const XFieldRecord XCollisionGeometry::c_fields[] = {
    XS::MakeRecord("Restitution", XCTR_FIELD_OFFSET(XCollisionGeometry, m_Restitution), 4, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Friction", XCTR_FIELD_OFFSET(XCollisionGeometry, m_Friction), 5, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Mass", XCTR_FIELD_OFFSET(XCollisionGeometry, m_Mass), 6, XS::kSingle, &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Indices", XCTR_FIELD_OFFSET(XCollisionGeometry, m_Indices), 7, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("Vertices", XCTR_FIELD_OFFSET(XCollisionGeometry, m_Vertices), 8, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
};

XCollisionGeometry::XCollisionGeometry(XContainerClass& cls)
    : XNode(cls),
      m_Restitution(0.0f),
      m_Friction(0.0f),
      m_Mass(0.0f),
      m_Indices(QelArrayManager::c_manager.GetInitialValue()),
      m_Vertices(QelArrayManager::c_manager.GetInitialValue())
{
}

XCollisionGeometry::~XCollisionGeometry()
{
    m_Indices->Release();
    m_Vertices->Release();
}

HRESULT XCollisionGeometry::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    // Covers exactly the three float records; a record inserted before Indices shifts this bound
    // and both indices below.
    for (uint32_t n = 0; n < 3; ++n) XSFFloat32Descriptor::Create(c_fields[n], &c_class);
    XMFDescriptor::Create(&c_class, c_fields[3]);
    XMFDescriptor::Create(&c_class, c_fields[4]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XCollisionData::c_fields[] = {
    XS::MakeRecord("SphereCentres", XCTR_FIELD_OFFSET(XCollisionData, m_SphereCentres), 0, XS::kArray,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("SphereRadii", XCTR_FIELD_OFFSET(XCollisionData, m_SphereRadii), 1, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Geom", XCTR_FIELD_OFFSET(XCollisionData, m_Geom), 2, XS::kArray, &XCtr::ContainerTypeInfo::c_type,
                   &kCollisionGeometryParams),
};

// Geom takes its initial value from the container array manager because its elements are
// references to containers, not plain values.
XCollisionData::XCollisionData(XContainerClass& cls)
    : XContainer(cls),
      m_SphereCentres(QelArrayManager::c_manager.GetInitialValue()),
      m_SphereRadii(QelArrayManager::c_manager.GetInitialValue()),
      m_Geom(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XCollisionData::~XCollisionData()
{
    m_SphereCentres->Release();
    m_SphereRadii->Release();
    m_Geom->Release();
}

HRESULT XCollisionData::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    XMFDescriptor::Create(&c_class, c_fields[0]);
    XMFDescriptor::Create(&c_class, c_fields[1]);
    // References need the container form of the array descriptor; the two sphere arrays hold plain
    // values.
    XMFCtrDescriptor::Create(&c_class, c_fields[2]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
