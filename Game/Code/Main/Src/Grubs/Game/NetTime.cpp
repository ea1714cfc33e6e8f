/*
 * Compares each new scale with the stored one and touches in-game time and the waiting dots only
 * when it crosses zero, while the application, if there is one, gets a scale on every call.
 */
#include "Grubs/Game/NetTime.h"

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Flow/InGameTime.h"

#include "app/Qel3dAppBase.h"

namespace {

float g_fNetTimeScale = 1.0f;

constexpr uint32_t kNoDotsShowTime = 0xFFFFFFFF;

}  // namespace

void NetTime::SetTimeScale(float fScale)
{
    const GameHooks& hooks = GetGameHooks();
    // The scales 1, 0, 0, 0.98 give one pause and one resume.
    if (fScale == 0.0f && g_fNetTimeScale != 0.0f) {
        InGameTime::Pause();
        GameHook::Call(hooks.pfnArmDots);
    } else if (fScale != 0.0f && g_fNetTimeScale == 0.0f) {
        InGameTime::Resume();
        if (hooks.pfnSetDotsShowTime) hooks.pfnSetDotsShowTime(kNoDotsShowTime);
    }
    g_fNetTimeScale = fScale;

    auto* pApp = QelDynamicCast<QelHelp::Qel3dAppBase>(QelHelp::QelAppBase::GetTheApp());
    if (pApp) pApp->SetTimeScale(fScale == 0.0f ? 1.0f : fScale);
}
