// The position scores of the movement graph's nodes: the weighted terms of what lies around each
// place, how it was reached, how deep it is in water and how soon the rising water comes.

#include "Grubs/AI/AINodeMan.h"

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AIMeasures.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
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
