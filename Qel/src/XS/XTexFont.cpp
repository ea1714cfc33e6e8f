/*
 * Registers three texture font classes and turns their coordinate and size tables into texture
 * rectangles. XTexFont and XMultiTexFontPage both answer through the free rectangle functions
 * here, which share one bounds check and differ only in how they treat v. XMultiTexFont holds
 * references to attributes and pages and leaves the rectangles to its pages. The Setup methods
 * pick field records by array position, so the record tables and the Setup bodies have to change
 * together.
 */
#include "XS/XTexFont.h"

#include "XS/XSClassSetup.h"
#include "XS/XTextureStage.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

#include "XBase/XMFImpl.h"

#include <algorithm>

XCTR_IMPLEMENT_CLASS(XTexFont, XSimpleShader, &CLSID_XTexFont, &XTexFont::Setup);
XCTR_IMPLEMENT_CLASS(XMultiTexFontPage, XShader, &CLSID_XMultiTexFontPage, &XMultiTexFontPage::Setup);
XCTR_IMPLEMENT_CLASS_EX(XMultiTexFont, XShader, &CLSID_XMultiTexFont, &XMultiTexFont::Setup, 2,
                        XContainerClass::kCategory);

namespace {

// These three give the class name that goes with a reference field's record; the getters further
// down cast to the same classes.
constexpr XFieldTypeParams kTexFontStageParams = {"XTextureStage", 0, nullptr};
constexpr XFieldTypeParams kTexFontAttributeParams = {"XAttribute", 0, nullptr};
constexpr XFieldTypeParams kTexFontPageParams = {"XMultiTexFontPage", 0, nullptr};

// The two entries of table n, or false with a report when either table is too short for it.
bool FontTableEntries(const QelArray* pCoords, const QelArray* pSizes, uint32_t n, XCoord2f* pAt, XVector2f* pSize)
{
    // The tables are sized separately, so the shorter one sets the limit: with 10 coordinates and
    // 8 sizes, index 8 is already refused.
    const uint32_t nCharCount = std::min(pCoords->GetCount(), pSizes->GetCount());
    if (n >= nCharCount) {
        QelAssertFailed(__FILE__, __LINE__, "nFrameNum < nCharCount");
        return false;
    }
    *pAt = static_cast<const XCoord2f*>(pCoords->GetElements())[n];
    *pSize = static_cast<const XVector2f*>(pSizes->GetElements())[n];
    return true;
}

}  // namespace

// On failure the function returns before it writes, so the caller's rectangle keeps its former
// contents.
bool XFontCellRect(const QelArray* pCoords, const QelArray* pSizes, uint32_t n, XFontRect* pRect)
{
    XCoord2f at{};
    XVector2f size{};
    if (!FontTableEntries(pCoords, pSizes, n, &at, &size)) return false;
    *pRect = {at.x, at.y, at.x + size.x, at.y + size.y};
    return true;
}

// The v range is mirrored because the table counts rows from the top. A glyph at (0.25, 0.125) of
// size (0.5, 0.25) gives u from 0.25 to 0.75, v0 = 1 - 0.375 = 0.625 and v1 = 1 - 0.125 = 0.875.
// Its bottom edge becomes v0, so v0 stays below v1 for a positive height.
bool XFontGlyphRect(const QelArray* pCoords, const QelArray* pSizes, uint32_t n, XFontRect* pRect)
{
    XCoord2f at{};
    XVector2f size{};
    if (!FontTableEntries(pCoords, pSizes, n, &at, &size)) return false;
    *pRect = {at.x, 1.0f - (at.y + size.y), at.x + size.x, 1.0f - at.y};
    return true;
}

// The field numbers 4 and 5 are not the array positions: Setup reaches these records as
// c_fields[0] and c_fields[1].
const XFieldRecord XTexFont::c_fields[] = {
    XS::MakeRecord("CharCoords", XCTR_FIELD_OFFSET(XTexFont, m_CharCoords), 4, XS::kArray,
                   &XMath::XCoord2fTypeInfo::c_type),
    XS::MakeRecord("CharSizes", XCTR_FIELD_OFFSET(XTexFont, m_CharSizes), 5, XS::kArray,
                   &XMath::XVector2fTypeInfo::c_type),
};

// The element type in each record has to agree with the descriptor class that Setup creates for
// the same position, for example Float32 for Advances at position 5.
const XFieldRecord XMultiTexFontPage::c_fields[] = {
    XS::MakeRecord("Texture", XCTR_FIELD_OFFSET(XMultiTexFontPage, m_Texture), 2, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kTexFontStageParams),
    XS::MakeRecord("CharacterMap", XCTR_FIELD_OFFSET(XMultiTexFontPage, m_CharacterMap), 3, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("GlyphCoords", XCTR_FIELD_OFFSET(XMultiTexFontPage, m_GlyphCoords), 4, XS::kArray,
                   &XMath::XCoord2fTypeInfo::c_type),
    XS::MakeRecord("GlyphSizes", XCTR_FIELD_OFFSET(XMultiTexFontPage, m_GlyphSizes), 5, XS::kArray,
                   &XMath::XVector2fTypeInfo::c_type),
    XS::MakeRecord("Bearings", XCTR_FIELD_OFFSET(XMultiTexFontPage, m_Bearings), 6, XS::kArray,
                   &XMath::XVector2fTypeInfo::c_type),
    XS::MakeRecord("Advances", XCTR_FIELD_OFFSET(XMultiTexFontPage, m_Advances), 7, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
};

// AsciiMap is what older archives carried; it has no storage.
const XFieldRecord XMultiTexFont::c_fields[] = {
    XS::MakeRecord("Attributes", XCTR_FIELD_OFFSET(XMultiTexFont, m_Attributes), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kTexFontAttributeParams),
    XS::MakeRecord("FontPages", XCTR_FIELD_OFFSET(XMultiTexFont, m_FontPages), 3, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kTexFontPageParams),
    XS::MakeRecord("AsciiMap", 0, 4, XS::kObsoleteArray, &XBase::Uint16TypeInfo::c_type, nullptr, XS::kObsoleteFrom2),
    XS::MakeRecord("CharacterMap", XCTR_FIELD_OFFSET(XMultiTexFont, m_CharacterMap), 5, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("DesignScale", XCTR_FIELD_OFFSET(XMultiTexFont, m_DesignScale), 6, XS::kSingle,
                   &XMath::XVector2fTypeInfo::c_type),
    XS::MakeRecord("Ascent", XCTR_FIELD_OFFSET(XMultiTexFont, m_Ascent), 7, XS::kSingle, &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Descent", XCTR_FIELD_OFFSET(XMultiTexFont, m_Descent), 8, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Kerning", XCTR_FIELD_OFFSET(XMultiTexFont, m_Kerning), 9, XS::kArray, &XBase::Uint16TypeInfo::c_type),
};

// ---- XTexFont ------------------------------------------------------------------------------------

XTexFont::XTexFont(XContainerClass& cls)
    : XSimpleShader(cls),
      m_CharCoords(QelArrayManager::c_manager.GetInitialValue()),
      m_CharSizes(QelArrayManager::c_manager.GetInitialValue())
{
}

// Gives back the one reference held on each table, whether that is still the initial array or one
// that Resize or a load put there.
XTexFont::~XTexFont()
{
    m_CharSizes->Release();
    m_CharCoords->Release();
}

// The descriptors are created first and CompleteSetup comes last, so the class is completed with
// its fields already described.
HRESULT XTexFont::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCoord2fDescriptor::Create(&c_class, c_fields[0]);
    XMFVector2fDescriptor::Create(&c_class, c_fields[1]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Uses the same minimum as the bounds check of GetCellRect, so each index below this count gets a
// rectangle.
uint32_t XTexFont::GetCellCount() const
{
    return std::min(m_CharCoords->GetCount(), m_CharSizes->GetCount());
}

// Changes this table only. To add cells, resize the sizes to the same count as well, or
// GetCellCount stays at the shorter length.
XCoord2f* XTexFont::EditCharCoords(uint32_t nCount)
{
    return static_cast<XCoord2f*>(QelArray::Resize(&m_CharCoords, nCount, sizeof(XCoord2f), 0));
}

XVector2f* XTexFont::EditCharSizes(uint32_t nCount)
{
    return static_cast<XVector2f*>(QelArray::Resize(&m_CharSizes, nCount, sizeof(XVector2f), 0));
}

// ---- XMultiTexFontPage ---------------------------------------------------------------------------

XMultiTexFontPage::XMultiTexFontPage(XContainerClass& cls)
    : XShader(cls),
      m_Texture(nullptr),
      m_CharacterMap(QelArrayManager::c_manager.GetInitialValue()),
      m_GlyphCoords(QelArrayManager::c_manager.GetInitialValue()),
      m_GlyphSizes(QelArrayManager::c_manager.GetInitialValue()),
      m_Bearings(QelArrayManager::c_manager.GetInitialValue()),
      m_Advances(QelArrayManager::c_manager.GetInitialValue())
{
}

// The stage is null until one is set, so it goes through the reference helper; the arrays begin as
// the initial array and are released directly.
XMultiTexFontPage::~XMultiTexFontPage()
{
    XS::ReleaseReference(m_Texture);
    m_CharacterMap->Release();
    m_GlyphCoords->Release();
    m_GlyphSizes->Release();
    m_Bearings->Release();
    m_Advances->Release();
}

HRESULT XMultiTexFontPage::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The single-field descriptors take the record first and the class second, while the array
    // descriptors below take them the other way round.
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[1]);
    XMFCoord2fDescriptor::Create(&c_class, c_fields[2]);
    XMFVector2fDescriptor::Create(&c_class, c_fields[3]);
    XMFVector2fDescriptor::Create(&c_class, c_fields[4]);
    XMFFloat32Descriptor::Create(&c_class, c_fields[5]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XTextureStage* XMultiTexFontPage::GetTexture() const
{
    // The member is stored as a plain XContainer pointer, and the cast does not check the class.
    // It relies on SetTexture's parameter type and on the class name in the field's record.
    return static_cast<XTextureStage*>(m_Texture);
}

void XMultiTexFontPage::SetTexture(XTextureStage* pStage)
{
    XS::AssignReference(m_Texture, pStage);
}

// Glyph g needs an entry in this table and in the sizes, so both have to reach g + 1 entries
// before GetGlyphRect answers for it.
XCoord2f* XMultiTexFontPage::EditGlyphCoords(uint32_t nCount)
{
    return static_cast<XCoord2f*>(QelArray::Resize(&m_GlyphCoords, nCount, sizeof(XCoord2f), 0));
}

XVector2f* XMultiTexFontPage::EditGlyphSizes(uint32_t nCount)
{
    return static_cast<XVector2f*>(QelArray::Resize(&m_GlyphSizes, nCount, sizeof(XVector2f), 0));
}

// ---- XMultiTexFont -------------------------------------------------------------------------------

XMultiTexFont::XMultiTexFont(XContainerClass& cls)
    : XShader(cls),
      m_Attributes(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_FontPages(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_CharacterMap(QelArrayManager::c_manager.GetInitialValue()),
      m_DesignScale{0.0f, 0.0f},
      m_Ascent(0.0f),
      m_Descent(0.0f),
      m_Kerning(QelArrayManager::c_manager.GetInitialValue())
{
}

// Releasing a list drops the font's reference to the array; the pages and attributes are not
// released one by one here.
XMultiTexFont::~XMultiTexFont()
{
    m_Kerning->Release();
    m_CharacterMap->Release();
    m_FontPages->Release();
    m_Attributes->Release();
}

// Positions 0 to 7 stand for the field numbers 2 to 9. Position 2 is AsciiMap, which gets a
// descriptor although no member backs it; taking its record out would shift the positions of all
// the fields after it.
HRESULT XMultiTexFont::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    XMFCtrDescriptor::Create(&c_class, c_fields[1]);
    XMFUint16Descriptor::Create(&c_class, c_fields[2]);
    XMFUint16Descriptor::Create(&c_class, c_fields[3]);
    XSFVector2fDescriptor::Create(c_fields[4], &c_class);
    XSFFloat32Descriptor::Create(c_fields[5], &c_class);
    XSFFloat32Descriptor::Create(c_fields[6], &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[7]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XAttribute* XMultiTexFont::GetAttribute(uint32_t n) const
{
    // A null answer from ReferenceAt passes through the cast unchanged, so callers have to test
    // for it.
    return static_cast<XAttribute*>(XS::ReferenceAt(m_Attributes, n));
}

void XMultiTexFont::AppendAttribute(XAttribute* pAttribute)
{
    // The list is named by its owner and its byte offset, the same offset that the Attributes
    // record holds.
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XMultiTexFont, m_Attributes), pAttribute);
}

XMultiTexFontPage* XMultiTexFont::GetPage(uint32_t n) const
{
    return static_cast<XMultiTexFontPage*>(XS::ReferenceAt(m_FontPages, n));
}

// The order of the calls matters, because a page's position in the list is the high byte of the
// codes it serves. Code 0x0141 is looked up on page 1 at glyph 0x41, so the page for codes 0 to
// 255 has to be appended first.
void XMultiTexFont::AppendPage(XMultiTexFontPage* pPage)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XMultiTexFont, m_FontPages), pPage);
}
