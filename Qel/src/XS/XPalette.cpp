/*
 * Registers the palette class, describes its fields and gives access to the colour table's bytes.
 * The table lives in a reference-counted array that the constructor takes from the array manager
 * and the destructor releases. Reading goes through GetData and writing through EditData, which
 * may put a different array into m_Data.
 */
#include "XS/XPalette.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS(XPalette, XContainer, &CLSID_XPalette, &XPalette::Setup);

namespace {

// Positions must follow the PaletteFormat values: kPaletteFormat_R5G5B5 is 2 and its name stands
// at position 2. The null ends the list.
constexpr const char* kPaletteFormatNames[] = {"kPaletteFormat_R8G8B8X8", "kPaletteFormat_R8G8B8A8",
                                               "kPaletteFormat_R5G5B5",   "kPaletteFormat_R5G6B5",
                                               "kPaletteFormat_NgcRGB5A3", "kPaletteFormat_Count",
                                               nullptr};
constexpr XFieldTypeParams kPaletteFormatParams = {"PaletteFormat", 0, kPaletteFormatNames};

}  // namespace

const XFieldRecord XPalette::c_fields[] = {
    XS::MakeRecord("ApiHandle", XCTR_FIELD_OFFSET(XPalette, m_ApiHandle), 0, XS::kTransientSingle,
                   &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("IndexSize", XCTR_FIELD_OFFSET(XPalette, m_IndexSize), 1, XS::kSingle, &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("Flags", XCTR_FIELD_OFFSET(XPalette, m_Flags), 2, XS::kSingle, &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("Format", XCTR_FIELD_OFFSET(XPalette, m_Format), 3, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kPaletteFormatParams, nullptr, kPaletteFormat_R8G8B8A8),
    XS::MakeRecord("Data", XCTR_FIELD_OFFSET(XPalette, m_Data), 4, XS::kArray, &XBase::Uint8TypeInfo::c_type),
};

XPalette::XPalette(XContainerClass& cls)
    : XContainer(cls),
      m_ApiHandle(0),
      m_IndexSize(0),
      m_Flags(0),
      m_Format(kPaletteFormat_R8G8B8A8),
      m_Data(QelArrayManager::c_manager.GetInitialValue())
{
    // A new palette is yet to be uploaded.
    SetChanged();
}

XPalette::~XPalette()
{
    // m_Data is set from construction on, so no null test is needed.
    m_Data->Release();
}

HRESULT XPalette::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XSFUint8Descriptor::Create(c_fields[1], &c_class);
    XSFUint8Descriptor::Create(c_fields[2], &c_class);
    XSFEnumDescriptor::Create(c_fields[3], &c_class);
    XMFUint8Descriptor::Create(&c_class, c_fields[4]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

const uint8_t* XPalette::GetData(uint32_t* pnBytes) const
{
    return static_cast<const uint8_t*>(XMFImpl::GetData(this, XCTR_FIELD_OFFSET(XPalette, m_Data), pnBytes));
}

// The size is not derived from IndexSize or Format, so the caller works it out: 4-bit indexes with
// a 32-bit format need 16 entries of 4 bytes, 64 in all, and 8-bit indexes need 1024. Nothing here
// marks the palette changed, and a pointer from an earlier GetData should be fetched again
// afterwards.
uint8_t* XPalette::EditData(uint32_t nBytes)
{
    return static_cast<uint8_t*>(XMFImpl::GetWritableData(this, XCTR_FIELD_OFFSET(XPalette, m_Data), nullptr, nBytes, 0, 1));
}
