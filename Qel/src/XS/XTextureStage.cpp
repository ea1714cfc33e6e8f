/*
 * Describes a texture stage's sampling settings, and a list of such stages, to the container
 * system and manages the references they hold. Each class pairs a table of field records with a
 * Setup that makes one descriptor for each record, so table, Setup and constructor have to change
 * together. A stage holds one counted reference, its TextureGen, which SetTextureGen swaps and the
 * destructor drops. The list is an array taken from the array manager, read through ReferenceAt,
 * grown through XMFImpl and released by the destructor.
 */
#include "XS/XTextureStage.h"

#include "XS/XSClassSetup.h"
#include "XS/XTextureGen.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

#include "XMath/XMathTypeInfo.h"

XCTR_IMPLEMENT_CLASS_EX(XTextureStage, XContainer, &CLSID_XTextureStage, &XTextureStage::Setup, 3,
                        XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XMultiTextureStage, XContainer, &CLSID_XMultiTextureStage, &XMultiTextureStage::Setup);

namespace {

// The enum's value is the index into this list: kAddressModeClamp is 3 and finds the fourth name.
// A name inserted in the middle would shift the later ones away from their values. The null ends
// the list.
constexpr const char* kAddressModeNames[] = {"kAddressModeInvalid", "kAddressModeRepeat", "kAddressModeMirror",
                                             "kAddressModeClamp", "kAddressModeBorder", nullptr};
constexpr XFieldTypeParams kAddressModeParams = {"AddressMode", 0, kAddressModeNames};

constexpr const char* kFilterModeNames[] = {"kFilterModeNone",        "kFilterModeNearest", "kFilterModeLinear",
                                            "kFilterModeAnisotropic", "kFilterModeNever",   "kFilterMode_Count",
                                            nullptr};
constexpr XFieldTypeParams kFilterModeParams = {"FilterMode", 0, kFilterModeNames};

constexpr XFieldTypeParams kStageTextureGenParams = {"XTextureGen", 0, nullptr};
constexpr XFieldTypeParams kMultiStageStageParams = {"XTextureStage", 0, nullptr};

}  // namespace

// Fields 2, 3, 5 and 11 are what older archives carried; they have no storage.
const XFieldRecord XTextureStage::c_fields[] = {
    XS::MakeRecord("ApiHandle", XCTR_FIELD_OFFSET(XTextureStage, m_ApiHandle), 0, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("MaxAnisotropy", XCTR_FIELD_OFFSET(XTextureStage, m_MaxAnisotropy), 1, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, nullptr, MakeFieldDefault(1.0f)),
    XS::MakeRecord("FourCC", 0, 2, XS::kObsoleteSingle, &XBase::XFourCCTypeInfo::c_type, nullptr, XS::kObsoleteFrom2),
    XS::MakeRecord("Enable", 0, 3, XS::kObsoleteSingle, &XBase::BooleanTypeInfo::c_type, nullptr, XS::kObsoleteFrom3),
    XS::MakeRecord("TexCoordIndex", XCTR_FIELD_OFFSET(XTextureStage, m_TexCoordIndex), 4, XS::kSingle,
                   &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("MaxMipMapLevel", 0, 5, XS::kObsoleteSingle, &XBase::Uint8TypeInfo::c_type, nullptr,
                   XS::kObsoleteFrom2),
    XS::MakeRecord("AddressModeS", XCTR_FIELD_OFFSET(XTextureStage, m_AddressModeS), 6, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kAddressModeParams, nullptr, kAddressModeRepeat),
    XS::MakeRecord("AddressModeT", XCTR_FIELD_OFFSET(XTextureStage, m_AddressModeT), 7, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kAddressModeParams, nullptr, kAddressModeRepeat),
    XS::MakeRecord("MagFilter", XCTR_FIELD_OFFSET(XTextureStage, m_MagFilter), 8, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kFilterModeParams, nullptr, kFilterModeLinear),
    XS::MakeRecord("MinFilter", XCTR_FIELD_OFFSET(XTextureStage, m_MinFilter), 9, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kFilterModeParams, nullptr, kFilterModeLinear),
    XS::MakeRecord("MipFilter", XCTR_FIELD_OFFSET(XTextureStage, m_MipFilter), 10, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kFilterModeParams, nullptr, kFilterModeNone),
    XS::MakeRecord("Matrix", 0, 11, XS::kObsoleteSingle, &XMath::XMatrix4fTypeInfo::c_type, nullptr, XS::kObsoleteFrom2),
    XS::MakeRecord("TextureGen", XCTR_FIELD_OFFSET(XTextureStage, m_TextureGen), 12, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kStageTextureGenParams, XS::kSchemaFrom2),
};

// The starting values repeat the defaults given in c_fields: 1 for anisotropy, repeat wrapping,
// linear filters and no mip filter. A default changed in one place only would make a new stage
// differ from what its records describe.
XTextureStage::XTextureStage(XContainerClass& cls)
    : XContainer(cls),
      m_ApiHandle(0),
      m_MaxAnisotropy(1.0f),
      m_TexCoordIndex(0),
      m_AddressModeS(kAddressModeRepeat),
      m_AddressModeT(kAddressModeRepeat),
      m_MagFilter(kFilterModeLinear),
      m_MinFilter(kFilterModeLinear),
      m_MipFilter(kFilterModeNone),
      m_TextureGen(nullptr)
{
    // A new stage's sampling settings are yet to be applied.
    SetChanged();
}

XTextureStage::~XTextureStage()
{
    XS::ReleaseReference(m_TextureGen);
}

HRESULT XTextureStage::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XSFFloat32Descriptor::Create(c_fields[1], &c_class);
    // Indices 2, 3, 5 and 11 get descriptors although no member stands behind them, because old
    // archives still hold their values. The offset 0 in their records is not the place of a real
    // value.
    XSFFourCCDescriptor::Create(c_fields[2], &c_class);
    XSFBoolDescriptor::Create(c_fields[3], &c_class);
    XSFUint8Descriptor::Create(c_fields[4], &c_class);
    XSFUint8Descriptor::Create(c_fields[5], &c_class);
    XSFEnumDescriptor::Create(c_fields[6], &c_class);
    XSFEnumDescriptor::Create(c_fields[7], &c_class);
    XSFEnumDescriptor::Create(c_fields[8], &c_class);
    XSFEnumDescriptor::Create(c_fields[9], &c_class);
    XSFEnumDescriptor::Create(c_fields[10], &c_class);
    XSFMatrix4fDescriptor::Create(c_fields[11], &c_class);
    XSFCtrDescriptor::Create(c_fields[12], &c_class);
    // Comes last, once the 13 descriptors exist; a new field needs its descriptor before this
    // call.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XTextureGen* XTextureStage::GetTextureGen() const
{
    // The member is a plain XContainer pointer and the cast is unchecked, so it relies on only
    // XTextureGen objects being stored. Null comes back as null.
    return static_cast<XTextureGen*>(m_TextureGen);
}

void XTextureStage::SetTextureGen(XTextureGen* pGen)
{
    XS::AssignReference(m_TextureGen, pGen);
}

// ---- XMultiTextureStage --------------------------------------------------------------------------

const XFieldRecord XMultiTextureStage::c_fields[] = {
    XS::MakeRecord("TextureStages", XCTR_FIELD_OFFSET(XMultiTextureStage, m_TextureStages), 0, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kMultiStageStageParams),
};

// The array pointer has to be valid from here on, since the count getter and the destructor use it
// without a null test. An empty list is the manager's initial value, not null.
XMultiTextureStage::XMultiTextureStage(XContainerClass& cls)
    : XContainer(cls), m_TextureStages(QelContainerArrayManager::c_manager.GetInitialValue())
{
    SetChanged();
}

XMultiTextureStage::~XMultiTextureStage()
{
    m_TextureStages->Release();
}

HRESULT XMultiTextureStage::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XTextureStage* XMultiTextureStage::GetTextureStage(uint32_t n) const
{
    return static_cast<XTextureStage*>(XS::ReferenceAt(m_TextureStages, n));
}

void XMultiTextureStage::AppendTextureStage(XTextureStage* pStage)
{
    // The helper gets the object and the field's offset instead of the array, so it can reach the
    // pointer itself; do not keep m_TextureStages in a local across this call. The new stage's
    // index, and so its texture unit, is the count before the call.
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XMultiTextureStage, m_TextureStages), pStage);
}
