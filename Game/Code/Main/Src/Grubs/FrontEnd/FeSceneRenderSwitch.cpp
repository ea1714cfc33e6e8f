/*
 * Switches a fixed set of render passes off and on by name, with one mask bit per pass as the
 * memory of what to restore. Calls do not nest: a second suspend keeps the bits already set, and
 * one resume restores them all.
 */
#include "Grubs/FrontEnd/FeSceneRenderSwitch.h"

#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameRenderAccess.h"
#include "Grubs/Game/GameState.h"

#include "XRm/SceneScript.h"

const char* const FeSceneRenderSwitch::kPasses[kPassCount] = {
    "ForegroundShadow", "Main",         "BackgroundShadow", "MainBack",      "MainBackWater",
    "MainBack2",        "RenderWater",  "BlurWaterH",       "BlurWaterV",    "BlurDownSample",
    "VerticalBlur",     "HorizontalBlur", "VerticalBlur2",  "HorizontalBlur2"};

void FeSceneRenderSwitch::Suspend(bool bSuspend)
{
    if (!bSuspend && m_uSwitchedOff == 0) return;
    if (bSuspend) {
        const GameState* pState = GameState::Get();
        // Only suspending is refused here; a resume still goes through in the front end.
        if (!pState || pState->GetState() == GameState::kGameState_FrontEnd) return;
    }
    SceneScript* pScript = GameRender::GetSceneScript();
    if (!pScript) {
        if (bSuspend) ReportAppOnce("FeSuspendSceneRender: there is no render-pass script; no pass is switched off");
        // Without a script the old bits are dropped, so they cannot switch on passes of a later
        // one.
        m_uSwitchedOff = 0;
        return;
    }
    for (uint32_t i = 0; i < kPassCount; ++i) {
        // On again only what was switched off here: a pass off before stays off.
        const uint32_t uBit = 1u << i;
        if (!bSuspend && !(m_uSwitchedOff & uBit)) continue;
        ScenePass* pPass = pScript->FindPass(kPasses[i]);
        if (!pPass || (bSuspend && !pPass->IsEnabled())) continue;
        pPass->SetEnabled(!bSuspend);
        if (bSuspend) m_uSwitchedOff |= uBit;
        else m_uSwitchedOff &= ~uBit;
    }
    if (!bSuspend) m_uSwitchedOff = 0;
}
