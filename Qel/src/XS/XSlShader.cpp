/*
 * Implements two containers: an ordered list of shading-language programs, and a shader that
 * refers to such a list along with its attributes, texture maps and related shaders. Object
 * references are kept in QelArray lists or in plain XContainer pointers, and the typed getters
 * cast them back on the way out. The field records give the class system the offsets of those same
 * members, so archives and accessors share one storage. Constructors put a starting array or null
 * in each slot, and the destructors count on that when they release them.
 */
#include "XS/XSlShader.h"

#include "XS/XNamedAttribute.h"
#include "XS/XSClassSetup.h"
#include "XS/XSlProg.h"
#include "XS/XTextureMap.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS_EX(XSlShader, XContainer, &CLSID_XSlShader, &XSlShader::Setup, 3, XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS_EX(XSlShaderInstance, XShader, &CLSID_XSlShaderInstance, &XSlShaderInstance::Setup, 2,
                        XContainerClass::kCategory);

namespace {

// These name the class each reference field is declared to hold. The static_casts in the getters
// check nothing themselves, so the names here must agree with the types the getters cast to.
constexpr XFieldTypeParams kSlShaderProgramParams = {"XSlProg", 0, nullptr};
constexpr XFieldTypeParams kSlShaderAttributeParams = {"XAttribute", 0, nullptr};
constexpr XFieldTypeParams kSlShaderSetParams = {"XSlShader", 0, nullptr};
constexpr XFieldTypeParams kSlShaderMapParams = {"XSlTextureMap", 0, nullptr};
constexpr XFieldTypeParams kSlShaderNamedParams = {"XNamedAttribute", 0, nullptr};
constexpr XFieldTypeParams kSlShaderInstanceParams = {"XSlShaderInstance", 0, nullptr};
constexpr XFieldTypeParams kSlShaderShaderParams = {"XShader", 0, nullptr};

}  // namespace

// ApiHandle and Dirty are what older archives carried; they have no storage.
const XFieldRecord XSlShader::c_fields[] = {
    XS::MakeRecord("ApiHandle", 0, 0, XS::kObsoleteSingle, &XBase::Uint32TypeInfo::c_type, nullptr, XS::kObsoleteFrom3),
    XS::MakeRecord("SlPrograms", XCTR_FIELD_OFFSET(XSlShader, m_SlPrograms), 1, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kSlShaderProgramParams),
    XS::MakeRecord("Dirty", 0, 2, XS::kObsoleteSingle, &XBase::BooleanTypeInfo::c_type, nullptr, XS::kObsoleteFrom2),
};

// Field numbers start at 2 but the table starts at 0, so the index used in Setup is the number
// less 2: TextureStages is field 4 and c_fields[2].
const XFieldRecord XSlShaderInstance::c_fields[] = {
    XS::MakeRecord("ShaderAttributes", XCTR_FIELD_OFFSET(XSlShaderInstance, m_ShaderAttributes), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kSlShaderAttributeParams),
    XS::MakeRecord("SlShader", XCTR_FIELD_OFFSET(XSlShaderInstance, m_SlShader), 3, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kSlShaderSetParams),
    XS::MakeRecord("TextureStages", XCTR_FIELD_OFFSET(XSlShaderInstance, m_TextureStages), 4, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kSlShaderMapParams),
    XS::MakeRecord("Attributes", XCTR_FIELD_OFFSET(XSlShaderInstance, m_Attributes), 5, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kSlShaderNamedParams),
    XS::MakeRecord("ShadowPassShader", XCTR_FIELD_OFFSET(XSlShaderInstance, m_ShadowPassShader), 6, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kSlShaderInstanceParams),
    XS::MakeRecord("FallbackShader", XCTR_FIELD_OFFSET(XSlShaderInstance, m_FallbackShader), 7, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kSlShaderShaderParams),
    XS::MakeRecord("LibraryName", XCTR_FIELD_OFFSET(XSlShaderInstance, m_LibraryName), 8, XS::kSingle,
                   &XBase::StringTypeInfo::c_type, nullptr, XS::kSchemaFrom2),
};

// ---- XSlShader -----------------------------------------------------------------------------------

XSlShader::XSlShader(XContainerClass& cls)
    : XContainer(cls), m_SlPrograms(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XSlShader::~XSlShader()
{
    m_SlPrograms->Release();
}

HRESULT XSlShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    // The list descriptor takes the class first and the record second, the reverse of the XSF
    // calls around it.
    XMFCtrDescriptor::Create(&c_class, c_fields[1]);
    XSFBoolDescriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Defined here because the header only forward-declares XSlProg, and casting down from the stored
// container type needs the full class.
XSlProg* XSlShader::GetProgram(uint32_t n) const
{
    return static_cast<XSlProg*>(XS::ReferenceAt(m_SlPrograms, n));
}

void XSlShader::AppendProgram(XSlProg* pProgram)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XSlShader, m_SlPrograms), pProgram);
}

// ---- XSlShaderInstance ---------------------------------------------------------------------------

XSlShaderInstance::XSlShaderInstance(XContainerClass& cls)
    : XShader(cls),
      m_ShaderAttributes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_SlShader(nullptr),
      m_TextureStages(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Attributes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_ShadowPassShader(nullptr),
      m_FallbackShader(nullptr)
{
}

// The lists are released directly because the constructor gives each of them an array. The single
// references start out null and may still be so; they go through XS::ReleaseReference.
XSlShaderInstance::~XSlShaderInstance()
{
    m_ShaderAttributes->Release();
    XS::ReleaseReference(m_SlShader);
    m_TextureStages->Release();
    m_Attributes->Release();
    XS::ReleaseReference(m_ShadowPassShader);
    XS::ReleaseReference(m_FallbackShader);
}

HRESULT XSlShaderInstance::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The descriptor class follows the record's kind: XMFCtrDescriptor for the kArray lists,
    // XSFCtrDescriptor for the kSingle references, XSFStringDescriptor for the name. Keep them
    // matched, since a list slot holds a QelArray pointer and a single slot holds the container
    // pointer itself.
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[2]);
    XMFCtrDescriptor::Create(&c_class, c_fields[3]);
    XSFCtrDescriptor::Create(c_fields[4], &c_class);
    XSFCtrDescriptor::Create(c_fields[5], &c_class);
    XSFStringDescriptor::Create(c_fields[6], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XSlShaderInstance::GetShaderAttributesOffset()
{
    return XCTR_FIELD_OFFSET(XSlShaderInstance, m_ShaderAttributes);
}

XAttribute* XSlShaderInstance::GetShaderAttribute(uint32_t n) const
{
    return static_cast<XAttribute*>(XS::ReferenceAt(m_ShaderAttributes, n));
}

XSlShader* XSlShaderInstance::GetSlShader() const
{
    return static_cast<XSlShader*>(m_SlShader);
}

// The member is a plain XContainer pointer, so one helper serves all three reference setters. The
// typed parameter is what keeps the cast in GetSlShader right for values set this way.
void XSlShaderInstance::SetSlShader(XSlShader* pShader)
{
    XS::AssignReference(m_SlShader, pShader);
}

XSlTextureMap* XSlShaderInstance::GetTextureStage(uint32_t n) const
{
    return static_cast<XSlTextureMap*>(XS::ReferenceAt(m_TextureStages, n));
}

// The list is named by object and byte offset. The lists are all QelArray pointers, so the
// compiler cannot notice an offset that belongs to another list; it must be the one whose getter
// casts to XSlTextureMap.
void XSlShaderInstance::AppendTextureStage(XSlTextureMap* pMap)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XSlShaderInstance, m_TextureStages), pMap);
}

XNamedAttribute* XSlShaderInstance::GetAttribute(uint32_t n) const
{
    return static_cast<XNamedAttribute*>(XS::ReferenceAt(m_Attributes, n));
}

void XSlShaderInstance::AppendAttribute(XNamedAttribute* pAttribute)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XSlShaderInstance, m_Attributes), pAttribute);
}

XSlShaderInstance* XSlShaderInstance::GetShadowPassShader() const
{
    return static_cast<XSlShaderInstance*>(m_ShadowPassShader);
}

void XSlShaderInstance::SetShadowPassShader(XSlShaderInstance* pShader)
{
    XS::AssignReference(m_ShadowPassShader, pShader);
}

// The fallback may be any XShader, while the shadow-pass shader must be another XSlShaderInstance,
// so this cast stops at the base class.
XShader* XSlShaderInstance::GetFallbackShader() const
{
    return static_cast<XShader*>(m_FallbackShader);
}

void XSlShaderInstance::SetFallbackShader(XShader* pShader)
{
    XS::AssignReference(m_FallbackShader, pShader);
}
