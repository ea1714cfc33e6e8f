// The creature hooks of level and mission scripts. Level scripts are shared between players, so
// values that would reach the creatures unchecked are refused: a health above the int range and
// positions or rectangles that are not finite fail the hook like any other bad argument.

#include "Grubs/Creatures/GrubMan.h"

#include "Grubs/Cameras/PeekPokeData.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/Trackable.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Value.h"
#include "XBase/StandardWrappers.h"

#include <cmath>
#include <cstdint>
#include <limits>

using QelScript::HashName;
using QelScript::ReportFailure;

namespace {

// The accessor's own result goes back unchanged, so a hook can hand it straight to the script
// caller as its answer.
HRESULT GrubHookUint(QelScript::Stack& stack, const char* pszName, uint32_t& uOut)
{
    return stack[HashName(pszName)].GetUint(uOut);
}

// A float argument that must be finite; a value that is not fails with the hook's text.
HRESULT GrubHookFloat(QelScript::Stack& stack, const char* pszName, float& fOut, const char* pszHook)
{
    // The read error is returned before the value is looked at, so the finite test runs on a float
    // that was really read. Without that test a NaN would make each comparison in GrubHookInRect
    // false, and the script would get "outside" instead of a failure.
    const HRESULT hr = stack[HashName(pszName)].GetFloat(fOut);
    if (XFAILED(hr)) return hr;
    if (QelFinite(fOut)) return S_OK;
    ReportFailure("%s : *** FAILURE ***\n\t...'%s' is not a finite number\n", pszHook, pszName);
    return E_FAIL;
}

// The order of the two tests matters: the team is checked first, so MatchSpec is asked for a
// creature count only for a team that exists. With two teams of four, (1, 3) passes, while (2, 0)
// and (1, 4) fail.
bool GrubHookPairIsValid(uint32_t uTeam, uint32_t uUnit)
{
    return uTeam < MatchSpec::GetNumTeams() && uUnit < MatchSpec::GetNumTeamGrubs(uTeam);
}

// The creature of a valid pair through the team logic; null when the manager has none.
Grub* GrubHookGrubOf(const GrubMan& man, const TeamLogic& teams, uint32_t uTeam, uint32_t uUnit, uint32_t& uIndex)
{
    // The id is signed and may be negative, so it is tested against zero before the unsigned
    // comparison with the count. uIndex is written in either case: an id of -1 leaves 4294967295
    // there along with a null result. Checking the count here also keeps GetGrubByIndex from
    // reporting an index it would refuse.
    const int32_t nIndex = teams.GetGrubId(static_cast<int32_t>(uTeam), static_cast<int32_t>(uUnit));
    uIndex = static_cast<uint32_t>(nIndex);
    return nIndex >= 0 && static_cast<uint32_t>(nIndex) < man.GetNumGrubs() ? man.GetGrubByIndex(uIndex) : nullptr;
}

// All four comparisons are strict and y grows upwards, so top must be the larger y. For a
// rectangle from (0, 10) to (20, 0) the point (5, 5) is inside and (0, 5), on the edge, is not.
// Swapped corners give a rectangle that contains nothing.
bool GrubHookInRect(const Grub& grub, float fLeft, float fTop, float fRight, float fBottom)
{
    const XVector2f p = grub.GetAvatar().GetPosition();
    return fLeft < p.x && p.x < fRight && fBottom < p.y && p.y < fTop;
}

// Fills the array as left, top, right, bottom, the order in which GrubHookInRect takes its
// arguments; the two must change together. The first argument that fails ends the reading, so
// after a failure the array may be partly filled.
HRESULT GrubHookRect(QelScript::Stack& stack, float (&afRect)[4], const char* pszHook)
{
    const char* const apszNames[] = {"top_left_x", "top_left_y", "bottom_right_x", "bottom_right_y"};
    for (int i = 0; i < 4; ++i) {
        const HRESULT hr = GrubHookFloat(stack, apszNames[i], afRect[i], pszHook);
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

// A tracker value of the creature's own (its poser reads it).
HRESULT GrubHookPokeName(GrubMan& man, QelScript::Stack& stack, const char* pszArgument, const char (&code)[5],
                         const char* pszHook)
{
    // GetGrub can succeed and still leave this pointer null, which is why the null test further
    // down is separate from the result test. The name is read in between, so a bad name argument
    // is answered with the accessor's error even when the creature is missing too.
    Grub* pGrub = nullptr;
    uint32_t uIndex = 0;
    HRESULT hr = man.GetGrub(stack, pGrub, uIndex);
    if (XFAILED(hr)) return hr;
    QelScript::Text name;
    hr = stack[HashName(pszArgument)].GetText(name);
    if (XFAILED(hr)) return hr;
    if (!pGrub) {
        ReportFailure("%s : *** FAILURE ***\n\t...there is no grub pointer\n", pszHook);
        return E_FAIL;
    }
    PeekPokeData data;
    // The text is interned first and its 32-bit dictionary value is what gets written, so the
    // poked data holds a number and no string.
    Trackable::WriteInt32(data, Dictionary::Intern(XString(name.CStr())));
    // The four-character code selects which value of this creature is set: "Anim" for the
    // animation hook and "Emot" for the emote hook. The code parameter has five characters because
    // the literal brings its terminating zero.
    Trackable::Poke(data, pGrub->GetHandle(), MakeFourCC(code));
    return S_OK;
}

}  // namespace

// Turns the script's team and unit numbers into a creature. S_OK does not promise a creature: when
// the team logic's id lies outside the manager's count, pGrub is null and the result is still
// S_OK, so each caller decides what a missing creature means. After a failure uGrubIndex has not
// been written, which is why the callers start it at 0.
HRESULT GrubMan::GetGrub(QelScript::Stack& stack, Grub*& pGrub, uint32_t& uGrubIndex)
{
    // Cleared before the first early return, so a caller that looks at the pointer after a failure
    // finds null and not an old value.
    pGrub = nullptr;
    uint32_t uTeam = 0, uUnit = 0;
    HRESULT hr = GrubHookUint(stack, "team_index", uTeam);
    if (XSUCCEEDED(hr)) hr = GrubHookUint(stack, "unit_index", uUnit);
    if (XFAILED(hr)) return hr;
    if (!GrubHookPairIsValid(uTeam, uUnit)) {
        ReportFailure("GrubMan::GetGrub : *** FAILURE ***\n\t...invalid team or unit index\n");
        return E_FAIL;
    }
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) {
        ReportFailure("GrubMan::GetGrub : *** FAILURE ***\n\t...there is no TeamLogic instance\n");
        return E_FAIL;
    }
    pGrub = GrubHookGrubOf(*this, *pTeams, uTeam, uUnit, uGrubIndex);
    return S_OK;
}

// Reads two pairs under numbered names, so it cannot use GetGrub, which reads the fixed names
// "team_index" and "unit_index". It repeats the same checks in the same order and, unlike GetGrub,
// treats a missing creature as a failure.
HRESULT GrubMan::ScriptDistanceBetweenGrubsHook(QelScript::Stack& stack)
{
    static const char kHook[] = "GrubMan::ScriptDistanceBetweenGrubsHook";
    uint32_t auPair[4] = {};
    const char* const apszNames[] = {"team_index1", "unit_index1", "team_index2", "unit_index2"};
    for (int i = 0; i < 4; ++i) {
        const HRESULT hr = GrubHookUint(stack, apszNames[i], auPair[i]);
        if (XFAILED(hr)) return hr;
    }
    if (!GrubHookPairIsValid(auPair[0], auPair[1]) || !GrubHookPairIsValid(auPair[2], auPair[3])) {
        ReportFailure("%s : *** FAILURE ***\n\t...invalid team or unit index\n", kHook);
        return E_FAIL;
    }
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) {
        ReportFailure("%s : *** FAILURE ***\n\t...there is no TeamLogic instance\n", kHook);
        return E_FAIL;
    }
    // Needed as an output by GrubHookGrubOf; both look-ups write to it and neither value is used.
    uint32_t uIndex = 0;
    const Grub* pFirst = GrubHookGrubOf(*this, *pTeams, auPair[0], auPair[1], uIndex);
    const Grub* pSecond = GrubHookGrubOf(*this, *pTeams, auPair[2], auPair[3], uIndex);
    if (!pFirst || !pSecond) {
        ReportFailure("%s : *** FAILURE ***\n\t...there is no grub pointer\n", kHook);
        return E_FAIL;
    }
    const XVector2f a = pFirst->GetAvatar().GetPosition();
    const XVector2f b = pSecond->GetAvatar().GetPosition();
    // Straight-line distance between the two body positions: creatures at (0, 0) and (3, 4) give
    // 5.
    return stack[HashName("distance")].SetFloat(std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)));
}

// Answers whether at least one creature of the team is inside the rectangle. A team without
// creatures runs the loop zero times and answers false with success.
HRESULT GrubMan::IsTeamGrubInRect(QelScript::Stack& stack)
{
    static const char kHook[] = "GrubMan::IsTeamGrubInRect";
    float afRect[4] = {};
    HRESULT hr = GrubHookRect(stack, afRect, kHook);
    uint32_t uTeam = 0;
    if (XSUCCEEDED(hr)) hr = GrubHookUint(stack, "team_index", uTeam);
    if (XFAILED(hr)) return hr;
    if (uTeam >= MatchSpec::GetNumTeams()) {
        ReportFailure("%s : *** FAILURE ***\n\t...invalid team index\n", kHook);
        return E_FAIL;
    }
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) {
        ReportFailure("%s : *** FAILURE ***\n\t...there is no TeamLogic instance\n", kHook);
        return E_FAIL;
    }
    bool bInside = false;
    // The loop does not stop at the first creature found inside. It visits the whole team, so a
    // missing creature fails the hook whatever its place in the order.
    for (uint32_t uUnit = 0; uUnit < MatchSpec::GetNumTeamGrubs(uTeam); ++uUnit) {
        uint32_t uIndex = 0;
        const Grub* pGrub = GrubHookGrubOf(*this, *pTeams, uTeam, uUnit, uIndex);
        if (!pGrub) {
            ReportFailure("%s : *** FAILURE ***\n\t...there is no grub pointer\n", kHook);
            return E_FAIL;
        }
        // Once one creature is inside, the short circuit skips the remaining rectangle tests but
        // not the null checks above.
        bInside = bInside || GrubHookInRect(*pGrub, afRect[0], afRect[1], afRect[2], afRect[3]);
    }
    return stack[HashName("Result")].SetBool(bInside);
}

// Reads the pair before the rectangle, while IsTeamGrubInRect reads the rectangle first. The name
// tables of the two thunks follow the same orders.
HRESULT GrubMan::IsGrubInRect(QelScript::Stack& stack)
{
    static const char kHook[] = "GrubMan::IsGrubInRect";
    Grub* pGrub = nullptr;
    uint32_t uIndex = 0;
    HRESULT hr = GetGrub(stack, pGrub, uIndex);
    float afRect[4] = {};
    if (XSUCCEEDED(hr)) hr = GrubHookRect(stack, afRect, kHook);
    if (XFAILED(hr)) return hr;
    if (!pGrub) {
        ReportFailure("%s : *** FAILURE ***\n\t...there is no grub pointer\n", kHook);
        return E_FAIL;
    }
    return stack[HashName("Result")].SetBool(GrubHookInRect(*pGrub, afRect[0], afRect[1], afRect[2], afRect[3]));
}

HRESULT GrubMan::ScriptPlayAnimHook(QelScript::Stack& stack)
{
    return GrubHookPokeName(*this, stack, "anim_name", "Anim", "GrubMan::ScriptPlayAnimHook");
}

HRESULT GrubMan::ScriptSetEmoteHook(QelScript::Stack& stack)
{
    return GrubHookPokeName(*this, stack, "emote_name", "Emot", "GrubMan::ScriptSetEmoteHook");
}

// Acts on the manager's current creature and takes no team or unit. Having no current creature is
// not an error.
HRESULT GrubMan::ScriptForceEquipHook(QelScript::Stack& stack)
{
    QelScript::Text name;
    const HRESULT hr = stack[HashName("equipment")].GetText(name);
    if (XFAILED(hr)) return hr;
    const int32_t nEquip = EquipIdFromName(name.CStr());
    // Rejects identifiers at or past the end of the equipment list before one can be queued on the
    // creature.
    if (nEquip >= static_cast<int32_t>(kEquip_Max)) {
        ReportFailure("ScriptForceEquipHook : *** FAILURE ***\n\t...the identifier '%s' is not a valid equipment name\n",
                      name.CStr());
        return E_FAIL;
    }
    // The held gadget lets go at once; the creature equips the item at its next update.
    if (Grub* pGrub = GetCurrentGrub(); pGrub && pGrub->QueueEquip(nEquip))
        if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->ForgetCurrentGadget();
    // Reached also when there was no current creature or QueueEquip declined, so S_OK tells the
    // script that the name was accepted, not that the item will be equipped.
    return S_OK;
}

HRESULT GrubMan::ScriptSetGrubHealthHook(QelScript::Stack& stack)
{
    Grub* pGrub = nullptr;
    uint32_t uIndex = 0;
    HRESULT hr = GetGrub(stack, pGrub, uIndex);
    uint32_t uHealth = 0;
    if (XSUCCEEDED(hr)) hr = GrubHookUint(stack, "health", uHealth);
    if (XFAILED(hr)) return hr;
    // The creature's health is a signed int. 2147483647 is still accepted; 2147483648 would turn
    // negative in the cast below, so it is refused here.
    if (uHealth > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        ReportFailure("GrubMan::ScriptSetGrubHealthHook : *** FAILURE ***\n\t...the health %u is out of range\n", uHealth);
        return E_FAIL;
    }
    // A creature whose health is already 0 is left as it is, so a script cannot bring it back by
    // setting health. That case and a missing creature both end in success.
    if (pGrub && pGrub->GetHealth() != 0) pGrub->SetHealth(static_cast<int32_t>(uHealth));
    return S_OK;
}

HRESULT GrubMan::ScriptGetGrubHealthHook(QelScript::Stack& stack)
{
    Grub* pGrub = nullptr;
    uint32_t uIndex = 0;
    const HRESULT hr = GetGrub(stack, pGrub, uIndex);
    if (XFAILED(hr)) return hr;
    // A missing creature reads as health 0, so the script cannot tell it from one that has none
    // left.
    const int32_t nHealth = pGrub ? pGrub->GetHealth() : 0;
    // Negative health is raised to 0 before the unsigned cast; -5 would otherwise reach the script
    // as 4294967291.
    return stack[HashName("health")].SetUint(static_cast<uint32_t>(nHealth < 0 ? 0 : nHealth));
}

HRESULT GrubMan::ScriptSetGrubHasTurnHook(QelScript::Stack& stack)
{
    Grub* pGrub = nullptr;
    uint32_t uIndex = 0;
    HRESULT hr = GetGrub(stack, pGrub, uIndex);
    bool bHasTurn = false;
    if (XSUCCEEDED(hr)) hr = stack[HashName("has_turn")].GetBool(bHasTurn);
    if (XFAILED(hr)) return hr;
    TeamLogic* pTeams = TeamLogic::GetInstance();
    // The current creature's turn flag is left alone without a report, and so is everything when
    // the team logic or the creature is missing.
    if (pTeams && pGrub && pGrub != GetCurrentGrub()) {
        uint32_t uTeam = 0, uUnit = 0;
        // GetGrub hands back the creature and its index but not the pair, so the pair is read
        // again. The results are ignored because GetGrub has just read these two slots
        // successfully.
        GrubHookUint(stack, "team_index", uTeam);
        GrubHookUint(stack, "unit_index", uUnit);
        pTeams->SetGrubHasTurn(static_cast<int32_t>(uTeam), static_cast<int32_t>(uUnit), bHasTurn);
    }
    return S_OK;
}

HRESULT GrubMan::ScriptGetGrubPosHook(QelScript::Stack& stack)
{
    Grub* pGrub = nullptr;
    uint32_t uIndex = 0;
    HRESULT hr = GetGrub(stack, pGrub, uIndex);
    if (XFAILED(hr)) return hr;
    // Takes the body's new position, unlike the distance and rectangle hooks, which use
    // GetPosition. A missing creature is reported as (0, 0) with success.
    const XVector2f p = pGrub ? pGrub->GetAvatar().GetNewPosition() : XVector2f{0.0f, 0.0f};
    hr = stack[HashName("x")].SetFloat(p.x);
    // y is written only after x succeeded, so the first failing write is the one whose result is
    // returned.
    return XSUCCEEDED(hr) ? stack[HashName("y")].SetFloat(p.y) : hr;
}

HRESULT GrubMan::ScriptShowGrubHook(QelScript::Stack& stack)
{
    static const char kHook[] = "GrubMan::ScriptShowGrubHook";
    // The order of the names carries meaning: Left stands at 0 and Right at 1, the same facing
    // numbers that the movement code tests.
    static const char* const kFacings[] = {"Left", "Right"};
    Grub* pGrub = nullptr;
    uint32_t uIndex = 0;
    HRESULT hr = GetGrub(stack, pGrub, uIndex);
    uint32_t uFacing = 0;
    if (XSUCCEEDED(hr)) hr = stack[HashName("facing")].GetEnum(uFacing, kFacings);
    float x = 0.0f, y = 0.0f;
    if (XSUCCEEDED(hr)) hr = GrubHookFloat(stack, "x", x, kHook);
    if (XSUCCEEDED(hr)) hr = GrubHookFloat(stack, "y", y, kHook);
    bool bParticles = false;
    if (XSUCCEEDED(hr)) hr = stack[HashName("show_particles")].GetBool(bParticles);
    if (XFAILED(hr)) return hr;
    // Called after every argument has been read and accepted, so a bad one late in the list leaves
    // the creature unchanged.
    ShowGrub(uIndex, static_cast<int32_t>(uFacing), x, y, bParticles);
    // The "handle" given to the script is the creature's index in the manager, not the handle of
    // the task object.
    return stack[HashName("handle")].SetUint(uIndex);
}

// The thunks name the frame's slots: the arguments in reading order, then the results.

HRESULT GrubMan::ScriptDistanceBetweenGrubsHookThunk(QelScript::Stack& stack)
{
    // The table covers arguments and results together and its length is passed separately, so a
    // slot added to a hook needs both the name here and a new count: four arguments and one result
    // make 5.
    static const uint32_t c_names[] = {HashName("team_index1"), HashName("unit_index1"), HashName("team_index2"), HashName("unit_index2"), HashName("distance")};
    return CallFlowScriptHook<GrubMan>(stack, "ScriptDistanceBetweenGrubsHookThunk", "GrubMan", c_names, 5, &GrubMan::ScriptDistanceBetweenGrubsHook);
}

HRESULT GrubMan::IsTeamGrubInRectThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {HashName("top_left_x"), HashName("top_left_y"), HashName("bottom_right_x"), HashName("bottom_right_y"), HashName("team_index"), HashName("Result")};
    return CallFlowScriptHook<GrubMan>(stack, "IsTeamGrubInRectThunk", "GrubMan", c_names, 6, &GrubMan::IsTeamGrubInRect);
}

HRESULT GrubMan::IsGrubInRectThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {HashName("team_index"), HashName("unit_index"), HashName("top_left_x"), HashName("top_left_y"), HashName("bottom_right_x"), HashName("bottom_right_y"), HashName("Result")};
    return CallFlowScriptHook<GrubMan>(stack, "IsGrubInRectThunk", "GrubMan", c_names, 7, &GrubMan::IsGrubInRect);
}

HRESULT GrubMan::ScriptPlayAnimHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {HashName("team_index"), HashName("unit_index"), HashName("anim_name")};
    return CallFlowScriptHook<GrubMan>(stack, "ScriptPlayAnimHookThunk", "GrubMan", c_names, 3, &GrubMan::ScriptPlayAnimHook);
}

HRESULT GrubMan::ScriptSetEmoteHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {HashName("team_index"), HashName("unit_index"), HashName("emote_name")};
    return CallFlowScriptHook<GrubMan>(stack, "ScriptSetEmoteHookThunk", "GrubMan", c_names, 3, &GrubMan::ScriptSetEmoteHook);
}

HRESULT GrubMan::ScriptForceEquipHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {HashName("equipment")};
    return CallFlowScriptHook<GrubMan>(stack, "ScriptForceEquipHookThunk", "GrubMan", c_names, 1, &GrubMan::ScriptForceEquipHook);
}

HRESULT GrubMan::ScriptSetGrubHealthHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {HashName("team_index"), HashName("unit_index"), HashName("health")};
    return CallFlowScriptHook<GrubMan>(stack, "ScriptSetGrubHealthHookThunk", "GrubMan", c_names, 3, &GrubMan::ScriptSetGrubHealthHook);
}

HRESULT GrubMan::ScriptGetGrubHealthHookThunk(QelScript::Stack& stack)
{
    // The same three names as in the setter's table, but here "health" is a result slot, while the
    // setter reads it as an argument.
    static const uint32_t c_names[] = {HashName("team_index"), HashName("unit_index"), HashName("health")};
    return CallFlowScriptHook<GrubMan>(stack, "ScriptGetGrubHealthHookThunk", "GrubMan", c_names, 3, &GrubMan::ScriptGetGrubHealthHook);
}

HRESULT GrubMan::ScriptSetGrubHasTurnHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {HashName("team_index"), HashName("unit_index"), HashName("has_turn")};
    return CallFlowScriptHook<GrubMan>(stack, "ScriptSetGrubHasTurnHookThunk", "GrubMan", c_names, 3, &GrubMan::ScriptSetGrubHasTurnHook);
}

HRESULT GrubMan::ScriptGetGrubPosHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {HashName("team_index"), HashName("unit_index"), HashName("x"), HashName("y")};
    return CallFlowScriptHook<GrubMan>(stack, "ScriptGetGrubPosHookThunk", "GrubMan", c_names, 4, &GrubMan::ScriptGetGrubPosHook);
}

HRESULT GrubMan::ScriptShowGrubHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {HashName("team_index"), HashName("unit_index"), HashName("facing"), HashName("x"), HashName("y"), HashName("show_particles"), HashName("handle")};
    return CallFlowScriptHook<GrubMan>(stack, "ScriptShowGrubHookThunk", "GrubMan", c_names, 7, &GrubMan::ScriptShowGrubHook);
}
