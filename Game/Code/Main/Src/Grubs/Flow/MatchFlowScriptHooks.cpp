#include "Grubs/Flow/MatchFlowScriptHooks.h"

#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/MatchSpec.h"

#include "QelScript/QelScript.h"

#include <iterator>

namespace {

#define FLOW_HOOK(Name, Thunk) {QelScript::HashName(Name), Name, &Thunk}

const MatchFlowScriptHook c_hooks[] = {
    FLOW_HOOK("GetTurnTime", BaseTurnStats::ScriptGetTurnTimeHookThunk),
    FLOW_HOOK("GetCurrentGrub", BaseTurnStats::ScriptGetCurrentGrubHookThunk),
    FLOW_HOOK("GetCurrentTeam", BaseTurnStats::ScriptGetCurrentTeamHookThunk),
    FLOW_HOOK("ForceEndTurn", BaseTurnStats::ScriptForceEndTurnHookThunk),
    FLOW_HOOK("EnableDelayedEndOfTurn", BaseTurnStats::ScriptEnableDelayedEndOfTurnHookThunk),
    FLOW_HOOK("DisableDelayedEndOfTurn", BaseTurnStats::ScriptDisableDelayedEndOfTurnHookThunk),
    FLOW_HOOK("GetRoundTime", BaseRoundStats::ScriptGetRoundTimeHookThunk),
    FLOW_HOOK("GetTeamTurn", BaseRoundStats::ScriptGetTeamTurnHookThunk),
    FLOW_HOOK("GetGameTurn", BaseRoundStats::ScriptGetGameTurnHookThunk),
    FLOW_HOOK("ForceWin", BaseRoundEnder::ScriptForceWinHookThunk),
    FLOW_HOOK("SetTeamDelay", TeamLogic::ScriptSetDelayHookThunk),
    FLOW_HOOK("GetTeamDelay", TeamLogic::ScriptGetDelayHookThunk),
    FLOW_HOOK("SurrenderTeam", TeamLogic::ScriptSurrenderTeamHookThunk),
    FLOW_HOOK("GetTeamAmmo", TeamLogic::ScriptGetAmmoHookThunk),
    FLOW_HOOK("SetTeamAmmo", TeamLogic::ScriptSetAmmoHookThunk),
    FLOW_HOOK("SetTeamCoins", TeamLogic::ScriptSetCoinsHookThunk),
    FLOW_HOOK("SubtractTeamAmmo", TeamLogic::ScriptSubtractAmmoHookThunk),
    FLOW_HOOK("AddTeamAmmo", TeamLogic::ScriptAddAmmoHookThunk),
    // Fixed hashes. Three of them are the hashes of other hooks' names ("MatchSpecLoad" is the
    // save, "MatchSpecExport" the text load, "MatchSpecSave" the text save): our scripts never
    // use those names.
    {0xED58ACB5u, nullptr, &MatchSpec::ScriptSaveBinaryThunk},
    {0xD96BD49Eu, nullptr, &MatchSpec::ScriptLoadBinaryThunk},
    {0x966A40B7u, nullptr, &MatchSpec::ScriptLoadTextThunk},
    {0xED46E3F2u, nullptr, &MatchSpec::ScriptSaveTextThunk},
};

#undef FLOW_HOOK

constexpr uint32_t kHookCount = static_cast<uint32_t>(std::size(c_hooks));

// The store keeps pointers: the values live as long as the process.
QelScript::Value g_HookValues[kHookCount];
bool g_HookEntered[kHookCount] = {};
QelScript::Value g_DelayNextTurn;

}  // namespace

const MatchFlowScriptHook* GetMatchFlowScriptHooks(uint32_t& uCount)
{
    uCount = kHookCount;
    return c_hooks;
}

HRESULT RegisterMatchFlowScriptHooks(QelScript::Store& store)
{
    for (uint32_t i = 0; i < kHookCount; ++i) {
        g_HookValues[i].SetMethod(c_hooks[i].pfnThunk);
        const HRESULT hr = store.Insert(c_hooks[i].uHash, &g_HookValues[i]);
        if (XFAILED(hr)) return hr;
        g_HookEntered[i] = true;
    }
    return S_OK;
}

void UnregisterMatchFlowScriptHooks(QelScript::Store& store)
{
    for (uint32_t i = kHookCount; i-- > 0;) {
        if (!g_HookEntered[i]) continue;
        store.Remove(c_hooks[i].uHash);
        g_HookEntered[i] = false;
    }
}

HRESULT RegisterMatchFlowScriptGlobals(QelScript::Store& store)
{
    g_DelayNextTurn.SetBool(false);
    return store.Insert(QelScript::HashName("DelayNextTurn"), &g_DelayNextTurn);
}

HRESULT UnregisterMatchFlowScriptGlobals(QelScript::Store& store)
{
    return store.Remove(QelScript::HashName("DelayNextTurn"));
}
