/*
 * Implements the node that holds a bundler project's settings: product variant names, default
 * flags and indexes, paths, and mesh and level-of-detail options. One static table describes the
 * stored fields, with their defaults and the schema versions that added or retired them. Setup
 * walks that table and picks a descriptor class from each record's flags and type. The constructor
 * gives a fresh object the same defaults as the table, and two setters replace string lists whole.
 */
#include "XRm/XBundlerProjectSettings.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include <algorithm>

// The schema version, 7, equals the highest mark in the field table, kSchemaFrom7 on DxtLevel. A
// new stored field needs both a higher number here and its own mark.
XCTR_IMPLEMENT_CLASS_EX(XBundlerProjectSettings, XInteriorNode, &CLSID_XBundlerProjectSettings,
                        &XBundlerProjectSettings::Setup, 7, XContainerClass::kCategory);

namespace {

// Attributes nest: the inner list gives the version and the outer one says what happens from it,
// here that the field is obsolete from version 4. Both lists end with a null pair.
constexpr XBase::FieldAttribute kSettingsFromVersion4[] = {{"4", "FromVersion"}, {nullptr, nullptr}};
constexpr XFieldAttribute kSettingsObsoleteFrom4[] = {{"Obsolete", kSettingsFromVersion4}, {nullptr, nullptr}};

// The names end with nullptr, and k_NumStripMethods is listed as a name like the others.
constexpr const char* kStripMethodNames[] = {"kStripStandard", "kStripTGStripper", "k_NumStripMethods", nullptr};
constexpr XFieldTypeParams kStripMethodParams = {"StripMethods", 0, kStripMethodNames};

// These constants are used by both the field table and the constructor, so a default changed here
// changes in both places.
constexpr uint64_t kSettingsNoIndex = 0xFFFFFFFFu;
constexpr uint32_t kSettingsVertexBufferSize = 48;
constexpr uint32_t kSettingsLodHigh = 350;
constexpr uint32_t kSettingsLodMedium = 660;
constexpr uint32_t kSettingsLodLow = 2000;

// Shortens the records of plain uint32 fields, which have no type parameters and no version mark.
// A field that needs either must call MakeRecord directly, as DxtLevel does.
constexpr XFieldRecord SettingsUint32(const char* pszName, uint16_t uOffset, uint8_t uIndex, uint64_t uDefault = 0)
{
    return XS::MakeRecord(pszName, uOffset, uIndex, XS::kSingle, &XBase::Uint32TypeInfo::c_type, nullptr, nullptr,
                          uDefault);
}

}  // namespace

#define SETTINGS_FIELD(member) XCTR_FIELD_OFFSET(XBundlerProjectSettings, member)

// Field indexes run without a gap from 5 to 32, following the 0 to 4 of XInteriorNode. ActiveSKU
// keeps index 6 although it is obsolete; it has no member, so its offset is given as 0 and must
// not be read as a real one. Defaults written here as numbers, such as the 1 of BuildSingleStrip,
// RemoveDuplicateShaders and LODOverride, are repeated in the constructor and have to be changed
// in both places.
const XFieldRecord XBundlerProjectSettings::c_fields[] = {
    XS::MakeRecord("SKUNames", SETTINGS_FIELD(m_SKUNames), 5, XS::kArray, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("ActiveSKU", 0, 6, XS::kObsoleteSingle, &XBase::Uint32TypeInfo::c_type, nullptr,
                   kSettingsObsoleteFrom4),
    SettingsUint32("DefaultPreprocessFlags", SETTINGS_FIELD(m_DefaultPreprocessFlags), 7),
    SettingsUint32("DefaultPreprocessFlagsMask", SETTINGS_FIELD(m_DefaultPreprocessFlagsMask), 8),
    SettingsUint32("DefaultBitmapRenderFlags", SETTINGS_FIELD(m_DefaultBitmapRenderFlags), 9),
    SettingsUint32("DefaultBitmapRenderFlagsMask", SETTINGS_FIELD(m_DefaultBitmapRenderFlagsMask), 10),
    SettingsUint32("DefaultMeshRenderFlags", SETTINGS_FIELD(m_DefaultMeshRenderFlags), 11),
    SettingsUint32("DefaultMeshRenderFlagsMask", SETTINGS_FIELD(m_DefaultMeshRenderFlagsMask), 12),
    XS::MakeRecord("DefaultBundleIndex", SETTINGS_FIELD(m_DefaultBundleIndex), 13, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type, nullptr, nullptr, kSettingsNoIndex),
    XS::MakeRecord("DefaultSceneIndex", SETTINGS_FIELD(m_DefaultSceneIndex), 14, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type, nullptr, nullptr, kSettingsNoIndex),
    XS::MakeRecord("ProjectEnvironmentVariable", SETTINGS_FIELD(m_ProjectEnvironmentVariable), 15, XS::kSingle,
                   &XBase::StringTypeInfo::c_type, nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("ProjectRootPath", SETTINGS_FIELD(m_ProjectRootPath), 16, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("SourcePath", SETTINGS_FIELD(m_SourcePath), 17, XS::kSingle, &XBase::StringTypeInfo::c_type,
                   nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("ProcessedRootPaths", SETTINGS_FIELD(m_ProcessedRootPaths), 18, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("BundlesTargetPaths", SETTINGS_FIELD(m_BundlesTargetPaths), 19, XS::kArray,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("PostBundleBatchFile", SETTINGS_FIELD(m_PostBundleBatchFile), 20, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("SaveObjectPaths", SETTINGS_FIELD(m_SaveObjectPaths), 21, XS::kArray,
                   &XBase::StringTypeInfo::c_type, nullptr, XS::kSchemaFrom3),
    SettingsUint32("VertexBufferSize", SETTINGS_FIELD(m_VertexBufferSize), 22, kSettingsVertexBufferSize),
    XS::MakeRecord("StripMethod", SETTINGS_FIELD(m_StripMethod), 23, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kStripMethodParams, nullptr, kStripStandard),
    XS::MakeRecord("BuildSingleStrip", SETTINGS_FIELD(m_BuildSingleStrip), 24, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("RemoveDuplicateShaders", SETTINGS_FIELD(m_RemoveDuplicateShaders), 25, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, nullptr, 1),
    XS::MakeRecord("LODOverride", SETTINGS_FIELD(m_LODOverride), 26, XS::kSingle, &XBase::BooleanTypeInfo::c_type,
                   nullptr, XS::kSchemaFrom5, 1),
    SettingsUint32("LOD_High", SETTINGS_FIELD(m_LOD_High), 27, kSettingsLodHigh),
    SettingsUint32("LOD_Medium", SETTINGS_FIELD(m_LOD_Medium), 28, kSettingsLodMedium),
    SettingsUint32("LOD_Low", SETTINGS_FIELD(m_LOD_Low), 29, kSettingsLodLow),
    XS::MakeRecord("ForceRePostProcess", SETTINGS_FIELD(m_ForceRePostProcess), 30, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("ProjectArtEnvironmentVariable", SETTINGS_FIELD(m_ProjectArtEnvironmentVariable), 31, XS::kSingle,
                   &XBase::StringTypeInfo::c_type, nullptr, XS::kSchemaFrom6),
    XS::MakeRecord("DxtLevel", SETTINGS_FIELD(m_DxtLevel), 32, XS::kSingle, &XBase::Uint32TypeInfo::c_type, nullptr,
                   XS::kSchemaFrom7),
};

#undef SETTINGS_FIELD

// Sets the same values as the defaults in the field table. The XString members are not listed
// because they construct themselves, while the four array members are raw pointers and need an
// initial array.
XBundlerProjectSettings::XBundlerProjectSettings(XContainerClass& cls)
    : XInteriorNode(cls),
      m_SKUNames(QelStringArrayManager::c_manager.GetInitialValue()),
      m_DefaultPreprocessFlags(0),
      m_DefaultPreprocessFlagsMask(0),
      m_DefaultBitmapRenderFlags(0),
      m_DefaultBitmapRenderFlagsMask(0),
      m_DefaultMeshRenderFlags(0),
      m_DefaultMeshRenderFlagsMask(0),
      m_DefaultBundleIndex(-1),
      m_DefaultSceneIndex(-1),
      m_ProcessedRootPaths(QelStringArrayManager::c_manager.GetInitialValue()),
      m_BundlesTargetPaths(QelStringArrayManager::c_manager.GetInitialValue()),
      m_SaveObjectPaths(QelStringArrayManager::c_manager.GetInitialValue()),
      m_VertexBufferSize(kSettingsVertexBufferSize),
      m_StripMethod(kStripStandard),
      m_BuildSingleStrip(true),
      m_RemoveDuplicateShaders(true),
      m_LODOverride(true),
      m_LOD_High(kSettingsLodHigh),
      m_LOD_Medium(kSettingsLodMedium),
      m_LOD_Low(kSettingsLodLow),
      m_ForceRePostProcess(false),
      m_DxtLevel(0)
{
}

XBundlerProjectSettings::~XBundlerProjectSettings()
{
    // The members are raw pointers, so each array's reference has to be given back by hand. A new
    // array member must be added to this list as well as to the constructor.
    for (QelArray* pArray : {m_SKUNames, m_ProcessedRootPaths, m_BundlesTargetPaths, m_SaveObjectPaths})
        pArray->Release();
}

// Chooses a descriptor class for each record by its flags and type, so most new fields need only a
// table entry and a member.
HRESULT XBundlerProjectSettings::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    for (const XFieldRecord& record : c_fields) {
        // Arrays are tested first because their element type is also StringTypeInfo; tested later,
        // SKUNames would get a single-string descriptor. Every array in the table holds strings,
        // so one class is enough, but an array of another type would need a further test here.
        const bool bArray = (record.GetFlags() & kFieldMulti) != 0;
        if (bArray) {
            XMFStringDescriptor::Create(&c_class, record);
        } else if (record.pType == &XBase::StringTypeInfo::c_type) {
            XSFStringDescriptor::Create(record, &c_class);
        } else if (record.pType == &XBase::BooleanTypeInfo::c_type) {
            XSFBoolDescriptor::Create(record, &c_class);
        } else if (record.pType == &XBase::Int32TypeInfo::c_type) {
            XSFInt32Descriptor::Create(record, &c_class);
        } else if (record.pType == &XBase::EnumTypeInfo::c_type) {
            // StripMethod is the one field that comes this way; its value names travel in the
            // record's type parameters.
            XSFEnumDescriptor::Create(record, &c_class);
        } else {
            // Whatever matched no test above is treated as uint32, and that includes the obsolete
            // ActiveSKU. A field of a new type, such as a float, would end up here unless it gets
            // its own branch.
            XSFUint32Descriptor::Create(record, &c_class);
        }
    }
    // Runs after the loop, once every field has its descriptor.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Replaces the whole list and keeps the order given. With two names after an earlier five, the
// array is resized to 2 and both elements are overwritten; an empty vector resizes it to 0 and
// copies nothing.
void XBundlerProjectSettings::SetSKUNames(const std::vector<XString>& names)
{
    auto* pNames = static_cast<XString*>(
        QelArray::Resize(&m_SKUNames, static_cast<uint32_t>(names.size()), sizeof(XString), 0));
    std::copy(names.begin(), names.end(), pNames);
}

void XBundlerProjectSettings::SetBundlesTargetPaths(const std::vector<XString>& paths)
{
    // Resize takes the address of the member, so it can store another array there, and returns the
    // elements to copy into. Pointers to the old elements should not be kept across this call.
    auto* pPaths = static_cast<XString*>(
        QelArray::Resize(&m_BundlesTargetPaths, static_cast<uint32_t>(paths.size()), sizeof(XString), 0));
    std::copy(paths.begin(), paths.end(), pPaths);
}
