#pragma once
// The match flow's part of the script store: the native functions of the turn, round and team
// logic, the statistics, the round ender and the match specification, and the global
// "DelayNextTurn" through which a level holds the next turn back. The game's registration table
// (Grubs/Game/GameScriptRegistration.h) calls these when the script runtime starts and stops.
//
// Each native goes in under the hash of its script name (docs/DESIGN.md lists them); the four
// specification hooks keep fixed hashes that stored scripts already call.

#include "Grubs/Game/GameScriptHooks.h"

#include <cstdint>

using MatchFlowScriptHook = GameScriptHook;

// The table, in registration order.
const MatchFlowScriptHook* GetMatchFlowScriptHooks(uint32_t& uCount);

// Stops at the first failure and answers it; what went in stays in until the removal.
HRESULT RegisterMatchFlowScriptHooks(QelScript::Store& store);
void UnregisterMatchFlowScriptHooks(QelScript::Store& store);
// "DelayNextTurn", false.
HRESULT RegisterMatchFlowScriptGlobals(QelScript::Store& store);
HRESULT UnregisterMatchFlowScriptGlobals(QelScript::Store& store);
