/*
 * Runs two independent per-frame machines, each a static state whose step pointer doubles as its
 * running flag: null means idle. A start function stores the times and installs a step, the
 * matching update calls it, and the step removes itself once its time is used up. The effect slot
 * has one time left for the blend, the hold, the smoke and the fades, so FeStartEffect replaces
 * whatever runs, while FeBlendBackground gives way to it. The steps work on the placement owned by
 * FeBackground, and the smoke steps also feed the smoke effect.
 */
#include "Grubs/FrontEnd/FeTransition.h"

#include "Grubs/FrontEnd/FeBackground.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Landscape/SmokeEffect.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/UserMan.h"

#include "app/TaskManager.h"

#include "XBase/QelAssert.h"

#include <algorithm>

namespace {

struct FeAnimationState
{
    void (*pfnUpdate)(float) = nullptr;
    float fLength = 0.0f;
    float fTimeLeft = 0.0f;
    Gui::Ref<Gui::BaseItemImpl> First;
    Gui::Ref<Gui::BaseItemImpl> Second;
};

// The placement blend's polynomials: components 0 to 2 the rotation, 3 to 5 the position.
constexpr uint32_t kBlendComponents = 6;

struct FeEffectState
{
    FeEffectStep pfnStep = nullptr;
    float fTimeLeft = 0.0f;
    float fLength = 0.0f;
    // Kept apart from fLength, which FeStartEffect overwrites: a blend's elapsed time is
    // fBlendLength - fTimeLeft.
    float fBlendLength = 0.0f;
    // The four arrays are the coefficients of a cubic in elapsed milliseconds, one polynomial for
    // each component.
    float Start[kBlendComponents] = {};
    float Linear[kBlendComponents] = {};
    float Quadratic[kBlendComponents] = {};
    float Cubic[kBlendComponents] = {};
    // The smoke pulse's values, in the order the smoke effect takes them.
    float fStrength1 = 0.0f;
    float fStrength2 = 0.0f;
    float fLevel = 0.0f;
    float fSwitch = 0.0f;
};

FeAnimationState& Animation()
{
    static FeAnimationState s_State;
    return s_State;
}

FeEffectState& Effect()
{
    static FeEffectState s_State;
    return s_State;
}

// ---- Screen animation -------------------------------------------------------------------------

void SendToAnimated(Gui::BaseEventImpl& Event)
{
    // Copies: a handler may end the animation or make the stack forget an item.
    const Gui::Ref<Gui::BaseItemImpl> first = Animation().First;
    const Gui::Ref<Gui::BaseItemImpl> second = Animation().Second;
    if (first) first->HandleEvent(&Event);
    if (second) second->HandleEvent(&Event);
}

// With 66 ms and frames of 33 ms the items hear progress 0.5, then 1.0, and the end event on the
// third frame.
void StepAnimation(float fMilliseconds, int32_t nProgressKind, int32_t nEndKind, bool bHideAtEnd)
{
    FeAnimationState& state = Animation();
    if (state.fTimeLeft > 0.0f) {
        state.fTimeLeft -= fMilliseconds;
        // The last step may take the time below 0: 100 ms ends at -32, which gives 1.32 before the
        // clamp.
        float fProgress = std::clamp(1.0f - state.fTimeLeft / state.fLength, 0.0f, 1.0f);
        // The event carries the address of this local, so a handler has to read the progress
        // during the call and must not keep the pointer.
        Gui::DataEventImpl progress(nProgressKind, nullptr, reinterpret_cast<uintptr_t>(&fProgress));
        SendToAnimated(progress);
        return;
    }
    // The animation is over before its items hear so: an end handler may start the next one.
    const Gui::Ref<Gui::BaseItemImpl> first = std::move(state.First);
    const Gui::Ref<Gui::BaseItemImpl> second = std::move(state.Second);
    // Cleared before the end events, so that a handler starting the next animation passes the
    // check in StartAnimation and its new step is not wiped afterwards.
    state.pfnUpdate = nullptr;
    Gui::ItemEventImpl end(nEndKind, nullptr);
    for (const Gui::Ref<Gui::BaseItemImpl>* pItem : {&first, &second})
        if (*pItem) (*pItem)->HandleEvent(&end);
    if (!bHideAtEnd) return;
    // Works on the local references: the state may already name the items of the next animation.
    for (const Gui::Ref<Gui::BaseItemImpl>* pItem : {&first, &second})
        if (*pItem) (*pItem)->SetFlags(0, Gui::kBaseFlag_Shown);
}

void StepOut(float fMilliseconds)
{
    StepAnimation(fMilliseconds, kGuiEvent_OutProgress, kGuiEvent_OutEnd, true);
}

void StepIn(float fMilliseconds)
{
    StepAnimation(fMilliseconds, kGuiEvent_InProgress, kGuiEvent_InEnd, false);
}

void StartAnimation(Gui::BaseItemImpl* pFirst, Gui::BaseItemImpl* pSecond, float fMilliseconds, uint32_t uGuiUser,
                    bool bOut, int32_t nDirectionKind)
{
    FeAnimationState& state = Animation();
    if (state.pfnUpdate) QelAssertFailed(__FILE__, __LINE__, "g_Update == 0");
    // A time of 0 sends no progress: the first update goes straight to the end event, so the
    // division by the length is never reached.
    state.fLength = state.fTimeLeft = fMilliseconds;
    state.First.Assign(pFirst);
    state.Second.Assign(pSecond);
    const int32_t nUser = static_cast<int32_t>(uGuiUser);
    Gui::UserEventImpl start(bOut ? kGuiEvent_OutStart : kGuiEvent_InStart, nullptr, nUser);
    Gui::UserEventImpl direction(nDirectionKind, nullptr, nUser);
    // Copies: a handler may end the animation or make the stack forget an item.
    const Gui::Ref<Gui::BaseItemImpl> items[] = {state.First, state.Second};
    for (const Gui::Ref<Gui::BaseItemImpl>& item : items) {
        if (!item) continue;
        item->HandleEvent(&start);
        item->HandleEvent(&direction);
        item->SetFlags(Gui::kBaseFlag_Shown, 0);
    }
    // Installed after the events, so this animation does not count as running while its items hear
    // the start and direction.
    state.pfnUpdate = bOut ? &StepOut : &StepIn;
}

// ---- Effects ----------------------------------------------------------------------------------

float WrapAngle(float fAngle)
{
    // Brings the angle into the range above -pi up to and including pi. A difference of 6.0
    // becomes about -0.283, the short way round.
    constexpr float kTwoPi = 2.0f * Gui::kPi;
    while (fAngle > Gui::kPi) fAngle -= kTwoPi;
    while (fAngle <= -Gui::kPi) fAngle += kTwoPi;
    return fAngle;
}

// Packs rotation and position in the component order of the blend arrays; the array reference
// fixes the size at compile time.
void ReadPlacement(const FeBackground::Placement& placement, bool bTarget, float (&out)[kBlendComponents])
{
    const XVector3f& rotation = bTarget ? placement.TargetRotation : placement.DisplayedRotation;
    const XVector3f& position = bTarget ? placement.TargetPosition : placement.DisplayedPosition;
    const float values[kBlendComponents] = {rotation.x, rotation.y, rotation.z, position.x, position.y, position.z};
    std::copy(std::begin(values), std::end(values), out);
}

void SnapToTarget(FeBackground::Placement& placement)
{
    placement.DisplayedRotation = placement.TargetRotation;
    placement.DisplayedPosition = placement.TargetPosition;
}

void StepBlend(float fMilliseconds)
{
    FeEffectState& effect = Effect();
    FeBackground::Placement& placement = FeBackground::GetPlacement();
    // A step that would use up the time does not evaluate the cubic but snaps. With 100 ms the
    // frames evaluate at 33, 66 and 99 ms, and the fourth lands on the target.
    const bool bRunning = effect.fTimeLeft > fMilliseconds;
    if (bRunning) {
        effect.fTimeLeft -= fMilliseconds;
        const float e = effect.fBlendLength - effect.fTimeLeft;
        float values[kBlendComponents];
        for (uint32_t i = 0; i < kBlendComponents; ++i)
            values[i] = effect.Start[i] + effect.Linear[i] * e + effect.Quadratic[i] * e * e + effect.Cubic[i] * e * e * e;
        placement.DisplayedRotation = {values[0], values[1], values[2]};
        placement.DisplayedPosition = {values[3], values[4], values[5]};
        FePlaceBackground();
    }
    const XVector3f& at = placement.DisplayedPosition;
    const XVector3f& to = placement.TargetPosition;
    const float fDistanceSq = (at.x - to.x) * (at.x - to.x) + (at.y - to.y) * (at.y - to.y) + (at.z - to.z) * (at.z - to.z);
    // Squared distance, so 0.1 means about 0.32 units. Only the position is measured; the rotation
    // snaps along with it.
    if (bRunning && fDistanceSq >= 0.1f) return;
    SnapToTarget(placement);
    FePlaceBackground();
    effect.fTimeLeft = 0.0f;
    effect.pfnStep = nullptr;
    // With no move pending, the next blend starts from rest.
    placement.bMovePending = false;
}

void StepHold(float fMilliseconds)
{
    FeEffectState& effect = Effect();
    if (effect.fTimeLeft > 0.0f) {
        effect.fTimeLeft -= fMilliseconds;
        FePlaceBackground();
        return;
    }
    FeBackground::Placement& placement = FeBackground::GetPlacement();
    // Only the position is taken over; the displayed rotation stays as it is.
    placement.DisplayedPosition = placement.TargetPosition;
    effect.pfnStep = nullptr;
}

void WriteSmoke()
{
    const FeEffectState& effect = Effect();
    if (SmokeEffect* pSmoke = SmokeEffect::GetInstance())
        pSmoke->SetTransition({effect.fStrength1, effect.fStrength2, effect.fLevel, effect.fSwitch});
}

// Looks only: the graphical stream, read without the check that it is read in the graphical pass
// (the screens change in the logical one). Never the logical stream, which matches replay.
float DrawSmokeStrength()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    const uint32_t r = pTasks ? pTasks->GraphicalRandomUnchecked() : 0;
    // The mask keeps 23 bits and clears the lowest, so the fraction runs from 0 to just under 1
    // and each masked value fits a float exactly. 0x800000 gives a fraction of about 0.5 and a
    // strength of 0.5; without a task manager the strength is 0.2.
    return 0.2f + 0.6f * (static_cast<float>(r & 0xFFFFFE) / 16777215.0f);
}

void EndSmoke()
{
    FeBackground::Placement& placement = FeBackground::GetPlacement();
    placement.DisplayedPosition = placement.TargetPosition;
    Effect().pfnStep = nullptr;
}

void StepSmokeRise(float fMilliseconds)
{
    FeEffectState& effect = Effect();
    if (effect.fTimeLeft > 0.0f) {
        effect.fTimeLeft -= fMilliseconds;
        // With 66 ms the level is 0.25 after the first frame and 0.5 after the second.
        effect.fLevel = std::clamp((1.0f - effect.fTimeLeft / effect.fLength) * 0.5f, 0.0f, 1.0f);
        effect.fSwitch = 1.0f;
    } else {
        EndSmoke();
    }
    // Also written on the ending frame. A finished rise leaves level and switch as they were, so
    // the smoke stays until a fall or other values replace it.
    WriteSmoke();
}

void StepSmokeFall(float fMilliseconds)
{
    FeEffectState& effect = Effect();
    if (effect.fTimeLeft > 0.0f) {
        effect.fTimeLeft -= fMilliseconds;
        // The mirror of the rise: with 66 ms the level is -0.25, then 0, and the third frame turns
        // the switch off.
        effect.fLevel = std::clamp(-(effect.fTimeLeft / effect.fLength) * 0.5f, -1.0f, 0.0f);
        effect.fSwitch = 1.0f;
    } else {
        effect.fLevel = 0.0f;
        effect.fSwitch = 0.0f;
        EndSmoke();
    }
    WriteSmoke();
}

}  // namespace

uint32_t FeWholeMilliseconds(float fMilliseconds)
{
    // The negated test also catches NaN, which compares false with everything.
    if (!(fMilliseconds > 0.0f)) return 0;
    // The constant rounds to 2^32 as a float, so any smaller value fits the cast; converting a
    // larger one would be undefined. 33.9 gives 33.
    return fMilliseconds >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(fMilliseconds);
}

void FeTransitionOutForward(Gui::BaseItemImpl* pFirst, Gui::BaseItemImpl* pSecond, float fMilliseconds, uint32_t uGuiUser)
{
    StartAnimation(pFirst, pSecond, fMilliseconds, uGuiUser, true, kGuiEvent_OutForward);
}

void FeTransitionOutBackward(Gui::BaseItemImpl* pFirst, Gui::BaseItemImpl* pSecond, float fMilliseconds, uint32_t uGuiUser)
{
    StartAnimation(pFirst, pSecond, fMilliseconds, uGuiUser, true, kGuiEvent_OutBackward);
}

void FeTransitionInForward(Gui::BaseItemImpl* pFirst, Gui::BaseItemImpl* pSecond, float fMilliseconds, uint32_t uGuiUser)
{
    StartAnimation(pFirst, pSecond, fMilliseconds, uGuiUser, false, kGuiEvent_InForward);
}

void FeTransitionInBackward(Gui::BaseItemImpl* pFirst, Gui::BaseItemImpl* pSecond, float fMilliseconds, uint32_t uGuiUser)
{
    StartAnimation(pFirst, pSecond, fMilliseconds, uGuiUser, false, kGuiEvent_InBackward);
}

void FeTransitionReset()
{
    // Fresh states drop the item references without sending end events. The placement is not
    // reset, but with zeroed coefficients a move still pending hands on no velocity.
    Animation() = FeAnimationState();
    Effect() = FeEffectState();
}

void FeTransitionUpdate(float fMilliseconds)
{
    if (const auto pfnUpdate = Animation().pfnUpdate) pfnUpdate(fMilliseconds);
}

bool FeIsScreenAnimating()
{
    return Animation().pfnUpdate != nullptr;
}

void FeTransitionForget(const Gui::BaseItemImpl* pItem)
{
    if (!pItem) return;
    FeAnimationState& state = Animation();
    // Only the reference goes. The time and the step run on, so the animation still ends and the
    // other item hears the rest.
    if (state.First.Get() == pItem) state.First.Release();
    if (state.Second.Get() == pItem) state.Second.Release();
}

void FeStartEffect(FeEffectStep pfnStep, float fMilliseconds)
{
    FeEffectState& effect = Effect();
    // Replaces a running step without asking and leaves fBlendLength and the coefficients alone.
    effect.fTimeLeft = effect.fLength = fMilliseconds;
    effect.pfnStep = pfnStep;
}

void FeClearEffect()
{
    Effect().pfnStep = nullptr;
}

bool FeIsEffectRunning()
{
    return Effect().pfnStep != nullptr;
}

float FeGetEffectTimeLeft()
{
    return Effect().fTimeLeft;
}

void FeEffectUpdate(float fMilliseconds)
{
    // The step may empty the slot or install another while it runs; a new one gets its first call
    // at the next update.
    if (const FeEffectStep pfnStep = Effect().pfnStep) pfnStep(fMilliseconds);
}

void FeEffectCountdown(float fMilliseconds)
{
    FeEffectState& effect = Effect();
    // The frame that uses up the time still counts as running: 66 ms takes two frames of counting,
    // and the third empties the slot. The time left can end below 0.
    if (effect.fTimeLeft > 0.0f) effect.fTimeLeft -= fMilliseconds;
    else effect.pfnStep = nullptr;
}

void FeBlendBackground(const XVector3f& Rotation, const XVector3f& Position, float fMilliseconds)
{
    FeEffectState& effect = Effect();
    // A running blend blocks a new one too. To redirect it, the caller empties the slot with
    // FeClearEffect, which leaves bMovePending set and so lets the velocity carry over.
    if (effect.pfnStep) return;
    FeBackground::Placement& placement = FeBackground::GetPlacement();
    placement.TargetRotation = Rotation;
    placement.TargetPosition = Position;

    // A blend still under way hands on its velocity at the time it has run.
    float velocity[kBlendComponents] = {};
    if (placement.bMovePending) {
        const float e = effect.fBlendLength - effect.fTimeLeft;
        // The derivative of the cubic at the elapsed time, per millisecond. It has to be taken
        // before the times and coefficients are overwritten below.
        for (uint32_t i = 0; i < kBlendComponents; ++i)
            velocity[i] = effect.Linear[i] + 2.0f * effect.Quadratic[i] * e + 3.0f * effect.Cubic[i] * e * e;
    }
    placement.bMovePending = true;
    const float D = fMilliseconds;
    effect.fTimeLeft = effect.fBlendLength = D;

    float target[kBlendComponents];
    ReadPlacement(placement, false, effect.Start);
    ReadPlacement(placement, true, target);
    for (uint32_t i = 0; i < kBlendComponents; ++i) {
        // Rotations use the wrapped difference, so the curve may end a full turn away from the
        // target's number at the same angle; the final snap stores the target's own value.
        const float fDelta = i < 3 ? WrapAngle(effect.Start[i] - target[i]) : effect.Start[i] - target[i];
        // The coefficients make the curve leave Start with this velocity and reach Start - fDelta
        // with velocity 0 at D. From 10 to 4 in 100 ms from rest, fDelta is 6, Quadratic -0.0018
        // and Cubic 0.000012; at 50 ms the value is 10 - 4.5 + 1.5 = 7.
        effect.Linear[i] = velocity[i];
        // A blend of no time ends at its first step without being evaluated.
        effect.Quadratic[i] = D > 0.0f ? -(3.0f * fDelta + 2.0f * D * velocity[i]) / (D * D) : 0.0f;
        effect.Cubic[i] = D > 0.0f ? (2.0f * fDelta + D * velocity[i]) / (D * D * D) : 0.0f;
    }
    effect.pfnStep = &StepBlend;
}

void FeHoldBackground(float fMilliseconds)
{
    FeStartEffect(&StepHold, fMilliseconds);
}

void FeSmokeRise(float fMilliseconds)
{
    FeEffectState& effect = Effect();
    // Drawn once for each rise and held in the state, so the strengths do not change from frame to
    // frame.
    effect.fStrength1 = DrawSmokeStrength();
    effect.fStrength2 = DrawSmokeStrength();
    FeStartEffect(&StepSmokeRise, fMilliseconds);
}

void FeSmokeFall(float fMilliseconds)
{
    // Draws no strengths of its own: the fall keeps those of the last rise, or 0 after a reset.
    FeStartEffect(&StepSmokeFall, fMilliseconds);
}

void FePlaceBackground()
{
    FeBackground::PlaceScene();
}

QelPtr<IXMeshInstance> FeGetBackgroundInstance()
{
    return FeBackground::GetInstance();
}

bool FeToyCriterionMet(const char* pszCriterion)
{
    if (!pszCriterion || !pszCriterion[0]) return true;
    const uint32_t uPrincipal = UserMan::GetPrincipal();
    // Without a principal player an empty gamer stands in, and the test below then answers false
    // before any criterion is looked up.
    const QelPlatform::Gamer gamer = uPrincipal == kInvalidPeep ? QelPlatform::Gamer() : UserMan::GetPeepGamer(uPrincipal);
    return gamer && ProgressTracking::IsComplete(gamer, ProgressTracking::GetCriteriaIndex(pszCriterion));
}
