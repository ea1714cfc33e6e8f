/*
 * Runs a match's scoring as a chain of pump steps over one shared record: a step polls, then
 * either returns to be run again or installs its successor through SetPump. Start has to come
 * first, because Pump_EnterPlay appends to the player list without emptying it. Pump_WaitScore
 * turns the board answers into the local players' starting scores, and Pump_Finish holds until
 * SetMatchOver before it writes placing points or a mission time. A failed read leaves this path,
 * closes the session and sends the game to the front end. The sorting, points and answer parsing
 * work on their arguments alone.
 */
#include "Grubs/Flow/ScoreKeeper.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/FlowSignals.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/SchemeTypes.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Online/PlatformRequests.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Gopher.h"
#include "XBase/QelAssert.h"
#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include <utility>

// Lives outside the record, so Start leaves it alone and a mode set before the match survives;
// Reset restores it separately.
int32_t g_MatchKind = kMatchKind_CampaignLeaderboard;

namespace ScoreKeeper {

namespace {

struct ScoreKeeperState
{
    // Null means idle: Pump does nothing until Start or SetPump installs a step.
    PumpStep pfnPump = nullptr;
    uint8_t bMatchOver = 0;
    uint8_t bArbitrated = 0;  // remote players' scores may be written too; never set
    uint8_t bScoresOff = 0;   // skip the board reads; never set
    QelPlatform::Gopher gopher;         // the board read in flight
    QelPlatform::Gopher missionWrite;   // the mission time's write, held until answered
    // Filled only for the ranked kind; otherwise it stays empty after Start and the loops over it
    // do nothing.
    std::vector<RivalInfo> rivals;
    bool bUmpire = false;
};

// Created on first use and never deleted, so the record outlives static destruction at program
// exit.
ScoreKeeperState& State()
{
    static ScoreKeeperState* pState = new ScoreKeeperState();
    return *pState;
}

QelPtr<IGamePlatform> GamePlatform()
{
    return FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform);
}

bool IsEngaged(QelResult Result)
{
    return Result == kResult_Pending || Result == kResult_Running;
}

// Failure also stands for no open score card, so callers can compare the result without checking
// bUmpire first.
QelResult UmpireResult()
{
    if (!State().bUmpire) return kResult_Failure;
    const QelPtr<IGamePlatform> pPlatform = GamePlatform();
    return pPlatform ? pPlatform->GetUmpireResult() : kResult_Failure;
}

void CloseUmpire()
{
    if (!State().bUmpire) return;
    // Cleared before the platform is looked up, so a second close does nothing even when no
    // platform was found.
    State().bUmpire = false;
    if (const QelPtr<IGamePlatform> pPlatform = GamePlatform()) pPlatform->CloseUmpire();
}

// Local: no gamer, or one of this machine's signed-in gamers.
bool IsLocal(const RivalInfo& rival)
{
    if (!rival.gamer) return true;
    // Collected anew on each call, so a gamer who signs out during the match stops counting as
    // local from then on.
    std::vector<QelPlatform::Gamer> signedIn;
    Platform::CollectSignedInGamers(signedIn);
    for (const QelPlatform::Gamer& gamer : signedIn)
        if (gamer == rival.gamer) return true;
    return false;
}

bool IsScored(const RivalInfo& rival)
{
    return State().bArbitrated || IsLocal(rival);
}

// A "PortalWriteLeaderboard" page with one column.
QelPlatform::DataPage WritePage(uint64_t uGamerCode, const XString& board, const char* pszColumn, int32_t nValue)
{
    QelPlatform::DataPage column = Platform::CreateRequestPage("LeaderboardColumn");
    column.CheckedSet("ColumnName", XString(pszColumn));
    column.CheckedSet("Value", nValue);
    QelPlatform::DataPage write = Platform::CreateRequestPage("PortalWriteLeaderboard");
    write.CheckedSet("GamerCode", uGamerCode);
    write.CheckedSet("Leaderboard", board);
    if (!write.WriteDocket("Columns", {column})) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    return write;
}

// The read failed: the sessions and the score card close, and the match ends.
void FailRead()
{
    State().gopher = QelPlatform::Gopher();
    if (const QelPtr<IGamePlatform> pPlatform = GamePlatform()) pPlatform->CloseSession();
    CloseUmpire();
    SetPump(&Pump_Abort);
}

}  // namespace

void SetGameMode(int32_t nMode)
{
    g_MatchKind = nMode;
}

int32_t GetGameMode()
{
    return g_MatchKind;
}

void Start()
{
    ScoreKeeperState& state = State();
    state.bMatchOver = 0;
    state.bArbitrated = 0;
    state.bScoresOff = 0;
    state.rivals.clear();
    CloseUmpire();
    // Without an engaged session bUmpire stays false from the close above, and Pump_WaitScore goes
    // straight on to Pump_Finish once its reads are done.
    if (const QelPtr<IGamePlatform> pPlatform = GamePlatform(); pPlatform && IsEngaged(pPlatform->GetSessionResult()))
        state.bUmpire = pPlatform->OpenUmpire();
    SetPump(&Pump_EnterPlay);
}

void Pump()
{
    // The pointer is read once, so a step that calls SetPump changes what the next Pump runs, not
    // this one.
    if (PumpStep pfnStep = State().pfnPump) pfnStep();
}

void SetPump(PumpStep pfnStep)
{
    State().pfnPump = pfnStep;
}

PumpStep GetPump()
{
    return State().pfnPump;
}

void SetMatchOver()
{
    State().bMatchOver = 1;
}

bool IsMatchOver()
{
    return State().bMatchOver != 0;
}

const std::vector<RivalInfo>& GetRivals()
{
    return State().rivals;
}

bool HasUmpire()
{
    return State().bUmpire;
}

void ReadLeaderBoard(const XString& board)
{
    ScoreKeeperState& state = State();
    // Dropping the old request leaves gopher empty when no player is local, and Pump_WaitScore
    // takes an empty gopher as nothing to wait for.
    state.gopher = QelPlatform::Gopher();
    for (const RivalInfo& rival : state.rivals) {
        if (!IsLocal(rival)) continue;
        if (state.gopher) QelAssertFailed(__FILE__, __LINE__, "!g_Gopher.IsValid()");
        QelPlatform::DataPage read = Platform::CreateRequestPage("PortalReadLeaderboard");
        read.CheckedSet("GamerCode", rival.gamer.GetGamerCode());
        read.CheckedSet("Leaderboard", board);
        read.CheckedSet("Filter", XString("Single"));
        read.CheckedSet("StartRank", uint32_t{1});
        state.gopher = Platform::SendRequest(read);
    }
}

// An empty name makes CalculateMultiplayerScores and WriteMultiplayerLeaderboards return before
// they touch a player.
XString LeaderboardNameOfGameType(uint32_t uGameType)
{
    switch (uGameType) {
        case kRoundType_Deathmatch: return "OnlineRankedDeathmatch";
        case kRoundType_Vuzoz: return "OnlineRankedVuzoz";
        case kRoundType_Classic:
            QelAssertFailed(__FILE__, __LINE__, "no classic leaderboard any more since classic mode has been dropped");
            return "";
        default:
            QelAssertFailed(__FILE__, __LINE__, "kRoundType_? not handled");
            return "";
    }
}

XString GetLeaderboardName()
{
    if (!MatchSpec::GetIsNetworkGame() || FeOnlineCache::GetGameType() != FeOnlineCache::kNetGame_Ranked)
        QelAssertFailed(__FILE__, __LINE__, "MatchSpec::GetIsNetworkGame() && FeOnlineCache::GetGameType() == kNetGame_Ranked");
    return LeaderboardNameOfGameType(MatchSpec::GetCurrentRoundGameType());
}

void CalculateScores()
{
    // Kinds other than these two score nothing, so for them Pump_Finish only closes down.
    if (g_MatchKind == kMatchKind_CampaignLeaderboard) WriteMissionTime();
    else if (g_MatchKind == kMatchKind_Ranked) CalculateMultiplayerScores();
}

void SortByElimination(std::vector<RivalInfo>& rivals)
{
    // Passes of neighbour swaps until one swaps nothing: equal turns keep their order.
    for (bool bSwapped = true; bSwapped;) {
        bSwapped = false;
        for (size_t i = 1; i < rivals.size(); ++i) {
            // Skipping equal turns is also what lets the loop end: swapping them would set
            // bSwapped on every pass.
            if (rivals[i - 1].eliminationTurn <= rivals[i].eliminationTurn) continue;
            std::swap(rivals[i - 1], rivals[i]);
            bSwapped = true;
        }
    }
}

// Turns 3, 5, 5 and kNotEliminated give 0, 1, 1 and 3: uGroupStart moves to 1 at the first 5,
// stays there for the second and jumps to 3 for the survivor. Only neighbours are compared, so an
// unsorted list would split its ties.
std::vector<int32_t> PlacingPoints(const std::vector<RivalInfo>& sorted)
{
    std::vector<int32_t> points(sorted.size(), 0);
    size_t uGroupStart = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && sorted[i].eliminationTurn != sorted[i - 1].eliminationTurn) uGroupStart = i;
        points[i] = static_cast<int32_t>(uGroupStart);
    }
    return points;
}

void CalculateMultiplayerScores()
{
    const XString board = GetLeaderboardName();
    if (board.IsEmpty()) return;
    std::vector<RivalInfo>& rivals = State().rivals;
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    // Missing round statistics count as a draw; every player then keeps kNotEliminated, forms one
    // tied group and gains 0 points.
    const bool bDraw = !pRound || pRound->GetWinningAlliance() == -1;
    size_t uTeamsEliminated = 0;
    for (RivalInfo& rival : rivals) {
        // Set before the team check, so a player whose team is out of range sorts among the
        // survivors.
        rival.eliminationTurn = kNotEliminated;
        if (rival.team < 0 || rival.team >= 4) {
            QelAssertFailed(__FILE__, __LINE__, "(0 <= Rival.m_Team) && (Rival.m_Team < 4)");
            continue;
        }
        if (pRound) rival.eliminationTurn = pRound->GetEliminationTurn(static_cast<uint32_t>(rival.team));
        if (rival.eliminationTurn != kNotEliminated) ++uTeamsEliminated;
    }
    // With four players and a winner, three must be out: 3 != 3 is false, which agrees with bDraw
    // being false. A mismatch is reported and the scoring goes on.
    if (bDraw != (uTeamsEliminated != rivals.size() - 1))
        QelAssertFailed(__FILE__, __LINE__, "bDraw == (uTeamsEliminated != g_RivalInfo.GetTailSize()-1)");
    SortByElimination(rivals);
    const std::vector<int32_t> points = PlacingPoints(rivals);
    for (size_t i = 0; i < rivals.size(); ++i) {
        // Remote players take part in the ranking, so they affect the local players' points, but
        // their own scores stay as they are.
        if (!IsScored(rivals[i])) continue;
        rivals[i].allTimeScore += points[i];
        rivals[i].monthlyScore += points[i];
    }
    WriteMultiplayerLeaderboards();
}

// A ranked match with a score card comes here twice: from Pump_WaitScore with the scores as read,
// and from CalculateMultiplayerScores with the points added. Both passes send whole totals, not
// gains.
void WriteMultiplayerLeaderboards()
{
    const XString board = GetLeaderboardName();
    if (board.IsEmpty()) return;
    const QelPtr<IGamePlatform> pPlatform = GamePlatform();
    IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager();
    const XString group = board + "/Online";
    for (const RivalInfo& rival : State().rivals) {
        if (!IsScored(rival)) continue;
        const uint64_t uGamerCode = rival.gamer.GetGamerCode();
        QelPlatform::DataPage write = WritePage(uGamerCode, board, "Points", rival.allTimeScore);
        QelPlatform::DataPage multi = Platform::CreateRequestPage("PortalWriteMultiLeaderboard");
        if (!multi.WriteDocket("PortalWriteLeaderboardList", {write}))
            QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
        if (pPlatform) pPlatform->UmpireSubmit(multi);
        // Without an analytics manager the submission above has still been made.
        if (!pAnalytics) continue;
        pAnalytics->Value(uGamerCode, "WeeklyPoints", group.CStr(), rival.allTimeScore, IXAnalyticsManager::kStorage_Replace);
        pAnalytics->Value(uGamerCode, "MonthlyPoints", group.CStr(), rival.monthlyScore, IXAnalyticsManager::kStorage_Replace);
    }
}

void WriteMissionTime()
{
    const TallyMan* pTallies = TallyMan::GetInstance();
    const int32_t nAlliance = pTallies ? pTallies->GetRoundWinner() : -1;
    if (nAlliance < 0 || static_cast<uint32_t>(nAlliance) >= MatchSpec::GetNumAlliances()) return;
    const uint32_t uAlliance = static_cast<uint32_t>(nAlliance);
    if (!MatchSpec::AllianceHasHuman(uAlliance)) return;
    const XString board = MatchSpec::GetLeaderboardName();
    if (board.IsEmpty()) return;
    uint32_t uTeam = ~0u;
    // The first team of the alliance that is not AI supplies the gamer, even when several humans
    // won together; ~0u means none found yet.
    for (uint32_t s = 0; s < MatchSpec::GetNumAllianceTeams(uAlliance) && uTeam == ~0u; ++s)
        if (!MatchSpec::GetIsAI(MatchSpec::GetAllianceTeam(uAlliance, s))) uTeam = MatchSpec::GetAllianceTeam(uAlliance, s);
    if (uTeam == ~0u) return;
    const QelPlatform::Gamer gamer = UserMan::FindGamerByInput(uTeam);
    if (!gamer) return;
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    const uint32_t uTime = pRound ? pRound->GetElapsedRoundTime() : 0;
    QelPlatform::DataPage write = WritePage(gamer.GetGamerCode(), board, "Time", static_cast<int32_t>(uTime));
    State().missionWrite = Platform::SendRequest(write);
}

// nScore is written only when the answer is true. A player without a row succeeds with 0, whereas
// a row lacking a usable value fails the read and so ends the match.
bool ReadBoardScore(const QelPlatform::DataPage& results, int32_t& nScore)
{
    if (!results) return false;
    uint32_t uNumRows = 0;
    results.Get("NumRows", uNumRows);
    // More than one row is reported and then treated as none, so the score becomes 0 rather than
    // the first row's value.
    if (uNumRows > 1) {
        QelAssertFailed(__FILE__, __LINE__, "NumRows == 0");
        uNumRows = 0;
    }
    if (uNumRows == 0) {
        nScore = 0;
        return true;
    }
    // The count is the answer's word; the list is what it holds.
    std::vector<QelPlatform::DataPage> rows;
    results.ReadDocket("Rows", rows);
    // One row claimed with an empty list gives 0; a list longer than the claim is reported and its
    // first row still used.
    if (rows.size() != uNumRows) {
        QelAssertFailed(__FILE__, __LINE__, "RowsList.GetTailSize() == NumRows");
        if (rows.empty()) {
            nScore = 0;
            return true;
        }
    }
    std::vector<QelPlatform::DataPage> columns;
    if (!rows[0].ReadDocket("Columns", columns) || columns.empty() || !columns[0]) return false;
    int32_t nValue = -1;
    if (columns[0].Get("Value", nValue) != kResult_Success) return false;
    // A negative value must not get through, because Pump_WaitScore takes -1 in allTimeScore to
    // mean not read yet.
    if (nValue < 0) {
        QelAssertFailed(__FILE__, __LINE__, "Score >= 0");
        return false;
    }
    nScore = nValue;
    return true;
}

// ---- The steps --------------------------------------------------------------------------------

void Pump_EnterPlay()
{
    ScoreKeeperState& state = State();
    state.gopher = QelPlatform::Gopher();
    if (g_MatchKind == kMatchKind_Ranked) {
        std::vector<QelPlatform::Gamer> gamers;
        if (const QelPtr<IGamePlatform> pPlatform = GamePlatform()) pPlatform->CollectSessionGamers(gamers);
        // With the reads off, scores start at 0; otherwise -1 marks them unread, and remote
        // players keep it because only local players' boards are read.
        const int32_t nScore = state.bScoresOff ? 0 : -1;
        for (const QelPlatform::Gamer& gamer : gamers) {
            RivalInfo rival;
            rival.gamer = gamer;
            rival.team = UserMan::GetTeamIndexOfGamer(gamer.GetGamerCode());
            rival.allTimeScore = nScore;
            rival.monthlyScore = nScore;
            state.rivals.push_back(rival);
        }
        if (!state.bScoresOff) {
            if (state.bArbitrated) QelAssertFailed(__FILE__, __LINE__, "!g_Arbitrated");
            ReadLeaderBoard(GetLeaderboardName());
        }
    }
    SetPump(&Pump_WaitScore);
}

// One local player needs two answers. If both hold 120, the first sets allTimeScore to 120, sends
// the second read and returns; the second sets monthlyScore to 120 and falls through to the
// umpire.
void Pump_WaitScore()
{
    ScoreKeeperState& state = State();
    if (state.gopher) {
        const QelResult Result = state.gopher.GetResult();
        if (Result == kResult_Pending) return;
        int32_t nScore = 0;
        const bool bRead = Result == kResult_Success && state.gopher.GetAnswerCount() > 0 &&
                           ReadBoardScore(state.gopher.GetAnswer(0), nScore);
        if (!bRead) {
            FailRead();
            return;
        }
        // Dropped before the loop, since ReadLeaderBoard may store a new request here, and so that
        // pumps spent waiting for the umpire do not handle this answer again.
        state.gopher = QelPlatform::Gopher();
        for (RivalInfo& rival : state.rivals) {
            if (!IsLocal(rival)) continue;
            if (rival.allTimeScore == -1) {
                rival.allTimeScore = nScore;
                // The second read of the board answers the monthly score.
                ReadLeaderBoard(GetLeaderboardName());
                return;
            }
            rival.monthlyScore = nScore;
        }
    }
    if (!state.bUmpire) {
        SetPump(&Pump_Finish);
        return;
    }
    const QelResult Umpire = UmpireResult();
    // Only a pending umpire holds this step back; after a failure the match still reaches
    // Pump_Finish, just without UmpireEnterPlay.
    if (Umpire == kResult_Pending) return;
    if (FeOnlineCache::GetGameType() == FeOnlineCache::kNetGame_Ranked) WriteMultiplayerLeaderboards();
    if (Umpire == kResult_Running)
        if (const QelPtr<IGamePlatform> pPlatform = GamePlatform()) pPlatform->UmpireEnterPlay();
    SetPump(&Pump_Finish);
}

void Pump_Finish()
{
    if (!State().bMatchOver) return;
    // The order matters: scores are submitted while the score card is open, and play is left
    // before CloseUmpire clears bUmpire, after which UmpireResult answers only failure.
    CalculateScores();
    if (UmpireResult() == kResult_Running)
        if (const QelPtr<IGamePlatform> pPlatform = GamePlatform()) pPlatform->UmpireLeavePlay();
    CloseUmpire();
    // Ending the pump keeps the next update from adding the points again.
    SetPump(nullptr);
}

void Pump_Abort()
{
    BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance();
    // The step stays installed and tries again on the next pump until a turn ender exists.
    if (!pEnder) return;
    if (pEnder->GetSignal() != kSignal_Abort) pEnder->Signal(kSignal_Done);
    SetPump(&Pump_QuitGame);
}

void Pump_QuitGame()
{
    GameState* pState = GameState::Get();
    // Waits in the same way while there is no game state or it reports a change. If the front end
    // is already the state, nothing is set and the pump just ends.
    if (!pState || pState->IsChanged()) return;
    // An exit already asked for stands; anything else goes back to the front end.
    if (pState->GetState() == GameState::kGameState_Exit) pState->Set(GameState::kGameState_Exit);
    else if (pState->GetState() != GameState::kGameState_FrontEnd) pState->Set(GameState::kGameState_FrontEnd);
    SetPump(nullptr);
}

void Reset()
{
    // Has to precede the assignment, which clears bUmpire and would leave the platform's score
    // card open.
    CloseUmpire();
    State() = ScoreKeeperState();
    g_MatchKind = kMatchKind_CampaignLeaderboard;
}

}  // namespace ScoreKeeper
