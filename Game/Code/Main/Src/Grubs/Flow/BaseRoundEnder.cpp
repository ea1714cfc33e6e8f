/*
 * Decides a round once per update until it holds a verdict. A win forced by script comes first;
 * otherwise teams that can no longer play are surrendered through TeamLogic, and the standing
 * alliances are counted only when ActivityMan is not busy. The winner goes to BaseRoundStats and
 * the verdict into the ender's own signal, which the match logic reads. A last alliance standing
 * first ends the running turn, so its verdict can take more than one update.
 */
#include "Grubs/Flow/BaseRoundEnder.h"

#include "Grubs/Creatures/GrubMan.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/World/ActivityMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "XBase/QelAssert.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(BaseRoundEnder, BaseFlowEnder, XEntityClass, &CLSID_BaseRoundEnder);

namespace {

// The play mode in which a team needs creatures that can take a turn to count as left.
constexpr uint32_t kPlayMode_TurnGrubsOnly = 5;

uint32_t RoundEnderAllianceCount()
{
    return std::min(MatchSpec::GetNumAlliances(), kMaxTeamsPerRound);
}

uint32_t RoundEnderTeamCount()
{
    return std::min(MatchSpec::GetNumTeams(), kMaxTeamsPerRound);
}

}  // namespace

BaseRoundEnder::BaseRoundEnder()
{
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

BaseRoundEnder::~BaseRoundEnder()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t BaseRoundEnder::RestoreLiveData(const uint8_t* pIn)
{
    // The force flag is not part of the live block, so a request made before the restore must not
    // decide the restored round.
    m_bForceWin = false;
    return QelLiveLevel::RestoreLiveData(pIn);
}

uint32_t BaseRoundEnder::LogicalUpdate(uint32_t)
{
    if (!IsSignalled(kSignal_None)) return 33;
    // A forced win waits neither for running activities nor for pending damage.
    if (m_bForceWin) {
        DecideForcedWin();
        return 33;
    }

    TeamLogic* pTeams = TeamLogic::GetInstance();
    // Both marking steps run even while activities are busy; only the verdict waits, so the counts
    // below already see the surrendered teams.
    if (pTeams) MarkIdleHumanAlliancesOut();
    MarkHumanTeamsOutAtTimeOut();
    const ActivityMan* pActivities = ActivityMan::GetInstance();
    if ((pActivities && pActivities->IsBusy()) || !pTeams) return 33;
    // True also means that the verdict is put off, and the check for an empty field is then
    // skipped for this update.
    if (DecideLastAllianceStanding()) return 33;
    DecideWhenNoCreatureIsLeft();
    return 33;
}

void BaseRoundEnder::SetWinningAlliance(int32_t nAlliance)
{
    if (BaseRoundStats* pRound = BaseRoundStats::GetInstance()) pRound->SetWinningAlliance(nAlliance);
}

void BaseRoundEnder::DecideForcedWin()
{
    // The script names a team but the verdict needs its alliance; without round statistics the
    // round still ends, with no winner recorded here.
    if (const BaseRoundStats* pRound = BaseRoundStats::GetInstance())
        SetWinningAlliance(static_cast<int32_t>(MatchSpec::GetAllianceOfTeam(static_cast<uint32_t>(pRound->GetForcedWinner()))));
    Signal(kSignal_Done);
    m_bForceWin = false;
}

// An alliance whose people still have live creatures but none that may take a turn can never
// play again: it is out.
void BaseRoundEnder::MarkIdleHumanAlliancesOut() const
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    for (uint32_t a = 0; a < RoundEnderAllianceCount(); ++a) {
        bool bHuman = false;
        uint32_t nLive = 0;
        uint32_t nTurn = 0;
        for (uint32_t uSlot = 0; uSlot < MatchSpec::GetNumAllianceTeams(a); ++uSlot) {
            const uint32_t uTeam = MatchSpec::GetAllianceTeam(a, uSlot);
            // A team without a team string counts as human, and one such team makes the whole
            // alliance human.
            if (!MatchSpec::HasTeamString(uTeam)) bHuman = true;
            nLive += pTeams->CountLiveGrubs(static_cast<int32_t>(uTeam));
            nTurn += pTeams->CountTurnGrubs(static_cast<int32_t>(uTeam));
        }
        // Two live creatures with none able to take a turn put the alliance out; with no live
        // creature there is nothing to surrender.
        if (!bHuman || nLive == 0 || nTurn != 0) continue;
        for (uint32_t uSlot = 0; uSlot < MatchSpec::GetNumAllianceTeams(a); ++uSlot)
            pTeams->SurrenderTeam(static_cast<int32_t>(MatchSpec::GetAllianceTeam(a, uSlot)));
    }
}

void BaseRoundEnder::MarkHumanTeamsOutAtTimeOut() const
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    // Applies only to rounds with this flag set, and from the update in which the time left reads
    // exactly 0.
    if (!pTeams || !pRound || !MatchSpec::GetCurrentRoundRoundFlag34() || pRound->GetRoundTimeLeft() != 0) return;
    for (uint32_t t = 0; t < RoundEnderTeamCount(); ++t) {
        if (!MatchSpec::HasTeamString(t)) pTeams->SurrenderTeam(static_cast<int32_t>(t));
    }
}

bool BaseRoundEnder::DecideLastAllianceStanding()
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    uint32_t nInPlay = 0;
    uint32_t uLast = 0;
    for (uint32_t a = 0; a < RoundEnderAllianceCount(); ++a) {
        if (!pTeams->IsAllianceInPlay(a)) continue;
        ++nInPlay;
        uLast = a;
    }
    // If only alliance 2 is in play, the count is 1 and uLast is 2. With none or several in play,
    // the decision passes to the check for remaining creatures.
    if (nInPlay != 1) return false;

    // Without the creature manager, or while damage is still to be taken off, the last alliance
    // may yet fall: no verdict this frame.
    const GrubMan* pGrubs = GrubMan::GetInstance();
    if (!pGrubs || pGrubs->IsAllianceDamagePending(uLast)) return true;

    BaseTurnEnder* pTurnEnder = BaseTurnEnder::GetInstance();
    // The turn is told to end first and the round is decided in a later update. A turn ender
    // holding Redo or Abort also passes this test as over.
    if (pTurnEnder && !pTurnEnder->IsSignalled(kSignal_Done)) {
        pTurnEnder->Signal(kSignal_Done);
        return true;
    }
    // The winner must be stored before the signal, because the update does nothing more once a
    // verdict is held.
    SetWinningAlliance(static_cast<int32_t>(uLast));
    Signal(kSignal_Done);
    return true;
}

void BaseRoundEnder::DecideWhenNoCreatureIsLeft()
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    const bool bTurnGrubsOnly = MatchSpec::GetCurrentRoundPlayMode() == kPlayMode_TurnGrubsOnly;
    for (uint32_t t = 0; t < RoundEnderTeamCount(); ++t) {
        const int32_t nTeam = static_cast<int32_t>(t);
        if (pTeams->CountLiveGrubs(nTeam) == 0) continue;
        // In this mode a team with three live creatures but none able to take a turn counts as
        // gone.
        if (bTurnGrubsOnly && pTeams->CountTurnGrubs(nTeam) == 0) continue;
        // One remaining team is enough to keep the round undecided.
        return;
    }
    SetWinningAlliance(-1);
    // Nobody wins here: a round value of 0 ends the round, any other asks for a redo, for which
    // the match logic steps back and plays the round again.
    Signal(MatchSpec::GetCurrentRoundRoundValue1() == 0 ? kSignal_Done : kSignal_Redo);
}

// ---- Script hook -----------------------------------------------------------------------------------

HRESULT BaseRoundEnder::ScriptForceWinHook(QelScript::Stack& stack)
{
    static const uint32_t c_uTeam = QelScript::HashName("team_index");
    uint32_t uTeam = 0;
    const HRESULT hr = stack[c_uTeam].GetUint(uTeam);
    if (XFAILED(hr)) return hr;
    // With four teams, 3 is the highest index accepted; a bad one leaves both the stored winner
    // and the flag untouched.
    if (uTeam >= MatchSpec::GetNumTeams()) {
        QelScript::ReportFailure("BaseRoundEnder::ScriptForceWinHook : *** FAILURE ***\n\t...invalid team index\n");
        return E_FAIL;
    }
    if (BaseRoundStats* pRound = BaseRoundStats::GetInstance()) pRound->SetForcedWinner(static_cast<int32_t>(uTeam));
    // The hook only records the request; the next update that finds no verdict yet carries it out.
    m_bForceWin = true;
    return S_OK;
}

HRESULT BaseRoundEnder::ScriptForceWinHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("team_index")};
    return CallFlowScriptHook(stack, "ScriptForceWinHookThunk", "BaseRoundEnder", c_names, 1,
                              &BaseRoundEnder::ScriptForceWinHook);
}
