#pragma once
// The computer player's shot search. Each turn it collects the enemy creatures it may aim at,
// tries candidate shots one equipment at a time (each flown through the real rules on the saved
// world and scored), keeps the sixteen best in a table and, when the search is over, chooses the
// shot to take with a spread over the good ones that depends on the level of the CPU character.
//
// There is one, a member of the turn processor (GetInstance while it lives). Its tables, its
// counters and the current candidate are outside every live block: they survive the world
// simulation's restore after each think step, so the search goes on from step to step.
//
// Determinism: everything counts game time; the random draws come from the influence map's
// generator in a fixed order; targets are taken in creature order and candidates in test order;
// the good shots are sorted by a total order (score, then table index).

#include "Grubs/AI/AISimData.h"
#include "Grubs/AI/CpuCharacterFile.h"
#include "Grubs/AI/CpuScore.h"
#include "Grubs/AI/GadgetWatcher.h"
#include "Grubs/AI/ShotRecord.h"
#include "Grubs/Match/EquipTable.h"

#include "XMath/XVector2.h"

#include <cstdint>

class AIGrubMan;
class AINodeMan;
class Grub;
class PhysicalEntity;
struct PayloadParams;
struct StoryPrediction;

namespace QelScript {
class Datum;
}

class AIShotMan
{
public:
    static constexpr uint32_t kMaxTargets = 26;
    static constexpr uint32_t kEquipReportSlots = 71;
    static constexpr uint32_t kMaxGoodShots = 16;
    // A shot above this is good; at or below it is bad.
    static constexpr float kGoodShotScore = 5.0f;
    // A good shot that hurts an ally and has a friendly part below this is sacrificial.
    static constexpr float kSacrificialFriendly = -20.0f;
    // The score of an empty sacrificial record.
    static constexpr float kEmptyScore = -1.0f;
    // The search confidence needs a full table of shots scoring at least this.
    static constexpr float kConfidentScore = 10.0f;
    static constexpr float kMaxConfidence = 0.9f;

    struct Target
    {
        int32_t nGrub = -1;
        XVector2f vPosition = {0.0f, 0.0f};
        // Set by the turn processor's target probe; the water weapons aim only at marked targets.
        uint8_t bMarked = 0;
    };

    // What the power solver finds for a shot along an aim.
    struct PowerSolution
    {
        float fPower = 0.0f;
        XVector2f vVelocity = {0.0f, 0.0f};
        uint32_t uFacing = 0;
        float fAimAngle = 0.0f;
    };

    // A second shot manager reports "c_pTheInstance == 0". The CPU characters are read and every
    // record cleared.
    AIShotMan();
    ~AIShotMan();
    AIShotMan(const AIShotMan&) = delete;
    AIShotMan& operator=(const AIShotMan&) = delete;

    static AIShotMan* GetInstance() { return c_pTheInstance; }

    // ---- The levels.

    // Reads the five CPU characters' shot weights (CpuCharacterFile), each level's signs checked.
    void LoadCpuCharacters(const CpuCharacterFile& characters);
    const CpuScore& GetCpuScore(uint32_t uLevel) const;
    // The current team's level (the AI service's), the default level without a service.
    static uint32_t CurrentLevel();
    float GetTimeOut() const { return GetCpuScore(CurrentLevel()).TimeOut; }

    // ---- Targets.

    // The enemy creatures of the shooter in creature order: team in play, creature in play and
    // alive, not intangible, of another alliance; at most 26. True when there is one.
    bool FindTargets(const Grub& shooter);
    uint32_t GetNumTargets() const { return m_NumTargets; }
    // Null for an index beyond the targets.
    Grub* GetTargetGrub(uint32_t uTarget) const;
    // "AIShotMan::GetTargetPosition() - Invalid Target Id!" (and the origin) beyond the targets.
    XVector2f GetTargetPosition(uint32_t uTarget) const;
    bool IsTargetBelowAvatarMark(uint32_t uTarget) const;
    void MarkTarget(uint32_t uTarget);
    bool IsTargetMarked(uint32_t uTarget) const { return uTarget < m_NumTargets && m_Targets[uTarget].bMarked != 0; }
    // The first target, in table order, whose straight line from the point passes through no
    // land, and its distance; -1 when there is none.
    int32_t FindTargetInSight(const XVector2f& vFrom, float& fDistance) const;

    // ---- The shot tables.

    // Every good shot, the best bad and sacrificial shots, the counters and the choice cleared.
    void ResetShotTables();
    // Files the shot: a pass-turn shot only into an empty or weaker pass-turn slot 0; a good one
    // (above 5.0) over the lowest good shot, or as the best sacrificial shot when it hurts an ally
    // badly; a bad one (above 0) as the best bad shot. True when it was kept.
    bool ConsiderShot(const ShotRecord& shot);
    // Picks the shot to take: mode 1 the best good shot; otherwise one down the sorted list as far
    // as the level's score range and a random draw say. With no good shot (or only passing) the
    // best sacrificial, else the best bad shot becomes good shot 0.
    void ChooseShot(uint32_t uMode);
    float GetLowestGoodScore() const;
    uint32_t GetNumGoodShots() const { return m_uNumGoodShots; }
    const ShotRecord& GetGoodShot(uint32_t uIndex) const { return m_GoodShots[uIndex < kMaxGoodShots ? uIndex : 0]; }
    const ShotRecord& GetBestSacrificialShot() const { return m_BestSacrificialShot; }
    const ShotRecord& GetBestBadShot() const { return m_BestBadShot; }
    uint32_t GetLowestGoodIndex() const { return m_uLowestGoodIndex; }
    uint32_t GetHighestGoodIndex() const { return m_uHighestGoodIndex; }
    uint32_t GetSelectedIndex() const { return m_uSelectedIndex; }
    void SetSelectedIndex(uint32_t uIndex) { m_uSelectedIndex = uIndex; }
    ShotRecord* GetSelectedShot() const { return m_pSelectedShot; }
    void SetSelectedShot(ShotRecord* pShot) { m_pSelectedShot = pShot; }
    // No good, no sacrificial and no bad shot.
    bool HasNoShot() const;
    // 0 unless all sixteen good shots score at least 10; then the average good score over
    // (Skill x 1000) of the level good shot 0 was scored with, at most 0.9.
    float GetSearchConfidence() const;

    // ---- The current candidate.

    ShotRecord& GetCurrentShot() { return m_CurrentShot; }
    const ShotRecord& GetCurrentShot() const { return m_CurrentShot; }
    // Clears the current candidate and gives it the next shot id.
    void NewCandidate(uint32_t uEquip);
    uint32_t GetSecondShotMode() const { return m_uSecondShotMode; }
    void SetSecondShotMode(uint32_t uMode) { m_uSecondShotMode = uMode; }

    // ---- Aiming.

    // The launch speed and power that carry a shot from the source to the target along the aim
    // (degrees from up, negative mirrored), under the gravity and the wind, with the equipment's
    // "Payload" and "Gadget" tuning. False when no speed within the gadget's powers does it. A
    // solution against the aim's direction flips the facing and turns the aim to its opposite's
    // (from up, between 0 and 180).
    static bool SolvePower(const XVector2f& vSource, const XVector2f& vTarget, float fAimAngle, uint32_t uFacing,
                           const QelScript::Datum* pPayload, const QelScript::Datum* pGadget, PowerSolution& out);
    // The same, with the acceleration (wind x, gravity y) and the powers given.
    static bool SolvePower(const XVector2f& vSource, const XVector2f& vTarget, float fAimAngle, uint32_t uFacing,
                           const XVector2f& vAcceleration, float fMinPower, float fMaxPower, PowerSolution& out);
    // A number of an equipment's tuning tree at the path ("Gadget.MinShotPower"), the default
    // without a tree or a value there.
    static float ReadTuning(const QelScript::Datum* pTree, const char* pszPath, float fDefault = 0.0f);
    // The unit launch direction of an aim for a facing (0 left, 1 right, other: x 0).
    static XVector2f AimDirection(float fAimAngle, uint32_t uFacing);
    // Degrees above the horizontal of an aim (degrees from up, negative mirrored), and back for
    // a facing (0 left: negative aim).
    static float AimToElevation(float fAimAngle);
    static float ElevationToAim(float fElevation, uint32_t uFacing);
    // The gadgets' aim helper counts its degrees from straight down (0 down, 90 level, 180 up) on
    // the side the creature faces; the search counts from straight up. Both ways, by magnitude.
    static float AimToHelperAngle(float fAimAngle);
    static float HelperAngleToAim(float fHelperAngle);
    // The level's power error on a chosen shot: two draws of the influence map's generator, none
    // for a power below "MaxPowerError" or for the equipment that never misses by power.
    void ApplyPowerError(ShotRecord& shot) const;

    // ---- A candidate's simulation (AIShotSimulation.cpp), inside the world simulation's bracket.

    // Notices of the gadget a gadget-driven test drives: responded, finished, the third.
    class SimulationWatcher final : public GadgetWatcher
    {
    public:
        explicit SimulationWatcher(AIShotMan& owner) : m_Owner(owner) {}
        void OnResponded() override { m_Owner.m_bWatcherResponded = true; }
        void OnFinished() override { m_Owner.m_bWatcherFinished = true; }
        void OnThirdNotice() override { m_Owner.m_bWatcherThird = true; }

    private:
        AIShotMan& m_Owner;
    };

    static constexpr uint32_t kSimStep = 33;
    // A candidate still flying after this many steps is cut off and scored as it is.
    static constexpr uint32_t kMaxSimulationSteps = 50000;

    // The record reset and given the current candidate's launch; the payload launched; the
    // active creature put at the candidate's node with its facing.
    void StartSimulation();
    // Runs the current candidate to its end (at most 50000 steps, reported when cut off) and
    // scores it; the bomblets of a cluster or pod bomb go off at its end. The candidate's story is
    // released, one more test counted. True: the candidate is done.
    bool UpdateTest(uint32_t uEquip);
    // One 33 ms step: the payload's flight (phase 0), or the thrown creature's fall (phase 1);
    // true when the candidate has finished and was scored.
    bool StepSimulation();
    // The hand-updated entities stepped, the creature at the launch, the payload launched on the
    // first call and stepped on every one; the UI aim kept as it was. True: the payload is done.
    bool SimulateWeapon(AISimData& sim);
    // Crates and barrels the candidate touched go off.
    void SimulateExplosion();
    // The first creature touched is followed: snapshotted, thrown with its recorded impulse. False
    // (reported) when none was touched.
    bool StartBlastedGrubWatch();
    // The turn's story (or the round's) entered with the current creature's words and the words
    // added; StoryArchive::kNone without an archive. The caller releases it.
    static uint32_t EnterShotStory(const char* pszWords);
    static void ReleaseShotStory(uint32_t& uStory);
    uint32_t GetTestsDone() const { return m_uTestsDone; }
    GadgetWatcher& GetSimulationWatcher() { return m_Watcher; }
    bool HasWatcherResponded() const { return m_bWatcherResponded; }
    bool HasWatcherFinished() const { return m_bWatcherFinished; }

    // ---- The equipment tests (AIEquipTests.cpp): each call makes the next candidate of one
    // equipment in the current candidate and either starts its simulation or scores and files it.

    // The aimed tests try this many random aims before they give up.
    static constexpr uint32_t kAimAttempts = 51;
    // A driven gadget that has not responded to Fire within this many steps, or not finished
    // within the second bound once it did, is given up.
    static constexpr uint32_t kGadgetResponseSteps = 201;
    static constexpr uint32_t kGadgetFinishSteps = 2001;
    // A strike's gadget that has not dropped its load within this many steps of its target's
    // selection is given up.
    static constexpr uint32_t kStrikeDropSteps = 101;
    // The direct-fire aim (degrees from up, the sign by the quarter) along the line from the
    // source to the target.
    static float DirectAim(const XVector2f& vSource, const XVector2f& vTarget);
    // The tests of one equipment begin: the counters cleared, the start (the turn clock) noted,
    // the first candidate made. True when the equipment has none. An id outside the equipment
    // table, or one without its data, is reported (once for each id) and has none.
    bool BeginTest(uint32_t uEquip, uint32_t uStartTime);
    // The next candidate of the equipment; true when it has no further one.
    bool StartTest(uint32_t uEquip);
    // The equipment whose tests were begun last (the world simulation keeps its gadget);
    // kEquip_Nothing until the first, and again once the plan is dropped or a turn starts.
    uint32_t GetCurrentTestEquip() const { return m_uCurrentTestEquip; }
    void EndTest() { m_uCurrentTestEquip = kEquip_Nothing; }
    uint32_t GetTestStartTime() const { return m_uTestStartTime; }
    int32_t GetInnerCounter() const { return m_nInnerCounter; }
    uint32_t GetPassCounter() const { return m_uPassCounter; }
    uint32_t GetNodeCounter() const { return m_uNodeCounter; }
    // The relocations' crate destination of the index for the team: the crates in play it may
    // take, weapon, utility, health then coin crates (the payload manager's at most 16 of each),
    // 10 above each; false past the last.
    static bool FindCrateDestination(uint32_t uIndex, int32_t nTeam, XVector2f& dest);

    // ---- Scoring (AIShotScoring.cpp).

    // The simulation record of the current candidate.
    AISimData& GetSimData() { return m_SimData; }
    const AISimData& GetSimData() const { return m_SimData; }
    // The physics' damage hook while the AI simulates: what an explosion story would do to the
    // entity of the handle. Dropped for the AI's own simulated payloads and for an all-zero
    // record; otherwise added to the entity's entry of the touched list (a new entry while fewer
    // than 10 are in use, else dropped).
    void OnPrediction(TrackableHandle entity, const StoryPrediction& record);
    // The touched entity of an entry, or null when it has ended since (a stale handle).
    PhysicalEntity* GetTouchedEntity(uint32_t uEntry) const;
    // Scores the current candidate from the simulation record into its total and its parts, then
    // files it (ConsiderShot) unless bRecordOnly is set; some shots are discarded unfiled (a
    // thrown weapon ending inside land, a homing missile ending close to its source, a strike
    // that misses its target while it hurts others ...).
    void ScoreWeapon(bool bRecordOnly = false);
    // A creature's value to the shot: an enemy's value with the bonuses for who it is, each also
    // into its part; an ally's hit grows the shot's running friendly part, which it answers.
    float GetScoreBonus(float fValue, bool bAlly, const Grub& creature, const Grub* pBullyTarget);

private:
    void Launch(AISimData& sim, const Grub* pGrub);
    // The launch of the record as the gadget would make it (the story entered, the payload's
    // place, direction, speed, seed and fuse); false without the equipment's data.
    bool PrepareLaunch(AISimData& sim, const Grub* pGrub, PayloadParams& params);
    // The current candidate's launch into the record (cleared first).
    void CopyLaunch(AISimData& sim) const;
    // The current candidate's payload fits where its launch would leave it (the drop checker's
    // test with a body of its shape); nothing is launched.
    bool CheckPlacement();
    // The flight's results into the current candidate.
    void TakeFlight();
    bool StepBlastedGrub();
    void SimulateBomblets(uint32_t uEquip);
    void RunSimulation();
    // The candidate's story released, the launch forgotten.
    void EndCandidate();
    // The terms of the equipment itself; false: the shot is discarded.
    bool ScoreEquipmentTerms(const Grub* pShooter, uint32_t uShooterAlliance);
    // Good-shot bookkeeping after a slot changed: lowest and highest index.
    void UpdateGoodIndices();
    // Good shot 0 takes the shot; one good shot, selected.
    void PromoteToFirst(const ShotRecord& shot);
    static float RandomUnit();
    // A number of the influence map's generator (0 without a map), and a + (b - a) x a unit draw.
    static uint32_t RandomNumber();
    static float Uniform(float a, float b);

    // The tests of AIEquipTests.cpp.
    bool TestAimedProjectile(uint32_t uEquip);
    bool TestThrownWithFuse(uint32_t uEquip);
    // Armageddon and passing: one candidate a node, from where the creature stands, scored by
    // the movement graph's utility score and filed.
    bool TestNodeUtility(uint32_t uEquip);
    // The homing missile from a random node at a random target, launched loosely (a random
    // facing, up to 90 degrees from up, a random power): it steers itself.
    bool TestHoming(uint32_t uEquip);
    // The goat, the bison and the wanderer let go from every third node, facing either way.
    bool TestWalkingAnimal(uint32_t uEquip);
    // The albatross at each target in turn, from the creature's own place (node 0).
    bool TestAlbatross(uint32_t uEquip);
    // The mine and the dynamite left at each node a creature stands at.
    bool ScorePlacedExplosive(uint32_t uEquip);
    // A random entry of the equipment's fuse list (at most 8), the default without one.
    static uint32_t RandomFuse(uint32_t uEquip, uint32_t uDefault);
    // The equipment's number of tests from the priority list; the budget is spent once more tests
    // than it are done.
    bool IsBudgetSpent(uint32_t uEquip) const;
    // The aim along which the power solver carries the candidate from its launch point to its
    // target; false when none does. The candidate takes the facing, aim, power and velocity.
    bool SolveCandidate(uint32_t uEquip, float fAimAngle, uint32_t uFacing);
    // A random target into the candidate (creature and position); false without targets.
    bool TakeRandomTarget(bool bMarkedOnly);
    // A sentry gun on each plain node (no flags) in turn, scored where it would stand.
    bool TestSentryPlacement(uint32_t uEquip);
    // A girder laid under each node in turn, scored as a place to stand.
    bool TestGirder(uint32_t uEquip);
    // From each node beside an enemy, facing it, farther than half the two creatures' radii.
    bool TestHealthSplitter(uint32_t uEquip);
    // At each node by a gravestone, facing either way.
    bool TestGraveDigger(uint32_t uEquip);
    // The next node beside a creature (and its next facing) where an enemy stands clear of the
    // node, and that enemy; null past the last node. A node without its creature is reported
    // with the text.
    const Grub* NextEnemyBeside(const char* pszMissing, int32_t& nNode, uint32_t& uFacing);
    // The strikes, scored where they come down without a flight: a candidate from the creature's
    // place (node 0) at the creature and its place, ending there, its simulation record cleared.
    void NewStrikeCandidate(uint32_t uEquip, int32_t nGrub, const XVector2f& at);
    // The strike's blast (the story of the words, entered with the shooter's) at the candidate's
    // target, one physics step for its pushes, and the score.
    void ScoreStrikeBlast(const char* pszWords);
    // The bunker buster on each target it can bore down to (no deeper than it is expected to
    // bore) with nothing in the column above it but girders.
    bool TestBunkerBuster(uint32_t uEquip);
    // The lightning strike at each creature above the water with nothing over it, the enemies
    // first, then the others: the blast at the creature, one physics step, the score.
    bool TestLightningStrike(uint32_t uEquip);
    // The marshy's grenade at each target: its blast there, one physics step, the score.
    bool TestMarshy(uint32_t uEquip);
    // The monolith on each target: every creature within the blast's reach (and the block's
    // width) across takes its shock; scored without a flight or a blast.
    bool TestMonolith(uint32_t uEquip);
    // The drill from each plain node, down as far as it bores, to the ground below above the
    // water; scored as a place to be.
    bool TestDrill(uint32_t uEquip);
    // The flame orb and the kamikaze from each node and facing at the first target about level
    // with the node on the side faced, a random aim of the gadget's wedge; the flame orb's blast
    // is followed.
    bool TestPointBlank(uint32_t uEquip);
    // The electromagnet and the creature charm (each on its budget) and the plug hole (only where
    // the creature would be under water) tossed from every node with both facings where the item
    // fits: the magnet and the charm flown, the plug hole scored as a place to be.
    bool TestTossedUtility(uint32_t uEquip);
    // The creature select (AIEquipTestsGrubSelect.cpp): each call the next creature of the
    // shooter's team that the choice would take, scored as a place to be at its nearest node.
    bool TestGrubSelect(uint32_t uEquip);
    // The blowtorch (AIEquipTestsBlowTorch.cpp): each call the next node, facing left then right,
    // a torch path through the land towards the darkside's deep land (under water everywhere: a
    // drawn aim down and out), scored as a place to be.
    bool TestBlowTorch(uint32_t uEquip);
    // Whether the torch may start from the node in the direction (0 left, 1 right): no creature
    // or danger there, not under water while other nodes are dry, not walled in that way unless
    // deep in the land, and land where the torch meets it.
    bool CanTorchFrom(const Grub& grub, int32_t nNode, uint32_t uDirection) const;
    // Where the torch meets the land from a place: three quarters of the creature's size out in
    // the direction and down.
    static XVector2f TorchLandPoint(const Grub& grub, const XVector2f& at, uint32_t uDirection);
    // The candidate of the node and direction, filed when its torch path is clear.
    void TryTorch(uint32_t uEquip, int32_t nNode, uint32_t uDirection);
    // A torch path from the land point towards the target, as far as the torch reaches (the whole
    // way with no reach): inside the map at every step, with land to cut on the path or 45
    // degrees to either side of it at half of its steps at least.
    static bool IsTorchPathClear(const XVector2f& from, const XVector2f& to, float fReach);
    // The rope, the jet pack and the teleport (AIEquipTestsRelocation.cpp), on their budgets: each
    // call the next destination from where the creature stands, the crates the team may take
    // first, then random places to stand. The teleport is scored where it lands when the spot is
    // free; the rope and the jet pack go to their planners in UpdateTest.
    bool TestRelocation(uint32_t uEquip);
    // The inner counter's crate destination, past the crates a random place to stand; false when
    // there is none.
    bool NextRelocationDestination(const Grub& grub, XVector2f& dest);
    // A random place to stand at least 25 above the water and more than 80 from the creature, in
    // up to 4 tries of the landscape's resting places, drawn from the influence map's generator.
    bool StartNextRelocationTest(const Grub& grub, XVector2f& dest);
    // The rope's and the jet pack's candidate: scored, then handed to its planner only when the
    // score beats the lowest good one, and filed when the planner finds and builds its route.
    void RunPlannerTest(uint32_t uEquip);
    // The next node with the flag (kEveryNode: any node), and its next facing (0, then 1); false
    // past the last node.
    static constexpr uint32_t kEveryNode = 0;
    bool NextNodeAndFacing(uint32_t uFlag, int32_t& nNode, uint32_t& uFacing);
    // A candidate from the node with the facing (and the target creature, when there is one),
    // scored at once where it stands and filed.
    void ScorePlaced(uint32_t uEquip, int32_t nNode, uint32_t uFacing, int32_t nTarget);
    // The current creature and the turn processor's movement graph, null without them.
    static Grub* TestGrub();
    static AINodeMan* TestNodes();
    // The first aim wedge of the equipment's gadget as aims from up, (0, 180) without one.
    static void ReadAimWedge(uint32_t uEquip, float& fMin, float& fMax);

    // The gadget-driven tests (AIEquipTestsGadgetDrive.cpp).
    // The shotgun and the uzi from each node at each target the line of fire reaches, the gadget
    // fired; a gadget that does not respond drops its candidate.
    bool TestDirectFire(uint32_t uEquip);
    // The rising punch, the bat and the prod from each node beside an enemy standing clear of it,
    // either facing, the gadget swung; a gadget that does not respond or finish ends the tests.
    bool TestMelee(uint32_t uEquip);
    // The next (node, target) of the direct fire; a second shot that has found nothing starts
    // again as a first shot. False past the last node.
    bool NextDirectFirePair(int32_t& nNode, uint32_t& uTarget);
    // The candidate's launch into the record; the creature at its source with its facing holds
    // the equipment's gadget (kept by the step's snapshot) at the candidate's aim, the watcher
    // attached. False without the gadget or the creature. Unaimed (a strike), the gadget's aim is
    // left as it is.
    bool BeginGadgetDrive(bool bAimed);
    // Fire pressed through the computer's device each step (move-test steps or plain ones) until
    // the gadget responds; false after kGadgetResponseSteps.
    bool DriveUntilResponded(bool bMoveTestSteps);
    // Fire released, steps until the gadget finishes; false after kGadgetFinishSteps.
    bool DriveUntilFinished();
    void PressDriveFire(float fValue);
    // The gadget's listener put back; with bReleaseAll every action of the device released.
    void EndGadgetDrive(bool bReleaseAll);
    // The computer's input device the drive presses; null without the computer-player service.
    static AIGrubMan* DriveDevice();

    // The air strikes: the napalm, air and water strikes at each
    // target (the water strike only at marked ones), once for each strike direction. The gadget
    // is driven to the target and drops its load; its payloads fly until they are done, and the
    // candidate is scored where the first of them ended. A gadget that does not start targeting
    // or drop its load ends the tests; a strike still flying after kGadgetFinishSteps drops its
    // candidate.
    bool TestAirStrike(uint32_t uEquip);
    // Steps without a press until the gadget responds; false after uBound steps.
    bool WaitForGadgetResponse(uint32_t uBound);
    // The candidate's target and strike direction handed to the target helper and TargetSelect
    // pressed for a step; true once the gadget has dropped its load.
    bool DriveStrikeTarget();
    // The strike's payloads stepped until the computer's pools have none flying; false after
    // kGadgetFinishSteps.
    bool FlyStrikePayloads();

    uint32_t m_uCurrentTestEquip = kEquip_Nothing;
    uint32_t m_uSecondShotMode = 0;
    uint32_t m_NumTargets = 0;
    Target m_Targets[kMaxTargets];
    uint32_t m_auSortIndex[kMaxGoodShots] = {};
    ShotRecord m_BestSacrificialShot;
    ShotRecord m_BestBadShot;
    uint32_t m_uLowestGoodIndex = 0;
    uint32_t m_uHighestGoodIndex = 0;
    uint32_t m_uNumGoodShots = 0;
    uint32_t m_uSelectedIndex = 0;
    ShotRecord* m_pSelectedShot = nullptr;
    CpuScore m_CPUScore[CpuCharacterFile::kAILOD_NumDifficultyLevels];
    AISimData m_SimData;
    ShotRecord m_CurrentShot;
    ShotRecord m_GoodShots[kMaxGoodShots];
    uint32_t m_uTestsDone = 0;
    uint32_t m_uTestStartTime = 0;
    int32_t m_nInnerCounter = -1;
    uint32_t m_uPassCounter = 0;
    uint32_t m_uNodeCounter = 0;
    // The equipment ids reported as having no data, each once.
    bool m_abReportedEquip[kEquipReportSlots] = {};
    bool m_bLaunched = false;
    // The story the current candidate's payload was launched on ("Gadget AISimulation").
    uint32_t m_uSimStory = ~0u;
    SimulationWatcher m_Watcher{*this};
    bool m_bWatcherResponded = false;
    bool m_bWatcherFinished = false;
    bool m_bWatcherThird = false;
    // The driven gadget's listener before the drive attached the watcher; set while attached.
    GadgetWatcher* m_pDriveListener = nullptr;
    bool m_bDriveAttached = false;

    static inline AIShotMan* c_pTheInstance = nullptr;
    static inline uint32_t c_uNextShotId = 0;
};
