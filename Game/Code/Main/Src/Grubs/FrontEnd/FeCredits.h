#pragma once
// The scrolling credits of the front end's credits screen. The record gives a heading size, a
// body size, a blank height and the key of a localised text; the text is parsed into lines once,
// when the item is built, and from then on the item only decides which lines fall inside its
// rectangle at the scroll offset and keeps one text instance per visible line.
//
// The text's codes: "/" ends a line, "#" right after it starts a heading, "^" right after it adds
// the blank height, and text at the very start is a body line. Trailing spaces are trimmed and a
// line of spaces is dropped; a line longer than kMaxLineChars is cut there, reported. A text
// ending in "/" is reported and keeps the lines before it. A key without a localised text is
// itself the text. Line centres and the total height are in text coordinates, y down from the first
// line; the scroll offset is where the item's top edge stands, minus its height at the start.
//
// Headless no instance is made; the lines and the scroll run the same.
//
// Type tree: FeCredits, BaseItemImpl, ObjectImpl.

#include "Grubs/Gui/GuiBaseItemImpl.h"

#include "XBase/QelPtr.h"
#include "XMath/XColor.h"

#include <cstdint>
#include <vector>

class IXTextInstance;

enum FeCreditsFlag : uint32_t
{
    kFeCreditsFlag_Dirty = 0x4000000,  // the visible lines are laid out again at the next load
};

class FeCredits : public Gui::BaseItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeCredits");
    static constexpr uint32_t kMaxLineChars = 575;
    static constexpr uint32_t kHeadingColour = 0xFF343F5B;  // a, r, g, b
    static constexpr uint32_t kBodyColour = 0xFFDEF4FF;
    static constexpr const char* kFont = "Font";

    struct Style
    {
        float Size = 0.0f;
        float LineHeight = 0.0f;  // Size x 1.1
        XColor4ub Colour{};
    };

    struct Line
    {
        const Style* pStyle = nullptr;
        Gui::Text Text;
        float Position = 0.0f;  // the line's centre
    };

    explicit FeCredits(Gui::DataCursor& Cursor);
    ~FeCredits() override;

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    void Load() override;
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;
    void Unload() override;

    // True once the whole text has passed the item's top edge.
    bool SetScroll(float Offset);
    bool ScrollSlow() { return SetScroll(m_ScrollOffset + 1.0f); }
    bool ScrollFast() { return SetScroll(m_ScrollOffset + 5.0f); }
    float GetScroll() const { return m_ScrollOffset; }

    const std::vector<Line>& GetLines() const { return m_Lines; }
    float GetTotalHeight() const { return m_TotalHeight; }
    // The lines laid out at the last load (slots from 0).
    uint32_t GetVisibleCount() const { return m_VisibleCount; }
    IXTextInstance* GetInstance(uint32_t uSlot) const;

private:
    struct Slot
    {
        QelPtr<IXTextInstance> pInstance;
        const char* pszShown = nullptr;  // the text the instance holds
        Gui::ChildLayout Placement;
    };

    void Parse(const char* pszText);
    void Emit(const Style& LineStyle, std::string& Chars);
    void SetSlot(uint32_t uSlot, const Line& Visible, float Centre, float Height);

    float m_ScrollOffset = 0.0f;
    float m_BlankHeight = 0.0f;
    Style m_Heading;
    Style m_Body;
    std::vector<Line> m_Lines;
    float m_TotalHeight = 0.0f;
    Gui::Text m_Key;
    std::vector<Slot> m_Slots;
    uint32_t m_VisibleCount = 0;
};
