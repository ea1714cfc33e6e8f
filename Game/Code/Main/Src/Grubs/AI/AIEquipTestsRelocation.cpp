// The relocation tests of the shot search: the rope, the jet pack and the teleport take the
// creature somewhere better to stand. Each call tries the next destination from where the
// creature stands: the crates its team may take first, then random places to stand. The teleport
// is scored where it lands; the rope and the jet pack are scored, then asked of their planners.
//
// Every random draw is the influence map's generator's, in the order the tests make them.

#include "Grubs/AI/AIShotMan.h"

#include "Grubs/AI/AIAStarMan.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/AI/AIRopeMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/PhysicsAvatar.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"

namespace {

// The crate kinds in the order their crates are tried, each raised this far.
constexpr uint32_t kRelocationCrates[] = {kPayload_WeaponCrate, kPayload_UtilityCrate, kPayload_HealthCrate, kPayload_CoinCrate};
constexpr float kCrateRaise = 10.0f;
// A random place to stand: this many tries of the landscape's resting places, each of this many
// attempts over the whole width with this collision mask, kept when it lies this far above the
// water and farther than this from the creature.
constexpr uint32_t kRandomDestinationTries = 4;
constexpr uint32_t kRestingPlaceAttempts = 25;
constexpr uint32_t kRelocationMask = 0x4BBFF;
constexpr float kAboveWater = 25.0f;
constexpr float kMinRelocationDistance = 80.0f;
// The rope is thrown straight up, at a destination this far above the place; the jet pack takes
// off this far above the creature.
constexpr float kRopeAim = 90.0f;
constexpr float kRopeRaise = 10.0f;
constexpr float kJetPackRaise = 10.0f;
// A teleport aims this many creature heights above the place and is checked this far below that.
constexpr float kTeleportRaiseSizes = 2.0f;
constexpr float kTeleportCheckDrop = 3.0f;
constexpr uint32_t kRelocationHeightStat = 16;

// The creature's avatar put at a place (both poses, bounds refreshed).
void PlaceAvatar(uint16_t uAvatar, const XVector2f& at)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    PhysicsAvatar* pAvatar = pPhysics ? pPhysics->GetAvatar(uAvatar) : nullptr;
    if (!pAvatar) return;
    pAvatar->SetPositionBoth(at);
    pPhysics->RefreshAvatarBounds(uAvatar);
}

// Whether the creature's avatar, put at the spot, touches nothing the explorer looks for; the
// avatar goes back to where it was.
bool IsSpotFree(const Grub& grub, const XVector2f& spot)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    const int32_t nSensor = Postmaster::GetSensorID(LandscapeMan::kExplorerSensorName);
    if (!pPhysics || nSensor <= 0) return false;
    const uint16_t uAvatar = grub.GetAvatar().GetIdent();
    const XVector2f home = grub.GetAvatar().GetPosition();
    PlaceAvatar(uAvatar, spot);
    const bool bTouches = pPhysics->QueryExplorer(uAvatar, static_cast<uint32_t>(nSensor), kRelocationMask);
    PlaceAvatar(uAvatar, home);
    return !bTouches;
}

}  // namespace

bool AIShotMan::TestRelocation(uint32_t uEquip)
{
    if (IsBudgetSpent(uEquip)) return true;
    Grub* pGrub = TestGrub();
    AINodeMan* pNodes = TestNodes();
    if (!pGrub || !pNodes) return true;
    XVector2f dest = {0.0f, 0.0f};
    if (!NextRelocationDestination(*pGrub, dest)) return true;
    NewCandidate(uEquip);
    ShotRecord& shot = m_CurrentShot;
    shot.uNode = 0;
    shot.vSource = pGrub->GetAvatar().GetPosition();
    shot.vTarget = dest;
    switch (uEquip) {
        case kEquip_GrappleRope:
            shot.fAimAngle = kRopeAim;
            shot.uFacing = dest.x - shot.vSource.x > 0.0f ? 1u : 0u;
            shot.vTarget.y += kRopeRaise;
            break;
        case kEquip_JetPack: shot.vSource.y += kJetPackRaise; break;
        case kEquip_Teleport: {
            const GrubStats* pStats = GrubStats::GetInstance();
            const int32_t nGrub = pGrub->GetGrubIndex();
            const float fSize = pStats && nGrub >= 0 ? pStats->GetStat(nGrub, kRelocationHeightStat) : 0.0f;
            shot.vTarget.y += kTeleportRaiseSizes * fSize;
            if (!IsSpotFree(*pGrub, {shot.vTarget.x, shot.vTarget.y - kTeleportCheckDrop})) break;
            pNodes->ScoreUtility(shot);
            ConsiderShot(shot);
            break;
        }
        default: break;
    }
    return false;
}

bool AIShotMan::NextRelocationDestination(const Grub& grub, XVector2f& dest)
{
    const uint32_t uIndex = static_cast<uint32_t>(++m_nInnerCounter);
    return FindCrateDestination(uIndex, grub.GetTeam(), dest) || StartNextRelocationTest(grub, dest);
}

bool AIShotMan::FindCrateDestination(uint32_t uIndex, int32_t nTeam, XVector2f& dest)
{
    const PayloadMan* pPayloads = PayloadMan::GetInstance();
    if (!pPayloads || nTeam < 0) return false;
    uint32_t uPassed = 0;
    for (const uint32_t uKind : kRelocationCrates) {
        XVector2f positions[PayloadMan::kMaxPositions];
        const uint32_t uCount = pPayloads->GetCratePositions(uKind, static_cast<uint32_t>(nTeam), positions);
        if (uIndex < uPassed + uCount) {
            dest = positions[uIndex - uPassed];
            dest.y += kCrateRaise;
            return true;
        }
        uPassed += uCount;
    }
    return false;
}

bool AIShotMan::StartNextRelocationTest(const Grub& grub, XVector2f& dest)
{
    LandscapeMan* pLand = LandscapeMan::GetInstance();
    if (!pLand) return false;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const float fWater = pTurn ? pTurn->GetWaterLevel() : -1000.0f;
    const XVector2f home = grub.GetAvatar().GetPosition();
    uint16_t uAvatar = grub.GetAvatar().GetIdent();
    bool bFound = false;
    for (uint32_t uTry = 0; uTry < kRandomDestinationTries && !bFound; ++uTry) {
        XVector2f spot = {0.0f, 0.0f};
        if (!pLand->FindRestingPlace(uAvatar, kRelocationMask, spot, 0, 0, kRestingPlaceAttempts, 0.0f, &AIShotMan::RandomUnit))
            break;
        const float dx = spot.x - home.x;
        const float dy = spot.y - home.y;
        if (spot.y >= fWater + kAboveWater && dx * dx + dy * dy > kMinRelocationDistance * kMinRelocationDistance) {
            dest = spot;
            bFound = true;
        }
    }
    // The search moved the creature's avatar about: it stands where it stood for the scores.
    PlaceAvatar(uAvatar, home);
    return bFound;
}

void AIShotMan::RunPlannerTest(uint32_t uEquip)
{
    AINodeMan* pNodes = TestNodes();
    if (!pNodes) return;
    ShotRecord& shot = m_CurrentShot;
    pNodes->ScoreUtility(shot);
    // Only a destination worth more than the good shots held is worth a route.
    if (!(shot.fTotalScore > GetLowestGoodScore())) return;
    AIAStarMan* pRoute = AIAStarMan::GetInstance();
    AIPathPlanner* pPlanner = uEquip == kEquip_GrappleRope ? static_cast<AIPathPlanner*>(AIRopeMan::GetInstance()) : pRoute;
    if (!pPlanner) return;
    pPlanner->Start(shot.vSource.x, shot.vSource.y, shot.vTarget.x, shot.vTarget.y);
    const uint32_t uMaxSteps = uEquip == kEquip_GrappleRope || !pRoute ? 1u : pRoute->MaxSearchSteps();
    if (pPlanner->Search(uMaxSteps) && pPlanner->BuildPath()) ConsiderShot(shot);
}
