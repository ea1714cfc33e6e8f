/*
 * Registers three shader classes that carry font data and gives callers writable access to their
 * arrays. Two of them, the single-texture font and the font page, are programmable-shader
 * instances with tables of their own; the third is a plain shader that holds a list of such pages
 * beside its own map, kerning and metrics. Each Setup pairs c_fields records with descriptors by
 * index, as the container system needs before the fields can be used. The Edit methods resize one
 * array and answer its storage for the caller to fill, with no check that related arrays have
 * equal counts.
 */
#include "XS/XPsTexFont.h"

#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

#include "XBase/XMFImpl.h"

XCTR_IMPLEMENT_CLASS(XPsTexFont, XPsShaderInstance, &CLSID_XPsTexFont, &XPsTexFont::Setup);
XCTR_IMPLEMENT_CLASS(XPsMultiTexFontPage, XPsShaderInstance, &CLSID_XPsMultiTexFontPage, &XPsMultiTexFontPage::Setup);
// Derives from XShader and not from XPsShaderInstance, so a cast to XPsShaderInstance fails for
// the font although it succeeds for each of its pages. Code that looks for a prototype, textures
// or uniforms has to go to the pages.
XCTR_IMPLEMENT_CLASS_EX(XPsMultiTexFont, XShader, &CLSID_XPsMultiTexFont, &XPsMultiTexFont::Setup, 2,
                        XContainerClass::kCategory);

namespace {

constexpr XFieldTypeParams kPsFontPageParams = {"XPsMultiTexFontPage", 0, nullptr};

}  // namespace

// Numbering starts at 8 both here and in XPsMultiTexFontPage: the two are siblings under
// XPsShaderInstance, so their numbers never meet in one object.
const XFieldRecord XPsTexFont::c_fields[] = {
    XS::MakeRecord("CharCoords", XCTR_FIELD_OFFSET(XPsTexFont, m_CharCoords), 8, XS::kArray,
                   &XMath::XCoord2fTypeInfo::c_type),
    XS::MakeRecord("CharSizes", XCTR_FIELD_OFFSET(XPsTexFont, m_CharSizes), 9, XS::kArray,
                   &XMath::XVector2fTypeInfo::c_type),
};

// Each element type here must agree with the type the matching Edit method casts to and takes the
// size of, for example Uint16 with uint16_t for CharacterMap. Otherwise entries would be read with
// the wrong size or meaning.
const XFieldRecord XPsMultiTexFontPage::c_fields[] = {
    XS::MakeRecord("CharacterMap", XCTR_FIELD_OFFSET(XPsMultiTexFontPage, m_CharacterMap), 8, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("GlyphCoords", XCTR_FIELD_OFFSET(XPsMultiTexFontPage, m_GlyphCoords), 9, XS::kArray,
                   &XMath::XCoord2fTypeInfo::c_type),
    XS::MakeRecord("GlyphSizes", XCTR_FIELD_OFFSET(XPsMultiTexFontPage, m_GlyphSizes), 10, XS::kArray,
                   &XMath::XVector2fTypeInfo::c_type),
    XS::MakeRecord("Bearings", XCTR_FIELD_OFFSET(XPsMultiTexFontPage, m_Bearings), 11, XS::kArray,
                   &XMath::XVector2fTypeInfo::c_type),
    XS::MakeRecord("Advances", XCTR_FIELD_OFFSET(XPsMultiTexFontPage, m_Advances), 12, XS::kArray,
                   &XBase::Float32TypeInfo::c_type),
};

// AsciiMap is what older archives carried; it has no storage.
const XFieldRecord XPsMultiTexFont::c_fields[] = {
    XS::MakeRecord("FontPages", XCTR_FIELD_OFFSET(XPsMultiTexFont, m_FontPages), 2, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kPsFontPageParams),
    XS::MakeRecord("AsciiMap", 0, 3, XS::kObsoleteArray, &XBase::Uint16TypeInfo::c_type, nullptr, XS::kObsoleteFrom2),
    XS::MakeRecord("CharacterMap", XCTR_FIELD_OFFSET(XPsMultiTexFont, m_CharacterMap), 4, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("DesignScale", XCTR_FIELD_OFFSET(XPsMultiTexFont, m_DesignScale), 5, XS::kSingle,
                   &XMath::XVector2fTypeInfo::c_type),
    XS::MakeRecord("Ascent", XCTR_FIELD_OFFSET(XPsMultiTexFont, m_Ascent), 6, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Descent", XCTR_FIELD_OFFSET(XPsMultiTexFont, m_Descent), 7, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type),
    XS::MakeRecord("Kerning", XCTR_FIELD_OFFSET(XPsMultiTexFont, m_Kerning), 8, XS::kArray,
                   &XBase::Uint16TypeInfo::c_type),
};

// ---- XPsTexFont ----------------------------------------------------------------------------------

XPsTexFont::XPsTexFont(XContainerClass& cls)
    : XPsShaderInstance(cls),
      m_CharCoords(QelArrayManager::c_manager.GetInitialValue()),
      m_CharSizes(QelArrayManager::c_manager.GetInitialValue())
{
}

// Releases only the arrays this class adds; the base destructor runs afterwards and sees to the
// shader instance's own.
XPsTexFont::~XPsTexFont()
{
    m_CharSizes->Release();
    m_CharCoords->Release();
}

HRESULT XPsTexFont::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCoord2fDescriptor::Create(&c_class, c_fields[0]);
    XMFVector2fDescriptor::Create(&c_class, c_fields[1]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Sizes CharCoords alone. After EditCharCoords(96) on a new font, CharSizes still has its initial
// count until EditCharSizes is called as well. The pointer answered holds until this array is next
// resized, since Resize is given the member's address and may replace the array.
XCoord2f* XPsTexFont::EditCharCoords(uint32_t nCount)
{
    return static_cast<XCoord2f*>(QelArray::Resize(&m_CharCoords, nCount, sizeof(XCoord2f), 0));
}

XVector2f* XPsTexFont::EditCharSizes(uint32_t nCount)
{
    return static_cast<XVector2f*>(QelArray::Resize(&m_CharSizes, nCount, sizeof(XVector2f), 0));
}

// ---- XPsMultiTexFontPage -------------------------------------------------------------------------

XPsMultiTexFontPage::XPsMultiTexFontPage(XContainerClass& cls)
    : XPsShaderInstance(cls),
      m_CharacterMap(QelArrayManager::c_manager.GetInitialValue()),
      m_GlyphCoords(QelArrayManager::c_manager.GetInitialValue()),
      m_GlyphSizes(QelArrayManager::c_manager.GetInitialValue()),
      m_Bearings(QelArrayManager::c_manager.GetInitialValue()),
      m_Advances(QelArrayManager::c_manager.GetInitialValue())
{
}

// All five pointers are set from the manager's initial value at construction, so a page that was
// never filled is released the same way as a full one.
XPsMultiTexFontPage::~XPsMultiTexFontPage()
{
    m_Advances->Release();
    m_Bearings->Release();
    m_GlyphSizes->Release();
    m_GlyphCoords->Release();
    m_CharacterMap->Release();
}

HRESULT XPsMultiTexFontPage::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The five calls follow the order of c_fields: map, coordinates, sizes, bearings, advances.
    // Sizes and bearings share a descriptor type, so swapping their records would not show up as a
    // type mismatch.
    XMFUint16Descriptor::Create(&c_class, c_fields[0]);
    XMFCoord2fDescriptor::Create(&c_class, c_fields[1]);
    XMFVector2fDescriptor::Create(&c_class, c_fields[2]);
    XMFVector2fDescriptor::Create(&c_class, c_fields[3]);
    XMFFloat32Descriptor::Create(&c_class, c_fields[4]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XCoord2f* XPsMultiTexFontPage::EditGlyphCoords(uint32_t nCount)
{
    return static_cast<XCoord2f*>(QelArray::Resize(&m_GlyphCoords, nCount, sizeof(XCoord2f), 0));
}

XVector2f* XPsMultiTexFontPage::EditGlyphSizes(uint32_t nCount)
{
    return static_cast<XVector2f*>(QelArray::Resize(&m_GlyphSizes, nCount, sizeof(XVector2f), 0));
}

// This is the page's own map, apart from the one XPsMultiTexFont keeps under the same field name;
// resizing one leaves the other alone. nCount is in entries, not bytes: 256 entries take 512
// bytes.
uint16_t* XPsMultiTexFontPage::EditCharacterMap(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_CharacterMap, nCount, sizeof(uint16_t), 0));
}

XVector2f* XPsMultiTexFontPage::EditBearings(uint32_t nCount)
{
    return static_cast<XVector2f*>(QelArray::Resize(&m_Bearings, nCount, sizeof(XVector2f), 0));
}

// Advances holds one float per entry, where bearings and sizes hold an XVector2f, so the element
// size passed to Resize differs from theirs.
float* XPsMultiTexFontPage::EditAdvances(uint32_t nCount)
{
    return static_cast<float*>(QelArray::Resize(&m_Advances, nCount, sizeof(float), 0));
}

// ---- XPsMultiTexFont -----------------------------------------------------------------------------

XPsMultiTexFont::XPsMultiTexFont(XContainerClass& cls)
    : XShader(cls),
      m_FontPages(QelContainerArrayManager::c_manager.GetInitialValue()),
      m_CharacterMap(QelArrayManager::c_manager.GetInitialValue()),
      m_DesignScale{0.0f, 0.0f},
      m_Ascent(0.0f),
      m_Descent(0.0f),
      m_Kerning(QelArrayManager::c_manager.GetInitialValue())
{
}

// Releasing the page list gives up the font's hold on it; a page that something else still
// references lives on.
XPsMultiTexFont::~XPsMultiTexFont()
{
    m_Kerning->Release();
    m_CharacterMap->Release();
    m_FontPages->Release();
}

HRESULT XPsMultiTexFont::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[0]);
    // AsciiMap gets a descriptor although no member backs it: the offset 0 in its record is a
    // filler and must not be read as a place in the object. Dropping the record would also shift
    // the indices of the five that follow.
    XMFUint16Descriptor::Create(&c_class, c_fields[1]);
    XMFUint16Descriptor::Create(&c_class, c_fields[2]);
    XSFVector2fDescriptor::Create(c_fields[3], &c_class);
    XSFFloat32Descriptor::Create(c_fields[4], &c_class);
    XSFFloat32Descriptor::Create(c_fields[5], &c_class);
    XMFUint16Descriptor::Create(&c_class, c_fields[6]);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// With two pages, n may be 0 or 1; 2 lies beyond the list and answers null. The cast is unchecked
// and relies on the class named in kPsFontPageParams.
XPsMultiTexFontPage* XPsMultiTexFont::GetPage(uint32_t n) const
{
    return static_cast<XPsMultiTexFontPage*>(XS::ReferenceAt(m_FontPages, n));
}

void XPsMultiTexFont::AppendPage(XPsMultiTexFontPage* pPage)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XPsMultiTexFont, m_FontPages), pPage);
}

void XPsMultiTexFont::SetPage(uint32_t n, XPsMultiTexFontPage* pPage)
{
    // SetContainer takes the page before the index, the reverse of this method's own order.
    XMFImpl::SetContainer(this, XCTR_FIELD_OFFSET(XPsMultiTexFont, m_FontPages), pPage, n);
}

uint16_t* XPsMultiTexFont::EditCharacterMap(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_CharacterMap, nCount, sizeof(uint16_t), 0));
}

// Kerning entries are unsigned 16-bit values, so they range from 0 to 65535.
uint16_t* XPsMultiTexFont::EditKerning(uint32_t nCount)
{
    return static_cast<uint16_t*>(QelArray::Resize(&m_Kerning, nCount, sizeof(uint16_t), 0));
}

// Hands the same attribute object to each page present now; pages appended or set later don't get
// it, and the font's own attributes are not changed. Null entries are skipped. The element pointer
// is taken once before the loop, which holds only as long as nothing in the loop changes
// m_FontPages.
void XPsMultiTexFont::SetPageAttribute(XAttribute* pAttribute)
{
    const auto* ppPages = static_cast<XContainer* const*>(m_FontPages->GetElements());
    for (uint32_t i = 0; i < m_FontPages->GetCount(); ++i)
        if (ppPages[i]) XShader::SetAttribute(static_cast<XShader*>(ppPages[i]), pAttribute);
}
