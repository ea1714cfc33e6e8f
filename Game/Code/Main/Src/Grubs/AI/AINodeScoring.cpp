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
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Payloads/EquipData.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/XString.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Health below this adds its shortfall to the health crate term. It also stands in for a missing
// creature's health, so that case adds no shortfall.
constexpr float kFullHealth = 100.0f;
constexpr float kLayerScale = 0.01f;
// Each unit below the water level adds a quarter of the risk, so the risk is full from four units
// down.
constexpr float kDepthScale = 0.25f;
// Twenty columns set two units apart span exactly twice kCoverHalfWidth (19 * 2 = 38). Changing
// the count, the step or the half width alone would push the fan off centre.
constexpr uint32_t kCoverSamples = 20;
constexpr float kCoverHalfWidth = 19.0f;
// The columns are measured from this far above the position, and a clearance no greater than this
// counts as no cover.
constexpr float kCoverHeight = 5.5f;
constexpr float kCoverReach = 50.0f;
// A place this much beyond the reach of the chosen shot's blast (and the creature's half width)
// still counts as near it.
constexpr float kExplosionMargin = 1.1f;

// The location explorer's token of a physical object, as a mask bit.
constexpr uint32_t kObjectMask = 1u << 15;

// A target this far away in sight counts one weight.
constexpr float kSightScale = 200.0f;
// A creature with a target nearer than this in sight is worth choosing whatever else it is.
constexpr float kSelectSightRange = 100.0f;
// Allies this near a teleport's destination crowd it.
constexpr float kTeleportCrowdRange = 60.0f;
// A teleport's landing: a destination not deep in land, or this near above the water, is looked
// at for a drop of more than kLandingDrop within kLandingReach below, kLandingSide either side; a
// positive score there keeps a tenth.
constexpr float kDeepLand = 90.0f;
constexpr float kLandingWater = 40.0f;
constexpr float kLandingSide = 25.0f;
constexpr float kLandingReach = 512.0f;
constexpr float kLandingDrop = 30.0f;
constexpr float kLandingShare = 0.1f;

// The health of the team and of all the others, and the creatures the team began the round with.
struct TeamStrengths
{
    float fTeam = 0.0f;
    float fOthers = 0.0f;
    float fStartingGrubs = 0.0f;
};

// Strength is split by team and not by alliance, so the health of an allied team goes into
// fOthers. With nTeam -1 no team matches: all health lands in fOthers, and fTeam and
// fStartingGrubs stay 0, which ScoreUtility reports.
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
        // The dead, those out of play and those without a team count neither as allies nor as
        // covered. With three living allies and two of them under land the share is 2/3.
        if (!pGrub || !pGrub->IsInPlay() || pGrub->GetHealth() <= 0 || pGrub->GetTeam() < 0) continue;
        if (MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(pGrub->GetTeam())) != uAlliance) continue;
        ++uTotalAllies;
        const XVector2f at = pGrub->GetAvatar().GetPosition();
        // A positive clearance is read as land overhead within kCoverReach. Without a landscape
        // nobody is covered and the share is 0.
        if (pLand && pLand->ClearanceAt(at.x, at.y, kCoverReach) > 0.0f) ++uCovered;
    }
    // The shooter is not left out of the count, so the total is zero only when neither it nor
    // another ally is alive in play. The early return keeps the division below from meeting a
    // zero.
    if (uTotalAllies == 0) {
        QelAssertFailed(__FILE__, __LINE__, "uTotalAllies > 0");
        return 0.0f;
    }
    return static_cast<float>(uCovered) / static_cast<float>(uTotalAllies);
}

// The equipment whose chosen shot goes off where it lands: the retreat keeps away from that point.
bool LeavesExplosion(uint32_t uEquip)
{
    // Equipment that is not listed gives MarkExplosionNodes no explosion point, so its retreat
    // gets neither the flag on the nodes nor the proximity term.
    switch (uEquip) {
        case kEquip_Bazooka:
        case kEquip_HomingMissile:
        case kEquip_Grenade:
        case kEquip_ClusterBomb:
        case kEquip_PodBomb:
        case kEquip_BellCharge:
        case kEquip_PetrolBomb:
        case kEquip_NapalmStrike:
        case kEquip_Mine:
        case kEquip_Dynamite:
        case kEquip_AirStrike: return true;
        default: return false;
    }
}

// The reach of the blast of the equipment's payload ("Exp-Range") as the creature's shot would
// tell it; 0 without a story or a value.
float ReadExplosionRange(uint32_t uEquip, const Grub* pGrub)
{
    StoryHelper& context = StoryHelper::GetInstance();
    StoryArchive* pArchive = context.GetArchive();
    StoryReader* pReader = context.GetReader();
    if (!pArchive || !pReader) return 0.0f;
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
    const QelScript::Datum* pPayload = pTree ? pTree->GetChild("Payload") : nullptr;
    XString payload;
    // FindPath looks first, so the name is read only when the payload has one. Otherwise it stays
    // empty and the phrase below simply ends at "Payload".
    if (pPayload && pPayload->FindPath("StoryName")) QelScript::ToString("StoryName", pPayload, payload);
    const GrubStats* pStats = GrubStats::GetInstance();
    const XString grubClass = pStats && pGrub ? pStats->GetClassName(pGrub->GetGrubIndex()) : XString();
    XString words;
    words.Format("Source Team 0 Grub 0 %s Gadget PayloadGadget Payload %s", grubClass.CStr(), payload.CStr());
    // A story obtained here has to be released again; the code below therefore has a single way
    // out, through Reset and Release.
    uint32_t uStory = pArchive->EnterAddLeave(StoryArchive::kNone, words.CStr());
    if (uStory == StoryArchive::kNone) return 0.0f;
    float fRange = 0.0f;
    // A failed query is forced back to 0, the value that GetExplosionProximity takes for no
    // explosion.
    if (XFAILED(pReader->Query(uStory, "Exp-Range", fRange))) fRange = 0.0f;
    // The reader holds the story until reset: left open, the next reading finds it busy.
    pReader->Reset();
    pArchive->Release(uStory);
    return fRange;
}

// The chosen shot, when it leaves an explosion behind.
const ShotRecord* ExplosiveChosenShot()
{
    // Null covers three cases alike: no shot manager, no chosen shot, and a shot whose equipment
    // leaves no explosion.
    const AIShotMan* pShots = AIShotMan::GetInstance();
    const ShotRecord* pShot = pShots ? pShots->GetSelectedShot() : nullptr;
    return pShot && LeavesExplosion(pShot->EquipID) ? pShot : nullptr;
}

// A creature that counts for its side: in play and alive.
bool IsActiveGrub(const Grub* pGrub)
{
    // The team test also protects callers that cast the team to unsigned for the alliance lookup.
    return pGrub && pGrub->IsInPlay() && pGrub->GetHealth() > 0 && pGrub->GetTeam() >= 0;
}

// Writes a term into its slot and adds it to the total.
void SetTerm(float* afTerms, float& fTotal, uint32_t uTerm, float fValue)
{
    // A second call for the same term replaces the slot but still adds to the total: after 2 and
    // then 3 the slot holds 3 and the total has gained 5. Code that gathers several values in one
    // slot uses += itself.
    afTerms[uTerm] = fValue;
    fTotal += fValue;
}

}  // namespace

// The weights follow the AI's skill level, or the default level when there is no AI manager. Each
// scoring fetches them once and uses the same set for all its nodes.
const CpuNodeScore& AINodeMan::CurrentWeights() const
{
    AIMan* pAI = AIMan::GetInstance();
    return GetCpuScore(pAI ? static_cast<uint32_t>(pAI->GetSkillLevel()) : CpuCharacterFile::kDefaultLevel);
}

// Most terms are written only when their condition holds, so a slot that was not zeroed would
// carry a value over from the previous scoring. The nodes' flags are inputs and are left alone.
void AINodeMan::ClearScores()
{
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        m_Nodes[n].fTotalScore = 0.0f;
        std::fill(std::begin(m_Nodes[n].afTerms), std::end(m_Nodes[n].afTerms), 0.0f);
    }
}

// Each flag or test result that is set adds its whole weight, and the sign of the weight decides
// whether that is a gain or a penalty. fSuddenDeath is a factor worked out by the caller, 0 where
// the scoring does not look at the rising water. Slots whose condition does not hold are not
// touched.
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
    // With both flags set the two additions cancel in the total, -w + w = 0, while the slot shows
    // w.
    if (uFlags & kVicinity_Magnet) SetTerm(afTerms, fTotal, kNodeScore_CloseToMagnet, w[kNodeScore_CloseToMagnet]);
    if (uFlags & kVicinity_Object) SetTerm(afTerms, fTotal, kNodeScore_CloseToObject, w[kNodeScore_CloseToObject]);

    if (uFlags & kVicinity_Grub) {
        const GrubMan* pGrubs = GrubMan::GetInstance();
        const Grub* pOther = pGrubs && nTouchedGrub >= 0 && nTouchedGrub < static_cast<int32_t>(kMaxGrubs)
                                 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(nTouchedGrub))
                                 : nullptr;
        const Grub* pGrub = CurrentGrub();
        // Three outcomes: an index that gives no creature is reported and adds nothing, an ally in
        // play is scored, and any other creature, such as an enemy, adds nothing here.
        if (!pOther) {
            QelAssertFailed(__FILE__, __LINE__, "AINodeMan::AddBasicScore() - Invalid Grub!");
        } else if (pGrub && pOther->IsInPlay() &&
                   MatchSpec::AreTeamsAllied(static_cast<uint32_t>(pOther->GetTeam()), static_cast<uint32_t>(pGrub->GetTeam()))) {
            SetTerm(afTerms, fTotal, kNodeScore_CloseToTeammate, w[kNodeScore_CloseToTeammate]);
            // A teammate whose pending damage takes all its health is one blast from its end.
            if (pOther->GetHealth() == pOther->GetTotalPendingDamage()) {
                // This comes on top of the teammate term just set, so such a neighbour counts with
                // both weights.
                afTerms[kNodeScore_ExplosionRisk] += w[kNodeScore_ExplosionRisk];
                fTotal += w[kNodeScore_ExplosionRisk];
            }
        }
    }
}

// Works on whichever term array and total it is given, so ScoreCrateNodes can also use it with a
// scratch array for the nodes along a route.
void AINodeMan::AddCrateScore(float* afTerms, const CpuNodeScore& w, uint32_t uFlags, float& fTotal) const
{
    if (uFlags & kVicinity_HealthCrate) {
        const Grub* pGrub = CurrentGrub();
        const float fHealth = pGrub ? static_cast<float>(pGrub->GetHealth()) : kFullHealth;
        // The missing health is added as plain points and is not multiplied by the weight. With
        // weight 20 and health 30 the term is 20 + 70 = 90; from health 100 upwards it is just 20.
        SetTerm(afTerms, fTotal, kNodeScore_HealthCrate, w[kNodeScore_HealthCrate] + (fHealth < kFullHealth ? kFullHealth - fHealth : 0.0f));
    }
    if (uFlags & kVicinity_WeaponCrate) SetTerm(afTerms, fTotal, kNodeScore_WeaponCrate, w[kNodeScore_WeaponCrate]);
    if (uFlags & kVicinity_UtilityCrate) SetTerm(afTerms, fTotal, kNodeScore_UtilityCrate, w[kNodeScore_UtilityCrate]);
    if (uFlags & kVicinity_CoinCrate) SetTerm(afTerms, fTotal, kNodeScore_CoinCrate, w[kNodeScore_CoinCrate]);
}

// Asks the most certain source first and stops at the first one that answers: actually under
// water, then below the water level, then the influence map's forecast. Without any of them the
// risk is 0.
float AINodeMan::GetUnderwaterRisk(float x, float y) const
{
    if (IsUnderwaterAt(x, y)) return 1.0f;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // A point above the water level is clamped to depth 0 and falls through to the map. Below it,
    // a depth of 3 gives 0.75 and a depth of 4 or more gives 1.
    const float fDepth = pTurn ? std::max(pTurn->GetWaterLevel() - y, 0.0f) : 0.0f;
    if (fDepth > 0.0f) return std::min(fDepth * kDepthScale, 1.0f);
    const AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    if (!pMap) return 0.0f;
    // The layers are not added together: the prediction is read only where the water layer has
    // nothing.
    for (const uint32_t uLayer : {Influence::kPass_Water, Influence::kPass_Predict}) {
        // GetScore takes y before x, the reverse of the order used by this method's own
        // parameters.
        const float fLayer = static_cast<float>(pMap->GetScore(y, x, uLayer)) * kLayerScale;
        if (fLayer > 0.0f) return fLayer;
    }
    return 0.0f;
}

// Averages twenty columns of land overhead, with those near the middle weighing more and low roofs
// counting more than high ones. The result is meant to lie between 0 and 1, and is clamped to
// that.
float AINodeMan::GetOverheadCover(float x, float y)
{
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    if (!pLand) return 0.0f;
    float fSum = 0.0f;
    for (uint32_t i = 0; i < kCoverSamples; ++i) {
        // The columns run from x - 19 to x + 19 in steps of 2, so the two middle ones stand one
        // unit either side of x and none stands on x itself.
        const float xi = x - kCoverHalfWidth + 2.0f * static_cast<float>(i);
        const float d = pLand->ClearanceAt(xi, y + kCoverHeight, kCoverReach);
        // The side weight falls from nearly 1 in the middle to 0.1 at the edge. For a clearance of
        // 10 the height factor is 1 - 10/50 = 0.8, so a middle column adds about 0.95 * 0.8 = 0.76
        // and an edge column 0.1 * 0.8 = 0.08.
        if (d > kCoverHeight) fSum += ((1.0f - std::fabs(x - xi) / kCoverHalfWidth) * 0.9f + 0.1f) * (1.0f - d / kCoverReach);
    }
    // Columns without cover still count in the divisor, so a partial roof scores less than a whole
    // one. An unbroken roof at clearance 10 comes to about 0.42, since the side weights average
    // about 0.53.
    float fOverheadCover = fSum / static_cast<float>(kCoverSamples);
    // The comparison is written negated so that a value that is not a number fails it too and
    // becomes 0; a plain "< 0" would let it through.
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

// Has to run after the last term is added. Infinite totals are caught as well, so even a positive
// infinity ends up below every finite score.
void AINodeMan::FinishScores()
{
    // A total that is no number would make the choice depend on the order of comparisons.
    for (int32_t n = 0; n < m_NumNodes; ++n)
        if (!std::isfinite(m_Nodes[n].fTotalScore)) m_Nodes[n].fTotalScore = -HUGE_VALF;
}

// The general scoring: surroundings, how the node was reached, and water. The sudden death factor
// is passed as 0, so that term adds nothing here.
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

// Weighs crates against water only; mines, flames and the other basic terms play no part in this
// scoring.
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
        // The route's terms go into a scratch array and only their sum reaches the node, so the
        // node's own slots still describe just the node.
        float fWay = 0.0f;
        // The walk starts at the parent, because the node's own crates were scored above. A
        // negative parent ends the route, and the guard stops the walk after kMaxNodes steps
        // should the parents ever form a ring.
        for (int32_t a = node.nParent, nGuard = 0; a >= 0 && a < m_NumNodes && nGuard < kMaxNodes; a = m_Nodes[a].nParent, ++nGuard)
            AddCrateScore(afWay, w, m_Nodes[a].uFlags, fWay);
        // Only a gain is passed on: a route whose crate weights sum to a negative value does not
        // lower the node.
        if (fWay > 0.0f) node.fTotalScore += fWay;
    }
    FinishScores();
}

// Casts straight along x from fFromY to fToY, looking for physical objects only. The object
// argument is written only when true is returned, so a caller's handle survives a miss.
bool AINodeMan::FindObjectAbove(float x, float fFromY, float fToY, AvatarHandle& object)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (!pPhysics) return false;
    SegmentHit hit;
    // A negative result means that nothing was hit. The handle is tested as well, since a hit
    // without a valid avatar gives the caller nothing to measure.
    if (pPhysics->CastSegment({x, fFromY}, {x, fToY}, g_uLocationExplorer, kObjectMask, &hit) < 0.0f || !hit.m_Avatar.IsValid())
        return false;
    object = hit.m_Avatar;
    return true;
}

// Used to get out from under a body: on top of the basic and water terms, each node is scored by
// its sideways distance from the body's centre, measured in body radii.
void AINodeMan::ScoreEscapeNodes()
{
    ClearScores();
    const CpuNodeScore& w = CurrentWeights();
    const Grub* pGrub = CurrentGrub();
    float fObjectX = 0.0f;
    float fSize = 0.0f;
    if (pGrub) {
        const XVector2f at = pGrub->GetAvatar().GetPosition();
        const GrubStats* pStats = GrubStats::GetInstance();
        const float fHeight = pStats ? pStats->GetStat(pGrub->GetGrubIndex(), kGrubStat_CollisionBoxHeight) : 0.0f;
        fObjectX = at.x;
        // A creature with a body lying on it keeps no record of which one: the same look straight
        // up finds it.
        AvatarHandle object;
        // The look starts one unit beyond the collision box's height above the creature's
        // position. On a miss fObjectX stays at the creature's own x and fSize at 0.
        if (FindObjectAbove(at.x, at.y + fHeight + 1.0f, at.y + kObjectAboveReach, object)) {
            fObjectX = object.GetPosition().x;
            fSize = object.GetRadius();
        }
    }
    // With no body found k stays 0, which avoids a division by zero and gives every node the same
    // UnderObject term, so that term does not affect the choice.
    const float k = fSize > 0.0f ? 1.0f / fSize : fSize;
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        AINode& node = m_Nodes[n];
        // The flag is dropped so that AddBasicScore does not add the closeness term for objects
        // beside the UnderObject term. It stays cleared in the node after this scoring.
        node.uFlags &= ~static_cast<uint32_t>(kVicinity_Object);
        AddBasicScore(node.afTerms, w, node.nTestResult, node.nTouchedGrub, 0.0f, node.uFlags, node.fTotalScore);
        AddUnderwaterScore(node, w);
        // For a body of radius 20 a node 10 to the side gets 0.5 of the weight, one at 20 gets 0,
        // and one at 50 gets -1.5. The factor is deliberately open below zero: past the body's
        // edge the term changes sign and keeps growing with distance.
        SetTerm(node.afTerms, node.fTotalScore, kNodeScore_UnderObject,
                (1.0f - std::fabs(fObjectX - node.x) * k) * w[kNodeScore_UnderObject]);
    }
    FinishScores();
}

// Every ally near the destination adds the full weight, so three of them count three times. The
// sum goes on top of whatever AddBasicScore already put in the teammate slot.
void AINodeMan::AddCrowdScore(float* afTerms, const CpuNodeScore& w, const XVector2f& dest, float& fTotal) const
{
    const Grub* pGrub = CurrentGrub();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pGrub || !pGrubs || pGrub->GetTeam() < 0) return;
    const uint32_t uAlliance = MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(pGrub->GetTeam()));
    for (uint32_t n = 0; n < pGrubs->GetNumGrubs(); ++n) {
        const Grub* pOther = pGrubs->GetGrubByIndex(n);
        // The moving creature is skipped; otherwise a teleport shorter than the crowd range would
        // count the creature as its own neighbour.
        if (pOther == pGrub || !IsActiveGrub(pOther)) continue;
        if (MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(pOther->GetTeam())) != uAlliance) continue;
        const XVector2f at = pOther->GetAvatar().GetPosition();
        const float dx = at.x - dest.x;
        const float dy = at.y - dest.y;
        if (QelSqrt(dx * dx + dy * dy) >= kTeleportCrowdRange) continue;
        afTerms[kNodeScore_CloseToTeammate] += w[kNodeScore_CloseToTeammate];
        fTotal += w[kNodeScore_CloseToTeammate];
    }
}

// Scores switching to another creature with a factor f from 0 for no reason to 1 for a good one. A
// missing creature keeps f at 0 and so adds nothing to the total.
void AINodeMan::AddGrubSelectScore(float* afTerms, const CpuNodeScore& w, int32_t nGrub, float& fTotal) const
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const Grub* pGrub = pGrubs && nGrub >= 0 && nGrub < static_cast<int32_t>(kMaxGrubs)
                            ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(nGrub))
                            : nullptr;
    float f = 0.0f;
    if (pGrub) {
        // In trouble, unless the AI switched away from it lately; a target close in sight makes
        // it worth choosing anyway.
        if (pGrub->HasFlag(kGF_BodyOnTop) || pGrub->IsBelowAvatarMark()) f = 1.0f - GetGrubMemory(nGrub) * kLayerScale;
        float fDistance = 0.0f;
        const AIShotMan* pShots = AIShotMan::GetInstance();
        // This overrides the memory: a creature in trouble with memory 30 has f = 0.7, but a
        // target nearer than kSelectSightRange raises it to 1.
        if (pShots && pShots->FindTargetInSight(pGrub->GetAvatar().GetPosition(), fDistance) >= 0 && fDistance < kSelectSightRange)
            f = 1.0f;
    }
    // The slot records the whole weight, while the total gains only the share f of it.
    afTerms[kNodeScore_GrubSelect] = w[kNodeScore_GrubSelect];
    fTotal += w[kNodeScore_GrubSelect] * f;
}

bool AINodeMan::IsRiskyLanding(const XVector2f& dest, float fDestLand)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // With the water level at 100 a destination at y 130 counts as near, since 130 - 40 = 90 lies
    // below the level.
    const bool bNearWater = pTurn && dest.y - kLandingWater < pTurn->GetWaterLevel();
    // A destination deep in land and well above the water is accepted without looking at the
    // ground beside it.
    if (!(fDestLand < kDeepLand) && !bNearWater) return false;
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    if (!pLand) return false;
    for (const float x : {dest.x - kLandingSide, dest.x + kLandingSide}) {
        // No ground within reach is the longest drop of all.
        const float fGround = pLand->FindLandBelow(x, dest.y, kLandingReach);
        // One bad side is enough. From y 130, ground at 95 is a drop of 35 and risky, while ground
        // at 105 is a drop of 25 and passes.
        if (fGround < 0.0f || dest.y - fGround > kLandingDrop) return true;
    }
    return false;
}

// Falls evenly from 1 at the explosion point to 0 at twice the blast's range: with range 50, a
// place 25 away gets 1 - 25/100 = 0.75. It reads the range and point stored by MarkExplosionNodes,
// which therefore has to run first.
float AINodeMan::GetExplosionProximity(float x, float y) const
{
    if (m_fExplosionRange <= 0.0f) return 0.0f;
    const float fReach = 2.0f * m_fExplosionRange;
    const float dx = x - m_vExplosionPoint.x;
    const float dy = y - m_vExplosionPoint.y;
    const float fDistance = QelSqrt(dx * dx + dy * dy);
    return fDistance < fReach ? 1.0f - fDistance / fReach : 0.0f;
}

void AINodeMan::MarkExplosionNodes()
{
    // Read once a scoring: the story is asked for the blast's reach, which the proximity of each
    // node uses too.
    m_fExplosionRange = 0.0f;
    const ShotRecord* pShot = ExplosiveChosenShot();
    // Leaving here keeps the range at 0, so GetExplosionProximity answers 0 for every node and the
    // old explosion point is never used.
    if (!pShot) return;
    const Grub* pGrub = CurrentGrub();
    m_fExplosionRange = ReadExplosionRange(pShot->EquipID, pGrub);
    m_vExplosionPoint = pShot->vEndPosition;
    // A shot that scored no damage flags no nodes, but its range and point are already stored and
    // still feed the proximity term.
    if (!(pShot->WeaponScoreDetails.fDamage > 0.0f)) return;
    const GrubStats* pStats = GrubStats::GetInstance();
    const float fHalfWidth = pStats && pGrub ? pStats->GetStat(pGrub->GetGrubIndex(), kGrubStat_CollisionBoxWidth) : 0.0f;
    // With a half width of 10 and a range of 50, nodes nearer than 60 * 1.1 = 66 are flagged.
    const float fNear = (fHalfWidth + m_fExplosionRange) * kExplosionMargin;
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        const float dx = m_Nodes[n].x - m_vExplosionPoint.x;
        const float dy = m_Nodes[n].y - m_vExplosionPoint.y;
        if (QelSqrt(dx * dx + dy * dy) < fNear) m_Nodes[n].uFlags |= kVicinity_ExplosionPoint;
    }
}

// Adds the danger of the chosen shot's blast and the danger stored in the influence map. It needs
// the values that MarkExplosionNodes leaves behind.
void AINodeMan::AddDangerScores(AINode& node, const CpuNodeScore& w) const
{
    const float p = GetExplosionProximity(node.x, node.y);
    if (p > 0.0f) SetTerm(node.afTerms, node.fTotalScore, kNodeScore_ExplosionRisk, p * w[kNodeScore_ExplosionRisk]);
    const AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    const Grub* pGrub = CurrentGrub();
    if (!pMap || !pGrub) return;
    const GrubStats* pStats = GrubStats::GetInstance();
    // The map is read one collision box height below the node's position; without stats it is read
    // at the node itself.
    const float fBelow = node.y - (pStats ? pStats->GetStat(pGrub->GetGrubIndex(), kGrubStat_CollisionBoxHeight) : 0.0f);
    const float g = static_cast<float>(pMap->GetScore(fBelow, node.x, Influence::kPass_StoreDanger)) * kLayerScale;
    if (g > 0.0f) {
        node.afTerms[kNodeScore_GrenadeTrapRisk] += g * w[kNodeScore_GrenadeTrapRisk];
        node.fTotalScore += g * w[kNodeScore_GrenadeTrapRisk];
    }
}

// The short form of ScoreRetreat: only blast, stored danger and water are weighed, without cover,
// crates, surroundings or sudden death. MarkExplosionNodes is called for the range and point; the
// node flags it sets are not read here.
void AINodeMan::ScoreQuickRetreat()
{
    ClearScores();
    MarkExplosionNodes();
    const CpuNodeScore& w = CurrentWeights();
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        AddDangerScores(m_Nodes[n], w);
        AddUnderwaterScore(m_Nodes[n], w);
    }
    FinishScores();
}

// The full retreat scoring. MarkExplosionNodes must come before the loop, because AddBasicScore
// reads the flags it sets and AddDangerScores reads its range and point.
void AINodeMan::ScoreRetreat()
{
    ClearScores();
    MarkExplosionNodes();
    const CpuNodeScore& w = CurrentWeights();
    const Grub* pGrub = CurrentGrub();
    // The risk where the creature stands now is the yardstick: nodes are judged by how much they
    // change it.
    const float r0 = pGrub ? GetSuddenDeathRisk(pGrub->GetAvatar().GetPosition().y) : 0.0f;
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        AINode& node = m_Nodes[n];
        const float r = GetSuddenDeathRisk(node.y);
        const float m = std::max(r0, r);
        // The factor is the change in risk, scaled by the square of the worse risk so that changes
        // between low risks hardly matter. From 0.2 to 0.6 it is 0.36 * 0.4 = 0.144, the way back
        // gives -0.144, and equal risks give 0.
        AddBasicScore(node.afTerms, w, node.nTestResult, node.nTouchedGrub, m * m * (r - r0), node.uFlags, node.fTotalScore);
        SetTerm(node.afTerms, node.fTotalScore, kNodeScore_OverheadCover, w[kNodeScore_OverheadCover] * GetOverheadCover(node.x, node.y));
        AddDangerScores(node, w);
        AddCrateScore(node.afTerms, w, node.uFlags, node.fTotalScore);
        AddUnderwaterScore(node, w);
    }
    FinishScores();
}

// Scores one use of equipment by the place it aims at, not by a node. The terms live in a local
// array; the shot receives only the total and the skill level used. The total is expected to be 0
// on entry, and a breach is reported but does not stop the scoring.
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
    // The target need not coincide with a node, so its surroundings are probed afresh instead of
    // being taken from a node's flags.
    const uint32_t uFlags = ProbeVicinity(dest.x, dest.y, nTouched);

    const Grub* pGrub = CurrentGrub();
    const int32_t nTeam = pGrub ? pGrub->GetTeam() : -1;
    const TeamStrengths strengths = MeasureTeamStrengths(nTeam);
    // The strength checks only report and the scoring goes on, so any later division by fTeam
    // needs its own test.
    if (!(strengths.fTeam > 0.0f)) QelAssertFailed(__FILE__, __LINE__, "AINodeMan::ScoreUtility() - Team strength error!");
    if (!(strengths.fStartingGrubs > 0.0f)) QelAssertFailed(__FILE__, __LINE__, "AINodeMan::ScoreUtility() - Team strength error!");

    // Without a creature both places are the same, which makes the sudden death change and the
    // water escape difference 0.
    const XVector2f at = pGrub ? pGrub->GetAvatar().GetPosition() : dest;
    const float rc = GetSuddenDeathRisk(at.y);
    const float rd = GetSuddenDeathRisk(dest.y);
    const float m = std::max(rc, rd);
    // The test result is 0 because the target was not reached along the graph, so the drowning and
    // falling terms do not arise here.
    AddBasicScore(afTerms, w, 0, nTouched, m * m * (rd - rc), uFlags, fTotal);
    // Crates at the node and at the target are merged as flags, so a kind of crate present at both
    // counts once.
    AddCrateScore(afTerms, w, shot.uNodeFlags | uFlags, fTotal);

    // What using up the equipment costs the team.
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    // The team and equipment are checked before the lookup; when either is out of range the
    // ammunition is taken as 0.
    const uint32_t uAmmo = pTeams && nTeam >= 0 && shot.EquipID < kEquip_Max ? pTeams->GetAmmo(nTeam, shot.EquipID) : 0;
    const float fLowAmmo =
        AIEquipPriorityList::GetLowAmmoPenalty(uAmmo, rd, strengths.fTeam, strengths.fOthers) * w[kNodeScore_LowAmmoPenalty];
    if (fLowAmmo > 0.0f) QelAssertFailed(__FILE__, __LINE__, "pScore->LowAmmoPenalty <= 0");
    SetTerm(afTerms, fTotal, kNodeScore_LowAmmoPenalty, fLowAmmo);

    // A target comes into sight from the destination that the node does not see.
    if (const AIShotMan* pShots = AIShotMan::GetInstance()) {
        const int32_t nNode = static_cast<int32_t>(shot.uNode);
        // A node index out of range falls back to the creature's own position.
        const XVector2f node = nNode >= 0 && nNode < m_NumNodes ? XVector2f{m_Nodes[nNode].x, m_Nodes[nNode].y} : at;
        float fNodeDistance = 0.0f;
        float fDistance = 0.0f;
        // A negative answer means no target in sight. The term grows with distance: a new target
        // 300 away counts 300/200 = 1.5 weights.
        if (pShots->FindTargetInSight(node, fNodeDistance) < 0 && pShots->FindTargetInSight(dest, fDistance) >= 0)
            SetTerm(afTerms, fTotal, kNodeScore_NewVisibleTarget, fDistance / kSightScale * w[kNodeScore_NewVisibleTarget]);
    }

    const AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    // Without a map the land score is 0, which IsRiskyLanding reads as not deep in land, so a
    // teleport's landing is then still examined.
    const float fDestLand = pMap ? static_cast<float>(pMap->GetScore(dest.y, dest.x, Influence::kPass_StoreBlurredLand)) : 0.0f;
    const float uc = GetUnderwaterRisk(at.x, at.y);
    const float ud = GetUnderwaterRisk(dest.x, dest.y);
    // Equipment without a case here keeps only the terms shared by all equipment above.
    switch (shot.EquipID) {
        case kEquip_BlowTorch:
        case kEquip_Girder:
        case kEquip_PneumaticDrill: {
            // Towards the deep land the darkside prefers; doubly so from a place walled in.
            const int32_t nNode = static_cast<int32_t>(shot.uNode);
            const bool bWalledIn = nNode >= 0 && nNode < m_NumNodes && m_Nodes[nNode].uBlockedWalks != 0;
            // A land score of 80 and a weight of 10 give 8, or 16 when walled in. The slot keeps
            // that figure, while the total gains it once per uTorchCount: with 3 it gains 48, with
            // 0 nothing.
            const float fTerm = fDestLand * kLayerScale * w[kNodeScore_Darksiding] * (bWalledIn ? 2.0f : 1.0f);
            afTerms[kNodeScore_Darksiding] = fTerm;
            fTotal += fTerm * static_cast<float>(shot.uTorchCount);
            break;
        }
        case kEquip_Armageddon: {
            const float fCovered = ShareOfAlliesUnderLand(pGrub);
            if (!(strengths.fTeam > 0.0f)) QelAssertFailed(__FILE__, __LINE__, "fTeamStrength > 0");
            // The strike suits a side that is weaker and under cover: with 300 health against 100
            // and half the allies covered the factor is 3 * 0.5 = 1.5. With no ally covered it is
            // 0.
            if (strengths.fTeam > 0.0f)
                SetTerm(afTerms, fTotal, kNodeScore_Armageddon, strengths.fOthers / strengths.fTeam * fCovered * w[kNodeScore_Armageddon]);
            break;
        }
        case kEquip_Teleport: {
            const float fWorst = std::max(uc, ud);
            // The cube of the worse risk keeps small risks from driving a teleport. Leaving water
            // at risk 1 for a dry place gives 1, the reverse gives -1, and leaving a risk of 0.5
            // gives only 0.125 * 0.5 = 0.0625.
            SetTerm(afTerms, fTotal, kNodeScore_WaterEscape, fWorst * fWorst * fWorst * (uc - ud) * w[kNodeScore_WaterEscape]);
            if (pGrub && pGrub->HasFlag(kGF_BodyOnTop)) SetTerm(afTerms, fTotal, kNodeScore_PObjEscape, w[kNodeScore_PObjEscape]);
            AddCrowdScore(afTerms, w, dest, fTotal);
            break;
        }
        case kEquip_PassTurn:
            SetTerm(afTerms, fTotal, kNodeScore_OverheadCover, w[kNodeScore_OverheadCover] * GetOverheadCover(dest.x, dest.y));
            break;
        case kEquip_GrubSelect: AddGrubSelectScore(afTerms, w, shot.nTargetGrub, fTotal); break;
        case kEquip_PlugHole:
            // The fourth power equals the teleport's formula with a dry destination: a risk of 0.5
            // gives 0.0625 in both, so the two ways out of the water compare on one scale.
            SetTerm(afTerms, fTotal, kNodeScore_WaterEscape, uc * uc * uc * uc * w[kNodeScore_WaterEscape]);
            break;
        default: break;
    }
    // This has to follow every term, since it scales the finished total: 50 becomes 5. A negative
    // total is left alone, because a tenth of it would be a better score.
    if (shot.EquipID == kEquip_Teleport && fTotal > 0.0f && IsRiskyLanding(dest, fDestLand)) fTotal *= kLandingShare;
    shot.fTotalScore = fTotal;
}
