#pragma once
// The code side of a front-end screen, and the base of every screen handler. Its construction
// builds the screen's item from the GUI file (the record of the screen's name) under the parent
// and binds itself to it as the item's event handler; it initialises the screen when the stack
// opens it (kGuiEvent_ScreenOpened), gives every screen the back button's behaviour, announces
// the screen on the "ScreenManagement" chat topic, and deletes itself when its item is killed.
//
// Ownership: the item owns its handler. The handler is deleted only by the base event function on
// kGuiEvent_Killed; its destructor first unbinds it from the item, so no later event reaches it,
// and kills the item unless that is under way.
//
// A derived handler's constructor may install its own event function on the item; that function
// handles what it wants and passes every other event, above all kGuiEvent_Killed and
// kGuiEvent_ScreenOpened, to OnGuiEvent.
//
// Main thread only.

#include "Grubs/FrontEnd/FeHelpDialog.h"
#include "Grubs/Gui/GuiGridItemImpl.h"

#include <cstdint>

class FeBaseScreenHandler
{
public:
    using Clock = uint32_t (*)();

    FeBaseScreenHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    virtual ~FeBaseScreenHandler();
    FeBaseScreenHandler(const FeBaseScreenHandler&) = delete;
    FeBaseScreenHandler& operator=(const FeBaseScreenHandler&) = delete;

    // When the screen opens; nothing in the base.
    virtual void Initialise() {}

    // The base behaviour for the screen item's events; true when handled (the event then goes no
    // further up the item tree). The handler may be null (an item without one).
    static bool OnGuiEvent(FeBaseScreenHandler* pHandler, Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // The item's handler function: the handler is the item's handler data.
    static bool EventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // The item's handler function of a derived handler whose member OnGuiEvent(item, event) takes
    // the events; an item without a handler gets the base behaviour.
    template <class Handler>
    static bool EventFunctionOf(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
    {
        auto* pBase = pItem ? reinterpret_cast<FeBaseScreenHandler*>(pItem->GetHandlerData()) : nullptr;
        if (!pBase) return OnGuiEvent(nullptr, pItem, pEvent);
        return static_cast<Handler*>(pBase)->OnGuiEvent(pItem, pEvent);
    }

    // The whole seconds since the handler was made, as "<name>_TotalTime" (added up) and
    // "<name>_LongestVisit" (the highest kept) of the category "TimeOnCustomiseScreens", for the
    // gamer of the screen's GUI user; nothing without the application's analytics.
    void RecordVisit(const char* pszName);
    // Whether the GUI user's focus is the child the screen has selected for that user. False for a
    // user who is none of the five (reported): no selection is read for him.
    bool HasFocus() const;

    // Null for a screen whose record did not build (or once destruction began).
    const Gui::Ref<Gui::GridItemImpl>& GetScreen() const { return m_Screen; }
    uint32_t GetGuiUser() const { return m_GuiUser; }
    const FeHelpDialog& GetHelpDialog() const { return m_HelpDialog; }

    // The program clock in milliseconds; tests replace it. Null goes back to the engine's.
    static Clock SetClock(Clock pfnClock);
    static uint32_t Now();

protected:
    Gui::Ref<Gui::GridItemImpl> m_Screen;
    uint32_t m_GuiUser = ~0u;
    uint32_t m_CreationTime = 0;
    FeHelpDialog m_HelpDialog;
    uint8_t m_bNoHelp = 0;

private:
    // An open help dialog closes at once (the screen goes back or animates out).
    void CloseHelp();

    static inline Clock c_pfnClock = nullptr;
};
