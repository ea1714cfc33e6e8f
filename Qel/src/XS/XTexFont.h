#pragma once
// Texture fonts: text and sprites drawn from cells of texture atlases.
//   XTexFont           a simple shader whose texture holds cells; cell i is the rectangle from
//                      CharCoords[i] of size CharSizes[i] in texture space (sprite frames and
//                      character codes index it);
//   XMultiTexFont      a font spread over pages: glyph code c lies on page c >> 8, at glyph c & 0xFF
//                      of that page, with per-glyph metrics for layout;
//   XMultiTexFontPage  one page: its texture stage and glyph tables. GlyphCoords give a glyph's
//                      top-left corner with v counted from the top of the image.
// The character maps, kerning, bearings, advances and design scale are carried for the text
// layout. Setters only store (references are swapped with counting).
//
// The tables come from files: a rectangle is answered only for an index below the length of
// both tables it reads; any other index is reported.

#include "XS/XShader.h"

#include "XCtr/QelArray.h"

#include "XMath/XCoord.h"
#include "XMath/XVector2.h"

inline constexpr GUID CLSID_XTexFont = QelMakeGuid("{1AFF34EE-AE4F-45B3-A669-E60BFEFEB727}");
inline constexpr GUID CLSID_XMultiTexFontPage = QelMakeGuid("{10003B16-5AA5-40E1-8959-F9BF067DD4BC}");
inline constexpr GUID CLSID_XMultiTexFont = QelMakeGuid("{933DD818-FFC9-4034-BA1C-CFAC496E0281}");

// A rectangle in texture space: u from u0 to u1, v from v0 to v1.
struct XFontRect
{
    float u0, v0, u1, v1;

    bool operator==(const XFontRect&) const = default;
};

// The rules every font class shares. Cell i: (u, v) = pCoords[i], (w, h) = pSizes[i], the
// rectangle from (u, v) to (u + w, v + h). Glyph g of a page: (x, y) = pCoords[g], (w, h) =
// pSizes[g], u from x to x + w and v from 1 - (y + h) to 1 - y (the page's rows count from the
// top). An index not below both counts is reported ("nFrameNum < nCharCount") and answers false.
bool XFontCellRect(const QelArray* pCoords, const QelArray* pSizes, uint32_t n, XFontRect* pRect);
bool XFontGlyphRect(const QelArray* pCoords, const QelArray* pSizes, uint32_t n, XFontRect* pRect);

class XTexFont : public XSimpleShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XTexFont(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The cells both tables describe.
    uint32_t GetCellCount() const;
    bool GetCellRect(uint32_t n, XFontRect* pRect) const { return XFontCellRect(m_CharCoords, m_CharSizes, n, pRect); }
    // nCount writable entries of the font's own tables; the entries kept keep their values.
    XCoord2f* EditCharCoords(uint32_t nCount);
    XVector2f* EditCharSizes(uint32_t nCount);

protected:
    ~XTexFont() override;

    QelArray* m_CharCoords;
    QelArray* m_CharSizes;

private:
    static const XFieldRecord c_fields[];
};

class XMultiTexFontPage : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XMultiTexFontPage(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    XTextureStage* GetTexture() const;
    void SetTexture(XTextureStage* pStage);
    bool GetGlyphRect(uint32_t n, XFontRect* pRect) const
    {
        return XFontGlyphRect(m_GlyphCoords, m_GlyphSizes, n, pRect);
    }
    XCoord2f* EditGlyphCoords(uint32_t nCount);
    XVector2f* EditGlyphSizes(uint32_t nCount);

protected:
    ~XMultiTexFontPage() override;

    XContainer* m_Texture;
    QelArray* m_CharacterMap;
    QelArray* m_GlyphCoords;
    QelArray* m_GlyphSizes;
    QelArray* m_Bearings;
    QelArray* m_Advances;

private:
    static const XFieldRecord c_fields[];
};

class XMultiTexFont : public XShader
{
    XCTR_DECLARE_CLASS()

public:
    explicit XMultiTexFont(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetAttributeCount() const { return m_Attributes->GetCount(); }
    // Null beyond the list, with a report.
    XAttribute* GetAttribute(uint32_t n) const;
    void AppendAttribute(XAttribute* pAttribute);
    uint32_t GetPageCount() const { return m_FontPages->GetCount(); }
    // Null beyond the list, with a report.
    XMultiTexFontPage* GetPage(uint32_t n) const;
    void AppendPage(XMultiTexFontPage* pPage);
    // The two lists as they stand, for walks over them.
    const QelArray* GetAttributeArray() const { return m_Attributes; }
    const QelArray* GetPageArray() const { return m_FontPages; }
    const XVector2f& GetDesignScale() const { return m_DesignScale; }
    void SetDesignScale(const XVector2f& scale) { m_DesignScale = scale; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float fAscent) { m_Ascent = fAscent; }
    float GetDescent() const { return m_Descent; }
    void SetDescent(float fDescent) { m_Descent = fDescent; }

protected:
    ~XMultiTexFont() override;

    QelArray* m_Attributes;
    QelArray* m_FontPages;
    QelArray* m_CharacterMap;
    XVector2f m_DesignScale;
    float m_Ascent;
    float m_Descent;
    QelArray* m_Kerning;

private:
    static const XFieldRecord c_fields[];
};
