#pragma once
// The effects a screen change starts and waits for. Two run side by side, each advanced by the
// screen manager's update with a fixed 33 ms a frame:
//
// - the screen animation: the out or in animation of up to two screen items. The items hear the
//   start and direction events at once (and are shown), a progress event every frame while the
//   time runs, then the end event on the frame after it ran out; an out animation hides them
//   after its end. The items animate themselves from these events.
// - the effect slot: one per-frame step at a time, shared by the background placement blend, the
//   hold, the smoke pulse and the background fades. Its time left and length are the slot's own.
//
// Module state, main thread only. Nothing here is simulation: the smoke strengths come from the
// task manager's graphical stream and no wall clock is read.

#include "Grubs/Gui/GuiBaseItemImpl.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector3.h"

#include <cstdint>

// The front end's frame: every update passes exactly this.
inline constexpr float kFeFrameMilliseconds = 33.0f;

// A time as the fade manager takes it: truncated to whole milliseconds, 0 for no time or a
// negative one, and at most the largest 32-bit count.
uint32_t FeWholeMilliseconds(float fMilliseconds);

// ---- Screen animation -------------------------------------------------------------------------

// Each starts an animation of the two items (either may be null) over the time, for the acting
// GUI user. Starting one while one runs is reported ("g_Update == 0") and replaces it: the items
// of the replaced one hear no end event.
void FeTransitionOutForward(Gui::BaseItemImpl* pFirst, Gui::BaseItemImpl* pSecond, float fMilliseconds, uint32_t uGuiUser);
void FeTransitionOutBackward(Gui::BaseItemImpl* pFirst, Gui::BaseItemImpl* pSecond, float fMilliseconds, uint32_t uGuiUser);
void FeTransitionInForward(Gui::BaseItemImpl* pFirst, Gui::BaseItemImpl* pSecond, float fMilliseconds, uint32_t uGuiUser);
void FeTransitionInBackward(Gui::BaseItemImpl* pFirst, Gui::BaseItemImpl* pSecond, float fMilliseconds, uint32_t uGuiUser);
// No animation, no items, no effect, times 0.
void FeTransitionReset();
// One frame of the running animation; nothing when none runs.
void FeTransitionUpdate(float fMilliseconds);
bool FeIsScreenAnimating();
// An item the screen stack kills or lets go of hears no further animation event. The animation
// holds its items counted, so an item it still names is never freed under it.
void FeTransitionForget(const Gui::BaseItemImpl* pItem);

// ---- The effect slot ----------------------------------------------------------------------

using FeEffectStep = void (*)(float fMilliseconds);

// Installs the step with the time as both the time left and the length.
void FeStartEffect(FeEffectStep pfnStep, float fMilliseconds);
void FeClearEffect();
bool FeIsEffectRunning();
float FeGetEffectTimeLeft();
// One frame of the installed step; nothing when the slot is empty.
void FeEffectUpdate(float fMilliseconds);
// The background fades' step: the time left counts down while it is above 0, then the step
// removes itself.
void FeEffectCountdown(float fMilliseconds);

// The background's displayed placement moves to the target along a cubic that starts with the
// velocity of a blend still running and ends at rest, over the time. Rotations take the short way
// round. It ends early once the position is within 0.1 (squared) of the target, and snaps to the
// target. Not started while the slot is in use.
void FeBlendBackground(const XVector3f& Rotation, const XVector3f& Position, float fMilliseconds);
// Places the background at its displayed placement every frame for the time, then moves its
// displayed position to the target.
void FeHoldBackground(float fMilliseconds);
// The smoke pulse of the landscape smoke effect: two fresh strengths from 0.2 to 0.8, the level
// rising to (1 - left / length) * 0.5 (clamped to 0..1) with the switch on, or falling from -0.5
// to 0 and switching off at its end. Both move the displayed position to the target at their end.
// Every frame writes strength 1, strength 2, level and switch to the smoke effect, when there is
// one.
void FeSmokeRise(float fMilliseconds);
void FeSmokeFall(float fMilliseconds);
// The background instance at the displayed placement; nothing without an instance.
void FePlaceBackground();
QelPtr<IXMeshInstance> FeGetBackgroundInstance();

// Whether the primary local player has met the progress criterion a front-end toy names; true
// for an empty name, false when the player has no gamer to ask.
bool FeToyCriterionMet(const char* pszCriterion);
