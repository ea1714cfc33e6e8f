#pragma once
// One run of text drawn in the font of a text resource. The instance turns UTF-8 or 16-bit text
// into glyph codes of the font, lays them out on one line (kerning, vertical and horizontal
// alignment, an optional drop shadow) and writes them as sprites of a multi-page sprite set that
// its own graph draws: a group (core: the transform) with one shape, a copy of the descriptor's,
// whose shader is the font and whose geometry is the sprite set.
//
// With a shadow the sprite set holds 2n sprites for n glyphs: the shadow copies first (drawn
// behind), then the glyphs. Layout also keeps, per glyph, its placement (x, y) and size, which
// the glyph queries and Scroll read.
//
// Text comes from players and the network: a character the font lacks shows '?' (or glyph 0),
// and a glyph code outside the font is an empty glyph.

#include "XRm/XPlacedInstanceFaces.h"
#include "XRm/XResourceInstance.h"

#include "XMath/XColor.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class XMultiPageSpriteSet;
class XPsMultiTexFont;
class XPsShape;
class XTextDescriptor;

class XTextInstance : public XGraphBasedInstance
{
    QEL_DECLARE_CLASS()

public:
    // Alignment word: bits 0-1 vertical, bits 2-3 horizontal.
    static constexpr uint32_t kAlignCentre = 0;
    static constexpr uint32_t kAlignLeft = 4;
    static constexpr uint32_t kAlignRight = 8;

    XTextInstance();
    ~XTextInstance() override;

    static uint32_t GetStaticResourceType() { return kRDT_Text; }
    // IXTextInstance answers the game's face, IXResourceInstance the instance.
    HRESULT QueryInterface(const GUID& iid, void** ppv) override;
    uint32_t GetResourceType() override { return kRDT_Text; }
    const char* GetTypeName() override { return "XTextInstance"; }
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag) override;
    HRESULT Update(float) override { return S_OK; }
    uint8_t GetSectionId() override;
    void Recycle() override;
    virtual uint32_t GetAlignment() { return m_uAlignment; }

    HRESULT SetText(const char* pszText);
    HRESULT SetTextW(const char16_t* pszText);
    // Appends the UTF-8 characters of [pBegin, pEnd) from the pen (moved on in place), scaled,
    // in one colour, without a new layout.
    void AppendText(const char* pBegin, const char* pEnd, XVector3f& pen, const XVector2f& scale, uint32_t uColour);
    HRESULT LayoutGlyphs();
    HRESULT Refresh() { return LayoutGlyphs(); }

    float GetTextWidth();
    float GetScaledTextWidth();
    float GetSubstringWidth(uint32_t uStart, uint32_t uCount);
    uint32_t GetGlyphCount() const { return static_cast<uint32_t>(m_Glyphs.size()); }
    const std::vector<uint16_t>& GetGlyphs() const { return m_Glyphs; }
    HRESULT GetGlyphRect(uint32_t uIndex, XVector2f& position, XVector2f& size) const;
    uint32_t GetCharIndexAt(float x);
    float GetLineHeight();

    HRESULT SetAlignment(uint32_t uAlignment);
    HRESULT SetShadow(bool bOn);
    bool HasShadow() const { return (m_uTextFlags & kTextFlagShadow) != 0; }
    HRESULT SetColour(const XColor4ub& colour);
    // E_FAIL without a shadow.
    HRESULT SetShadowColour(const XColor4ub& colour);
    XColor4ub* GetForegroundColours(uint32_t& ruCount);
    XColor4ub* GetShadowColours(uint32_t& ruCount);
    void SetGradient(const XColor4ub* pTop, const XColor4ub* pBottom);
    // Only an instance with its own font copy (the resource's CloneShaders) has uniforms of its
    // own: otherwise reported, E_FAIL, and nothing changes.
    HRESULT SetUniformColours(const XColor4ub& colour0, const XColor4ub& colour1);
    bool HasTwoColourUniforms() const { return m_bHasTwoColourUniforms; }
    HRESULT SetDepthTest(bool bOn);
    HRESULT SetDepthWrite(bool bOn);
    HRESULT SetShapeFlags(uint32_t uValue);
    HRESULT SetProgramNames(const char* pszBase);
    // The marquee: lays the glyphs out at the running offset inside a box of fWidth and answers
    // the next offset, or -1 when the text fits and nothing scrolls.
    float Scroll(float fOffset, float fWidth);

    // Groups split at ';', names at ','; each name with its index among the list's names (-1,
    // reported, when absent).
    using NameGroups = std::vector<std::vector<std::pair<XString, int32_t>>>;
    static NameGroups ParseNameLists(const char* pszText, uint32_t uNameCount,
                                     const std::function<const char*(uint32_t)>& nameAt);

    XMultiPageSpriteSet* GetSpriteSet() const { return m_pMultiPageSpriteSet; }
    XPsMultiTexFont* GetFont() const { return m_pFont; }
    XPsShape* GetShape() const { return m_pShape; }
    XTextDescriptor* GetTextDescriptor() const;

    static uint32_t GetObjectCount() { return c_uObjectCount; }
    static uint32_t GetLiveCount() { return c_uLiveCount; }

private:
    friend class XTextInstanceFace;
    static constexpr uint8_t kTextFlagUpdateList = 1;
    static constexpr uint8_t kTextFlagShadow = 2;

    // Glyph of every character of the text, as the instance's descriptor maps it.
    void MapUtf8(const char* pText, const char* pEnd, std::vector<uint16_t>& rGlyphs) const;
    void CloneFontForUniforms();
    // A copy of the font as the shape's shader and the instance's font.
    XPsMultiTexFont* TakeFontCopy();
    // The first kerning triple of the resource's font whose keys are (c, previous c), by low byte.
    float GetLayoutKerning(uint32_t c, uint32_t uPrevious) const;
    void ShiftGlyphs(float dx);
    void ReleaseDrawing();

    QelPtr<XPsMultiTexFont> m_pFont;
    QelPtr<XMultiPageSpriteSet> m_pMultiPageSpriteSet;
    QelPtr<XPsShape> m_pShape;
    std::vector<uint16_t> m_Glyphs;
    std::vector<XVector2f> m_GlyphPositions;
    std::vector<XVector2f> m_GlyphSizes;
    uint32_t m_uAlignment = 0;
    bool m_bHasTwoColourUniforms = false;
    uint8_t m_uTextFlags = 0;
    XTextInstanceFace m_Face{*this};

    static inline uint32_t c_uObjectCount = 0;
    static inline uint32_t c_uLiveCount = 0;
};
