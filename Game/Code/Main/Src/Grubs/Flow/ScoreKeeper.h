#pragma once
// The score keeper: keeps the online and campaign leaderboards up to date from a match's result.
// In a ranked online match it reads each local player's board score when play begins, ranks the
// players by the turn their team was eliminated on when the match is over, adds the placing points
// and writes the scores back (reporting them to the analytics service); in a campaign mission that
// names a board it writes the winner's time. Around play it opens and closes the session's score
// card (the umpire).
//
// A module of plain functions over one record, driven by the round logic: Start at round start,
// Pump on every logical update, SetMatchOver once the match is decided. Every wait is a pump step
// that polls its platform request and returns, so nothing blocks a frame. The score keeper is no
// simulation state: it touches the match only through the turn ender's verdict after a failed
// read, and the game state it then requests.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gamer.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

// The kind of match the front end starts (it sets it before the match, or through
// ScoreKeeper::SetGameMode).
enum eMatchKind : int32_t
{
    kMatchKind_CampaignLeaderboard = 0,  // a campaign mission whose specification names a board
    kMatchKind_Campaign = 1,             // a campaign mission without a board
    kMatchKind_LocalVersus = 2,
    kMatchKind_Ranked = 3,
    kMatchKind_Unranked = 4,
    kMatchKind_PlayableIntro = 5,
    kMatchKind_CrewRanked = 7,
    kMatchKind_CrewUnranked = 8,
};

extern int32_t g_MatchKind;

namespace ScoreKeeper {

using PumpStep = void (*)();

inline constexpr uint32_t kNotEliminated = 0xFFFFFFFFu;

// One player of the match's session.
struct RivalInfo
{
    QelPlatform::Gamer gamer;  // null for a player without a gamer (counts as local)
    int32_t team = -1;
    int32_t allTimeScore = -1;  // -1 until read; then the board score, then plus the points
    int32_t monthlyScore = -1;
    uint32_t eliminationTurn = kNotEliminated;
};

void SetGameMode(int32_t nMode);
int32_t GetGameMode();

// Clears the flags and the players, closes an earlier score card, opens one for a match session
// that is pending or running, and starts the pump at the play's entry.
void Start();
// Runs the current pump step, when there is one.
void Pump();
void SetPump(PumpStep pfnStep);
PumpStep GetPump();
void SetMatchOver();
bool IsMatchOver();

// Sends a board read for each local player (the last one sent is the one waited for).
void ReadLeaderBoard(const XString& board);
// The ranked board of the current round's game type; empty (reported) for any other.
XString GetLeaderboardName();
XString LeaderboardNameOfGameType(uint32_t uGameType);
// The scoring of the game mode, at once: the mission time (mode 0), the placing points (mode 3).
void CalculateScores();
void CalculateMultiplayerScores();
void WriteMultiplayerLeaderboards();
void WriteMissionTime();

// The steps, in the order a match that goes well runs them (Start -> EnterPlay -> WaitScore ->
// Finish -> none); a failed read goes WaitScore -> Abort -> QuitGame -> none.
void Pump_EnterPlay();
void Pump_WaitScore();
void Pump_Finish();
void Pump_Abort();
void Pump_QuitGame();

const std::vector<RivalInfo>& GetRivals();
bool HasUmpire();

// ---- The computations, over plain values ---------------------------------------------------------

// Orders the players by elimination turn, lowest first as unsigned numbers, keeping the order of
// equal turns (players never eliminated come last).
void SortByElimination(std::vector<RivalInfo>& rivals);
// The placing points of players sorted by elimination turn: a run of equal turns takes the list
// position of its first player, so the first out scores 0 and the survivor of n scores n - 1.
std::vector<int32_t> PlacingPoints(const std::vector<RivalInfo>& sorted);
// The score of a board read's answer page ("PortalReadLeaderboardResults"): 0 for no rows, the
// first column's value of the one row. False for a failed read: no page, a row without columns, a
// negative score. Row counts are taken as at most the rows the list holds.
bool ReadBoardScore(const QelPlatform::DataPage& results, int32_t& nScore);

// Everything as at program start, the game mode included (tests).
void Reset();

}  // namespace ScoreKeeper
