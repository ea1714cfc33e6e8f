#pragma once
// The base of every pressable thing on a front-end screen. It turns the GUI's raw events into
// button behaviour: per GUI user, whether the user's focus is on the button, whether the user's
// pointer is over it and whether the user is pressing it; which channel ("Select" or "Fire")
// started a press; navigation inputs become navigate events (kinds 19 to 22); a completed press
// becomes kGuiEvent_Activated, sent through the button's own HandleEvent so that its handler
// function sees it first and then the parents up to the screen. The derived buttons give the
// feedback by overriding the virtual operations.
//
// Type tree: FeBaseButtonImpl, GridItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl. Never
// registered as a type of its own; its record is exactly the grid's.
//
// User masks are bytes, bit u for GUI user u (0 to 4). An event of any other user changes no mask
// and is reported once per kind. A hidden button's hook is the library's Unload, which a hidden
// list calls on itself and its subtree at every draw.
//
// Main thread only, inside the GUI pump.

#include "Grubs/Gui/GuiGridItemImpl.h"

#include <cstdint>

class FeBaseButtonImpl : public Gui::GridItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeBaseButtonImpl");
    // Pump events the pressed look of an activation lasts.
    static constexpr int32_t kPulseFrames = 4;

    enum PressSource : int32_t
    {
        kPress_None = 0,
        kPress_Select = 1,
        kPress_Fire = 2,
    };

    explicit FeBaseButtonImpl(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // The handler function, the button's own processing, the handler function again, the parent.
    bool HandleEvent(Gui::BaseEventImpl* Event) override;
    // The list's draw; then, when shown, Animate and RefreshState.
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;

    // At every draw of a shown button; nothing here.
    virtual void Animate() {}
    // The owner retires the button: it goes on the kill list and activates no more.
    virtual void Close();
    // After construction and when a screen binds the button again.
    virtual void Refresh() { RefreshState(); }
    // Shows or withdraws the focused look after a mask changed (and at every draw): the wanted
    // mask is the focus mask, AND the pointer mask in pointer mode. The shown mask stored is the
    // focus mask (the pointer mask in pointer mode) even while the button is disabled, so a
    // disabled button that takes the focus shows no look even once it is enabled again.
    virtual void RefreshState();
    // A completed press: kGuiEvent_Activated through the button, then the pressed look for
    // kPulseFrames pump events. Nothing once closed.
    virtual void Activate(int32_t User);
    // A completed click of "IncreaseDelay"; nothing here.
    virtual void ActivateAlternate(int32_t) {}
    // The button's pump event: counts the pulse down while one runs.
    virtual void Pump();
    virtual void OnFocusGained(int32_t User);
    virtual void OnFocusLost(int32_t User);
    virtual void ShowFocused(int32_t User);
    virtual void ShowUnfocused(int32_t User);
    virtual void ShowPressed();
    virtual void ShowReleased();

    uint8_t GetFocusMask() const { return m_FocusMask; }
    uint8_t GetShownMask() const { return m_ShownMask; }
    uint8_t GetPointerMask() const { return m_PointerMask; }
    uint8_t GetPressedMask() const { return m_PressedMask; }
    int32_t GetPressSource() const { return m_PressSource; }
    int32_t GetPulseFrames() const { return m_PulseFrames; }
    bool IsClosed() const { return m_bClosed != 0; }
    bool IsNoNavigate() const { return m_bNoNavigate != 0; }

protected:
    // Builds the user event on the stack and hands it to the button's own HandleEvent.
    bool SendOwnEvent(int32_t Kind, int32_t User);
    // The user's bit; 0 for a user who is none of the five.
    static uint8_t UserBit(int32_t User);
    // True while this button and every item above it are shown: a hidden screen's buttons
    // neither animate nor ask for a layout.
    bool IsShownUpToRoot() const;

    int32_t m_PulseFrames = 0;
    uint8_t m_bNoNavigate = 0;
    uint8_t m_bClosed = 0;
    uint8_t m_FocusMask = 0;
    uint8_t m_ShownMask = 0;
    uint8_t m_PointerMask = 0;
    uint8_t m_PressedMask = 0;
    int32_t m_PressSource = kPress_None;

private:
    // The kinds of the masks and presses for a user of the five; true when the event was taken
    // (a navigation input became a navigate event).
    bool HandleUserEvent(int32_t Kind, Gui::BaseEventImpl* Event, int32_t User);
};
