// The equipment tests of the shot search: for each equipment a generator that, call by call,
// makes the next candidate shot in the current candidate record (a node of the movement graph to
// shoot from, a facing, an aim, a power, a fuse, a target) and starts its simulation, or answers
// that the equipment has no further candidate.
//
// Every random choice comes from the influence map's generator, in the order each test draws;
// the counters keep a test's place between calls and BeginTest clears them for each equipment.

#include "Grubs/AI/AIShotMan.h"

#include "Grubs/AI/AIEquipPriorityList.h"
#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AINodeMan.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"

#include "Landscape/BaseLandscape.h"

#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XtsVector.h"

#include <algorithm>
#include <cmath>

static_assert(AIShotMan::kEquipReportSlots == kEquip_Max, "one report slot for each equipment id");

namespace {

// The aimed half's aim: two draws of up to 50 degrees from up, at most level.
constexpr float kAimHalfRange = 50.0f;
constexpr float kLevelAim = 90.0f;
// The random half of a throw charges at most this far.
constexpr float kRandomThrowPower = 0.8f;
// The bazooka keeps away from magnets within this half size of its node.
constexpr float kMagnetProbeSize = 100.0f;
// A proximity grenade: the levels above this, thrown by this class, with this fuse.
constexpr uint32_t kProximityLevel = 2;
constexpr const char* kProximityClass = "Soldier";
constexpr uint32_t kProximityFuse = 5000;
constexpr uint32_t kMaxFuseOptions = 8;
// The node flags a candidate keeps: the crates on the way there.
constexpr uint32_t kNodeFlagMask = 0x807;
// A girder is laid this far above the place it is tried from.
constexpr float kGirderRaise = 15.0f;
// The homing missile's aim: three draws of up to 30 degrees from up.
constexpr float kHomingAimRange = 30.0f;
// A walking animal is let go from every third node.
constexpr uint32_t kAnimalNodeStride = 3;
// The goat goes off this long after its launch, and up to this much later.
constexpr uint32_t kGoatFuseBase = 3000;
constexpr float kGoatFuseSpread = 5000.0f;
// A point-blank target stands within this height of the node it is tried from.
constexpr float kPointBlankHeight = 10.0f;
// The bunker buster's way down is looked at from the top of the world to this many creature
// heights above its target.
constexpr float kBunkerClearSizes = 1.5f;
// A creature's height (the statistics' size values: 15 across, 16 up).
constexpr uint32_t kGrubHeightStat = 16;
// The monolith's blast as a heavy's shot would tell it, and how far beyond its reach a creature
// still takes it (the block's width).
constexpr const char* kMonolithStory = "Source Team 0 Grub 0 Heavy Gadget PayloadGadget Payload MonolithRound";
constexpr float kMonolithReach = 50.0f;
// The drill's probe goes down in these steps, as deep as this share of the holes it cuts in its
// time.
constexpr float kDrillProbeStep = 10.0f;
constexpr float kDrillDepthShare = 0.3f;

// A creature that counts: of a team, in play and alive.
bool IsGrubInGame(const Grub* pGrub)
{
    return pGrub && pGrub->GetTeam() >= 0 && pGrub->IsInPlay() && pGrub->GetHealth() > 0;
}

const QelScript::Datum* GadgetOf(const QelScript::Datum* pTree)
{
    return pTree ? pTree->GetChild("Gadget") : nullptr;
}

const QelScript::Datum* PayloadOf(const QelScript::Datum* pTree)
{
    return pTree ? pTree->GetChild("Payload") : nullptr;
}

// The first aim wedge of the gadget's aim helper as aims from up, (0, 180) without one.
void ReadFirstWedge(const QelScript::Datum* pGadget, float& fMin, float& fMax)
{
    fMin = 0.0f;
    fMax = 180.0f;
    const QelScript::Datum* pHelper = pGadget ? pGadget->GetChild("AimAngleHelper") : nullptr;
    const QelScript::Datum* pWedges = pHelper ? pHelper->GetChild("Wedges") : nullptr;
    if (!pWedges || pWedges->GetCount() == 0) return;
    const QelScript::Datum* pFirst = pWedges->GetAt(0);
    float fLow = 0.0f;
    float fHigh = 180.0f;
    QelScript::ToNumber("Min", pFirst, fLow);
    QelScript::ToNumber("Max", pFirst, fHigh);
    // The helper's highest angle is the aim nearest straight up.
    fMin = 180.0f - fHigh;
    fMax = 180.0f - fLow;
}

}  // namespace

Grub* AIShotMan::TestGrub()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    return pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
}

AINodeMan* AIShotMan::TestNodes()
{
    AIMan* pAI = AIMan::GetInstance();
    return pAI ? &pAI->GetProcessor().GetNodeMan() : nullptr;
}

void AIShotMan::ReadAimWedge(uint32_t uEquip, float& fMin, float& fMax)
{
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
    ReadFirstWedge(GadgetOf(pTree), fMin, fMax);
}

// ---- Random draws -------------------------------------------------------------------------------

uint32_t AIShotMan::RandomNumber()
{
    AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    return pMap ? pMap->GetRandom().Next() : 0u;
}

float AIShotMan::Uniform(float a, float b)
{
    return a + (b - a) * RandomUnit();
}

// ---- The test cycle -----------------------------------------------------------------------------

bool AIShotMan::BeginTest(uint32_t uEquip, uint32_t uStartTime)
{
    m_nInnerCounter = -1;
    m_uPassCounter = 0;
    m_uNodeCounter = 0;
    m_uTestsDone = 0;
    m_uTestStartTime = uStartTime;
    m_uCurrentTestEquip = uEquip;
    return StartTest(uEquip);
}

bool AIShotMan::StartTest(uint32_t uEquip)
{
    // An id from a bad file or a stale crate would read past the equipment tables.
    if (uEquip >= kEquip_Max) {
        if (!m_abReportedEquip[0]) QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
        m_abReportedEquip[0] = true;
        return true;
    }
    if (!EquipData::Get(static_cast<int32_t>(uEquip))) {
        if (!m_abReportedEquip[uEquip]) QelAssertFailed(__FILE__, __LINE__, "AIShotMan::StartTest() - No equipment data!");
        m_abReportedEquip[uEquip] = true;
        return true;
    }
    switch (uEquip) {
        case kEquip_Bazooka:
        case kEquip_PetrolBomb:
        case kEquip_WaterBomb: return TestAimedProjectile(uEquip);
        case kEquip_HomingMissile: return TestHoming(uEquip);
        case kEquip_Grenade:
        case kEquip_ClusterBomb:
        case kEquip_PodBomb:
        case kEquip_BellCharge: return TestThrownWithFuse(uEquip);
        case kEquip_Goat:
        case kEquip_ChargingBison:
        case kEquip_Wanderer: return TestWalkingAnimal(uEquip);
        case kEquip_Albatross: return TestAlbatross(uEquip);
        case kEquip_Armageddon:
        case kEquip_PassTurn: return TestNodeUtility(uEquip);
        case kEquip_Mine:
        case kEquip_Dynamite: return ScorePlacedExplosive(uEquip);
        case kEquip_SentryGun: return TestSentryPlacement(uEquip);
        case kEquip_Girder: return TestGirder(uEquip);
        case kEquip_HealthSplitter: return TestHealthSplitter(uEquip);
        case kEquip_GraveDigger: return TestGraveDigger(uEquip);
        case kEquip_BunkerBuster: return TestBunkerBuster(uEquip);
        case kEquip_Electromagnet:
        case kEquip_GrubCharm:
        case kEquip_PlugHole: return TestTossedUtility(uEquip);
        case kEquip_FlameOrb:
        case kEquip_Kamikaze: return TestPointBlank(uEquip);
        case kEquip_Monolith: return TestMonolith(uEquip);
        case kEquip_GrappleRope:
        case kEquip_JetPack:
        case kEquip_Teleport: return TestRelocation(uEquip);
        case kEquip_PneumaticDrill: return TestDrill(uEquip);
        case kEquip_LightningStrike: return TestLightningStrike(uEquip);
        case kEquip_Marshy: return TestMarshy(uEquip);
        case kEquip_NapalmStrike:
        case kEquip_AirStrike:
        case kEquip_WaterStrike: return TestAirStrike(uEquip);
        case kEquip_Shotgun:
        case kEquip_Uzi: return TestDirectFire(uEquip);
        case kEquip_RisingPunch:
        case kEquip_BaseballBat:
        case kEquip_Prod: return TestMelee(uEquip);
        case kEquip_GrubSelect: return TestGrubSelect(uEquip);
        case kEquip_BlowTorch: return TestBlowTorch(uEquip);
        default: return true;
    }
}

bool AIShotMan::IsBudgetSpent(uint32_t uEquip) const
{
    const AIEquipPriorityList* pList = AIEquipPriorityList::GetInstance();
    const int32_t nBudget = pList ? pList->GetNumTests(static_cast<int32_t>(uEquip)) : 0;
    return static_cast<int64_t>(m_uTestsDone) > static_cast<int64_t>(nBudget);
}

bool AIShotMan::TakeRandomTarget(bool bMarkedOnly)
{
    if (m_NumTargets == 0) return false;
    const uint32_t uTarget = RandomNumber() % m_NumTargets;
    if (bMarkedOnly && !m_Targets[uTarget].bMarked) return false;
    m_CurrentShot.nTargetGrub = m_Targets[uTarget].nGrub;
    m_CurrentShot.vTarget = m_Targets[uTarget].vPosition;
    return true;
}

bool AIShotMan::SolveCandidate(uint32_t uEquip, float fAimAngle, uint32_t uFacing)
{
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
    ShotRecord& shot = m_CurrentShot;
    XVector2f vOffset = {0.0f, 0.0f};
    const GrubStats* pStats = GrubStats::GetInstance();
    const Grub* pGrub = TestGrub();
    if (pStats && pGrub && pGrub->GetGrubIndex() >= 0)
        pStats->GetLaunchOffset(pGrub->GetGrubIndex(), uEquip, uFacing, AimToHelperAngle(fAimAngle) / 180.0f, vOffset);
    const XVector2f vLaunch = {shot.vSource.x + vOffset.x, shot.vSource.y + vOffset.y};
    PowerSolution solution;
    if (!SolvePower(vLaunch, shot.vTarget, fAimAngle, uFacing, PayloadOf(pTree), GadgetOf(pTree), solution)) return false;
    shot.uFacing = solution.uFacing;
    shot.fAimAngle = solution.fAimAngle;
    shot.fPower = solution.fPower;
    shot.vLaunchVelocity = solution.vVelocity;
    return true;
}

// ---- The tests ----------------------------------------------------------------------------------

bool AIShotMan::TestAimedProjectile(uint32_t uEquip)
{
    if (IsBudgetSpent(uEquip)) return true;
    AINodeMan* pNodes = TestNodes();
    const int32_t nNodes = pNodes ? pNodes->GetNumNodes() : 0;
    if (nNodes <= 0 || m_NumTargets == 0) return true;
    const bool bBazooka = uEquip == kEquip_Bazooka;
    for (uint32_t uAttempt = 0; uAttempt < kAimAttempts; ++uAttempt) {
        const int32_t nNode = static_cast<int32_t>(RandomNumber() % static_cast<uint32_t>(nNodes));
        NewCandidate(uEquip);
        // Only the targets the water probe marked can be doused.
        if (!TakeRandomTarget(uEquip == kEquip_WaterBomb)) continue;
        const XVector2f vNode = pNodes->GetNodePosition(nNode);
        // A magnet near the place would bend the rocket.
        if (bBazooka && (pNodes->ProbeVicinityBox(vNode.x, vNode.y, kMagnetProbeSize) & (kVicinity_MagnetMode | kVicinity_Magnet)))
            continue;
        ShotRecord& shot = m_CurrentShot;
        shot.uNode = static_cast<uint32_t>(nNode);
        shot.vSource = vNode;
        shot.bFollowBlast = bBazooka;
        const uint32_t uFacing = RandomNumber() & 1u;
        if (Grub* pGrub = TestGrub()) pGrub->SetFacing(static_cast<int32_t>(uFacing));
        const float fAim = std::min(Uniform(0.0f, kAimHalfRange) + Uniform(0.0f, kAimHalfRange), kLevelAim);
        if (!SolveCandidate(uEquip, fAim, uFacing)) continue;
        StartSimulation();
        return false;
    }
    return true;
}

uint32_t AIShotMan::RandomFuse(uint32_t uEquip, uint32_t uDefault)
{
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
    XtsVector<uint32_t> fuses;
    const HRESULT Result = QelScript::ToArray("FuseTimeHelper", GadgetOf(pTree), fuses, kMaxFuseOptions);
    const uint32_t uFuses = XSUCCEEDED(Result) ? fuses.GetTailSize() : 0;
    return uFuses > 0 ? fuses.Begin()[RandomNumber() % uFuses] : uDefault;
}

bool AIShotMan::TestHoming(uint32_t uEquip)
{
    if (IsBudgetSpent(uEquip)) return true;
    AINodeMan* pNodes = TestNodes();
    const int32_t nNodes = pNodes ? pNodes->GetNumNodes() : 0;
    if (nNodes <= 0 || m_NumTargets == 0) return true;
    const int32_t nNode = static_cast<int32_t>(RandomNumber() % static_cast<uint32_t>(nNodes));
    NewCandidate(uEquip);
    ShotRecord& shot = m_CurrentShot;
    shot.uNode = static_cast<uint32_t>(nNode);
    shot.vSource = pNodes->GetNodePosition(nNode);
    TakeRandomTarget(false);
    // The missile finds its own way to the target once it locks on: a loose launch will do.
    shot.uFacing = RandomNumber() & 1u;
    if (Grub* pGrub = TestGrub()) pGrub->SetFacing(static_cast<int32_t>(shot.uFacing));
    shot.fAimAngle = Uniform(0.0f, kHomingAimRange) + Uniform(0.0f, kHomingAimRange) + Uniform(0.0f, kHomingAimRange);
    shot.fPower = Uniform(0.0f, 1.0f);
    StartSimulation();
    return false;
}

bool AIShotMan::TestWalkingAnimal(uint32_t uEquip)
{
    AINodeMan* pNodes = TestNodes();
    const uint32_t uNodes = pNodes ? static_cast<uint32_t>(pNodes->GetNumNodes()) : 0;
    if (m_uNodeCounter >= uNodes) return true;
    const int32_t nNode = static_cast<int32_t>(m_uNodeCounter);
    const uint32_t uFacing = m_uPassCounter;
    // Both facings from a node, then on to the third node after it.
    if (++m_uPassCounter > 1) {
        m_uPassCounter = 0;
        m_uNodeCounter += kAnimalNodeStride;
    }
    NewCandidate(uEquip);
    ShotRecord& shot = m_CurrentShot;
    shot.uNode = static_cast<uint32_t>(nNode);
    shot.uFacing = uFacing;
    shot.vSource = pNodes->GetNodePosition(nNode);
    shot.vTarget = shot.vSource;
    shot.bFollowBlast = true;
    shot.uExtraA = RandomNumber();
    shot.uFuseTime = RandomFuse(uEquip, shot.uFuseTime);
    if (uEquip == kEquip_Goat) shot.uExtraC = kGoatFuseBase + static_cast<uint32_t>(kGoatFuseSpread * Uniform(0.0f, 1.0f));
    if (Grub* pGrub = TestGrub()) pGrub->SetFacing(static_cast<int32_t>(uFacing));
    StartSimulation();
    return false;
}

bool AIShotMan::TestAlbatross(uint32_t uEquip)
{
    // The inner counter walks the targets: one candidate each, flown from the creature's place.
    AINodeMan* pNodes = TestNodes();
    const uint32_t uTarget = static_cast<uint32_t>(++m_nInnerCounter);
    if (!pNodes || pNodes->GetNumNodes() <= 0 || uTarget >= m_NumTargets) return true;
    NewCandidate(uEquip);
    ShotRecord& shot = m_CurrentShot;
    shot.uFacing = RandomNumber() & 1u;
    shot.nTargetGrub = m_Targets[uTarget].nGrub;
    shot.vTarget = m_Targets[uTarget].vPosition;
    shot.uNode = 0;
    shot.vSource = pNodes->GetNodePosition(0);
    if (Grub* pGrub = TestGrub()) pGrub->SetFacing(static_cast<int32_t>(shot.uFacing));
    StartSimulation();
    return false;
}

bool AIShotMan::ScorePlacedExplosive(uint32_t uEquip)
{
    // Left beside a creature: at each node something stands at, the mine only where no magnet
    // would pull it away.
    AINodeMan* pNodes = TestNodes();
    const uint32_t uNodes = pNodes ? static_cast<uint32_t>(pNodes->GetNumNodes()) : 0;
    while (m_uNodeCounter < uNodes) {
        const int32_t nNode = static_cast<int32_t>(m_uNodeCounter++);
        if ((pNodes->GetNode(nNode).uFlags & kVicinity_Grub) == 0) continue;
        const XVector2f at = pNodes->GetNodePosition(nNode);
        if (uEquip == kEquip_Mine && (pNodes->ProbeVicinityBox(at.x, at.y, kMagnetProbeSize) & (kVicinity_MagnetMode | kVicinity_Magnet)))
            continue;
        NewCandidate(uEquip);
        ShotRecord& shot = m_CurrentShot;
        shot.uNode = static_cast<uint32_t>(nNode);
        shot.uFacing = static_cast<uint32_t>(nNode) & 1u;
        shot.vSource = at;
        shot.vTarget = at;
        shot.bFollowBlast = true;
        shot.uFuseTime = uEquip == kEquip_Dynamite ? RandomFuse(uEquip, shot.uFuseTime) : 0;
        if (Grub* pGrub = TestGrub()) pGrub->SetFacing(static_cast<int32_t>(shot.uFacing));
        StartSimulation();
        return false;
    }
    return true;
}

bool AIShotMan::TestNodeUtility(uint32_t uEquip)
{
    AINodeMan* pNodes = TestNodes();
    const Grub* pGrub = TestGrub();
    if (!pNodes || !pGrub || m_uNodeCounter >= static_cast<uint32_t>(pNodes->GetNumNodes())) return true;
    const int32_t nNode = static_cast<int32_t>(m_uNodeCounter++);
    NewCandidate(uEquip);
    ShotRecord& shot = m_CurrentShot;
    shot.uNode = static_cast<uint32_t>(nNode);
    shot.vSource = pGrub->GetAvatar().GetPosition();
    shot.vTarget = pNodes->GetNodePosition(nNode);
    shot.uNodeFlags = pNodes->GetNode(nNode).uFlags & kNodeFlagMask;
    pNodes->ScoreUtility(shot);
    ConsiderShot(shot);
    return false;
}

bool AIShotMan::TestThrownWithFuse(uint32_t uEquip)
{
    if (IsBudgetSpent(uEquip)) return true;
    AINodeMan* pNodes = TestNodes();
    const int32_t nNodes = pNodes ? pNodes->GetNumNodes() : 0;
    if (nNodes <= 0 || m_NumTargets == 0) return true;
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
    const QelScript::Datum* pGadget = GadgetOf(pTree);

    const int32_t nNode = static_cast<int32_t>(RandomNumber() % static_cast<uint32_t>(nNodes));
    NewCandidate(uEquip);
    ShotRecord& shot = m_CurrentShot;
    shot.uNode = static_cast<uint32_t>(nNode);
    shot.vSource = pNodes->GetNodePosition(nNode);
    shot.uFacing = RandomNumber() & 1u;
    shot.uExtraA = RandomNumber();
    if (Grub* pGrub = TestGrub()) pGrub->SetFacing(static_cast<int32_t>(shot.uFacing));

    const AIEquipPriorityList* pList = AIEquipPriorityList::GetInstance();
    const uint32_t uHalf = static_cast<uint32_t>(std::max(pList ? pList->GetNumTests(static_cast<int32_t>(uEquip)) : 0, 0)) / 2;
    bool bAimed = false;
    if (m_uTestsDone < uHalf) {
        const uint32_t uFacing = shot.uFacing;
        for (uint32_t uAttempt = 0; uAttempt < kAimAttempts && !bAimed; ++uAttempt) {
            TakeRandomTarget(false);
            const float fAim = std::min(Uniform(0.0f, kAimHalfRange) + Uniform(0.0f, kAimHalfRange), kLevelAim);
            bAimed = SolveCandidate(uEquip, fAim, uFacing);
        }
        // No aim reaches a target from here: the rest of the budget throws at random.
        if (!bAimed) m_uTestsDone = uHalf;
    }
    if (!bAimed) {
        float fMin = 0.0f;
        float fMax = 0.0f;
        ReadFirstWedge(pGadget, fMin, fMax);
        TakeRandomTarget(false);
        shot.fAimAngle = Uniform(fMin, kLevelAim);
        shot.fPower = Uniform(0.0f, kRandomThrowPower);
    }

    shot.uFuseTime = RandomFuse(uEquip, shot.uFuseTime);

    const Grub* pGrub = TestGrub();
    const GrubStats* pStats = GrubStats::GetInstance();
    if (uEquip == kEquip_Grenade && CurrentLevel() > kProximityLevel && pGrub && pStats &&
        QelStricmp(pStats->GetClassName(pGrub->GetGrubIndex()).CStr(), kProximityClass) == 0) {
        // The grenade goes off as it passes its target within the blast's reach.
        shot.uFuseTime = kProximityFuse;
        StartSimulation();
        float fRadius = 0.0f;
        uint32_t uStory = EnterShotStory("");
        if (StoryReader* pReader = StoryHelper::GetInstance().GetReader(); pReader && uStory != StoryArchive::kNone) {
            pReader->Setup(uStory);
            pReader->Query("Shock-Range-Max", fRadius);
            // The reader holds the story until reset: left open, the next reading finds it busy.
            pReader->Reset();
        }
        ReleaseShotStory(uStory);
        const float dx = shot.vTarget.x - shot.vSource.x;
        const float dy = shot.vTarget.y - shot.vSource.y;
        m_SimData.m_fProximityRadius = fRadius;
        m_SimData.m_fLastDistanceSq = dx * dx + dy * dy;
        return false;
    }
    StartSimulation();
    return false;
}

bool AIShotMan::NextNodeAndFacing(uint32_t uFlag, int32_t& nNode, uint32_t& uFacing)
{
    // The node counter walks the graph; the pass counter gives each node its two facings.
    const AINodeMan* pNodes = TestNodes();
    const uint32_t uNodes = pNodes ? static_cast<uint32_t>(pNodes->GetNumNodes()) : 0;
    while (m_uNodeCounter < uNodes && uFlag != kEveryNode &&
           (pNodes->GetNode(static_cast<int32_t>(m_uNodeCounter)).uFlags & uFlag) == 0) {
        ++m_uNodeCounter;
        m_uPassCounter = 0;
    }
    if (m_uNodeCounter >= uNodes) return false;
    nNode = static_cast<int32_t>(m_uNodeCounter);
    uFacing = m_uPassCounter;
    if (++m_uPassCounter > 1) {
        m_uPassCounter = 0;
        ++m_uNodeCounter;
    }
    return true;
}

void AIShotMan::ScorePlaced(uint32_t uEquip, int32_t nNode, uint32_t uFacing, int32_t nTarget)
{
    const AINodeMan* pNodes = TestNodes();
    NewCandidate(uEquip);
    ShotRecord& shot = m_CurrentShot;
    shot.uNode = static_cast<uint32_t>(nNode);
    shot.uFacing = uFacing;
    shot.vSource = pNodes ? pNodes->GetNodePosition(nNode) : XVector2f{0.0f, 0.0f};
    shot.vEndPosition = shot.vSource;
    shot.vTarget = shot.vSource;
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (const Grub* pTarget = pGrubs && nTarget >= 0 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(nTarget)) : nullptr) {
        shot.nTargetGrub = nTarget;
        shot.vTarget = shot.vEndPosition = pTarget->GetAvatar().GetPosition();
    }
    // Nothing flew: no entity of an earlier candidate was touched.
    m_SimData.Reset();
    ScoreWeapon();
}

bool AIShotMan::TestPointBlank(uint32_t uEquip)
{
    const AINodeMan* pNodes = TestNodes();
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
    float fMin = 0.0f;
    float fMax = 0.0f;
    ReadFirstWedge(GadgetOf(pTree), fMin, fMax);
    int32_t nNode = -1;
    uint32_t uFacing = 0;
    while (pNodes && NextNodeAndFacing(kEveryNode, nNode, uFacing)) {
        const XVector2f node = pNodes->GetNodePosition(nNode);
        for (uint32_t t = 0; t < m_NumTargets; ++t) {
            const XVector2f at = m_Targets[t].vPosition;
            if (std::fabs(at.y - node.y) > kPointBlankHeight || (uFacing == 1) != (at.x > node.x)) continue;
            NewCandidate(uEquip);
            ShotRecord& shot = m_CurrentShot;
            shot.uNode = static_cast<uint32_t>(nNode);
            shot.uFacing = uFacing;
            shot.uFuseTime = RandomFuse(uEquip, shot.uFuseTime);
            shot.vSource = node;
            shot.nTargetGrub = m_Targets[t].nGrub;
            shot.vTarget = at;
            shot.fAimAngle = Uniform(fMin, fMax);
            shot.bFollowBlast = uEquip == kEquip_FlameOrb;
            if (Grub* pGrub = TestGrub()) pGrub->SetFacing(static_cast<int32_t>(uFacing));
            StartSimulation();
            return false;
        }
    }
    return true;
}

bool AIShotMan::TestTossedUtility(uint32_t uEquip)
{
    const bool bPlugHole = uEquip == kEquip_PlugHole;
    if (!bPlugHole && IsBudgetSpent(uEquip)) return true;
    const AINodeMan* pNodes = TestNodes();
    int32_t nNode = -1;
    uint32_t uFacing = 0;
    while (pNodes && NextNodeAndFacing(kEveryNode, nNode, uFacing)) {
        // A plug hole stops water from a place the creature would stand under it.
        if (bPlugHole && !pNodes->GetNodeIsUnderwater(nNode)) continue;
        NewCandidate(uEquip);
        ShotRecord& shot = m_CurrentShot;
        shot.uNode = static_cast<uint32_t>(nNode);
        shot.uFacing = uFacing;
        shot.vSource = shot.vTarget = pNodes->GetNodePosition(nNode);
        shot.uNodeFlags = pNodes->GetNode(nNode).uFlags & kNodeFlagMask;
        if (Grub* pGrub = TestGrub()) pGrub->SetFacing(static_cast<int32_t>(uFacing));
        if (!CheckPlacement()) continue;
        if (bPlugHole) {
            TestNodes()->ScoreUtility(shot);
            ConsiderShot(shot);
        } else {
            StartSimulation();
        }
        return false;
    }
    return true;
}

bool AIShotMan::TestSentryPlacement(uint32_t uEquip)
{
    // The gun stands on plain ground: a node with no flag at all.
    const AINodeMan* pNodes = TestNodes();
    const uint32_t uNodes = pNodes ? static_cast<uint32_t>(pNodes->GetNumNodes()) : 0;
    while (m_uNodeCounter < uNodes && pNodes->GetNode(static_cast<int32_t>(m_uNodeCounter)).uFlags != 0) ++m_uNodeCounter;
    if (m_uNodeCounter >= uNodes) return true;
    ScorePlaced(uEquip, static_cast<int32_t>(m_uNodeCounter++), 1, ShotRecord::kNoTarget);
    return false;
}

bool AIShotMan::TestGirder(uint32_t uEquip)
{
    AINodeMan* pNodes = TestNodes();
    if (!pNodes || m_uNodeCounter >= static_cast<uint32_t>(pNodes->GetNumNodes())) return true;
    const int32_t nNode = static_cast<int32_t>(m_uNodeCounter++);
    NewCandidate(uEquip);
    ShotRecord& shot = m_CurrentShot;
    shot.uNode = static_cast<uint32_t>(nNode);
    shot.vTarget = pNodes->GetNodePosition(nNode);
    shot.vSource = {shot.vTarget.x, shot.vTarget.y + kGirderRaise};
    shot.uNodeFlags = pNodes->GetNode(nNode).uFlags & kNodeFlagMask;
    pNodes->ScoreUtility(shot);
    ConsiderShot(shot);
    return false;
}

const Grub* AIShotMan::NextEnemyBeside(const char* pszMissing, int32_t& nNode, uint32_t& uFacing)
{
    const AINodeMan* pNodes = TestNodes();
    const Grub* pShooter = TestGrub();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    while (pNodes && pShooter && pGrubs && NextNodeAndFacing(kVicinity_Grub, nNode, uFacing)) {
        const int32_t nOther = pNodes->GetNode(nNode).nTouchedGrub;
        const Grub* pOther = nOther >= 0 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(nOther)) : nullptr;
        if (!pOther) {
            QelAssertFailed(__FILE__, __LINE__, pszMissing);
            continue;
        }
        if (pOther->GetTeam() < 0 || pShooter->GetTeam() < 0 ||
            MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(pOther->GetTeam())) ==
                MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(pShooter->GetTeam())))
            continue;
        // Not in the shooter's own place: the bodies' bounding radii are wider than the node's
        // creature probe reaches, so half of the two is the clearance.
        const float dx = pOther->GetAvatar().GetPosition().x - pNodes->GetNodePosition(nNode).x;
        const float fReach = (pShooter->GetAvatar().GetRadius() + pOther->GetAvatar().GetRadius()) * 0.5f;
        if (std::fabs(dx) > fReach) return pOther;
    }
    return nullptr;
}

bool AIShotMan::TestHealthSplitter(uint32_t uEquip)
{
    int32_t nNode = -1;
    uint32_t uFacing = 0;
    // Each node beside an enemy, with either facing, until one faces it.
    while (const Grub* pOther = NextEnemyBeside("pOtherGrub", nNode, uFacing)) {
        const float dx = pOther->GetAvatar().GetPosition().x - TestNodes()->GetNodePosition(nNode).x;
        if ((uFacing == 1) != (dx > 0.0f)) continue;
        ScorePlaced(uEquip, nNode, uFacing, pOther->GetGrubIndex());
        return false;
    }
    return true;
}

bool AIShotMan::TestGraveDigger(uint32_t uEquip)
{
    int32_t nNode = -1;
    uint32_t uFacing = 0;
    if (!NextNodeAndFacing(kVicinity_Gravestone, nNode, uFacing)) return true;
    ScorePlaced(uEquip, nNode, uFacing, ShotRecord::kNoTarget);
    return false;
}

// ---- The strikes: scored where they come down, without a flight ---------------------------------

void AIShotMan::NewStrikeCandidate(uint32_t uEquip, int32_t nGrub, const XVector2f& at)
{
    const AINodeMan* pNodes = TestNodes();
    NewCandidate(uEquip);
    ShotRecord& shot = m_CurrentShot;
    shot.uNode = 0;
    shot.vSource = pNodes && pNodes->GetNumNodes() > 0 ? pNodes->GetNodePosition(0) : XVector2f{0.0f, 0.0f};
    shot.nTargetGrub = nGrub;
    shot.vTarget = shot.vEndPosition = at;
    m_SimData.Reset();
    m_SimData.m_EquipID = uEquip;
    m_SimData.m_vStartPosition = shot.vSource;
    m_SimData.m_vTargetPosition = shot.vTarget;
    m_SimData.m_vEndPosition = shot.vTarget;
}

bool AIShotMan::TestBunkerBuster(uint32_t uEquip)
{
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    AINodeMan* pNodes = TestNodes();
    const GrubStats* pStats = GrubStats::GetInstance();
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
    const float fBurrow = ReadTuning(pTree, "Payload.AI_PredictedBurrowDistance", 0.0f);
    const float fHalfWidth = ReadTuning(pTree, "Payload.CollisionWidth", 0.0f);
    // The inner counter walks the targets.
    while (static_cast<uint32_t>(++m_nInnerCounter) < m_NumTargets) {
        const uint32_t uTarget = static_cast<uint32_t>(m_nInnerCounter);
        const XVector2f at = m_Targets[uTarget].vPosition;
        const float fTop = pLand ? pLand->GetWorldHeight() : at.y;
        const float fDepth = pLand ? pLand->SolidDepthAbove(at.x, fTop, at.y) : 0.0f;
        if (fDepth > 0.0f && fBurrow < fDepth) continue;
        const float fSize = pStats ? pStats->GetStat(m_Targets[uTarget].nGrub, kGrubHeightStat) : 0.0f;
        // The column from the top of the world down to three creature heights above the target
        // (the box reaches half as far above the world's top).
        const float fHalfHeight = (fTop - at.y - kBunkerClearSizes * fSize) * 0.5f;
        if (pNodes && fHalfHeight > 0.0f) {
            // A creature on the way down would set it off, and anything but a girder spoils it.
            const uint32_t uFound = pNodes->ProbeVicinityBox(at.x, fTop - fHalfHeight + kBunkerClearSizes * fSize, fHalfWidth, fHalfHeight);
            if ((uFound & ~static_cast<uint32_t>(kVicinity_Girder)) != 0) continue;
        }
        NewStrikeCandidate(uEquip, m_Targets[uTarget].nGrub, at);
        ScoreStrikeBlast("Payload BunkerBusterRound");
        return false;
    }
    return true;
}

bool AIShotMan::TestLightningStrike(uint32_t uEquip)
{
    // The pass counter: the enemies first, then every other creature (a bolt at an ally may still
    // reach an enemy beside it); the inner counter walks the creatures.
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const Grub* pShooter = TestGrub();
    if (!pGrubs || !pShooter || pShooter->GetTeam() < 0) return true;
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const float fWater = pTurn ? pTurn->GetWaterLevel() : 0.0f;
    const uint32_t uShooterAlliance = MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(pShooter->GetTeam()));
    while (m_uPassCounter < 2) {
        const uint32_t uGrub = static_cast<uint32_t>(++m_nInnerCounter);
        if (uGrub >= pGrubs->GetNumGrubs()) {
            ++m_uPassCounter;
            m_nInnerCounter = -1;
            continue;
        }
        const Grub* pGrub = pGrubs->GetGrubByIndex(uGrub);
        if (!IsGrubInGame(pGrub)) continue;
        const bool bEnemy = MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(pGrub->GetTeam())) != uShooterAlliance;
        if (bEnemy != (m_uPassCounter == 0)) continue;
        const XVector2f at = pGrub->GetAvatar().GetPosition();
        if (at.y <= fWater) continue;
        // The bolt comes straight down from the top of the world.
        if (pLand && pLand->SolidDepthAbove(at.x, pLand->GetWorldHeight(), at.y) > 0.0f) continue;
        NewStrikeCandidate(uEquip, static_cast<int32_t>(uGrub), at);
        ScoreStrikeBlast("Payload LightningStrikeRound");
        return false;
    }
    return true;
}

bool AIShotMan::TestMarshy(uint32_t uEquip)
{
    // The inner counter walks the targets: the soldier's grenade lands on each.
    if (static_cast<uint32_t>(++m_nInnerCounter) >= m_NumTargets) return true;
    const Target& target = m_Targets[m_nInnerCounter];
    NewStrikeCandidate(uEquip, target.nGrub, target.vPosition);
    ScoreStrikeBlast("Payload MarshyGrenadeRound");
    return false;
}

bool AIShotMan::TestMonolith(uint32_t uEquip)
{
    // The inner counter walks the targets. The block is not dropped in the simulation (it falls
    // for seconds and bounces): every creature below its reach takes the blast's shock.
    if (static_cast<uint32_t>(++m_nInnerCounter) >= m_NumTargets) return true;
    const Target& target = m_Targets[m_nInnerCounter];
    NewStrikeCandidate(uEquip, target.nGrub, target.vPosition);
    float fRange = 0.0f;
    float fShock = 0.0f;
    StoryHelper& context = StoryHelper::GetInstance();
    StoryArchive* pArchive = context.GetArchive();
    StoryReader* pReader = context.GetReader();
    if (pArchive && pReader) {
        uint32_t uStory = pArchive->EnterAddLeave(StoryArchive::kNone, kMonolithStory);
        if (uStory != StoryArchive::kNone) {
            if (!pReader->Lookup(uStory, "Exp-Range", fRange)) fRange = 0.0f;
            if (!pReader->Lookup(uStory, "Exp-Shock", fShock)) fShock = 0.0f;
            pArchive->Release(uStory);
        }
    }
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const uint32_t uGrubs = pGrubs ? pGrubs->GetNumGrubs() : 0;
    AISimData& sim = m_SimData;
    for (uint32_t g = 0; g < uGrubs && sim.m_uNumTouched < AISimData::kMaxTouched; ++g) {
        const Grub* pGrub = pGrubs->GetGrubByIndex(g);
        if (!IsGrubInGame(pGrub) || std::fabs(pGrub->GetAvatar().GetPosition().x - target.vPosition.x) > fRange + kMonolithReach)
            continue;
        sim.m_aTouched[sim.m_uNumTouched] = pGrub->GetHandle();
        sim.m_afDamage[sim.m_uNumTouched] = fShock;
        ++sim.m_uNumTouched;
    }
    ScoreWeapon();
    return false;
}

bool AIShotMan::TestDrill(uint32_t uEquip)
{
    // Down from each plain node as far as the drill bores in its time, shared out over the
    // graph; the creature ends on the ground below, which must be above the water.
    AINodeMan* pNodes = TestNodes();
    const uint32_t uNodes = pNodes ? static_cast<uint32_t>(pNodes->GetNumNodes()) : 0;
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const float fWater = pTurn ? pTurn->GetWaterLevel() : 0.0f;
    const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
    const float fDuration = ReadTuning(pTree, "Gadget.PneumaticDrillDuration", 0.0f);
    const float fRadius = ReadTuning(pTree, "Gadget.PneumaticDrillHoleRadius", 0.0f);
    const float fSteps = std::trunc(fDuration / static_cast<float>(kSimStep) / static_cast<float>(uNodes + 1));
    const float fDepth = fSteps * fRadius * kDrillDepthShare;
    while (pLand && m_uNodeCounter < uNodes) {
        const int32_t nNode = static_cast<int32_t>(m_uNodeCounter++);
        if (pNodes->GetNode(nNode).uFlags != 0) continue;
        const XVector2f node = pNodes->GetNodePosition(nNode);
        // Down until the probe comes out of the land into a hollow, or as deep as it bores.
        float fProbe = node.y;
        bool bInLand = false;
        for (float fDown = 0.0f; fDown <= fDepth; fDown += kDrillProbeStep) {
            fProbe = node.y - fDown;
            const bool bLand = pLand->IsPointInLand(node.x, fProbe) != 0;
            if (bInLand && !bLand) break;
            bInLand = bLand;
        }
        const float fGround = pLand->FindLandBelow(node.x, fProbe, pLand->GetWorldHeight());
        if (fGround < 0.0f || fGround <= fWater) continue;
        NewCandidate(uEquip);
        ShotRecord& shot = m_CurrentShot;
        shot.uNode = static_cast<uint32_t>(nNode);
        shot.vSource = node;
        shot.vTarget = {node.x, fGround};
        pNodes->ScoreUtility(shot);
        ConsiderShot(shot);
        return false;
    }
    return true;
}
