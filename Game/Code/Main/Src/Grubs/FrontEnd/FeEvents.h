#pragma once
// The GUI event kinds of the front end: what the screen stack, its animations and the screen
// handlers send each other. Every screen and widget of the front end names them from here.
//
// The class of each event is part of the protocol: the start and direction kinds of an
// animation are user events with the acting GUI user and no item, the progress kinds data events
// whose word is the address of a float from 0 to 1 (read it with FeProgressOf), the end kinds
// item events without an item.

#include "Grubs/Gui/GuiEvents.h"

#include <cstdint>

enum FeEventKind : int32_t
{
    kGuiEvent_Activated = 30,           // a button's press is complete
    kGuiEvent_BackActivated = 31,       // the player asked to go back
    kGuiEvent_ScreenActivated = 32,     // user event: a change starts towards the screen
    kGuiEvent_ScreenDeactivated = 33,   // user event: a change starts away from the screen
    kGuiEvent_OutStart = 34,            // user event, first of an out animation
    kGuiEvent_OutBackward = 35,         // user event: the screen leaves for good
    kGuiEvent_OutForward = 36,          // user event: the screen is being covered
    kGuiEvent_OutProgress = 37,         // data event, every frame of an out animation
    kGuiEvent_OutEnd = 38,              // item event; the screen is hidden after it
    kGuiEvent_InStart = 39,             // user event, first of an in animation
    kGuiEvent_InForward = 40,           // user event: the screen was pushed
    kGuiEvent_InBackward = 41,          // user event: the screen is returned to
    kGuiEvent_InInstant = 42,           // user event: the screen shows again at once
    kGuiEvent_InProgress = 43,          // data event, every frame of an in animation
    kGuiEvent_InEnd = 44,               // item event
    kGuiEvent_ScreenOpened = 45,        // user event: the item was just made for the stack
    kGuiEvent_TopicActivated = 49,      // user event, a button's press told its chat topic
    kGuiEvent_ScreenRestored = 51,      // user event: shown again after the screens were hidden
    kGuiEvent_ScreenCreated = 52,       // item event on "ScreenManagement": a screen opened
    kGuiEvent_ScreenDestroyed = 53,     // item event on "ScreenManagement": a screen's item went
    kGuiEvent_ScrollChildFocused = 54,  // user event about a scroll entry that took a user's focus
    kGuiEvent_HideButton = 55,          // any event, to a button directly or as chat data; a scroll
    kGuiEvent_ShowButton = 56,          // list tells its arrows so whether they can scroll
    kGuiEvent_SetStateFlag = 57,
    kGuiEvent_ClearStateFlag = 58,
    kGuiEvent_TeamChanged = 60,         // user event: a team button's team was edited by the user
};

// The chat topic on which screens announce that they open and go.
inline constexpr uint32_t kFeScreenManagementTopic = Gui::Hash::Of("ScreenManagement");

// The progress a progress event carries; 0 for an event of another class.
inline float FeProgressOf(const Gui::BaseEventImpl* Event)
{
    if (!Event || !Event->IsKindOf(Gui::DataEventImpl::g_TypeId)) return 0.0f;
    const auto* pData = static_cast<const Gui::DataEventImpl*>(Event);
    return pData->GetData() ? *reinterpret_cast<const float*>(pData->GetData()) : 0.0f;
}
