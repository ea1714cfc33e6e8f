#pragma once
// In-game time: pausing and resuming the running match. Pauses nest: only the first pause and the
// last resume act, and every pause is matched by one resume from the same caller.
//
// A pause stops the task objects directly under the task tree's root (each is disabled), so that
// the game clock (TaskMan) stands and the stopped clock counts instead. In full mode, used for the
// pauses the player asks for (the in-game menu), it also pauses sound categories 0 and 3 and every
// live particle effect, and lets the round's HUD proxy run so that the HUD is still drawn; in
// network mode, used while a network match waits for its peers, it stops the task objects and the
// two sound categories only. Sound is left playing while an online match is in play.
//
// A root child that was already disabled when the match paused (an idle pooled payload) stays
// disabled when it resumes: the first pause remembers the children it disabled, and the last
// resume enables exactly those that are still under the root.
//
// One module of free functions over module state; main thread only.

#include <cstdint>

class TaskObject;

namespace InGameTime {

enum eMode : uint32_t
{
    kMode_Network = 0,
    kMode_Full = 1,
};

// Switching to the network mode while paused is reported ("(Mode == kMode_Full) || (g_Refs ==
// 0)") and refused; full mode may be chosen at any time.
void SetMode(eMode Mode);
eMode GetMode();

void Pause();
// A resume without a pause is reported ("g_Refs > 0") and changes nothing.
void Resume();
void SetPaused(bool bPaused);
bool IsPaused();
// Paused, in the network mode.
bool IsNetworkPaused();

// The round's HUD proxy: made by class (HudProxy, Grubs/Hud/HudClassIds.h) under the task tree's
// root and kept paused while the match runs. A second one while one exists is reported
// ("g_pHudProxy == 0") and not made. Without the class there is no proxy.
void CreateHudProxy();
// Kills the proxy in the task tree, when there is one.
void KillHudProxy();
TaskObject* GetHudProxy();

// Back to the start: running, full mode, no proxy, nothing remembered. The tree is not touched.
void Reset();

}  // namespace InGameTime
