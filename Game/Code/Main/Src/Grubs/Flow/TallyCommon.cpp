/*
 * Converts between equipment rows and the compact indices the tallies are stored under, and
 * answers questions about an index or a creature. The two conversions mirror each other from index
 * 3 up, so a change to one needs the matching change in the other; names are looked up through the
 * second. Creature questions go to TeamLogic for team and position, then to MatchSpec for
 * alliances and class texts, with a fixed fallback when a lookup fails. No state is kept, so the
 * calls need no order.
 */
#include "Grubs/Flow/TallyCommon.h"

#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kTallyMissingTally = "0&&\"Use GADGET_TALLY_INDEX_CASE_IGNORE to explicitly ignore\"";
constexpr const char* kTallyMissingEquip = "0&&\"Use EQUIP_TALLY_INDEX_CASE_IGNORE to explicitly ignore\"";

bool IsTallyIndex(int32_t nTallyIndex)
{
    return nTallyIndex >= 0 && nTallyIndex < static_cast<int32_t>(kTallyIndex_Max);
}

void ReportTallyIndexRange()
{
    QelAssertFailed(__FILE__, __LINE__, "(0 <= nIndex) && (nIndex < size)");
}

}  // namespace

// The shift starts at +2 for the two physics indices and drops by one for each padding row already
// passed: +2, then 0 after two, -1 for the hammer after three, -2 after all four. Row 1 gives 3,
// row 70 gives 68.
int32_t TallyCommon::TallyIndexOfEquip(int32_t nEquip)
{
    if (nEquip < 0 || nEquip >= static_cast<int32_t>(kEquip_Max)) {
        ReportTallyIndexRange();
        return -1;
    }
    switch (nEquip) {
        case kEquip_PADDING1:
        case kEquip_PADDING2:
        case kEquip_PADDING3:
        // Unlike -1, this 0 passes the callers' test for a negative index, so the event is counted
        // under the ignored entry instead of being dropped.
        case kEquip_PADDING4: QelAssertFailed(__FILE__, __LINE__, kTallyMissingTally); return 0;
        default: break;
    }
    const uint32_t uEquip = static_cast<uint32_t>(nEquip);
    // Has to come before the shifts, which would move this row off index 0.
    if (uEquip == kEquip_Nothing) return kTallyIndex_Ignored;
    if (uEquip < kEquip_PADDING1) return nEquip + 2;
    if (uEquip < kEquip_PADDING3) return nEquip;
    if (uEquip == kEquip_Hammer) return nEquip - 1;
    return nEquip - 2;
}

// The bounds 18, 44 and 45 are where the shifts of TallyIndexOfEquip change: 18 gives row 16, 19
// stays 19, 46 gives 48.
int32_t TallyCommon::EquipOfTallyIndex(int32_t nTallyIndex)
{
    if (!IsTallyIndex(nTallyIndex)) {
        ReportTallyIndexRange();
        return 0;
    }
    if (nTallyIndex <= kTallyIndex_ExplodingPhysicsObject) {
        QelAssertFailed(__FILE__, __LINE__, kTallyMissingEquip);
        return 0;
    }
    if (nTallyIndex <= 18) return nTallyIndex - 2;
    if (nTallyIndex <= 44) return nTallyIndex;
    if (nTallyIndex == 45) return kEquip_Hammer;
    return nTallyIndex + 2;
}

const char* TallyCommon::TallyIndexName(int32_t nTallyIndex)
{
    // The three indices without a row are answered first, because EquipOfTallyIndex would report
    // them.
    switch (nTallyIndex) {
        case kTallyIndex_Ignored: return "Ignored";
        case kTallyIndex_FallingPhysicsObject: return "FallingPhysicsObject";
        case kTallyIndex_ExplodingPhysicsObject: return "ExplodingPhysicsObject";
        default: break;
    }
    if (!IsTallyIndex(nTallyIndex)) return "[unknown equip]";
    return EquipTable::GetName(EquipOfTallyIndex(nTallyIndex));
}

bool TallyCommon::IsMissableWeapon(int32_t t)
{
    // These are tally indices, not equipment rows: 21 is the charging bison and 23 the monolith,
    // while the sentry gun (22) and the mine (25) are left out.
    return (t >= 3 && t <= 11) || (t >= 13 && t <= 21) || t == 23 || t == 24 || t == 26 || (t >= 28 && t <= 30) ||
           t == 42 || t == 46 || t == 63 || t == 64;
}

bool TallyCommon::IsAnimalWeapon(int32_t t)
{
    return t == 13 || t == 17 || t == 21 || t == 23 || t == 27 || t == 28;
}

eTallyRelation TallyCommon::Relation(int32_t nAttacker, int32_t nVictim)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) return kTallyRelation_Enemy;
    const int32_t nTeamA = pTeams->FindGrubTeam(nAttacker);
    const int32_t nTeamB = pTeams->FindGrubTeam(nVictim);
    // A creature without a team is an enemy even to itself, so this test precedes the same-team
    // one.
    if (nTeamA < 0 || nTeamB < 0) return kTallyRelation_Enemy;
    if (nTeamA == nTeamB) return kTallyRelation_SameTeam;
    return MatchSpec::AreTeamsAllied(static_cast<uint32_t>(nTeamA), static_cast<uint32_t>(nTeamB)) ? kTallyRelation_Allied
                                                                                                   : kTallyRelation_Enemy;
}

uint32_t TallyCommon::GrubClassNumber(const char* pszClass)
{
    // The order fixes the class numbers, and CreditKill in TallyMan.cpp indexes its kill counters
    // by them.
    static const char* const c_classes[] = {"Soldier", "Heavy", "Scout", "Scientist"};
    for (uint32_t i = 0; i < std::size(c_classes); ++i)
        if (std::strcmp(pszClass, c_classes[i]) == 0) return i + 1;
    return 0;
}

XString TallyCommon::GrubClassOfSlot(int32_t nGrub)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) return XString();
    const int32_t nTeam = pTeams->FindGrubTeam(nGrub);
    const int32_t nIndex = pTeams->FindGrubIndex(nGrub);
    // Team and position come from the team logic but index the specification's lists, so both are
    // checked against the specification's own counts.
    if (nTeam < 0 || nIndex < 0 || static_cast<uint32_t>(nTeam) >= MatchSpec::GetNumTeams() ||
        static_cast<uint32_t>(nIndex) >= MatchSpec::GetNumGrubs(static_cast<uint32_t>(nTeam)))
        return XString();
    return MatchSpec::GetGrubClass(static_cast<uint32_t>(nTeam), static_cast<uint32_t>(nIndex));
}

XString TallyCommon::ClassCompositionText(uint32_t uTeam)
{
    if (uTeam >= MatchSpec::GetNumTeams()) return XString();
    std::vector<std::string> codes;
    for (uint32_t i = 0; i < MatchSpec::GetNumGrubs(uTeam); ++i) {
        const XString grubClass = MatchSpec::GetGrubClass(uTeam, i);
        if (grubClass.GetLength() < 3) QelAssertFailed(__FILE__, __LINE__, "grubClass.GetLength()>=3");
        // Class texts come from specifications that peers send: a short one is padded, never
        // read past.
        std::string code(grubClass.CStr(), std::min<uint32_t>(grubClass.GetLength(), 3));
        code.resize(3, '_');
        codes.push_back(code);
    }
    // Sorting makes the text independent of the creatures' order: Scientist, Heavy and Heavy,
    // Scientist both give "Hea_Sci".
    std::sort(codes.begin(), codes.end());
    XString text;
    for (const std::string& code : codes) {
        if (!text.IsEmpty()) text.Append('_');
        text.Append(code.c_str());
    }
    return text;
}
