#pragma once
// The one-line text entry field: crew and lobby names, chat lines, search strings. It shows its
// text, or a placeholder while the text is empty, in colours that follow its state: idle (0),
// active (1: it has a user's focus, pumps itself and starts editing on the first typed
// character) and editing (2: it holds the focus, reads characters and editing keys from its own
// keyboard reader and blinks a cursor). Return accepts, Escape cancels; the navigation channels
// become navigation events (19 to 22) for the form around it.
//
// Every change is told to the item's own HandleEvent (its handler, then the parents) as a user
// event: 25 editing began, 26 accepted, 27 cancelled, 28 a character is about to go in (true
// refuses it), 29 the text changed.
//
// The text is UTF-8; the cursor and the maximum length count characters (bytes that are not
// continuation bytes). Headless (no font or "TextCursor" instance) it draws nothing and places no
// cursor; focus, Select and the events still work, but keys are read only once the cursor exists.
//
// Type tree: TextEditItemImpl, BaseItemImpl, ObjectImpl.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiColour.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <string>

class DebugKeyboard;

namespace Gui {

// The kinds the item sends about itself.
enum TextEditEventKind : int32_t
{
    kTextEditEvent_NavigateUp = 19,
    kTextEditEvent_NavigateDown = 20,
    kTextEditEvent_NavigateLeft = 21,
    kTextEditEvent_NavigateRight = 22,
    kTextEditEvent_Begin = 25,
    kTextEditEvent_Accept = 26,
    kTextEditEvent_Cancel = 27,
    kTextEditEvent_Inserting = 28,
    kTextEditEvent_Changed = 29,
};

// Bit 0x40 of the flags word: the text has a shadow.
inline constexpr uint32_t kTextEditFlag_Shadow = 0x40;

class TextEditItemImpl : public BaseItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Hash::Of("TextEditItemImpl");
    static constexpr int32_t kColourCount = 5;
    static constexpr uint32_t kBlinkMs = 500;
    static constexpr uint32_t kBlinkRestartMs = 1000;
    static constexpr float kCursorScale = 0.6f;
    static constexpr const char* kCursorName = "TextCursor";

    enum State : int32_t
    {
        kState_Idle = 0,
        kState_Active = 1,
        kState_Editing = 2,
    };
    enum Alignment : int32_t
    {
        kAlign_Left = 0,
        kAlign_Centre = 1,
        kAlign_Right = 2,
    };

    // Font size 15, maximum length 32, centred, colour entries 0 white without shadow.
    TextEditItemImpl();
    // After the base record: placeholder text id (u32), font size (u8), colour and shadow
    // colour (a, r, g, b), alignment (u32 "Left", "Right", else centre), maximum length (u32).
    explicit TextEditItemImpl(DataCursor& Cursor);
    ~TextEditItemImpl() override;

    static ObjectImpl* Factory(DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    bool HandleEvent(BaseEventImpl* Event) override;
    // A queued kill (Ref::Kill, Ref::QueueKill) ends the edit first, so the focus is free again;
    // once the kill is pending the item does not edit again.
    void SetFlags(uint32_t FlagsToSet, uint32_t FlagsToClear) override;
    // Rebuilds the text ("Font" unless set) and cursor instances after a change.
    void Load() override;
    int32_t Draw(int32_t Order, const ChildLayout& Transform) override;
    void Unload() override;

    void SetText(const char* pszText);
    const std::string& GetText() const { return m_Text; }
    void SetPlaceholder(const char* pszText);
    const std::string& GetPlaceholder() const { return m_Placeholder; }
    void SetFontName(const char* pszName) { m_FontName = pszName; }
    void SetFontSize(uint8_t Size);
    uint8_t GetFontSize() const { return m_FontSize; }
    // A text longer than a new maximum is kept; insertions are refused.
    void SetMaxLength(int32_t MaxLength) { m_MaxLength = MaxLength; }
    int32_t GetMaxLength() const { return m_MaxLength; }
    void SetEditOnSelect(bool bEditOnSelect) { m_bEditOnSelect = bEditOnSelect; }
    void SetAcceptOnDown(bool bAcceptOnDown) { m_bAcceptOnDown = bAcceptOnDown; }
    // A masked field shows one '*' for each character of its text (a secret), never the text.
    void SetMasked(bool bMasked);
    bool IsMasked() const { return m_bMasked; }
    // What the field shows of its text.
    std::string GetShownText() const;
    void ClearRefused() { m_Refused.clear(); }
    // Characters whose first byte is refused are never inserted; 0 is not added.
    void AddRefused(uint8_t Byte);

    void SetEditing(bool bEditing);
    void ToggleEditing();
    // Editing starts (kind 25) with the cursor at the end; with bDiscardTyped the keys typed so
    // far are thrown away.
    void BeginEdit(bool bDiscardTyped);
    // Starts an edit for the user that focus events no longer end (the latch stays set).
    void BeginEditFor(int32_t UserIndex);
    bool IsEditing() const;
    int32_t GetState() const { return m_State; }
    // Characters of the text.
    int32_t GetLength() const;
    int32_t GetCursor() const { return m_Cursor; }
    void SetCursor(int32_t Cursor);
    void SetAlignment(Alignment eAlignment);
    void SetColour(int32_t Index, Colour NewColour);
    void SetShadowColour(int32_t Index, Colour NewColour);
    // The entry of the current colour index.
    Colour GetColour() const;
    Colour GetShadowColour(int32_t Index) const;
    // 0 idle, 1 active, 2 editing, 3 and 4 active and editing showing the placeholder.
    int32_t GetColourIndex() const;
    bool WasErased() const { return m_bErased; }
    bool IsCursorShown() const { return m_bCursorShown; }

    // Inserts one character at the cursor: refused without an event when the text is full, and
    // after kind 28 when a handler answers true or the text would be as wide as the item.
    void InsertText(const std::string& Character);
    // Deletes the character at the index (kind 29).
    void DeleteAt(int32_t Index);
    // The key reader's frame: typing, editing keys, the blink; ends the pointer mode when a key
    // was used. Runs in the pump call while active or editing, once the cursor instance exists.
    void ProcessKeyboard();
    // The reader the item types from (tests give it a device of their own).
    DebugKeyboard& GetKeyboard() { return *m_pKeyboard; }

private:
    void Construct();
    void Send(int32_t Kind, int32_t UserIndex);
    void EndEdit(int32_t Kind);
    void RestartCursor();
    void PlaceCursor();
    void ShowCursor(bool bShow);
    void ApplyAlignment();
    void QueueSelf();
    void Changed();
    // Byte offset of a character index.
    size_t OffsetOf(int32_t Index) const;
    bool IsNavigation(int32_t Channel, int32_t Which) const;

    std::string m_Placeholder;
    std::string m_Text;
    uint8_t m_FontSize = 15;
    Colour m_Colours[kColourCount];
    Colour m_ShadowColours[kColourCount];
    bool m_bErased = false;
    QelPtr<IXTextInstance> m_pText;
    QelPtr<IXSpriteSetInstance> m_pCursor;
    Alignment m_Alignment = kAlign_Centre;
    ChildLayout m_Placement;
    int32_t m_MaxLength = 32;
    int32_t m_Cursor = 0;
    int32_t m_User = 0;
    bool m_bActive = false;
    int32_t m_State = kState_Idle;
    uint32_t m_BlinkTime = 0;
    bool m_bCursorShown = false;
    QelPtr<DebugKeyboard> m_pKeyboard;
    bool m_bShowingPlaceholder = false;
    bool m_bAcceptOnDown = true;
    bool m_bEditOnSelect = true;
    bool m_bMasked = false;
    bool m_bLatched = false;
    std::string m_FontName = "Font";
    std::string m_Refused;
    // An instance that could not be made is reported once, until the next change.
    bool m_bLoadFailed = false;
};

}  // namespace Gui
