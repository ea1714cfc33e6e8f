/*
 * Steps the turns of a round as a state machine. An update first lets the computer player act,
 * then checks whether play must be left, then runs the work of the current main state. Waiting
 * states poll IsWorldSettled, and changes of state go through SetMainState, which keeps the
 * computer player's flags in step. Three states share one damage procedure that advances over
 * several updates by way of m_SubState. Clocks, damage marks and the retreat request are held in
 * BaseTurnStats, while the turn ender's signal decides when a turn is finished.
 */
#include "Grubs/Flow/TurnLogic.h"

#include "Grubs/AI/AIMan.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseRoundEnder.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/KnockOutHelper.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/ReplayPopUp.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GadgetMan.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/DynamicWaterEmitterMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Runtime.h"
#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(TurnLogic, BaseTurnLogic, XEntityClass, &CLSID_TurnLogic);

// Both words use -1 for none, because 0 is a valid creature index to the damage procedure.
TurnLogic::TurnLogic()
{
    m_live.m_DamageGrub = -1;
    m_live.m_CameraRequest = -1;
}

TurnLogic::~TurnLogic()
{
    // Pairs with RegisterInput in Start, but also runs for an object that was never started.
    UnregisterInput();
}

void TurnLogic::Start()
{
    // The base start comes first because the turn statistics are made there.
    BaseTurnLogic::Start();
    SetMainState(kMainState_Born);
    m_live.m_SubState = 0;
    // The round time setting is multiplied by 60000 to give the milliseconds that TickClocks
    // counts down: a setting of 20 becomes 1200000.
    if (BaseRoundStats* pRound = BaseRoundStats::GetInstance())
        pRound->SetRoundTimeLeft(static_cast<uint32_t>(MatchSpec::GetCurrentRoundRoundTime()) * 60000u);
    if (QelScript::IsInitialised()) {
        static const uint32_t c_uDelay = QelScript::HashName("DelayNextTurn");
        // A value left true would hold the first turn in UpdateDelayNextTurn. The value is reset
        // only where the store already has it; it is not created here.
        if (QelScript::GetStore()->Find(c_uDelay)) QelScript::FindInStore(c_uDelay).SetBool(false);
    }
    m_live.m_Reserved = 0;
    m_live.m_CameraRequest = -1;
    // A team that chooses its creature sees the first candidate at once and is done on confirming.
    if (GadgetMan* pGadgets = GadgetMan::GetInstance()) pGadgets->SetGrubSelectFlags(true, true);
    RegisterInput();
}

// The state is passed to the computer player as an argument because m_MainState still holds the
// old one at that point. m_SubState is not touched, so a caller that needs a particular step sets
// it itself.
void TurnLogic::SetMainState(int32_t nState)
{
    TellComputerPlayerState(nState);
    m_live.m_MainState = nState;
}

void TurnLogic::OnPostRestore()
{
    SetupMusic();
    // A restore puts m_MainState back without passing through SetMainState, so the computer player
    // has to be told separately.
    TellComputerPlayerState(m_live.m_MainState);
}

// All three flags are written on each call, so entering a state also clears the flag of the one
// before it. In TurnSettle, for example, all three are false.
void TurnLogic::TellComputerPlayerState(int32_t nState)
{
    AIMan* pAI = AIMan::GetInstance();
    if (!pAI) return;
    AIProcessor& processor = pAI->GetProcessor();
    processor.SetHotSeat(nState == kMainState_HotSeat);
    processor.SetInTurn(nState == kMainState_Turn);
    processor.SetRetreat(nState == kMainState_Retreat);
}

void TurnLogic::EndComputerTurn()
{
    if (AIMan* pAI = AIMan::GetInstance()) pAI->GetProcessor().EndTurn();
}

void TurnLogic::SetComputerGrubSelectPending(bool bPending)
{
    if (AIMan* pAI = AIMan::GetInstance()) pAI->GetProcessor().SetGrubSelectPending(bPending);
}

void TurnLogic::RaiseScriptEvent(const char* pszEvent)
{
    // Levels hook the events; without a script runtime nobody waits on them.
    if (QelScript::IsInitialised()) QelScript::RunFibres(QelScript::HashName(pszEvent));
}

// Any signal other than None counts as a verdict; a round without an ender has none.
bool TurnLogic::RoundEnderHasVerdict()
{
    const BaseRoundEnder* pEnder = BaseRoundEnder::GetInstance();
    return pEnder && !pEnder->IsSignalled(kSignal_None);
}

void TurnLogic::SignalTurnEnder(int32_t nSignal)
{
    if (BaseFlowEnder* pEnder = GetEnder()) pEnder->Signal(nSignal);
}

// Compares for exactly this signal, and answers false when there is no turn ender.
bool TurnLogic::TurnEnderHolds(int32_t nSignal) const
{
    return GetEnder() && GetEnder()->GetSignal() == nSignal;
}

bool TurnLogic::TurnEnderIsDone() const
{
    return GetEnder() && GetEnder()->IsSignalled(kSignal_Done);
}

// Missing statistics or a team index out of range answer false, so the turn is treated as a human
// one. The range test also keeps a bad index away from GetIsAI.
bool TurnLogic::IsCurrentTeamAI()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn || pTurn->GetCurrentTeam() >= MatchSpec::GetNumTeams()) return false;
    return MatchSpec::GetIsAI(pTurn->GetCurrentTeam());
}

// ---- The update -------------------------------------------------------------------------------

uint32_t TurnLogic::LogicalUpdate(uint32_t)
{
    StepComputerPlayer();

    // The test stands before the switch so that the current state does no more work once play is
    // to be left. Idle is excluded, or a signal that stays set would call LeavePlay again on each
    // update.
    if (m_live.m_MainState != kMainState_Idle &&
        (TurnEnderHolds(kSignal_Abort) || TurnEnderHolds(kSignal_Stop) || IsSignalled(kSignal_Leave))) {
        LeavePlay();
        return kStep;
    }

    // One state's work runs per update. A state set inside a case does its own work on the next
    // update, 33 ms of step time later.
    switch (m_live.m_MainState) {
        case kMainState_Born:
            if (BaseRoundStats* pRound = BaseRoundStats::GetInstance()) pRound->SetFrameFlag(0);
            if (IsSignalled(kSignal_Prepare)) SetMainState(kMainState_Prepare);
            break;
        case kMainState_Prepare:
            SetSignal(kSignal_Init);
            SetMainState(kMainState_WaitPlay);
            break;
        case kMainState_WaitPlay:
            if (IsSignalled(kSignal_Play)) StartPlay();
            break;
        case kMainState_EnterMatch:
            // UpdateGracePeriod looks for Playing before it lets a verdict end the round. The
            // script event comes after BeginTurn, so fibres waiting on it run with the first turn
            // already begun.
            SetSignal(kSignal_Playing);
            BeginTurn();
            RaiseScriptEvent("OnEnterMatch");
            break;
        case kMainState_BeginTurn: CheckSuddenDeath(); break;
        case kMainState_DropCrates:
            if (IsWorldSettled()) {
                // The next state is set before the crates are dropped, so a round with no crates
                // per turn moves on as well. StartKnockOut then waits for the world to settle
                // again.
                SetMainState(kMainState_StartKnockOut);
                if (MatchSpec::GetCurrentRoundNumCratesPerTurn() != 0) DropCrates();
            }
            break;
        case kMainState_StartKnockOut:
            if (IsWorldSettled()) {
                // The helper is started once on the way into KnockOut; from there UpdateKnockOut
                // only reads its state.
                if (KnockOutHelper* pHelper = KnockOutHelper::GetInstance()) pHelper->BeginTeamTurn();
                SetMainState(kMainState_KnockOut);
            }
            break;
        case kMainState_KnockOut: UpdateKnockOut(); break;
        case kMainState_HotSeat: LeaveHotSeat(); break;
        case kMainState_StartPerks: ReadyGrub(); break;
        case kMainState_ReadyGrub: UpdateReadyGrub(); break;
        case kMainState_Turn: UpdateTurn(); break;
        case kMainState_TurnSettle: UpdateTurnSettle(); break;
        case kMainState_TurnDamage: UpdateTurnDamage(); break;
        case kMainState_Retreat: UpdateRetreat(); break;
        case kMainState_LeaveTurn:
            if (IsWorldSettled()) EndOfAction();
            break;
        case kMainState_EndDamage: UpdateEndDamage(); break;
        case kMainState_EndSettle:
            if (IsWorldSettled()) {
                // EndDamage precedes this state, so the replay closes after the damage and the
                // deaths it caused have come to rest.
                if (ReplayMan* pReplay = ReplayMan::GetInstance()) pReplay->End();
                m_live.m_SubState = 0;
                SetMainState(kMainState_ReplayPopup);
            }
            break;
        case kMainState_ReplayPopup:
            if (IsWorldSettled()) {
                if (ReplayPopUpIsActive()) ReplayPopUpStop();
                SetMainState(kMainState_WaterRise);
            }
            break;
        case kMainState_WaterRise: RiseWater(); break;
        case kMainState_WaterSettle:
            if (IsWorldSettled()) {
                // Starts the damage procedure from its first step, so damage added since EndDamage
                // is taken before the end perks are applied.
                m_live.m_SubState = 1;
                SetMainState(kMainState_EndPerks);
            }
            break;
        case kMainState_EndPerks: UpdateEndPerks(); break;
        case kMainState_DelayedEnd: DelayedEndOfTurn(); break;
        case kMainState_DelayNextTurn: UpdateDelayNextTurn(); break;
        case kMainState_GracePeriod: UpdateGracePeriod(); break;
        case kMainState_Idle: break;
        default: QelAssertFailed(__FILE__, __LINE__, "Invalid Main State"); break;
    }
    return kStep;
}

// Play leads to the hot seat and Nobody skips straight to leaving the turn. In any other helper
// state the machine stays here and asks again on the next update.
void TurnLogic::UpdateKnockOut()
{
    // The helper steps itself as a task of the round; a round without one plays the turn.
    const KnockOutHelper* pHelper = KnockOutHelper::GetInstance();
    const uint32_t uState = pHelper ? pHelper->GetState() : KnockOutHelper::kState_Play;
    if (uState == KnockOutHelper::kState_Play) {
        EnterHotSeat();
    } else if (uState == KnockOutHelper::kState_Nobody) {
        LeaveTurn();
    }
}

void TurnLogic::UpdateReadyGrub()
{
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const uint32_t uTeam = pTurn ? pTurn->GetCurrentTeam() : ~0u;
    if (uTeam < MatchSpec::GetNumTeams() && MatchSpec::GetSelectGrub(uTeam)) {
        // The choice is the gadget manager's selection helper's; without it the choice is made.
        GadgetMan* pGadgets = GadgetMan::GetInstance();
        if (pGadgets) pGadgets->UpdateGrubSelect();
        if (!pGadgets || !pGadgets->IsGrubSelectActive()) {
            BeginGrubControl();
            // Once control has been handed over, the expiry test below must not run for this state
            // any more. If the state is unchanged, the clock goes on as usual.
            if (m_live.m_MainState != kMainState_ReadyGrub) return;
        }
    }
    TickClocks();
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const bool bSurrendered = pTeams && pTeams->HasTeamSurrendered(static_cast<int32_t>(uTeam));
    // Choosing a creature uses up turn time. The turn ends here when the time reaches zero, when
    // the team has surrendered, or when there are no statistics to read.
    if (pTurn && pTurn->GetTurnTime() != 0 && !bSurrendered) return;
    SignalTurnEnder(kSignal_Done);
    LeaveTurn();
}

void TurnLogic::UpdateTurn()
{
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Runs before the clock is counted down, so a turn time that reaches zero in this pass is
    // noticed on the next one.
    CheckRoundEnder();
    TickClocks();
    if (!pTurn) return;

    // The second action flag says the creature acted since the last pass.
    if (pTurn->GetActionFlag(1) == 0) {
        // Idle time grows by 33 a pass, so the 10000 limit below is reached on the 304th pass
        // without action, at 10032.
        pTurn->SetIdleTime(pTurn->GetIdleTime() + kStep);
    } else {
        pTurn->SetActionFlag(1, 0);
        SetFlag(kTurnFlag_WarnedIdle, false);
        pTurn->SetIdleTime(0);
    }

    const bool bHuman = !IsCurrentTeamAI();
    if (!pTurn->GetRetreatAsked() && bHuman) {
        const uint32_t uLeft = static_cast<uint32_t>(pTurn->GetTurnTime());
        GrubGroupMan* pGroup = GrubGroupMan::GetInstance();
        // The flags make each warning sound once, and are set even without a group manager. A turn
        // that starts with 4000 ms left passes both tests in the same pass.
        if (uLeft < 15000 && !HasTurnFlag(kTurnFlag_Warned15s)) {
            if (pGroup) pGroup->OnShortOnTime();
            SetFlag(kTurnFlag_Warned15s, true);
        }
        if (uLeft < 5000 && !HasTurnFlag(kTurnFlag_Warned5s)) {
            if (pGroup) pGroup->OnFiveSecondsLeft();
            SetFlag(kTurnFlag_Warned5s, true);
        }
    }
    // An action clears the flag above, so the scene can play again after another 10 seconds of
    // idling. While the turn is busy the scene is held back, not dropped.
    if (bHuman && !HasTurnFlag(kTurnFlag_WarnedIdle) && pTurn->GetIdleTime() >= 10000 && !pTurn->GetBusy()) {
        SetFlag(kTurnFlag_WarnedIdle, true);
        PlayDirectorScene("Bored");
    }

    // The order sets the priority: a finished turn wins over a retreat, and a retreat over damage
    // waiting to be shown.
    if (TurnEnderIsDone()) {
        LeaveTurn();
    } else if (pTurn->GetRetreatAsked()) {
        EnterRetreat();
    } else if (pTurn->GetDamaged(0)) {
        SetMainState(kMainState_TurnSettle);
    }
}

void TurnLogic::CheckRoundEnder()
{
    // An Abort must survive until the leave check in LogicalUpdate sees it, so Done is not
    // signalled over it.
    if (TurnEnderHolds(kSignal_Abort)) return;
    if (RoundEnderHasVerdict()) SignalTurnEnder(kSignal_Done);
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Time running out does not end the turn here while something is busy or once a retreat was
    // asked for; UpdateRetreat has its own test for the latter.
    if (pTurn && !pTurn->GetBusy() && !pTurn->GetRetreatAsked() && pTurn->GetTurnTime() == 0) {
        SignalTurnEnder(kSignal_Done);
        // Boredom is added for time that ran out, not for a verdict of the round ender alone.
        if (StatsMan* pStats = StatsMan::GetInstance()) pStats->AddToTurn(GrubStatRecord::kBoredom, 5);
    }
}

void TurnLogic::UpdateTurnSettle()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // A retreat request cuts the wait short, before the settle test is even made.
    if (pTurn && pTurn->GetRetreatAsked()) {
        EnterRetreat();
        return;
    }
    if (!IsWorldSettled()) return;
    // Switched off for the time the damage is applied; UpdateTurnDamage switches the same node on
    // again.
    if (auto pfn = GetGameHooks().pfnSetInputNodeActive) pfn(1, false);
    m_live.m_SubState = 1;
    SetMainState(kMainState_TurnDamage);
}

void TurnLogic::UpdateTurnDamage()
{
    // False means the damage procedure needs more updates, so everything below runs once, when it
    // has finished.
    if (!ApplyPendingDamage()) return;
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (pTurn) {
        // Left set, the first mark would send UpdateTurn straight back to TurnSettle.
        pTurn->SetDamaged(0, 0);
        pTurn->SetDamaged(1, 0);
    }
    if (auto pfn = GetGameHooks().pfnSetInputNodeActive) pfn(1, true);
    RaiseScriptEvent("OnDamageApplied");
    // A lost alliance ends the turn only if fewer than two remain. Of three alliances, losing one
    // leaves two and the creature gets control back; of two, it leaves one and the turn is over.
    const bool bAllianceLost = !CheckLastGrubs();
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if ((bAllianceLost && pTeams && pTeams->CountAlliancesInPlay() < 2) || TurnEnderIsDone()) {
        SignalTurnEnder(kSignal_Done);
        LeaveTurn();
    } else {
        BeginGrubControl();
    }
    // Set on both branches, so it is 1 even when control has gone back to the creature.
    if (pTurn) pTurn->SetTurnOver(1);
}

void TurnLogic::UpdateRetreat()
{
    CheckRoundEnder();
    TickClocks();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // CheckRoundEnder passes over a turn with a retreat asked for, so the expiry is tested here.
    // It follows TickClocks, so a retreat ends in the same pass in which its time reaches zero,
    // busy or not.
    if (pTurn && pTurn->GetTurnTime() == 0) SignalTurnEnder(kSignal_Done);
    if (TurnEnderIsDone()) LeaveTurn();
}

void TurnLogic::UpdateEndDamage()
{
    if (!ApplyPendingDamage()) return;
    // The result is not needed, as EndSettle follows either way. Here the check comes before the
    // script event, the reverse of UpdateTurnDamage.
    CheckLastGrubs();
    RaiseScriptEvent("OnDamageApplied");
    SetMainState(kMainState_EndSettle);
}

void TurnLogic::UpdateEndPerks()
{
    if (ApplyPendingDamage()) ApplyEndPerks();
}

// Either the script value or the statistics can hold the turn back. Both are read again on each
// update, so a script that sets DelayNextTurn has to clear it before play goes on.
void TurnLogic::UpdateDelayNextTurn()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const bool bDelayed = ReadDelayNextTurn() || (pTurn && pTurn->GetDelayedEndOfTurn());
    if (!bDelayed) EnterGracePeriod();
}

void TurnLogic::UpdateGracePeriod()
{
    TickClocks();
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (pTurn && pTurn->GetTurnTime() != 0) return;
    // A verdict becomes the Leave signal only while the round is playing; the test below then acts
    // on it in the same pass. Without it the next turn begins.
    if (IsSignalled(kSignal_Playing) && RoundEnderHasVerdict()) SetSignal(kSignal_Leave);
    if (IsSignalled(kSignal_Leave)) {
        LeavePlay();
    } else {
        BeginTurn();
    }
}

// Answers true only when nothing is left to do, and is called once per update until then. With
// creature 4 about to die, step 1 records it, step 2 waits for the world to settle, step 3 kills
// it and returns to step 1, which takes any damage its death caused. Two deaths therefore take two
// rounds.
bool TurnLogic::ApplyPendingDamage()
{
    // A restored step outside the procedure starts it again rather than waiting for ever.
    if (m_live.m_SubState < 1 || m_live.m_SubState > 3) m_live.m_SubState = 1;
    switch (m_live.m_SubState) {
        case 1: {
            // Every creature's pending damage is shown and taken; the first creature left without
            // health then dies, one at a time, each death settling before the next.
            GrubMan* pGrubs = GrubMan::GetInstance();
            if (pGrubs) pGrubs->ApplyAllPendingDamage();
            m_live.m_DamageGrub = pGrubs ? pGrubs->FindGrubAboutToDie() : -1;
            if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnFirstBloodCheck();
            // Both conditions are needed. An unsettled world with nobody dying goes to step 2 and
            // back to step 1, so damage dealt in the meantime is still taken.
            if (IsWorldSettled() && m_live.m_DamageGrub < 0) return true;
            m_live.m_SubState = 2;
            return false;
        }
        case 2:
            if (IsWorldSettled()) m_live.m_SubState = m_live.m_DamageGrub >= 0 ? 3 : 1;
            return false;
        default: {
            const GrubMan* pGrubs = GrubMan::GetInstance();
            // The creature is looked up again by index because updates have passed since step 1.
            // If it cannot be found, the procedure simply starts over.
            if (Grub* pGrub = pGrubs && m_live.m_DamageGrub >= 0 ? pGrubs->GetGrubByIndex(static_cast<uint32_t>(m_live.m_DamageGrub)) : nullptr)
                pGrub->Kill();
            m_live.m_SubState = 1;
            return false;
        }
    }
}

// ---- Clocks and the settle test -----------------------------------------------------------------

namespace {

// Stops at zero instead of wrapping the unsigned value: 34 becomes 1, while 33 and 20 both become
// 0.
uint32_t CountDown(uint32_t uTime)
{
    return uTime <= TurnLogic::kStep ? 0 : uTime - TurnLogic::kStep;
}

}  // namespace

void TurnLogic::TickClocks()
{
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn) return;
    const int32_t nState = m_live.m_MainState;
    auto countTurn = [pTurn] {
        pTurn->SetTurnTime(static_cast<int32_t>(CountDown(static_cast<uint32_t>(pTurn->GetTurnTime()))));
    };

    if (MatchSpec::GetCurrentRoundPlayMode() == kPlayMode_TimeAttack) {
        // The turn proper and the retreat are judged by the round statistics and the round
        // ender; the grace period counts too, or a round with one would never leave it.
        if (nState == kMainState_HotSeat || nState == kMainState_GracePeriod) countTurn();
        return;
    }
    if (!pTurn->GetClockRunning()) return;
    // The flag stops the turn clock in the turn proper only. The round clock below still runs, and
    // so does the retreat's time.
    if (!(nState == kMainState_Turn && HasTurnFlag(kTurnFlag_NoTurnTimer))) countTurn();
    // The statistics count their elapsed times in their own updates.
    if (nState == kMainState_HotSeat || nState == kMainState_GracePeriod) return;
    if (BaseRoundStats* pRound = BaseRoundStats::GetInstance())
        pRound->SetRoundTimeLeft(CountDown(pRound->GetRoundTimeLeft()));
}

void TurnLogic::SetTurnTime(uint32_t uMilliseconds)
{
    if (BaseTurnStats* pTurn = BaseTurnStats::GetInstance()) pTurn->SetTurnTime(static_cast<int32_t>(uMilliseconds));
    // Integer division drops the part below a second: 61990 becomes 61000.
    if (BaseRoundStats* pRound = BaseRoundStats::GetInstance())
        pRound->SetRoundTimeLeft(pRound->GetRoundTimeLeft() / 1000u * 1000u);
}

// More than a query: it also starts and clears the wait for the water in m_SettleWaitStart, so
// that word carries over from one call to the next.
bool TurnLogic::IsWorldSettled()
{
    const ActivityMan* pActivity = ActivityMan::GetInstance();
    bool bSettled = !(pActivity && pActivity->IsBusy());

    float fWaterThreshold = 0.0f;
    GameOptions::GetFloat("WaterThreshold", fWaterThreshold);
    const DynamicWaterEmitterMan* pEmitters = DynamicWaterEmitterMan::GetInstance();
    const bool bEmitting = pEmitters && pEmitters->CountActiveEmitters() != 0;
    const float fWater = pActivity ? pActivity->GetMotion(ActivityMan::kMotion_Water) : 0.0f;
    // The wait for the water begins only when no activity is busy and no emitter is active. If
    // either changes, the start time is cleared and a later wait gets its full length again. The
    // threshold is divided by 1000 before the comparison.
    if (bSettled && !bEmitting && fWater > fWaterThreshold / 1000.0f) {
        const uint32_t uNow = GameClock();
        if (m_live.m_SettleWaitStart == 0) m_live.m_SettleWaitStart = uNow;
        int32_t nTimeout = 0;
        GameOptions::GetInt32("WaterTimeout", nTimeout);
        // A wait begun at 50000 with a timeout of 10 ends at 60000. The sum is made in 64 bits so
        // that it cannot wrap, and a timeout of zero or less means no wait. The start time is kept
        // after expiry, so moving water does not start a second wait.
        const uint64_t uEnd = static_cast<uint64_t>(m_live.m_SettleWaitStart) +
                              static_cast<uint64_t>(nTimeout > 0 ? nTimeout : 0) * 1000u;
        if (uNow < uEnd) bSettled = false;
    } else {
        m_live.m_SettleWaitStart = 0;
    }

    float fPhysicsThreshold = 0.0f;
    GameOptions::GetFloat("PhysicsThreshold", fPhysicsThreshold);
    const float fPhysics = pActivity ? pActivity->GetMotion(ActivityMan::kMotion_Physics) : 0.0f;
    // Physics motion has no timeout: above its threshold the answer is false however long it
    // lasts.
    return fPhysics > fPhysicsThreshold ? false : bSettled;
}

bool TurnLogic::ReadDelayNextTurn()
{
    static const uint32_t c_uDelay = QelScript::HashName("DelayNextTurn");
    QelScript::Store* pStore = QelScript::GetStore();
    if (!pStore || !pStore->Find(c_uDelay)) {
        // UpdateDelayNextTurn asks on each update, so the missing value is reported once and then
        // read as false, which lets the turns go on.
        static bool s_bReported = false;
        if (!s_bReported) QelAssertFailed(__FILE__, __LINE__, "DelayNextTurn is in the script store");
        s_bReported = true;
        return false;
    }
    bool bDelay = false;
    QelScript::FindInStore(c_uDelay).GetBool(bDelay);
    return bDelay;
}
