#pragma once
// What both effect families do alike: walks over their emitters and the clock steps of an update
// (the start, the repeated time, the pause and the time the emitters get). Each family keeps its
// own fields; these work through their accessors.

#include <cmath>
#include <cstdint>

// f (emitter) for every emitter that is there, in list order.
template <class Effect, class Visit>
void PfxForEachEmitter(const Effect& effect, Visit visit)
{
    for (uint32_t n = 0; n < effect.GetEmitterCount(); ++n)
        if (auto* pEmitter = effect.GetEmitterAt(n)) visit(*pEmitter);
}

template <class Effect, class Test>
bool PfxAnyEmitter(const Effect& effect, Test test)
{
    for (uint32_t n = 0; n < effect.GetEmitterCount(); ++n) {
        const auto* pEmitter = effect.GetEmitterAt(n);
        if (pEmitter && test(*pEmitter)) return true;
    }
    return false;
}

// The clock of an update to the absolute time t: the start on the first update after Start, then
// the pause count taken in or out. False when the update ends here (a time that is no finite number
// or the time of the last update); else e is the effect time, dt the time since the last update and
// bFirstFrame whether this update starts the effect.
template <class Effect>
bool PfxAdvanceEffectClock(Effect& effect, float t, float& e, float& dt, bool& bFirstFrame)
{
    if (!std::isfinite(t)) return false;
    if (!effect.GetInitialized()) effect.Attach();
    bFirstFrame = false;
    if (effect.GetStartNow()) {
        effect.SetStartTime(t);
        effect.SetStartNow(false);
        effect.SetEffectActive(true);
        effect.SetLastUpdateTime(t - 0.001f);
        bFirstFrame = true;
    }
    if (t == effect.GetLastUpdateTime()) return false;
    e = t - effect.GetStartTime() - effect.GetTotalPausedTime();
    if (!effect.GetIsPaused() && effect.GetPauseCount() > 0) {
        effect.SetIsPaused(true);
        effect.SetTimePaused(e);
    } else if (effect.GetIsPaused() && effect.GetPauseCount() == 0) {
        effect.SetIsPaused(false);
        const float fPaused = e - effect.GetTimePaused();
        effect.SetTotalPausedTime(effect.GetTotalPausedTime() + fPaused);
        effect.SetLastUpdateTime(effect.GetLastUpdateTime() + fPaused);
        e = t - effect.GetStartTime() - effect.GetTotalPausedTime();
    }
    dt = t - effect.GetLastUpdateTime();
    return true;
}

// After the emitters' updates: an effect no emitter kept alive goes inactive and, with
// AutoDisable, stops and stops running.
template <class Effect>
void PfxEndIfNothingLives(Effect& effect, bool bKeptAlive)
{
    if (bKeptAlive) return;
    effect.SetEffectActive(false);
    if (effect.GetAutoDisable()) effect.StopAndDisable();
}

// The paused-time and active state a Stop clears (the emitters are the family's own).
template <class Effect>
void PfxClearEffectClock(Effect& effect)
{
    effect.SetTotalPausedTime(0.0f);
    effect.SetPauseCount(0);
    effect.SetEffectActive(false);
    effect.SetIsPaused(false);
    effect.SetLastUpdateTime(-0.0001f);
}
