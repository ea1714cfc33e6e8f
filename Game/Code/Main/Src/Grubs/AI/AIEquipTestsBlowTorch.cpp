// The blowtorch test of the shot search: from each node, facing left then right, a way through
// the land towards the deep land the influence map's darkside points at (under water everywhere:
// a random way down and out), scored as a place to be. The dig itself follows the chosen shot.
//
// Every random draw is the influence map's generator's, in the order the test makes them.

#include "Grubs/AI/AIShotMan.h"

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/QelScript.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A node a creature stands at or in danger is no place to start a torch from.
constexpr uint32_t kTorchBarredNodeFlags = 0x10 | 0x20;
// A walled-in node still torches where the blurred land around it is at least this deep.
constexpr uint8_t kTorchDeepLand = 70;
// The torch meets the land this share of the creature's size out and down from the node.
constexpr float kTorchLandReach = 0.75f;
// Under water everywhere: the way out aims this far along the drawn aim.
constexpr float kUnderwaterReach = 200.0f;
constexpr float kUnderwaterAimSteps = 2.0f;
// The torch path: steps of this length, land looked for on the path and this far to either side
// of it; at least this share of the steps must find land for the torch to have something to cut.
constexpr float kTorchStep = 5.0f;
constexpr float kTorchSideDegrees = 45.0f;
constexpr float kTorchLandShare = 0.5f;

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

bool IsInsideMap(const BaseLandscape& land, float x, float y)
{
    return x >= 0.0f && x <= land.GetWorldWidth() && y >= 0.0f && y <= land.GetWorldHeight();
}

// The direction turned by the degrees (counter-clockwise).
XVector2f Turned(const XVector2f& d, float fDegrees)
{
    const float c = std::cos(fDegrees * kRadiansPerDegree);
    const float s = std::sin(fDegrees * kRadiansPerDegree);
    return {d.x * c - d.y * s, d.x * s + d.y * c};
}

// Aim from straight up towards the point, unsigned (the facing gives the side), in the wedge.
float AimTowards(const XVector2f& from, const XVector2f& to, float fMin, float fMax)
{
    float fAim = 90.0f - std::atan2(to.y - from.y, to.x - from.x) / kRadiansPerDegree;
    if (fAim > 180.0f) fAim -= 360.0f;
    return std::clamp(std::fabs(fAim), fMin, fMax);
}

}  // namespace

bool AIShotMan::TestBlowTorch(uint32_t uEquip)
{
    AINodeMan* pNodes = TestNodes();
    const Grub* pGrub = TestGrub();
    if (!pNodes || !pGrub || m_uNodeCounter >= static_cast<uint32_t>(pNodes->GetNumNodes())) return true;
    const int32_t nNode = static_cast<int32_t>(m_uNodeCounter++);
    for (uint32_t uDirection = 0; uDirection < 2; ++uDirection)
        if (CanTorchFrom(*pGrub, nNode, uDirection)) TryTorch(uEquip, nNode, uDirection);
    return false;
}

bool AIShotMan::CanTorchFrom(const Grub& grub, int32_t nNode, uint32_t uDirection) const
{
    const AINodeMan* pNodes = TestNodes();
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    if (!pNodes || !pLand) return false;
    const AINode& node = pNodes->GetNode(nNode);
    if ((node.uFlags & kTorchBarredNodeFlags) != 0) return false;
    if (pNodes->GetNodeIsUnderwater(nNode) && !pNodes->AreAllNodesUnderwater()) return false;
    const uint32_t uBlocked = uDirection == 1 ? AINodeMan::kBlocked_WalkRight : AINodeMan::kBlocked_WalkLeft;
    const AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    const uint8_t uLand = pMap ? pMap->GetScore(node.y, node.x, Influence::kPass_StoreBlurredLand) : 0;
    if ((node.uBlockedWalks & uBlocked) != 0 && uLand < kTorchDeepLand) return false;
    const XVector2f meet = TorchLandPoint(grub, {node.x, node.y}, uDirection);
    return pLand->IsPointInLand(meet.x, meet.y) != 0;
}

XVector2f AIShotMan::TorchLandPoint(const Grub& grub, const XVector2f& at, uint32_t uDirection)
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = grub.GetGrubIndex();
    const float w = pStats && nGrub >= 0 ? pStats->GetStat(nGrub, kGrubStat_CollisionBoxWidth) : 0.0f;
    const float h = pStats && nGrub >= 0 ? pStats->GetStat(nGrub, kGrubStat_CollisionBoxHeight) : 0.0f;
    const float fSide = uDirection == 1 ? 1.0f : -1.0f;
    return {at.x + fSide * kTorchLandReach * w, at.y - kTorchLandReach * h};
}

void AIShotMan::TryTorch(uint32_t uEquip, int32_t nNode, uint32_t uDirection)
{
    AINodeMan* pNodes = TestNodes();
    const Grub* pGrub = TestGrub();
    if (!pNodes || !pGrub) return;
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
    float fMin = 0.0f;
    float fMax = 180.0f;
    ReadAimWedge(uEquip, fMin, fMax);
    const float fReach = ReadTuning(pTree, "Gadget.MaxTorchDistance", 0.0f);
    const float fSpeed = ReadTuning(pTree, "Gadget.AimAngleHelper.Speed", 0.0f);

    const XVector2f source = pNodes->GetNodePosition(nNode);
    uint32_t uFacing = uDirection;
    XVector2f target = source;
    float fAim = fMin;
    if (pNodes->AreAllNodesUnderwater()) {
        // Whole steps of the aim helper from the wedge's low end, two short of the drawn aim.
        const float fSteps = fSpeed > 0.0f ? std::max(std::trunc(Uniform(fMin, 90.0f) / fSpeed) - kUnderwaterAimSteps, 0.0f) : 0.0f;
        fAim = fSteps * fSpeed + fMin;
        const float fSide = uDirection == 1 ? 1.0f : -1.0f;
        target = {source.x + kUnderwaterReach * fSide * std::sin(fAim * kRadiansPerDegree),
                  source.y + kUnderwaterReach * fSide * std::cos(fAim * kRadiansPerDegree)};
    } else {
        const AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
        if (!pMap || !pMap->FindDarksideTarget(uDirection, source.x, source.y, target.x, target.y, pTree)) return;
        fAim = AimTowards(source, target, fMin, fMax);
        uFacing = target.x - source.x > 0.0f ? 1u : 0u;
    }
    if (!IsTorchPathClear(TorchLandPoint(*pGrub, source, uDirection), target, fReach)) return;
    NewCandidate(uEquip);
    ShotRecord& shot = m_CurrentShot;
    shot.uNode = static_cast<uint32_t>(nNode);
    shot.uFacing = uFacing;
    shot.vSource = source;
    shot.vTarget = target;
    shot.fAimAngle = fAim;
    shot.uTorchCount = 1;
    pNodes->ScoreUtility(shot);
    ConsiderShot(shot);
}

bool AIShotMan::IsTorchPathClear(const XVector2f& from, const XVector2f& to, float fReach)
{
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float fDistance = std::sqrt(dx * dx + dy * dy);
    if (!pLand || !(fDistance > 0.0f)) return false;
    const float fLength = fReach > 0.0f ? std::min(fReach, fDistance) : fDistance;
    const XVector2f d = {dx / fDistance, dy / fDistance};
    const XVector2f left = Turned(d, kTorchSideDegrees);
    const XVector2f right = Turned(d, -kTorchSideDegrees);
    const uint32_t uSteps = std::max(1u, static_cast<uint32_t>(std::ceil(fLength / kTorchStep)));
    uint32_t uInLand = 0;
    for (uint32_t uStep = 1; uStep <= uSteps; ++uStep) {
        const float fAlong = std::min(static_cast<float>(uStep) * kTorchStep, fLength);
        const XVector2f at = {from.x + d.x * fAlong, from.y + d.y * fAlong};
        if (!IsInsideMap(*pLand, at.x, at.y)) return false;
        const bool bLand = pLand->IsPointInLand(at.x, at.y) != 0 ||
                           pLand->IsPointInLand(at.x + left.x * kTorchStep, at.y + left.y * kTorchStep) != 0 ||
                           pLand->IsPointInLand(at.x + right.x * kTorchStep, at.y + right.y * kTorchStep) != 0;
        if (bLand) ++uInLand;
    }
    return static_cast<float>(uInLand) >= kTorchLandShare * static_cast<float>(uSteps);
}
