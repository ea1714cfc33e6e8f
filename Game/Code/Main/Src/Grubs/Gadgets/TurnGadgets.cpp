/*
 * Two gadgets that end the turn through the shared EndTurn helper. Passing does it within one
 * update. Surrendering is a small state machine kept in the live run: Ready waits for "Fire" or
 * the automatic deadline, Surrendering and Surrendered each wait on m_Timer, and Done does nothing
 * more. Surrender starts the sequence and marks the team's other creatures; the current creature
 * and the team record follow one state later.
 */
#include "Grubs/Gadgets/TurnGadgets.h"

#include "Grubs/Cameras/DirectorService.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/GrubGroupMan.h"

#include "XBase/QelAssert.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(PassTurnGadget, BaseGadget, XEntityClass, &CLSID_PassTurnGadget);
GRUBS_IMPLEMENT_TASK_CLASS(SurrenderGadget, BaseGadget, XEntityClass, &CLSID_SurrenderGadget);

namespace {

bool IsFirePressed(const BaseGadget& gadget)
{
    return (gadget.GetInput().GetState(BaseGadget::kInput_Fire) & PropertyInput<3>::kState_Pressed) != 0;
}

// The turn ends (an abort stays an abort). The AI's simulation never ends the real turn.
void EndTurn()
{
    if (g_SimulationMode) return;
    if (BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance()) pEnder->Signal(kSignal_Done);
}

// The team of the match the surrender names; one outside it is reported.
bool IsMatchTeam(int32_t nTeam)
{
    // The sign is tested before the cast, since -1 cast to unsigned would be a huge index. The
    // team must fit both the fixed table and the match's own number of teams.
    if (nTeam >= 0 && nTeam < static_cast<int32_t>(TeamLogicLive::kTeams) && static_cast<uint32_t>(nTeam) < MatchSpec::GetNumTeams())
        return true;
    QelAssertFailed(__FILE__, __LINE__, "Index < m_Count");
    return false;
}

}  // namespace

// ---- Pass turn ------------------------------------------------------------------------------------

void PassTurnGadget::Update(GadgetUpdateRecord& record)
{
    // Any failed condition leaves the gadget untouched, so the pass stays available on a later
    // update.
    if (!record.m_bTouching || !HasDeploymentsLeft() || !CanDeployInState(record)) return;
    ShowLookOnHolder();
    if (!IsFirePressed(*this)) return;

    if (!IsSimulating()) {
        if (DirectorService* pDirector = DirectorService::GetInstance()) pDirector->PlayScene(kScene, g_NullTrackable);
        if (StatsMan* pStats = StatsMan::GetInstance()) pStats->AddToTurn(kPassCounter, kPassAmount);
    }
    // The deployment is counted and completed in a simulation as well; scene and statistics above
    // are skipped there, and EndTurn holds back the real signal.
    OnDeployment();
    Complete();
    EndTurn();
}

// ---- Surrender ------------------------------------------------------------------------------------

SurrenderGadget::SurrenderGadget()
{
    m_live = SurrenderLive{kSurrender_Ready, 0, 0};
}

void SurrenderGadget::Start()
{
    LiveLevel::Start();
    m_live.m_Timer = 0;
}

void SurrenderGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void SurrenderGadget::OnPostRestore()
{
    // The run is repaired before the base's restore step, so that step finds a usable state.
    if (!IsSoundSurrenderRun()) m_live = SurrenderLive{kSurrender_Ready, 0, 0};
    LiveLevel::OnPostRestore();
}

bool SurrenderGadget::IsSoundSurrenderRun() const
{
    bool bSound = true;
    // A bad state does not stop the checks: the two deadlines are still examined, so one restore
    // can report several faults.
    if (m_live.m_State >= kSurrender_Max) {
        QelAssertFailed(__FILE__, __LINE__, "m_State < kSurrender_Max");
        bSound = false;
    }
    if (!IsRestoredDeadline(m_live.m_Timer, "the surrender's timer lies within a day")) bSound = false;
    // 0 and 1 are modes and not times, so only larger values are tested as deadlines.
    if (m_live.m_Automatic > 1 && !IsRestoredDeadline(m_live.m_Automatic, "the automatic surrender lies within a day"))
        bSound = false;
    return bSound;
}

void SurrenderGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    m_live.m_State = kSurrender_Ready;
    m_live.m_Automatic = 0;
    if (!MatchSpec::GetIsNetworkGame()) return;
    // A team whose player has left the match gives up by itself.
    const QelPlatform::Gamer gamer = UserMan::TeamToRival(GetLive().m_TeamIndex);
    if (!gamer.IsAttached()) m_live.m_Automatic = 1;
}

void SurrenderGadget::OnTurnEnding()
{
    // A surrender already under way, or an automatic one, is left to run on past the end of the
    // turn.
    if (m_live.m_Automatic == 0 && m_live.m_State == kSurrender_Ready) m_live.m_State = kSurrender_Done;
}

void SurrenderGadget::Update(GadgetUpdateRecord& record)
{
    LiveLevel::Update(record);
    // The automatic surrender has to pass this test, or the end of the turn would stop it before
    // its deadline.
    if (m_live.m_Automatic == 0 && IsTurnEnding()) return;
    switch (m_live.m_State) {
    case kSurrender_Ready:
        ShowLookOnHolder();
        UpdateReady(record);
        break;
    case kSurrender_Surrendering:
        ShowLookOnHolder();
        UpdateSurrendering();
        break;
    case kSurrender_Surrendered:
        ShowLookOnHolder();
        UpdateSurrendered();
        break;
    case kSurrender_Done: break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unknown Surrender State!"); break;
    }
}

void SurrenderGadget::UpdateReady(const GadgetUpdateRecord& record)
{
    if (m_live.m_Automatic == 0) {
        if (!record.m_bTouching || !HasDeploymentsLeft() || !CanDeployInState(record)) return;
    } else {
        // The first update turns the armed 1 into a deadline: at 5000 ms it becomes 6000, and the
        // test below then holds from the first update at or after 6000.
        if (m_live.m_Automatic == 1) m_live.m_Automatic = MsAfter(record.m_Time, kAutomaticDelay);
        if (m_live.m_Automatic > 1 && m_live.m_Automatic <= record.m_Time) {
            Surrender();
            return;
        }
    }
    // In automatic mode this is reached while the delay still runs, so "Fire" can bring the
    // surrender forward, without the ground and deployment tests of manual mode.
    if (IsFirePressed(*this)) Surrender();
}

void SurrenderGadget::Surrender()
{
    OnDeployment();
    if (!IsSimulating()) {
        if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->PlaySpeech(GetHolderCreatureId(), kSpeech);
    }
    // Leaving Ready here keeps a second press from deploying again. With the clock at 10000 ms the
    // timer becomes 11500, and UpdateSurrendering takes over from there.
    m_live.m_State = kSurrender_Surrendering;
    m_live.m_Timer = MsAfter(GameClock(), kSurrenderingTime);
    MarkTeamSurrendering();
}

void SurrenderGadget::MarkTeamSurrendering()
{
    const int32_t nTeam = GetLive().m_TeamIndex;
    if (!IsMatchTeam(nTeam)) return;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pTeams || !pGrubs) return;
    // The count is capped at the team table's size, so the loop index stays within it.
    const uint32_t uCount = std::min(MatchSpec::GetNumTeamGrubs(static_cast<uint32_t>(nTeam)), GrubTeam::kGrubs);
    for (uint32_t u = 0; u < uCount; ++u) {
        const int32_t nIndex = static_cast<int32_t>(u);
        // The holder follows when the surrender is complete.
        if (nIndex == GetLive().m_CreatureIndex || !pTeams->IsGrubAlive(nTeam, nIndex)) continue;
        const int32_t nGrub = pTeams->GetGrubId(nTeam, nIndex);
        // The id is checked for a negative value and against the number of creatures before it
        // serves as an index; a bad one skips that creature and the loop goes on.
        if (nGrub < 0 || static_cast<uint32_t>(nGrub) >= pGrubs->GetNumGrubs()) {
            QelAssertFailed(__FILE__, __LINE__, "GrubIndex < m_Ld.m_NumGrubs");
            continue;
        }
        if (Grub* pGrub = pGrubs->GetGrubByIndex(static_cast<uint32_t>(nGrub))) pGrub->Surrender();
    }
}

void SurrenderGadget::UpdateSurrendering()
{
    if (GameClock() < m_live.m_Timer) return;
    Complete();
    const GrubMan* pGrubs = GrubMan::GetInstance();
    // This takes the current creature, the one MarkTeamSurrendering passed over as the holder.
    if (Grub* pGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr) {
        if (GetHolderPoser()) TurnModel(*pGrub);
        pGrub->Surrender();
    }
    // The second wait is counted from now and not from the old deadline: a step made at 11510 ms
    // ends at 14510.
    m_live.m_Timer = MsAfter(GameClock(), kSurrenderedTime);
    if (TeamLogic* pTeams = TeamLogic::GetInstance()) {
        const int32_t nTeam = GetLive().m_TeamIndex;
        // A team outside the match is reported and not marked, yet the state still moves on, so
        // the turn can end.
        if (IsMatchTeam(nTeam)) pTeams->SurrenderTeam(nTeam);
    }
    m_live.m_State = kSurrender_Surrendered;
}

void SurrenderGadget::UpdateSurrendered()
{
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (GetHolderPoser()) {
        // The rotation is set again on each update of this state, so a change of facing during the
        // wait is followed.
        if (const Grub* pGrub = pGrubs ? pGrubs->GetCurrentGrub() : nullptr) TurnModel(*pGrub);
    }
    if (GameClock() < m_live.m_Timer) return;
    // The state becomes Done in the same step, so the end of the turn is signalled once.
    EndTurn();
    m_live.m_State = kSurrender_Done;
}

void SurrenderGadget::TurnModel(const Grub& grub)
{
    GrubPoser* pPoser = IsSimulating() ? nullptr : grub.GetPoser();
    // Facing 0 gets a half turn (pi radians) about the second axis, other facings none. A
    // simulation has a null poser here and turns nothing.
    if (pPoser) pPoser->SetMeshRotation(0.0f, grub.GetFacing() == 0 ? 3.1415927f : 0.0f, 0.0f);
}
