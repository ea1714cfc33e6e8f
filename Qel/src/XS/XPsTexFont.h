#pragma once
// The programmable-shader twins of the texture fonts (XS/XTexFont.h): the same glyph tables, the
// same cell and glyph rules, drawn through a programmable-shader instance.
//   XPsTexFont           an instance whose texture (an entry of Textures) holds the cells;
//   XPsMultiTexFont      a font spread over pages: glyph code c lies on page c >> 8, at glyph
//                        c & 0xFF of that page; it has no attribute list of its own;
//   XPsMultiTexFontPage  one page: a whole shader instance with its texture and glyph tables.
// Setters only store (references are swapped with counting).

#include "XS/XPsShaderInstance.h"
#include "XS/XTexFont.h"

#include "XCtr/QelArray.h"

#include <algorithm>

inline constexpr GUID CLSID_XPsTexFont = QelMakeGuid("{F1735C25-D48C-44E4-80CE-4A535E74A0FF}");
inline constexpr GUID CLSID_XPsMultiTexFontPage = QelMakeGuid("{AFAC2B85-8386-442B-8440-85BC165C5C9C}");
inline constexpr GUID CLSID_XPsMultiTexFont = QelMakeGuid("{5DB42438-C94D-4BA8-8AE3-735CF599E458}");

class XPsTexFont : public XPsShaderInstance
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsTexFont(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool GetCellRect(uint32_t n, XFontRect* pRect) const { return XFontCellRect(m_CharCoords, m_CharSizes, n, pRect); }
    // The cells both tables hold.
    uint32_t GetCellCount() const { return std::min(m_CharCoords->GetCount(), m_CharSizes->GetCount()); }
    // nCount writable entries of the font's own tables; the entries kept keep their values.
    XCoord2f* EditCharCoords(uint32_t nCount);
    XVector2f* EditCharSizes(uint32_t nCount);
    uint32_t GetCharCoordCount() const { return m_CharCoords->GetCount(); }
    const XCoord2f* GetCharCoords() const { return static_cast<const XCoord2f*>(m_CharCoords->GetElements()); }
    uint32_t GetCharSizeCount() const { return m_CharSizes->GetCount(); }
    const XVector2f* GetCharSizes() const { return static_cast<const XVector2f*>(m_CharSizes->GetElements()); }

protected:
    ~XPsTexFont() override;

    QelArray* m_CharCoords;
    QelArray* m_CharSizes;

private:
    static const XFieldRecord c_fields[];
};

class XPsMultiTexFontPage : public XPsShaderInstance
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsMultiTexFontPage(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    bool GetGlyphRect(uint32_t n, XFontRect* pRect) const
    {
        return XFontGlyphRect(m_GlyphCoords, m_GlyphSizes, n, pRect);
    }
    XCoord2f* EditGlyphCoords(uint32_t nCount);
    XVector2f* EditGlyphSizes(uint32_t nCount);
    uint16_t* EditCharacterMap(uint32_t nCount);
    XVector2f* EditBearings(uint32_t nCount);
    float* EditAdvances(uint32_t nCount);

    // The glyph tables: per glyph its code point, size, bearing and advance.
    uint32_t GetCharacterMapCount() const { return m_CharacterMap->GetCount(); }
    const uint16_t* GetCharacterMap() const { return static_cast<const uint16_t*>(m_CharacterMap->GetElements()); }
    uint32_t GetGlyphSizeCount() const { return m_GlyphSizes->GetCount(); }
    const XVector2f* GetGlyphSizes() const { return static_cast<const XVector2f*>(m_GlyphSizes->GetElements()); }
    uint32_t GetBearingCount() const { return m_Bearings->GetCount(); }
    const XVector2f* GetBearings() const { return static_cast<const XVector2f*>(m_Bearings->GetElements()); }
    uint32_t GetAdvanceCount() const { return m_Advances->GetCount(); }
    const float* GetAdvances() const { return static_cast<const float*>(m_Advances->GetElements()); }

protected:
    ~XPsMultiTexFontPage() override;

    QelArray* m_CharacterMap;
    QelArray* m_GlyphCoords;
    QelArray* m_GlyphSizes;
    QelArray* m_Bearings;
    QelArray* m_Advances;

private:
    static const XFieldRecord c_fields[];
};

class XPsMultiTexFont : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPsMultiTexFont(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetPageCount() const { return m_FontPages->GetCount(); }
    // Null beyond the list, with a report.
    XPsMultiTexFontPage* GetPage(uint32_t n) const;
    void AppendPage(XPsMultiTexFontPage* pPage);
    // Replaces page n (which must exist) with pPage.
    void SetPage(uint32_t n, XPsMultiTexFontPage* pPage);
    // Glyph code per character index (index 0 is no character).
    uint32_t GetCharacterMapCount() const { return m_CharacterMap->GetCount(); }
    const uint16_t* GetCharacterMap() const { return static_cast<const uint16_t*>(m_CharacterMap->GetElements()); }
    uint16_t* EditCharacterMap(uint32_t nCount);
    // Triples: first glyph code, second glyph code, signed adjustment in 1/256 units.
    uint32_t GetKerningCount() const { return m_Kerning->GetCount(); }
    const uint16_t* GetKerning() const { return static_cast<const uint16_t*>(m_Kerning->GetElements()); }
    uint16_t* EditKerning(uint32_t nCount);
    const XVector2f& GetDesignScale() const { return m_DesignScale; }
    void SetDesignScale(const XVector2f& scale) { m_DesignScale = scale; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float fAscent) { m_Ascent = fAscent; }
    float GetDescent() const { return m_Descent; }
    void SetDescent(float fDescent) { m_Descent = fDescent; }

    // Puts the attribute into every page's render attributes (XShader::SetAttribute): it
    // replaces a page's attribute of its class or a derived one, else it is appended.
    void SetPageAttribute(XAttribute* pAttribute);

protected:
    ~XPsMultiTexFont() override;

    QelArray* m_FontPages;
    QelArray* m_CharacterMap;
    XVector2f m_DesignScale;
    float m_Ascent;
    float m_Descent;
    QelArray* m_Kerning;

private:
    static const XFieldRecord c_fields[];
};
