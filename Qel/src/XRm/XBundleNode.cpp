/*
 * Defines the container classes for the nodes of a bundle tree: a common node and one class per
 * kind of resource, told apart by a type tag that each constructor sets. Every class with fields
 * has a table of field records, and its Setup turns these into descriptors on the class object and
 * then completes the class. Setup picks records by position, so table and Setup must change
 * together. Several resource classes also derive an output file name from a path or from the
 * resource name.
 */
#include "XRm/XBundleNode.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include <algorithm>

// Only this class and XBundleBitmapResource pass 2 here, and only their tables hold records marked
// as starting or ending with 2 (ItemsGuid and OutputImagePath).
XCTR_IMPLEMENT_CLASS_EX(XBundleNode, XInteriorNode, &CLSID_XBundleNode, &XBundleNode::Setup, 2,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XBundleBitmapResource, XBundleNode, &CLSID_XBundleBitmapResource,
                        &XBundleBitmapResource::Setup, 2, XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XBundleMeshResource, XBundleNode, &CLSID_XBundleMeshResource, &XBundleMeshResource::Setup);
XCTR_IMPLEMENT_CLASS(XBundleCustomResource, XBundleNode, &CLSID_XBundleCustomResource, &XBundleCustomResource::Setup);
XCTR_IMPLEMENT_CLASS(XBundleTextResource, XBundleNode, &CLSID_XBundleTextResource, &XBundleTextResource::Setup);
// This class adds no fields to those of XBundleNode, so it has no table and uses the shared
// set-up.
XCTR_IMPLEMENT_CLASS(XBundleNullResource, XBundleNode, &CLSID_XBundleNullResource,
                     &XS::SetupWithoutFields<XBundleNullResource>);
XCTR_IMPLEMENT_CLASS(XBundleGeometrySetResource, XBundleNode, &CLSID_XBundleGeometrySetResource,
                     &XBundleGeometrySetResource::Setup);
XCTR_IMPLEMENT_CLASS(XBundleShaderLibResource, XBundleNode, &CLSID_XBundleShaderLibResource,
                     &XBundleShaderLibResource::Setup);

namespace {

// The list is ended by a null pointer, which must stay last when a name is added.
constexpr const char* kBundleNodeTypeNames[] = {"kSettings", "kNode",    "kBitmapRes",    "kMeshRes",
                                                "kCustomRes", "kTextRes", "kNullRes",      "kGeoSetRes",
                                                "kShaderLibRes", "kNumContainerTypes", nullptr};
constexpr XFieldTypeParams kBundleNodeTypeParams = {"eContainerTypes", 0, kBundleNodeTypeNames};
constexpr XFieldTypeParams kBundleNodeProcessInfoParams = {"XBundleProcessInfo", 0, nullptr};
// The bit pattern of a 32-bit -1, held in the 64-bit default of a record. Read as an int32 it
// equals the -1 that the constructors store, so a default index and a newly built one agree.
constexpr uint64_t kBundleNoIndex = 0xFFFFFFFFu;

}  // namespace

// The ids run without a gap from 5 to 25, so a record's position is its id minus 5: ActiveFlag has
// id 18 and is c_fields[13]. Inserting a record in the middle shifts the positions that Setup
// uses. ProcessInfo is transient and is reached through a getter and setter, because a plain write
// to the member would bypass its reference counting.
const XFieldRecord XBundleNode::c_fields[] = {
    XS::MakeRecord("Type", XCTR_FIELD_OFFSET(XBundleNode, m_Type), 5, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kBundleNodeTypeParams, nullptr, kNode),
    XS::MakeRecord("ResourceName", XCTR_FIELD_OFFSET(XBundleNode, m_ResourceName), 6, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("UniqueId", XCTR_FIELD_OFFSET(XBundleNode, m_UniqueId), 7, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("BundleIndex", XCTR_FIELD_OFFSET(XBundleNode, m_BundleIndex), 8, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type, nullptr, nullptr, kBundleNoIndex),
    XS::MakeRecord("SceneIndex", XCTR_FIELD_OFFSET(XBundleNode, m_SceneIndex), 9, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type, nullptr, nullptr, kBundleNoIndex),
    XS::MakeRecord("InheritBundleIndex", XCTR_FIELD_OFFSET(XBundleNode, m_InheritBundleIndex), 10, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("InheritSceneIndex", XCTR_FIELD_OFFSET(XBundleNode, m_InheritSceneIndex), 11, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("BitmapRenderingFlags", XCTR_FIELD_OFFSET(XBundleNode, m_BitmapRenderingFlags), 12, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("BitmapRenderingFlagsMask", XCTR_FIELD_OFFSET(XBundleNode, m_BitmapRenderingFlagsMask), 13,
                   XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("MeshRenderingFlags", XCTR_FIELD_OFFSET(XBundleNode, m_MeshRenderingFlags), 14, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("MeshRenderingFlagsMask", XCTR_FIELD_OFFSET(XBundleNode, m_MeshRenderingFlagsMask), 15,
                   XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("PreprocessFlags", XCTR_FIELD_OFFSET(XBundleNode, m_PreprocessFlags), 16, XS::kArray,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("PreprocessFlagsMask", XCTR_FIELD_OFFSET(XBundleNode, m_PreprocessFlagsMask), 17, XS::kArray,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("ActiveFlag", XCTR_FIELD_OFFSET(XBundleNode, m_ActiveFlag), 18, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("TreeViewItem", XCTR_FIELD_OFFSET(XBundleNode, m_TreeViewItem), 19, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("TreeViewExpanded", XCTR_FIELD_OFFSET(XBundleNode, m_TreeViewExpanded), 20, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("LowTimeStamps", XCTR_FIELD_OFFSET(XBundleNode, m_LowTimeStamps), 21, XS::kArray,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("HighTimeStamps", XCTR_FIELD_OFFSET(XBundleNode, m_HighTimeStamps), 22, XS::kArray,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("SaveObjectPath", XCTR_FIELD_OFFSET(XBundleNode, m_SaveObjectPath), 23, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("ItemsGuid", XCTR_FIELD_OFFSET(XBundleNode, m_ItemsGuid), 24, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type, nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("ProcessInfo", XCTR_FIELD_OFFSET(XBundleNode, m_ProcessInfo), 25, XS::kTransientSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kBundleNodeProcessInfoParams, nullptr, 0,
                   &XBundleNode::GetProcessInfoField, &XBundleNode::SetProcessInfoField),
};

// The array members start with the array manager's initial value and not with null, so that
// IsActiveIn can ask for a count and the destructor can release them without a null test. Both
// indices start at -1, matching the defaults in their records.
XBundleNode::XBundleNode(XContainerClass& cls)
    : XInteriorNode(cls),
      m_Type(kNode),
      m_UniqueId(0),
      m_BundleIndex(-1),
      m_SceneIndex(-1),
      m_InheritBundleIndex(false),
      m_InheritSceneIndex(false),
      m_BitmapRenderingFlags(0),
      m_BitmapRenderingFlagsMask(0),
      m_MeshRenderingFlags(0),
      m_MeshRenderingFlagsMask(0),
      m_PreprocessFlags(QelArrayManager::c_manager.GetInitialValue()),
      m_PreprocessFlagsMask(QelArrayManager::c_manager.GetInitialValue()),
      m_ActiveFlag(QelArrayManager::c_manager.GetInitialValue()),
      m_TreeViewItem(0),
      m_TreeViewExpanded(false),
      m_LowTimeStamps(QelArrayManager::c_manager.GetInitialValue()),
      m_HighTimeStamps(QelArrayManager::c_manager.GetInitialValue()),
      m_ItemsGuid(QelArrayManager::c_manager.GetInitialValue()),
      m_ProcessInfo(nullptr)
{
}

XBundleNode::~XBundleNode()
{
    // The node holds a reference to its process info and one to each of the six arrays. A new
    // array member has to be added to this list as well as to the constructor.
    XS::ReleaseReference(m_ProcessInfo);
    for (QelArray* pArray : {m_PreprocessFlags, m_PreprocessFlagsMask, m_ActiveFlag, m_LowTimeStamps,
                             m_HighTimeStamps, m_ItemsGuid})
        pArray->Release();
}

// Creates one descriptor per record, with the descriptor class matching the record's type and its
// single or array form. A mismatch would make the field be handled as the wrong kind of data.
HRESULT XBundleNode::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFEnumDescriptor::Create(c_fields[0], &c_class);
    XSFStringDescriptor::Create(c_fields[1], &c_class);
    XSFUint32Descriptor::Create(c_fields[2], &c_class);
    XSFInt32Descriptor::Create(c_fields[3], &c_class);
    XSFInt32Descriptor::Create(c_fields[4], &c_class);
    XSFBoolDescriptor::Create(c_fields[5], &c_class);
    XSFBoolDescriptor::Create(c_fields[6], &c_class);
    // Records 7 to 10 are the bitmap and mesh rendering flags with their masks, all single uint32
    // values.
    for (uint32_t n = 7; n <= 10; ++n) XSFUint32Descriptor::Create(c_fields[n], &c_class);
    // Array fields use the XMF descriptors, which take the class first and the record second, the
    // reverse of the XSF ones.
    XMFUint32Descriptor::Create(&c_class, c_fields[11]);
    XMFUint32Descriptor::Create(&c_class, c_fields[12]);
    XMFUint8Descriptor::Create(&c_class, c_fields[13]);
    XSFUint32Descriptor::Create(c_fields[14], &c_class);
    XSFBoolDescriptor::Create(c_fields[15], &c_class);
    XMFUint32Descriptor::Create(&c_class, c_fields[16]);
    XMFUint32Descriptor::Create(&c_class, c_fields[17]);
    XSFStringDescriptor::Create(c_fields[18], &c_class);
    XMFUint8Descriptor::Create(&c_class, c_fields[19]);
    // ProcessInfo refers to another container, so it needs the container descriptor.
    XSFCtrDescriptor::Create(c_fields[20], &c_class);
    // Completion comes after the last descriptor, once the class has its full set of fields. The
    // Setup methods of the resource classes keep the same order.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The array holds one byte per SKU, and a SKU beyond its end counts as inactive. With flags {1,
// 0}, SKU 0 is active, while 1 and 2 are not; a node whose flags were never set is active in none.
bool XBundleNode::IsActiveIn(uint32_t uSku) const
{
    if (uSku >= m_ActiveFlag->GetCount()) return false;
    return static_cast<const uint8_t*>(m_ActiveFlag->GetElements())[uSku] != 0;
}

void XBundleNode::SetActiveFlags(const std::vector<uint8_t>& flags)
{
    // Resize gets the address of the member, so that it can put another array there. Use the
    // pointer it returns, and do not keep element pointers from before the call. The new list
    // replaces the old one entirely; an empty list makes the node inactive everywhere.
    auto* pFlags = static_cast<uint8_t*>(
        QelArray::Resize(&m_ActiveFlag, static_cast<uint32_t>(flags.size()), sizeof(uint8_t), 0));
    std::copy(flags.begin(), flags.end(), pFlags);
}

// The reference taken here is the one the destructor gives back, so m_ProcessInfo should not be
// assigned directly.
void XBundleNode::SetProcessInfo(XContainer* pInfo)
{
    XS::AssignReference(m_ProcessInfo, pInfo);
}

// Field getter for the ProcessInfo record. pValue points to a container pointer, which receives
// the member as it is, without an added reference.
void XBundleNode::GetProcessInfoField(const XContainer* pCtr, void* pValue)
{
    *static_cast<XContainer**>(pValue) = static_cast<const XBundleNode*>(pCtr)->m_ProcessInfo;
}

void XBundleNode::SetProcessInfoField(XContainer* pCtr, const void* pValue)
{
    // Goes through SetProcessInfo so that a write by way of the field system is counted like a
    // direct one.
    static_cast<XBundleNode*>(pCtr)->SetProcessInfo(*static_cast<XContainer* const*>(pValue));
}

// Cuts the folders off a path, with either kind of slash as separator, and keeps any extension.
// The flag matters only when there is a separator: "art/logo.png" gives "logo.png.qel" with it and
// "logo.png" without, while a bare "logo.png" gives "logo.png.qel" in both cases. A path that ends
// in a separator leaves an empty name, or just ".qel".
XString XBundleNode::FileNameOf(const XString& path, bool bAppendQelAfterSeparator)
{
    const std::string text(path.CStr());
    const size_t nSeparator = text.find_last_of("/\\");
    if (nSeparator == std::string::npos) return XString((text + ".qel").c_str());
    std::string name = text.substr(nSeparator + 1);
    if (bAppendQelAfterSeparator) name += ".qel";
    return XString(name.c_str());
}

// ---- Resource nodes ------------------------------------------------------------------------------

const XFieldRecord XBundleBitmapResource::c_fields[] = {
    XS::MakeRecord("ImagePath", XCTR_FIELD_OFFSET(XBundleBitmapResource, m_ImagePath), 26, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("OutputImagePath", 0, 27, XS::kObsoleteSingle, &XBase::StringTypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom2),
    XS::MakeRecord("FrameWidth", XCTR_FIELD_OFFSET(XBundleBitmapResource, m_FrameWidth), 28, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("FrameHeight", XCTR_FIELD_OFFSET(XBundleBitmapResource, m_FrameHeight), 29, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type),
};

XBundleBitmapResource::XBundleBitmapResource(XContainerClass& cls) : XBundleNode(cls), m_FrameWidth(0), m_FrameHeight(0)
{
    // The base constructor has already stored kNode, so the tag has to be replaced here in the
    // body. The other resource classes do the same.
    m_Type = kBitmapRes;
}

// Registers only the fields this class adds. Their ids start at 26, right after the last id of
// XBundleNode; the sibling classes reuse the same numbers, as none of them derives from another.
HRESULT XBundleBitmapResource::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    // OutputImagePath is obsolete and has no member behind it; the offset 0 in its record is only
    // a filler. It still takes up position 1, so the frame sizes are at 2 and 3.
    XSFStringDescriptor::Create(c_fields[1], &c_class);
    XSFUint16Descriptor::Create(c_fields[2], &c_class);
    XSFUint16Descriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The suffix is added to the full image name, extension included, so "ui/icon.tga" becomes
// "icon.tga.qel".
XString XBundleBitmapResource::GetOutputName() const
{
    return FileNameOf(m_ImagePath, true);
}

const XFieldRecord XBundleMeshResource::c_fields[] = {
    XS::MakeRecord("GraphSetPath", XCTR_FIELD_OFFSET(XBundleMeshResource, m_GraphSetPath), 26, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("OutputGraphSetPath", XCTR_FIELD_OFFSET(XBundleMeshResource, m_OutputGraphSetPath), 27,
                   XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("MayaSourcePath", XCTR_FIELD_OFFSET(XBundleMeshResource, m_MayaSourcePath), 28, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("CallbackFunctionIndex", XCTR_FIELD_OFFSET(XBundleMeshResource, m_CallbackFunctionIndex), 29,
                   XS::kSingle, &XBase::Int32TypeInfo::c_type, nullptr, nullptr, kBundleNoIndex),
};

// -1 stands for no callback and equals the default in the field record.
XBundleMeshResource::XBundleMeshResource(XContainerClass& cls) : XBundleNode(cls), m_CallbackFunctionIndex(-1)
{
    m_Type = kMeshRes;
}

HRESULT XBundleMeshResource::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFStringDescriptor::Create(c_fields[1], &c_class);
    XSFStringDescriptor::Create(c_fields[2], &c_class);
    XSFInt32Descriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Uses the output path and not GraphSetPath. Since the flag is false, a path with folders must
// already carry the extension wanted: "out/tree.qel" gives "tree.qel".
XString XBundleMeshResource::GetOutputName() const
{
    return FileNameOf(m_OutputGraphSetPath, false);
}

const XFieldRecord XBundleCustomResource::c_fields[] = {
    XS::MakeRecord("InitCallbackFunctionIndex", XCTR_FIELD_OFFSET(XBundleCustomResource, m_InitCallbackFunctionIndex),
                   26, XS::kSingle, &XBase::Int32TypeInfo::c_type, nullptr, nullptr, kBundleNoIndex),
    XS::MakeRecord("InstanceInitCallbackFunctionIndex",
                   XCTR_FIELD_OFFSET(XBundleCustomResource, m_InstanceInitCallbackFunctionIndex), 27, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type, nullptr, nullptr, kBundleNoIndex),
    XS::MakeRecord("CustomDataIndex", XCTR_FIELD_OFFSET(XBundleCustomResource, m_CustomDataIndex), 28, XS::kSingle,
                   &XBase::Int32TypeInfo::c_type, nullptr, nullptr, kBundleNoIndex),
};

// The three indices start at -1, the same value as their record defaults.
XBundleCustomResource::XBundleCustomResource(XContainerClass& cls)
    : XBundleNode(cls), m_InitCallbackFunctionIndex(-1), m_InstanceInitCallbackFunctionIndex(-1), m_CustomDataIndex(-1)
{
    m_Type = kCustomRes;
}

HRESULT XBundleCustomResource::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // One loop is enough because all the records are single int32 values. A field of another type
    // would need its own descriptor call.
    for (const XFieldRecord& record : c_fields) XSFInt32Descriptor::Create(record, &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Built from the resource name, as this class has no path field. The suffix goes onto a local
// copy, so m_ResourceName stays unchanged: "Door" gives "Door.qel". Slashes in the name are not
// cut off, and an empty name gives ".qel".
XString XBundleCustomResource::GetOutputName() const
{
    XString name = m_ResourceName;
    name.Append(".qel");
    return name;
}

const XFieldRecord XBundleTextResource::c_fields[] = {
    XS::MakeRecord("FontPath", XCTR_FIELD_OFFSET(XBundleTextResource, m_FontPath), 26, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("ShadowOffsetX", XCTR_FIELD_OFFSET(XBundleTextResource, m_ShadowOffsetX), 27, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("ShadowOffsetY", XCTR_FIELD_OFFSET(XBundleTextResource, m_ShadowOffsetY), 28, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
};

// With both offsets at zero a new node has its shadow directly under the text.
XBundleTextResource::XBundleTextResource(XContainerClass& cls)
    : XBundleNode(cls), m_ShadowOffsetX(0.0f), m_ShadowOffsetY(0.0f)
{
    m_Type = kTextRes;
}

HRESULT XBundleTextResource::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFFloat32Descriptor::Create(c_fields[1], &c_class);
    XSFFloat32Descriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Like the mesh name, this keeps the file name of a path with folders as it is: "fonts/title.qel"
// gives "title.qel".
XString XBundleTextResource::GetOutputName() const
{
    return FileNameOf(m_FontPath, false);
}

// Only the type tag tells this node from a plain XBundleNode.
XBundleNullResource::XBundleNullResource(XContainerClass& cls) : XBundleNode(cls)
{
    m_Type = kNullRes;
}

const XFieldRecord XBundleGeometrySetResource::c_fields[] = {
    XS::MakeRecord("GraphSetPath", XCTR_FIELD_OFFSET(XBundleGeometrySetResource, m_GraphSetPath), 26, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
};

// The path starts empty. Its record has the same name and id as the first one of
// XBundleMeshResource, but belongs to a separate class with its own member offset.
XBundleGeometrySetResource::XBundleGeometrySetResource(XContainerClass& cls) : XBundleNode(cls)
{
    m_Type = kGeoSetRes;
}

HRESULT XBundleGeometrySetResource::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const XFieldRecord XBundleShaderLibResource::c_fields[] = {
    XS::MakeRecord("ShaderLibPath", XCTR_FIELD_OFFSET(XBundleShaderLibResource, m_ShaderLibPath), 26, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
};

XBundleShaderLibResource::XBundleShaderLibResource(XContainerClass& cls) : XBundleNode(cls)
{
    m_Type = kShaderLibRes;
}

// The single path record is the only addition to the base fields, so one string descriptor
// precedes completion.
HRESULT XBundleShaderLibResource::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
