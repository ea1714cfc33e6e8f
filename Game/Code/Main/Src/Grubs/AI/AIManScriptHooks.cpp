// The AI's hooks of level scripts. Their arguments come from the scripts that shared landscapes
// carry: the indices are read and index nothing, and the weapon text is only compared with the
// equipment names (quoted in the failure text as a value, never used as a format).

#include "Grubs/AI/AIMan.h"

#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Game/GameScriptHooks.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include "QelScript/QelScript.h"
#include "QelScript/Value.h"

#include <initializer_list>
#include <iterator>

using QelScript::HashName;

namespace {

const uint32_t kAIGrubTeamName = HashName("aigrub_teamindex");
const uint32_t kAIGrubUnitName = HashName("aigrub_unitindex");
const uint32_t kAIWeaponName = HashName("weapon");
const uint32_t kAITargetTeamName = HashName("target_teamindex");
const uint32_t kAITargetUnitName = HashName("target_unitindex");

// Reads the named unsigned arguments in order; the first failure ends the read.
HRESULT ReadAIHookIndices(QelScript::Stack& stack, std::initializer_list<uint32_t> names)
{
    for (const uint32_t uName : names) {
        uint32_t uValue = 0;
        const HRESULT hr = stack[uName].GetUint(uValue);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace

HRESULT AIMan::SetGrubPreferredWeapon(QelScript::Stack& stack)
{
    HRESULT hr = ReadAIHookIndices(stack, {kAIGrubTeamName, kAIGrubUnitName});
    QelScript::Text weapon;
    if (XSUCCEEDED(hr)) hr = stack[kAIWeaponName].GetText(weapon);
    if (XFAILED(hr)) return hr;
    if (EquipIdFromName(weapon.CStr()) >= static_cast<int32_t>(kEquip_Max)) {
        QelScript::ReportFailure(
            "AIMan::SetGrubPreferredWeapon : *** FAILURE ***\n\t...the identifier '%s' is not a valid equip name\n",
            weapon.CStr());
        return E_FAIL;
    }
    return S_OK;
}

HRESULT AIMan::ScriptSetGrubPreferredTargetHook(QelScript::Stack& stack)
{
    return ReadAIHookIndices(stack, {kAIGrubTeamName, kAIGrubUnitName, kAITargetTeamName, kAITargetUnitName});
}

HRESULT AIMan::ScriptSetGrubPreferredWeaponHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {kAIGrubTeamName, kAIGrubUnitName, kAIWeaponName};
    return CallFlowScriptHook(stack, "ScriptSetGrubPreferredWeaponHookThunk", "AIMan", c_names, std::size(c_names),
                              &AIMan::SetGrubPreferredWeapon);
}

HRESULT AIMan::ScriptSetGrubPreferredTargetHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {kAIGrubTeamName, kAIGrubUnitName, kAITargetTeamName, kAITargetUnitName};
    return CallFlowScriptHook(stack, "ScriptSetGrubPreferredTargetHookThunk", "AIMan", c_names, std::size(c_names),
                              &AIMan::ScriptSetGrubPreferredTargetHook);
}

namespace {

const GameScriptHook kAIScriptHooks[] = {
    GAME_SCRIPT_HOOK("SetAIGrubPreferredWeapon", AIMan::ScriptSetGrubPreferredWeaponHookThunk),
    GAME_SCRIPT_HOOK("SetAIGrubPreferredTarget", AIMan::ScriptSetGrubPreferredTargetHookThunk),
};

GameScriptHookTable g_AIScriptHooks(kAIScriptHooks, static_cast<uint32_t>(std::size(kAIScriptHooks)));

}  // namespace

HRESULT AIMan::RegisterScriptHooks(QelScript::Store& store)
{
    return g_AIScriptHooks.Register(store);
}

void AIMan::UnregisterScriptHooks(QelScript::Store& store)
{
    g_AIScriptHooks.Unregister(store);
}
