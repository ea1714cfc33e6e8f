#include "XS/XPsShaderInstance.h"

#include "XS/XPsProg.h"
#include "XS/XPsTextureReference.h"
#include "XS/XSClassSetup.h"
#include "XS/XUniform.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

#include <cstring>

XCTR_IMPLEMENT_CLASS(XPsShaderPrototype, XContainer, &CLSID_XPsShaderPrototype, &XPsShaderPrototype::Setup);
XCTR_IMPLEMENT_CLASS_EX(XPsShaderInstance, XShader, &CLSID_XPsShaderInstance, &XPsShaderInstance::Setup, 2,
                        XContainerClass::kCategory);

namespace {

constexpr XFieldTypeParams kPsInstanceProgParams = {"XPsProg", 0, nullptr};
constexpr XFieldTypeParams kPsInstanceAttributeParams = {"XAttribute", 0, nullptr};
constexpr XFieldTypeParams kPsInstancePrototypeParams = {"XPsShaderPrototype", 0, nullptr};
constexpr XFieldTypeParams kPsInstanceTextureParams = {"XPsTextureReference", 0, nullptr};
constexpr XFieldTypeParams kPsInstanceUniformParams = {"XUniformInstance", 0, nullptr};

// A null instance or prototype is the caller's fault: reported, and nothing is read through it.
bool PsOperandPresent(const void* pObject)
{
    if (pObject) return true;
    QelAssertFailed(__FILE__, __LINE__, "pCtr != 0");
    return false;
}

bool PsNamePresent(const char* pszName)
{
    if (pszName) return true;
    QelAssertFailed(__FILE__, __LINE__, "pszName != 0");
    return false;
}

}  // namespace

const XFieldRecord XPsShaderPrototype::c_fields[] = {
    XS::MakeRecord("Programs", XCTR_FIELD_OFFSET(XPsShaderPrototype, m_Programs), 0, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPsInstanceProgParams),
};

const XFieldRecord XPsShaderInstance::c_fields[] = {
    XS::MakeRecord("ShaderAttributes", XCTR_FIELD_OFFSET(XPsShaderInstance, m_ShaderAttributes), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPsInstanceAttributeParams),
    XS::MakeRecord("Prototype", XCTR_FIELD_OFFSET(XPsShaderInstance, m_Prototype), 3, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kPsInstancePrototypeParams),
    XS::MakeRecord("Textures", XCTR_FIELD_OFFSET(XPsShaderInstance, m_Textures), 4, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPsInstanceTextureParams),
    XS::MakeRecord("Uniforms", XCTR_FIELD_OFFSET(XPsShaderInstance, m_Uniforms), 5, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPsInstanceUniformParams),
    XS::MakeRecord("LibraryName", XCTR_FIELD_OFFSET(XPsShaderInstance, m_LibraryName), 6, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Version", XCTR_FIELD_OFFSET(XPsShaderInstance, m_Version), 7, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom2, MakeFieldDefault(0.99f)),
};

// ---- XPsShaderPrototype --------------------------------------------------------------------------

XPsShaderPrototype::XPsShaderPrototype(XContainerClass& cls)
    : XContainer(cls), m_Programs(QelContainerArrayManager::c_manager.GetInitialValue())
{
}

XPsShaderPrototype::~XPsShaderPrototype()
{
    m_Programs->Release();
}

HRESULT XPsShaderPrototype::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XPsProg* XPsShaderPrototype::GetProgram(uint32_t n) const
{
    return static_cast<XPsProg*>(XS::ReferenceAt(m_Programs, n));
}

void XPsShaderPrototype::AppendProgram(XPsProg* pProgram)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPsShaderPrototype, m_Programs), pProgram);
}

XPsProg* XPsShaderPrototype::FindProgram(XPsShaderPrototype* pPrototype, const QelClass* pWanted)
{
    if (!PsOperandPresent(pPrototype)) return nullptr;
    const auto* ppPrograms = static_cast<XContainer* const*>(pPrototype->m_Programs->GetElements());
    for (uint32_t i = 0; i < pPrototype->m_Programs->GetCount(); ++i) {
        // A file may leave an entry empty; it stands for no program.
        if (!ppPrograms[i]) continue;
        if (XPsProg* pProgram = ResolvePsProg(static_cast<XPsProg*>(ppPrograms[i]), pWanted)) return pProgram;
    }
    return nullptr;
}

XPsVertProg* XPsShaderPrototype::GetVertProg(XPsShaderPrototype* pPrototype)
{
    return QelCast<XPsVertProg>(FindProgram(pPrototype, &XPsVertProg::c_class));
}

XPsSkinnedVertProg* XPsShaderPrototype::GetSkinnedVertProg(XPsShaderPrototype* pPrototype)
{
    return QelCast<XPsSkinnedVertProg>(FindProgram(pPrototype, &XPsSkinnedVertProg::c_class));
}

XPsFragProg* XPsShaderPrototype::GetFragProg(XPsShaderPrototype* pPrototype)
{
    return QelCast<XPsFragProg>(FindProgram(pPrototype, &XPsFragProg::c_class));
}

// ---- XPsShaderInstance ---------------------------------------------------------------------------

XPsShaderInstance::XPsShaderInstance(XContainerClass& cls)
    : XShader(cls),
      m_ShaderAttributes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Prototype(nullptr),
      m_Textures(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Uniforms(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_Version(0.99f)
{
}

XPsShaderInstance::~XPsShaderInstance()
{
    XS::ReleaseReference(m_Prototype);
    m_Uniforms->Release();
    m_Textures->Release();
    m_ShaderAttributes->Release();
}

HRESULT XPsShaderInstance::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[2]);
    XMFCtrDescriptor::Create(&c_class, c_fields[3]);
    XSFStringDescriptor::Create(c_fields[4], &c_class);
    XSFFloat32Descriptor::Create(c_fields[5], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XPsShaderInstance::GetShaderAttributesOffset()
{
    return XCTR_FIELD_OFFSET(XPsShaderInstance, m_ShaderAttributes);
}

XAttribute* XPsShaderInstance::GetShaderAttribute(uint32_t n) const
{
    return static_cast<XAttribute*>(XS::ReferenceAt(m_ShaderAttributes, n));
}

XPsShaderPrototype* XPsShaderInstance::GetPrototype() const
{
    return static_cast<XPsShaderPrototype*>(m_Prototype);
}

void XPsShaderInstance::SetPrototype(XPsShaderPrototype* pPrototype)
{
    XS::AssignReference(m_Prototype, pPrototype);
}

XPsTextureReference* XPsShaderInstance::GetTexture(uint32_t n) const
{
    return static_cast<XPsTextureReference*>(XS::ReferenceAt(m_Textures, n));
}

void XPsShaderInstance::AppendTexture(XPsTextureReference* pTexture)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPsShaderInstance, m_Textures), pTexture);
}

void XPsShaderInstance::SetTexture(uint32_t n, XPsTextureReference* pTexture)
{
    XMFImpl::SetContainer(this, XCTR_FIELD_OFFSET(XPsShaderInstance, m_Textures), pTexture, n);
}

XUniformInstance* XPsShaderInstance::GetUniform(uint32_t n) const
{
    return static_cast<XUniformInstance*>(XS::ReferenceAt(m_Uniforms, n));
}

void XPsShaderInstance::AppendUniform(XUniformInstance* pUniform)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPsShaderInstance, m_Uniforms), pUniform);
}

void XPsShaderInstance::SetUniform(uint32_t n, XUniformInstance* pUniform)
{
    XMFImpl::SetContainer(this, XCTR_FIELD_OFFSET(XPsShaderInstance, m_Uniforms), pUniform, n);
}

XUniformInstance* XPsShaderInstance::FindUniform(XPsShaderInstance* pInstance, const char* pszName)
{
    if (!PsOperandPresent(pInstance) || !PsNamePresent(pszName)) return nullptr;
    const auto* ppUniforms = static_cast<XContainer* const*>(pInstance->m_Uniforms->GetElements());
    for (uint32_t i = 0; i < pInstance->m_Uniforms->GetCount(); ++i) {
        auto* pUniform = static_cast<XUniformInstance*>(ppUniforms[i]);
        XUniform* pContents = pUniform ? pUniform->GetContents() : nullptr;
        if (pContents && std::strcmp(pContents->GetName().CStr(), pszName) == 0) return pUniform;
    }
    return nullptr;
}

XPsTextureReference* XPsShaderInstance::FindTexture(XPsShaderInstance* pInstance, const char* pszName,
                                                    uint32_t* pnIndex)
{
    if (!PsOperandPresent(pInstance) || !PsNamePresent(pszName)) return nullptr;
    const auto* ppTextures = static_cast<XContainer* const*>(pInstance->m_Textures->GetElements());
    for (uint32_t i = 0; i < pInstance->m_Textures->GetCount(); ++i) {
        auto* pTexture = static_cast<XPsTextureReference*>(ppTextures[i]);
        if (!pTexture || std::strcmp(pTexture->GetPsParameterName().CStr(), pszName) != 0) continue;
        if (pnIndex) *pnIndex = i;
        return pTexture;
    }
    return nullptr;
}

XPsTextureReference* XPsShaderInstance::FindTexture(XPsShaderInstance* pInstance, const char* pszName)
{
    return FindTexture(pInstance, pszName, nullptr);
}

bool XPsShaderInstance::HasUniformOf(XPsShaderInstance* pInstance, const QelClass* pClass)
{
    if (!PsOperandPresent(pInstance)) return false;
    const auto* ppUniforms = static_cast<XContainer* const*>(pInstance->m_Uniforms->GetElements());
    for (uint32_t i = 0; i < pInstance->m_Uniforms->GetCount(); ++i) {
        auto* pUniform = static_cast<XUniformInstance*>(ppUniforms[i]);
        XUniform* pContents = pUniform ? pUniform->GetContents() : nullptr;
        if (pContents && pContents->GetClass()->IsKindOf(pClass)) return true;
    }
    return false;
}

bool XPsShaderInstance::HasLightDataUniform(XPsShaderInstance* pInstance)
{
    return HasUniformOf(pInstance, &XUniformLightData::c_class);
}

bool XPsShaderInstance::HasViewMatrixInverseUniform(XPsShaderInstance* pInstance)
{
    return HasUniformOf(pInstance, &XUniformViewMatrixInverse::c_class);
}

bool XPsShaderInstance::HasViewMatrixUniform(XPsShaderInstance* pInstance)
{
    return HasUniformOf(pInstance, &XUniformViewMatrix::c_class);
}

void XPsShaderInstance::ResetUniformHandles(XPsShaderInstance* pInstance)
{
    if (!PsOperandPresent(pInstance)) return;
    const auto* ppUniforms = static_cast<XContainer* const*>(pInstance->m_Uniforms->GetElements());
    for (uint32_t i = 0; i < pInstance->m_Uniforms->GetCount(); ++i) {
        auto* pUniform = static_cast<XUniformInstance*>(ppUniforms[i]);
        if (!pUniform) continue;
        pUniform->SetParameterHandle(XUniformInstance::kParameterNotLookedUp);
        if (auto* pLight = QelDynamicCast<XUniformLightData>(static_cast<XContainer*>(pUniform->GetContents())))
            pLight->ClearLightDataHandles();
    }
}
