// What the round-end screens show, without a screen: the rows and medals, the tally lines, the
// panel's geometry and scrolling, the pages, the mission's time, medals and board window, and the
// texts of the online results.

#include "Grubs/Flow/RoundResults.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

using namespace RoundResults;

// The highest turn number there is, so a team still in the round compares as if it went out later
// than any eliminated one and takes the best rank.
constexpr uint32_t kIn = 0xFFFFFFFFu;  // not eliminated
using Rows = std::array<int32_t, kMaxTeams>;

// One compact team setup for the order tests. The entries of teams past uTeams stay zero when left
// out of the braces, and nWinner is an alliance index, -1 for a drawn round.
struct TeamSet
{
    uint32_t uTeams;
    std::array<uint32_t, kMaxTeams> alliance;
    std::array<uint32_t, kMaxTeams> turn;
    std::array<uint32_t, kMaxTeams> wins;  // per alliance
    int32_t nWinner;
};

// Derives the alliance count as the highest alliance index plus one and counts the teams of each
// alliance, so alliances must be numbered from 0 without gaps. Alliances {0, 0, 1, 2} give a count
// of 3 and sizes 2, 1, 1. Both tallies build on the values of a fresh TeamOrderInput, which
// therefore have to start at zero.
TeamOrderInput InputOf(const TeamSet& set)
{
    TeamOrderInput in;
    in.uTeamCount = set.uTeams;
    in.teamAlliance = set.alliance;
    in.eliminationTurn = set.turn;
    in.allianceWins = set.wins;
    in.nWinningAlliance = set.nWinner;
    for (uint32_t t = 0; t < set.uTeams; ++t) {
        in.uAllianceCount = std::max(in.uAllianceCount, set.alliance[t] + 1);
        ++in.allianceTeams[set.alliance[t]];
    }
    return in;
}

TEST(RoundResultsRows, OrderTheTeamsByTheRoundsWinnerRankAndRoundsWon)
{
    // Teams 0 and 1 are allies and last; team 3 goes out after team 2.
    const TeamSet allies{4, {0, 0, 1, 2}, {kIn, 6, 4, 8}, {0, 0, 0, 0}, 0};
    // Alliance 1 has won two rounds but went out on turn 3 of this drawn round.
    const TeamSet rivals{2, {0, 1}, {kIn, 3}, {0, 2}, -1};
    // The two expectations are indexed differently: rows maps a place on the screen to a team,
    // with -1 for an empty place, while rank maps a team to its rank, with 0 for teams that don't
    // exist.
    struct Case
    {
        const char* name;
        TeamSet set;
        bool bMatchOver;
        Rows rows;
        std::array<uint32_t, kMaxTeams> rank;
    };
    // In the first case alliance 0 won and team 0 is still in, so its ally, out on turn 6, shares
    // rank 0. Team 3 lasted to turn 8 and gets rank 1, team 2 went on turn 4 and gets rank 2. In
    // the rivals' cases only the rows swap when the match ends; the ranks stay {0, 1}.
    const Case cases[] = {
        {"allies share the best rank; the round's winner comes first", allies, false, {1, 0, 3, 2}, {0, 0, 2, 1}},
        {"during the match the rank outweighs rounds won", rivals, false, {0, 1, -1, -1}, {0, 1, 0, 0}},
        {"once the match is over rounds won outweigh the rank", rivals, true, {1, 0, -1, -1}, {0, 1, 0, 0}},
        {"equal keys but the index: the higher alliance, then the higher team", {3, {0, 1, 1}, {kIn, kIn, kIn}, {}, -1}, false,
         {2, 1, 0, -1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TeamOrderInput in = InputOf(c.set);
        in.bMatchOver = c.bMatchOver;
        const TeamOrder order = OrderTeams(in);
        EXPECT_EQ(order.rows, c.rows) << c.name;
        EXPECT_EQ(order.rank, c.rank) << c.name;
    }
    // Only ranks 0 to 2 have a medal; the fourth rank gives null, so a caller must check before
    // using the name.
    EXPECT_STREQ(MedalMeshOfRank(0), "FeCampaignMedalGold");
    EXPECT_STREQ(MedalMeshOfRank(1), "FeCampaignMedalSilver");
    EXPECT_STREQ(MedalMeshOfRank(2), "FeCampaignMedalBronze");
    EXPECT_EQ(MedalMeshOfRank(3), nullptr);

    // The same teams come out as {1, 0, 3, 2} with statistics, so index order here shows that no
    // sorting took place.
    TeamOrderInput none = InputOf(allies);
    none.bHasMatchStats = false;
    EXPECT_EQ(OrderTeams(none).rows, (Rows{0, 1, 2, 3})) << "without match statistics";
}

TEST(RoundResultsRows, AMissionPutsItsSceneryTeamsLastAndACrewMatchMovesALoneCrewsRivalsDown)
{
    // Teams 0 and 1 share colour 3, the one that marks scenery in a mission. Team 1 goes last for
    // it, while team 0 stays on top.
    TeamOrderInput mission = InputOf({3, {0, 1, 2}, {kIn, kIn, kIn}, {}, 0});
    mission.bMissionScreen = true;
    mission.teamColour = {3, 3, 0, 0};
    EXPECT_EQ(OrderTeams(mission).rows, (Rows{0, 2, 1, -1})) << "team 0 keeps its place whatever its colour";

    struct Case
    {
        const char* name;
        TeamSet set;
        Rows rows;
        bool bReport;
    };
    // In a crew match places 0 and 1 belong to the first crew and 2 and 3 to the second. A lone
    // first crew leaves place 1 empty and its rivals move down one. With three rivals the order
    // {0, 3, 2, 1} no longer fits after the move: team 1 drops off the end, and the occupied last
    // place is reported by an assert.
    const Case cases[] = {
        {"one against one", {2, {0, 1}, {kIn, kIn}, {}, 1}, {1, -1, 0, -1}, false},
        {"one against two", {3, {0, 1, 1}, {kIn, kIn, kIn}, {}, 0}, {0, -1, 2, 1}, false},
        {"two against two", {4, {0, 0, 1, 1}, {kIn, kIn, kIn, kIn}, {}, 0}, {1, 0, 3, 2}, false},
        {"one against three", {4, {0, 1, 1, 1}, {kIn, kIn, kIn, kIn}, {}, 0}, {0, -1, 3, 2}, true},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one case's reports out of the next one's count.
        QelAssertCapture asserts;
        TeamOrderInput in = InputOf(c.set);
        in.bCrewMatch = true;
        EXPECT_EQ(OrderTeams(in).rows, c.rows) << c.name;
        // This has to be an ASSERT: it ends the test before Entries()[0] is read from an empty
        // list.
        ASSERT_EQ(asserts.Entries().size(), c.bReport ? 1u : 0u) << c.name;
        if (c.bReport) {
            EXPECT_EQ(asserts.Entries()[0].condition, "m_uTeamOrder[kMaxSupportedTeams-1] == -1");
        }
    }
}

// Awards of the fixture: each round kind's best value and holders, each team's creature awards.
struct Awards
{
    std::map<uint32_t, std::pair<int32_t, uint32_t>> round;           // kind -> value, mask
    // Creature awards are looked up by team first and kind second, the same order in which
    // bestGrub receives them.
    std::map<std::pair<uint32_t, uint32_t>, std::pair<int32_t, int32_t>> grubs;  // team, kind -> value, creature
    std::function<bool(uint32_t)> hasText = [](uint32_t) { return true; };

    // The two lookups capture this, so the Awards object must outlive the TallyInput made from it.
    // Awards added to the maps after this call are still found.
    TallyInput Input(uint32_t uTeams) const
    {
        TallyInput in;
        in.uTeamCount = uTeams;
        // A kind that isn't in the map returns false and leaves v and m unwritten. In the mask bit
        // t stands for team t, so 0b0111 means teams 0, 1 and 2.
        in.bestTeam = [this](uint32_t k, int32_t& v, uint32_t& m) {
            const auto it = round.find(k);
            if (it == round.end()) return false;
            v = it->second.first;
            m = it->second.second;
            return true;
        };
        in.bestGrub = [this](uint32_t t, uint32_t k, int32_t& v, int32_t& g) {
            const auto it = grubs.find({t, k});
            if (it == grubs.end()) return false;
            v = it->second.first;
            g = it->second.second;
            return true;
        };
        // The names carry their indices, as in Team2 or Grub1.3 for creature 3 of team 1, so a
        // line with the wrong team or creature shows up in the comparison.
        in.teamName = [](uint32_t t) { return XString(("Team" + std::to_string(t)).c_str()); };
        in.grubName = [](uint32_t t, int32_t g) { return XString(("Grub" + std::to_string(t) + "." + std::to_string(g)).c_str()); };
        in.hasText = hasText;
        return in;
    }
};

// "<key hash> [team] tokens... [value]" for comparison.
std::string Describe(const TallyLine& line)
{
    // The optional parts are added only when set, so a token or value that a line should not have
    // makes its text differ from the expected one.
    std::string text = std::to_string(line.uTextHash) + " t" + std::to_string(line.nTeam);
    if (!line.token1.IsEmpty()) text += std::string(" ") + line.token1.CStr() + "=" + line.value1.CStr();
    if (!line.token2.IsEmpty()) text += std::string(" ") + line.token2.CStr() + "=" + line.value2.CStr();
    if (!line.valueText.IsEmpty()) text += std::string(" v") + line.valueText.CStr();
    return text;
}

// Turning whole lists into strings checks content, order and length at once, and a failure prints
// readable text.
std::vector<std::string> Describe(const std::vector<TallyLine>& lines)
{
    std::vector<std::string> texts;
    for (const TallyLine& line : lines) texts.push_back(Describe(line));
    return texts;
}

// Writes an expected line in the format of Describe. The rest is appended as it stands, so it must
// bring its own leading space; team -1 marks a line that belongs to no team.
std::string Line(const char* pszKey, int32_t nTeam, const std::string& rest = "")
{
    return std::to_string(Gui::Hash::Of(pszKey)) + " t" + std::to_string(nTeam) + rest;
}

TEST(RoundResultsTallies, ARoundWithoutAwardsSaysSoOnEveryPage)
{
    // The second pass says that no key has a text, and the nothing lines must still appear: the
    // text check that drops award lines doesn't apply to them.
    for (const bool bTexts : {true, false}) {
        Awards awards;
        awards.hasText = [bTexts](uint32_t) { return bTexts; };
        awards.round[0] = {0, 0b11};  // nobody reached 1
        const TallyLists lists = BuildTallyLists(awards.Input(2));
        EXPECT_EQ(Describe(lists.overall), std::vector<std::string>{Line("Gui.EndOfRound.Overall.Nothing", -1)}) << bTexts;
        for (uint32_t t = 0; t < 2; ++t)
            EXPECT_EQ(Describe(lists.teams[t]),
                      std::vector<std::string>{Line("Gui.EndOfRound.TeamGrub.Nothing", static_cast<int32_t>(t),
                                                    " TALLY_TEAM=Team" + std::to_string(t))})
                << bTexts;
        // Team 2 is beyond the team count of 2, so its list stays empty and doesn't even get the
        // nothing line.
        EXPECT_TRUE(lists.teams[2].empty());
    }
}

TEST(RoundResultsTallies, TiesGiveALinePerTeamAndKeysWithoutTextDropTheirLines)
{
    Awards awards;
    awards.round[2] = {40, 0b0111};   // most damage: a three-way tie
    awards.round[0] = {3, 0b1000};    // most kills: no text
    awards.round[14] = {1, 0b0010};
    awards.grubs[{1, 0}] = {2, 3};
    awards.grubs[{1, 5}] = {55, 0};
    awards.grubs[{1, 6}] = {4, 1};    // under water: no text
    // hasText is asked with key hashes, not key names, so the keys to hide are hashed up front.
    const uint32_t uNoText[] = {Gui::Hash::Of("Gui.EndOfRound.Overall.MostKills"), Gui::Hash::Of("Gui.EndOfRound.TeamGrub.MostTurnsUnderWater")};
    awards.hasText = [&](uint32_t h) { return h != uNoText[0] && h != uNoText[1]; };
    TallyInput in = awards.Input(4);
    // Only team 2 has credits. Its line comes ahead of the round awards, and the teams with 0
    // credits get none.
    in.credits = {0, 0, 150, 0};
    const TallyLists lists = BuildTallyLists(in);
    EXPECT_EQ(Describe(lists.overall), (std::vector<std::string>{
                                           Line("Gui.MyGrubs.CreditsRecvd", 2, " credits=150"),
                                           Line("Gui.EndOfRound.Overall.MostDamage", 0, " v40"),
                                           Line("Gui.EndOfRound.Overall.MostDamage", 1, " v40"),
                                           Line("Gui.EndOfRound.Overall.MostDamage", 2, " v40"),
                                           Line("Gui.EndOfRound.Overall.MostCratesDestroyed", 1, " v1"),
                                       }));
    EXPECT_EQ(Describe(lists.teams[1]), (std::vector<std::string>{
                                            Line("Gui.EndOfRound.TeamGrub.MostKills", 1, " TALLY_GRUB=Grub1.3 TALLY_VALUE=2"),
                                            Line("Gui.EndOfRound.TeamGrub.MostTurnDamage", 1, " TALLY_GRUB=Grub1.0 TALLY_VALUE=55"),
                                        }));
    // Team 0 has no creature award, and a team in play never ends up with an empty page.
    EXPECT_EQ(lists.teams[0].size(), 1u) << "the nothing line";
}

TEST(RoundResultsTallies, AKindBeyondTheTablesHasNoKey)
{
    // Kinds 6 and 14 are the last valid ones and must not report. One step further each function
    // returns an empty string instead of null and reports once, which gives the two entries in
    // call order.
    QelAssertCapture asserts;
    EXPECT_STREQ(GrubTallyKey(6), "Gui.EndOfRound.TeamGrub.MostTurnsUnderWater");
    EXPECT_STREQ(RoundTallyKey(14), "Gui.EndOfRound.Overall.MostCratesDestroyed");
    EXPECT_STREQ(GrubTallyKey(7), "");
    EXPECT_STREQ(RoundTallyKey(15), "");
    ASSERT_EQ(asserts.Entries().size(), 2u);
    EXPECT_EQ(asserts.Entries()[0].condition, "Missing case for player tally label");
    EXPECT_EQ(asserts.Entries()[1].condition, "Missing case for overall tally label");
}

// Each button gets its own x and y, so a mix of two neighbours can be told from either one. Button
// 3, for instance, rests at x 13, y 160.
std::array<PanelRect, kPanelButtons> RestRects()
{
    std::array<PanelRect, kPanelButtons> rest{};
    for (uint32_t b = 0; b < kPanelButtons; ++b) rest[b] = {10.0f + b, 100.0f + 20.0f * b, 200.0f, 16.0f};
    return rest;
}

TEST(RoundResultsPanel, ButtonsSlideByTheScrollFractionAndTheArrowsShowWhereLinesAre)
{
    const auto rest = RestRects();
    struct Case
    {
        float fPos;
        uint32_t uLines;
        bool bUp, bDown;
        std::array<bool, kPanelButtons> visible;
    };
    // Seven lines fit at rest, and the eighth button is needed only while a scroll is between two
    // rows. With 8 lines the last position is 1.0, where the down arrow goes off. Position 0.005
    // is close enough to a row to count as resting: no up arrow and no eighth button.
    const Case cases[] = {
        {0.0f, 7, false, false, {1, 1, 1, 1, 1, 1, 1, 0}},
        {0.0f, 8, false, true, {1, 1, 1, 1, 1, 1, 1, 0}},
        {1.0f, 8, true, false, {1, 1, 1, 1, 1, 1, 1, 0}},
        {0.5f, 8, true, true, {1, 1, 1, 1, 1, 1, 1, 1}},
        {0.005f, 9, false, true, {1, 1, 1, 1, 1, 1, 1, 0}},
        {0.0f, 3, false, false, {1, 1, 1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PanelLayout layout = LayoutPanel(c.fPos, c.uLines, rest);
        EXPECT_EQ(layout.bArrowUp, c.bUp) << c.fPos << " " << c.uLines;
        EXPECT_EQ(layout.bArrowDown, c.bDown) << c.fPos << " " << c.uLines;
        for (uint32_t b = 0; b < kPanelButtons; ++b) EXPECT_EQ(layout.buttons[b].bVisible, c.visible[b]) << c.fPos << " button " << b;
    }

    const PanelLayout half = LayoutPanel(2.5f, 20, rest);
    EXPECT_EQ(half.buttons[0].uLine, 2u);
    EXPECT_FLOAT_EQ(half.buttons[0].fOpacity, 0.5f);
    EXPECT_FLOAT_EQ(half.buttons[0].y, rest[0].y + rest[0].h * 0.25f);
    EXPECT_FLOAT_EQ(half.buttons[3].x, (rest[3].x + rest[2].x) * 0.5f);
    EXPECT_FLOAT_EQ(half.buttons[3].y, (rest[3].y + rest[2].y) * 0.5f);
    EXPECT_FLOAT_EQ(half.buttons[3].fOpacity, 1.0f);
    EXPECT_EQ(half.buttons[7].uLine, 9u);
    EXPECT_FLOAT_EQ(half.buttons[7].fOpacity, 0.5f);
    EXPECT_FLOAT_EQ(half.buttons[7].x, rest[6].x);
    EXPECT_FLOAT_EQ(half.buttons[7].y, rest[6].y - rest[6].h * 0.25f);
}

TEST(RoundResultsPanel, ScrollingGlidesWithBoundedChangesAndEndsOnTheRow)
{
    PanelScroll scroll;
    EXPECT_FALSE(ScrollUp(scroll)) << "at the top";
    // Ten lines with seven shown leave 3 as the last top row, so the fourth step down is refused.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ScrollDown(scroll, 10));
    EXPECT_FALSE(ScrollDown(scroll, 10)) << "the last seven lines are shown";
    EXPECT_EQ(scroll.nTopRow, 3);
    int nPumps = 0;
    float fVel = 0.0f;
    // StepScroll returns true while the glide is still going. Speed may change by at most 0.2 a
    // step, with a little slack for float rounding, and the limit of 200 steps keeps a glide that
    // never settles from hanging the test.
    while (StepScroll(scroll)) {
        EXPECT_LE(std::fabs(scroll.fVel - fVel), 0.2f + 1e-6f);
        fVel = scroll.fVel;
        ASSERT_LT(++nPumps, 200);
    }
    EXPECT_GT(nPumps, 3);
    // The position is compared exactly on purpose: the glide must land on the row itself and not
    // merely near it, with no speed left over.
    EXPECT_EQ(scroll.fPos, 3.0f);
    EXPECT_EQ(scroll.fVel, 0.0f);

    EXPECT_TRUE(ScrollUp(scroll));
    EXPECT_TRUE(StepScroll(scroll));
    EXPECT_LT(scroll.fVel, 0.0f) << "back up";
    PanelScroll few;
    EXPECT_FALSE(ScrollDown(few, 7));
}

TEST(RoundResultsPanel, PagesRunThroughTheTeamsAndTheRoundPage)
{
    const std::array<uint32_t, kMaxTeams> plain{0, 1, 2, 3};
    const std::array<uint32_t, kMaxTeams> scenery{0, 3, 3, 0};
    struct Case
    {
        uint32_t uPage;
        bool bForward, bMission;
        const std::array<uint32_t, kMaxTeams>* pColours;
        uint32_t uNext;
    };
    // With three teams, pages 0 to 2 are the teams and page 3 is the round page, and turning wraps
    // at both ends. In a mission, teams 1 and 2 with colour 3 are skipped, so page 0 leads
    // straight to 3 and back. Outside a mission the same colours change nothing.
    const Case cases[] = {
        {0, true, false, &plain, 1}, {2, true, false, &plain, 3}, {3, true, false, &plain, 0},
        {0, false, false, &plain, 3}, {3, false, false, &plain, 2}, {0, true, true, &scenery, 3},
        {3, false, true, &scenery, 0}, {0, true, false, &scenery, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TurnPage(c.uPage, 3, c.bForward, c.bMission, *c.pColours), c.uNext) << c.uPage << c.bForward << c.bMission;
}

TEST(RoundResultsMission, TimesMedalsAndTheBoardWindow)
{
    // Times are in milliseconds and hundredths are cut off, not rounded: 61234 gives 01:01.23.
    // Zero means no time. From 100 minutes on, as with 6000000, the minutes stay at 99 to keep two
    // digits.
    const std::pair<uint32_t, const char*> times[] = {
        {0, "--:--.--"}, {61234, "01:01.23"}, {999, "00:00.99"}, {5999990, "99:59.99"}, {6000000, "99:00.00"}, {7200000, "99:00.00"},
    };
    for (const auto& [uTime, pszText] : times) EXPECT_STREQ(FormatResultTime(uTime).CStr(), pszText) << uTime;

    // Grade 2 is the best and -1 is no medal. Each limit still earns its grade, so 45000 gives 2
    // and 45001 gives 1, while a time of 0 earns nothing although it is below all limits.
    const std::pair<uint32_t, int32_t> grades[] = {{0, -1}, {1, 2}, {45000, 2}, {45001, 1}, {60000, 1}, {90000, 0}, {90001, -1}};
    for (const auto& [uTime, nGrade] : grades) EXPECT_EQ(MedalGrade(uTime, 90000, 60000, 45000), nGrade) << uTime;

    struct Case
    {
        uint32_t uRows, uPlayer, uFirst, uEnd;
    };
    // The window runs from uFirst up to but not including uEnd and starts two rows above the
    // player, so row 9 shows 7 to 11. Near the top it is held at 0; near the end it is cut short,
    // so row 18 of 20 gives only four rows. A player index outside the board shows the top.
    const Case windows[] = {{20, 0, 0, 5}, {20, 1, 0, 5}, {20, 9, 7, 12}, {20, 18, 16, 20}, {20, 20, 0, 5}, {3, 3, 0, 3}, {0, 0, 0, 0}};
    for (const Case& c : windows) {
        const SnapshotWindow window = SnapshotRows(c.uRows, c.uPlayer);
        EXPECT_EQ(window.uFirst, c.uFirst) << c.uRows << " " << c.uPlayer;
        EXPECT_EQ(window.uEnd, c.uEnd) << c.uRows << " " << c.uPlayer;
    }
}

TEST(RoundResultsOnline, CodesAndNumbersAreReadAndWrittenWhole)
{
    // The largest 64-bit value must keep all its digits, which a signed or floating-point
    // conversion on the way would lose.
    EXPECT_STREQ(GamerCodeText(18446744073709551615ull).CStr(), "18446744073709551615");
    EXPECT_STREQ(JoinGamerCodes({}).CStr(), "");
    EXPECT_STREQ(JoinGamerCodes({76561198000000001ull, 2}).CStr(), "76561198000000001,2");

    // The whole text must be digits: signs, spaces, trailing letters and empty text are refused,
    // and so is a number one above the 64-bit maximum, which must not wrap to 0.
    const std::pair<const char*, bool> decimals[] = {{"", false}, {"12", true}, {"-1", false}, {" 1", false},
                                                     {"18446744073709551615", true}, {"18446744073709551616", false}, {"1a", false}};
    for (const auto& [pszText, bRead] : decimals) {
        uint64_t uValue = 7;
        EXPECT_EQ(ParseDecimal(pszText, uValue), bRead) << pszText;
    }
    // Only a minus is accepted as a sign, and it needs digits after it. Both ends of the 32-bit
    // range are read, and one past the upper end is refused.
    const std::pair<const char*, bool> signedDecimals[] = {{"-5", true}, {"2147483647", true}, {"2147483648", false},
                                                           {"-2147483648", true}, {"-", false}, {"+3", false}};
    for (const auto& [pszText, bRead] : signedDecimals) {
        int32_t nValue = 7;
        EXPECT_EQ(ParseSignedDecimal(pszText, nValue), bRead) << pszText;
        if (bRead) {
            EXPECT_EQ(std::to_string(nValue), pszText);
        }
    }

    EXPECT_STREQ(CrewGroupName(1).CStr(), "Solo/CrewMatch");
    EXPECT_STREQ(CrewGroupName(2).CStr(), "Team/CrewMatch");
    EXPECT_STREQ(CrewMetricName(3, true).CStr(), "League Wins");
    EXPECT_STREQ(CrewMetricName(4, false).CStr(), "Friendly Losses");

    // The mapped user counts only when both the peep and the mapping are in range; otherwise the
    // result falls back to user 0.
    const std::tuple<uint32_t, int32_t, uint32_t> users[] = {{~0u, 3, 0}, {7, 3, 0}, {2, -1, 0}, {2, 8, 0}, {2, 5, 5}};
    for (const auto& [uPeep, nMapped, uUser] : users) EXPECT_EQ(GuiUserOfPeep(uPeep, nMapped), uUser) << uPeep << " " << nMapped;
}

// A crew battle's answer: the local crew's points once the battle is decided; an answer that is
// not a number is no answer yet, so the battle is asked again.
TEST(RoundResultsOnline, ACrewBattleIsDecidedOnlyByAnAnswerThatReadsWhole)
{
    constexpr uint64_t kOurs = 77;
    // The points matter only if the local crew won: winner 88 gives 0 points even with junk beside
    // it, while winner 77 with junk stays undecided. Negative points count as 0.
    const struct
    {
        const char* winner;
        const char* points;
        bool bDecided;
        int32_t nPoints;
    } cases[] = {
        {"", "25", false, -1},   {"7x", "25", false, -1}, {"77", "25", true, 25}, {"88", "25", true, 0},
        {"88", "junk", true, 0}, {"77", "junk", false, -1}, {"77", "-4", true, 0}, {"77", "0", true, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1, which no decided battle gives, shows that an undecided answer leaves
        // the points untouched.
        int32_t nPoints = -1;
        EXPECT_EQ(ReadCrewBattle(c.winner, c.points, kOurs, nPoints), c.bDecided) << c.winner << " " << c.points;
        EXPECT_EQ(nPoints, c.nPoints) << c.winner << " " << c.points;
    }
}

}  // namespace
