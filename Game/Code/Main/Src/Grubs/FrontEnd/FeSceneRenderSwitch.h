#pragma once
// The match scene's render passes while a front-end screen covers the match (the how-to-play
// screens, a film of the extras): Suspend(true) switches off the fourteen passes that are on and
// remembers them, Suspend(false) switches only those on again, so a pass that was off before stays
// off. In the front end (where those passes do not run) nothing is switched; without a render-pass
// script (headless) nothing is switched either, reported once. Main thread only.

#include <cstdint>

class FeSceneRenderSwitch
{
public:
    static constexpr uint32_t kPassCount = 14;
    // The passes, in the order they are switched.
    static const char* const kPasses[kPassCount];

    FeSceneRenderSwitch() = default;
    // Switches back on what it switched off.
    ~FeSceneRenderSwitch() { Suspend(false); }
    FeSceneRenderSwitch(const FeSceneRenderSwitch&) = delete;
    FeSceneRenderSwitch& operator=(const FeSceneRenderSwitch&) = delete;

    void Suspend(bool bSuspend);
    // Bit i: pass i of kPasses was switched off here.
    uint32_t GetSwitchedOff() const { return m_uSwitchedOff; }

private:
    uint32_t m_uSwitchedOff = 0;
};
