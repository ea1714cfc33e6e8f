/*
 * Decides which equipment the computer player considers next, by a weighted draw without
 * replacement. The constructor loads a weight per mood and item and a test count per item; Build
 * turns the weights into a list for the current team, leaving out what it cannot use and marking
 * down what is running low. PickNext then draws entries and removes them until none with weight
 * remain. Build must run before the picks, since they consume the list it makes.
 */
#include "Grubs/AI/AIEquipPriorityList.h"

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AIMeasures.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"

#include "QelScript/Datum.h"
#include "QelScript/Token.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kFullAmmo = 3;
// One left starts at a penalty of (5 - 1) / 5 = 0.8 and two at 0.6; from kFullAmmo upwards there
// is none.
constexpr float kAmmoScale = 5.0f;

// A present key's number; 0 for a missing key or one that is no number.
float ReadKey(const QelScript::Datum* pLevel, const std::string& key)
{
    const QelScript::Datum* pKey = pLevel ? pLevel->FindNext(key.c_str()) : nullptr;
    if (!pKey) return 0.0f;
    float fValue = 0.0f;
    const HRESULT Result = QelScript::Token::ToNumber(pKey->GetValue().CStr(), fValue);
    if (XFAILED(Result)) {
        QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(Result) >= 0)");
        return 0.0f;
    }
    return fValue;
}

// Compares without regard to case; a null or empty root is reported like a wrong name.
bool IsNamedNormal(const QelScript::Datum* pRoot)
{
    const QelScript::Datum* pFirst = pRoot && pRoot->GetCount() > 0 ? pRoot->GetAt(0) : nullptr;
    if (pFirst && QelStricmp(pFirst->GetName().CStr(), "Normal") == 0) return true;
    QelAssertFailed(__FILE__, __LINE__, "QelStricmp(Tweaks->GetAt(0)->GetName(), \"Normal\") == 0");
    return false;
}

// A weight as the list keeps it: a whole number in 0 .. kMaxWeight (what is no number is 0).
uint32_t WholeWeight(float fWeight)
{
    // Written as a negation so that a NaN also ends up as 0. Fractions are cut off: 7.9 becomes 7
    // and 0.6 becomes 0. The cap is applied before the cast, which keeps the conversion in range.
    if (!(fWeight > 0.0f)) return 0;
    return static_cast<uint32_t>(std::min(fWeight, AIEquipPriorityList::kMaxWeight));
}

float LiveGrubStrength(int32_t nTeam)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    return pTeams ? static_cast<float>(pTeams->CountLiveGrubs(nTeam)) : 0.0f;
}

}  // namespace

AIEquipPriorityList::AIEquipPriorityList(const char* pszWeightsFile, const char* pszTestsFile)
{
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "AIEquipPriorityList already instanced!");
    c_pTheInstance = this;
    LoadWeights(pszWeightsFile);
    LoadTests(pszTestsFile);
}

AIEquipPriorityList::~AIEquipPriorityList()
{
    QELASSERT(c_pTheInstance != 0);
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

// The key is built from the table's name, so renaming an item there makes its weight read as 0
// until the file uses the new name.
std::string AIEquipPriorityList::WeightKey(int32_t nEquip)
{
    return std::string(EquipTable::GetName(nEquip)) + "Weight";
}

std::string AIEquipPriorityList::TestsKey(int32_t nEquip)
{
    return std::string(EquipTable::GetName(nEquip)) + "Tests";
}

void AIEquipPriorityList::LoadWeights(const char* pszFile)
{
    const QelPtr<QelScript::Datum> pTweaks = QelScript::Datum::Load(pszFile);
    if (!pTweaks) {
        QelAssertFailed(__FILE__, __LINE__, "WeaponPriorityWeights File failed to load");
        return;
    }
    if (pTweaks->GetCount() != kAIMood_Max) QelAssertFailed(__FILE__, __LINE__, "Tweaks->GetCount() == kAIMood_Max");
    IsNamedNormal(pTweaks);
    // Moods are matched by position, not by name, so the order of the file's entries must follow
    // the mood numbers. A wrong count or first name is only reported; the moods present are still
    // read.
    for (uint32_t uMood = 0; uMood < kAIMood_Max && uMood < pTweaks->GetCount(); ++uMood) {
        const QelScript::Datum* pMood = pTweaks->GetAt(uMood);
        for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e) m_afWeights[uMood][e] = ReadKey(pMood, WeightKey(e));
    }
}

void AIEquipPriorityList::LoadTests(const char* pszFile)
{
    const QelPtr<QelScript::Datum> pTweaks = QelScript::Datum::Load(pszFile);
    if (!pTweaks) {
        QelAssertFailed(__FILE__, __LINE__, "CpuNumberOfTestsPerWeapon File failed to load");
        return;
    }
    // Stricter than LoadWeights: with another first entry no test counts are read.
    if (!IsNamedNormal(pTweaks)) return;
    const QelScript::Datum* pNormal = pTweaks->GetAt(0);
    for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e) m_afTests[e] = ReadKey(pNormal, TestsKey(e));
}

// Relies on Build emptying the list and calling this at most once per equipment id, which keeps
// the count within kEquip_Max. Passing the turn and surrendering are never drawn from this list,
// so a weight for them is reported and dropped.
void AIEquipPriorityList::Append(int32_t nEquip, uint32_t uWeight)
{
    if (nEquip == kEquip_PassTurn || nEquip == kEquip_Surrender) {
        QelAssertFailed(__FILE__, __LINE__, "(EquipID != kEquip_PassTurn) && (EquipID != kEquip_Surrender)");
        return;
    }
    m_Entries[m_NumEntries++] = {nEquip, uWeight};
}

void AIEquipPriorityList::Build()
{
    m_NumEntries = 0;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTurn || !pTeams) {
        // Without turn or team data the list is empty and the availability must not keep its value
        // from an earlier turn.
        m_fAvailability = 0.0f;
        return;
    }
    const int32_t nTeam = static_cast<int32_t>(pTurn->GetCurrentTeam());
    const float fTeamStrength = LiveGrubStrength(nTeam);
    float fEnemyStrength = 0.0f;
    // Every team other than the current one counts as an enemy, and their live grubs are added
    // together.
    for (uint32_t t = 0; t < MatchSpec::GetNumTeams(); ++t)
        if (static_cast<int32_t>(t) != nTeam) fEnemyStrength += LiveGrubStrength(static_cast<int32_t>(t));
    if (!(fTeamStrength > 0))
        QelAssertFailed(__FILE__, __LINE__,
                        "(fTeamStrength > 0) && \"AIEquipPriorityList::GetScoreBonus() - Team strength error!\"");

    const GrubMan* pGrubs = GrubMan::GetInstance();
    Grub* pGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
    // The risk depends on the current grub's height; without a grub it is 0, which leaves the ammo
    // penalty undiminished.
    const float fRisk = pGrub ? GetSuddenDeathRisk(pGrub->GetAvatar().GetPosition().y) : 0.0f;
    const AIMan* pAI = AIMan::GetInstance();
    // Clamped because the mood indexes the weight table.
    const uint32_t uMood = pAI ? std::min(pAI->GetMood(), kAIMood_Max - 1) : 0;
    const bool bCavern = g_LandData && g_LandData->IsCavern();

    for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e) {
        if (bCavern) {
            bool bCanHold = true;
            // An item is left out only when the lookup succeeds and says no; a failed lookup keeps
            // it.
            if (XSUCCEEDED(EquipData::CanHoldInCave(e, bCanHold)) && !bCanHold) continue;
        }
        const uint32_t uAmmo = pTeams->GetAmmo(nTeam, static_cast<uint32_t>(e));
        if (uAmmo == 0 || pTeams->GetDelay(nTeam, static_cast<uint32_t>(e)) != 0) continue;
        const float fBase = static_cast<float>(WholeWeight(m_afWeights[uMood][e]));
        const float fPenalty = GetLowAmmoPenalty(uAmmo, fRisk, fTeamStrength, fEnemyStrength);
        // The result is cut to a whole number again: a base of 10 with a penalty of 0.25 gives
        // 7.5, kept as 7, while a base of 1 gives 0.75, which becomes 0 and drops the item.
        const uint32_t uWeight = WholeWeight((1.0f - fPenalty) * fBase);
        if (uWeight != 0) Append(e, uWeight);
    }
    // The share of all equipment that made the list, fixed at this point; later picks do not lower
    // it.
    m_fAvailability = static_cast<float>(m_NumEntries) / static_cast<float>(kEquip_Max);
}

uint32_t AIEquipPriorityList::TotalWeight() const
{
    uint32_t uTotal = 0;
    for (uint32_t i = 0; i < m_NumEntries; ++i) uTotal += m_Entries[i].Weight;
    return uTotal;
}

// Returns true when nothing is left to pick, and nEquip is then untouched; false means an item was
// delivered.
bool AIEquipPriorityList::PickNext(int32_t& nEquip)
{
    // Nothing to draw takes no number from the generator.
    if (TotalWeight() == 0) return true;
    AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    QELASSERT(pMap != 0);
    // Without the map the draw is 0, which selects the first entry that has weight.
    return PickWithDraw(pMap ? pMap->GetRandom().Next() : 0, nEquip);
}

bool AIEquipPriorityList::PickWithDraw(uint32_t uDraw, int32_t& nEquip)
{
    const uint32_t uTotal = TotalWeight();
    if (uTotal == 0) return true;
    // Weights 5, 0 and 3 total 8, so a draw of 14 gives r = 6. The running sums are 5, 5 and 8,
    // and the third entry is the first to exceed 6. An entry of weight 0 never raises the sum, so
    // it cannot be chosen.
    const uint32_t r = uDraw % uTotal;
    uint32_t uSum = 0;
    for (uint32_t i = 0; i < m_NumEntries; ++i) {
        uSum += m_Entries[i].Weight;
        if (uSum <= r) continue;
        nEquip = m_Entries[i].Equip;
        // The last entry fills the gap, which changes the order, so the same draw can mean another
        // item afterwards.
        m_Entries[i] = m_Entries[--m_NumEntries];
        return false;
    }
    return true;
}

// Keeps the entry but gives it no chance in later draws, so the other entries keep their
// positions. The return value is its index, or the entry count when the item is not listed.
uint32_t AIEquipPriorityList::ClearEntry(int32_t nEquip)
{
    for (uint32_t i = 0; i < m_NumEntries; ++i) {
        if (m_Entries[i].Equip != nEquip) continue;
        m_Entries[i].Weight = 0;
        return i;
    }
    return m_NumEntries;
}

int32_t AIEquipPriorityList::GetNumTests(int32_t nEquip) const
{
    if (nEquip < 0 || nEquip >= static_cast<int32_t>(kEquip_Max)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        return 0;
    }
    const float fTests = m_afTests[nEquip];
    // Capped at 256 and cut to a whole number; zero, negative and NaN values give 0.
    return fTests > 0.0f ? static_cast<int32_t>(std::min(fTests, 256.0f)) : 0;
}

// Starts from the ammo left and multiplies by factors of at most 1, so scarcity matters less as
// sudden death nears, as the team shrinks or when it outnumbers its enemies. One left gives 0.8; a
// risk of 0.5 makes it 0.4; two of four grubs alive make it 0.2; two grubs against one enemy make
// it 0.1.
float AIEquipPriorityList::GetLowAmmoPenalty(uint32_t uAmmo, float fSuddenDeathRisk, float fTeamStrength,
                                             float fEnemyStrength)
{
    if (uAmmo >= kFullAmmo) return 0.0f;
    float fPenalty = (kAmmoScale - static_cast<float>(uAmmo)) / kAmmoScale;

    if (!((fSuddenDeathRisk >= 0) && (fSuddenDeathRisk <= 1)))
        QelAssertFailed(__FILE__, __LINE__,
                        "(fSuddenDeathRisk >= 0) && (fSuddenDeathRisk <= 1) && \"AIEquipPriorityList::GetLowAmmoPenalty() - "
                        "SuddenDeathRisk out of range\"");
    // A risk outside 0 to 1 has been reported above; the clamp keeps it from turning the penalty
    // negative or raising it.
    fPenalty *= 1.0f - std::clamp(fSuddenDeathRisk, 0.0f, 1.0f);

    // The share of the team still alive.
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (pTurn && nRound >= 0) {
        const uint32_t uTeam = pTurn->GetCurrentTeam();
        const float fInitialStrength = static_cast<float>(MatchSpec::GetNumRoundTeamGrubs(static_cast<uint32_t>(nRound), uTeam));
        if (!(fInitialStrength > 0)) {
            QelAssertFailed(__FILE__, __LINE__, "fInitialStrength > 0");
        } else {
            const float fRatio = LiveGrubStrength(static_cast<int32_t>(uTeam)) / fInitialStrength;
            if (!(fRatio > 0)) QelAssertFailed(__FILE__, __LINE__, "fRatio > 0");
            // A ratio above 1 is ignored, so a team larger than at the round's start does not
            // raise the penalty. With nobody alive the ratio is 0 and so is the penalty.
            if (fRatio < 1.0f) fPenalty *= std::max(fRatio, 0.0f);
        }
    }

    // Equal or weaker teams keep the full penalty; four grubs against two halve it.
    if (fTeamStrength > fEnemyStrength) {
        if (!(fTeamStrength > 0)) QelAssertFailed(__FILE__, __LINE__, "fTeamStrength > 0");
        else fPenalty *= fEnemyStrength / fTeamStrength;
    }

    // The negated test also catches a NaN, which the fallback below turns into 0.
    if (!((fPenalty >= 0) && (fPenalty <= 1))) {
        QelAssertFailed(__FILE__, __LINE__,
                        "(fPenalty >= 0) && (fPenalty <= 1) && \"AIEquipPriorityList::GetLowAmmoPenalty() - penalty out of "
                        "range\"");
        fPenalty = fPenalty > 0.0f ? 1.0f : 0.0f;
    }
    return fPenalty;
}
