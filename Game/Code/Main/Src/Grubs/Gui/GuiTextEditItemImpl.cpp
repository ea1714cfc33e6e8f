/*
 * Runs an editable text field by polling its own keyboard object from a pump event that it queues
 * again while it is active or editing. Focus, the select channel or typing starts an edit; each
 * pump then takes the typed characters, changes the text and moves the cursor. A change only marks
 * the item, and the next Load, called from Draw, rebuilds the text and cursor instances from it.
 * Cursor positions count characters, not bytes, and OffsetOf turns them into places in the UTF-8
 * string. Progress is reported by events the item sends to itself through HandleEvent.
 */
#include "Grubs/Gui/GuiTextEditItemImpl.h"

#include "Grubs/Gui/GuiClock.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiText.h"

#include "Grubs/Online/Platform.h"
#include "Grubs/Users/DebugKeyboard.h"

#include "XBase/QelAssert.h"

namespace {

constexpr Gui::Colour kEditActive = Gui::Colour::FromValue(0x8268b8ff);
constexpr Gui::Colour kEditEditing = Gui::Colour::FromValue(0x3f345bff);
constexpr Gui::Colour kEditShadow = Gui::Colour::FromValue(0x360088ff);
constexpr Gui::Colour kEditNoShadow = Gui::Colour::FromValue(0x00000000);
constexpr XColor4ub kEditCursorColour = {0xFF, 0xFF, 0xFF, 0xFF};

// UTF-8 continuation bytes have the form 10xxxxxx: for the two bytes C3 A9 only A9 passes, so the
// pair counts as one character.
bool IsContinuationByte(char c)
{
    return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
}

}  // namespace

namespace Gui {

TextEditItemImpl::TextEditItemImpl()
{
    m_ShadowColours[0] = kEditNoShadow;
    Construct();
}

TextEditItemImpl::TextEditItemImpl(DataCursor& Cursor) : BaseItemImpl(Cursor)
{
    // The reads follow the stored order of the fields, and moving one would shift those after it.
    // The placeholder is copied into the item's own string, so it does not depend on the Text it
    // was read through.
    Text Placeholder;
    Cursor.Read(Placeholder);
    m_Placeholder = Placeholder.GetChars();
    Cursor.ReadBytes(1, &m_FontSize);
    m_Colours[0] = Colour::Read(Cursor);
    m_ShadowColours[0] = Colour::Read(Cursor);
    uint32_t AlignId = 0;
    Cursor.Read(AlignId);
    // An id that is neither left nor right means centre.
    m_Alignment = AlignId == g_LeftAlignId ? kAlign_Left : AlignId == g_RightAlignId ? kAlign_Right : kAlign_Centre;
    uint32_t MaxLength = 0;
    Cursor.Read(MaxLength);
    m_MaxLength = static_cast<int32_t>(MaxLength);
    Construct();
}

// Both constructors call this last, because slot 4 is copied from slot 0 with its first byte set
// to 150. The placeholder uses the slot two above that of the item's state, see GetColourIndex.
void TextEditItemImpl::Construct()
{
    m_Colours[1] = kEditActive;
    m_ShadowColours[1] = kEditShadow;
    m_Colours[2] = kEditEditing;
    m_ShadowColours[2] = kEditShadow;
    m_Colours[3] = kEditEditing;
    m_ShadowColours[3] = kEditNoShadow;
    m_Colours[4] = m_Colours[0];
    m_Colours[4].Bytes[0] = 150;
    m_ShadowColours[4] = kEditNoShadow;
    m_pKeyboard = new DebugKeyboard();
    m_pKeyboard->BuildCharacterMaps();
    m_pKeyboard->SetClock([] { return GetEngineMilliseconds(); });
    m_pKeyboard->EnableRepeat();
}

TextEditItemImpl::~TextEditItemImpl()
{
    m_pCursor = nullptr;
    m_pText = nullptr;
}

ObjectImpl* TextEditItemImpl::Factory(DataCursor& Cursor)
{
    return new TextEditItemImpl(Cursor);
}

bool TextEditItemImpl::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || BaseItemImpl::IsKindOf(TypeId);
}

void TextEditItemImpl::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void TextEditItemImpl::SetFlags(uint32_t FlagsToSet, uint32_t FlagsToClear)
{
    // The edit ends before the kill is recorded, and only the first time the flag is set.
    // SetEditing calls back into this function with other flags, so the test does not pass again.
    if ((FlagsToSet & kBaseFlag_KillPending) && !AreAnyFlags(kBaseFlag_KillPending)) SetEditing(false);
    BaseItemImpl::SetFlags(FlagsToSet, FlagsToClear);
}

// The flag makes the next Load drop both instances and create them from the current text.
void TextEditItemImpl::Changed()
{
    SetFlags(kBaseFlag_Changed, 0);
    ScreenImpl::InvalidateLayout();
}

void TextEditItemImpl::QueueSelf()
{
    // Several paths ask for the next pump; while one is pending, a further request does nothing.
    if (!AreAnyFlags(kBaseFlag_PumpPending)) QueuePump();
}

// The event lives on the stack and is handled before this returns. Its answer is dropped;
// InsertText calls HandleEvent itself because it needs the answer.
void TextEditItemImpl::Send(int32_t Kind, int32_t UserIndex)
{
    UserEventImpl Event(Kind, this, UserIndex);
    HandleEvent(&Event);
}

// The pointer must not be null. The length limit and the refused characters are applied to typed
// text, not here, and no change event is sent.
void TextEditItemImpl::SetText(const char* pszText)
{
    if (m_Text == pszText) return;
    m_Text = pszText;
    Changed();
    m_Cursor = GetLength();
    RestartCursor();
}

void TextEditItemImpl::SetPlaceholder(const char* pszText)
{
    if (m_Placeholder == pszText) return;
    m_Placeholder = pszText;
    Changed();
}

void TextEditItemImpl::SetFontSize(uint8_t Size)
{
    if (m_FontSize == Size) return;
    m_FontSize = Size;
    ScreenImpl::InvalidateLayout();
}

void TextEditItemImpl::AddRefused(uint8_t Byte)
{
    if (Byte != 0) m_Refused.push_back(static_cast<char>(Byte));
}

// A latched edit does not hold focus through the flag, so both have to be asked.
bool TextEditItemImpl::IsEditing() const
{
    return AreAnyFlags(kBaseFlag_HoldFocus) || m_bLatched;
}

int32_t TextEditItemImpl::GetLength() const
{
    int32_t Length = 0;
    for (const char c : m_Text)
        if (!IsContinuationByte(c)) ++Length;
    return Length;
}

// In "a", C3 A9, "b" the index 2 gives offset 3, past both bytes of the middle character. An index
// beyond the end gives the size of the text, and one of 0 or less gives 0.
size_t TextEditItemImpl::OffsetOf(int32_t Index) const
{
    size_t Offset = 0;
    for (int32_t i = 0; i < Index && Offset < m_Text.size(); ++i)
        do ++Offset;
        while (Offset < m_Text.size() && IsContinuationByte(m_Text[Offset]));
    return Offset;
}

int32_t TextEditItemImpl::GetColourIndex() const
{
    // The placeholder flag is set in Load, so the colour follows what the instance shows even when
    // the text has changed since.
    return (m_bShowingPlaceholder && m_State != kState_Idle) ? m_State + 2 : m_State;
}

Colour TextEditItemImpl::GetColour() const
{
    return m_Colours[GetColourIndex()];
}

Colour TextEditItemImpl::GetShadowColour(int32_t Index) const
{
    return (0 <= Index && Index < kColourCount) ? m_ShadowColours[Index] : Colour();
}

void TextEditItemImpl::SetColour(int32_t Index, Colour NewColour)
{
    if (!(0 <= Index && Index < kColourCount)) return;
    m_Colours[Index] = NewColour;
    // A live instance takes the colour at once only if the slot is in use; otherwise Load picks it
    // up later. Slot 4 keeps the copy made in Construct when slot 0 changes.
    if (Index == GetColourIndex() && m_pText) m_pText->SetColour(NewColour.ToRgba());
}

void TextEditItemImpl::SetShadowColour(int32_t Index, Colour NewColour)
{
    if (!(0 <= Index && Index < kColourCount)) return;
    m_ShadowColours[Index] = NewColour;
    if (Index == GetColourIndex() && m_pText) m_pText->SetShadowColour(NewColour.ToRgba());
}

// The value is not clamped: PlaceCursor treats anything outside the text as its start or end, and
// the arrow keys check the range before calling.
void TextEditItemImpl::SetCursor(int32_t Cursor)
{
    m_Cursor = Cursor;
    RestartCursor();
}

void TextEditItemImpl::SetAlignment(Alignment eAlignment)
{
    m_Alignment = eAlignment;
    if (m_pText) ApplyAlignment();
}

void TextEditItemImpl::ApplyAlignment()
{
    // The offset is from the item's middle: at a width of 200, left alignment puts x at -100 and
    // right at 100. Starting from identity clears the offset of an earlier alignment.
    m_Placement = ChildLayout::Identity();
    uint32_t Code = IXTextInstance::kAlign_Centre;
    if (m_Alignment == kAlign_Left) {
        Code = IXTextInstance::kAlign_Left;
        m_Placement.x = -GetWidth() / 2.0f;
    } else if (m_Alignment == kAlign_Right) {
        Code = IXTextInstance::kAlign_Right;
        m_Placement.x = GetWidth() / 2.0f;
    }
    if (m_pText && m_pText->GetAlignment() != Code) {
        m_pText->SetAlignment(Code);
        m_pText->LayoutGlyphs();
    }
}

void TextEditItemImpl::ShowCursor(bool bShow)
{
    // The wish is kept apart from the instance, so Draw can apply it to a cursor that Load has
    // just made.
    m_bCursorShown = bShow;
    if (m_pCursor) m_pCursor->SetActive(bShow);
}

void TextEditItemImpl::SetMasked(bool bMasked)
{
    if (m_bMasked == bMasked) return;
    m_bMasked = bMasked;
    SetFlags(kBaseFlag_Changed, 0);
    ScreenImpl::InvalidateLayout();
}

std::string TextEditItemImpl::GetShownText() const
{
    // One star stands for each character rather than each byte, so glyph indices still agree with
    // cursor positions.
    return m_bMasked ? std::string(static_cast<size_t>(GetLength()), '*') : m_Text;
}

void TextEditItemImpl::SetEditing(bool bEditing)
{
    const int32_t Old = m_State;
    if (bEditing && !AreAnyFlags(kBaseFlag_KillPending)) {
        // A latched edit leaves the focus flag alone. With a kill pending, a request to edit takes
        // the other branch and ends the edit instead.
        if (!m_bLatched) SetFlags(kBaseFlag_HoldFocus, 0);
        m_State = kState_Editing;
    } else {
        if (!m_bLatched) SetFlags(0, kBaseFlag_HoldFocus);
        m_State = m_bActive ? kState_Active : kState_Idle;
    }
    if (m_State == Old) return;
    SetFlags(kBaseFlag_Changed, 0);
    if (m_State != kState_Editing) ShowCursor(false);
    ScreenImpl::InvalidateLayout();
}

void TextEditItemImpl::ToggleEditing()
{
    if (!AreAnyFlags(kBaseFlag_KillPending)) SetEditing(m_State != kState_Editing);
}

void TextEditItemImpl::BeginEdit(bool bDiscardTyped)
{
    SetEditing(true);
    m_State = kState_Editing;
    // The begin event goes out before the cursor is set, so if a handler changes the text the
    // cursor still starts at its end.
    Send(kTextEditEvent_Begin, m_User);
    m_Cursor = GetLength();
    RestartCursor();
    // Keys typed before the edit are thrown away when it starts by selection. ProcessKeyboard
    // passes false, because there the typed characters are what started the edit and must be
    // inserted.
    if (bDiscardTyped) {
        m_pKeyboard->Update();
        m_pKeyboard->TakeText();
    }
    QueueSelf();
}

void TextEditItemImpl::BeginEditFor(int32_t UserIndex)
{
    if (m_bLatched) return;
    m_User = UserIndex;
    // The latch is set before BeginEdit so that the focus flag stays untouched; from then on
    // gaining or losing focus does not change the edit. The user is stored first because the begin
    // event carries it.
    m_bLatched = true;
    m_State = kState_Editing;
    BeginEdit(true);
    m_bActive = true;
}

void TextEditItemImpl::EndEdit(int32_t Kind)
{
    if (!m_bLatched) SetFlags(0, kBaseFlag_HoldFocus);
    const int32_t Old = m_State;
    m_State = m_bActive ? kState_Active : kState_Idle;
    if (m_State != Old) Changed();
    // The state is left active whatever m_bActive says, so a later pump can reopen the edit on new
    // typing. That is why the focus-lost case sets idle once more after calling this.
    m_State = kState_Active;
    ShowCursor(false);
    Send(Kind, m_User);
}

void TextEditItemImpl::RestartCursor()
{
    if (m_State != kState_Editing || !m_pCursor) return;
    // The cursor stays solid for this long after a move or a change, since ProcessKeyboard toggles
    // it only once the time has passed.
    m_BlinkTime = GetEngineMilliseconds() + kBlinkRestartMs;
    ShowCursor(true);
    PlaceCursor();
}

// After an edit the instance still has the old glyphs until Load rebuilds it, so Draw calls this
// again after loading. If a glyph's rectangle cannot be read, the cursor stays where it was.
void TextEditItemImpl::PlaceCursor()
{
    if (m_State != kState_Editing || !m_pCursor || !m_pText) return;
    const int32_t Length = GetLength();
    float x = m_Placement.x;
    if (!m_Text.empty()) {
        const float Scale = m_pText->GetScaleX();
        // The glyph's centre and width, and whether its character is a space.
        const auto Glyph = [&](int32_t Index, float& Centre, float& Width) {
            float c[2] = {}, s[2] = {};
            if (XFAILED(m_pText->GetGlyphRect(static_cast<uint32_t>(Index), c, s))) return false;
            Centre = c[0];
            Width = s[0];
            return true;
        };
        const auto IsSpace = [&](int32_t Index) { return m_Text[OffsetOf(Index)] == ' '; };
        float c0 = 0.0f, w0 = 0.0f, c1 = 0.0f, w1 = 0.0f;
        // At either end the cursor stands a full glyph width from the glyph's centre: a last glyph
        // centred at 10 and 4 wide gives 14, or 2 beyond its edge.
        if (m_Cursor <= 0) {
            if (!Glyph(0, c0, w0)) return;
            x = c0 - w0;
        } else if (m_Cursor >= Length) {
            if (!Glyph(Length - 1, c0, w0)) return;
            x = c0 + w0 + (IsSpace(Length - 1) ? 0.25f * Scale : 0.0f);
        } else {
            if (!Glyph(m_Cursor - 1, c0, w0) || !Glyph(m_Cursor, c1, w1)) return;
            // Between two glyphs the cursor takes the middle of the gap: centre 10 and width 4 end
            // at 12, centre 18 and width 6 begin at 15, so x is 13.5. A space on either side
            // shifts its edge to the right first.
            const float a = c0 + w0 / 2.0f + (IsSpace(m_Cursor - 1) ? 0.15f * Scale : 0.0f);
            const float b = c1 - w1 / 2.0f + (IsSpace(m_Cursor) ? 0.15f * Scale : 0.0f);
            x = (a + b) / 2.0f;
        }
    }
    Transform3D Matrix = Transform3D::Scale(kCursorScale, kCursorScale, 0.0f);
    Matrix.SetTranslation(XVector3f{x, 0.0f, 1.0f});
    m_pCursor->SetMatrix(RenderAccess::ToMatrix(Matrix));
}

bool TextEditItemImpl::IsNavigation(int32_t Channel, int32_t Which) const
{
    // A negative setting matches no input, not even one whose channel is the same number.
    return Which >= 0 && Channel == Which;
}

bool TextEditItemImpl::HandleEvent(BaseEventImpl* Event)
{
    switch (Event->GetKind()) {
    case kEvent_Pump:
        // The game's invitation check has finished: the edit gives way to the joining game.
        if (Platform::IsInviteCheckSucceeded()) SetEditing(false);
        ProcessKeyboard();
        return true;
    case kEvent_FocusGained:
        if (!m_bLatched) {
            m_User = static_cast<UserEventImpl*>(Event)->GetUser();
            m_bActive = true;
            if (m_bEditOnSelect) {
                m_State = kState_Editing;
                BeginEdit(true);
            } else {
                m_State = kState_Active;
                QueueSelf();
            }
        }
        break;
    case kEvent_FocusLost:
        if (!m_bLatched) {
            // Read before the state is reset, because an edit cut short by the loss of focus is
            // accepted, not cancelled.
            const bool bWasEditing = AreAnyFlags(kBaseFlag_HoldFocus);
            m_State = kState_Idle;
            m_bActive = false;
            if (bWasEditing) {
                EndEdit(kTextEditEvent_Accept);
                m_State = kState_Idle;
            }
        }
        break;
    case kEvent_InputPressed: {
        if (!Event->IsKindOf(InputEventImpl::g_TypeId)) break;
        const auto* Input = static_cast<InputEventImpl*>(Event);
        const int32_t Channel = Input->GetChannel();
        const CoreSettings& Settings = CoreImpl::GetSettings();
        // During an edit only up and down are sent on as navigation. Left and right go to the base
        // class, as the keyboard already moves the cursor with them.
        if (IsEditing()) {
            if (IsNavigation(Channel, Settings.NavigateUpChannel)) {
                Send(kTextEditEvent_NavigateUp, Input->GetUser());
                return true;
            }
            if (IsNavigation(Channel, Settings.NavigateDownChannel)) {
                // The edit is accepted first, so a handler of the navigation event finds it
                // already ended.
                if (m_bAcceptOnDown) EndEdit(kTextEditEvent_Accept);
                Send(kTextEditEvent_NavigateDown, Input->GetUser());
                return true;
            }
            break;
        }
        if (IsNavigation(Channel, Settings.SelectChannel)) {
            BeginEdit(true);
            ScreenImpl::InvalidateLayout();
            return true;
        }
        const int32_t Navigation[] = {Settings.NavigateUpChannel, Settings.NavigateDownChannel, Settings.NavigateLeftChannel,
                                      Settings.NavigateRightChannel};
        for (int32_t i = 0; i < 4; ++i) {
            if (IsNavigation(Channel, Navigation[i])) {
                // This relies on the four navigation kinds being consecutive, in the same order as
                // the array above.
                Send(kTextEditEvent_NavigateUp + i, Input->GetUser());
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return BaseItemImpl::HandleEvent(Event);
}

void TextEditItemImpl::ProcessKeyboard()
{
    // Without a cursor no further pump is queued; Load queues one again for a latched item once
    // the instances exist.
    if (!m_pCursor) return;
    if (m_State == kState_Active || m_State == kState_Editing) {
        m_pKeyboard->Update();
        QueueSelf();
    }
    // The typed characters stay in the keyboard here, so TakeText below inserts the one that
    // opened the edit.
    if (m_State == kState_Active && m_pKeyboard->HasTextChanged()) {
        m_State = kState_Editing;
        BeginEdit(false);
    }
    if (m_State != kState_Editing) return;

    const uint32_t Now = GetEngineMilliseconds();
    if (Now > m_BlinkTime) {
        m_BlinkTime = Now + kBlinkMs;
        ShowCursor(!m_bCursorShown);
    }

    bool bHandled = false;
    bool bInserted = false;
    const std::string Typed = m_pKeyboard->TakeText();
    size_t Offset = 0;
    if (!Typed.empty()) {
        bHandled = true;
        // Typed text is taken one whole character at a time until the limit is reached; the rest
        // is lost, as TakeText has already removed it from the keyboard.
        while (GetLength() < m_MaxLength && Offset < Typed.size()) {
            size_t End = Offset + 1;
            while (End < Typed.size() && IsContinuationByte(Typed[End])) ++End;
            // Only the first byte is compared, so refusing a UTF-8 lead byte refuses every
            // character that starts with it.
            if (m_Refused.find(Typed[Offset]) == std::string::npos) {
                InsertText(Typed.substr(Offset, End - Offset));
                bInserted = true;
            }
            Offset = End;
        }
    }
    const int32_t Length = GetLength();
    if (m_pKeyboard->IsPressed("Delete")) {
        bHandled = true;
        if (m_Cursor < Length) DeleteAt(m_Cursor);
    }
    if (m_pKeyboard->IsPressed("Backspace")) {
        bHandled = true;
        // Noted before the deletion, so it tells whether there was text when the key was pressed.
        m_bErased = GetLength() != 0;
        if (m_Cursor > 0) DeleteAt(m_Cursor - 1);
    }
    // The arrow keys are ignored in a pump that inserted text, which leaves the cursor just after
    // the new character.
    if (m_pKeyboard->IsPressed("Left") && !bInserted) {
        bHandled = true;
        if (m_Cursor > 0) SetCursor(m_Cursor - 1);
    }
    if (m_pKeyboard->IsPressed("Right") && !bInserted) {
        bHandled = true;
        if (m_Cursor < GetLength()) SetCursor(m_Cursor + 1);
    }
    if (m_pKeyboard->IsPressed("NumPadEnter") || m_pKeyboard->IsPressed("Return")) {
        bHandled = true;
        EndEdit(kTextEditEvent_Accept);
    }
    if (m_pKeyboard->IsPressed("Escape")) {
        bHandled = true;
        EndEdit(kTextEditEvent_Cancel);
    }
    if (m_State == kState_Editing) QueueSelf();
    if (bHandled) CoreImpl::SetPointerMode(false);
}

void TextEditItemImpl::InsertText(const std::string& Character)
{
    if (GetLength() >= m_MaxLength) return;
    const std::string Old = m_Text;
    m_Text.insert(OffsetOf(m_Cursor), Character);
    UserEventImpl Inserting(kTextEditEvent_Inserting, this, m_User);
    // The handler sees the text with the character already in it, while the cursor is still in
    // front of it. An answer of true refuses the character and the old text comes back.
    if (HandleEvent(&Inserting)) {
        m_Text = Old;
        return;
    }
    if (m_pText && !m_Text.empty()) {
        // Measured with the instance as it stands; it shows the new text from the next Load.
        const float Width =
            static_cast<float>(m_FontSize) * m_pText->MeasureText(GetShownText().c_str()) * m_pText->GetScaleX();
        ApplyAlignment();
        // The text must be narrower than the item: at a width of 150 a text measuring 150 is
        // refused, and one of 149 stays. With no instance loaded nothing is measured and only the
        // length limit applies.
        if (GetWidth() <= Width) {
            m_Text = Old;
            ScreenImpl::InvalidateLayout();
            return;
        }
    }
    ++m_Cursor;
    RestartCursor();
    Changed();
    Send(kTextEditEvent_Changed, m_User);
}

void TextEditItemImpl::DeleteAt(int32_t Index)
{
    if (m_Text.empty() || Index >= GetLength()) return;
    const size_t From = OffsetOf(Index);
    m_Text.erase(From, OffsetOf(Index + 1) - From);
    // Backspace deletes before the cursor and pulls it back by one; Delete removes the character
    // at the cursor, which stays in place.
    if (Index < m_Cursor) --m_Cursor;
    RestartCursor();
    Changed();
    Send(kTextEditEvent_Changed, m_User);
}

void TextEditItemImpl::Load()
{
    if (AreAnyFlags(kBaseFlag_Changed)) {
        SetFlags(0, kBaseFlag_Changed);
        m_pCursor = nullptr;
        m_pText = nullptr;
        // A failed creation is tried again only after a change, not on each draw.
        m_bLoadFailed = false;
    }
    if (!m_pText && !m_bLoadFailed) {
        switch (RenderAccess::CreateInstance(m_FontName.c_str(), IID_IXTextInstance, m_pText)) {
        case RenderResult::kMade:
            break;
        case RenderResult::kNotMade:
            QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
            [[fallthrough]];
        case RenderResult::kWrongKind:
            m_bLoadFailed = true;
            return;
        case RenderResult::kHeadless:
            return;
        }
        ApplyAlignment();
        m_pText->SetActive(true);
        m_bShowingPlaceholder = m_Text.empty();
        m_pText->SetText(m_bShowingPlaceholder ? m_Placeholder.c_str() : GetShownText().c_str());
        const RenderResult eCursor = RenderAccess::CreateInstance(kCursorName, IID_IXSpriteSetInstance, m_pCursor);
        if (eCursor != RenderResult::kMade) {
            if (eCursor == RenderResult::kNotMade) QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
            // Without a cursor the item draws nothing.
            m_bLoadFailed = true;
            m_pText = nullptr;
            return;
        }
        m_pCursor->SetActive(false);
        m_pCursor->SetSpriteCount(1);
        m_pCursor->SetSpriteFrame(0, 0);
        m_pCursor->SetSpriteColour(0, kEditCursorColour);
        // As a child of the text the cursor moves with it, so PlaceCursor gives it only a position
        // within the text.
        m_pText->AddChild(m_pCursor);
        if (m_bLatched) QueueSelf();
    }
    if (!m_pText) return;
    const bool bShadow = AreAnyFlags(kTextEditFlag_Shadow);
    if (bShadow != m_pText->HasShadow()) {
        m_pText->SetShadow(bShadow);
        m_pText->LayoutGlyphs();
    }
    const int32_t Index = GetColourIndex();
    m_pText->SetColour(m_Colours[Index].ToRgba());
    m_pText->SetShadowColour(m_ShadowColours[Index].ToRgba());
}

int32_t TextEditItemImpl::Draw(int32_t Order, const ChildLayout& Transform)
{
    BaseItemImpl::Draw(Order, Transform);
    if (!AreAnyFlags(kBaseFlag_Shown)) {
        // A hidden item gives up its instances and uses no draw order; they are made again when it
        // is next shown.
        Unload();
        return Order;
    }
    Load();
    if (!m_pText || !m_pCursor) return Order;
    const ScreenMode& Mode = ScreenImpl::GetMode();
    Transform3D Matrix = Transform3D::Compose(Transform3D::Compose(Mode.Transform, Transform), m_Placement);
    // The font size is applied after the alignment offset, so the offset keeps the item's own
    // units and is not multiplied by it.
    Matrix.ScaleColumns({static_cast<float>(m_FontSize), static_cast<float>(m_FontSize), 1.0f});
    m_pText->SetLayer(Mode.LayerName, Order);
    m_pText->SetMatrix(RenderAccess::ToMatrix(Matrix));
    m_pCursor->SetLayer(Mode.LayerName, Order + 1);
    m_pCursor->SetActive(m_bCursorShown);
    PlaceCursor();
    // The text takes one order and the cursor the next, so the cursor draws over the text and the
    // following item starts two further on.
    return Order + 2;
}

void TextEditItemImpl::Unload()
{
    m_pCursor = nullptr;
    m_pText = nullptr;
}

}  // namespace Gui
