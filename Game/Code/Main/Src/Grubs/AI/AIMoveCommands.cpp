// The turn processor's Move commands: they carry the creature along paths of the movement graph
// through the AI's input device, a walk, a jump or a flip a node, and check where each ended.
// A move that goes wrong (too long, past its node, landed elsewhere) replans; none waits longer
// than its bound.

#include "Grubs/AI/AIProcessor.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"

#include "XBase/QelAssert.h"

#include <cmath>

namespace {

// A walk replans after this many updates, or once past its node by more than the node's reach.
constexpr uint32_t kMaxWalkUpdates = 35;
constexpr float kArrivalReach = 6.0f;
// A creature that has not settled this long after a jump is checked where it is.
constexpr uint32_t kMaxSettleUpdates = AIProcessor::kWaitCeiling / AIProcessor::kStep;
constexpr float kStillDistanceSq = 0.00001f;
// A flight ends once the creature has stood idle this long (it came down), and passes a waypoint
// of its route within half a chunk's width of it.
constexpr uint32_t kMaxFlightIdleUpdates = 10;
constexpr float kWaypointReach = 8.0f;
// The rope mover's order for the rope move.
constexpr int kRopeOrder = 9;
// A dig stops after more updates than these without getting closer to its target, or, once the
// land around the creature lay thicker than kDigDeepLand for more updates than kDigDeepUpdates,
// when it thins by more than kDigBreakThrough (the creature came out on the other side).
constexpr uint32_t kMaxDigStalls = 6;
constexpr uint32_t kDigDeepUpdates = 2;
constexpr float kDigDeepLand = 50.0f;
constexpr float kDigBreakThrough = 20.0f;

uint32_t MoveCommandOf(int32_t nMove)
{
    switch (nMove) {
        case kAIMove_WalkLeft: return kAICommand_Move_WalkLeft;
        case kAIMove_WalkRight: return kAICommand_Move_WalkRight;
        case kAIMove_JumpLeft: return kAICommand_Move_JumpLeft;
        case kAIMove_JumpRight: return kAICommand_Move_JumpRight;
        case kAIMove_FlipLeft: return kAICommand_Move_FlipLeft;
        case kAIMove_FlipRight: return kAICommand_Move_FlipRight;
        default: return 0;
    }
}

bool IsWithinReach(const XVector2f& a, const XVector2f& b)
{
    return std::fabs(a.x - b.x) <= kArrivalReach && std::fabs(a.y - b.y) <= kArrivalReach;
}

}  // namespace

void AIProcessor::PushPath(int32_t nNode)
{
    // Pushed from the end back, so the first step runs first; the parachute is put on before the
    // move into the node that needs it. The walk back stops at the root, or after as many steps
    // as the graph has nodes.
    for (int32_t nSteps = 0; nNode > 0 && nSteps < AINodeMan::kMaxNodes; ++nSteps) {
        const uint32_t uCommand = MoveCommandOf(m_NodeMan.GetMove(nNode));
        if (uCommand == 0) break;
        m_Stack.Push(static_cast<uint32_t>(nNode));
        m_Stack.Push(uCommand);
        if (m_NodeMan.GetNodeNeedsParachute(nNode)) m_Stack.Push(kAICommand_Shot_SelectParachute);
        nNode = m_NodeMan.GetParent(nNode);
    }
    m_uMoveUpdates = 0;
    m_uIdleUpdates = 0;
    m_bNewMove = 1;
}

void AIProcessor::AdvanceMoveCounters(const Grub& grub)
{
    const XVector2f at = grub.GetAvatar().GetPosition();
    if (m_bNewMove || m_CurrentCommand != m_PreviousCommand) {
        m_bNewMove = 0;
        m_uMoveUpdates = 0;
        m_uIdleUpdates = 0;
        m_vMovePosition = at;
    }
    const float dx = at.x - m_vMovePosition.x;
    const float dy = at.y - m_vMovePosition.y;
    const bool bStill = grub.IsInState(kGrubState_Stable) && grub.HasFlag(kGF_Touching) && dx * dx + dy * dy < kStillDistanceSq;
    m_uIdleUpdates = bStill ? m_uIdleUpdates + 1 : 0;
    ++m_uMoveUpdates;
    m_vMovePosition = at;
}

void AIProcessor::CheckArrival(Grub& grub, int32_t nNode)
{
    const XVector2f node = m_NodeMan.GetNodePosition(nNode);
    if (IsWithinReach(grub.GetAvatar().GetPosition(), node)) {
        grub.SetPosition(false, node.x, node.y);
    } else {
        Replan();
    }
}

void AIProcessor::RunMoveCommand(uint32_t uCode)
{
    // A gap of the numbering is no command.
    if (uCode > kAICommand_Move_CheckResult || uCode == 0x3002 || uCode == 0x3003) return;
    Grub* pGrub = CurrentGrub();
    if (!pGrub) {
        m_Stack.Pop(1);
        return;
    }
    Grub& grub = *pGrub;
    AdvanceMoveCounters(grub);
    const int32_t nBefore = m_Stack.GetCount();
    RunMove(grub, uCode);
    // A command that has gone: the next one starts its move afresh, whatever its code.
    if (m_Stack.GetCount() < nBefore || m_Stack.Peek(0) != uCode) m_bNewMove = 1;
}

void AIProcessor::RunMove(Grub& grub, uint32_t uCode)
{
    switch (uCode) {
        case kAICommand_Move_WalkLeft:
        case kAICommand_Move_WalkRight: MoveWalk(grub, uCode); break;
        case kAICommand_Move_JumpLeft:
        case kAICommand_Move_JumpRight:
        case kAICommand_Move_FlipLeft:
        case kAICommand_Move_FlipRight: MoveJump(grub, uCode); break;
        case kAICommand_Move_CheckResult: {
            const int32_t nNode = static_cast<int32_t>(m_Stack.Peek(-1));
            const bool bSettling = !grub.IsInState(kGrubState_Stable) || !grub.HasFlag(kGF_Touching) ||
                                   grub.IsInState(kGrubState_OnGadget);
            if (bSettling && m_uMoveUpdates <= kMaxSettleUpdates) break;
            m_Stack.Pop(2);
            CheckArrival(grub, nNode);
            break;
        }
        case kAICommand_Move_ShotWalk: {
            m_Stack.Pop(1);
            const ShotRecord* pShot = m_ShotMan.GetSelectedShot();
            if (!pShot) {
                QelAssertFailed(__FILE__, __LINE__, "pBestShot != 0");
                break;
            }
            if (static_cast<int32_t>(pShot->uNode) < m_NodeMan.GetNumNodes()) PushPath(static_cast<int32_t>(pShot->uNode));
            break;
        }
        case kAICommand_Move_RetreatWalk:
            m_Stack.Pop(1);
            PushPath(m_NodeMan.GetBestNode());
            break;
        case kAICommand_Move_CrateWalk: {
            m_Stack.Pop(1);
            const int32_t nBest = m_NodeMan.GetBestNode();
            if (nBest <= 0) {
                m_bCrateWalkFailed = 1;
                break;
            }
            grub.SetThinking(false);
            PushPath(nBest);
            break;
        }
        case kAICommand_Move_JetPack: MoveJetPack(grub); break;
        case kAICommand_Move_Rope:
            // The rope planner accepted the route without a search: its move only starts it again.
            m_Stack.Pop(1);
            m_RopeMan.StartRope(kRopeOrder);
            break;
        case kAICommand_Move_Dig: MoveDig(grub); break;
        default: break;
    }
}

void AIProcessor::MoveWalk(Grub& grub, uint32_t uCode)
{
    const bool bLeft = uCode == kAICommand_Move_WalkLeft;
    const int32_t nNode = static_cast<int32_t>(m_Stack.Peek(-1));
    Press(kAIAction_WalkLeftRight, bLeft ? -1.0f : 1.0f);
    const XVector2f at = grub.GetAvatar().GetPosition();
    const XVector2f node = m_NodeMan.GetNodePosition(nNode);
    const int32_t nParent = m_NodeMan.GetParent(nNode);
    const bool bBlasted = m_NodeMan.GetNodeWasBlasted(nNode) || (nParent >= 0 && m_NodeMan.GetNodeWasBlasted(nParent));
    if (!bBlasted && !grub.IsInState(kGrubState_OnGadget)) {
        const bool bOvershot = bLeft ? at.x < node.x - kArrivalReach : at.x > node.x + kArrivalReach;
        if (m_uMoveUpdates > kMaxWalkUpdates || bOvershot) {
            Replan();
            return;
        }
    }
    if (nParent >= 0 && m_NodeMan.IsInsideNode(nParent, at.x, at.y)) return;

    // Out of the place it started from: the next walk the same way takes over without a stop.
    if (m_Stack.GetCount() >= 4 && m_Stack.Peek(-2) == uCode) {
        m_Stack.Pop(2);
        m_uMoveUpdates = 0;
        return;
    }
    Press(kAIAction_WalkLeftRight, 0.0f);
    m_GrubMan.Flush();
    if (m_uIdleUpdates == 0) return;
    m_Stack.Pop(2);
    m_uMoveUpdates = 0;
    m_uIdleUpdates = 0;
    CheckArrival(grub, nNode);
}

void AIProcessor::MoveJump(Grub& grub, uint32_t uCode)
{
    const uint32_t uNode = m_Stack.Peek(-1);
    const bool bLeft = uCode == kAICommand_Move_JumpLeft || uCode == kAICommand_Move_FlipLeft;
    const bool bFlip = uCode == kAICommand_Move_FlipLeft || uCode == kAICommand_Move_FlipRight;
    const uint32_t uPress = bLeft ? kAICommand_Pad_PressLeft : kAICommand_Pad_PressRight;
    const uint32_t uWaitFacing = bLeft ? kAICommand_Wait_FacingLeft : kAICommand_Wait_FacingRight;
    const int32_t nFacing = bLeft ? 0 : 1;
    m_Stack.Pop(2);

    // Pushed last first: the sequence runs from the turn (when needed) to the check.
    m_Stack.Push(uNode);
    m_Stack.Push(kAICommand_Move_CheckResult);
    m_Stack.Push(kAICommand_Wait_GrubIdle);
    if (bFlip) {
        m_Stack.Push(kAICommand_Wait_GrubOnGround_ReleaseInputs);
        m_Stack.Push(kAICommand_Wait_GrubNotOnGround);
        m_Stack.Push(kAICommand_Pad_ReleaseJump);
        m_Stack.Push(kAICommand_Pad_PressJump);
        m_Stack.Push(uPress);
        m_Stack.Push(kAICommand_Wait_OneUpdate);
        m_Stack.Push(kAICommand_Pad_ReleaseJump);
        m_Stack.Push(kAICommand_Pad_PressJump);
    } else {
        m_Stack.Push(kAICommand_Pad_ReleaseJump);
        for (int n = 0; n < 3; ++n) m_Stack.Push(kAICommand_Wait_OneUpdate);
        m_Stack.Push(kAICommand_Pad_PressJump);
    }
    if (grub.GetFacing() != nFacing) {
        m_Stack.Push(uWaitFacing);
        m_Stack.Push(uPress);
    }
}

void AIProcessor::PlanFlight(const Grub& grub)
{
    // The route of the chosen destination: the search of the shot's test may have ended on
    // another candidate's.
    m_PathSearch.ResetAll();
    const ShotRecord* pShot = m_ShotMan.GetSelectedShot();
    if (!pShot) {
        QelAssertFailed(__FILE__, __LINE__, "pBestShot != 0");
        return;
    }
    const XVector2f at = grub.GetAvatar().GetPosition();
    m_PathSearch.Start(at.x, at.y, pShot->vTarget.x, pShot->vTarget.y);
    if (m_PathSearch.Search(m_PathSearch.MaxSearchSteps())) m_PathSearch.BuildPath();
}

void AIProcessor::MoveJetPack(Grub& grub)
{
    if (m_uMoveUpdates == 1) PlanFlight(grub);
    AIStack& path = m_PathSearch.GetPath();
    const XVector2f at = grub.GetAvatar().GetPosition();
    float x = at.x;
    float y = at.y;
    while (!path.IsEmpty()) {
        m_PathSearch.PositionOf(static_cast<int32_t>(path.Peek(0)), x, y);
        if (std::fabs(x - at.x) > kWaypointReach || std::fabs(y - at.y) > kWaypointReach) break;
        path.Pop(1);
    }
    // Landed, or flown as long as any move may last.
    if (path.IsEmpty() || m_uIdleUpdates > kMaxFlightIdleUpdates || m_uMoveUpdates > kMaxSettleUpdates) {
        Press(kAIAction_WalkLeftRight, 0.0f);
        Press(kAIAction_AimUpDown, 0.0f);
        m_Stack.Pop(1);
        return;
    }
    // Sideways towards the waypoint, and boosting while it lies above.
    const float fSideways = x < at.x - kArrivalReach ? -1.0f : (x > at.x + kArrivalReach ? 1.0f : 0.0f);
    Press(kAIAction_WalkLeftRight, fSideways);
    Press(kAIAction_AimUpDown, y > at.y ? 1.0f : 0.0f);
}

void AIProcessor::MoveDig(const Grub& grub)
{
    const ShotRecord* pShot = m_ShotMan.GetSelectedShot();
    if (!pShot) {
        QelAssertFailed(__FILE__, __LINE__, "pBestShot != 0");
        m_Stack.Pop(1);
        return;
    }
    if (m_uMoveUpdates == 1) {
        m_fDigDistance = -1.0f;
        m_fDigLand = 0.0f;
        m_uDigStalls = 0;
        m_uDigDeepUpdates = 0;
    }
    const XVector2f at = grub.GetAvatar().GetPosition();
    const float dx = pShot->vTarget.x - at.x;
    const float dy = pShot->vTarget.y - at.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // No closer than the update before counts: a creature held in place stalls too.
    m_uDigStalls = m_fDigDistance >= 0.0f && !(d < m_fDigDistance) ? m_uDigStalls + 1 : 0;
    const AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    const float fLand = pMap ? static_cast<float>(pMap->GetScore(at.y, at.x, kPass_StoreBlurredLand)) : 0.0f;
    if (m_fDigLand > kDigDeepLand) ++m_uDigDeepUpdates;
    const bool bThrough = m_uDigDeepUpdates > kDigDeepUpdates && m_fDigLand - fLand > kDigBreakThrough;
    m_fDigDistance = d;
    m_fDigLand = fLand;
    if (m_uDigStalls <= kMaxDigStalls && !bThrough) return;
    // A press and release of Fire put the tool away.
    m_Stack.Pop(1);
    m_Stack.Push(kAICommand_Pad_ReleaseFire);
    m_Stack.Push(kAICommand_Pad_PressFire);
}
