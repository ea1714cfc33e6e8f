#pragma once
// Screen-space text items drawn with a texture font: entry i of every array belongs to item i.
// Color, FontSize and Position hold as many entries as Text. Font is the texture font that draws
// them; its field takes nothing but a texture font.
//
// The arrays come from files: IsValid tells whether the counts keep the rule, and the renderer
// draws nothing of a set that does not.

#include "XS/XGeometry.h"

#include "XCtr/QelArray.h"

#include "XMath/XColor.h"
#include "XMath/XCoord.h"

#include "XBase/XString.h"

class XTexFont;

inline constexpr GUID CLSID_XScreenText = QelMakeGuid("{E6FDA4DD-AB56-4539-9528-900F611FCBC5}");

class XScreenText : public XGeometry
{
    XCTR_DECLARE_CLASS()

public:
    explicit XScreenText(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The held font, without a reference for the caller.
    XTexFont* GetFont() const;
    // References the new font before it releases the old one.
    void SetFont(XTexFont* pFont);

    uint32_t GetTextCount() const { return m_Text->GetCount(); }
    const XString* GetText() const { return static_cast<const XString*>(m_Text->GetElements()); }
    uint32_t GetColorCount() const { return m_Color->GetCount(); }
    const XColor4f* GetColor() const { return static_cast<const XColor4f*>(m_Color->GetElements()); }
    uint32_t GetFontSizeCount() const { return m_FontSize->GetCount(); }
    const uint16_t* GetFontSize() const { return static_cast<const uint16_t*>(m_FontSize->GetElements()); }
    uint32_t GetPositionCount() const { return m_Position->GetCount(); }
    const XCoord2f* GetPosition() const { return static_cast<const XCoord2f*>(m_Position->GetElements()); }

    // nCount writable entries of the object's own array; the entries kept keep their values.
    XString* EditText(uint32_t nCount);
    XColor4f* EditColor(uint32_t nCount);
    uint16_t* EditFontSize(uint32_t nCount);
    XCoord2f* EditPosition(uint32_t nCount);

    // Color, FontSize and Position each hold one entry per text item.
    bool IsValid() const;

    // Appends one line to each array, each made private first, so a copy that shares the arrays
    // keeps its lines. An array whose count differs from Text's is reported ("nOldCount ==
    // nOldCount2") and still gets its value at its own end.
    void AddText(const XString& text, const XCoord2f& position, uint16_t uFontSize, const XColor4f& color);
    // Empties the four arrays; Font stays.
    void Clear();

protected:
    ~XScreenText() override;

    XContainer* m_Font;
    QelArray* m_Text;
    QelArray* m_Color;
    QelArray* m_FontSize;
    QelArray* m_Position;

private:
    static void GetFontField(const XContainer* pCtr, void* pValue);
    static void SetFontField(XContainer* pCtr, const void* pValue);

    static const XFieldRecord c_fields[];
};
