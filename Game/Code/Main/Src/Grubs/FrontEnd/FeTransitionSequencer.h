#pragma once
// A screen change as a recipe: a list of timed steps (sounds, out and in animations, background
// moves, fades and smoke, stack edits) that the sequencer runs one a frame, waiting between steps
// for the effects a step started, and then the end of the change, which removes the screens left
// and gives the input back.
//
// The sequencer is the change's update (FeScreenStackState::pfnUpdate) while a recipe runs. Each
// frame it first tests the wait flags in the order NameFilter, ServerLogin, Fade, Animation, None,
// Effect, clearing those whose condition is over and waiting a frame at the first that holds; then
// it runs the last step of the list and removes it; with the list empty it ends the change. Step
// values are fractions of the change's transition time T; 0.083333 and 0.333333 are the factors
// as they stand, not exact twelfths and thirds.
//
// Module state, main thread only.

#include <cstdint>

enum FeWaitFlag : uint32_t
{
    kWait_Animation = 0x01,    // a screen animation runs
    kWait_Effect = 0x02,       // a step sits in the effect slot
    kWait_None = 0x04,         // cleared at once: a frame's pause
    kWait_Fade = 0x08,         // the fade manager fades
    kWait_NameFilter = 0x10,   // the name filter has checks outstanding
    kWait_ServerLogin = 0x20,  // the acting player is not logged in to the game server yet
};

enum class FeRecipe : uint8_t
{
    kPushSameBackground,
    kPushFade,
    kPushFromTitle,
    kPushNewBackground,
    kDialogOpens,
    kDialogReplacesDialog,
    kReturnSameBackground,
    kReturnFade,
    kReturnNewBackground,
    kReturnFromTitle,
    kDialogCloses,
    kLobbyViaBattleground,
    kLobbyViaPlatformScreen,
};

using FeStepFn = void (*)(float fValue);

// The step list holds at most kMaxTransitionSteps steps; one more is reported and dropped.
inline constexpr uint32_t kMaxTransitionSteps = 16;
void FeAddTransitionStep(FeStepFn pfnStep, float fValue);
void FeClearTransitionSteps();
bool FeTransitionStepsEmpty();
uint32_t FeGetWaitFlags();
// What a step waits for before the next one runs.
void FeAddWaitFlags(uint32_t uFlags);

// Empties the list and the wait flags, appends the recipe's steps (its last step first) and makes
// the sequencer the change's update.
void FeStartRecipe(FeRecipe eRecipe);
// The change's update: one step, or the wait for one, or the end.
void FeSequencerUpdate(float fMilliseconds);

// The test of kWait_ServerLogin: the acting player is logged in and his "PlayerInfo" is fetched.
// A failed login, or a failed fetch, starts the login again, three times each.
bool FeWaitServerLogin();
// A login that fails a fourth time, or has not come after kServerLoginTimeout frames, ends the
// jump that waits for it: the screens above the bottom entry go, and the bottom screen comes back.
inline constexpr uint32_t kServerLoginTimeout = 909;

// The end of a change: the entries above the target of a return are killed, a dialog replaced
// by another gives up its entry, the change's screens are let go and the locks are given back.
void FeRemoveKilledScreens();
