#pragma once
// The computer player's movement graph: where the current creature can get to this turn. It does
// not sample the landscape: it plays the creature's own moves (walks, jumps and back flips, on
// the AI's input device) in the simulated world from each place already reached, and each place
// where a move comes to rest becomes a node. The graph is a tree of at most 60 nodes rooted at
// the creature, each with its parent, the move that reaches it, what lies around it (the
// vicinity explorer's bits) and its score. The shot search tests shots from nodes and the
// processor walks paths of the tree.
//
// A search runs one unit of think work a logical update (SearchStep): six simulated updates of
// the current move test. Pending tests wait in three queues (walks, jumps, flips) of (node, move)
// pairs, taken walks first (jumps first while retreating). A search ends when the queues are
// empty, after its test limit of steps, or once the nodes exceed twice its node limit (or reach
// 60): the queues are then emptied.
//
// Determinism: nodes are numbered in the order tests finish, every reader walks them in index
// order and ties go to the lower index; nothing here draws a random number.
//
// The retreat time is the turn processor's (the turn logic sets it). The per-creature memory (16 values by creature index) is kept outside every live block, as a
// restore must not change how the AI thinks. The graph is a member of the turn processor.

#include "Grubs/AI/AIQueue.h"
#include "Grubs/AI/CpuNodeScore.h"
#include "Grubs/Physics/AvatarHandle.h"

#include "XMath/XVector2.h"

#include <cstdint>

class AIProcessor;
class Grub;
struct ShotRecord;

struct AINode
{
    float x = 0.0f;
    float y = 0.0f;
    int32_t nParent = -1;
    int32_t nMove = -1;
    uint8_t bNeedsParachute = 0;
    uint8_t uReserved = 0;
    uint8_t bUnderwater = 0;
    // How tests from here ended: kTestResult_Water, kTestResult_BadLanding.
    int32_t nTestResult = 0;
    // The vicinity explorer's bits around the node and the interactions of the test that found it.
    uint32_t uFlags = 0;
    // The last creature the vicinity probe found; -1 for none.
    int32_t nTouchedGrub = -1;
    // kBlocked_WalkLeft, kBlocked_WalkRight.
    uint32_t uBlockedWalks = 0;
    float fTotalScore = 0.0f;
    float afTerms[kNodeScore_Count] = {};
};

class AINodeMan
{
public:
    static constexpr int32_t kMaxNodes = 60;
    static constexpr uint32_t kMaxGrubs = 16;
    // Two places closer than this on both axes are one.
    static constexpr float kNodeRadius = 6.0f;
    static constexpr uint32_t kTestStepsPerSearchStep = 6;
    static constexpr uint32_t kWalkUpdates = 36;
    static constexpr uint32_t kJumpUpdates = 301;
    // A jump back inside its start area after this many updates goes nowhere.
    static constexpr uint32_t kJumpReturnUpdates = 21;
    static constexpr uint32_t kSettleUpdates = 3;
    static constexpr float kRestDistanceSq = 0.00001f;
    // The probe's radius and the water depth above which a place is under water.
    static constexpr float kProbeRadius = 18.0f;
    static constexpr float kUnderwaterDepth = 2.0f;
    static constexpr float kMemoryMark = 100.0f;
    static constexpr float kMemoryDecay = 0.85f;
    static constexpr uint32_t kTurnPhase_Retreat = 2;

    enum eTestResult : int32_t
    {
        kTestResult_Water = 1,
        kTestResult_BadLanding = 4,
    };
    enum eBlocked : uint32_t
    {
        kBlocked_WalkLeft = 0x1,
        kBlocked_WalkRight = 0x2,
    };
    // The vicinity bits that keep a node out of the graph: a flame always, a mine unless the
    // creature is a "Scout".
    static constexpr uint32_t kNeverStandHere = 0x100;
    static constexpr uint32_t kOnlyScoutsHere = 0x8;

    // A second graph reports "AINodeMan already instanced!". The node weights are read from the
    // CPU characters; the "<VicinityTest>" probe is made once there is a physics manager to hold
    // it (at once, or at the first search).
    explicit AINodeMan(AIProcessor& owner);
    ~AINodeMan();
    AINodeMan(const AINodeMan&) = delete;
    AINodeMan& operator=(const AINodeMan&) = delete;

    static AINodeMan* GetInstance() { return c_pTheInstance; }

    // ---- Node queries. An invalid node is reported ("AINodeMan::GetNodePosition() - Invalid
    // Node Id!" and so on) and answers the empty node's values.

    int32_t GetNumNodes() const { return m_NumNodes; }
    const AINode& GetNode(int32_t nNode) const;
    XVector2f GetNodePosition(int32_t nNode) const;
    int32_t GetParent(int32_t nNode) const;
    int32_t GetMove(int32_t nNode) const;
    bool GetNodeNeedsParachute(int32_t nNode) const;
    bool GetNodeIsUnderwater(int32_t nNode) const;
    bool GetNodeWasBlasted(int32_t nNode) const;
    // |x - node x| < 6 and |y - node y| < 6.
    bool IsInsideNode(int32_t nNode, float x, float y) const;
    bool IsNearAnyNode(float x, float y) const;
    // The node nearest to the place (the first of equally near ones); -1 without nodes.
    int32_t FindNearestNode(float x, float y) const;
    bool AreAllNodesUnderwater() const;

    // ---- The search (inside the world simulation's bracket).

    // The graph emptied and rooted at (x, y); the first test begun.
    void StartSearch(int32_t nTestLimit, float x, float y, int32_t nNodeLimit);
    // One unit of think work; true when the search is complete.
    bool SearchStep();
    // The graph is the root at (x, y) alone (a turn without a search).
    void AddSingleNode(float x, float y);
    // False (the search is complete) when every queue is empty.
    bool GetNextTest();
    void BeginTest();
    // One simulated update of the current test; true when the test is finished.
    bool StepTest();
    // Appends a node and its six tests; -1 when the place is refused (flame, or a mine for any
    // creature but a "Scout") or the graph is full ("AINodeMan::AddNode() - Too many nodes
    // added!").
    int32_t AddNode(float x, float y, int32_t nParent, int32_t nMove, uint32_t uExtraFlags, uint8_t bNeedsParachute,
                    uint8_t uReserved, uint8_t bUnderwater);
    // The node with the highest total score, the lower index on a tie, a score that is no number
    // the lowest; 0 (staying put) without nodes.
    int32_t GetBestNode() const;

    // The vicinity explorer's bits around (x, y), and the last creature it found.
    uint32_t ProbeVicinity(float x, float y, int32_t& nTouchedGrub);
    // The same bits from one query of every kind in a box of that half size around (x, y) (the
    // shot scores' probe).
    uint32_t ProbeVicinityBox(float x, float y, float fHalfSize) { return ProbeVicinityBox(x, y, fHalfSize, fHalfSize); }
    uint32_t ProbeVicinityBox(float x, float y, float fHalfWidth, float fHalfHeight);
    // The water over the creature's box at the position is more than 2 units deep.
    static bool IsUnderwaterAt(float x, float y);
    // The nearest physical object that a segment straight up at x from one height to another
    // meets (the location explorer's "Object"); false without one.
    static bool FindObjectAbove(float x, float fFromY, float fToY, AvatarHandle& object);
    // How far above its feet an object still lies on a creature (the escape looks up to here).
    static constexpr float kObjectAboveReach = 40.0f;

    int32_t GetCurrentTestNode() const { return m_TestNode; }
    int32_t GetCurrentTestMove() const { return m_TestMove; }
    int32_t GetTestsDone() const { return m_TestsDone; }
    const AIQueue& GetWalks() const { return m_Walks; }
    const AIQueue& GetJumps() const { return m_Jumps; }
    const AIQueue& GetFlips() const { return m_Flips; }
    // Set from outside while the test runs: the creature opened its parachute.
    void SetTestNeedsParachute() { m_Test.bNeedsParachute = 1; }
    bool GetTestNeedsParachute() const { return m_Test.bNeedsParachute != 0; }
    // The interactions the world simulation saw during the test (crate contacts).
    void AddTestInteractionFlags(uint32_t uFlags) { m_Test.uInteractionFlags |= uFlags; }

    // ---- Position scores (AINodeScoring.cpp). Each scorer clears every node's total and terms
    // first; a total that is no number counts as the lowest.

    // After a search: what lies around each node, how tests from it ended, how deep in water.
    void ScoreNodes();
    // Crates here and on the way (added when their sum is positive), and water.
    void ScoreCrateNodes();
    // The nearness of the chosen shot's explosion and the danger below each node, and its water.
    void ScoreQuickRetreat();
    // The plain terms with the rising water's risk against staying, overhead cover, danger,
    // crates and water.
    void ScoreRetreat();
    // The creature lies under an object (found straight above its head): the places away from
    // the object's middle, beyond its size, gain (the term's weight is not above 0); the object
    // itself counts nowhere as a near object. Without an object every place gains the weight.
    void ScoreEscapeNodes();
    // Both retreat scorers first mark the nodes near where the chosen shot goes off (within the
    // blast's reach and the creature's half width, and a tenth more), when the shot is an
    // explosive one that does damage; the blast's reach is the payload's story value.
    void MarkExplosionNodes();
    // 1 at the chosen shot's explosion point, falling to 0 at twice the blast's reach; 0 when the
    // last marking found no explosive chosen shot.
    float GetExplosionProximity(float x, float y) const;
    // 1 under water; else the water's depth x 0.25 (at most 1); else the influence map's water
    // and then its prediction layer x 0.01.
    float GetUnderwaterRisk(float x, float y) const;
    // How much land covers (x, y) from above, in [0, 1].
    static float GetOverheadCover(float x, float y);
    // A utility candidate of the shot search (a place to go to, or the turn passed where the
    // creature stands): the plain terms at its target, its crates, what using up the equipment
    // costs, a target that comes into sight, and the equipment's own term, into its total: the
    // darkside's deep land for the digging tools (times the candidate's torch count), the share
    // of the side under land for armageddon, the water escaped, the object escaped and the allies
    // crowding the destination for the teleport (a positive total keeps a tenth where the landing
    // may drop), the cover for passing, the worth of the creature chosen, and the water for the
    // plug hole.
    void ScoreUtility(ShotRecord& shot);

    // ---- The weights of the position scores, by skill level.

    const CpuNodeScore& GetCpuScore(uint32_t uLevel) const { return m_CPUScore[uLevel < 5 ? uLevel : 2]; }

    // ---- The memory of each creature: 100 when the AI switched to it, fading turn by turn.

    void MarkGrubMemory(int32_t nGrub);
    void DecayGrubMemory();
    float GetGrubMemory(int32_t nGrub) const;

private:
    struct TestRecord
    {
        XVector2f vStart = {0.0f, 0.0f};
        XVector2f vPrevious = {0.0f, 0.0f};
        XVector2f vCurrent = {0.0f, 0.0f};
        uint8_t bNeedsParachute = 0;
        uint32_t uInteractionFlags = 0;
    };

    static Grub* CurrentGrub();
    bool IsValidNode(int32_t nNode, const char* pszCheck) const;
    const CpuNodeScore& CurrentWeights() const;
    void ClearScores();
    void FinishScores();
    void AddBasicScore(float* afTerms, const CpuNodeScore& w, int32_t nTestResult, int32_t nTouchedGrub, float fSuddenDeath,
                       uint32_t uFlags, float& fTotal) const;
    void AddCrateScore(float* afTerms, const CpuNodeScore& w, uint32_t uFlags, float& fTotal) const;
    void AddUnderwaterScore(AINode& node, const CpuNodeScore& w) const;
    void AddDangerScores(AINode& node, const CpuNodeScore& w) const;
    // Each other creature of the side in play within 60 of the destination adds the teammate
    // weight.
    void AddCrowdScore(float* afTerms, const CpuNodeScore& w, const XVector2f& dest, float& fTotal) const;
    // The select weight in its slot; the total gains it in the share the creature is worth
    // choosing.
    void AddGrubSelectScore(float* afTerms, const CpuNodeScore& w, int32_t nGrub, float& fTotal) const;
    // A destination not deep in land, or near the water, with a drop of more than 30 (or no
    // ground) 25 to either side.
    static bool IsRiskyLanding(const XVector2f& dest, float fDestLand);
    void ClearTests();
    void EnsureProbe();
    void ReleaseProbe();
    void LoadCpuCharacters();
    bool IsWalkTest() const { return m_TestMove == 0 || m_TestMove == 1; }
    // The test's end: a node when it came to rest somewhere new.
    bool Arrive(Grub& grub);
    void EndTests();

    AIProcessor& m_Owner;
    AvatarHandle m_Probe;
    int32_t m_NumNodes = 0;
    int32_t m_NodeLimit = 0;
    AINode m_Nodes[kMaxNodes];
    AIQueue m_Walks;
    AIQueue m_Jumps;
    AIQueue m_Flips;
    int32_t m_TestLimit = 0;
    int32_t m_TestsDone = 0;
    int32_t m_TestNode = -1;
    int32_t m_TestMove = -1;
    uint32_t m_TestUpdates = 0;
    uint32_t m_RestingUpdates = 0;
    CpuNodeScore m_CPUScore[CpuCharacterFile::kAILOD_NumDifficultyLevels];
    TestRecord m_Test;
    float m_afGrubMemory[kMaxGrubs] = {};
    // Of the chosen shot, from the last marking of explosion nodes.
    float m_fExplosionRange = 0.0f;
    XVector2f m_vExplosionPoint = {0.0f, 0.0f};

    static inline AINodeMan* c_pTheInstance = nullptr;
};
