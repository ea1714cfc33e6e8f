// The simulation of one candidate shot on the live world inside the world simulation's bracket:
// its payload launched as the gadget would launch it and flown step by step through the real
// physics, its explosions' side effects (crates and barrels going off, bomblets), the creature
// it throws followed until it comes to rest, then the score.

#include "Grubs/AI/AIShotMan.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Physics/DropChecker.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/ExplosionMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSimDegreesToRadians = kQelPi / 180.0f;
// The magnet setting is read as a number, so a payload counts as affected only above this small
// value; 0 itself never passes.
constexpr float kMagnetThreshold = 0.00001f;
// Bomblets go off side by side this far apart, their ground looked for from this high above the
// end point.
constexpr float kClusterSpacing = 20.0f;
constexpr float kPodSpacing = 40.0f;
constexpr float kBombletRise = 40.0f;
constexpr float kBombletGroundDepth = 10000.0f;

// Tells the kinds of equipment whose launch may take the extra forwards speed. PrepareLaunch adds
// that speed for these only, whatever the tuning of another kind says.
bool IsTossKind(uint32_t uEquip)
{
    switch (EquipTable::GetGadgetKind(static_cast<int32_t>(uEquip))) {
        case kGadget_Toss:
        case kGadget_MagnetToss:
        case kGadget_MoleToss:
        case kGadget_PlugHoleToss:
        case kGadget_HealthSplitter: return true;
        default: return false;
    }
}

}  // namespace

// Makes a story for one simulated event beneath the turn's story, or beneath the round's when
// there is no turn or its story is negative; with neither, it is entered with kNone as its base.
// It returns kNone without an archive or when the archive refuses the entry. The caller owns the
// result and gives it back through ReleaseShotStory.
uint32_t AIShotMan::EnterShotStory(const char* pszWords)
{
    StoryHelper& context = StoryHelper::GetInstance();
    StoryArchive* pArchive = context.GetArchive();
    if (!pArchive) return StoryArchive::kNone;
    int32_t nBase = -1;
    if (const BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) nBase = pTurn->GetTurnStory();
    if (nBase < 0)
        if (const BaseRoundStats* pRound = BaseRoundStats::GetInstance()) nBase = pRound->GetRoundStory();
    // Once Enter has succeeded, the code must go on to Leave: the source and the words below
    // describe the entry that is open in between, and Leave hands out its number.
    if (pArchive->Enter(nBase < 0 ? StoryArchive::kNone : static_cast<uint32_t>(nBase)) == StoryArchive::kNone)
        return StoryArchive::kNone;
    if (Grub* pGrub = AIShotMan::TestGrub()) pGrub->DescribeAsSource(context);
    pArchive->AddWords(pszWords);
    return pArchive->Leave();
}

// Takes the story by reference and sets it to kNone, so a second call on the same variable does
// nothing and one release is never made twice.
void AIShotMan::ReleaseShotStory(uint32_t& uStory)
{
    if (uStory == StoryArchive::kNone) return;
    if (StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive()) pArchive->Release(uStory);
    uStory = StoryArchive::kNone;
}

namespace {

// Sets off one explosion under a story of its own, held just for the length of the Explode call.
// If no story can be made, there is no explosion either.
void ExplodeWithStory(const char* pszWords, const XVector2f& at)
{
    ExplosionMan* pExplosions = ExplosionMan::GetInstance();
    if (!pExplosions) return;
    uint32_t uStory = AIShotMan::EnterShotStory(pszWords);
    if (uStory == StoryArchive::kNone) return;
    pExplosions->Explode(at, uStory, nullptr, false, false);
    AIShotMan::ReleaseShotStory(uStory);
}

// One step of the physics by hand. The overlap spans are rebuilt first because the simulation
// moves bodies between steps, for instance when SimulateWeapon puts the creature back on its start
// position.
void SimPhysicsStep()
{
    if (PhysicsMan* pPhysics = PhysicsMan::GetInstance()) {
        pPhysics->RebuildOverlapSpans();
        pPhysics->Step();
    }
}

}  // namespace

// ---- A candidate's simulation -------------------------------------------------------------------

void AIShotMan::CopyLaunch(AISimData& sim) const
{
    // The reset comes before the copy: it empties the touched list and sets the phase to 0 and the
    // followed creature to -1, so nothing of the candidate before is carried over.
    sim.Reset();
    const ShotRecord& shot = m_CurrentShot;
    sim.m_vStartPosition = shot.vSource;
    sim.m_vTargetPosition = shot.vTarget;
    sim.m_EquipID = shot.EquipID;
    sim.m_fAimAngle = shot.fAimAngle;
    sim.m_fPower = shot.fPower;
    sim.m_uFacing = shot.uFacing;
    sim.m_uFuseTime = shot.uFuseTime;
    sim.m_bFollowBlast = shot.bFollowBlast;
    sim.m_uExtraA = shot.uExtraA;
    sim.m_uExtraB = shot.uExtraB;
    sim.m_uExtraC = shot.uExtraC;
}

// Copies the launch, runs the first weapon step, which launches the payload, and then stands the
// creature at the shot's node. Clearing m_bLaunched beforehand is what makes that first step
// launch.
void AIShotMan::StartSimulation()
{
    CopyLaunch(m_SimData);
    const ShotRecord& shot = m_CurrentShot;
    m_bLaunched = false;
    SimulateWeapon(m_SimData);

    Grub* pGrub = AIShotMan::TestGrub();
    AIMan* pAI = AIMan::GetInstance();
    if (!pGrub) return;
    // The shot's source stands in when there is no AI manager or the node number is outside the
    // node list.
    XVector2f at = shot.vSource;
    if (pAI) {
        const AINodeMan& nodes = pAI->GetProcessor().GetNodeMan();
        const int32_t nNode = static_cast<int32_t>(shot.uNode);
        if (nNode >= 0 && nNode < nodes.GetNumNodes()) at = {nodes.GetNode(nNode).x, nodes.GetNode(nNode).y};
    }
    pGrub->GetAvatar().SetPosition(at);
    pGrub->SetFacing(static_cast<int32_t>(shot.uFacing));
}

// Advances the flight by one step and returns true when it is over. The entities updated by hand
// move first, then the creature is put on the launch position, then the payload is launched if it
// has not been yet, then the simulated payloads move. Without payload pools it is over at once.
bool AIShotMan::SimulateWeapon(AISimData& sim)
{
    if (AIMan* pAI = AIMan::GetInstance()) pAI->GetProcessor().GetSimulation().UpdateDynamicPhysEnts(kSimStep);
    Grub* pGrub = AIShotMan::TestGrub();
    if (pGrub) pGrub->GetAvatar().SetPosition(sim.m_vStartPosition);
    UISettings* pSettings = UISettings::GetInstance();
    // The aim angle in the settings is shared with the rest of the game, so it is put back after
    // the launch and the payload update, whatever they did to it.
    const float fSavedAim = pSettings ? pSettings->GetAimAngle() : 0.0f;

    if (!m_bLaunched) {
        m_bLaunched = true;
        sim.m_uSimTime = 0;
        Launch(sim, pGrub);
    }

    AIPayloadMan* pPools = AIPayloadMan::GetInstance();
    const bool bFinished = !pPools || pPools->UpdateSimPayloads(sim);

    if (pSettings) pSettings->SetAimAngle(fSavedAim);
    sim.m_uSimTime += kSimStep;
    // Cleared at the end of a flight so that the next candidate launches anew. A further call for
    // the same candidate would launch again, which is why phase 1 of StepSimulation does not come
    // here.
    if (bFinished) m_bLaunched = false;
    return bFinished;
}

void AIShotMan::Launch(AISimData& sim, const Grub* pGrub)
{
    PayloadParams params;
    if (!PrepareLaunch(sim, pGrub, params)) return;
    if (AIPayloadMan* pPools = AIPayloadMan::GetInstance()) pPools->CreatePayload(params);
}

// Turns the candidate's aim, power and facing into launch parameters, for both Launch and
// CheckPlacement. It fails only when the equipment has no data. On success it leaves a story held
// in m_uSimStory, which EndCandidate releases.
bool AIShotMan::PrepareLaunch(AISimData& sim, const Grub* pGrub, PayloadParams& params)
{
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(sim.m_EquipID));
    if (!pTree) return false;
    const uint32_t uFacing = sim.m_uFacing;
    float fAim = sim.m_fAimAngle;
    // The angle is measured from straight up, and facing left mirrors it. An aim of 30 facing
    // right gives a direction of (0.5, 0.87), facing left (-0.5, 0.87). A facing above 1 has no
    // side and launches straight up.
    if (uFacing == 0) fAim = -fAim;
    if (uFacing > 1) fAim = 0.0f;
    float fSin = 0.0f;
    float fCos = 0.0f;
    QelSinCos(fAim * kSimDegreesToRadians, fSin, fCos);
    XVector2f vOffset = {0.0f, 0.0f};
    const GrubStats* pStats = GrubStats::GetInstance();
    if (pStats && pGrub && pGrub->GetGrubIndex() >= 0)
        pStats->GetLaunchOffset(pGrub->GetGrubIndex(), sim.m_EquipID, uFacing, AimToHelperAngle(fAim) / 180.0f, vOffset);

    const float fMin = AIShotMan::ReadTuning(pTree, "Gadget.MinShotPower", 0.0f);
    const float fMax = AIShotMan::ReadTuning(pTree, "Gadget.MaxShotPower", 0.0f);
    // Power runs from the least speed at 0 to the greatest at 1: with 2 and 10 as the limits, a
    // power of 0.25 gives 2 + 0.25 * 8 = 4. It is not clamped here.
    const float fSpeed = fMin + sim.m_fPower * (fMax - fMin);
    XVector2f vVelocity = {fSin * fSpeed, fCos * fSpeed};
    const float fForwards = AIShotMan::ReadTuning(pTree, "Gadget.InitialForwardsSpeed", 0.0f);
    // Added sideways after the aim has been worked out, so it changes both direction and speed:
    // (-3, 4) facing left with a forwards speed of 2 becomes (-5, 4), and the speed rises from 5
    // to about 6.4.
    if (IsTossKind(sim.m_EquipID) && fForwards > 0.0f) vVelocity.x += uFacing == 0 ? -fForwards : fForwards;

    // The story of an earlier launch is given back before its number is overwritten, so
    // m_uSimStory stands for one held story at most.
    ReleaseShotStory(m_uSimStory);
    m_uSimStory = EnterShotStory("Gadget AISimulation");
    params.m_StoryID = m_uSimStory;
    params.m_OwnerGrub = pGrub ? pGrub->GetGrubIndex() : -1;
    params.m_OwnerTeam = pGrub ? pGrub->GetTeam() : -1;
    params.m_Array = pTree;
    params.m_LaunchTime = 0;
    params.m_Facing = static_cast<int32_t>(uFacing);
    params.m_Position = {sim.m_vStartPosition.x + vOffset.x, sim.m_vStartPosition.y + vOffset.y};
    const float fLength = QelSqrt(vVelocity.x * vVelocity.x + vVelocity.y * vVelocity.y);
    // A launch without speed has no direction to normalise. It gets straight down instead of a
    // division by zero, and its velocity stays zero.
    params.m_Direction = fLength > 0.0f ? XVector2f{vVelocity.x / fLength, vVelocity.y / fLength} : XVector2f{0.0f, -1.0f};
    params.m_Velocity = {params.m_Direction.x * fLength, params.m_Direction.y * fLength};
    params.m_Seed = sim.m_uExtraA;
    params.m_Fuse = static_cast<int32_t>(sim.m_uFuseTime);
    // The homing missile steers for the candidate's target, as the gadget's cursor would send it.
    if (sim.m_EquipID == kEquip_HomingMissile) {
        params.m_KindFloats[0] = sim.m_vTargetPosition.x;
        params.m_KindFloats[1] = sim.m_vTargetPosition.y;
    }
    // The flight's path is summed from where the payload leaves, not from the world's origin.
    sim.m_vEndPosition = params.m_Position;
    return true;
}

// Asks whether the candidate's payload could be put down at its start position, using the
// parameters a real launch would have but creating no payload. The creature is moved to the start
// position first and is left there.
bool AIShotMan::CheckPlacement()
{
    CopyLaunch(m_SimData);
    Grub* pGrub = AIShotMan::TestGrub();
    if (pGrub) pGrub->GetAvatar().SetPosition(m_SimData.m_vStartPosition);
    PayloadParams params;
    const bool bPrepared = PrepareLaunch(m_SimData, pGrub, params);
    AvatarHandle probe;
    const bool bFits = bPrepared && DropChecker::CheckDropPosition(static_cast<int32_t>(m_SimData.m_EquipID), probe, params,
                                                                   m_SimData.m_vStartPosition.x, m_SimData.m_vStartPosition.y);
    // Comes after the check because the parameters carry the number of the story that is released
    // here.
    EndCandidate();
    return bFits;
}

// One step of the candidate: phase 0 flies the payload, phase 1 follows the blasted creature. It
// returns true on the step that ends the candidate, and by then the score has been made.
bool AIShotMan::StepSimulation()
{
    AISimData& sim = m_SimData;
    bool bFinished = false;
    if (sim.m_uPhase == 0) {
        const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(sim.m_EquipID));
        const bool bMagnets = AIShotMan::ReadTuning(pTree, "Payload.AffectedByMagnets", 0.0f) > kMagnetThreshold;
        PhysicsMan* pPhysics = PhysicsMan::GetInstance();
        if (bMagnets && pPhysics) pPhysics->SetPhysicsPaused(true);
        SimPhysicsStep();
        bFinished = SimulateWeapon(sim);
        if (bFinished) {
            // The flight is copied to the shot record before the crates and barrels go off, and
            // the creature to follow is looked for last, among all that was touched by then.
            TakeFlight();
            SimulateExplosion();
            if (sim.m_bFollowBlast && StartBlastedGrubWatch()) {
                sim.m_uPhase = 1;
                // Taking the end back puts off the score until the creature has come to rest, so
                // ScoreWeapon runs once for a candidate and not once for each phase.
                bFinished = false;
            }
        }
        if (bMagnets)
            if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->UpdateMagnetsForSimulation();
    } else if (sim.m_uPhase == 1) {
        bFinished = StepBlastedGrub();
    }
    if (bFinished) ScoreWeapon();
    return bFinished;
}

// Copies the results of the flight back to the candidate's record. The fuse time and uExtraC are
// launch values too, but are copied back because the simulated payload may have changed them.
void AIShotMan::TakeFlight()
{
    ShotRecord& shot = m_CurrentShot;
    shot.fFlightLength = m_SimData.m_fFlightLength;
    shot.vEndPosition = m_SimData.m_vEndPosition;
    shot.uExtraC = m_SimData.m_uExtraC;
    shot.vFirstContact = m_SimData.m_vFirstContactPosition;
    shot.uFuseTime = m_SimData.m_uFuseTime;
}

void AIShotMan::SimulateExplosion()
{
    // The count is read again on every pass, so an entity filed while the loop runs gets its turn
    // too: a barrel reached by a crate's explosion can go off in the same loop.
    for (uint32_t n = 0; n < m_SimData.m_uNumTouched; ++n) {
        const PhysicalEntity* pEntity = GetTouchedEntity(n);
        if (!pEntity || !pEntity->GetAvatar().IsValid()) continue;
        const int32_t nToken = pEntity->GetAvatar().GetResponse(g_uAISensor);
        // The crate kinds are tested as a range, so their tokens must stay next to each other,
        // from the health crate to the coin crate.
        const bool bCrate = nToken >= kAI_HealthCrate && nToken <= kAI_CoinCrate;
        if (!bCrate && nToken != kAI_Barrel) continue;
        ExplodeWithStory(bCrate ? "Payload CrateRound" : "Payload BarrelRound", pEntity->GetAvatar().GetPosition());
    }
}

// Follows the first creature in the touched list and no other. It returns false when there is
// none, and the caller then scores at once.
bool AIShotMan::StartBlastedGrubWatch()
{
    AISimData& sim = m_SimData;
    for (uint32_t n = 0; n < sim.m_uNumTouched; ++n) {
        Grub* pGrub = dynamic_cast<Grub*>(GetTouchedEntity(n));
        if (!pGrub) continue;
        if (AIMan* pAI = AIMan::GetInstance()) {
            AISimulationManager& simulation = pAI->GetProcessor().GetSimulation();
            // The creature joins the snapshot before Blast throws it, so that what is put back at
            // the end is its state from before the throw.
            simulation.AddSimulatedEntity(pGrub, pGrub->GetAvatar());
            pAI->GetProcessor().GetGrubMan().ResetControls();
        }
        sim.m_nBlastedGrub = pGrub->GetGrubIndex();
        sim.m_vBlastedLastPosition = pGrub->GetAvatar().GetPosition();
        // The resting place starts as the present place, so a watch that ends early still has a
        // position to score.
        sim.m_vBlastedRestPosition = sim.m_vBlastedLastPosition;
        // The impulse is found by the same index as the touched entity; the two arrays must be
        // filled together.
        pGrub->Blast(sim.m_avImpulse[n]);
        return true;
    }
    QelAssertFailed(__FILE__, __LINE__, "m_SimData.m_pBlastedGrub!=0");
    return false;
}

// Looks the creature up by its index at each step. If it or the AI manager is gone, the watch ends
// with the last resting place recorded.
bool AIShotMan::StepBlastedGrub()
{
    AISimData& sim = m_SimData;
    const GrubMan* pGrubs = GrubMan::GetInstance();
    Grub* pGrub = pGrubs && sim.m_nBlastedGrub >= 0 && static_cast<uint32_t>(sim.m_nBlastedGrub) < pGrubs->GetNumGrubs()
                      ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(sim.m_nBlastedGrub))
                      : nullptr;
    AIMan* pAI = AIMan::GetInstance();
    if (!pGrub || !pAI) return true;
    return pAI->GetProcessor().GetGrubMan().StepFallTest(*pGrub, sim.m_vBlastedRestPosition);
}

void AIShotMan::SimulateBomblets(uint32_t uEquip)
{
    const bool bCluster = uEquip == kEquip_ClusterBomb;
    const char* pszBomblet = bCluster ? "Payload ClusterBombletRound" : "Payload PodBombletRound";
    const float fSpacing = bCluster ? kClusterSpacing : kPodSpacing;
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    ExplosionMan* pExplosions = ExplosionMan::GetInstance();
    if (!pArchive || !pExplosions) return;
    uint32_t uStory = EnterShotStory(pszBomblet);
    if (uStory == StoryArchive::kNone) return;
    float fCount = 0.0f;
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
    fCount = AIShotMan::ReadTuning(pTree, "Payload.ChainedPayloads", 0.0f);
    // The cap is applied before the conversion, as a float too large for the integer type has no
    // defined result. Zero or a negative number means no bomblets.
    const uint32_t uCount = fCount > 0.0f ? static_cast<uint32_t>(std::min(fCount, 64.0f)) : 0;
    const XVector2f end = m_SimData.m_vEndPosition;
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    for (uint32_t n = 0; n < uCount; ++n) {
        // Centres the row on the end point. Five cluster bomblets round x = 100 start at 100 - 4 *
        // 20 * 0.5 = 60 and go off at 60, 80, 100, 120 and 140.
        const float x = end.x - static_cast<float>(uCount - 1) * fSpacing * 0.5f + static_cast<float>(n) * fSpacing;
        const float fGround = pLand ? pLand->FindLandBelow(x, end.y + kBombletRise, kBombletGroundDepth) : -1.0f;
        // A negative height means no ground was found, and the bomblet then goes off at the height
        // of the end point.
        pExplosions->Explode({x, fGround >= 0.0f ? fGround : end.y}, uStory, nullptr, false, false);
    }
    ReleaseShotStory(uStory);
    SimPhysicsStep();
}

// Scores a strike without flying anything: one explosion at the target, one physics step, then the
// score.
void AIShotMan::ScoreStrikeBlast(const char* pszWords)
{
    ExplodeWithStory(pszWords, m_CurrentShot.vTarget);
    SimPhysicsStep();
    ScoreWeapon();
}

// Runs one candidate and always returns true. Whatever branch was taken, the candidate is ended
// and counted.
bool AIShotMan::UpdateTest(uint32_t uEquip)
{
    switch (uEquip) {
        case kEquip_Shotgun: case kEquip_Uzi: case kEquip_RisingPunch: case kEquip_BlowTorch: case kEquip_BaseballBat:
        case kEquip_NapalmStrike: case kEquip_Armageddon: case kEquip_SentryGun: case kEquip_Monolith:
        case kEquip_BunkerBuster: case kEquip_AirStrike: case kEquip_Prod: case kEquip_Girder: case kEquip_Teleport:
        case kEquip_PassTurn: case kEquip_PneumaticDrill: case kEquip_LightningStrike: case kEquip_GrubSelect:
        case kEquip_Marshy: case kEquip_WaterStrike: case kEquip_PlugHole: case kEquip_HealthSplitter:
        case kEquip_GraveDigger:
            // Their tests score their candidates themselves.
            break;
        case kEquip_GrappleRope:
        case kEquip_JetPack: RunPlannerTest(uEquip); break;
        default:
            RunSimulation();
            if (uEquip == kEquip_ClusterBomb || uEquip == kEquip_PodBomb) SimulateBomblets(uEquip);
            break;
    }
    EndCandidate();
    ++m_uTestsDone;
    return true;
}

// Steps the candidate until it ends. The step limit keeps a payload that never goes off, or a
// creature that never rests, from holding up the think step for good.
void AIShotMan::RunSimulation()
{
    for (uint32_t uStep = 0; uStep < kMaxSimulationSteps; ++uStep)
        if (StepSimulation()) return;
    QelAssertFailed(__FILE__, __LINE__, "AIShotMan::UpdateTest() is probably stuck in an infinite loop");
    // Cut off: scored with what it reached.
    TakeFlight();
    ScoreWeapon();
}

// Gives back the launch story and clears the launch flag. It may be called when nothing was
// launched, since releasing kNone does nothing.
void AIShotMan::EndCandidate()
{
    ReleaseShotStory(m_uSimStory);
    m_bLaunched = false;
}
