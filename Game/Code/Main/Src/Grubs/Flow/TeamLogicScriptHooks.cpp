// The team logic's script hooks: level and mission scripts change a team's ammunition, delays
// and coins and make a team surrender.

#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Text.h"

namespace {

// The same constants index the stack in the hooks and fill the frame lists of the thunks below, so
// a changed string moves both together and has to match the parameter name the script side uses.
const uint32_t c_uTeam = QelScript::HashName("team_index");
const uint32_t c_uEquip = QelScript::HashName("equipment");
const uint32_t c_uDelay = QelScript::HashName("delay");
const uint32_t c_uAmmo = QelScript::HashName("ammo");
const uint32_t c_uCoins = QelScript::HashName("coins");
const uint32_t c_uDelta = QelScript::HashName("delta_ammo");

// Bridges the unsigned index read from the stack and the signed one handed to the team calls. It
// does no checking of its own: ReadHookTeam has to accept the index first.
int32_t TeamOf(uint32_t uTeam)
{
    return static_cast<int32_t>(uTeam);
}

}  // namespace

// Each hook calls this before anything else. With four teams, index 3 passes, while 4 is reported
// under the hook's name and answers E_FAIL. A failed read returns its own code without a report
// from here. After an out-of-range index uTeam still holds the bad value, so callers must test the
// result before using it.
HRESULT TeamLogic::ReadHookTeam(QelScript::Stack& stack, const char* pszHook, uint32_t& uTeam)
{
    const HRESULT hr = stack[c_uTeam].GetUint(uTeam);
    if (XFAILED(hr)) return hr;
    if (uTeam >= MatchSpec::GetNumTeams()) {
        QelScript::ReportFailure("TeamLogic::%s : *** FAILURE ***\n\t...invalid team index\n", pszHook);
        return E_FAIL;
    }
    return S_OK;
}

// Turns a script's equipment name into an identifier below kEquip_Max. uEquip is written on
// success alone, and a refused name is quoted in the report so that the level script can be
// corrected.
HRESULT TeamLogic::ToHookEquip(const QelScript::Text& name, const char* pszHook, uint32_t& uEquip)
{
    const int32_t nEquip = EquipIdFromName(name.CStr());
    // Both ends are tested while the value is still signed; cast first, a -1 would become
    // 4294967295.
    if (nEquip < 0 || nEquip >= static_cast<int32_t>(kEquip_Max)) {
        QelScript::ReportFailure("%s : *** FAILURE ***\n\t...the identifier '%s' is not a valid equipment name\n",
                                 pszHook, name.CStr());
        return E_FAIL;
    }
    uEquip = static_cast<uint32_t>(nEquip);
    return S_OK;
}

// Each step runs only while hr still holds success, so the first failure is the one returned and
// the team's delay stays untouched. The other hooks that take equipment follow the same chain.
HRESULT TeamLogic::ScriptSetDelayHook(QelScript::Stack& stack)
{
    uint32_t uTeam = 0, uEquip = 0, uDelay = 0;
    QelScript::Text name;
    HRESULT hr = ReadHookTeam(stack, "ScriptSetDelayHook", uTeam);
    if (XSUCCEEDED(hr)) hr = stack[c_uEquip].GetText(name);
    if (XSUCCEEDED(hr)) hr = stack[c_uDelay].GetUint(uDelay);
    if (XSUCCEEDED(hr)) hr = ToHookEquip(name, "ScriptSetDelayHook", uEquip);
    if (XFAILED(hr)) return hr;
    // Only the low eight bits of the delay are passed on: 255 stays 255, 256 becomes 0 and 300
    // becomes 44.
    SetDelay(TeamOf(uTeam), uEquip, static_cast<uint8_t>(uDelay & 0xFF));
    return S_OK;
}

// The answer goes back through the frame's delay slot, which is why the thunk lists that name
// although the hook never reads it.
HRESULT TeamLogic::ScriptGetDelayHook(QelScript::Stack& stack)
{
    uint32_t uTeam = 0, uEquip = 0;
    QelScript::Text name;
    HRESULT hr = ReadHookTeam(stack, "ScriptGetDelayHook", uTeam);
    if (XSUCCEEDED(hr)) hr = stack[c_uEquip].GetText(name);
    if (XSUCCEEDED(hr)) hr = ToHookEquip(name, "ScriptGetDelayHook", uEquip);
    if (XFAILED(hr)) return hr;
    return stack[c_uDelay].SetScalar(GetDelay(TeamOf(uTeam), uEquip));
}

// S_OK says no more than that the team index was valid; nothing comes back to the script through
// the frame.
HRESULT TeamLogic::ScriptSurrenderTeamHook(QelScript::Stack& stack)
{
    uint32_t uTeam = 0;
    const HRESULT hr = ReadHookTeam(stack, "ScriptSurrenderTeamHook", uTeam);
    if (XFAILED(hr)) return hr;
    SurrenderTeam(TeamOf(uTeam));
    return S_OK;
}

HRESULT TeamLogic::ScriptGetAmmoHook(QelScript::Stack& stack)
{
    uint32_t uTeam = 0, uEquip = 0;
    QelScript::Text name;
    HRESULT hr = ReadHookTeam(stack, "ScriptGetAmmoHook", uTeam);
    if (XSUCCEEDED(hr)) hr = stack[c_uEquip].GetText(name);
    if (XSUCCEEDED(hr)) hr = ToHookEquip(name, "ScriptGetAmmoHook", uEquip);
    if (XFAILED(hr)) return hr;
    // The write's own result is returned, so a failure to store the answer reaches the caller.
    return stack[c_uAmmo].SetScalar(GetAmmo(TeamOf(uTeam), uEquip));
}

HRESULT TeamLogic::ScriptSetAmmoHook(QelScript::Stack& stack)
{
    uint32_t uTeam = 0, uEquip = 0, uAmmo = 0;
    QelScript::Text name;
    HRESULT hr = ReadHookTeam(stack, "ScriptSetAmmoHook", uTeam);
    if (XSUCCEEDED(hr)) hr = stack[c_uEquip].GetText(name);
    if (XSUCCEEDED(hr)) hr = stack[c_uAmmo].GetUint(uAmmo);
    if (XSUCCEEDED(hr)) hr = ToHookEquip(name, "ScriptSetAmmoHook", uEquip);
    if (XFAILED(hr)) return hr;
    // The count is passed on in full, unlike the delay, which is cut to eight bits.
    SetAmmo(TeamOf(uTeam), uEquip, uAmmo);
    return S_OK;
}

HRESULT TeamLogic::ScriptSetCoinsHook(QelScript::Stack& stack)
{
    uint32_t uTeam = 0, uCoins = 0;
    HRESULT hr = ReadHookTeam(stack, "ScriptSetCoinsHook", uTeam);
    if (XSUCCEEDED(hr)) hr = stack[c_uCoins].GetUint(uCoins);
    if (XFAILED(hr)) return hr;
    SetCoins(TeamOf(uTeam), static_cast<int32_t>(uCoins));
    return S_OK;
}

// Takes delta_ammo as the amount to remove and answers in the separate ammo slot, so the script's
// own argument is left as it was.
HRESULT TeamLogic::ScriptSubtractAmmoHook(QelScript::Stack& stack)
{
    uint32_t uTeam = 0, uEquip = 0, uDelta = 0;
    QelScript::Text name;
    HRESULT hr = ReadHookTeam(stack, "ScriptSubtractAmmoHook", uTeam);
    if (XSUCCEEDED(hr)) hr = stack[c_uEquip].GetText(name);
    if (XSUCCEEDED(hr)) hr = stack[c_uDelta].GetUint(uDelta);
    if (XSUCCEEDED(hr)) hr = ToHookEquip(name, "ScriptSubtractAmmoHook", uEquip);
    if (XFAILED(hr)) return hr;
    SubtractAmmo(TeamOf(uTeam), uEquip, uDelta);
    // Read back after the change rather than computed from the delta, so the script receives the
    // count the team logic now reports.
    return stack[c_uAmmo].SetScalar(GetAmmo(TeamOf(uTeam), uEquip));
}

// The mirror of ScriptSubtractAmmoHook, with the same four slots and the same read-back.
HRESULT TeamLogic::ScriptAddAmmoHook(QelScript::Stack& stack)
{
    uint32_t uTeam = 0, uEquip = 0, uDelta = 0;
    QelScript::Text name;
    HRESULT hr = ReadHookTeam(stack, "ScriptAddAmmoHook", uTeam);
    if (XSUCCEEDED(hr)) hr = stack[c_uEquip].GetText(name);
    if (XSUCCEEDED(hr)) hr = stack[c_uDelta].GetUint(uDelta);
    if (XSUCCEEDED(hr)) hr = ToHookEquip(name, "ScriptAddAmmoHook", uEquip);
    if (XFAILED(hr)) return hr;
    AddAmmo(TeamOf(uTeam), uEquip, uDelta);
    return stack[c_uAmmo].SetScalar(GetAmmo(TeamOf(uTeam), uEquip));
}

// ---- Thunks: the names in frame order ------------------------------------------------------------

#define TEAM_LOGIC_THUNK(Hook, ...)                                                                           \
    HRESULT TeamLogic::Hook##Thunk(QelScript::Stack& stack)                                                  \
    {                                                                                                        \
        static const uint32_t c_names[] = {__VA_ARGS__};                                                      \
        return CallFlowScriptHook(stack, #Hook "Thunk", "TeamLogic", c_names,                                 \
                                  static_cast<uint32_t>(sizeof(c_names) / sizeof(c_names[0])), &TeamLogic::Hook); \
    }

// Each list names every slot its hook touches, outputs included: ScriptAddAmmoHook reads three and
// writes the fourth, c_uAmmo. A hook that gains a parameter needs it added here too; the count
// follows from the array's size.
TEAM_LOGIC_THUNK(ScriptSetDelayHook, c_uTeam, c_uEquip, c_uDelay)
TEAM_LOGIC_THUNK(ScriptGetDelayHook, c_uTeam, c_uEquip, c_uDelay)
TEAM_LOGIC_THUNK(ScriptSurrenderTeamHook, c_uTeam)
TEAM_LOGIC_THUNK(ScriptGetAmmoHook, c_uTeam, c_uEquip, c_uAmmo)
TEAM_LOGIC_THUNK(ScriptSetAmmoHook, c_uTeam, c_uEquip, c_uAmmo)
TEAM_LOGIC_THUNK(ScriptSetCoinsHook, c_uTeam, c_uCoins)
TEAM_LOGIC_THUNK(ScriptSubtractAmmoHook, c_uTeam, c_uEquip, c_uDelta, c_uAmmo)
TEAM_LOGIC_THUNK(ScriptAddAmmoHook, c_uTeam, c_uEquip, c_uDelta, c_uAmmo)

#undef TEAM_LOGIC_THUNK
