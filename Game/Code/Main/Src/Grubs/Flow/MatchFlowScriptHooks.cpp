/*
 * Binds script names to the native functions of the match flow and publishes the global
 * DelayNextTurn. A static table lists the hooks, and a GameScriptHookTable built over it does the
 * registering and removing for whichever store the caller passes. The global is registered apart
 * from the hooks, through its own pair of functions, and its value lives in this module rather
 * than in the store.
 */
#include "Grubs/Flow/MatchFlowScriptHooks.h"

#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/MatchSpec.h"

#include "QelScript/QelScript.h"

#include <iterator>

namespace {

// The last four entries carry a hash and a null name, so code that walks the table must not count
// on a name being there.
const MatchFlowScriptHook c_hooks[] = {
    GAME_SCRIPT_HOOK("GetTurnTime", BaseTurnStats::ScriptGetTurnTimeHookThunk),
    GAME_SCRIPT_HOOK("GetCurrentGrub", BaseTurnStats::ScriptGetCurrentGrubHookThunk),
    GAME_SCRIPT_HOOK("GetCurrentTeam", BaseTurnStats::ScriptGetCurrentTeamHookThunk),
    GAME_SCRIPT_HOOK("ForceEndTurn", BaseTurnStats::ScriptForceEndTurnHookThunk),
    GAME_SCRIPT_HOOK("EnableDelayedEndOfTurn", BaseTurnStats::ScriptEnableDelayedEndOfTurnHookThunk),
    GAME_SCRIPT_HOOK("DisableDelayedEndOfTurn", BaseTurnStats::ScriptDisableDelayedEndOfTurnHookThunk),
    GAME_SCRIPT_HOOK("GetRoundTime", BaseRoundStats::ScriptGetRoundTimeHookThunk),
    GAME_SCRIPT_HOOK("GetTeamTurn", BaseRoundStats::ScriptGetTeamTurnHookThunk),
    GAME_SCRIPT_HOOK("GetGameTurn", BaseRoundStats::ScriptGetGameTurnHookThunk),
    GAME_SCRIPT_HOOK("ForceWin", BaseRoundEnder::ScriptForceWinHookThunk),
    GAME_SCRIPT_HOOK("SetTeamDelay", TeamLogic::ScriptSetDelayHookThunk),
    GAME_SCRIPT_HOOK("GetTeamDelay", TeamLogic::ScriptGetDelayHookThunk),
    GAME_SCRIPT_HOOK("SurrenderTeam", TeamLogic::ScriptSurrenderTeamHookThunk),
    GAME_SCRIPT_HOOK("GetTeamAmmo", TeamLogic::ScriptGetAmmoHookThunk),
    GAME_SCRIPT_HOOK("SetTeamAmmo", TeamLogic::ScriptSetAmmoHookThunk),
    GAME_SCRIPT_HOOK("SetTeamCoins", TeamLogic::ScriptSetCoinsHookThunk),
    GAME_SCRIPT_HOOK("SubtractTeamAmmo", TeamLogic::ScriptSubtractAmmoHookThunk),
    GAME_SCRIPT_HOOK("AddTeamAmmo", TeamLogic::ScriptAddAmmoHookThunk),
    // Fixed hashes. Three of them are the hashes of other hooks' names ("MatchSpecLoad" is the
    // save, "MatchSpecExport" the text load, "MatchSpecSave" the text save): our scripts never
    // use those names.
    {0xED58ACB5u, nullptr, &MatchSpec::ScriptSaveBinaryThunk},
    {0xD96BD49Eu, nullptr, &MatchSpec::ScriptLoadBinaryThunk},
    {0x966A40B7u, nullptr, &MatchSpec::ScriptLoadTextThunk},
    {0xED46E3F2u, nullptr, &MatchSpec::ScriptSaveTextThunk},
};

// Built over c_hooks with its length taken by std::size, so a new entry needs no count changed
// elsewhere.
GameScriptHookTable g_MatchFlowHooks(c_hooks, static_cast<uint32_t>(std::size(c_hooks)));
// The store keeps a pointer: the value lives as long as the process.
QelScript::Value g_DelayNextTurn;

}  // namespace

const MatchFlowScriptHook* GetMatchFlowScriptHooks(uint32_t& uCount)
{
    return g_MatchFlowHooks.GetHooks(uCount);
}

HRESULT RegisterMatchFlowScriptHooks(QelScript::Store& store)
{
    return g_MatchFlowHooks.Register(store);
}

void UnregisterMatchFlowScriptHooks(QelScript::Store& store)
{
    g_MatchFlowHooks.Unregister(store);
}

// The value is set before it is inserted, so scripts see false from the start even if an earlier
// run left it true. One value serves the whole process: registering a second store would share it
// and reset it for both.
HRESULT RegisterMatchFlowScriptGlobals(QelScript::Store& store)
{
    g_DelayNextTurn.SetBool(false);
    return store.Insert(QelScript::HashName("DelayNextTurn"), &g_DelayNextTurn);
}

// Removes only the store's entry; the value keeps its last setting until the next registration.
HRESULT UnregisterMatchFlowScriptGlobals(QelScript::Store& store)
{
    return store.Remove(QelScript::HashName("DelayNextTurn"));
}
