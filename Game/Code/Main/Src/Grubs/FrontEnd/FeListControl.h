#pragma once
// A scrolling list over a fixed set of buttons: a screen lays out a few buttons (one more than
// show at a time), two arrows and, optionally, the items just above and below the list; the
// control fills the buttons with the texts of the data rows at its scroll position, glides and
// fades them while it scrolls, shows the arrows while there is more to see, keeps the pad's
// navigation links between arrows, buttons and neighbours right, and calls a row's callback when
// its button is activated. Screen handlers inherit it and pass their GUI events to HandleEvent
// first; Update is the one virtual operation, which handlers extend to refresh views of their own.
//
// Rows carry a text, a callback and two values wide enough for an address (handlers pass
// themselves). The glide runs on a pump item of the control's own, one step a GUI pump; nothing
// reads a clock. Buttons are found among the root's children by id; the arrow links are written
// to the root's navigation map when the root is a form. Main thread only.

#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiText.h"

#include <cstdint>
#include <span>
#include <vector>

class FeListControl
{
public:
    using RowCallback = void (*)(uintptr_t First, uintptr_t Second);

    struct Row
    {
        Gui::Text Text;
        RowCallback pfnCallback = nullptr;
        uintptr_t First = 0;
        uintptr_t Second = 0;
    };

    // Where a button sits in the root and its size, captured once by BuildButtons.
    struct ButtonLayout
    {
        Gui::Vector2 Position{0.0f, 0.0f};
        Gui::Vector2 Size{0.0f, 0.0f};
    };

    static constexpr int32_t kDefaultButtons = 6;
    // Closer than this to its target the head arrives; the wanted speed is this share of the
    // distance a pump, at most one row, and changes by at most kAcceleration a pump.
    static constexpr float kSnap = 0.01f;
    static constexpr float kPull = 0.3f;
    static constexpr float kAcceleration = 0.2f;

    // Bound to the root (counted) with that many visible buttons, then Initialise.
    FeListControl(const Gui::Ref<Gui::ListItemImpl>& Root, int32_t NumButtons, uint32_t UpArrow, uint32_t DownArrow,
                  uint32_t Above, uint32_t Below);
    // Six buttons, no root: Attach binds it later.
    FeListControl(uint32_t UpArrow, uint32_t DownArrow, uint32_t Above, uint32_t Below);
    FeListControl(const FeListControl&) = delete;
    FeListControl& operator=(const FeListControl&) = delete;
    // The pump item goes on the kill list (without its handler) and the root is released.
    virtual ~FeListControl();

    // Hides each arrow's "TextDescriptive", makes the pump item and starts at row 0, unlocked, page 1
    // of 1. A second start is reported ("!m_Initialised").
    void Initialise();
    // A bound control is reported ("!m_Initialised") and stays as it is.
    void Attach(const Gui::Ref<Gui::ListItemImpl>& Root);
    // Lets go of the root and kills the pump item; reported ("m_Initialised") when not bound.
    void Detach();

    // The ids of the buttons, top first: exactly NumButtons + 1 ("ButtonList.GetTailSize() ==
    // (m_NumButtons + 1)"). Each button's place and size are captured; a missing one is reported
    // ("Item.IsValid()") and has none.
    void BuildButtons(std::span<const uint32_t> ButtonIds);
    // Appends a row; nothing (after "!m_Locked") once the rows are locked.
    void AddItem(const Gui::Text& Text, RowCallback pfnCallback, uintptr_t First, uintptr_t Second);
    // The rows are complete: shows them, then every user whose focus is on a hidden item goes to
    // button 0. Locking twice is reported and locks again.
    void Lock();
    // Unlocks, drops every row and goes back to row 0 at once.
    void Clear();
    // Shows the rows at the head's position, with the arrows and their links.
    virtual void Update();
    // Arrow and button activations, and the scroll channels while there are more rows than buttons;
    // true when the control took the event.
    bool HandleEvent(Gui::BaseEventImpl* Event);

    // One row up or down when there is one, gliding there; false at the end.
    bool ScrollUp();
    bool ScrollDown();
    // Calls the callback of the row on that button. A button past the rows is reported ("m_TargetHead +
    // ButtonIndex >= 0", "m_TargetHead + ButtonIndex < static_cast<int32>(m_DataList.GetTailSize())")
    // and calls nothing.
    void ActivateButton(int32_t Button);
    // The first value of the row on that button, -1 past the rows; a button past the list is
    // reported ("Button < m_ButtonList.GetTailSize()").
    intptr_t GetButtonValue(int32_t Button) const;
    void SetPages(int32_t Page, int32_t PageCount);
    // The head is at the row at once.
    void JumpTo(int32_t Row);
    float GetHead() const { return m_Head; }
    float GetVelocity() const { return m_Velocity; }
    int32_t GetTargetHead() const { return m_TargetHead; }
    bool IsInitialised() const { return m_Initialised; }
    bool IsLocked() const { return m_Locked; }
    int32_t GetRowCount() const { return static_cast<int32_t>(m_DataList.size()); }
    // The button's index, or -1.
    int32_t FindButton(uint32_t Id) const;
    // The smaller of the row count and the button count.
    int32_t GetVisibleRowCount() const;
    // Button 0 becomes the user's selected child of the root.
    void SelectFirstButton(int32_t User);
    // The first (last) shown button becomes the user's selection; false, reported ("no visible items
    // in list control"), when none is shown.
    bool SelectFirstVisible(int32_t User);
    bool SelectLastVisible(int32_t User);
    // No button after it is shown.
    bool IsLastVisible(int32_t Button) const;
    const Gui::Ref<Gui::ListItemImpl>& GetRoot() const { return m_Root; }

protected:
    // A derived handler that pages through server data sets these before each update.
    int32_t m_Page = 1;
    int32_t m_PageCount = 1;

private:
    static bool PumpHandler(Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event);
    void Pump();
    void QueuePump();
    Gui::BaseItemImpl* FindChild(uint32_t Id) const;
    Gui::BaseItemImpl* Button(int32_t Index) const;
    void ShowRow(int32_t Button, int32_t Row, float Fraction);
    void UpdateUpArrow(bool bShown);
    void UpdateDownArrow(bool bShown);
    // Sets a link in the root form's map; nothing from an item that is none.
    void Link(Gui::NavLink eLink, uint32_t From, uint32_t To) const;
    // Every user whose focus is on the item moves to the other one.
    void MoveFocusOff(const Gui::BaseItemImpl* From, const Gui::BaseItemImpl* To) const;
    bool IsFormRoot() const;
    // The last button that shows a row (-1 with no rows).
    int32_t LastRowButton() const;
    static bool IsNone(uint32_t Id) { return Id == 0 || Id == Gui::Hash::kSeed; }

    bool m_Initialised = false;
    int32_t m_NumButtons = kDefaultButtons;
    uint32_t m_UpArrow = 0;
    uint32_t m_DownArrow = 0;
    uint32_t m_Above = 0;
    uint32_t m_Below = 0;
    Gui::Ref<Gui::ListItemImpl> m_Root;
    Gui::Ref<Gui::BaseItemImpl> m_PumpItem;
    std::vector<uint32_t> m_ButtonList;
    std::vector<ButtonLayout> m_ButtonLayouts;
    std::vector<Row> m_DataList;
    int32_t m_TargetHead = 0;
    float m_Head = 0.0f;
    float m_Velocity = 0.0f;
    bool m_Locked = false;
};
