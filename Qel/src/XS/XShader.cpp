/*
 * Implements the base shader and four fixed-function kinds as containers whose fields are
 * described by records, and edits their lists of attributes, stages and shaders. Each Setup turns
 * its class's c_fields into descriptors by index, so the order of a table and the Setup that reads
 * it must change together. List edits go through XMFImpl with the object and the offset of the
 * field, while single stages are held as counted XContainer references. SetAttribute and
 * FindAttribute share one lookup from a shader's class to its list, so both accept the same
 * classes.
 */
#include "XS/XShader.h"

#include "XS/XPsShaderInstance.h"
#include "XS/XSClassSetup.h"
#include "XS/XSlShader.h"
#include "XS/XTextureStage.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS_EX(XShader, XContainer, &CLSID_XShader, &XShader::Setup, 0, XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XSimpleShader, XShader, &CLSID_XSimpleShader, &XSimpleShader::Setup, 0,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XLightmapShader, XShader, &CLSID_XLightmapShader, &XLightmapShader::Setup, 0,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XMultiShader, XShader, &CLSID_XMultiShader, &XMultiShader::Setup, 0,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XMultiTexShader, XShader, &CLSID_XMultiTexShader, &XMultiTexShader::Setup, 0,
                        XContainerClass::kCategory);

namespace {

// These name, as text, the class that a container field is declared to hold; the records below
// point at them, so they must outlive the tables.
constexpr XFieldTypeParams kShaderStageParams = {"XTextureStage", 0, nullptr};
constexpr XFieldTypeParams kShaderAttributeParams = {"XAttribute", 0, nullptr};
constexpr XFieldTypeParams kShaderSimpleShaderParams = {"XSimpleShader", 0, nullptr};

}  // namespace

// The third argument numbers the fields along the inheritance chain: Flags and Name take 0 and 1
// here, so the tables of the derived shaders start at 2.
const XFieldRecord XShader::c_fields[] = {
    XS::MakeRecord("Flags", XCTR_FIELD_OFFSET(XShader, m_Flags), 0, XS::kSingle, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XShader, m_Name), 1, XS::kSingle, &XBase::StringTypeInfo::c_type),
};

// Position in the table and field number differ: TextureStages is c_fields[0] but field 2,
// Attributes is c_fields[1] but field 3.
const XFieldRecord XSimpleShader::c_fields[] = {
    XS::MakeRecord("TextureStages", XCTR_FIELD_OFFSET(XSimpleShader, m_TextureStages), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kShaderStageParams),
    XS::MakeRecord("Attributes", XCTR_FIELD_OFFSET(XSimpleShader, m_Attributes), 3, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kShaderAttributeParams),
};

const XFieldRecord XLightmapShader::c_fields[] = {
    XS::MakeRecord("Attributes", XCTR_FIELD_OFFSET(XLightmapShader, m_Attributes), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kShaderAttributeParams),
    XS::MakeRecord("Diffuse", XCTR_FIELD_OFFSET(XLightmapShader, m_Diffuse), 3, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kShaderStageParams),
    XS::MakeRecord("Lightmap", XCTR_FIELD_OFFSET(XLightmapShader, m_Lightmap), 4, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kShaderStageParams),
};

const XFieldRecord XMultiShader::c_fields[] = {
    XS::MakeRecord("Shaders", XCTR_FIELD_OFFSET(XMultiShader, m_Shaders), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kShaderSimpleShaderParams),
};

const XFieldRecord XMultiTexShader::c_fields[] = {
    XS::MakeRecord("Attributes", XCTR_FIELD_OFFSET(XMultiTexShader, m_Attributes), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kShaderAttributeParams),
    XS::MakeRecord("Layer1", XCTR_FIELD_OFFSET(XMultiTexShader, m_Layer1), 3, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kShaderStageParams),
    XS::MakeRecord("Layer2", XCTR_FIELD_OFFSET(XMultiTexShader, m_Layer2), 4, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kShaderStageParams),
};

// ---- XShader -------------------------------------------------------------------------------------

XShader::XShader(XContainerClass& cls) : XContainer(cls), m_Flags(0)
{
    SetChanged();
}

// The descriptors are created before CompleteSetup closes the class. The derived classes' Setups
// follow the same order and create descriptors for their own fields alone.
HRESULT XShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XSFStringDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Zero can stand for "no list" because a list field lies behind the members of the XShader base
// and so has an offset above 0.
uint32_t XShader::AttributeListOffset(XShader* pShader)
{
    // The list is found by the shader's class, never by the position of a field: another
    // class's field in that place is not an attribute list.
    QelClass* pClass = pShader->GetClass();
    // IsKindOf also accepts derived classes, which keep the base's field at the same offset.
    // XLightmapShader and XMultiTexShader have an m_Attributes too, but are not tested for here
    // and end at the report below.
    if (pClass->IsKindOf(&XSimpleShader::c_class)) return XSimpleShader::GetAttributesOffset();
    if (pClass->IsKindOf(&XPsShaderInstance::c_class)) return XPsShaderInstance::GetShaderAttributesOffset();
    if (pClass->IsKindOf(&XSlShaderInstance::c_class)) return XSlShaderInstance::GetShaderAttributesOffset();
    QelAssertFailed(__FILE__, __LINE__, "false && \"the shader's class keeps no attribute list for SetAttribute\"");
    return 0;
}

// Checks its input, finds the list by class and leaves the replace-or-append choice to SetByClass.
// False has two meanings, appended or refused, so a caller can't take it for a failure.
bool XShader::SetAttribute(XShader* pShader, XAttribute* pAttribute)
{
    if (!pShader) {
        QelAssertFailed(__FILE__, __LINE__, "pCtr != 0");
        return false;
    }
    QELASSERT(pAttribute != 0);
    if (!pAttribute) return false;
    const uint32_t nOffset = AttributeListOffset(pShader);
    if (nOffset == 0) return false;

    // The array pointer is read from the field after this call, not before: the edit may put a new
    // array there, and a pointer fetched earlier would count the change on the old one.
    const bool bReplaced = XMFImpl::SetByClass(pShader, nOffset, pAttribute);
    // Whatever the edit did, the list counts one change more, so that code following the list
    // sees every call. The array is the shader's own now: a shared one was copied by the edit.
    (*reinterpret_cast<QelArray**>(reinterpret_cast<char*>(pShader) + nOffset))->AddChange();
    return bReplaced;
}

// For an XSimpleShader the result is an index that GetAttribute, ReplaceAttribute and
// RemoveAttribute take. It holds until the list is next edited: after entry 0 is removed, an
// attribute found at 2 is at 1.
int32_t XShader::FindAttribute(XShader* pShader, const QelClass* pClass)
{
    if (!pShader) {
        QelAssertFailed(__FILE__, __LINE__, "pCtr != 0");
        return -1;
    }
    QELASSERT(pClass != 0);
    if (!pClass) return -1;
    const uint32_t nOffset = AttributeListOffset(pShader);
    if (nOffset == 0) return -1;
    return XMFImpl::FindByClass(pShader, nOffset, pClass);
}

// ---- XSimpleShader -------------------------------------------------------------------------------

XSimpleShader::XSimpleShader(XContainerClass& cls)
    : XShader(cls),
      m_TextureStages(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Attributes(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

// Both arrays are released without a null test, since the constructor starts each field with the
// manager's initial array instead of null.
XSimpleShader::~XSimpleShader()
{
    m_TextureStages->Release();
    m_Attributes->Release();
}

// c_fields[0] and c_fields[1] are positions in this class's own table; the base's Flags and Name
// are described by XShader::Setup.
HRESULT XSimpleShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XMFCtrDescriptor::Create(&c_class, c_fields[1]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// AttributeListOffset gets the place of the protected member from here, so moving the field needs
// no change there.
uint32_t XSimpleShader::GetAttributesOffset()
{
    return XCTR_FIELD_OFFSET(XSimpleShader, m_Attributes);
}

// The downcast is unchecked: the list must hold texture stages, which AppendTextureStage and
// SetTextureStage ensure by their parameter type.
XTextureStage* XSimpleShader::GetTextureStage(uint32_t n) const
{
    return static_cast<XTextureStage*>(XS::ReferenceAt(m_TextureStages, n));
}

// The helper gets the object and the field's offset instead of the array, so that it can reach the
// pointer in the field as well as the elements behind it.
void XSimpleShader::AppendTextureStage(XTextureStage* pStage)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XSimpleShader, m_TextureStages), pStage);
}

// The helper takes the value first and the index last, the reverse of this method's own order.
void XSimpleShader::SetTextureStage(uint32_t n, XTextureStage* pStage)
{
    XMFImpl::SetContainer(this, XCTR_FIELD_OFFSET(XSimpleShader, m_TextureStages), pStage, n);
}

// The pointer goes straight into the array's storage and carries no count. Fetch it again after an
// edit, which may replace the array.
XAttribute* const* XSimpleShader::GetAttributes() const
{
    return static_cast<XAttribute* const*>(m_Attributes->GetElements());
}

XAttribute* XSimpleShader::GetAttribute(uint32_t n) const
{
    return static_cast<XAttribute*>(XS::ReferenceAt(m_Attributes, n));
}

// Duplicates stay: with two attributes of one class at 0 and 1, a later SetAttribute of that class
// replaces the one at 0 and leaves the one at 1.
void XSimpleShader::AppendAttribute(XAttribute* pAttribute)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XSimpleShader, m_Attributes), pAttribute);
}

void XSimpleShader::ReplaceAttribute(uint32_t n, XAttribute* pAttribute)
{
    XMFImpl::SetContainer(this, XCTR_FIELD_OFFSET(XSimpleShader, m_Attributes), pAttribute, n);
}

// The final 1 is the number of entries to remove. Taking index 1 out of three moves the last entry
// from 2 to 1, so a loop that removes while walking upwards must not advance after a removal.
void XSimpleShader::RemoveAttribute(uint32_t n)
{
    XMFImpl::RemoveContainers(this, XCTR_FIELD_OFFSET(XSimpleShader, m_Attributes), n, 1);
}

// ---- XLightmapShader -----------------------------------------------------------------------------

XLightmapShader::XLightmapShader(XContainerClass& cls)
    : XShader(cls),
      m_Attributes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Diffuse(nullptr),
      m_Lightmap(nullptr)
{
}

// The stages start as null and may still be so here, hence the helper; the array is present from
// construction and is released directly.
XLightmapShader::~XLightmapShader()
{
    m_Attributes->Release();
    XS::ReleaseReference(m_Diffuse);
    XS::ReleaseReference(m_Lightmap);
}

// The list gets an XMF descriptor and the two stages XSF ones. Their Create calls take the class
// and the record in opposite orders.
HRESULT XLightmapShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XSFCtrDescriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XAttribute* XLightmapShader::GetAttribute(uint32_t n) const
{
    return static_cast<XAttribute*>(XS::ReferenceAt(m_Attributes, n));
}

// XShader::SetAttribute refuses this class, so nothing here keeps one attribute per kind; a caller
// that needs that must look through the list first.
void XLightmapShader::AppendAttribute(XAttribute* pAttribute)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XLightmapShader, m_Attributes), pAttribute);
}

// Null until a stage is set. The field is typed XContainer for the reference helpers and the field
// record, so the stage type is restored here without a check.
XTextureStage* XLightmapShader::GetDiffuse() const
{
    return static_cast<XTextureStage*>(m_Diffuse);
}

// The member is handed to the helper, which changes the pointer and its references together;
// writing the field directly would upset the release in the destructor.
void XLightmapShader::SetDiffuse(XTextureStage* pStage)
{
    XS::AssignReference(m_Diffuse, pStage);
}

XTextureStage* XLightmapShader::GetLightmap() const
{
    return static_cast<XTextureStage*>(m_Lightmap);
}

void XLightmapShader::SetLightmap(XTextureStage* pStage)
{
    XS::AssignReference(m_Lightmap, pStage);
}

// ---- XMultiShader --------------------------------------------------------------------------------

XMultiShader::XMultiShader(XContainerClass& cls)
    : XShader(cls), m_Shaders(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

// Gives up this object's hold on the array, not on the shaders one by one.
XMultiShader::~XMultiShader()
{
    m_Shaders->Release();
}

HRESULT XMultiShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// SetAttribute does not accept a multi-shader itself; to change its look, fetch the simple shaders
// here and call SetAttribute with each.
XSimpleShader* XMultiShader::GetShader(uint32_t n) const
{
    return static_cast<XSimpleShader*>(XS::ReferenceAt(m_Shaders, n));
}

void XMultiShader::AppendShader(XSimpleShader* pShader)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XMultiShader, m_Shaders), pShader);
}

// ---- XMultiTexShader -----------------------------------------------------------------------------

XMultiTexShader::XMultiTexShader(XContainerClass& cls)
    : XShader(cls),
      m_Attributes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Layer1(nullptr),
      m_Layer2(nullptr)
{
}

// Matches the constructor: one array that is there from the start, and two layers that may be
// null.
XMultiTexShader::~XMultiTexShader()
{
    m_Attributes->Release();
    XS::ReleaseReference(m_Layer1);
    XS::ReleaseReference(m_Layer2);
}

// The records are read by position, 0 for the attributes, 1 and 2 for the layers, although their
// field numbers are 2, 3 and 4.
HRESULT XMultiTexShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XSFCtrDescriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XAttribute* XMultiTexShader::GetAttribute(uint32_t n) const
{
    return static_cast<XAttribute*>(XS::ReferenceAt(m_Attributes, n));
}

// As with the light-map shader, this adds without looking for an attribute of the same class.
void XMultiTexShader::AppendAttribute(XAttribute* pAttribute)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XMultiTexShader, m_Attributes), pAttribute);
}

XTextureStage* XMultiTexShader::GetLayer1() const
{
    return static_cast<XTextureStage*>(m_Layer1);
}

// The two layers are independent references: one stage set as both layers is stored in both
// fields, and each field is released in the destructor.
void XMultiTexShader::SetLayer1(XTextureStage* pStage)
{
    XS::AssignReference(m_Layer1, pStage);
}

XTextureStage* XMultiTexShader::GetLayer2() const
{
    return static_cast<XTextureStage*>(m_Layer2);
}

void XMultiTexShader::SetLayer2(XTextureStage* pStage)
{
    XS::AssignReference(m_Layer2, pStage);
}
