/*
 * Supplies the script runtime with the functions that register and unregister the game modules'
 * hooks and globals. Both groups are removed in the reverse of their registration order.
 * Registration stops at the first failure, while removal goes through the modules regardless.
 */
#include "Grubs/Game/GameScriptRegistration.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Flow/MatchFlowScriptHooks.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Physics/CrateCollectionBot.h"
#include "Grubs/Sound/SoundMan.h"

namespace {

// Once hr holds a failure the remaining steps are skipped and that code is returned. Modules
// registered before it stay in the store until UnregisterHooks.
HRESULT RegisterHooks(QelScript::Store& store)
{
    HRESULT hr = RegisterMatchFlowScriptHooks(store);
    if (XSUCCEEDED(hr)) hr = FadeMan::RegisterScriptHooks(store);
    if (XSUCCEEDED(hr)) hr = HudMan::RegisterScriptHooks(store);
    if (XSUCCEEDED(hr)) hr = SoundMan::RegisterScriptHooks(store);
    if (XSUCCEEDED(hr)) hr = AIMan::RegisterScriptHooks(store);
    if (XSUCCEEDED(hr)) hr = DirectorService::RegisterScriptHooks(store);
    return hr;
}

HRESULT RegisterGlobals(QelScript::Store& store)
{
    HRESULT hr = RegisterMatchFlowScriptGlobals(store);
    if (XSUCCEEDED(hr)) hr = CrateCollectionBot::RegisterScriptGlobals(store);
    return hr;
}

// The result is that of the match flow's step alone.
HRESULT UnregisterGlobals(QelScript::Store& store)
{
    CrateCollectionBot::UnregisterScriptGlobals(store);
    return UnregisterMatchFlowScriptGlobals(store);
}

void UnregisterHooks(QelScript::Store& store)
{
    DirectorService::UnregisterScriptHooks(store);
    AIMan::UnregisterScriptHooks(store);
    SoundMan::UnregisterScriptHooks(store);
    HudMan::UnregisterScriptHooks(store);
    FadeMan::UnregisterScriptHooks(store);
    UnregisterMatchFlowScriptHooks(store);
}

// Filled by position: the first three functions share one signature, so exchanging them would
// still compile.
constexpr QelScript::GameScriptRegistration c_registration = {&RegisterHooks, &RegisterGlobals, &UnregisterGlobals,
                                                               &UnregisterHooks};

}  // namespace

const QelScript::GameScriptRegistration& GetGameScriptRegistration()
{
    return c_registration;
}
