// The turn processor's Think commands: the decisions of a computer turn. They look at the
// situation, search the movement graph, try each equipment by simulation and choose the shot,
// and later choose where to retreat. Each runs inside the world simulation's bracket, so what it
// tries is undone before the real game goes on; one that works in units (node tests, candidate
// shots) does one an update under the service's budget and stays on the stack until it is done.

#include "Grubs/AI/AIProcessor.h"

#include "Grubs/AI/AICommands.h"
#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/PhysicsMan.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// The searches' limits: (tests, nodes).
constexpr int32_t kSearchTests = 250;
constexpr int32_t kQuickRetreatTests = 30;
constexpr int32_t kRetreatNodes = 15;
constexpr int32_t kFullRetreatTests = 75;
constexpr int32_t kFullRetreatTestsPerSecond = 20;
constexpr uint8_t kLongRetreat = 4;
constexpr int32_t kDynamiteTests = 100;
// The allowance counts at most this many seconds of the turn.
constexpr float kAllowanceSeconds = 9.0f;
constexpr float kAllowanceDivisor = 6.0f;
// The equipment list is drawn again while no good shot is held this early in the turn.
constexpr uint32_t kRedrawBefore = 7000;
// The escape from under an object: its searches' limits (tests, nodes).
constexpr int32_t kEscapeTests = 20;
constexpr int32_t kEscapeNodes = 6;

uint32_t TurnTeam()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    return pTurn ? pTurn->GetCurrentTeam() : ~0u;
}

bool TeamHasAmmo(uint32_t uEquip)
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const uint32_t uTeam = TurnTeam();
    return pTeams && uTeam < kMaxTeamsPerRound && pTeams->GetAmmo(static_cast<int32_t>(uTeam), uEquip) != 0;
}

// Seconds of the turn left, from the turn statistics; a time that has run out (or was never
// set) counts as none, so the comparisons on it end.
float TurnSecondsLeft()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nLeft = pTurn ? pTurn->GetTurnTime() : 0;
    return nLeft > 0 ? static_cast<float>(nLeft) / 1000.0f : 0.0f;
}

// Restores the engine's switches a command set for its work, on every road out.
class TestEquipGuard
{
public:
    explicit TestEquipGuard(uint32_t uEquip)
    {
        // Collisions stay on for the equipment whose effect is a push by contact.
        m_bPause = uEquip != kEquip_GrubCharm && uEquip != kEquip_Electromagnet && uEquip != kEquip_ChargingBison;
        if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->RegisterInPlayForSimulation();
        if (PhysicsMan* pPhysics = PhysicsMan::GetInstance(); pPhysics && m_bPause) pPhysics->SetPhysicsPaused(true);
    }
    ~TestEquipGuard()
    {
        if (PhysicsMan* pPhysics = PhysicsMan::GetInstance(); pPhysics && m_bPause) pPhysics->SetPhysicsPaused(false);
    }
    TestEquipGuard(const TestEquipGuard&) = delete;
    TestEquipGuard& operator=(const TestEquipGuard&) = delete;

private:
    bool m_bPause = false;
};

// The gadget manager's enable flag off while a retreat searches.
class GadgetsDisabled
{
public:
    GadgetsDisabled()
    {
        if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->SetEnabled(false);
    }
    ~GadgetsDisabled()
    {
        if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->SetEnabled(true);
    }
    GadgetsDisabled(const GadgetsDisabled&) = delete;
    GadgetsDisabled& operator=(const GadgetsDisabled&) = delete;
};

}  // namespace

// ---- Measures -----------------------------------------------------------------------------------

bool AIProcessor::CanCurrentGrubMove()
{
    const Grub* pGrub = CurrentGrub();
    return pGrub && !pGrub->HasFlag(kGF_MovementLocked);
}

int32_t AIProcessor::GetNodeSearchAllowance() const
{
    const Grub* pGrub = CurrentGrub();
    const GrubStats* pStats = GrubStats::GetInstance();
    const float fSpeed = pGrub && pStats ? pStats->GetStat(pGrub->GetGrubIndex(), kGrubStat_WalkSpeed) : 0.0f;
    const float fTurnTime = static_cast<float>(MatchSpec::GetCurrentRoundTurnTime());
    const float fLeft = std::min(fTurnTime - static_cast<float>(m_TurnClock) / 1000.0f - 1.0f, kAllowanceSeconds);
    if (!(fLeft > 0.0f) || !(fSpeed > 0.0f)) return 0;
    return static_cast<int32_t>(fSpeed / kAllowanceDivisor * fLeft);
}

int32_t AIProcessor::GetFullRetreatTests() const
{
    const Grub* pGrub = CurrentGrub();
    const uint32_t uEquip = pGrub ? static_cast<uint32_t>(pGrub->GetEquip()) : 0;
    const uint8_t uRetreat = uEquip < kEquip_Max ? MatchSpec::GetCurrentRoundRetreatTime(uEquip) : 0;
    return uRetreat < kLongRetreat ? kFullRetreatTestsPerSecond * uRetreat : kFullRetreatTests;
}

// ---- The node search ----------------------------------------------------------------------------

bool AIProcessor::RunNodeSearch(int32_t nTests, int32_t nNodes)
{
    const bool bFirst = m_CurrentCommand != m_PreviousCommand;
    if (bFirst) {
        const Grub* pGrub = CurrentGrub();
        if (!pGrub) return true;
        const XVector2f at = pGrub->GetAvatar().GetPosition();
        m_NodeMan.StartSearch(nTests, at.x, at.y, nNodes);
    } else {
        m_Simulation.RestoreActiveGrub();
    }
    for (;;) {
        if (m_Owner.ConsumeStep()) {
            m_Simulation.SaveActiveGrub();
            return false;
        }
        if (m_NodeMan.SearchStep()) return true;
    }
}

// ---- The commands -------------------------------------------------------------------------------

bool AIProcessor::RunThinkCommand(uint32_t uCode)
{
    switch (uCode) {
        case kAICommand_Think_Start: m_Stack.Pop(1); break;
        case kAICommand_Think_Reset: ThinkReset(); break;
        case kAICommand_Think_Search:
            if (!CanCurrentGrubMove()) {
                m_Stack.Pop(1);
                m_Stack.Push(kAICommand_Think_NoSearch);
            } else if (RunNodeSearch(kSearchTests, GetNodeSearchAllowance())) {
                m_NodeMan.ScoreNodes();
                m_Stack.Pop(1);
            }
            break;
        case kAICommand_Think_NoSearch: {
            m_Stack.Pop(1);
            if (const Grub* pGrub = CurrentGrub()) {
                const XVector2f at = pGrub->GetAvatar().GetPosition();
                m_NodeMan.AddSingleNode(at.x, at.y);
                m_NodeMan.ScoreNodes();
            }
            break;
        }
        case kAICommand_Think_PickEquip: ThinkPickEquip(); break;
        case kAICommand_Think_TestPassTurn:
            m_Stack.Pop(1);
            if (m_ShotMan.GetNumGoodShots() > 0) break;
            m_Stack.Push(kEquip_PassTurn);
            m_Stack.Push(kAICommand_Think_TestEquip);
            break;
        case kAICommand_Think_TestGrubSelect:
            m_Stack.Pop(1);
            if (m_bGrubSwitched || !TeamHasAmmo(kEquip_GrubSelect)) break;
            m_Stack.Push(kEquip_GrubSelect);
            m_Stack.Push(kAICommand_Think_TestEquip);
            break;
        case kAICommand_Think_TestEquip: ThinkTestEquip(); break;
        case kAICommand_Think_ForbidUtilities:
            m_Stack.Pop(1);
            for (const uint32_t uEquip : {kEquip_JetPack, kEquip_Teleport, kEquip_GrappleRope, kEquip_GrubCharm})
                m_PriorityList.ClearEntry(static_cast<int32_t>(uEquip));
            break;
        case kAICommand_Think_FindBestShot:
            m_Stack.Pop(1);
            m_Stack.Push(kAICommand_Think_ChooseShot);
            m_Stack.Push(kAICommand_Think_TestPassTurn);
            m_Stack.Push(kAICommand_Think_TestGrubSelect);
            m_Stack.Push(kAICommand_Think_PickEquip);
            if (!m_bCrateWalkFailed) m_Stack.Push(kAICommand_Think_Search);
            if (TeamHasAmmo(kEquip_WaterStrike) || TeamHasAmmo(kEquip_WaterBomb)) m_Stack.Push(kAICommand_Think_FindWaterBuckets);
            m_Stack.Push(kAICommand_Think_Reset);
            m_Stack.Push(kAICommand_Think_Start);
            m_bCrateWalkFailed = 0;
            break;
        case kAICommand_Think_RedoFindBestShot:
            m_Stack.Pop(1);
            for (const uint32_t uCommand : {kAICommand_Think_ChooseShot, kAICommand_Think_TestPassTurn, kAICommand_Think_TestGrubSelect,
                                            kAICommand_Think_PickEquip, kAICommand_Think_NoSearch, kAICommand_Think_Reset,
                                            kAICommand_Think_Start})
                m_Stack.Push(uCommand);
            break;
        case kAICommand_Think_FindNextShot: {
            m_Stack.Pop(1);
            const ShotRecord* pShot = m_ShotMan.GetSelectedShot();
            m_Stack.Push(kAICommand_Think_ChooseShot);
            m_Stack.Push(pShot ? pShot->EquipID : kEquip_Nothing);
            for (const uint32_t uCommand : {kAICommand_Think_TestEquip, kAICommand_Think_Search, kAICommand_Think_Reset,
                                            kAICommand_Think_Start})
                m_Stack.Push(uCommand);
            break;
        }
        case kAICommand_Think_CrateSearch:
            if (!CanCurrentGrubMove()) {
                m_Stack.Pop(1);
            } else if (RunNodeSearch(kSearchTests, GetNodeSearchAllowance())) {
                m_NodeMan.ScoreCrateNodes();
                m_Stack.Pop(1);
                m_Stack.Push(kAICommand_Move_CrateWalk);
            }
            break;
        case kAICommand_Think_AssessSituation: ThinkAssessSituation(); break;
        case kAICommand_Think_CheckUnderPhysObj: ThinkCheckUnderObject(); break;
        case kAICommand_Think_FindEscapeRoute: ThinkFindEscapeRoute(); break;
        case kAICommand_Think_RetreatQuick: {
            m_TurnPhase = 2;
            if (!CanCurrentGrubMove()) {
                m_Stack.Pop(1);
                break;
            }
            GadgetsDisabled disabled;
            if (!RunNodeSearch(kQuickRetreatTests, kRetreatNodes)) break;
            m_Stack.Pop(1);
            m_Stack.Push(kAICommand_Think_RetreatFull);
            m_NodeMan.ScoreQuickRetreat();
            const AINode& root = m_NodeMan.GetNode(0);
            // The creature stands in danger where it is: it walks at once.
            if (root.afTerms[kNodeScore_ExplosionRisk] < 0.0f || root.afTerms[kNodeScore_GrenadeTrapRisk] < 0.0f)
                m_Stack.Push(kAICommand_Move_RetreatWalk);
            break;
        }
        case kAICommand_Think_RetreatFull: {
            m_TurnPhase = 2;
            if (!CanCurrentGrubMove()) {
                m_Stack.Pop(1);
                break;
            }
            GadgetsDisabled disabled;
            if (!RunNodeSearch(GetFullRetreatTests(), kRetreatNodes)) break;
            m_Stack.Pop(1);
            m_NodeMan.ScoreRetreat();
            m_Stack.Push(kAICommand_Move_RetreatWalk);
            break;
        }
        case kAICommand_Think_Dynamite:
            m_TurnPhase = 2;
            if (RunNodeSearch(kDynamiteTests, kRetreatNodes)) m_Stack.Pop(1);
            break;
        case kAICommand_Think_ScoreDynamiteWalk:
            m_Stack.Pop(1);
            m_NodeMan.ScoreRetreat();
            break;
        case kAICommand_Think_ChooseShot: ThinkChooseShot(); break;
        case kAICommand_Think_FindWaterBuckets: m_Stack.Pop(1); break;
        // Debug commands have no handler.
        default: return false;
    }
    return true;
}

void AIProcessor::ThinkReset()
{
    m_Stack.Pop(1);
    const Grub* pGrub = CurrentGrub();
    if (pGrub && m_ShotMan.FindTargets(*pGrub)) {
        m_ShotMan.ResetShotTables();
        m_PriorityList.Build();
        return;
    }
    // Nobody to shoot at: the computer plays nothing more this turn.
    m_Stack.Clear();
}

void AIProcessor::ThinkPickEquip()
{
    if (m_CurrentCommand != m_PreviousCommand && m_PreviousCommand != kAICommand_Think_TestEquip)
        m_fThinkBudget = std::max(TurnSecondsLeft() - m_ShotMan.GetTimeOut(), kMinThinkBudget);
    if (m_bInTurn && TurnSecondsLeft() < m_fThinkBudget && m_ShotMan.GetNumGoodShots() > 0) {
        m_Stack.Pop(1);
        return;
    }
    AIInfluenceMap* pMap = AIInfluenceMap::GetInstance();
    const float fDraw = pMap ? pMap->RandomUnit() : 1.0f;
    if (fDraw < m_ShotMan.GetSearchConfidence()) {
        m_Stack.Pop(1);
        return;
    }
    int32_t nEquip = 0;
    if (!m_PriorityList.PickNext(nEquip)) {
        m_Stack.Push(static_cast<uint32_t>(nEquip));
        m_Stack.Push(kAICommand_Think_TestEquip);
        return;
    }
    if (m_TurnClock < kRedrawBefore && m_ShotMan.GetNumGoodShots() == 0) {
        m_PriorityList.Build();
        return;
    }
    m_Stack.Pop(1);
}

void AIProcessor::ThinkTestEquip()
{
    const uint32_t uEquip = m_Stack.Peek(-1);
    TestEquipGuard guard(uEquip);
    bool bDone = false;
    if (m_CurrentCommand != m_PreviousCommand) {
        bDone = m_ShotMan.BeginTest(uEquip, m_TurnClock);
        if (!bDone) m_ShotMan.UpdateTest(uEquip);
    } else {
        while (!m_Owner.ConsumeStep()) {
            if (m_ShotMan.StartTest(uEquip)) {
                bDone = true;
                break;
            }
            m_ShotMan.UpdateTest(uEquip);
        }
    }
    if (!bDone) return;
    m_Stack.Pop(2);
    if (m_TurnPhase == 1 && m_ShotMan.HasNoShot()) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"whoops!\"");
        Replan();
    }
}

void AIProcessor::ThinkChooseShot()
{
    m_ShotMan.ChooseShot(static_cast<uint32_t>(m_Owner.GetPreferredWeapon()));
    if (ShotRecord* pShot = m_ShotMan.GetSelectedShot()) m_ShotMan.ApplyPowerError(*pShot);
    m_Stack.Pop(1);
}

void AIProcessor::ThinkAssessSituation()
{
    m_bShotPlanned = 0;
    m_Stack.Pop(1);
    m_OverheadObject = FindOverheadObject();
    if (m_OverheadObject.IsValid()) {
        // The creature is chosen as it is, then gets out from under the object. It can move only
        // in its turn: in the hot seat its moves would fail and the replan that follows has no
        // turn to plan for, so the hot seat ends first.
        PushInOrder({kAICommand_Wait_OneSecond, kAICommand_Pad_PressGrubSelectSelect, kAICommand_Wait_OneSecond,
                     kAICommand_Pad_ReleaseGrubSelectSelect, kAICommand_Pad_CancelHotseat, kAICommand_Wait_InTurn,
                     kAICommand_Think_CheckUnderPhysObj});
        return;
    }
    const uint32_t uTeam = TurnTeam();
    if (!m_bGrubSwitched && uTeam < MatchSpec::GetNumTeams() && MatchSpec::GetSelectGrub(uTeam)) {
        // The team chooses its creature after the hot seat: the choice is confirmed with the
        // creature it starts from.
        PushInOrder({kAICommand_Wait_OneSecond, kAICommand_Pad_PressGrubSelectSelect, kAICommand_Wait_OneSecond,
                     kAICommand_Pad_ReleaseGrubSelectSelect});
        m_bGrubSelectPending = 1;
    }
    m_Stack.Push(kAICommand_Wait_GrubSelectReady);
    m_Stack.Push(kAICommand_Pad_CancelHotseat);
}

// ---- Out from under an object -------------------------------------------------------------------

AvatarHandle AIProcessor::FindOverheadObject() const
{
    const Grub* pGrub = CurrentGrub();
    if (!pGrub || pGrub->HasFlag(kGF_BodyOnTop)) return {};
    const GrubStats* pStats = GrubStats::GetInstance();
    const uint32_t uIndex = static_cast<uint32_t>(pGrub->GetGrubIndex());
    const float fHalfWidth = pStats ? pStats->GetStat(uIndex, kGrubStat_CollisionBoxWidth) : 0.0f;
    const float fHeight = pStats ? pStats->GetStat(uIndex, kGrubStat_CollisionBoxHeight) : 0.0f;
    const XVector2f at = pGrub->GetAvatar().GetPosition();
    for (const float x : {at.x - fHalfWidth, at.x, at.x + fHalfWidth}) {
        AvatarHandle object;
        if (AINodeMan::FindObjectAbove(x, at.y + fHeight + 1.0f, at.y + AINodeMan::kObjectAboveReach, object) && object.IsUpdated()) return object;
    }
    return {};
}

void AIProcessor::ThinkCheckUnderObject()
{
    // Every look counts as an attempt, the object gone or not, so the escape ends within its
    // attempts even when something else stays over the creature.
    if (m_uEscapeAttempts >= kMaxEscapeAttempts) {
        m_OverheadObject.Invalidate();
        m_uEscapeAttempts = 0;
        m_Stack.Pop(1);
        return;
    }
    if (m_OverheadObject.IsValid()) {
        ++m_uEscapeAttempts;
        m_Stack.Push(kAICommand_Wait_OneSecond);
        m_Stack.Push(kAICommand_Think_FindEscapeRoute);
        return;
    }
    const Grub* pGrub = CurrentGrub();
    AvatarHandle object;
    const XVector2f at = pGrub ? pGrub->GetAvatar().GetPosition() : XVector2f{0.0f, 0.0f};
    if (pGrub && AINodeMan::FindObjectAbove(at.x, at.y, at.y + AINodeMan::kObjectAboveReach, object)) {
        ++m_uEscapeAttempts;
        m_Stack.Push(kAICommand_Think_FindEscapeRoute);
        return;
    }
    m_uEscapeAttempts = 0;
    m_Stack.Pop(1);
}

void AIProcessor::ThinkFindEscapeRoute()
{
    if (!m_OverheadObject.IsValid()) m_OverheadObject.Invalidate();
    if (!CanCurrentGrubMove()) {
        m_Stack.Pop(1);
        return;
    }
    if (!RunNodeSearch(kEscapeTests, kEscapeNodes)) return;
    m_Stack.Pop(1);
    m_NodeMan.ScoreEscapeNodes();
    const int32_t nBest = m_NodeMan.GetBestNode();
    if (nBest <= 0) return;
    const XVector2f best = m_NodeMan.GetNodePosition(nBest);
    const Grub* pGrub = CurrentGrub();
    const float fObjectX = m_OverheadObject.IsValid() ? m_OverheadObject.GetPosition().x
                                                      : (pGrub ? pGrub->GetAvatar().GetPosition().x : best.x);
    // Away from the object: a jump when that reaches the place, else the path there.
    const bool bLeft = fObjectX > best.x;
    if (m_NodeMan.GetParent(nBest) == 0 && m_NodeMan.GetMove(nBest) == static_cast<int32_t>(bLeft ? kAIMove_JumpLeft : kAIMove_JumpRight)) {
        m_Stack.Push(static_cast<uint32_t>(nBest));
        m_Stack.Push(bLeft ? kAICommand_Move_JumpLeft : kAICommand_Move_JumpRight);
        m_uMoveUpdates = 0;
        m_uIdleUpdates = 0;
        m_bNewMove = 1;
        return;
    }
    PushPath(nBest);
}
