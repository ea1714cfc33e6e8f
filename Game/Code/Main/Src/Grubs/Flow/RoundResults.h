#pragma once
// What the round-end screens show, worked out without a screen: the order of the player rows and
// the medals, the tally lines of the round and of each team, the tally panel's geometry for a
// scroll position and its scrolling, the pages, the leaderboard snapshot's window, the time format
// and medal grade of a mission, and the texts of the round results sent online. The screens
// (RoundEndScreenWithTally.h, RoundEndScreens.h) read the match specification, the statistics and
// the tallies into these inputs and apply the answers to their items.

#include "QelPlatform/DataPage.h"

#include "XBase/XString.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace RoundResults {

inline constexpr uint32_t kMaxTeams = 4;
inline constexpr uint32_t kPanelButtons = 8;
// Lines the panel shows at once (the eighth button slides in while scrolling).
inline constexpr uint32_t kPanelLines = 7;
// The fourth team colour: on mission screens, the teams of the mission's scenery.
inline constexpr uint32_t kSceneryColour = 3;

// ---- Rows ---------------------------------------------------------------------------------------

struct TeamOrderInput
{
    uint32_t uTeamCount = 0;  // at most 4
    bool bHasMatchStats = true;
    bool bMatchOver = false;
    bool bMissionScreen = false;
    bool bCrewMatch = false;
    int32_t nWinningAlliance = -1;
    uint32_t uAllianceCount = 0;                      // at most 4
    std::array<uint32_t, kMaxTeams> teamAlliance{};   // alliance of each team (out of range: none)
    std::array<uint32_t, kMaxTeams> eliminationTurn{};  // the round's turn; 0xFFFFFFFF not eliminated
    std::array<uint32_t, kMaxTeams> teamColour{};
    std::array<uint32_t, kMaxTeams> allianceWins{};   // rounds won
    std::array<uint32_t, kMaxTeams> allianceTeams{};  // teams in each alliance
};

struct TeamOrder
{
    std::array<int32_t, kMaxTeams> rows{-1, -1, -1, -1};  // team on row 1..4, -1 empty
    std::array<uint32_t, kMaxTeams> rank{};              // elimination rank of each team's alliance
};

// Rows by key = Wrank x (n - rank) + Wwins x wins + 100 x (alliance + 1) + 100000 for the round's
// winner + team, sorted descending (Wwins 10000 and Wrank 1000 once the match is over, the other
// way round during it); in a crew match a lone first team's rivals move down to rows 3 and 4. A
// crew match that needs all four rows as well reports "m_uTeamOrder[kMaxSupportedTeams-1] == -1".
TeamOrder OrderTeams(const TeamOrderInput& in);

// The medal mesh of an alliance rank: gold, silver, bronze; null beyond.
const char* MedalMeshOfRank(uint32_t uRank);

// ---- Tally lines --------------------------------------------------------------------------------

struct TallyLine
{
    uint32_t uTextHash = 0;  // the line's text key
    XString token1, value1;  // a token of the text and its value (empty: none)
    XString token2, value2;
    XString valueText;       // the value column (round lines; empty: hidden)
    int32_t nTeam = -1;      // whose colours; -1 the panel's own
};

struct TallyLists
{
    std::vector<TallyLine> overall;
    std::array<std::vector<TallyLine>, kMaxTeams> teams;
};

// What the lists are made of: the tally manager's awards and the names of the match.
struct TallyInput
{
    uint32_t uTeamCount = 0;
    // The best total of a round kind (0-14) with the teams holding it; false when nobody reached it.
    std::function<bool(uint32_t uKind, int32_t& nValue, uint32_t& uTeamMask)> bestTeam;
    // The best creature of a team for a creature kind (0-6); false when it misses the threshold.
    std::function<bool(uint32_t uTeam, uint32_t uKind, int32_t& nValue, int32_t& nGrub)> bestGrub;
    std::function<XString(uint32_t uTeam)> teamName;
    std::function<XString(uint32_t uTeam, int32_t nGrub)> grubName;
    // Whether the string table holds the key's text.
    std::function<bool(uint32_t uTextHash)> hasText;
    // Online match of kind 1: the credits each team's gamer received (0: no line).
    std::array<uint32_t, kMaxTeams> credits{};
};

// The text key of a creature kind (0-6) and of a round kind (0-14); an index beyond reports
// "Missing case for player tally label" or "Missing case for overall tally label" and answers "".
const char* GrubTallyKey(uint32_t uKind);
const char* RoundTallyKey(uint32_t uKind);

TallyLists BuildTallyLists(const TallyInput& in);

// ---- The panel ----------------------------------------------------------------------------------

struct PanelRect
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

struct PanelButton
{
    bool bVisible = false;
    uint32_t uLine = 0;
    float fOpacity = 1.0f;
    float x = 0.0f, y = 0.0f;
};

struct PanelLayout
{
    std::array<PanelButton, kPanelButtons> buttons{};
    bool bArrowUp = false;
    bool bArrowDown = false;
};

// The eight buttons at scroll position p over a page of uLines lines, from their rest rectangles:
// the first fades out and sinks, the middle ones slide up by the fraction, the eighth fades in
// below from f = 0.01.
PanelLayout LayoutPanel(float fScrollPos, uint32_t uLines, const std::array<PanelRect, kPanelButtons>& rest);

struct PanelScroll
{
    int32_t nTopRow = 0;
    float fPos = 0.0f;
    float fVel = 0.0f;
};

// A scroll request: false (nothing changes) at either end of the page.
bool ScrollUp(PanelScroll& scroll);
bool ScrollDown(PanelScroll& scroll, uint32_t uLines);
// One pump of the glide towards the top row: true while it still moves (pump again); it arrives
// exactly on the row.
bool StepScroll(PanelScroll& scroll);

// The page after (or before) the page: teams 0..n-1, then the round page n. On a mission screen
// the step goes on over teams of the scenery colour.
uint32_t TurnPage(uint32_t uPage, uint32_t uTeamCount, bool bForward, bool bMissionScreen,
                  const std::array<uint32_t, kMaxTeams>& teamColour);

// ---- The mission results -------------------------------------------------------------------------

// "--:--.--" for 0, else "mm:ss.hh" with the minutes held at 99.
XString FormatResultTime(uint32_t uMilliseconds);
// 2 at most the third medal time, 1 at most the second, 0 at most the first; -1 none (and for 0).
int32_t MedalGrade(uint32_t uTime, uint32_t uFirst, uint32_t uSecond, uint32_t uThird);

struct SnapshotWindow
{
    uint32_t uFirst = 0;  // first row shown
    uint32_t uEnd = 0;    // one past the last
};
// Five rows of a board of uRows around the player's row (uRows when the player is absent): the
// player third, or from the top.
SnapshotWindow SnapshotRows(uint32_t uRows, uint32_t uPlayerRow);

struct SnapshotRow
{
    uint32_t uRank = 0;  // from 1
    XString name;        // as the board gave it; empty without one
    uint32_t uTime = 0;  // the first column's value in ms; 0 without a column or below 0
};
// The rows a board read's answer ("PortalReadLeaderboardResults") shows around the player: its
// "NumRows" believed only as far as its "Rows" list goes (bCountDiffers when they differ).
std::vector<SnapshotRow> ReadSnapshot(const QelPlatform::DataPage& results, uint64_t uPlayer, bool& bCountDiffers);

// ---- Online results ------------------------------------------------------------------------------

// A gamer or crew code as its decimal text.
XString GamerCodeText(uint64_t uCode);
// The codes joined with ",".
XString JoinGamerCodes(const std::vector<uint64_t>& codes);
// A decimal text read whole; false for anything else (empty, signs, spaces, overflow).
bool ParseDecimal(const XString& text, uint64_t& uValue);
bool ParseSignedDecimal(const XString& text, int32_t& nValue);
// "Solo/CrewMatch" for an alliance of fewer than two teams, else "Team/CrewMatch".
XString CrewGroupName(uint32_t uAllianceTeams);
// "League " (kind 3) or "Friendly ", then "Wins" or "Losses".
XString CrewMetricName(uint32_t uOnlineKind, bool bWon);
// The battle report's body: in a crew match "winning-crew", the crew of the team on row 1 ("0"
// when no alliance won), then "winning-players", the winning alliance's gamer codes in team order
// (empty when none won).
std::vector<std::pair<std::string, std::string>> BattleReportBody(bool bCrewMatch, bool bAllianceWon, uint64_t uRowOneCrew,
                                                                  const std::vector<uint64_t>& winners);
// A crew battle's answer: undecided while "WinningCrewID" is empty or no number (asked again),
// else the points awarded when the local crew won ("PointsAwarded" that is no number counts as
// no answer yet; below 0 counts as 0), and 0 when another crew did.
bool ReadCrewBattle(const XString& winningCrew, const XString& pointsAwarded, uint64_t uLocalCrew, int32_t& nPoints);

// ---- What the content must hold ------------------------------------------------------------------

// Every text key the round-end screens and the name filter show.
std::vector<std::string> RequiredTextKeys();
// The screens' records with the items they find by path ("PlayerName1.TextName").
struct ScreenItems
{
    const char* pszScreen;
    std::vector<std::string> items;
};
std::vector<ScreenItems> RequiredScreenItems();

// The GUI user of a peep's mapping: 0 when the peep is unset or beyond the table, or the mapping
// is not a GUI user.
uint32_t GuiUserOfPeep(uint32_t uPeep, int32_t nMappedUser);

}  // namespace RoundResults
