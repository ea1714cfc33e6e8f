#pragma once
// The pause menu of a running match: resume, reload the last checkpoint (rounds with
// checkpoints), restart (offline) or mute a player (online), help and options, and exit; restart,
// checkpoint and exit ask for confirmation in the front end's standard dialog. The round logic
// builds it when it sets a round up (Init) and ends it with the round (InGameHelper::Shutdown);
// players open it through InGameHelper::OpenForPeep.
//
// One menu, held in module state, main thread only. Its screens come from the GUI file and stand
// on the front end's screen stack; without them the menu is never shown (reported once). Its
// confirmations are the front end's standard dialog, which the menu holds from Init to Destroy.

#include "Grubs/Gui/GuiBaseItemImpl.h"

#include <cstdint>
#include <vector>

class FeStandardDialog;

// Restart and checkpoint reload are offered: set by Init, cleared by the round logic right after
// it, set again once the round's start snapshot is taken.
extern bool g_bRestartAllowed;

namespace InGameMenu {

// Builds the blank screen and the pause screen for the round, and the dialog.
void Init();
// "ScreenPauseOnline" online, "ScreenPause" in a round with checkpoints, otherwise
// "ScreenPauseOfflineMultiplayer", under the blank screen.
void BuildScreen();
// Shows the menu for a GUI user 0 to 7 (another is reported and the menu stays closed).
void Open(int32_t nGuiUser);
void Close();
// Releases the dialog and both screens.
void Destroy();
// The pause screen exists and the menu is active; it reads true until the pause screen's first
// pump after Close.
bool IsOpen();

// The pause screen's handlers.
bool OnEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
bool OnDialogResult(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
bool OnExitWait(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

Gui::BaseItemImpl* GetBlankScreen();
Gui::BaseItemImpl* GetPauseScreen();
// The buttons of the navigation ring as Open linked them, first to last.
const std::vector<uint32_t>& GetButtonRing();
// The button whose confirmation is shown; Gui::Hash("") when none.
uint32_t GetPendingButton();
// The confirmations' dialog, from Init to Destroy; null otherwise.
FeStandardDialog* GetDialog();

// Events of the pause screen that the menu acts on.
inline constexpr int32_t kEvent_ButtonPressed = 30;
inline constexpr int32_t kEvent_Back = 31;
inline constexpr int32_t kEvent_ScreenShown = 52;
inline constexpr int32_t kEvent_ScreenHidden = 53;

}  // namespace InGameMenu
