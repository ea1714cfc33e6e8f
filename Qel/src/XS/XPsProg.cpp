#include "XS/XPsProg.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS_EX(XPsProg, XContainer, &CLSID_XPsProg, &XPsProg::Setup, 4, XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XPsVertProg, XPsProg, &CLSID_XPsVertProg, &XS::SetupWithoutFields<XPsVertProg>);
XCTR_IMPLEMENT_CLASS(XPsSkinnedVertProg, XPsProg, &CLSID_XPsSkinnedVertProg, &XPsSkinnedVertProg::Setup);
XCTR_IMPLEMENT_CLASS(XPsFragProg, XPsProg, &CLSID_XPsFragProg, &XS::SetupWithoutFields<XPsFragProg>);
XCTR_IMPLEMENT_CLASS(XPsExportProg, XPsProg, &CLSID_XPsExportProg, &XS::SetupWithoutFields<XPsExportProg>);
XCTR_IMPLEMENT_CLASS(XPsGeoProg, XPsProg, &CLSID_XPsGeoProg, &XS::SetupWithoutFields<XPsGeoProg>);
XCTR_IMPLEMENT_CLASS(XPsPreCompiledProg, XPsProg, &CLSID_XPsPreCompiledProg, &XPsPreCompiledProg::Setup);
XCTR_IMPLEMENT_CLASS(XPsPreCompiledVertProg, XPsPreCompiledProg, &CLSID_XPsPreCompiledVertProg,
                     &XS::SetupWithoutFields<XPsPreCompiledVertProg>);
XCTR_IMPLEMENT_CLASS(XPsPreCompiledSkinnedVertProg, XPsPreCompiledProg, &CLSID_XPsPreCompiledSkinnedVertProg,
                     &XS::SetupWithoutFields<XPsPreCompiledSkinnedVertProg>);
XCTR_IMPLEMENT_CLASS(XPsPreCompiledFragProg, XPsPreCompiledProg, &CLSID_XPsPreCompiledFragProg,
                     &XS::SetupWithoutFields<XPsPreCompiledFragProg>);
XCTR_IMPLEMENT_CLASS(XPsPreCompiledExportProg, XPsPreCompiledProg, &CLSID_XPsPreCompiledExportProg,
                     &XS::SetupWithoutFields<XPsPreCompiledExportProg>);
XCTR_IMPLEMENT_CLASS(XPsPreCompiledGeoProg, XPsPreCompiledProg, &CLSID_XPsPreCompiledGeoProg,
                     &XS::SetupWithoutFields<XPsPreCompiledGeoProg>);
XCTR_IMPLEMENT_CLASS_EX(XPsProgReference, XPsProg, &CLSID_XPsProgReference, &XPsProgReference::Setup, 2,
                        XContainerClass::kCategory);

namespace {

constexpr XFieldTypeParams kPsProgProgParams = {"XPsProg", 0, nullptr};
constexpr const char* kPsProgTypeNames[] = {"kPsProgType_Frag", "kPsProgType_Vert", "kPsProgType_SkinnedVert",
                                            "kPsProgType_Geo", "kPsProgType_Export", nullptr};
constexpr XFieldTypeParams kPsProgTypeParams = {"PsProgTypeEnum", 0, kPsProgTypeNames};

}  // namespace

const XFieldRecord XPsProg::c_fields[] = {
    XS::MakeRecord("ShaderProg", XCTR_FIELD_OFFSET(XPsProg, m_ShaderProg), 0, XS::kSingle, &XBase::StringTypeInfo::c_type,
                   nullptr, nullptr, 0, nullptr, &XS::SetFieldAndMarkChanged<&XPsProg::m_ShaderProg>),
    XS::MakeRecord("ApiHandle", XCTR_FIELD_OFFSET(XPsProg, m_ApiHandle), 1, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom4),
    XS::MakeRecord("Compiled", XCTR_FIELD_OFFSET(XPsProg, m_Compiled), 2, XS::kTransientSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("SrcFileName", XCTR_FIELD_OFFSET(XPsProg, m_SrcFileName), 3, XS::kSingle,
                   &XBase::StringTypeInfo::c_type, nullptr, XS::kSchemaFrom2),
};

const XFieldRecord XPsSkinnedVertProg::c_fields[] = {
    XS::MakeRecord("BoneCount", XCTR_FIELD_OFFSET(XPsSkinnedVertProg, m_BoneCount), 4, XS::kSingle,
                   &XBase::Uint16TypeInfo::c_type),
};

const XFieldRecord XPsPreCompiledProg::c_fields[] = {
    XS::MakeRecord("Data", XCTR_FIELD_OFFSET(XPsPreCompiledProg, m_Data), 4, XS::kArray, &XBase::Uint8TypeInfo::c_type),
};

const XFieldRecord XPsProgReference::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XPsProgReference, m_Name), 4, XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Prog", XCTR_FIELD_OFFSET(XPsProgReference, m_Prog), 5, XS::kTransientSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kPsProgProgParams),
    XS::MakeRecord("Type", XCTR_FIELD_OFFSET(XPsProgReference, m_Type), 6, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kPsProgTypeParams, XS::kSchemaFrom2, kPsProgType_Vert),
};

// ---- XPsProg -------------------------------------------------------------------------------------

XPsProg::XPsProg(XContainerClass& cls) : XContainer(cls), m_ApiHandle(0), m_Compiled(false)
{
    SetChanged();
}

HRESULT XPsProg::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFUint32Descriptor::Create(c_fields[1], &c_class);
    XSFBoolDescriptor::Create(c_fields[2], &c_class);
    XSFStringDescriptor::Create(c_fields[3], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XPsProg::SetShaderProg(const XString& text)
{
    m_ShaderProg = text;
    SetChanged();
}

// ---- The kinds -----------------------------------------------------------------------------------

XPsSkinnedVertProg::XPsSkinnedVertProg(XContainerClass& cls) : XPsProg(cls), m_BoneCount(0) {}

HRESULT XPsSkinnedVertProg::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint16Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XPsPreCompiledProg::XPsPreCompiledProg(XContainerClass& cls)
    : XPsProg(cls), m_Data(QelArrayManager::c_manager.GetInitialValue())
{
}

XPsPreCompiledProg::~XPsPreCompiledProg()
{
    m_Data->Release();
}

HRESULT XPsPreCompiledProg::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFUint8Descriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const uint8_t* XPsPreCompiledProg::GetData(uint32_t* pnBytes) const
{
    return static_cast<const uint8_t*>(XMFImpl::GetData(this, XCTR_FIELD_OFFSET(XPsPreCompiledProg, m_Data), pnBytes));
}

uint8_t* XPsPreCompiledProg::EditData(uint32_t nBytes)
{
    return static_cast<uint8_t*>(QelArray::Resize(&m_Data, nBytes, sizeof(uint8_t), 0));
}

// ---- XPsProgReference ----------------------------------------------------------------------------

XPsProgReference::XPsProgReference(XContainerClass& cls) : XPsProg(cls), m_Prog(nullptr), m_Type(kPsProgType_Vert) {}

XPsProgReference::~XPsProgReference()
{
    XS::ReleaseReference(m_Prog);
}

HRESULT XPsProgReference::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XSFEnumDescriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void XPsProgReference::SetProg(XPsProg* pProg)
{
    XS::AssignReference(m_Prog, pProg);
}

// ---- ResolvePsProg -------------------------------------------------------------------------------

XPsProg* ResolvePsProg(XPsProg* p, const QelClass* pWanted)
{
    if (!p) {
        QelAssertFailed(__FILE__, __LINE__, "pPsProg");
        return nullptr;
    }
    // Files can make references that lead back to themselves: the chain is cut after a bound.
    for (uint32_t nHops = 0; nHops <= kMaxPsProgReferenceHops; ++nHops) {
        if (p->GetClass()->IsKindOf(pWanted)) return p;
        if (!p->GetClass()->IsKindOf(&XPsProgReference::c_class)) return nullptr;
        XPsProg* pNext = static_cast<XPsProgReference*>(p)->GetProg();
        if (!pNext) {
            QelAssertFailed(__FILE__, __LINE__, "!\"Look this up in the library!\"");
            return nullptr;
        }
        p = pNext;
    }
    QelAssertFailed(__FILE__, __LINE__, "nHops <= kMaxPsProgReferenceHops && \"program references lead in a circle\"");
    return nullptr;
}
