#pragma once
// The front end's screen stack: which screen and dialogs stand, and every change between them.
// Entries 1 to the depth hold the screens from the bottom up (entry 0 is never used); each holds
// its GUI item, counted, and its handler, not owned (a handler belongs to its item and deletes
// itself when the item is killed). A dialog (an FeBaseScreen whose dialog flag is set) lies over
// the screen below it and keeps it visible; a screen replaces the one below it.
//
// A change runs over several frames as a recipe of steps (FeTransitionSequencer.h): from its
// start until its end the acting GUI user's input is locked or masked out and the platform's UI
// lock is held; FeIsTransitioning() answers true. Every caller of a change tests it first. The
// entries a change leaves stay on the stack until its end, then they are killed (queued on the
// GUI kill list); the stack never deletes a handler. Times are given in seconds and become the
// change's transition time T = max(time, 0) x 1000 milliseconds, which every step's time is a
// fraction of; T is kept from one change to the next.
//
// Module state, main thread only. FeScreenManagerUpdate advances a change by a fixed 33 ms a
// frame while the front end runs.

#include "Grubs/Gui/GuiGridItemImpl.h"

#include <cstdint>

class FeBaseScreenHandler;

inline constexpr int32_t kMaxScreenDepth = 32;
inline constexpr uint32_t kNoGuiUser = ~0u;

struct FeScreenEntry
{
    Gui::Ref<Gui::GridItemImpl> m_Screen;
    FeBaseScreenHandler* m_Handler = nullptr;
};

// ---- Changes ----------------------------------------------------------------------------------

// Makes the named screen (Gui::Hash of its item's name) the top one: returns to it when it is on
// the stack (the lowest entry of the name), else makes it through the screen factory and pushes
// it. Answers the handler of the screen reached; null when it is on top already (nothing is done),
// the stack is full, or neither the factory nor the GUI file knows the name.
FeBaseScreenHandler* FeGoToScreen(uint32_t uName, float fSeconds, uint32_t uGuiUser);
// Returns to the entry below the top one; nothing with one screen or none.
void FeGoBack(float fSeconds, uint32_t uGuiUser);

// Pushes an item the caller made (a dialog built in code) with its handler (may be null) and runs
// the push change. On a full stack it is reported ("(g_nScreenDepth < kMaxScreenDepth) && \"Screen
// stack is full - cannot add any more screens\""), the item stays the caller's and nothing
// changes.
void FeGoToScreenItem(const Gui::Ref<Gui::GridItemImpl>& Item, FeBaseScreenHandler* pHandler, float fSeconds,
                      uint32_t uGuiUser);
// Returns from the top entry to the one n below it (1 <= n < depth; clamped after a report); the
// entries above that one go at the end of the change. Answers the handler of the screen reached;
// null, with no change started, when the target is a dialog with no screen under it.
FeBaseScreenHandler* FeReturnToScreen(int32_t n);
// Makes the named screen under the parent, pushes it and runs the push change; null (reported)
// on a full stack, null when the factory makes nothing.
FeBaseScreenHandler* FePushScreen(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
bool FeIsTransitioning();

// The platform's jumps into a network lobby, started in one frame once no change runs:
// FeBeginExternalChange takes the lock for the GUI user and records the screen left (it keeps the
// transition time of the change before), then one of the jumps builds its recipe.
void FeBeginExternalChange(uint32_t uGuiUser);
void FeJumpToLobbyViaBattleground();
void FeJumpToLobbyViaPlatformScreen();


// ---- Stack edits without a change -------------------------------------------------------------

// Puts the first screen on an empty stack and shows it at once with its background; nothing when
// the GUI file holds no such record.
void FeOpenFirstScreen(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
// Empties the stack and opens "ScreenTitle" again; nothing while a change runs.
void FeResetToTitle();

// Appends, as the new top, the child of the parent with the name and the handler (may be null):
// pop-ups and overlays the caller made. No event, no change. Refused on a full stack after the
// report ("(g_nScreenDepth < kMaxScreenDepth) && \"out of space in the screen stack\"").
void FePushScreenItem(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, FeBaseScreenHandler* pHandler);
// When the top entry's item has the name, the stack lets go of it (it is not killed: it is the
// caller's) and the depth falls by one.
void FePopTopScreen(uint32_t uName);
// Kills the n top entries and lets go of the change's screens (clamped after a report).
void FeKillScreens(int32_t n);
// Kills every entry above the lowest one with the name; nothing when none has it.
void FeKillScreensAbove(uint32_t uName);
// The name (Gui::Hash) of the top entry's item; 0 for an empty stack.
uint32_t FeGetTopScreenId();
// Hide and show again every stacked screen whose GUI parent has the parent's name: only those
// that were visible come back, each told kGuiEvent_ScreenRestored; a bottom screen hidden takes the
// background scene with it, and brings it back.
void FeHideScreensUnder(const Gui::Ref<Gui::GridItemImpl>& Parent);
void FeShowScreensUnder(const Gui::Ref<Gui::GridItemImpl>& Parent);

// ---- The state, read ------------------------------------------------------------------------

int32_t FeGetScreenDepth();
// Entry k, 0 to kMaxScreenDepth; an empty entry beyond.
const FeScreenEntry& FeGetScreenEntry(int32_t k);

// ---- Frame and life -----------------------------------------------------------------------

// The front end's start: its sound groups, the background, the animations reset, then
// "ScreenTitle" opened on the GUI root grid; FeShutdown undoes it and empties the stack.
void FeStartup();
void FeShutdown();
bool FeIsFrontEndRunning();

// The change's step, the screen animation and the effect slot, each with 33 ms, while the front
// end runs.
void FeScreenManagerUpdate();
// The program's end: every entry lets go of its item, the change and its lock are dropped and the
// front end stops. Tests start from it too.
void FeScreenManagerDone();
