// The equipment tests that drive the real gadget instead of launching a payload: the direct-fire
// weapons (shotgun, uzi), the melee weapons (rising punch, baseball bat, prod) and the air strikes
// (napalm, air and water strikes). The creature holds the gadget at the candidate's node with the
// candidate's facing and aim, the computer's own input device presses Fire (a strike: its target
// handed to the target helper and TargetSelect pressed), and the world is stepped until the gadget
// tells the watcher that it responded and then that it finished (a strike: until its load has
// landed); what its shots, blows or bombs did is then scored.
//
// Every wait is bounded: a gadget that never answers costs at most its bound in steps, then the
// candidate (direct fire, a strike whose load does not land) or the equipment (melee, a strike
// that does not target or drop) is given up with every action released.

#include "Grubs/AI/AIShotMan.h"

#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/DirectFireGadget.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "Landscape/BaseLandscape.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <cmath>

namespace {

// Outside the second shot, a pair whose line of fire stops farther than this from the target
// (squared) is not worth firing.
constexpr float kDirectFireReachSq = 400.0f;
// A direct aim beyond this (degrees from up, either way) is no aim at all.
constexpr float kDirectAimLimit = 181.0f;
constexpr float kDriveDegrees = 180.0f / kQelPi;
// Two strike candidates a target: one for each strike direction.
constexpr uint32_t kStrikeDirections = 2;

// The shooter's own body is left out of the line of fire it stands in.
class ShooterSkipped
{
public:
    ShooterSkipped(PhysicsMan& physics, const Grub* pShooter) : m_physics(physics)
    {
        if (!pShooter || !pShooter->GetAvatar().IsValid()) return;
        m_uSlot = pShooter->GetAvatar().GetIdent();
        const PhysicsAvatar* pAvatar = physics.GetAvatar(m_uSlot);
        m_bSkipped = pAvatar && !pAvatar->IsSkipped();
        if (m_bSkipped) physics.SkipAvatar(m_uSlot);
    }
    ~ShooterSkipped()
    {
        if (m_bSkipped) m_physics.UnskipAvatar(m_uSlot);
    }
    ShooterSkipped(const ShooterSkipped&) = delete;
    ShooterSkipped& operator=(const ShooterSkipped&) = delete;

private:
    PhysicsMan& m_physics;
    uint16_t m_uSlot = 0;
    bool m_bSkipped = false;
};

}  // namespace

// ---- The aim ------------------------------------------------------------------------------------

float AIShotMan::DirectAim(const XVector2f& vSource, const XVector2f& vTarget)
{
    const float dx = vTarget.x - vSource.x;
    const float dy = vTarget.y - vSource.y;
    // Straight up or down has no slope to take the arc tangent of.
    const float a = dx != 0.0f ? std::atan(dy / dx) * kDriveDegrees : (dy >= 0.0f ? 90.0f : -90.0f);
    if (a >= 0.0f) return dy >= 0.0f ? 90.0f - a : a + 90.0f;
    return dy >= 0.0f ? -90.0f - a : a - 90.0f;
}

// ---- The drive ----------------------------------------------------------------------------------

AIGrubMan* AIShotMan::DriveDevice()
{
    AIMan* pAI = AIMan::GetInstance();
    return pAI ? &pAI->GetProcessor().GetGrubMan() : nullptr;
}

bool AIShotMan::BeginGadgetDrive(bool bAimed)
{
    CopyLaunch(m_SimData);
    m_bWatcherResponded = false;
    m_bWatcherFinished = false;
    m_bWatcherThird = false;
    GadgetMan* pGadgets = GadgetMan::GetInstance();
    Grub* pGrub = TestGrub();
    AIGrubMan* pDevice = DriveDevice();
    const ShotRecord& shot = m_CurrentShot;
    const int32_t nKind = static_cast<int32_t>(EquipTable::GetGadgetKind(static_cast<int32_t>(shot.EquipID)));
    BaseGadget* pGadget = pGadgets ? pGadgets->GetGadget(nKind) : nullptr;
    if (!pGadget || !pGrub || !pDevice) return false;
    // The think step that began this equipment's tests took its snapshot before: the gadget joins
    // it now, so that what the drive does to it is put back.
    AISimulationManager* pSimulation = AISimulationManager::GetInstance();
    if (pSimulation && !pSimulation->IsRegistered(pGadget)) pGadgets->RegisterEquipLiveData(static_cast<int32_t>(shot.EquipID));

    pGrub->GetAvatar().SetPosition(shot.vSource);
    pGrub->GetAvatar().SetVelocity({0.0f, 0.0f});
    pGrub->SetFacing(static_cast<int32_t>(shot.uFacing));
    pGrub->ArmGadget(true, false);
    // An earlier candidate of this step may have used the gadget up; each candidate holds it new.
    pGadgets->AllowSelect();
    pGrub->SetEquip(static_cast<int32_t>(shot.EquipID));
    if (pGadgets->GetCurrentGadget() != pGadget) return false;
    if (bAimed) pGadgets->SetAimAngle(1, AimToHelperAngle(std::fabs(shot.fAimAngle)));
    m_pDriveListener = pGadget->GetWatcher().GetListener();
    m_bDriveAttached = true;
    pGadgets->SetWatcherListener(&m_Watcher);
    pDevice->BeginGadgetTest();
    return true;
}

void AIShotMan::EndGadgetDrive(bool bReleaseAll)
{
    if (AIGrubMan* pDevice = DriveDevice(); pDevice && bReleaseAll) {
        pDevice->ReleaseAll();
        pDevice->Flush();
    }
    // The match's own listener (the turn processor's) hears the real gadget again.
    GadgetMan* pGadgets = GadgetMan::GetInstance();
    if (pGadgets && m_bDriveAttached) pGadgets->SetWatcherListener(m_pDriveListener);
    m_bDriveAttached = false;
    m_pDriveListener = nullptr;
}

void AIShotMan::PressDriveFire(float fValue)
{
    if (AIGrubMan* pDevice = DriveDevice()) {
        pDevice->SetActionValue(kAIAction_Fire, fValue);
        pDevice->Flush();
    }
}

bool AIShotMan::DriveUntilResponded(bool bMoveTestSteps)
{
    AIGrubMan* pDevice = DriveDevice();
    for (uint32_t uStep = 0; pDevice && uStep < kGadgetResponseSteps && !m_bWatcherResponded; ++uStep) {
        PressDriveFire(1.0f);
        if (bMoveTestSteps)
            pDevice->StepMoveTest();
        else
            pDevice->StepGadgetTest();
    }
    return m_bWatcherResponded;
}

bool AIShotMan::DriveUntilFinished()
{
    PressDriveFire(0.0f);
    AIGrubMan* pDevice = DriveDevice();
    for (uint32_t uStep = 0; pDevice && uStep < kGadgetFinishSteps && !m_bWatcherFinished; ++uStep) pDevice->StepGadgetTest();
    return m_bWatcherFinished;
}

// ---- Direct fire --------------------------------------------------------------------------------

bool AIShotMan::NextDirectFirePair(int32_t& nNode, uint32_t& uTarget)
{
    // The node counter walks the graph; the inner counter the targets of each node.
    const AINodeMan* pNodes = TestNodes();
    const uint32_t uNodes = pNodes ? static_cast<uint32_t>(pNodes->GetNumNodes()) : 0;
    if (m_NumTargets == 0) return false;
    if (static_cast<uint32_t>(++m_nInnerCounter) >= m_NumTargets) {
        m_nInnerCounter = 0;
        ++m_uNodeCounter;
    }
    if (m_uNodeCounter < uNodes) {
        nNode = static_cast<int32_t>(m_uNodeCounter);
        uTarget = static_cast<uint32_t>(m_nInnerCounter);
        return true;
    }
    // A second shot that found nothing worth taking searches again as a first one would.
    if (m_uSecondShotMode != 0 && HasNoShot()) {
        QelAssertFailed(__FILE__, __LINE__, "GetTurnState()!=kSecondShot");
        m_uSecondShotMode = 0;
        m_uNodeCounter = 0;
        m_nInnerCounter = 0;
        m_uTestsDone = 0;
        nNode = 0;
        uTarget = 0;
        return uNodes > 0;
    }
    return false;
}

bool AIShotMan::TestDirectFire(uint32_t uEquip)
{
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    const AINodeMan* pNodes = TestNodes();
    int32_t nNode = -1;
    uint32_t uTarget = 0;
    while (pNodes && !IsBudgetSpent(uEquip) && NextDirectFirePair(nNode, uTarget)) {
        NewCandidate(uEquip);
        ShotRecord& shot = m_CurrentShot;
        shot.uNode = static_cast<uint32_t>(nNode);
        shot.vSource = pNodes->GetNodePosition(nNode);
        shot.nTargetGrub = m_Targets[uTarget].nGrub;
        shot.vTarget = m_Targets[uTarget].vPosition;
        shot.vEndPosition = shot.vTarget;
        shot.uFacing = shot.vTarget.x - shot.vSource.x > 0.0f ? 1u : 0u;
        shot.fAimAngle = DirectAim(shot.vSource, shot.vTarget);
        if (!(shot.fAimAngle >= -kDirectAimLimit && shot.fAimAngle <= kDirectAimLimit)) {
            QelAssertFailed(__FILE__, __LINE__, "(pShot->fAimAngle >= -181.0f) && (pShot->fAimAngle <= 181.0f)");
            continue;
        }
        SegmentHit hit;
        if (pPhysics) {
            const ShooterSkipped skip(*pPhysics, TestGrub());
            if (pPhysics->CastSegment(shot.vSource, shot.vTarget, g_uTailRaycheckSensor, DirectFireGadget::kShotMask, &hit) >= 0.0f) {
                shot.vEndPosition = hit.m_vPoint;
                const float dx = hit.m_vPoint.x - shot.vTarget.x;
                const float dy = hit.m_vPoint.y - shot.vTarget.y;
                // Something stands in the way well before the target.
                if (m_uSecondShotMode == 0 && dx * dx + dy * dy > kDirectFireReachSq) continue;
            }
        }
        if (!BeginGadgetDrive(true)) {
            EndGadgetDrive(true);
            return true;
        }
        PressDriveFire(0.0f);
        if (!DriveUntilResponded(true)) {
            // Dropped; the next call tries the next pair.
            EndGadgetDrive(true);
            return false;
        }
        const bool bFinished = DriveUntilFinished();
        EndGadgetDrive(!bFinished);
        if (bFinished) ScoreWeapon();
        return false;
    }
    return true;
}

// ---- Melee --------------------------------------------------------------------------------------

bool AIShotMan::TestMelee(uint32_t uEquip)
{
    float fMin = 0.0f;
    float fMax = 0.0f;
    ReadAimWedge(uEquip, fMin, fMax);
    int32_t nNode = -1;
    uint32_t uFacing = 0;
    // Each node beside an enemy, with either facing.
    while (const Grub* pOther = NextEnemyBeside("pGrub != 0", nNode, uFacing)) {
        NewCandidate(uEquip);
        ShotRecord& shot = m_CurrentShot;
        shot.uNode = static_cast<uint32_t>(nNode);
        shot.uFacing = uFacing;
        shot.vSource = TestNodes()->GetNodePosition(nNode);
        shot.nTargetGrub = pOther->GetGrubIndex();
        shot.vTarget = shot.vEndPosition = pOther->GetAvatar().GetPosition();
        shot.fAimAngle = Uniform(fMin, fMax);
        shot.bFollowBlast = true;
        if (!BeginGadgetDrive(true) || !DriveUntilResponded(false) || !DriveUntilFinished()) {
            EndGadgetDrive(true);
            return true;
        }
        EndGadgetDrive(false);
        SimulateExplosion();
        if (m_SimData.m_bFollowBlast && m_SimData.m_uNumTouched > 0 && StartBlastedGrubWatch())
            while (!StepBlastedGrub()) {
            }
        ScoreWeapon();
        return false;
    }
    return true;
}

// ---- Air strikes --------------------------------------------------------------------------------

bool AIShotMan::TestAirStrike(uint32_t uEquip)
{
    // The inner counter walks the targets, each twice: its low bit is the strike direction.
    while (static_cast<uint32_t>(++m_nInnerCounter) < m_NumTargets * kStrikeDirections) {
        const uint32_t uTarget = static_cast<uint32_t>(m_nInnerCounter) / kStrikeDirections;
        const uint32_t uDirection = static_cast<uint32_t>(m_nInnerCounter) % kStrikeDirections;
        if (uEquip == kEquip_WaterStrike && !IsTargetMarked(uTarget)) continue;
        // The gadget takes only a point that touches land: the ground under the target. A target
        // with none below it has nothing to strike at.
        const XVector2f& at = m_Targets[uTarget].vPosition;
        const BaseLandscape* pLand = BaseLandscape::GetInstance();
        const float fGround = pLand ? pLand->FindLandBelow(at.x, at.y, at.y) : -1.0f;
        if (fGround < 0.0f) continue;
        NewStrikeCandidate(uEquip, m_Targets[uTarget].nGrub, {at.x, fGround});
        m_CurrentShot.uExtraB = uDirection;
        m_CurrentShot.uFacing = uDirection;
        AIGrubMan* pDevice = DriveDevice();
        Grub* pGrub = TestGrub();
        // A strike has no aim: its gadget holds none.
        if (!pDevice || !pGrub || !BeginGadgetDrive(false)) {
            EndGadgetDrive(true);
            return true;
        }
        // The gadget takes a step and a creature update to start its targeting.
        pDevice->StepGadgetTest();
        pGrub->Update(pDevice->GetTestClock());
        if (!WaitForGadgetResponse(kGadgetResponseSteps) || !DriveStrikeTarget()) {
            EndGadgetDrive(true);
            return true;
        }
        const bool bLanded = FlyStrikePayloads();
        EndGadgetDrive(!bLanded);
        if (!bLanded) {
            // Dropped; the next call tries the next direction or target.
            if (AIPayloadMan* pPools = AIPayloadMan::GetInstance()) pPools->EndPayloadsInPlay();
            return false;
        }
        m_CurrentShot.vEndPosition = m_SimData.m_vEndPosition;
        ScoreWeapon();
        return false;
    }
    return true;
}

bool AIShotMan::WaitForGadgetResponse(uint32_t uBound)
{
    AIGrubMan* pDevice = DriveDevice();
    for (uint32_t uStep = 0; pDevice && uStep < uBound && !m_bWatcherResponded; ++uStep) pDevice->StepGadgetTest();
    return m_bWatcherResponded;
}

bool AIShotMan::DriveStrikeTarget()
{
    AIGrubMan* pDevice = DriveDevice();
    GadgetMan* pGadgets = GadgetMan::GetInstance();
    if (!pDevice || !pGadgets) return false;
    pGadgets->SetTargetPosition(m_CurrentShot.vTarget.x, m_CurrentShot.vTarget.y);
    if (TargetHelper* pTarget = pGadgets->GetTargetHelper()) pTarget->SetStrikeDirection(m_CurrentShot.uExtraB);
    // The gadget answers again once its load is dropped.
    m_bWatcherResponded = false;
    for (const float fValue : {1.0f, 0.0f}) {
        pDevice->SetActionValue(kAIAction_TargetSelect, fValue);
        pDevice->Flush();
        pDevice->StepGadgetTest();
    }
    return WaitForGadgetResponse(kStrikeDropSteps);
}

bool AIShotMan::FlyStrikePayloads()
{
    AIGrubMan* pDevice = DriveDevice();
    AIPayloadMan* pPools = AIPayloadMan::GetInstance();
    AISimulationManager* pSimulation = AISimulationManager::GetInstance();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (pDevice) pDevice->BeginGadgetTest();
    m_SimData.m_uSimTime = 0;
    for (uint32_t uStep = 0; pPools && uStep < kGadgetFinishSteps; ++uStep) {
        if (pSimulation) pSimulation->UpdateDynamicPhysEnts(kSimStep);
        if (pPhysics) pPhysics->SimulateStep();
        if (pPools->UpdateSimPayloads(m_SimData)) return true;
        m_SimData.m_uSimTime += kSimStep;
        if (pDevice) pDevice->AdvanceTestClock();
    }
    return false;
}
