/*
 * Sets up two stored container classes: a record of how one resource was processed, and an
 * interior node that holds an array of such records beside a bundler version number. A static
 * table per class gives each stored field its name, member offset, index and type. Each Setup
 * turns its table into descriptors and then completes the class. The constructors take a reference
 * to an initial array for each array field, and the destructors give it back.
 */
#include "XRm/XBundleProcessInfo.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

// The 2 is the schema version and goes with the kSchemaFrom2 mark on ShaderLibraryHash. A field
// added later needs a higher number here and a matching mark on its record.
XCTR_IMPLEMENT_CLASS_EX(XBundleProcessInfo, XContainer, &CLSID_XBundleProcessInfo, &XBundleProcessInfo::Setup, 2,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XBundleProcessInfos, XInteriorNode, &CLSID_XBundleProcessInfos, &XBundleProcessInfos::Setup);

namespace {

// The element class is given as text, so the compiler will not notice if XBundleProcessInfo is
// renamed and this is not.
constexpr XFieldTypeParams kProcessInfosElementParams = {"XBundleProcessInfo", 0, nullptr};

}  // namespace

// Setup picks these records by position, so moving or inserting one means changing the c_fields
// subscripts there too.
const XFieldRecord XBundleProcessInfo::c_fields[] = {
    XS::MakeRecord("ResourceName", XCTR_FIELD_OFFSET(XBundleProcessInfo, m_ResourceName), 0, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("SourceFileHashs", XCTR_FIELD_OFFSET(XBundleProcessInfo, m_SourceFileHashs), 1, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("ShaderLibraryHash", XCTR_FIELD_OFFSET(XBundleProcessInfo, m_ShaderLibraryHash), 2, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type, nullptr, XS::kSchemaFrom2),
    XS::MakeRecord("PreProcessFlags", XCTR_FIELD_OFFSET(XBundleProcessInfo, m_PreProcessFlags), 3, XS::kArray,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("RenderFlags", XCTR_FIELD_OFFSET(XBundleProcessInfo, m_RenderFlags), 4, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("ItemsGuid", XCTR_FIELD_OFFSET(XBundleProcessInfo, m_ItemsGuid), 5, XS::kArray,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("DxtLevel", XCTR_FIELD_OFFSET(XBundleProcessInfo, m_DxtLevel), 6, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
};

// The array members start from the manager's initial value instead of null, which lets the
// destructor call Release without a test.
XBundleProcessInfo::XBundleProcessInfo(XContainerClass& cls)
    : XContainer(cls),
      m_SourceFileHashs(QelArrayManager::c_manager.GetInitialValue()),
      m_ShaderLibraryHash(QelArrayManager::c_manager.GetInitialValue()),
      m_PreProcessFlags(QelArrayManager::c_manager.GetInitialValue()),
      m_RenderFlags(0),
      m_ItemsGuid(QelArrayManager::c_manager.GetInitialValue()),
      m_DxtLevel(0)
{
}

XBundleProcessInfo::~XBundleProcessInfo()
{
    for (QelArray* pArray : {m_SourceFileHashs, m_ShaderLibraryHash, m_PreProcessFlags, m_ItemsGuid}) pArray->Release();
}

// Each descriptor must fit its record: XMF classes for kArray, XSF classes for kSingle, with the
// same element type. The two families take their arguments in opposite order.
HRESULT XBundleProcessInfo::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XMFUint8Descriptor::Create(&c_class, c_fields[1]);
    XMFUint8Descriptor::Create(&c_class, c_fields[2]);
    XMFUint32Descriptor::Create(&c_class, c_fields[3]);
    XSFUint32Descriptor::Create(c_fields[4], &c_class);
    XMFUint8Descriptor::Create(&c_class, c_fields[5]);
    XSFUint32Descriptor::Create(c_fields[6], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Indexes 0 to 4 belong to XInteriorNode, so c_fields[0] here is field 5 and c_fields[1] is field
// 6.
const XFieldRecord XBundleProcessInfos::c_fields[] = {
    XS::MakeRecord("ProcessInfos", XCTR_FIELD_OFFSET(XBundleProcessInfos, m_ProcessInfos), 5, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kProcessInfosElementParams),
    XS::MakeRecord("BundlerVersionNumber", XCTR_FIELD_OFFSET(XBundleProcessInfos, m_BundlerVersionNumber), 6,
                   XS::kSingle, &XBase::Float32TypeInfo::c_type),
};

// The elements are containers, so the initial value comes from the container array manager and not
// from the plain one used for bytes and integers.
XBundleProcessInfos::XBundleProcessInfos(XContainerClass& cls)
    : XInteriorNode(cls),
      m_ProcessInfos(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_BundlerVersionNumber(0.0f)
{
}

XBundleProcessInfos::~XBundleProcessInfos()
{
    m_ProcessInfos->Release();
}

HRESULT XBundleProcessInfos::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XSFFloat32Descriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
