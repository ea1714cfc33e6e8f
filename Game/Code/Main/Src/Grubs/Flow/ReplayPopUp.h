#pragma once
// The replay pop-up: plays the turn just recorded (ReplayMan's working segment) again in the
// middle of the match, over a faded screen, with the choices skip, restart and save. While it
// runs the game state waits in a data snapshot of its own and comes back afterwards, and the
// in-game menu is locked during each fade.
//
// A chain of steps driven by one step pointer, which the task manager runs once per logical pass
// (ReplayPopUpPump) before it advances the clocks; while the pop-up holds the clock the pass
// neither advances them nor walks the tree. The pop-up's screen "ScreenReplayPopUp" is driven by a
// temporary peep that borrows the controls of the peep that opened it.
//
// One module of free functions over module state; main thread only.

#include "Grubs/Gui/GuiBaseItemImpl.h"

#include <cstdint>

// Starts a run for the peep whose controls drive the pop-up; a run under way is reported
// ("g_pump == 0") and goes on unchanged.
void ReplayPopUpStart(uint32_t uSourcePeep);
bool ReplayPopUpIsActive();
// Runs the current step; true when the clock runs.
bool ReplayPopUpPump();
// The in-game menu hides the pop-up while it is open and shows it again when it closes.
void ReplayPopUpShow(bool bShow);
// The temporary peep that owns the pop-up; reported ("g_TempUserToken.IsValid()") when it is
// not a peep in use.
uint32_t GetTempUserToken();
bool IsTempUserTokenValid();
// Ends the playback (its end, a choice of the player, or the turn logic); the run then fades
// back to the kept game state.
void ReplayPopUpStop();
bool ReplayPopUpIsStopping();
// The pop-up screen's events: "ReplaySkip" and back skip, "ReplayReStart" plays again,
// "ReplaySave" is taken without effect.
bool ReplayPopUpHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

// The clock hold: in-game time paused and the task manager's passes standing. The steps and
// ReplayPopUpStop hold and release it; each acts only when the clock is free, or held.
void ReplayPopUpHoldClock();
void ReplayPopUpReleaseClock();
bool ReplayPopUpIsClockHeld();

// The step under way, 'A' to 'L', or 0 when the pop-up is idle.
char ReplayPopUpGetStep();
