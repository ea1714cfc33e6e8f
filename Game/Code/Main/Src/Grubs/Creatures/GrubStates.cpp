// The creature's state machine: the table of its 17 states, the shared transition table, the
// interest bookkeeping and the handlers of the states this file owns. Movement (walking, jumping,
// sliding, water pushes) and damage add their handlers beside their own code.

#include "Grubs/Creatures/Grub.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/Interest.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"

#include <bit>
#include <cmath>

namespace {

// Runs the creature's behaviour as a set of one-bit states, with ChangeState as the way from one
// to another. It resolves the request through the transition table, stores the target, then runs
// the old exit handler, a sub-state reset and the new enter handler. UpdateState calls the current
// update handler, which mostly compares GameClock with times in m_live, or asks the poser whether
// a clip is over, and then calls ChangeState again. BuildStateTable must have run first, since the
// handlers are looked up in its table. Turning, blasted and recovering share m_Timer, so each sets
// it back to 0 when done.
constexpr uint32_t kGrubDrowningMs = 500;
constexpr uint32_t kGrubBlastSettleMs = 33;
constexpr int32_t kGrubSubState_StableActive = 1;
constexpr int32_t kGrubSubState_BlastStart = 7;
constexpr int32_t kGrubSubState_BlastFlight = 8;
constexpr float kGrubSurrenderHop = 15.0f;
constexpr float kGrubSurrenderSplashRise = 25.0f;
// Used for both the vertical speed that starts the fall check and the sideways speed that starts a
// water push.
constexpr float kGrubFallCheckSpeed = 0.5f;

}  // namespace

const char* const GrubStateNames[kGrubStateCount] = {
    "Stable",       "Walking",  "Turning", "Jumping",    "Falling",  "Blasted",      "Sliding",
    "Recovering",   "Drowning", "Dying",   "Dead",       "KnockedOut", "OnGadget",   "Surrendering",
    "Resurrection", "Electrocution", "WaterPush",
};

// ---- Tables -----------------------------------------------------------------------------------------

const Grub::TransitionTable& Grub::GetTransitionTable()
{
    // Built on the first call and shared by all creatures. By default an entry leads to the state
    // asked for and has no transition method, so only the exceptions need a line of their own.
    static const TransitionTable s_table = [] {
        TransitionTable table{};
        for (uint32_t from = 0; from < kGrubStateCount; ++from)
            for (uint32_t to = 0; to < kGrubStateCount; ++to) table[from][to] = {1u << to, nullptr};
        // A dead creature is not blasted back into life.
        table[std::countr_zero(uint32_t{kGrubState_Dead})][std::countr_zero(uint32_t{kGrubState_Blasted})].m_Target =
            kGrubState_Dead;
        return table;
    }();
    return s_table;
}

int32_t Grub::StateIndex(uint32_t uState)
{
    // Exactly one bit must be set, and within the known states: 4 gives index 2, while 0, 6 (two
    // bits) and 1 << kGrubStateCount are reported and give -1.
    if (std::popcount(uState) == 1 && uState < (1u << kGrubStateCount)) return std::countr_zero(uState);
    QelAssertFailed(__FILE__, __LINE__, "pSTE != 0");
    return -1;
}

uint32_t Grub::CheckedState() const
{
    // A stored value that is not a valid state is read as Stable, so table lookups with this
    // result always have a usable index.
    return StateIndex(m_live.m_State) >= 0 ? m_live.m_State : kGrubState_Stable;
}

void Grub::BuildStateTable()
{
    // Filled once and then left alone, so the entry pointers handed out by FindStateEntry stay
    // valid. A null handler means the state has nothing to do at that step.
    if (!m_StateTable.empty()) return;
    m_StateTable = {
        {kGrubState_Stable, GrubStateNames[0], &Grub::EnterStable, &Grub::UpdateStable, &Grub::ExitStable},
        {kGrubState_Walking, GrubStateNames[1], &Grub::EnterWalking, &Grub::UpdateWalking, &Grub::ExitWalking},
        {kGrubState_Turning, GrubStateNames[2], nullptr, &Grub::UpdateTurning, nullptr},
        {kGrubState_Jumping, GrubStateNames[3], &Grub::EnterJumping, &Grub::UpdateJumping, &Grub::ExitJumping},
        {kGrubState_Falling, GrubStateNames[4], &Grub::EnterFalling, &Grub::UpdateFalling, &Grub::ExitFalling},
        {kGrubState_Blasted, GrubStateNames[5], &Grub::EnterBlasted, &Grub::UpdateBlasted, &Grub::ExitBlasted},
        {kGrubState_Sliding, GrubStateNames[6], &Grub::EnterSliding, &Grub::UpdateSliding, &Grub::ExitSliding},
        {kGrubState_Recovering, GrubStateNames[7], &Grub::EnterRecovering, &Grub::UpdateRecovering, &Grub::ExitRecovering},
        {kGrubState_Drowning, GrubStateNames[8], nullptr, &Grub::UpdateDrowning, nullptr},
        {kGrubState_Dying, GrubStateNames[9], nullptr, &Grub::UpdateDying, nullptr},
        {kGrubState_Dead, GrubStateNames[10], &Grub::EnterDead, nullptr, &Grub::ExitDead},
        {kGrubState_KnockedOut, GrubStateNames[11], &Grub::EnterKnockedOut, nullptr, &Grub::ExitKnockedOut},
        {kGrubState_OnGadget, GrubStateNames[12], nullptr, nullptr, nullptr},
        {kGrubState_Surrendering, GrubStateNames[13], &Grub::EnterSurrendering, &Grub::UpdateSurrendering,
         &Grub::ExitSurrendering},
        {kGrubState_Resurrection, GrubStateNames[14], &Grub::EnterResurrection, &Grub::UpdateResurrection, nullptr},
        {kGrubState_Electrocution, GrubStateNames[15], &Grub::EnterElectrocution, &Grub::UpdateElectrocution,
         &Grub::ExitKnockedOut},
        {kGrubState_WaterPush, GrubStateNames[16], &Grub::EnterWaterPush, &Grub::UpdateWaterPush, &Grub::ExitWaterPush},
    };
}

const Grub::StateTableEntry* Grub::FindStateEntry(uint32_t uState) const
{
    // Searches by state value, so the order of the rows does not matter here.
    for (const StateTableEntry& entry : m_StateTable)
        if (entry.m_State == uState) return &entry;
    QelAssertFailed(__FILE__, __LINE__, "pSTE != 0");
    return nullptr;
}

// ---- Changes -----------------------------------------------------------------------------------------

uint32_t Grub::ChangeState(uint32_t uState)
{
    const uint32_t uOld = m_live.m_State;
    // The checked state serves as the row, so a damaged current state cannot index outside the
    // table; uOld keeps the raw value for the comparison and the return.
    const int32_t nFrom = StateIndex(CheckedState());
    const int32_t nTo = StateIndex(uState);
    // An invalid request changes nothing. The return value is the old state in this case too, so
    // it does not tell the caller whether the change took place.
    if (nTo < 0) return uOld;
    const TransitionEntry& transition = GetTransitionTable()[nFrom][nTo];
    if (transition.m_pfnTransition) (this->*transition.m_pfnTransition)();
    // The target can differ from the request: Blasted asked of a dead creature gives Dead, which
    // equals the old state, so no handlers run.
    const uint32_t uTarget = transition.m_Target;
    const StateTableEntry* pEntry = FindStateEntry(uTarget);
    // Stored before the exit handler runs, so exit handlers and SetSubState already see the new
    // state in m_State; the old one is passed to ExitState as an argument.
    m_live.m_State = uTarget;
    if (uTarget != uOld && pEntry) {
        ExitState(uOld);
        // Done between exit and enter so that the new state starts from 0 and its enter handler
        // can still choose another sub-state.
        SetSubState(0);
        EnterState(uTarget);
    }
    return uOld;
}

void Grub::ExitState(uint32_t uState)
{
    // A damaged old state has no exit to run; it is reported by StateIndex and skipped.
    if (StateIndex(uState) < 0) return;
    const StateTableEntry* pEntry = FindStateEntry(uState);
    if (pEntry && pEntry->m_pfnExit) (this->*pEntry->m_pfnExit)();
}

void Grub::EnterState(uint32_t uState)
{
    const StateTableEntry* pEntry = FindStateEntry(uState);
    if (!pEntry) return;
    // The state's general interest is set before the enter handler, so that EnterStable can
    // replace it with the "Current" one through SetSubState.
    SetInterestFromOptions(pEntry->m_pszName, false);
    UpdateActivityFlag();
    if (pEntry->m_pfnEnter) (this->*pEntry->m_pfnEnter)();
    // Stamped after the enter handler; UpdateDrowning measures its delay from this time.
    m_live.m_StateTime = GameClock();
}

void Grub::SetSubState(int32_t nSubState)
{
    // The options are searched only when the sub-state really changes, which lets UpdateStable
    // call this on each update at little cost.
    if (nSubState != m_live.m_SubState) {
        if (const StateTableEntry* pEntry = FindStateEntry(CheckedState()))
            SetInterestFromOptions(pEntry->m_pszName, nSubState == kGrubSubState_StableActive);
    }
    m_live.m_SubState = nSubState;
}

void Grub::UpdateState()
{
    // A damaged state is updated as Stable, which lets the creature carry on from there.
    const StateTableEntry* pEntry = FindStateEntry(CheckedState());
    if (pEntry && pEntry->m_pfnUpdate) (this->*pEntry->m_pfnUpdate)();
}

// The state's interest from "GrubInterest.AI" or "GrubInterest.Human"; with bCurrent its
// "Current" child. A missing tree or state leaves the interest; a missing "Current" is reported.
void Grub::SetInterestFromOptions(const char* pszState, bool bCurrent)
{
    const int32_t nTeam = CheckedTeam();
    // The sign is tested before the cast, so a negative team does not turn into a huge index. A
    // team outside the match uses the "Human" tree.
    const bool bAI = nTeam >= 0 && static_cast<uint32_t>(nTeam) < MatchSpec::GetNumTeams() &&
                     MatchSpec::GetIsAI(static_cast<uint32_t>(nTeam));
    const QelScript::Datum* pTree = nullptr;
    if (XFAILED(GameOptions::FindOption(bAI ? "GrubInterest.AI" : "GrubInterest.Human", pTree)) || !pTree) return;
    const QelScript::Datum* pChild = pTree->FindNext(pszState);
    if (!pChild) return;
    if (bCurrent) {
        pChild = pChild->FindNext("Current");
        if (!pChild) {
            QelAssertFailed(__FILE__, __LINE__,
                            "Child && \"failed to find grub stable substate in GameOptions - GrubInterest\"");
            return;
        }
    }
    // Tested only after the lookups, so a missing "Current" entry is reported even while interest
    // is suppressed.
    if (HasFlag(kGF_InterestSuppressed)) return;
    SetInterest(static_cast<int32_t>(InterestIdFromName(pChild->GetValue().CStr())));
}

void Grub::SetInterest(int32_t nInterest)
{
    if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->SetActivityType(CheckedActivityId(), nInterest);
}

void Grub::UpdateActivityFlag()
{
    ActivityMan* pActivities = ActivityMan::GetInstance();
    if (!pActivities) return;
    // A creature that has given up keeps nothing going that the turn must wait for.
    const bool bBusy = IsInPlay() && !IsInState(kGrubState_Stable | kGrubState_Walking | kGrubState_Dead |
                                                kGrubState_KnockedOut | kGrubState_Surrendering);
    pActivities->SetActivityFlag(CheckedActivityId(), bBusy ? 1 : 0);
}

// ---- Entry operations --------------------------------------------------------------------------------

void Grub::StartSlide(float fSpeed)
{
    // Written before the change so that the speed is in place when the sliding state is entered.
    m_live.m_fSlideSpeed = fSpeed;
    ChangeState(kGrubState_Sliding);
}

void Grub::Electrocute()
{
    m_live.m_bElectrocuted = 1;
    // ChangeState runs no handlers for the state already held. Going through Stable first makes
    // sure the electrocution is entered afresh, even when one is already running.
    ChangeState(kGrubState_Stable);
    ChangeState(kGrubState_Electrocution);
}

void Grub::Resurrect()
{
    m_live.m_bResurrected = 1;
    // Leaves Dead through ExitDead, which restores the body's collision, before the resurrection
    // begins. As with Electrocute, the step through Stable also forces a fresh entry.
    ChangeState(kGrubState_Stable);
    ChangeState(kGrubState_Resurrection);
}

void Grub::Surrender()
{
    m_live.m_bDamageImmune = 1;
    ChangeState(kGrubState_Surrendering);
}

void Grub::SetKnockedOut(bool bOn)
{
    m_live.m_bKnockedOut = bOn ? 1 : 0;
    PokeBool("KOut", bOn);
    ChangeState(bOn ? kGrubState_KnockedOut : kGrubState_Stable);
}

// ---- Can-hold table ----------------------------------------------------------------------------------

void Grub::SetCanHold(uint32_t uEquip, int32_t nValue)
{
    // Writing the same value again is not counted, so m_uCanHoldChanges moves only when a row
    // really differs. uEquip must be a valid row; the loops here stay below kEquip_Max.
    if (m_CanHold[uEquip] == nValue) return;
    m_CanHold[uEquip] = nValue;
    ++m_uCanHoldChanges;
}

void Grub::ResetCanHold()
{
    // 2 stands for no airborne restriction, beside the 0 and 1 that FillCanHold writes.
    // ExitJumping and ExitFalling call this to undo what their enter handlers filled in.
    for (uint32_t u = 0; u < kEquip_Max; ++u) SetCanHold(u, 2);
}

// Each row's airborne rule: 0 when the key says it may be held, 1 when not. A row without data
// keeps no restriction; a key that does not read is reported.
void Grub::FillCanHold(const char* pszKey)
{
    for (uint32_t u = 0; u < kEquip_Max; ++u) {
        const QelPtr<const QelScript::Datum> pData = EquipData::Get(static_cast<int32_t>(u));
        if (!pData) continue;
        bool bCanHold = false;
        const HRESULT Result = QelScript::ToBool(pszKey, pData, bCanHold);
        QELASSERT(XSUCCEEDED(Result));
        // A key that fails to read leaves the row at its earlier value instead of treating the
        // false above as an answer.
        if (XSUCCEEDED(Result)) SetCanHold(u, bCanHold ? 0 : 1);
    }
}

// ---- Handlers ----------------------------------------------------------------------------------------

void Grub::EnterStable()
{
    m_live.m_IdleTimer = 0;
    if (!IsActive()) SetPoserIdle(true);
    // Cleared so that UpdateStable sets the idle body state once, on the first update that finds
    // the creature on walkable ground.
    SetFlag(kGF_IdleDone, false);
    if (IsActive()) SetSubState(HasFlag(kGF_InterestSuppressed) ? 0 : kGrubSubState_StableActive);
}

void Grub::UpdateStable()
{
    const bool bActive = IsActive();
    // Repeated on each update because the creature can become active, or have its interest
    // suppressed, while it stands.
    SetSubState(bActive && !HasFlag(kGF_InterestSuppressed) ? kGrubSubState_StableActive : 0);
    const bool bOnGround = HasFlag(kGF_OnWalkable);
    if (bOnGround && !HasFlag(kGF_IdleDone)) {
        SetFlag(kGF_IdleDone, true);
        SetBodyState(kBodyState_Idle);
    }
    if (!bActive && bOnGround) {
        const uint32_t uNow = GameClock();
        const int32_t nBodyState = m_pPoser ? m_pPoser->GetBodyState() : kBodyState_Idle;
        if (IsBelowAvatarMark() && !IsAsleep()) {
            // A zero timer means not waiting. Starting at 10000 sets 10500, and the under-water
            // pose follows on the first update at or after that; the wait only starts from the
            // idle pose.
            if (m_live.m_IdleTimer == 0 && nBodyState == kBodyState_Idle) m_live.m_IdleTimer = uNow + 500;
            if (m_live.m_IdleTimer != 0 && uNow >= m_live.m_IdleTimer) {
                m_live.m_IdleTimer = 0;
                SetFlag(kGF_IdleDone, true);
                SetBodyState(kBodyState_UnderWater);
            }
        } else {
            // Leaving the condition cancels a running wait, so the next one lasts the full 500
            // again, and a creature already in the under-water pose goes back to idle.
            m_live.m_IdleTimer = 0;
            if (nBodyState == kBodyState_UnderWater) {
                SetFlag(kGF_IdleDone, true);
                SetBodyState(kBodyState_Idle);
            }
        }
    }
    const XVector2f vVel = GetAvatar().GetVelocity();
    if (bActive) {
        // Compares squares, so the limit corresponds to a speed of about 0.003; smaller leftovers
        // of motion count as standing still.
        if (vVel.x * vVel.x + vVel.y * vVel.y > 0.00001f) {
            SetInterest(kInterest_VeryHigh);
        } else if (!HasFlag(kGF_InterestSuppressed)) {
            SetInterest(kInterest_None);
        }
    }
    // Airborne with nothing below within a step: the creature falls.
    bool bFalls = false;
    if (std::fabs(vVel.y) > kGrubFallCheckSpeed && !bOnGround && HasFlag(kGF_CanFall)) {
        const float h = Stat(kGrubStat_StepUpHeight);
        // StepTo runs only after the cheaper tests above. Both its zero result and a downward
        // speed are needed, so a creature moving up at 2 does not start to fall.
        bFalls = StepTo(0.0f, -h, h) == 0 && vVel.y < 0.0f;
    }
    // The water push is tested first and wins when both apply. State changes come at the very end,
    // so nothing above runs on behalf of a state already left.
    if (IsBelowAvatarMark() && std::fabs(vVel.x) > kGrubFallCheckSpeed) {
        ChangeState(kGrubState_WaterPush);
    } else if (bFalls) {
        ChangeState(kGrubState_Falling);
    }
}

void Grub::ExitStable()
{
    // A wait left over from this visit would otherwise let the under-water pose come too early on
    // the next one.
    m_live.m_IdleTimer = 0;
}

void Grub::EnterWalking()
{
    m_live.m_fWalkedDistance = 0.0f;
}

void Grub::ExitWalking()
{
    TallyMan* pTallies = TallyMan::GetInstance();
    // The distance is reported once, when the walk ends, and not for simulated walks, which would
    // add steps that were never taken to the tally.
    if (pTallies && !IsSimulating()) pTallies->OnDistanceWalked(m_live.m_GrubIndex, m_live.m_fWalkedDistance);
    m_live.m_fWalkedDistance = 0.0f;
}

void Grub::UpdateTurning()
{
    // Here m_Timer holds the time the turn ends, and the facing flips only then, not when the turn
    // begins.
    if (GameClock() < m_live.m_Timer) return;
    m_live.m_Timer = 0;
    SetFacing(GetFacing() == 0 ? 1 : 0);
    ChangeState(kGrubState_Stable);
}

void Grub::EnterJumping()
{
    // Applies the items' jump rules for as long as the jump lasts; ExitJumping takes them off
    // again.
    FillCanHold("CanHoldInJump");
}

void Grub::ExitJumping()
{
    m_live.m_AirControlLockout = 0;
    ResetCanHold();
}

void Grub::EnterFalling()
{
    // ExitFalling compares the final height with this one: from 120 down to 80 it reports 40.
    m_live.m_fFallStartHeight = GetAvatar().GetPosition().y;
    FillCanHold("CanHoldInFall");
    SetBodyState(kBodyState_JumpLoop);
}

// A fall ends on a walkable contact (landing resolution). A body that has come to rest against
// something it cannot land on (the steep side of another creature, a wedge between a creature and
// the land) would stay Falling for good and keep the turn waiting: it stands where it rests.
void Grub::UpdateFalling()
{
    if (!HasFlag(kGF_CanFall) || IsRestingWithoutLanding()) ChangeState(kGrubState_Stable);
}

bool Grub::IsRestingWithoutLanding() const
{
    // Both flags matter: a creature still in free air is not resting, and one on walkable ground
    // is left to the normal landing.
    if (!HasFlag(kGF_Touching) || HasFlag(kGF_OnWalkable)) return false;
    const XVector2f vVel = GetAvatar().GetVelocity();
    const float fRest = Stat(kGrubStat_StableThresholdSpeed);
    // Squares on both sides save a root: with a threshold of 2, a velocity of (1, 1) gives 2 < 4
    // and counts as rest.
    return vVel.x * vVel.x + vVel.y * vVel.y < fRest * fRest;
}

void Grub::ExitFalling()
{
    TallyMan* pTallies = TallyMan::GetInstance();
    if (pTallies && !IsSimulating())
        pTallies->OnFall(m_live.m_GrubIndex, std::fabs(m_live.m_fFallStartHeight - GetAvatar().GetPosition().y));
    m_live.m_fFallStartHeight = 0.0f;
    ResetCanHold();
}

void Grub::EnterBlasted()
{
    // Here m_Timer is the start time, unlike in turning and recovering, where it is the end.
    // UpdateBlasted and ExitBlasted both subtract it from the clock.
    m_live.m_Timer = GameClock();
    SetPoserIdle(false);
    SetSubState(kGrubSubState_BlastStart);
}

void Grub::UpdateBlasted()
{
    // For a blast entered at 1000, the update at 1033 still keeps the start sub-state and the one
    // at 1034 moves on to flight. The sub-state test makes this happen once.
    if (m_live.m_SubState == kGrubSubState_BlastStart && GameClock() - m_live.m_Timer > kGrubBlastSettleMs)
        SetSubState(kGrubSubState_BlastFlight);
}

void Grub::ExitBlasted()
{
    ReplayMan* pReplay = IsSimulating() ? nullptr : ReplayMan::GetInstance();
    // The index is cast to unsigned below, so a creature without one must be kept out here.
    if (pReplay && m_live.m_GrubIndex >= 0) {
        const XVector2f vPos = GetAvatar().GetPosition();
        pReplay->AddEvent(ReplaySeg::kType_GrubBlasted, static_cast<uint32_t>(m_live.m_GrubIndex),
                          GameClock() - m_live.m_Timer, vPos.x, vPos.y);
    }
    // Cleared only after the replay event, whose duration is worked out from it.
    m_live.m_Timer = 0;
    SetSubState(0);
}

void Grub::EnterRecovering()
{
    GetAvatar().SetVelocity({0.0f, 0.0f});
    const float h = Stat(kGrubStat_StepUpHeight);
    StepTo(0.0f, -h, h);
    if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnBounce();
    const uint32_t uNow = GameClock();
    // Without a splat to show, the end time is the present one, and UpdateRecovering lets go as
    // soon as the clock has moved past it.
    if (IsSimulating() || !m_pPoser) {
        m_live.m_Timer = uNow;
        return;
    }
    SetBodyState(m_live.m_bBlastLanding ? kBodyState_Splat : kBodyState_SplatFall);
    m_live.m_Timer = uNow + m_pPoser->GetSplatDelay();
}

void Grub::UpdateRecovering()
{
    // Leaves only after the end time has passed: with an end of 5400, the creature still recovers
    // at 5400 and stands up at 5401.
    if (m_live.m_Timer >= GameClock()) return;
    m_live.m_Timer = 0;
    ChangeState(kGrubState_Stable);
}

void Grub::ExitRecovering()
{
    // Takes back the SetPoserIdle(false) of EnterBlasted, though only for a creature that is not
    // active.
    if (!IsActive()) SetPoserIdle(true);
    if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->PlaySpeech(m_live.m_GrubIndex, "GrubRecover");
}

void Grub::UpdateDrowning()
{
    // Counts from the entry time stamped by EnterState: a creature that began to drown at 2000 is
    // dead on the first update at or after 2500.
    if (GameClock() < m_live.m_StateTime + kGrubDrowningMs) return;
    ChangeState(kGrubState_Dead);
    if (IsInPlay()) LeavePlay(true);
}

void Grub::UpdateDying()
{
    if (!m_pPoser || !m_pPoser->IsDeathFinished()) return;
    // Comes before the blast on purpose of order: once Dead, a request for Blasted resolves to
    // Dead, so the creature's own explosion cannot throw it back into another state.
    ChangeState(kGrubState_Dead);
    DeathBlast();
}

void Grub::EnterDead()
{
    if (IsInPlay()) LeavePlay(false);
    if (m_pPoser && !IsSimulating()) m_pPoser->EnterGrave(HasFlag(kGF_Gravestone));
    AvatarHandle& body = GetAvatar();
    // The grave and leaving play do not need a physics body, so they come before this test.
    if (!body.IsValid()) return;
    // The low twelve mask bits are dropped first and the landscape bit is set after; the other way
    // round, the clearing could take it away again. ExitDead puts the normal collision back.
    body.ClearMaskBits(0xFFF);
    body.SetCollideBits(1u << kGrub_Landscape);
    UpdateSensorTags();
}

void Grub::ExitDead()
{
    SetBodyCollision();
}

void Grub::EnterKnockedOut()
{
    SetBodyState(kBodyState_KnockedOut);
}

void Grub::ExitKnockedOut()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const bool bTurnGrub = pTurn && static_cast<int32_t>(pTurn->GetCurrentGrub()) == m_live.m_GrubIndex;
    // The state table uses this handler for Electrocution as well. The creature whose turn it is
    // goes back to idle even below the mark; others there take the under-water pose unless asleep.
    SetBodyState(!bTurnGrub && IsBelowAvatarMark() && !IsAsleep() ? kBodyState_UnderWater : kBodyState_Idle);
}

void Grub::EnterSurrendering()
{
    SetBodyState(kBodyState_Dive);
    // ExitSurrendering adds the layer back under the same condition, so the two calls must stay
    // paired.
    if (m_pPoser && !IsSimulating()) m_pPoser->RemoveFromRenderLayer("PostProcess:WindEffects");
    if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnDeath(m_live.m_GrubIndex);
    UpdateSensorTags();
    SetBodyCollision();
    AvatarHandle& body = GetAvatar();
    if (!body.IsValid()) return;
    body.AddImpulse({0.0f, kGrubSurrenderHop});
    body.SetWaterSpeed(-1.0f);
}

void Grub::UpdateSurrendering()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Waits until the water stands above the body: at a level of 50, a height of 50 keeps waiting
    // and 49.9 ends it. Without turn stats there is no level to compare and the state goes on.
    if (!pTurn || pTurn->GetWaterLevel() <= GetAvatar().GetPosition().y) return;
    // The splash is spawned before the change, while the creature has not yet gone through
    // EnterDead and its grave.
    if (!IsSimulating()) SpawnSplash(BackgroundMan::kSplash_SmallOnly, kGrubSurrenderSplashRise);
    ChangeState(kGrubState_Dead);
}

void Grub::ExitSurrendering()
{
    if (m_pPoser && !IsSimulating()) m_pPoser->AddToRenderLayer("PostProcess:WindEffects");
    SetBodyCollision();
}

void Grub::EnterResurrection()
{
    SetBodyState(kBodyState_Unbury);
    if (m_pPoser && !IsSimulating()) m_pPoser->HideGravestone();
    UpdateSensorTags();
}

void Grub::UpdateResurrection()
{
    // The end depends on the poser's unbury clip rather than on a timer.
    if (m_pPoser && m_pPoser->IsUnburyFinished()) ChangeState(kGrubState_Stable);
}

void Grub::EnterElectrocution()
{
    SetBodyState(kBodyState_Electrocuted);
    // A finished mark left from an earlier electrocution would otherwise end this one at its first
    // update.
    if (m_pPoser) m_pPoser->ClearElectrocutionFinished();
}

void Grub::UpdateElectrocution()
{
    if (m_pPoser && m_pPoser->IsElectrocutionFinished()) ChangeState(kGrubState_Stable);
}

void Grub::ExitWaterPush()
{
    m_live.m_WaterPushTimer = 0;
}
