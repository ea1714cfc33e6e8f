/*
 * Describes one scenery effect to the class system as thirteen field records and turns them into
 * descriptors. Setup picks the records by their place in c_fields and chooses a descriptor kind to
 * suit each one's type, so the table and Setup must change together. The two arrays start from
 * values their managers supply and are released by the destructor, while the strings and plain
 * values need no such care.
 */
#include "XS/XSceneryEffectData.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS_EX(XSceneryEffectData, XContainer, &CLSID_XSceneryEffectData, &XSceneryEffectData::Setup, 2,
                        XContainerClass::kCategory);

// RotationSpeed is what older data carried; it has no storage.
const XFieldRecord XSceneryEffectData::c_fields[] = {
    XS::MakeRecord("ScriptName", XCTR_FIELD_OFFSET(XSceneryEffectData, m_ScriptName), 0, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("EmitterNames", XCTR_FIELD_OFFSET(XSceneryEffectData, m_EmitterNames), 1, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("EmitterRotation", XCTR_FIELD_OFFSET(XSceneryEffectData, m_EmitterRotation), 2, XS::kArray,
                   &XMath::XVector3fTypeInfo::c_type, nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("Position", XCTR_FIELD_OFFSET(XSceneryEffectData, m_Position), 3, XS::kSingle,
                   &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("Orientation", XCTR_FIELD_OFFSET(XSceneryEffectData, m_Orientation), 4, XS::kSingle,
                   &XMath::XVector3fTypeInfo::c_type),
    XS::MakeRecord("RotationSpeed", 0, 5, XS::kObsoleteSingle, &XMath::XVector3fTypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom2),
    XS::MakeRecord("MinActiveTime", XCTR_FIELD_OFFSET(XSceneryEffectData, m_MinActiveTime), 6, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("MaxActiveTime", XCTR_FIELD_OFFSET(XSceneryEffectData, m_MaxActiveTime), 7, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("MinInactiveTime", XCTR_FIELD_OFFSET(XSceneryEffectData, m_MinInactiveTime), 8, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("MaxInactiveTime", XCTR_FIELD_OFFSET(XSceneryEffectData, m_MaxInactiveTime), 9, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("TimerActivated", XCTR_FIELD_OFFSET(XSceneryEffectData, m_TimerActivated), 10, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("SoundEffectName", XCTR_FIELD_OFFSET(XSceneryEffectData, m_SoundEffectName), 11, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("WindFactor", XCTR_FIELD_OFFSET(XSceneryEffectData, m_WindFactor), 12, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
};

// Both arrays begin with their manager's initial value instead of null, which lets the destructor
// call Release without a test. The names use the string manager because their elements are XString
// objects. The two XString members are not listed here and start through their own default
// constructor.
XSceneryEffectData::XSceneryEffectData(XContainerClass& cls)
    : XContainer(cls),
      m_EmitterNames(QelStringArrayManager::c_manager.GetInitialValue()),
      m_EmitterRotation(QelArrayManager::c_manager.GetInitialValue()),
      m_Position{0.0f, 0.0f, 0.0f},
      m_Orientation{0.0f, 0.0f, 0.0f},
      m_MinActiveTime(0.0f),
      m_MaxActiveTime(0.0f),
      m_MinInactiveTime(0.0f),
      m_MaxInactiveTime(0.0f),
      m_TimerActivated(false),
      m_WindFactor(0.0f)
{
}

XSceneryEffectData::~XSceneryEffectData()
{
    // The array members are raw pointers, so nothing else gives up this object's hold on them.
    m_EmitterNames->Release();
    m_EmitterRotation->Release();
}

HRESULT XSceneryEffectData::Setup(QelClass* pClass)
{
    XS_CHECK_SETUP("XS_ExportedImpl");
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XMFDescriptor::Create(&c_class, c_fields[1]);
    XMFDescriptor::Create(&c_class, c_fields[2]);
    // Records 3, 4 and 5 are Position, Orientation and RotationSpeed. The last has no member
    // behind its offset of 0, yet it gets a descriptor like the others, so that older data
    // carrying it can be read.
    for (uint32_t n = 3; n < 6; ++n) XSFVector3fDescriptor::Create(c_fields[n], &c_class);
    // Records 6 to 9 are the four timer limits. Record 10 is a bool and needs another descriptor
    // kind, so a record inserted before it shifts the indices from there on.
    for (uint32_t n = 6; n < 10; ++n) XSFFloat32Descriptor::Create(c_fields[n], &c_class);
    XSFBoolDescriptor::Create(c_fields[10], &c_class);
    XSFStringDescriptor::Create(c_fields[11], &c_class);
    XSFFloat32Descriptor::Create(c_fields[12], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
