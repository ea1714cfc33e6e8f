// The leaderboards screen on the shipped GUI file, with the platform's requests answered by the
// test: which boards it lists and reads, how rows show (rank, name, the column's format), where
// the view starts for the player, the wait message's second, the pause before a read after a board
// change, the read's reset as the screen leaves, the scroll's rules, the pick list, the gamer card.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"
#include "Grubs/Menus/tests/NewsTickerTestSupport.h"
#include "Grubs/tests/PlatformRequestDouble.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiTextTableWriter.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Menus/LeaderboardTable.h"
#include "Grubs/Menus/MenuModes.h"
#include "Grubs/Menus/ScreenLeaderboardsHandler.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/PlatformEnums.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace FeTest {
namespace {

using Board = ScreenLeaderboardsHandler::Board;

constexpr uint64_t kPlayerCode = 0x1234567890ull;

// Two campaign boards (one a mission's), an online weekly and an online all-time board.
const char* const kBoardInfo = R"(LeaderboardInfo {
    Leaderboards {
        CampaignBestTimes { Category = "Campaign"; TimeScale = "AllTime"; Group = "Campaign"; DisplayFormat { Time = "TimeFormat"; } }
        CampaignMission12 { Category = "Campaign"; TimeScale = "AllTime"; Group = "Campaign"; DisplayFormat { Time = "TimeFormat"; } }
        OnlineWeeklyPoints { Category = "Online"; TimeScale = "Weekly"; Group = "Weekly"; DisplayFormat { Points = "NumberFormat"; } }
        OnlineWeeklyKills { Category = "Online"; TimeScale = "Weekly"; Group = "Weekly"; DisplayFormat { Kills = "NumberFormat"; } }
        OnlineRanked { Category = "Online"; TimeScale = "AllTime"; Group = "Ranked"; DisplayFormat { Points = "NumberFormat"; } }
    }
})";
// As the platform lists them: one it lists is not described.
const std::vector<std::string> kListed = {"Undescribed", "CampaignBestTimes", "OnlineWeeklyPoints", "CampaignMission12",
                                          "OnlineRanked", "OnlineWeeklyKills"};

uint32_t g_uNow = 5000;
uint32_t TestNow()
{
    return g_uNow;
}

struct TestRow
{
    uint64_t uCode;
    std::string name;
    int32_t nValue;
};

// Rows of players named "Player" (the player's own at the row given), valued 1000, 2000 ...
std::vector<TestRow> Rows(uint32_t uCount, uint32_t uPlayerRow = ~0u)
{
    std::vector<TestRow> rows;
    for (uint32_t r = 0; r < uCount; ++r)
        rows.push_back({r == uPlayerRow ? kPlayerCode : 100 + r, "Player", static_cast<int32_t>(1000 * (r + 1))});
    return rows;
}

class ScreenLeaderboardsTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        g_uNow = 5000;
        previousClock = FeBaseScreenHandler::SetClock(&TestNow);
        InputSystem::Initialise();
        for (const char* pszChannel : {"Select", "Cancel", "NavigatePageUp", "NavigatePageDown", "Prior", "Next",
                                       "NavigateScrollUp", "NavigateScrollDown"})
            InputSystem::RegisterChannel(pszChannel);
        FeBindNavigationActions();
        UserMan::Initialise();
        QelScript::Datum::AddPoolRef();
        const std::string info = kBoardInfo;
        ScreenLeaderboardsHandler::SetBoardInfo(QelScript::Datum::Parse(info.c_str(), static_cast<uint32_t>(info.size()), "test"));

        const std::string file = ReadStagedFile("DataPC/FrontEnd.gui");
        ASSERT_FALSE(file.empty()) << "the content build stages the front end's GUI file";
        ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
        FeStartup();
        Gui::TextTableWriter texts;
        for (const char* pszKey : {"Gui.Leaderboards.ColumnName.Time", "Gui.Leaderboards.ColumnName.Points",
                                   "Gui.Leaderboards.Name.CampaignBestTimes", "Gui.Leaderboards.Name.OnlineWeeklyPoints",
                                   "Gui.Leaderboards.Name.CampaignMission12", "Gui.Leaderboards.Name.OnlineWeeklyKills",
                                   "Gui.Leaderboards.Name.OnlineRanked", "Nobody.Here", kBusyKey})
            texts.Add(pszKey, (std::string("<") + pszKey + ">").c_str());
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        asserts.Clear();
        ItemNames()[H("ScreenLeaderboardsALT")] = "ScreenLeaderboardsALT";
        ItemNames()[H("ScreenPickListNew")] = "ScreenPickListNew";
    }
    void TearDown() override
    {
        FePopupTest::TearDown();
        ScreenLeaderboardsHandler::SetBoardInfo(nullptr);
        QelScript::Datum::ReleasePoolRef();
        UserMan::Shutdown();
        InputSystem::Shutdown();
        FeBindNavigationActions();
        FeBaseScreenHandler::SetClock(previousClock);
        g_LeaderboardCategory = 0;
        MatchSpec::SetMatchTextA("");
    }

    // The player's screen in the category; it asks for the board list as it finishes coming in.
    ScreenLeaderboardsHandler& Open(uint32_t uCategory)
    {
        ScreenLeaderboardsHandler::SetCategory(uCategory);
        nGuiUser = UserMan::MapUserToGui(UserMan::CreateGamerPeep(Sibling(gamer, 0)));
        auto* pScreen = static_cast<ScreenLeaderboardsHandler*>(
            FeGoToScreen(H("ScreenLeaderboardsALT"), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(pScreen, nullptr);
        Settle();
        Pumps(1);
        return *pScreen;
    }
    void AnswerBoards(const std::vector<std::string>& names, QelResult Result = kResult_Success)
    {
        std::vector<QelPlatform::DataPage> pages;
        for (const std::string& name : names) {
            QelPlatform::DataPage page = requests.Page("LeaderboardsEnumData");
            page.Set("Name", XString(name.c_str()));
            pages.push_back(page);
        }
        requests.Answer("LeaderboardsEnumReq", Result, pages);
        Pumps(1);
    }
    QelPlatform::DataPage Answer(const std::string& board, const std::string& column, const std::vector<TestRow>& rows,
                                 uint32_t uNumRows, const char* pszMessage = "")
    {
        QelPlatform::DataPage results = requests.Page("PortalReadLeaderboardResults");
        results.Set("NumRows", uNumRows);
        results.Set("Leaderboard", XString(board.c_str()));
        results.Set("MessageIdent", XString(pszMessage));
        std::vector<QelPlatform::DataPage> pages;
        for (size_t r = 0; r < rows.size(); ++r) {
            QelPlatform::DataPage row = requests.Page("LeaderboardRow");
            row.Set("GamerCode", rows[r].uCode);
            row.Set("GamerName", XString(rows[r].name.c_str()));
            row.Set("Rank", static_cast<uint32_t>(r + 1));
            if (!column.empty()) {
                QelPlatform::DataPage value = requests.Page("LeaderboardColumn");
                value.Set("ColumnName", XString(column.c_str()));
                value.Set("Value", rows[r].nValue);
                row.WriteDocket("Columns", {value});
            }
            pages.push_back(row);
        }
        if (!pages.empty()) results.WriteDocket("Rows", pages);
        return results;
    }
    // The read answered, then the wait message's second over.
    void AnswerRead(const QelPlatform::DataPage& answer)
    {
        requests.Answer("PortalReadLeaderboard", kResult_Success, {answer});
        Pumps(1);
        g_uNow += ScreenLeaderboardsHandler::kBusyMilliseconds;
        Pumps(1);
    }
    std::string SentText(const char* pszKind, const char* pszField) const
    {
        const GrubsTest::RequestDouble::Sent* pSent = requests.Last(pszKind);
        XString text;
        if (pSent) pSent->page.Get(pszField, text);
        return pSent ? text.CStr() : "-";
    }

    static Gui::Ref<Gui::GridItemImpl> Screen()
    {
        for (int32_t k = FeGetScreenDepth(); k >= 1; --k)
            if (FeGetScreenEntry(k).m_Screen.GetId() == H("ScreenLeaderboardsALT")) return FeGetScreenEntry(k).m_Screen;
        return {};
    }
    static std::string TextUnder(const char* pszPath)
    {
        const Gui::Ref<Gui::TextItemImpl> text(Screen().FindPath(pszPath));
        return text ? text->GetText().GetChars() : "-";
    }
    static bool Shown(const char* pszPath)
    {
        const Gui::Ref<Gui::BaseItemImpl> item = Screen().FindPath(pszPath);
        return item && item.IsShown();
    }
    // The row items shown, top first, each as "rank name value".
    static std::vector<std::string> ShownRows()
    {
        std::vector<std::string> rows;
        for (int32_t k = 0; k < LeaderboardTable::kSlots; ++k) {
            const std::string slot = "Slot" + std::to_string(k);
            if (!Shown(slot.c_str())) continue;
            std::string row = TextUnder((slot + ".TextRank").c_str()) + " " + TextUnder((slot + ".TextPlayerName").c_str());
            if (Shown((slot + ".TextCriteriaValue1").c_str())) row += " " + TextUnder((slot + ".TextCriteriaValue1").c_str());
            rows.push_back(row);
        }
        return rows;
    }
    void Activate(const char* pszItem)
    {
        const Gui::Ref<Gui::GridItemImpl> screen = Screen();
        Gui::UserEventImpl event(kGuiEvent_Activated, screen->FindById(H(pszItem)), nGuiUser);
        screen->HandleEvent(&event);
    }
    void Input(int32_t nKind, const char* pszChannel)
    {
        const Gui::Ref<Gui::GridItemImpl> screen = Screen();
        Gui::InputEventImpl event(nKind, screen.Get(), nGuiUser, static_cast<int32_t>(InputSystem::FindChannel(pszChannel)), 0, 0.0f);
        screen->HandleEvent(&event);
    }
    void SettleList() const
    {
        for (int32_t i = 0; i < 40; ++i) {
            EndClips();
            Update();
            Gui::CoreImpl::Pump();
        }
    }
    void ChooseFilter(uint32_t uFilter)
    {
        const Gui::Ref<FeMultiStateButton> button(Screen().FindPath("Criteria1"));
        ASSERT_TRUE(button);
        button->SetEntry(uFilter);
        Activate("Criteria1");
    }

    static constexpr const char* kBusyKey = "XPlatform.Leaderboards.ReadingLeaderboards";
    FeBaseScreenHandler::Clock previousClock = nullptr;
    GrubsTest::RequestDouble requests;
    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(kPlayerCode, "Player");
    int32_t nGuiUser = 0;
};

// The boards the configuration describes are kept; the first of the requested category is read
// with the player's code, the "All" filter and rank 1, and its time scale is the one stepped
// through. In a match the mission's own campaign board comes first when it is listed. A failed
// list, or a category no board has, reads nothing.
struct BoardListCase
{
    uint32_t uCategory;
    const char* pszMatchText;  // null: in the front end
    std::vector<std::string> listed;
    QelResult Result;
    const char* pszRead;  // "-": nothing read
    uint32_t uTimeScale;
};
class ScreenLeaderboardsListTest : public ScreenLeaderboardsTest, public ::testing::WithParamInterface<BoardListCase>
{
};

TEST_P(ScreenLeaderboardsListTest, TheFirstBoardOfTheCategoryIsReadAndAMissionsOwnBoardComesFirstInItsMatch)
{
    const BoardListCase& c = GetParam();
    if (c.pszMatchText) {
        MatchSpec::SetMatchTextA(c.pszMatchText);
        GameState::Get()->Set(GameState::kGameState_InMatch);
        GameState::Get()->Update();
    }
    ScreenLeaderboardsHandler& screen = Open(c.uCategory);
    ASSERT_EQ(requests.Count("LeaderboardsEnumReq"), 1u);
    AnswerBoards(c.listed, c.Result);
    EXPECT_EQ(SentText("PortalReadLeaderboard", "Leaderboard"), c.pszRead);
    for (const Board& board : screen.GetBoards()) EXPECT_STRNE(board.name.CStr(), "Undescribed");
    if (std::string(c.pszRead) == "-") {
        // No board: the side arrows change nothing and nothing waits.
        EXPECT_EQ(screen.GetCurrentBoardIndex(), -1);
        Activate("ArrowRight");
        g_uNow += 1000;
        Pumps(2);
        EXPECT_EQ(requests.Count("PortalReadLeaderboard"), 0u);
        EXPECT_FALSE(screen.IsBusyMessageShown());
        return;
    }
    const GrubsTest::RequestDouble::Sent* pRead = requests.Last("PortalReadLeaderboard");
    ASSERT_TRUE(pRead);
    EXPECT_EQ(SentText("PortalReadLeaderboard", "Filter"), "All");
    uint64_t uCode = 0;
    uint32_t uStart = 0;
    pRead->page.Get("GamerCode", uCode);
    pRead->page.Get("StartRank", uStart);
    EXPECT_EQ(uCode, kPlayerCode);
    EXPECT_EQ(uStart, 1u);
    EXPECT_EQ(screen.GetTimeScale(), c.uTimeScale);
    EXPECT_TRUE(screen.IsBusyMessageShown());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ScreenLeaderboardsListTest,
    ::testing::Values(
        BoardListCase{0, nullptr, kListed, kResult_Success, "CampaignBestTimes", ScreenLeaderboardsHandler::kTimeScale_AllTime},
        BoardListCase{1, nullptr, kListed, kResult_Success, "OnlineWeeklyPoints", ScreenLeaderboardsHandler::kTimeScale_Weekly},
        BoardListCase{0, "Campaign12", kListed, kResult_Success, "CampaignMission12", ScreenLeaderboardsHandler::kTimeScale_AllTime},
        // Mission 8 has no board of its own; mission 12's board is not listed.
        BoardListCase{0, "Campaign08", kListed, kResult_Success, "CampaignBestTimes", ScreenLeaderboardsHandler::kTimeScale_AllTime},
        BoardListCase{0, "Campaign12", {"CampaignBestTimes", "OnlineRanked"}, kResult_Success, "CampaignBestTimes",
                      ScreenLeaderboardsHandler::kTimeScale_AllTime},
        BoardListCase{0, nullptr, {"OnlineRanked", "Undescribed"}, kResult_Success, "-", 0},
        BoardListCase{1, nullptr, kListed, kResult_Failure, "-", 0}));

// Each row shows its rank ("%04d"), its name as text and its first column by the board's format:
// a time "mm:ss.hh" from milliseconds, a number "%06d". The header names the column. An answer
// that claims more rows than it holds shows the rows it holds; one without rows shows its message.
struct RowsCase
{
    uint32_t uCategory;
    const char* pszBoard;
    const char* pszColumn;
    std::vector<TestRow> rows;
    uint32_t uNumRows;
    std::vector<std::string> shown;
    const char* pszHeader;
};
class ScreenLeaderboardsRowsTest : public ScreenLeaderboardsTest, public ::testing::WithParamInterface<RowsCase>
{
};

TEST_P(ScreenLeaderboardsRowsTest, RowsShowTheirRankNameAndValueInTheBoardsFormat)
{
    const RowsCase& c = GetParam();
    Open(c.uCategory);
    AnswerBoards(kListed);
    ASSERT_EQ(SentText("PortalReadLeaderboard", "Leaderboard"), c.pszBoard);
    AnswerRead(Answer(c.pszBoard, c.pszColumn, c.rows, c.uNumRows));
    EXPECT_EQ(ShownRows(), c.shown);
    EXPECT_EQ(TextUnder("LeaderboardType.LeaderboardName"), "<Gui.Leaderboards.Name." + std::string(c.pszBoard) + ">");
    EXPECT_EQ(Shown("TextDescriptiveCriteria1") ? TextUnder("TextDescriptiveCriteria1") : "", c.pszHeader);
    for (const char* pszArrow : {"ArrowUp", "ArrowDown", "ArrowPageUp", "ArrowPageDown"}) EXPECT_FALSE(Shown(pszArrow));
    EXPECT_FALSE(Shown("NoResultsMessage"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScreenLeaderboardsRowsTest,
    ::testing::Values(
        RowsCase{0, "CampaignBestTimes", "Time", {{1, "Ann", 61234}, {2, "Bob", 754320}}, 2,
                 {"0001 Ann 01:01.23", "0002 Bob 12:34.32"}, "<Gui.Leaderboards.ColumnName.Time>"},
        // Markup and format directives in a name are shown as they stand.
        RowsCase{1, "OnlineWeeklyPoints", "Points", {{1, "%s%n{item Pump}", 42}}, 1, {"0001 %s%n{item Pump} 000042"},
                 "<Gui.Leaderboards.ColumnName.Points>"},
        RowsCase{1, "OnlineWeeklyPoints", "Points", Rows(5), 12,
                 {"0001 Player 001000", "0002 Player 002000", "0003 Player 003000", "0004 Player 004000", "0005 Player 005000"},
                 "<Gui.Leaderboards.ColumnName.Points>"},
        // A row without columns shows no value and no header.
        RowsCase{1, "OnlineWeeklyPoints", "", {{1, "Cy", 0}}, 1, {"0001 Cy"}, ""}));

TEST_F(ScreenLeaderboardsTest, OpeningHidesTheNewsTicker)
{
    const ShownNewsTicker ticker(scripts);
    Open(1);
    EXPECT_FALSE(ticker.IsShown());
}

TEST_F(ScreenLeaderboardsTest, ABoardWithoutRowsShowsItsMessage)
{
    Open(1);
    AnswerBoards(kListed);
    AnswerRead(Answer("OnlineWeeklyPoints", "Points", {}, 0, "Nobody.Here"));
    EXPECT_TRUE(ShownRows().empty());
    EXPECT_TRUE(Shown("NoResultsMessage"));
    EXPECT_EQ(TextUnder("NoResultsMessage"), "<Nobody.Here>");
}

// With "My Score" (or "Friends") the view puts the player's row fourth, within the rows a view can
// start at, found by the player's code (another player of the same name does not count); with
// "All" it starts at the top.
TEST_F(ScreenLeaderboardsTest, TheViewStartsWithThePlayersRowFourthFoundByTheGamerCode)
{
    struct Case
    {
        uint32_t uFilter;
        uint32_t uRows;
        uint32_t uPlayerRow;
        int32_t nTopRow;
    };
    const Case cases[] = {
        {ScreenLeaderboardsHandler::kFilter_MyScore, 20, 2, 0},  {ScreenLeaderboardsHandler::kFilter_MyScore, 20, 19, 12},
        {ScreenLeaderboardsHandler::kFilter_MyScore, 20, 10, 7}, {ScreenLeaderboardsHandler::kFilter_MyScore, 5, 4, 0},
        {ScreenLeaderboardsHandler::kFilter_Friends, 20, 15, 12}, {ScreenLeaderboardsHandler::kFilter_All, 20, 15, 0},
        // Without the player's row the view stays where it was (the top).
        {ScreenLeaderboardsHandler::kFilter_MyScore, 20, ~0u, 0},
    };
    ScreenLeaderboardsHandler& screen = Open(1);
    AnswerBoards(kListed);
    AnswerRead(Answer("OnlineWeeklyPoints", "Points", Rows(3), 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.uFilter) + " " + std::to_string(c.uRows) + " " + std::to_string(c.uPlayerRow));
        const size_t uReads = requests.Count("PortalReadLeaderboard");
        // The button's entries are the filters in order.
        ChooseFilter(c.uFilter);
        ASSERT_EQ(requests.Count("PortalReadLeaderboard"), uReads + 1);
        EXPECT_EQ(screen.GetFilter(), c.uFilter);
        std::vector<TestRow> rows = Rows(c.uRows, c.uPlayerRow);
        // The name the player has, on another player's row near the top.
        rows[1].name = "Player";
        AnswerRead(Answer("OnlineWeeklyPoints", "Points", rows, c.uRows));
        EXPECT_EQ(screen.GetTable().GetTopRow(), c.nTopRow);
        for (int32_t i = 0; i < 200 && screen.GetTable().GetPosition() != static_cast<float>(c.nTopRow); ++i) Pumps(1);
        EXPECT_EQ(screen.GetTable().GetPosition(), static_cast<float>(c.nTopRow));
        char acRank[16];
        std::snprintf(acRank, sizeof acRank, "%04d", c.nTopRow + 1);
        EXPECT_EQ(TextUnder("Slot0.TextRank"), acRank);
    }
}

// A read keeps the wait message up for a second even when answered at once; stepping boards twice
// 100 ms apart reads once, 350 ms after the second step, and only a board not on show. Leaving the
// screen during a read resets the read and takes the message down at once, while the read's own
// answer is still awaited.
TEST_F(ScreenLeaderboardsTest, TheWaitMessageKeepsItsSecondAndStepsReadOnceAfterThePause)
{
    ScreenLeaderboardsHandler& screen = Open(1);
    AnswerBoards(kListed);
    EXPECT_TRUE(screen.IsBusyMessageShown());
    g_uNow += 200;
    requests.Answer("PortalReadLeaderboard", kResult_Success, {Answer("OnlineWeeklyPoints", "Points", Rows(3), 3)});
    Pumps(1);
    EXPECT_EQ(ShownRows().size(), 3u) << "the rows show as they come";
    EXPECT_TRUE(screen.IsBusyMessageShown());
    g_uNow += 799;
    Pumps(1);
    EXPECT_TRUE(screen.IsBusyMessageShown());
    g_uNow += 1;
    Pumps(1);
    EXPECT_FALSE(screen.IsBusyMessageShown());
    EXPECT_FALSE(screen.IsReading());

    // Two steps: weekly kills, then weekly points again, which is on show: nothing is read.
    Sounds();
    Activate("ArrowRight");
    g_uNow += 100;
    Activate("ArrowRight");
    g_uNow += 349;
    Pumps(2);
    EXPECT_EQ(requests.Count("PortalReadLeaderboard"), 1u);
    g_uNow += 1;
    Pumps(1);
    EXPECT_EQ(requests.Count("PortalReadLeaderboard"), 1u) << "the board stopped on is on show";

    // One step: weekly kills, read once after the pause (the all-time and campaign boards are skipped).
    Input(Gui::kEvent_InputPressReleased, "Next");
    g_uNow += 100;
    Pumps(1);
    EXPECT_EQ(requests.Count("PortalReadLeaderboard"), 1u);
    EXPECT_EQ(TextUnder("LeaderboardType.LeaderboardName"), "<Gui.Leaderboards.Name.OnlineWeeklyKills>");
    g_uNow += 250;
    Pumps(1);
    ASSERT_EQ(requests.Count("PortalReadLeaderboard"), 2u);
    EXPECT_EQ(SentText("PortalReadLeaderboard", "Leaderboard"), "OnlineWeeklyKills");
    EXPECT_EQ(Sounds(), std::vector<std::string>(3, "Fracas/Frontend/FE_HighlightShift"));

    // While reading, the arrows and the steps do nothing.
    Activate("ArrowRight");
    Input(Gui::kEvent_InputPressReleased, "Prior");
    g_uNow += 1000;
    Pumps(2);
    EXPECT_EQ(requests.Count("PortalReadLeaderboard"), 2u);

    // The screen leaves during the read: reset sent, message down at once, the read still awaited.
    const Gui::Ref<Gui::GridItemImpl> item = Screen();
    Gui::ItemEventImpl outEnd(kGuiEvent_OutEnd, item.Get());
    item->HandleEvent(&outEnd);
    EXPECT_EQ(requests.Count("PortalReadLeaderboardRst"), 1u);
    EXPECT_FALSE(screen.IsBusyMessageShown());
    EXPECT_TRUE(screen.IsReading());
    requests.Answer("PortalReadLeaderboard", kResult_Failure);
    Pumps(2);
    EXPECT_FALSE(screen.IsReading());
}

// The scroll moves the view's top row by one or by a page within the rows, glides there (a speed
// of at most 1 row a step, changing by at most 0.2 a step, arriving exactly), and shows the arrows
// only beyond a view: up and page up while the view is below the top, down and page down while rows
// lie below it.
TEST_F(ScreenLeaderboardsTest, TheViewScrollsWithinTheRowsAndGlidesThere)
{
    struct Step
    {
        const char* pszPress;
        int32_t nTopRow;
        bool bUpShown;
        bool bDownShown;
    };
    const Step steps[] = {
        {"ArrowUp", 0, false, true},        {"ArrowPageDown", 8, true, true}, {"ArrowPageDown", 12, true, false},
        {"ArrowDown", 12, true, false},     {"ArrowUp", 11, true, true},      {"ArrowPageUp", 3, true, true},
        {"ArrowPageUp", 0, false, true},
    };
    ScreenLeaderboardsHandler& screen = Open(1);
    AnswerBoards(kListed);
    AnswerRead(Answer("OnlineWeeklyPoints", "Points", Rows(20), 20));
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.pszPress) + " " + std::to_string(step.nTopRow));
        Activate(step.pszPress);
        EXPECT_EQ(screen.GetTable().GetTopRow(), step.nTopRow);
        float fSpeed = screen.GetTable().GetSpeed();
        for (int32_t i = 0; i < 200 && screen.GetTable().GetPosition() != static_cast<float>(step.nTopRow); ++i) {
            Pumps(1);
            const float fNext = screen.GetTable().GetSpeed();
            EXPECT_LE(std::fabs(fNext), 1.0f);
            // A speed pointing away is turned round first.
            EXPECT_LE(std::fabs(std::fabs(fNext) - std::fabs(fSpeed)), 0.2f + 1e-5f);
            fSpeed = fNext;
        }
        EXPECT_EQ(screen.GetTable().GetPosition(), static_cast<float>(step.nTopRow));
        EXPECT_EQ(Shown("ArrowUp"), step.bUpShown);
        EXPECT_EQ(Shown("ArrowPageUp"), step.bUpShown);
        EXPECT_EQ(Shown("ArrowDown"), step.bDownShown);
        EXPECT_EQ(Shown("ArrowPageDown"), step.bDownShown);
        EXPECT_EQ(ShownRows().size(), 8u) << "eight rows make a view once the glide is over";
    }

    // Eight rows or fewer: nothing scrolls.
    ChooseFilter(ScreenLeaderboardsHandler::kFilter_All);
    AnswerRead(Answer("OnlineWeeklyPoints", "Points", Rows(8), 8));
    for (const char* pszPress : {"ArrowDown", "ArrowPageDown"}) Activate(pszPress);
    Input(Gui::kEvent_InputPressReleased, "NavigatePageDown");
    Input(Gui::kEvent_InputPressed, "NavigateScrollDown");
    EXPECT_EQ(screen.GetTable().GetTopRow(), 0);
}

// The board's name opens a pick list of the category's boards (also while a read runs); a choice
// is read after the pause, backing out changes nothing. A row's press asks for that player's card;
// a press on a row the answer lacks asks nothing. The player is marked as in the online menus while
// the screen stands.
TEST_F(ScreenLeaderboardsTest, ThePickListChoosesABoardAndARowShowsItsPlayersCard)
{
    ScreenLeaderboardsHandler& screen = Open(1);
    EXPECT_TRUE(gamer.IsInvolved(QelPlatform::kInvolvedType_OnlineMenus));
    AnswerBoards(kListed);
    Activate("LeaderboardType");
    EXPECT_TRUE(screen.IsPickListOpen()) << "the list opens while the board is read";
    SettleList();
    ASSERT_EQ(FeGetTopScreenId(), H("ScreenPickListNew"));
    std::vector<std::string> offered;
    for (int32_t r = 0; r < 4; ++r) {
        const Gui::Ref<Gui::TextItemImpl> text(FeGetScreenEntry(FeGetScreenDepth()).m_Screen.FindPath(
            ("Button" + std::to_string(r) + ".TextDescriptive").c_str()));
        const Gui::Ref<Gui::BaseItemImpl> button = FeGetScreenEntry(FeGetScreenDepth()).m_Screen.FindPath(("Button" + std::to_string(r)).c_str());
        if (text && button && button.IsShown()) offered.push_back(text->GetText().GetChars());
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"<Gui.Leaderboards.Name.OnlineWeeklyPoints>", "<Gui.Leaderboards.Name.OnlineRanked>",
                                                 "<Gui.Leaderboards.Name.OnlineWeeklyKills>"}));
    AnswerRead(Answer("OnlineWeeklyPoints", "Points", Rows(3), 3));
    const Gui::Ref<FeButtonItemImpl> pick(FeGetScreenEntry(FeGetScreenDepth()).m_Screen.FindPath("Button1"));
    ASSERT_TRUE(pick);
    pick->Activate(nGuiUser);
    SettleList();
    EXPECT_FALSE(screen.IsPickListOpen());
    g_uNow += ScreenLeaderboardsHandler::kReadDelayMilliseconds;
    Pumps(2);
    ASSERT_EQ(requests.Count("PortalReadLeaderboard"), 2u);
    EXPECT_EQ(SentText("PortalReadLeaderboard", "Leaderboard"), "OnlineRanked");
    AnswerRead(Answer("OnlineRanked", "Points", Rows(3), 3));

    Activate("Slot2");
    ASSERT_EQ(requests.Count("GamerDetailsReq"), 1u);
    uint64_t uTarget = 0, uRequester = 0;
    bool bForBoard = false;
    requests.Last("GamerDetailsReq")->page.Get("TargetGamerCode", uTarget);
    requests.Last("GamerDetailsReq")->page.Get("RequesterGamerCode", uRequester);
    requests.Last("GamerDetailsReq")->page.Get("ForLeaderBoard", bForBoard);
    EXPECT_EQ(uTarget, 102u);
    EXPECT_EQ(uRequester, kPlayerCode);
    EXPECT_TRUE(bForBoard);
    Activate("Slot3");
    EXPECT_EQ(requests.Count("GamerDetailsReq"), 1u);

    // The screen goes with its item.
    Screen()->QueueKill();
    Pumps(2);
    EXPECT_FALSE(gamer.IsInvolved(QelPlatform::kInvolvedType_OnlineMenus));
}

// The configuration's description of a board: known names, the time columns, unknown names
// reported and read as 3; a board it does not describe is not read.
TEST(LeaderboardBoardTest, BoardsAreReadFromTheirDescriptionWithUnknownNamesReported)
{
    struct Case
    {
        const char* pszNode;
        bool bRead;
        uint32_t uCategory;
        uint32_t uTimeScale;
        std::vector<std::string> timeColumns;
        const char* pszReport;
    };
    const Case cases[] = {
        {"B { Category = \"Campaign\"; TimeScale = \"Monthly\"; Group = \"G\"; DisplayFormat { Time = \"TimeFormat\"; Kills = \"NumberFormat\"; } }",
         true, 0, 1, {"Time"}, ""},
        {"B { Category = \"Online\"; TimeScale = \"Weekly\"; Group = \"G\"; }", true, 1, 0, {}, ""},
        {"B { Category = \"campaign\"; TimeScale = \"Weekly\"; Group = \"G\"; }", true, 3, 0, {},
         "Invalid leaderboard category name"},
        {"B { Category = \"Online\"; TimeScale = \"Daily\"; Group = \"G\"; }", true, 1, 3, {},
         "Invalid leaderboard timescale name"},
        {"Other { Category = \"Online\"; TimeScale = \"Weekly\"; }", false, 3, 3, {}, ""},
    };
    QelScript::Datum::AddPoolRef();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszNode);
        const std::string text = std::string("LeaderboardInfo { Leaderboards { ") + c.pszNode + " } }";
        const QelPtr<QelScript::Datum> info = QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "test");
        ASSERT_TRUE(info);
        QelAssertCapture asserts;
        Board board;
        ASSERT_EQ(ScreenLeaderboardsHandler::ReadBoard(info, "B", board), c.bRead);
        EXPECT_EQ(asserts.Saw(c.pszReport), *c.pszReport != 0);
        if (!c.bRead) continue;
        EXPECT_EQ(board.uCategory, c.uCategory);
        EXPECT_EQ(board.uTimeScale, c.uTimeScale);
        std::vector<std::string> columns;
        for (const XString& column : board.timeColumns) columns.push_back(column.CStr());
        EXPECT_EQ(columns, c.timeColumns);
        EXPECT_EQ(board.uGroup, Gui::Hash::Of("G"));
    }
    QelScript::Datum::ReleasePoolRef();
    for (const auto& [pszText, nMission] : std::vector<std::pair<const char*, int32_t>>{
             {"Campaign12", 12}, {"Campaign9", 9}, {"Campaign", -1}, {"", -1}, {"MissionXX", 0}})
        EXPECT_EQ(ScreenLeaderboardsHandler::CampaignMissionOf(pszText), nMission) << pszText;
}

}  // namespace
}  // namespace FeTest
