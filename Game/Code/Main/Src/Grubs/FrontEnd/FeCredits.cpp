/*
 * Turns a marked-up credits text into positioned lines once, in the constructor, then draws the
 * ones inside the item's rectangle as it scrolls. SetScroll and Unload only mark the layout dirty;
 * the next Load, which Draw runs before placing anything, picks the visible lines and fills the
 * slots from 0 without gaps. Lines point at the item's own two styles, and slots remember text by
 * pointer, so both rely on the line list staying unchanged after construction.
 */
#include "Grubs/FrontEnd/FeCredits.h"

#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kLineSpacing = 1.1f;

// Unpacks the colour from the top byte down: 0xFF343F5B gives red 0x34, green 0x3F, blue 0x5B and
// alpha 0xFF.
FeCredits::Style MakeStyle(float Size, uint32_t Argb)
{
    return {Size, Size * kLineSpacing,
            XColor4ub{static_cast<uint8_t>(Argb >> 16), static_cast<uint8_t>(Argb >> 8), static_cast<uint8_t>(Argb),
                      static_cast<uint8_t>(Argb >> 24)}};
}

}  // namespace

// The reads follow the record's order. Both styles must be made before Parse, because Emit
// advances by their line heights.
FeCredits::FeCredits(Gui::DataCursor& Cursor) : Gui::BaseItemImpl(Cursor)
{
    float HeadingSize = 0.0f;
    float BodySize = 0.0f;
    Cursor.Read(HeadingSize);
    Cursor.Read(BodySize);
    Cursor.Read(m_BlankHeight);
    Cursor.ReadName(m_Key);
    m_Heading = MakeStyle(HeadingSize, kHeadingColour);
    m_Body = MakeStyle(BodySize, kBodyColour);
    // One item height above the text: the window then covers -height to 0, so the first line
    // starts just below the bottom edge and scrolls in.
    m_ScrollOffset = -GetHeight();
    Gui::Text Localised;
    const uint32_t uId = Gui::Hash::Of(m_Key.GetChars());
    Parse(!m_Key.IsEmpty() && Localised.SetFromId(uId) && !Localised.IsEmpty() ? Localised.GetChars() : m_Key.GetChars());
}

FeCredits::~FeCredits() = default;

Gui::ObjectImpl* FeCredits::Factory(Gui::DataCursor& Cursor)
{
    return new FeCredits(Cursor);
}

bool FeCredits::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || Gui::BaseItemImpl::IsKindOf(TypeId);
}

void FeCredits::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

// ---- Parsing ------------------------------------------------------------------------------

void FeCredits::Parse(const char* pszText)
{
    enum class State
    {
        kLineStart,
        kCode,
        kInLine,
    };
    State eState = State::kLineStart;
    const Style* pStyle = &m_Body;
    std::string Chars;
    bool bCut = false;
    const auto append = [&](char c) {
        if (Chars.size() < kMaxLineChars) Chars.push_back(c);
        else bCut = true;
    };
    // The loop has no end condition because each state treats the terminator differently. For
    // example "/#Art/Bob" gives the heading "Art", then the body line "Bob", which the terminator
    // emits.
    for (const char* p = pszText;; ++p) {
        const char c = *p;
        if (eState == State::kLineStart) {
            if (c == '\0') break;
            if (c == '/') {
                eState = State::kCode;
                continue;
            }
            // Also reached after "^", so text directly behind a blank is a body line.
            pStyle = &m_Body;
            append(c);
            eState = State::kInLine;
        } else if (eState == State::kCode) {
            if (c == '\0') {
                QelAssertFailed(__FILE__, __LINE__, "false && \"/<eof> is invalid code\"");
                break;
            }
            if (c == '^') {
                m_TotalHeight += m_BlankHeight;
                eState = State::kLineStart;
                continue;
            }
            // Only "#" is swallowed. Any other character is already the first one of a body line,
            // even a second "/".
            pStyle = c == '#' ? &m_Heading : &m_Body;
            if (c != '#') append(c);
            eState = State::kInLine;
        } else {
            if (c == '\0' || c == '/') {
                if (bCut) QelAssertFailed(__FILE__, __LINE__, "Chars.size() <= kMaxLineChars && \"credits line cut\"");
                bCut = false;
                Emit(*pStyle, Chars);
                if (c == '\0') break;
                eState = State::kCode;
                continue;
            }
            append(c);
        }
    }
    SetFlags(kFeCreditsFlag_Dirty, 0);
}

// Position is the line's centre, half a line height past the running total. With a line height of
// 22 the first two centres are 11 and 33 and the total ends at 44. A dropped line adds no height.
void FeCredits::Emit(const Style& LineStyle, std::string& Chars)
{
    while (!Chars.empty() && Chars.back() == ' ') Chars.pop_back();
    if (!Chars.empty()) {
        Line Parsed;
        Parsed.pStyle = &LineStyle;
        Parsed.Text.SetChars(Chars.data(), Chars.size());
        Parsed.Position = m_TotalHeight + LineStyle.LineHeight / 2.0f;
        m_TotalHeight = Parsed.Position + LineStyle.LineHeight / 2.0f;
        m_Lines.push_back(std::move(Parsed));
    }
    Chars.clear();
}

// ---- Scrolling and drawing ----------------------------------------------------------------

bool FeCredits::SetScroll(float Offset)
{
    m_ScrollOffset = Offset;
    SetFlags(kFeCreditsFlag_Dirty, 0);
    Gui::ScreenImpl::InvalidateLayout();
    return m_TotalHeight < Offset;
}

// Cuts lines at the item's edges. With height 100, scroll 0 and a line of size 20 centred at 95,
// the span 85 to 105 becomes 85 to 100, so centre 92.5 and height 15 go to the slot.
void FeCredits::Load()
{
    if (!AreAnyFlags(kFeCreditsFlag_Dirty)) return;
    const float Top = m_ScrollOffset;
    const float Bottom = Top + GetHeight();
    uint32_t uSlot = 0;
    for (const Line& Parsed : m_Lines) {
        const float Half = Parsed.pStyle->Size / 2.0f;
        const float LineTop = Parsed.Position - Half;
        const float LineBottom = Parsed.Position + Half;
        if (LineBottom < Top || LineTop > Bottom) continue;
        const float ClippedTop = std::max(Top, LineTop);
        const float ClippedBottom = std::min(Bottom, LineBottom);
        SetSlot(uSlot++, Parsed, (ClippedTop + ClippedBottom) / 2.0f, ClippedBottom - ClippedTop);
    }
    // Slots past the visible ones give up their instances but stay in the vector for later use.
    for (uint32_t i = uSlot; i < m_Slots.size(); ++i) {
        m_Slots[i].pInstance = nullptr;
        m_Slots[i].pszShown = nullptr;
    }
    m_VisibleCount = uSlot;
    SetFlags(0, kFeCreditsFlag_Dirty);
}

void FeCredits::SetSlot(uint32_t uSlot, const Line& Visible, float Centre, float Height)
{
    if (uSlot > m_Slots.size()) {
        QelAssertFailed(__FILE__, __LINE__, "Count <= m_Resources.GetTailSize()");
        return;
    }
    if (uSlot == m_Slots.size()) m_Slots.emplace_back();
    Slot& Target = m_Slots[uSlot];
    // A new instance holds no text yet, so the remembered pointer is cleared to force SetText
    // below.
    if (!Target.pInstance) {
        Target.pszShown = nullptr;
        Gui::RenderAccess::CreateInstance(kFont, IID_IXTextInstance, Target.pInstance);
    }
    if (Target.pInstance) {
        // The same line in the same slot keeps its glyphs: scrolling moves it, nothing more.
        if (Target.pszShown != Visible.Text.GetChars()) {
            Target.pInstance->SetText(Visible.Text.GetChars());
            Target.pszShown = Visible.Text.GetChars();
        }
        // Set each time, since a slot can pass from a heading to a body line.
        Target.pInstance->SetColour(Visible.pStyle->Colour);
    }
    // Converts y down from the text's start into y up from the item's middle: height 100, scroll 0
    // and centre 92.5 give -42.5.
    Target.Placement = {Visible.pStyle->Size, 0.0f, 0.0f, Height, 0.0f, GetHeight() / 2.0f + m_ScrollOffset - Centre, 0.0f};
}

int32_t FeCredits::Draw(int32_t Order, const Gui::ChildLayout& Transform)
{
    Gui::BaseItemImpl::Draw(Order, Transform);
    if (!AreAnyFlags(Gui::kBaseFlag_Shown)) {
        Unload();
        return Order;
    }
    Load();
    const Gui::ScreenMode& Mode = Gui::ScreenImpl::GetMode();
    const Gui::Transform3D Item = Gui::Transform3D::Compose(Mode.Transform, Transform);
    for (uint32_t i = 0; i < m_VisibleCount; ++i) {
        Slot& Drawn = m_Slots[i];
        if (!Drawn.pInstance) continue;
        Drawn.pInstance->SetLayer(Mode.LayerName, Order++);
        Drawn.pInstance->SetMatrix(Gui::RenderAccess::ToMatrix(Gui::Transform3D::Compose(Item, Drawn.Placement)));
    }
    return Order;
}

// The visible count stays as it was, so users of the slots must check for a null instance, as Draw
// does.
void FeCredits::Unload()
{
    for (Slot& Released : m_Slots) {
        Released.pInstance = nullptr;
        Released.pszShown = nullptr;
    }
    // Shown again, the lines are laid out anew into fresh instances.
    SetFlags(kFeCreditsFlag_Dirty, 0);
}

// Null for a slot out of range as well as for one without an instance.
IXTextInstance* FeCredits::GetInstance(uint32_t uSlot) const
{
    return uSlot < m_Slots.size() ? m_Slots[uSlot].pInstance.operator->() : nullptr;
}
