// The position scores of the movement graph's nodes: the weighted terms of what lies around each
// place, how it was reached, how deep it is in water and how soon the rising water comes.

#include "Grubs/AI/AINodeMan.h"

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AIMeasures.h"
#include "Grubs/AI/AIEquipPriorityList.h"
#include "Grubs/AI/AIShotMan.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/AI/ShotRecord.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFullHealth = 100.0f;
constexpr float kLayerScale = 0.01f;
constexpr float kDepthScale = 0.25f;
constexpr uint32_t kCoverSamples = 20;
constexpr float kCoverHalfWidth = 19.0f;
constexpr float kCoverHeight = 5.5f;
constexpr float kCoverReach = 50.0f;
// The creature statistic of its height.
constexpr uint32_t kHeightStat = 16;

// A target this far away in sight counts one weight.
constexpr float kSightScale = 200.0f;

// The health of the team and of all the others, and the creatures the team began the round with.
struct TeamStrengths
{
    float fTeam = 0.0f;
    float fOthers = 0.0f;
    float fStartingGrubs = 0.0f;
};

TeamStrengths MeasureTeamStrengths(int32_t nTeam)
{
    TeamStrengths strengths;
    const BaseRoundStats* pStats = BaseRoundStats::GetInstance();
    const uint32_t uTeams = std::min(MatchSpec::GetNumTeams(), static_cast<uint32_t>(kMaxTeamsPerRound));
    for (uint32_t t = 0; pStats && t < uTeams; ++t)
        (static_cast<int32_t>(t) == nTeam ? strengths.fTeam : strengths.fOthers) += static_cast<float>(pStats->GetTeamHealth(t));
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds() && nTeam >= 0 && static_cast<uint32_t>(nTeam) < uTeams)
        strengths.fStartingGrubs =
            static_cast<float>(MatchSpec::GetNumRoundTeamGrubs(static_cast<uint32_t>(nRound), static_cast<uint32_t>(nTeam)));
    return strengths;
}

// The share of the shooter's side in play that stands under land.
float ShareOfAlliesUnderLand(const Grub* pShooter)
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    if (!pShooter || !pGrubs) return 0.0f;
    const uint32_t uAlliance = MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(pShooter->GetTeam()));
    uint32_t uTotalAllies = 0;
    uint32_t uCovered = 0;
    for (uint32_t n = 0; n < pGrubs->GetNumGrubs(); ++n) {
        const Grub* pGrub = pGrubs->GetGrubByIndex(n);
        if (!pGrub || !pGrub->IsInPlay() || pGrub->GetHealth() <= 0 || pGrub->GetTeam() < 0) continue;
        if (MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(pGrub->GetTeam())) != uAlliance) continue;
        ++uTotalAllies;
        const XVector2f at = pGrub->GetAvatar().GetPosition();
        if (pLand && pLand->ClearanceAt(at.x, at.y, kCoverReach) > 0.0f) ++uCovered;
    }
    if (uTotalAllies == 0) {
        QelAssertFailed(__FILE__, __LINE__, "uTotalAllies > 0");
        return 0.0f;
    }
    return static_cast<float>(uCovered) / static_cast<float>(uTotalAllies);
}

// Writes a term into its slot and adds it to the total.
void SetTerm(float* afTerms, float& fTotal, uint32_t uTerm, float fValue)
{
    afTerms[uTerm] = fValue;
    fTotal += fValue;
}

}  // namespace

const CpuNodeScore& AINodeMan::CurrentWeights() const
{
    AIMan* pAI = AIMan::GetInstance();
    return GetCpuScore(pAI ? static_cast<uint32_t>(pAI->GetSkillLevel()) : CpuCharacterFile::kDefaultLevel);
}

void AINodeMan::ClearScores()
{
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        m_Nodes[n].fTotalScore = 0.0f;
        std::fill(std::begin(m_Nodes[n].afTerms), std::end(m_Nodes[n].afTerms), 0.0f);
    }
}

void AINodeMan::AddBasicScore(float* afTerms, const CpuNodeScore& w, int32_t nTestResult, int32_t nTouchedGrub,
                              float fSuddenDeath, uint32_t uFlags, float& fTotal) const
{
    SetTerm(afTerms, fTotal, kNodeScore_SuddenDeathRisk, w[kNodeScore_SuddenDeathRisk] * fSuddenDeath);
    if (nTestResult & kTestResult_Water) SetTerm(afTerms, fTotal, kNodeScore_DangerOfDrowning, w[kNodeScore_DangerOfDrowning]);
    if (nTestResult & kTestResult_BadLanding) SetTerm(afTerms, fTotal, kNodeScore_DangerOfFalling, w[kNodeScore_DangerOfFalling]);

    if (uFlags & kVicinity_Barrel) SetTerm(afTerms, fTotal, kNodeScore_CloseToBarrel, w[kNodeScore_CloseToBarrel]);
    if (uFlags & kVicinity_ExplosionPoint)
        SetTerm(afTerms, fTotal, kNodeScore_CloseToPayloadExplosionPoint, w[kNodeScore_CloseToPayloadExplosionPoint]);
    if (uFlags & kVicinity_Mine) SetTerm(afTerms, fTotal, kNodeScore_CloseToMine, w[kNodeScore_CloseToMine]);
    if (uFlags & kVicinity_Flame) SetTerm(afTerms, fTotal, kNodeScore_CloseToFlame, w[kNodeScore_CloseToFlame]);
    // A magnet of each mode: the slot keeps the second, the total gains both.
    if (uFlags & kVicinity_MagnetMode) SetTerm(afTerms, fTotal, kNodeScore_CloseToMagnet, -w[kNodeScore_CloseToMagnet]);
    if (uFlags & kVicinity_Magnet) SetTerm(afTerms, fTotal, kNodeScore_CloseToMagnet, w[kNodeScore_CloseToMagnet]);
    if (uFlags & kVicinity_Object) SetTerm(afTerms, fTotal, kNodeScore_CloseToObject, w[kNodeScore_CloseToObject]);

    if (uFlags & kVicinity_Grub) {
        const GrubMan* pGrubs = GrubMan::GetInstance();
        const Grub* pOther = pGrubs && nTouchedGrub >= 0 && nTouchedGrub < static_cast<int32_t>(kMaxGrubs)
                                 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(nTouchedGrub))
                                 : nullptr;
        const Grub* pGrub = CurrentGrub();
        if (!pOther) {
            QelAssertFailed(__FILE__, __LINE__, "AINodeMan::AddBasicScore() - Invalid Grub!");
        } else if (pGrub && pOther->IsInPlay() &&
                   MatchSpec::AreTeamsAllied(static_cast<uint32_t>(pOther->GetTeam()), static_cast<uint32_t>(pGrub->GetTeam()))) {
            SetTerm(afTerms, fTotal, kNodeScore_CloseToTeammate, w[kNodeScore_CloseToTeammate]);
        }
    }
}

void AINodeMan::AddCrateScore(float* afTerms, const CpuNodeScore& w, uint32_t uFlags, float& fTotal) const
{
    if (uFlags & kVicinity_HealthCrate) {
        const Grub* pGrub = CurrentGrub();
        const float fHealth = pGrub ? static_cast<float>(pGrub->GetHealth()) : kFullHealth;
        SetTerm(afTerms, fTotal, kNodeScore_HealthCrate, w[kNodeScore_HealthCrate] + (fHealth < kFullHealth ? kFullHealth - fHealth : 0.0f));
    }
    if (uFlags & kVicinity_WeaponCrate) SetTerm(afTerms, fTotal, kNodeScore_WeaponCrate, w[kNodeScore_WeaponCrate]);
    if (uFlags & kVicinity_UtilityCrate) SetTerm(afTerms, fTotal, kNodeScore_UtilityCrate, w[kNodeScore_UtilityCrate]);
    if (uFlags & kVicinity_CoinCrate) SetTerm(afTerms, fTotal, kNodeScore_CoinCrate, w[kNodeScore_CoinCrate]);
}

float AINodeMan::GetUnderwaterRisk(float x, float y) const
{
    if (IsUnderwaterAt(x, y)) return 1.0f;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const float fDepth = pTurn ? std::max(pTurn->GetWaterLevel() - y, 0.0f) : 0.0f;
    if (fDepth > 0.0f) return std::min(fDepth * kDepthScale, 1.0f);
    const AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    if (!pMap) return 0.0f;
    for (const uint32_t uLayer : {kPass_Water, kPass_Predict}) {
        const float fLayer = static_cast<float>(pMap->GetScore(y, x, uLayer)) * kLayerScale;
        if (fLayer > 0.0f) return fLayer;
    }
    return 0.0f;
}

float AINodeMan::GetOverheadCover(float x, float y)
{
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    if (!pLand) return 0.0f;
    float fSum = 0.0f;
    for (uint32_t i = 0; i < kCoverSamples; ++i) {
        const float xi = x - kCoverHalfWidth + 2.0f * static_cast<float>(i);
        const float d = pLand->ClearanceAt(xi, y + kCoverHeight, kCoverReach);
        if (d > kCoverHeight) fSum += ((1.0f - std::fabs(x - xi) / kCoverHalfWidth) * 0.9f + 0.1f) * (1.0f - d / kCoverReach);
    }
    float fOverheadCover = fSum / static_cast<float>(kCoverSamples);
    if (!(fOverheadCover >= 0)) {
        QelAssertFailed(__FILE__, __LINE__, "fOverheadCover >= 0");
        fOverheadCover = 0.0f;
    }
    if (!(fOverheadCover <= 1)) {
        QelAssertFailed(__FILE__, __LINE__, "fOverheadCover <= 1");
        fOverheadCover = 1.0f;
    }
    return fOverheadCover;
}

void AINodeMan::AddUnderwaterScore(AINode& node, const CpuNodeScore& w) const
{
    SetTerm(node.afTerms, node.fTotalScore, kNodeScore_Underwater, GetUnderwaterRisk(node.x, node.y) * w[kNodeScore_Underwater]);
}

void AINodeMan::FinishScores()
{
    // A total that is no number would make the choice depend on the order of comparisons.
    for (int32_t n = 0; n < m_NumNodes; ++n)
        if (!std::isfinite(m_Nodes[n].fTotalScore)) m_Nodes[n].fTotalScore = -HUGE_VALF;
}

void AINodeMan::ScoreNodes()
{
    ClearScores();
    const CpuNodeScore& w = CurrentWeights();
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        AINode& node = m_Nodes[n];
        AddBasicScore(node.afTerms, w, node.nTestResult, node.nTouchedGrub, 0.0f, node.uFlags, node.fTotalScore);
        AddUnderwaterScore(node, w);
    }
    FinishScores();
}

void AINodeMan::ScoreCrateNodes()
{
    ClearScores();
    const CpuNodeScore& w = CurrentWeights();
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        AINode& node = m_Nodes[n];
        AddCrateScore(node.afTerms, w, node.uFlags, node.fTotalScore);
        AddUnderwaterScore(node, w);
        // The crates collected on the way there count too.
        float afWay[kNodeScore_Count] = {};
        float fWay = 0.0f;
        for (int32_t a = node.nParent, nGuard = 0; a >= 0 && a < m_NumNodes && nGuard < kMaxNodes; a = m_Nodes[a].nParent, ++nGuard)
            AddCrateScore(afWay, w, m_Nodes[a].uFlags, fWay);
        if (fWay > 0.0f) node.fTotalScore += fWay;
    }
    FinishScores();
}

void AINodeMan::AddDangerScores(AINode& node, const CpuNodeScore& w) const
{
    // The chosen shot's explosion point comes with the shot search; until then no place is near
    // one.
    const AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    const Grub* pGrub = CurrentGrub();
    if (!pMap || !pGrub) return;
    const GrubStats* pStats = GrubStats::GetInstance();
    const float fBelow = node.y - (pStats ? pStats->GetStat(pGrub->GetGrubIndex(), kHeightStat) : 0.0f);
    const float g = static_cast<float>(pMap->GetScore(fBelow, node.x, kPass_StoreDanger)) * kLayerScale;
    if (g > 0.0f) {
        node.afTerms[kNodeScore_GrenadeTrapRisk] += g * w[kNodeScore_GrenadeTrapRisk];
        node.fTotalScore += g * w[kNodeScore_GrenadeTrapRisk];
    }
}

void AINodeMan::ScoreQuickRetreat()
{
    ClearScores();
    const CpuNodeScore& w = CurrentWeights();
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        AddDangerScores(m_Nodes[n], w);
        AddUnderwaterScore(m_Nodes[n], w);
    }
    FinishScores();
}

void AINodeMan::ScoreRetreat()
{
    ClearScores();
    const CpuNodeScore& w = CurrentWeights();
    const Grub* pGrub = CurrentGrub();
    const float r0 = pGrub ? GetSuddenDeathRisk(pGrub->GetAvatar().GetPosition().y) : 0.0f;
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        AINode& node = m_Nodes[n];
        const float r = GetSuddenDeathRisk(node.y);
        const float m = std::max(r0, r);
        AddBasicScore(node.afTerms, w, node.nTestResult, node.nTouchedGrub, m * m * (r - r0), node.uFlags, node.fTotalScore);
        SetTerm(node.afTerms, node.fTotalScore, kNodeScore_OverheadCover, w[kNodeScore_OverheadCover] * GetOverheadCover(node.x, node.y));
        AddDangerScores(node, w);
        AddCrateScore(node.afTerms, w, node.uFlags, node.fTotalScore);
        AddUnderwaterScore(node, w);
    }
    FinishScores();
}

void AINodeMan::ScoreUtility(ShotRecord& shot)
{
    if (shot.fTotalScore != 0.0f) QelAssertFailed(__FILE__, __LINE__, "AINodeMan::ScoreUtility() - fTotalScore not reset!");
    AIMan* pAI = AIMan::GetInstance();
    const uint32_t uLevel = pAI ? static_cast<uint32_t>(pAI->GetSkillLevel()) : CpuCharacterFile::kDefaultLevel;
    shot.uSkillLevel = uLevel;
    const CpuNodeScore& w = GetCpuScore(uLevel);
    float afTerms[kNodeScore_Count] = {};
    float fTotal = 0.0f;

    const XVector2f dest = shot.vTarget;
    int32_t nTouched = -1;
    const uint32_t uFlags = ProbeVicinity(dest.x, dest.y, nTouched);

    const Grub* pGrub = CurrentGrub();
    const int32_t nTeam = pGrub ? pGrub->GetTeam() : -1;
    const TeamStrengths strengths = MeasureTeamStrengths(nTeam);
    if (!(strengths.fTeam > 0.0f)) QelAssertFailed(__FILE__, __LINE__, "AINodeMan::ScoreUtility() - Team strength error!");
    if (!(strengths.fStartingGrubs > 0.0f)) QelAssertFailed(__FILE__, __LINE__, "AINodeMan::ScoreUtility() - Team strength error!");

    const XVector2f at = pGrub ? pGrub->GetAvatar().GetPosition() : dest;
    const float rc = GetSuddenDeathRisk(at.y);
    const float rd = GetSuddenDeathRisk(dest.y);
    const float m = std::max(rc, rd);
    AddBasicScore(afTerms, w, 0, nTouched, m * m * (rd - rc), uFlags, fTotal);
    AddCrateScore(afTerms, w, shot.uNodeFlags | uFlags, fTotal);

    // What using up the equipment costs the team.
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const uint32_t uAmmo = pTeams && nTeam >= 0 && shot.EquipID < kEquip_Max ? pTeams->GetAmmo(nTeam, shot.EquipID) : 0;
    const float fLowAmmo =
        AIEquipPriorityList::GetLowAmmoPenalty(uAmmo, rd, strengths.fTeam, strengths.fOthers) * w[kNodeScore_LowAmmoPenalty];
    if (fLowAmmo > 0.0f) QelAssertFailed(__FILE__, __LINE__, "pScore->LowAmmoPenalty <= 0");
    SetTerm(afTerms, fTotal, kNodeScore_LowAmmoPenalty, fLowAmmo);

    // A target comes into sight from the destination that the node does not see.
    if (const AIShotMan* pShots = AIShotMan::GetInstance()) {
        const int32_t nNode = static_cast<int32_t>(shot.uNode);
        const XVector2f node = nNode >= 0 && nNode < m_NumNodes ? XVector2f{m_Nodes[nNode].x, m_Nodes[nNode].y} : at;
        float fNodeDistance = 0.0f;
        float fDistance = 0.0f;
        if (pShots->FindTargetInSight(node, fNodeDistance) < 0 && pShots->FindTargetInSight(dest, fDistance) >= 0)
            SetTerm(afTerms, fTotal, kNodeScore_NewVisibleTarget, fDistance / kSightScale * w[kNodeScore_NewVisibleTarget]);
    }

    switch (shot.EquipID) {
        case kEquip_PassTurn:
            SetTerm(afTerms, fTotal, kNodeScore_OverheadCover, w[kNodeScore_OverheadCover] * GetOverheadCover(dest.x, dest.y));
            break;
        case kEquip_Armageddon: {
            const float fCovered = ShareOfAlliesUnderLand(pGrub);
            if (!(strengths.fTeam > 0.0f)) QelAssertFailed(__FILE__, __LINE__, "fTeamStrength > 0");
            if (strengths.fTeam > 0.0f)
                SetTerm(afTerms, fTotal, kNodeScore_Armageddon, strengths.fOthers / strengths.fTeam * fCovered * w[kNodeScore_Armageddon]);
            break;
        }
        default: break;
    }
    shot.fTotalScore = fTotal;
}
