#pragma once
// A text resource: a font set up for drawing strings. The descriptor holds a group with one shape
// whose shader is a multi-page texture font, the colours and shadow offset strings drawn with it
// get, and a map from code points to the font's glyphs; every string on screen is an
// XTextInstance of the class's pool. It answers what layout and wrapping need: the glyph of a
// character, the width of a run of glyphs or of a string (with kerning), and how much of a
// string fits a width.
//
// A glyph code is 16 bits: the page in the high byte, the glyph of the page in the low byte. A
// glyph code whose page or glyph lies outside the font (a map read from a file may hold such) is
// an empty glyph, with no advance, size or bearing, reported once per descriptor.

#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XRmSharedStates.h"

#include "app/IXResourceManagers.h"

#include "XMath/XColor.h"
#include "XMath/XVector2.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class XInteriorNode;
class XPsMultiTexFont;
class XPsMultiTexFontPage;
class XPsShape;
class XTextInstance;

inline constexpr GUID CLSID_XTextDescriptor = QelMakeGuid("{A6953B5D-3893-48F6-94F1-B5FBEFA1C372}");

class XTextDescriptor : public XBaseResourceDescriptor, public IXTextDescriptor
{
    QEL_DECLARE_CLASS()

public:
    // The game measures texts through IXTextDescriptor.
    QEL_BEGIN_INTERFACE_MAP(XTextDescriptor)
        QEL_INTERFACE_ENTRY(IXTextDescriptor)
        QEL_INTERFACE_ENTRY_CHAIN(XBaseResourceDescriptor)
    QEL_END_INTERFACE_MAP()
    uint32_t AddRef() override { return XBaseResourceDescriptor::AddRef(); }
    uint32_t Release() override { return XBaseResourceDescriptor::Release(); }
    float MeasureText(const char* pBegin, const char* pEnd) override { return GetTextWidthUtf8(pBegin, pEnd); }

    static constexpr uint16_t kFlagDepthWrite = 0x0001;
    static constexpr uint16_t kFlagDepthTest = 0x0002;
    static constexpr uint16_t kFlagAdditive = 0x0010;
    static constexpr uint16_t kFlagShadow = 0x0200;
    static constexpr uint16_t kFlagRenderHint = 0x0400;
    static constexpr uint32_t kMaxMapEntries = 0x10000;

    // One character of the map: entries ascend by code point.
    struct UnicodeMapEntry
    {
        uint16_t Unicode;
        uint16_t MappedVal;
        uint16_t Index;
    };

    XTextDescriptor();

    static uint32_t GetStaticType() { return kRDT_Text; }
    // Hands the class's pool to the manager.
    static void RegisterInstancePool();

    // A map that is not ascending is sorted, with a report. The map is read entry by entry, so a
    // count a file gives costs nothing until the entries are there; a count above one entry per
    // 16-bit code point is refused (E_FAIL).
    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;
    // Takes the registered descriptor's flags and finds shape and font under this one's group;
    // a group without a child answers E_FAIL and leaves the descriptor unloaded.
    HRESULT CopyFrom(IXBaseResourceDescriptor* pSource) override;
    uint32_t GetType() override { return kRDT_Text; }
    const char* GetTypeName() override { return "Text"; }
    HRESULT Load() override;
    HRESULT PostLoad() override;
    HRESULT Unload() override;
    HRESULT CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag) override;
    HRESULT ReleaseInstance(IXResourceInstance* pInstance) override;
    int32_t FindFirstInstance() override;
    IXResourceInstance* GetNextInstance(int32_t& rnPosition) override;

    // Widths of a 16-bit or UTF-8 text up to pEnd (null: up to the terminating 0), kerning
    // included. UTF-8 code points are cut to 16 bits; a sequence that does not decode ends the
    // text there.
    float GetTextWidth(const char16_t* pText, const char16_t* pEnd);
    float GetTextWidthUtf8(const char* pText, const char* pEnd);
    // How many characters (or bytes) of the text fit in fWidth at scale fScale, counting glyph
    // widths only. A font without pages or with a unit height of 0 or less fits nothing; a UTF-8
    // sequence that does not decode makes the UTF-8 operations answer 0.
    uint32_t GetFittingCharCountUtf8(const char* pText, float fWidth, float fScale);
    uint32_t GetFittingCharCount(const char16_t* pText, float fWidth, float fScale);
    uint32_t GetFittingByteCountUtf8(const char* pText, float fWidth, float fScale);

    HRESULT SetDepthWrite(bool bOn);
    HRESULT SetDepthTest(bool bOn);
    HRESULT SetAdditiveBlend(bool bOn);
    HRESULT SetPolygonOffset(float fZOffset, float fSlopeScale);
    // Rebuilds the map from the font's character map: ascending code points, Index 1 to n in
    // character-map order.
    HRESULT BuildUnicodeMap();

    // The glyph of the code unit, else that of '?', else 0.
    uint16_t MapCodePoint(uint16_t uCode) const;
    float GetGlyphRunWidth(const uint16_t* pFrom, const uint16_t* pTo);
    float GetKerning(uint16_t uFirst, uint16_t uSecond) const;

    // A glyph's metrics; an empty glyph (all zero) for a code outside the font, reported once.
    struct GlyphMetrics
    {
        XVector2f size;
        XVector2f bearing;
        float advance;
    };
    GlyphMetrics GetGlyphMetrics(uint16_t uGlyph);

    XInteriorNode* GetTextGroup() const { return m_pTextGroup; }
    XPsMultiTexFont* GetFont() const { return m_pMultiTexFont; }
    XPsShape* GetShape() const { return m_pShape; }
    void SetGraph(XInteriorNode* pGroup, XPsShape* pShape, XPsMultiTexFont* pFont);
    uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(uint16_t uFlags) { m_Flags = uFlags; }
    XVector2f GetShadowOffset() const { return {m_ShadowX, m_ShadowY}; }
    void SetShadowOffset(float x, float y) { m_ShadowX = x, m_ShadowY = y; }
    const XColor4ub& GetForegroundColour() const { return m_ForegroundColour; }
    void SetForegroundColour(const XColor4ub& colour) { m_ForegroundColour = colour; }
    const XColor4ub& GetBackgroundColour() const { return m_BackgroundColour; }
    void SetBackgroundColour(const XColor4ub& colour) { m_BackgroundColour = colour; }
    bool GetCloneShaders() const { return m_CloneShaders; }
    void SetCloneShaders(bool bClone) { m_CloneShaders = bClone; }
    const std::vector<UnicodeMapEntry>& GetUnicodeMap() const { return m_UnicodeMap; }
    void SetUnicodeMap(std::vector<UnicodeMapEntry> map) { m_UnicodeMap = std::move(map); }

    // The render attribute the class shares; null while no text descriptor lives.
    static XAttribute* GetSharedState(XRmSharedStates::State eState) { return c_States.GetAttribute(eState); }

protected:
    ~XTextDescriptor() override;

private:
    // Puts a shared attribute into every page of the font.
    void PutIntoPages(XAttribute* pAttribute);
    // The unit height of the fitting operations: the height of glyph 0 of the first page; 0
    // without one.
    float GetUnitHeight();
    template <class Next>
    uint32_t Fit(Next next, float fWidth, float fScale, bool bBytes, bool bExemptPrivate);

    QelPtr<XInteriorNode> m_pTextGroup;
    QelPtr<XPsMultiTexFont> m_pMultiTexFont;
    QelPtr<XPsShape> m_pShape;
    float m_ShadowX = 0.1f;
    float m_ShadowY = -0.1f;
    XColor4ub m_ForegroundColour{255, 255, 255, 255};
    XColor4ub m_BackgroundColour{0, 0, 0, 255};
    uint16_t m_Flags = 0;
    std::vector<UnicodeMapEntry> m_UnicodeMap;
    bool m_CloneShaders = false;
    bool m_bReportedBadGlyph = false;

    static XRmSharedStates c_States;
};
