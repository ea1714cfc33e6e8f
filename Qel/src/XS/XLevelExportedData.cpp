/*
 * Holds a level's exported settings and object lists as plain fields that the field system can
 * read and write by name. Single values cover fog, sky box and water; the lists are arrays,
 * grouped by name prefix, with one array per property. Setup walks the record table by position
 * and creates a descriptor of the kind each range needs. The constructor and destructor handle the
 * arrays as a matched set: what one takes from a manager, the other releases.
 */
#include "XS/XLevelExportedData.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS_EX(XLevelExportedData, XContainer, &CLSID_XLevelExportedData, &XLevelExportedData::Setup, 3,
                        XContainerClass::kCategory);

namespace {

// Names the class of the objects in SceneryEffects; the other arrays hold plain values or strings
// and need no such parameters.
constexpr XFieldTypeParams kLevelSceneryEffectParams = {"XSceneryEffectData", 0, nullptr};

}  // namespace

// A record's id equals its index, and Setup depends on the layout: 0 to 7 are single values, 8 to
// 25 arrays of values or strings, and the last, 26, an array of object references. A plain array
// appended after SceneryEffects would be given the object descriptor, and SceneryEffects the plain
// one, so Setup has to change along with the table. Two records carry a schema mark, BPBonusType
// with kSchemaFrom2 and SceneryEffects with kSchemaFrom3; the others have none.
const XFieldRecord XLevelExportedData::c_fields[] = {
    XS::MakeRecord("Epoch", XCTR_FIELD_OFFSET(XLevelExportedData, m_Epoch), 0, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("FogNear", XCTR_FIELD_OFFSET(XLevelExportedData, m_FogNear), 1, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("FogFar", XCTR_FIELD_OFFSET(XLevelExportedData, m_FogFar), 2, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("FogType", XCTR_FIELD_OFFSET(XLevelExportedData, m_FogType), 3, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("SkyBoxType", XCTR_FIELD_OFFSET(XLevelExportedData, m_SkyBoxType), 4, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("SkyBoxPosition", XCTR_FIELD_OFFSET(XLevelExportedData, m_SkyBoxPosition), 5, XS::kSingle,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("WaterType", XCTR_FIELD_OFFSET(XLevelExportedData, m_WaterType), 6, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("WaterHeight", XCTR_FIELD_OFFSET(XLevelExportedData, m_WaterHeight), 7, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("RefPointName", XCTR_FIELD_OFFSET(XLevelExportedData, m_RefPointName), 8, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("RefPointPosition", XCTR_FIELD_OFFSET(XLevelExportedData, m_RefPointPosition), 9, XS::kArray,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("RefPointOrientation", XCTR_FIELD_OFFSET(XLevelExportedData, m_RefPointOrientation), 10, XS::kArray,
                   &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("BPName", XCTR_FIELD_OFFSET(XLevelExportedData, m_BPName), 11, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("BPPosition", XCTR_FIELD_OFFSET(XLevelExportedData, m_BPPosition), 12, XS::kArray,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("BPVictoryLocation", XCTR_FIELD_OFFSET(XLevelExportedData, m_BPVictoryLocation), 13, XS::kArray,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("BPBuildingType", XCTR_FIELD_OFFSET(XLevelExportedData, m_BPBuildingType), 14, XS::kArray,
                   &XBase::Int8TypeInfo::c_type),
    XS::MakeRecord("BPBonusType", XCTR_FIELD_OFFSET(XLevelExportedData, m_BPBonusType), 15, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type, nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("BPBuildingName", XCTR_FIELD_OFFSET(XLevelExportedData, m_BPBuildingName), 16, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("BPBuildingPlayerId", XCTR_FIELD_OFFSET(XLevelExportedData, m_BPBuildingPlayerId), 17, XS::kArray,
                   &XBase::Int32TypeInfo::c_type),
    XS::MakeRecord("BPBuildingOrientation", XCTR_FIELD_OFFSET(XLevelExportedData, m_BPBuildingOrientation), 18, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("BPBuildingConnections", XCTR_FIELD_OFFSET(XLevelExportedData, m_BPBuildingConnections), 19, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("PhantomSphereName", XCTR_FIELD_OFFSET(XLevelExportedData, m_PhantomSphereName), 20, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("PhantomBoxName", XCTR_FIELD_OFFSET(XLevelExportedData, m_PhantomBoxName), 21, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("PhantomSpherePosition", XCTR_FIELD_OFFSET(XLevelExportedData, m_PhantomSpherePosition), 22, XS::kArray,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("PhantomBoxPosition", XCTR_FIELD_OFFSET(XLevelExportedData, m_PhantomBoxPosition), 23, XS::kArray,
                   &XMath::XCoord3fTypeInfo::c_type),
    XS::MakeRecord("PhantomSphereRadius", XCTR_FIELD_OFFSET(XLevelExportedData, m_PhantomSphereRadius), 24, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("PhantomBoxExtents", XCTR_FIELD_OFFSET(XLevelExportedData, m_PhantomBoxExtents), 25, XS::kArray,
                   &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("SceneryEffects", XCTR_FIELD_OFFSET(XLevelExportedData, m_SceneryEffects), 26, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kLevelSceneryEffectParams, XS::kSchemaFrom3),
};

// Numbers start at zero and each array at the initial value of the manager that fits its elements:
// the string manager for the five name lists, the container manager for the scenery effects and
// the plain manager for the rest. The choice has to agree with the element type in the field
// record, because the manager determines how elements are handled. No array pointer starts as
// null, so the destructor can release them without a check.
XLevelExportedData::XLevelExportedData(XContainerClass& cls)
    : XContainer(cls),
      m_Epoch(0),
      m_FogNear(0.0f),
      m_FogFar(0.0f),
      m_FogType(0),
      m_SkyBoxType(0),
      m_SkyBoxPosition{0.0f, 0.0f, 0.0f},
      m_WaterType(0),
      m_WaterHeight(0.0f),
      m_RefPointName(QelStringArrayManager::c_manager.GetInitialValue()),
      m_RefPointPosition(QelArrayManager::c_manager.GetInitialValue()),
      m_RefPointOrientation(QelArrayManager::c_manager.GetInitialValue()),
      m_BPName(QelStringArrayManager::c_manager.GetInitialValue()),
      m_BPPosition(QelArrayManager::c_manager.GetInitialValue()),
      m_BPVictoryLocation(QelArrayManager::c_manager.GetInitialValue()),
      m_BPBuildingType(QelArrayManager::c_manager.GetInitialValue()),
      m_BPBonusType(QelArrayManager::c_manager.GetInitialValue()),
      m_BPBuildingName(QelStringArrayManager::c_manager.GetInitialValue()),
      m_BPBuildingPlayerId(QelArrayManager::c_manager.GetInitialValue()),
      m_BPBuildingOrientation(QelArrayManager::c_manager.GetInitialValue()),
      m_BPBuildingConnections(QelArrayManager::c_manager.GetInitialValue()),
      m_PhantomSphereName(QelStringArrayManager::c_manager.GetInitialValue()),
      m_PhantomBoxName(QelStringArrayManager::c_manager.GetInitialValue()),
      m_PhantomSpherePosition(QelArrayManager::c_manager.GetInitialValue()),
      m_PhantomBoxPosition(QelArrayManager::c_manager.GetInitialValue()),
      m_PhantomSphereRadius(QelArrayManager::c_manager.GetInitialValue()),
      m_PhantomBoxExtents(QelArrayManager::c_manager.GetInitialValue()),
      m_SceneryEffects(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XLevelExportedData::~XLevelExportedData()
{
    // Lists all 19 array members. An array added to the class has to be added here as well, or its
    // reference is never given up; single-value members need no entry. The order of release does
    // not matter, as each array is held by its own reference.
    for (QelArray* pArray : {m_RefPointName, m_RefPointPosition, m_RefPointOrientation, m_BPName, m_BPPosition,
                             m_BPVictoryLocation, m_BPBuildingType, m_BPBonusType, m_BPBuildingName,
                             m_BPBuildingPlayerId, m_BPBuildingOrientation, m_BPBuildingConnections,
                             m_PhantomSphereName, m_PhantomBoxName, m_PhantomSpherePosition, m_PhantomBoxPosition,
                             m_PhantomSphereRadius, m_PhantomBoxExtents, m_SceneryEffects})
        pArray->Release();
}

// Creates one descriptor per record, in table order, and then completes the class. The three
// stages follow the layout of the table: single values by hand, value arrays in a loop, and the
// object array by itself.
HRESULT XLevelExportedData::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    // The eight single values are written out because their types alternate; each descriptor type
    // has to match the type info in the record with the same index. Record 5, for example, is a
    // position and so takes the Coord3f descriptor between two byte fields.
    XSFUint8Descriptor::Create(c_fields[0], &c_class);
    XSFFloat32Descriptor::Create(c_fields[1], &c_class);
    XSFFloat32Descriptor::Create(c_fields[2], &c_class);
    XSFUint8Descriptor::Create(c_fields[3], &c_class);
    XSFUint8Descriptor::Create(c_fields[4], &c_class);
    XSFCoord3fDescriptor::Create(c_fields[5], &c_class);
    XSFUint8Descriptor::Create(c_fields[6], &c_class);
    XSFFloat32Descriptor::Create(c_fields[7], &c_class);
    // Stops one short of the end: with 27 records n runs from 8 to 25. One descriptor class serves
    // strings, positions, booleans and numbers alike, since the element type comes from the
    // record.
    for (uint32_t n = 8; n + 1 < std::size(c_fields); ++n) XMFDescriptor::Create(&c_class, c_fields[n]);
    // The last record holds references to objects and not values, so it gets the container
    // descriptor. Taking it by size keeps it the final entry if value arrays are inserted before
    // it.
    XMFCtrDescriptor::Create(&c_class, c_fields[std::size(c_fields) - 1]);
    // Follows the last descriptor, so the class is completed with its full set of fields.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
