/*
 * Grows a tree of places the current creature can reach by playing its moves in the simulated
 * world, then answers queries about those places. StartSearch empties the tree, adds the root and
 * begins a test; each later SearchStep advances that test through StepTest, and Arrive turns a new
 * resting place into a node. AddNode closes the loop by queueing six more tests from that node,
 * which GetNextTest hands out. The queues, the node count and the current test are shared state,
 * so StartSearch or AddSingleNode must run before nodes mean anything. Only indices below the node
 * count are live.
 */
#include "Grubs/AI/AINodeMan.h"

#include "Grubs/AI/AIProcessor.h"
#include "Grubs/AI/AIVicinityExplorer.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

// The probe's five queries: half size and token mask (AIVicinityExplorerMask bits).
struct VicinityQuery
{
    float fHalfX;
    float fHalfY;
    uint32_t uMask;
};
// No bit appears in two rows, so each kind is looked for at one distance. The two masks that can
// refuse a node, 0x100 and 0x8, both lie in 0x37E, so a flame or a mine counts within a half size
// of 18.
constexpr VicinityQuery kVicinityQueries[] = {
    {2.0f, 40.0f, 0x3C00},  // the four crate kinds
    {18.0f, 18.0f, 0x37E},  // dynamite, girder, magnet, charm, mine, sentry gun, object, flame
    {36.0f, 36.0f, 0x80},   // barrel
    {5.0f, 5.0f, 0x4000},   // gravestone
    {6.0f, 6.0f, 0x1},      // creature (18 x 18 while retreating)
};
constexpr float kRetreatGrubHalfSize = 18.0f;

const AINode kNoNode;

// Any count other than zero passes. Without a team logic or turn stats the answer is false, and a
// jump is then tested as if the team had none.
bool TeamHasParachute()
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    return pTeams && pTurn && pTeams->GetAmmo(static_cast<int32_t>(pTurn->GetCurrentTeam()), kEquip_Parachute) != 0;
}

// The comparison is bounded by the size of the text field, so it never reads beyond it. Without a
// current class record the creature is no Scout and mines keep it out.
bool IsCurrentGrubScout()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    const GrubClassRecord* pClass = pGrubs ? pGrubs->GetCurrentGrubStats() : nullptr;
    return pClass && std::strncmp(pClass->m_Text, "Scout", sizeof pClass->m_Text) == 0;
}

}  // namespace

// A second instance is reported but still takes over the instance pointer. ClearTests leaves no
// current test, so a SearchStep before the first StartSearch returns true at once.
AINodeMan::AINodeMan(AIProcessor& owner) : m_Owner(owner)
{
    if (c_pTheInstance) QelAssertFailed(__FILE__, __LINE__, "AINodeMan already instanced!");
    c_pTheInstance = this;
    ClearTests();
    LoadCpuCharacters();
}

// The pointer is cleared only by the instance it names, so destroying an older graph does not
// unhook a newer one.
AINodeMan::~AINodeMan()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
    ReleaseProbe();
}

// When the load fails the weights keep the values they were constructed with.
void AINodeMan::LoadCpuCharacters()
{
    CpuCharacterFile characters;
    if (characters.Load()) ReadCpuNodeScores(characters, m_CPUScore);
}

Grub* AINodeMan::CurrentGrub()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    return pGrubs ? pGrubs->GetCurrentGrub() : nullptr;
}

// ---- Node queries --------------------------------------------------------------------------------

bool AINodeMan::IsValidNode(int32_t nNode, const char* pszCheck) const
{
    // The bound is the live count, not kMaxNodes: entries past it may still hold nodes of an
    // earlier search, because starting a new one resets the count and not the array.
    if (nNode >= 0 && nNode < m_NumNodes) return true;
    QelAssertFailed(__FILE__, __LINE__, pszCheck);
    return false;
}

// The reference points into the fixed array, so it stays readable, but the next search writes
// other nodes into the same slots. Copy what must outlive the search.
const AINode& AINodeMan::GetNode(int32_t nNode) const
{
    return IsValidNode(nNode, "AINodeMan::GetNode() - Invalid Node Id!") ? m_Nodes[nNode] : kNoNode;
}

XVector2f AINodeMan::GetNodePosition(int32_t nNode) const
{
    if (!IsValidNode(nNode, "AINodeMan::GetNodePosition() - Invalid Node Id!")) return {0.0f, 0.0f};
    return {m_Nodes[nNode].x, m_Nodes[nNode].y};
}

int32_t AINodeMan::GetParent(int32_t nNode) const
{
    return IsValidNode(nNode, "AINodeMan::GetParent() - Invalid Node Id!") ? m_Nodes[nNode].nParent : -1;
}

int32_t AINodeMan::GetMove(int32_t nNode) const
{
    return IsValidNode(nNode, "AINodeMan::GetMove() - Invalid Node Id!") ? m_Nodes[nNode].nMove : -1;
}

bool AINodeMan::GetNodeNeedsParachute(int32_t nNode) const
{
    return IsValidNode(nNode, "AINodeMan::GetNodeNeedsParachute() - Invalid Node Id!") && m_Nodes[nNode].bNeedsParachute != 0;
}

bool AINodeMan::GetNodeIsUnderwater(int32_t nNode) const
{
    return IsValidNode(nNode, "AINodeMan::GetNodeIsUnderwater() - Invalid Node Id!") && m_Nodes[nNode].bUnderwater != 0;
}

bool AINodeMan::GetNodeWasBlasted(int32_t nNode) const
{
    IsValidNode(nNode, "AINodeMan::GetNodeWasBlasted() - Invalid Node Id!");
    return false;
}

bool AINodeMan::IsInsideNode(int32_t nNode, float x, float y) const
{
    if (!IsValidNode(nNode, "AINodeMan::IsInsideNode() - Invalid Node Id!")) return false;
    return std::fabs(x - m_Nodes[nNode].x) < kNodeRadius && std::fabs(y - m_Nodes[nNode].y) < kNodeRadius;
}

// The test is a square, not a circle: a place 5 off on both axes is near, though about 7.07 away,
// while one exactly 6 off on either axis is not.
bool AINodeMan::IsNearAnyNode(float x, float y) const
{
    for (int32_t n = 0; n < m_NumNodes; ++n)
        if (std::fabs(x - m_Nodes[n].x) < kNodeRadius && std::fabs(y - m_Nodes[n].y) < kNodeRadius) return true;
    return false;
}

int32_t AINodeMan::FindNearestNode(float x, float y) const
{
    int32_t nNearest = -1;
    float fNearest = 0.0f;
    for (int32_t n = 0; n < m_NumNodes; ++n) {
        const float dx = x - m_Nodes[n].x;
        const float dy = y - m_Nodes[n].y;
        // Squared distances order the nodes as true distances would, so no root is taken.
        const float fDistance = dx * dx + dy * dy;
        if (nNearest < 0 || fDistance < fNearest) {
            nNearest = n;
            fNearest = fDistance;
        }
    }
    return nNearest;
}

// True for an empty graph as well, since no node contradicts it.
bool AINodeMan::AreAllNodesUnderwater() const
{
    for (int32_t n = 0; n < m_NumNodes; ++n)
        if (!m_Nodes[n].bUnderwater) return false;
    return true;
}

int32_t AINodeMan::GetBestNode() const
{
    int32_t nBest = 0;
    for (int32_t n = 1; n < m_NumNodes; ++n) {
        const float fScore = m_Nodes[n].fTotalScore;
        const float fBest = m_Nodes[nBest].fTotalScore;
        // An infinite score ranks as low as one that is no number. Scores of NaN, 2 and 2 give
        // node 1: it replaces the NaN of node 0, and node 2 is not strictly greater.
        if (std::isfinite(fScore) && (!std::isfinite(fBest) || fScore > fBest)) nBest = n;
    }
    return nBest;
}

// ---- The vicinity and the water --------------------------------------------------------------------

void AINodeMan::EnsureProbe()
{
    if (m_Probe.IsValid() || !PhysicsMan::GetInstance()) return;
    // The probe lives for one query (`ReleaseProbe`): made and gone inside the world simulation's
    // bracket, it leaves the avatars as they were. A probe kept across the bracket's restore would
    // name a slot the restore freed, which a simulated payload may take next.
    m_Probe = AvatarHandle();
    m_Probe.Create(kAS_Box, -1);
    m_Probe.SetHalfSize(kProbeRadius, kProbeRadius);
    m_Probe.SetSensor(g_uAIVicinityExplorer);
}

uint32_t AINodeMan::ProbeVicinity(float x, float y, int32_t& nTouchedGrub)
{
    // The findings live in state shared by all probes, not in the probe itself. It is reset first
    // so that nothing is left from an earlier place, and can still be read after the probe is
    // released. Without a physics manager no query runs and the reset state is the answer.
    ResetAIVicinityFind();
    EnsureProbe();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (pPhysics && m_Probe.IsValid()) {
        const bool bRetreating = m_Owner.GetTurnPhase() == kTurnPhase_Retreat;
        m_Probe.SetPosition({x, y});
        for (const VicinityQuery& query : kVicinityQueries) {
            // The creature row is recognised by its mask, so changing that mask in the table would
            // also switch off the wider box used while retreating.
            const bool bGrubs = query.uMask == 0x1;
            const float fHalfX = bGrubs && bRetreating ? kRetreatGrubHalfSize : query.fHalfX;
            const float fHalfY = bGrubs && bRetreating ? kRetreatGrubHalfSize : query.fHalfY;
            m_Probe.SetHalfSize(fHalfX, fHalfY);
            pPhysics->QueryExplorer(m_Probe.GetIdent(), g_uAIVicinityExplorer, query.uMask);
        }
    }
    ReleaseProbe();
    nTouchedGrub = GetAIVicinityResult().nGrub;
    return GetAIVicinityResult().uFlags;
}

void AINodeMan::ReleaseProbe()
{
    m_Probe.Release();
}

uint32_t AINodeMan::ProbeVicinityBox(float x, float y, float fHalfWidth, float fHalfHeight)
{
    ResetAIVicinityFind();
    EnsureProbe();
    PhysicsMan* pPhysics = PhysicsMan::GetInstance();
    if (pPhysics && m_Probe.IsValid()) {
        m_Probe.SetPosition({x, y});
        m_Probe.SetHalfSize(fHalfWidth, fHalfHeight);
        uint32_t uMask = 0;
        // The rows combine to 0x7FFF. One query with one size replaces the five, so the per-kind
        // distances of the table do not apply here.
        for (const VicinityQuery& query : kVicinityQueries) uMask |= query.uMask;
        pPhysics->QueryExplorer(m_Probe.GetIdent(), g_uAIVicinityExplorer, uMask);
    }
    ReleaseProbe();
    return GetAIVicinityResult().uFlags;
}

bool AINodeMan::IsUnderwaterAt(float, float y)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Height grows upward. With the water at 50, a place at 48 is not under water, as 2 is not
    // more than 2, but one at 47 is. StepTest ends a test below the water line before it can
    // arrive, so this matters mainly for the root.
    return pTurn && pTurn->GetWaterLevel() - y > kUnderwaterDepth;
}

// ---- The search ------------------------------------------------------------------------------------

void AINodeMan::ClearTests()
{
    m_Test = TestRecord{};
    m_TestNode = m_TestMove = -1;
    m_TestUpdates = m_RestingUpdates = 0;
    EndTests();
}

// Drops the pending tests but leaves the current one alone. A search is ended this way from inside
// a test: GetNextTest then finds nothing and SearchStep reports completion.
void AINodeMan::EndTests()
{
    m_Walks.Clear();
    m_Jumps.Clear();
    m_Flips.Clear();
}

int32_t AINodeMan::AddNode(float x, float y, int32_t nParent, int32_t nMove, uint32_t uExtraFlags, uint8_t bNeedsParachute,
                           uint8_t uReserved, uint8_t bUnderwater)
{
    if (m_NumNodes >= kMaxNodes) {
        QelAssertFailed(__FILE__, __LINE__, "AINodeMan::AddNode() - Too many nodes added!");
        return -1;
    }
    int32_t nTouched = -1;
    const uint32_t uFlags = ProbeVicinity(x, y, nTouched) | uExtraFlags;
    // The root is exempt from refusal because the creature already stands there; its flags are
    // still recorded. For other nodes the test's own interaction bits count as well as the
    // probe's, and a refusal uses up no index.
    if (m_NumNodes > 0) {
        if (uFlags & kNeverStandHere) return -1;
        if ((uFlags & kOnlyScoutsHere) && !IsCurrentGrubScout()) return -1;
    }
    const int32_t nNode = m_NumNodes++;
    AINode& node = m_Nodes[nNode];
    // Clears the slot's blocked walks, test results and scores, which may come from an earlier
    // search.
    node = AINode{};
    node.x = x;
    node.y = y;
    node.nParent = nParent;
    node.nMove = nMove;
    node.bNeedsParachute = bNeedsParachute;
    node.uReserved = uReserved;
    node.bUnderwater = bUnderwater;
    node.uFlags = uFlags;
    node.nTouchedGrub = nTouched;
    // Each queue receives two pairs, four values, per node, so a full graph of 60 pushes 240
    // values into each. GetNextTest relies on the order node, then move.
    for (const auto& [pQueue, nFirst] : {std::pair{&m_Walks, kAIMove_WalkLeft}, std::pair{&m_Jumps, kAIMove_JumpLeft},
                                         std::pair{&m_Flips, kAIMove_FlipLeft}}) {
        for (int32_t nMoveKind = static_cast<int32_t>(nFirst); nMoveKind <= static_cast<int32_t>(nFirst) + 1; ++nMoveKind) {
            pQueue->Push(nNode);
            pQueue->Push(nMoveKind);
        }
    }
    return nNode;
}

void AINodeMan::StartSearch(int32_t nTestLimit, float x, float y, int32_t nNodeLimit)
{
    m_NumNodes = 0;
    m_TestLimit = nTestLimit;
    m_NodeLimit = nNodeLimit;
    m_TestsDone = 0;
    // Must come before AddNode, as it empties the queues that the root's tests go into. The count
    // must be zero by then too, or the root could be refused.
    ClearTests();
    AddNode(x, y, -1, -1, 0, 0, 0, IsUnderwaterAt(x, y) ? 1 : 0);
    // A limit of no nodes (no time left to walk anywhere) is passed by the root alone: the search
    // ends with it, at once, as an arrival past the limit would end it.
    if (m_NumNodes > 2 * m_NodeLimit) EndTests();
    if (GetNextTest()) BeginTest();
}

void AINodeMan::AddSingleNode(float x, float y)
{
    m_NumNodes = 0;
    ClearTests();
    AddNode(x, y, -1, -1, 0, 0, 0, IsUnderwaterAt(x, y) ? 1 : 0);
    // Discards the six tests AddNode has just queued. With no current test either, SearchStep
    // returns true straight away.
    EndTests();
}

bool AINodeMan::GetNextTest()
{
    const bool bRetreating = m_Owner.GetTurnPhase() == kTurnPhase_Retreat;
    struct Source
    {
        AIQueue* pQueue;
        int32_t nFirstMove;
    };
    const Source walks{&m_Walks, kAIMove_WalkLeft};
    const Source jumps{&m_Jumps, kAIMove_JumpLeft};
    const Source flips{&m_Flips, kAIMove_FlipLeft};
    const Source order[] = {bRetreating ? jumps : walks, bRetreating ? flips : jumps, bRetreating ? walks : flips};
    m_TestNode = m_TestMove = -1;
    // The order is applied afresh for each test, so outside a retreat the walks of a node just
    // found by a jump are tried before the remaining jumps.
    for (const Source& source : order) {
        while (source.pQueue->GetLength() >= 2) {
            const int32_t nNode = source.pQueue->Peek(0);
            const int32_t nMove = source.pQueue->Peek(1);
            source.pQueue->Pop(2);
            // The pair is already popped, so a bad one is reported and skipped without stalling
            // the loop.
            if (nNode < 0 || nNode >= m_NumNodes || nMove < source.nFirstMove || nMove > source.nFirstMove + 1) {
                QelAssertFailed(__FILE__, __LINE__, "AINodeMan::GetNextTest() - Invalid Move!");
                continue;
            }
            m_TestNode = nNode;
            m_TestMove = nMove;
            return true;
        }
    }
    return false;
}

void AINodeMan::BeginTest()
{
    m_Test = TestRecord{};
    m_TestUpdates = m_RestingUpdates = 0;
    if (m_TestNode < 0) return;
    m_Test.vStart = {m_Nodes[m_TestNode].x, m_Nodes[m_TestNode].y};
    // Contacts made during the previous test must not be credited to the node this one may find.
    m_Owner.GetSimulation().ClearCrateContacts();
    m_Owner.GetGrubMan().BeginMoveTest(m_Test.vStart, static_cast<uint32_t>(m_TestMove));
}

bool AINodeMan::SearchStep()
{
    // The limit counts calls, not finished tests, and the comparison is strict: a limit of 10
    // allows eleven working steps before the next call returns true.
    if (m_TestNode < 0 || m_TestsDone > m_TestLimit) return true;
    ++m_TestsDone;

    // Long jumps may end under a parachute: the creature holds one from the test's first step.
    if (!IsWalkTest() && m_TestUpdates == 0 && m_Owner.GetTurnPhase() == 0 && TeamHasParachute()) {
        GadgetMan* pGadgets = GadgetMan::GetInstance();
        BaseGadget* pParachute = pGadgets ? pGadgets->GetGadget(kGadget_Parachute) : nullptr;
        if (Grub* pGrub = CurrentGrub(); pGrub && pParachute) {
            // The snapshot is taken before the equip changes anything, so it holds the parachute's
            // earlier state.
            m_Owner.GetSimulation().SnapshotObject(pParachute);
            pGrub->SetEquip(kEquip_Parachute);
        }
    }

    bool bFinished = false;
    for (uint32_t i = 0; i < kTestStepsPerSearchStep; ++i) bFinished = StepTest();
    if (!bFinished) return false;
    if (!GetNextTest()) return true;
    BeginTest();
    return false;
}

bool AINodeMan::StepTest()
{
    Grub* pGrub = CurrentGrub();
    if (!pGrub || m_TestNode < 0) return true;
    Grub& grub = *pGrub;
    // The outcome is recorded on the node the move started from, not on the place reached.
    AINode& tested = m_Nodes[m_TestNode];

    m_Test.vPrevious = grub.GetAvatar().GetPosition();
    m_Owner.GetGrubMan().StepMoveTest();
    m_Test.vCurrent = grub.GetAvatar().GetPosition();
    const XVector2f& v = m_Test.vCurrent;
    const bool bInside = IsInsideNode(m_TestNode, v.x, v.y);
    ++m_TestUpdates;
    const float dx = v.x - m_Test.vPrevious.x;
    const float dy = v.y - m_Test.vPrevious.y;
    // The limit is a squared distance, so resting means moving less than about 0.003 units in an
    // update. Any other update sets the count back to zero; kSettleUpdates of them are needed in a
    // row.
    const bool bResting = grub.IsInState(kGrubState_Stable) && grub.HasFlag(kGF_OnWalkable) && dx * dx + dy * dy < kRestDistanceSq;
    m_RestingUpdates = bResting ? m_RestingUpdates + 1 : 0;

    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Checked ahead of everything else, so a creature in the water can neither settle nor become a
    // node.
    if (pTurn && v.y < pTurn->GetWaterLevel()) {
        tested.nTestResult |= kTestResult_Water;
        return true;
    }
    if (grub.IsInState(kGrubState_Sliding)) return true;
    if (grub.WouldTakeFallDamage()) {
        if (IsWalkTest()) return true;
        // The mark stays even when a parachute lets the jump go on. Without one, or in a retreat,
        // the test ends here; otherwise the controls are released and the fall continues.
        tested.nTestResult |= kTestResult_BadLanding;
        if (!TeamHasParachute() || m_Owner.IsRetreat()) return true;
        m_Owner.GetGrubMan().ResetControls();
    }

    const bool bSettled = m_RestingUpdates >= kSettleUpdates;
    if (IsWalkTest()) {
        const uint32_t uBlocked = m_TestMove == kAIMove_WalkLeft ? kBlocked_WalkLeft : kBlocked_WalkRight;
        // The walk is held until the creature leaves the start square, then released so that it
        // can come to rest. From a node at x 100, the release comes once x reaches 106.
        if (bInside && m_TestUpdates < kWalkUpdates) return false;
        if (!bInside) grub.ResetControls();
        // Tested before settling, so a walk has to settle by update 35. Running out of time marks
        // the direction as blocked, even if the creature has left the start square.
        if (m_TestUpdates >= kWalkUpdates) {
            tested.uBlockedWalks |= uBlocked;
            return true;
        }
        if (!bSettled) return false;
    } else {
        if (grub.HasFlag(kGF_Touching)) grub.ResetControls();
        if (m_TestUpdates >= kJumpUpdates) return true;
        // A jump begins inside its start square, so being there proves nothing at first. It counts
        // as a failed jump once it has settled or 21 updates have passed.
        if (bInside && (m_TestUpdates >= kJumpReturnUpdates || bSettled)) return true;
        if (!bSettled) return false;
    }
    return Arrive(grub);
}

bool AINodeMan::Arrive(Grub& grub)
{
    const XVector2f& v = m_Test.vCurrent;
    // Keeps nodes apart and stops moves that circle back from growing the tree without end.
    if (!IsNearAnyNode(v.x, v.y) && grub.HasFlag(kGF_OnWalkable) && grub.IsInState(kGrubState_Stable)) {
        const uint32_t uFlags = m_Test.uInteractionFlags | m_Owner.GetSimulation().GetCrateContacts();
        AddNode(v.x, v.y, m_TestNode, m_TestMove, uFlags, m_Test.bNeedsParachute, 0, IsUnderwaterAt(v.x, v.y) ? 1 : 0);
    }
    // With a node limit of 20 the search stops at the 41st node. From a limit of 30 upward,
    // kMaxNodes is what stops it.
    if (m_NumNodes > 2 * m_NodeLimit || m_NumNodes >= kMaxNodes) EndTests();
    return true;
}

// ---- Memory ----------------------------------------------------------------------------------------

void AINodeMan::MarkGrubMemory(int32_t nGrub)
{
    // The mark replaces the old value and does not add to it; an index out of range is ignored.
    if (nGrub >= 0 && nGrub < static_cast<int32_t>(kMaxGrubs)) m_afGrubMemory[nGrub] = kMemoryMark;
}

void AINodeMan::DecayGrubMemory()
{
    // A mark of 100 fades to 85, then 72.25. It approaches zero without a cut-off, so readers
    // should not expect an exact zero soon after a mark.
    for (float& fMemory : m_afGrubMemory) fMemory *= kMemoryDecay;
}

float AINodeMan::GetGrubMemory(int32_t nGrub) const
{
    return nGrub >= 0 && nGrub < static_cast<int32_t>(kMaxGrubs) ? m_afGrubMemory[nGrub] : 0.0f;
}
