// The Steam target's leaderboards over the local stand-in: requests handed to the target as the
// worker hands them, the target pumped pass by pass, answers taken from the switch's pipe.

#include "SteamTargetTestSupport.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/FileDataImpl.h"
#include "QelPlatform/Impl/StorageImpl.h"
#include "QelPlatform/Targ/Mswin/Steam/OnlineSteamLeaderboard.h"
#include "QelPlatform/Targ/Mswin/Steam/PendingScoreRecord.h"

#include "port/steam/LocalUserStats.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace QelPlatform;
using port::steam::LocalUserStats;

// Four boards, one of each rule, two of which reset.
constexpr const char* kBoardSettings =
    " LeaderboardInfo {"
    "   LeaderboardIds {"
    "     Total { id = 1; sort = 1; displayType = Numeric; resetType = None; always = 0; }"
    "     Fastest { id = 2; sort = -1; displayType = Seconds; resetType = None; always = 0; }"
    "     Points { id = 3; sort = 0; displayType = Numeric; resetType = Weekly; always = 0; }"
    "     Kills { id = 4; sort = 1; displayType = Numeric; resetType = Monthly; always = 1; }"
    "   }"
    "   ColumnsIds { Score = -1; Shots = 0; Wins = 4; }"
    "   Leaderboards { Total { Columns { a = Score; b = Wins; } } Fastest { Columns { a = Score; } } }"
    " }"
    " StorageMap { Cloud = Remote; }"
    " dialogs { LeaderboardReadFailed { TitleIdent = T.Read; BodyIdent = B.Read; }"
    " LeaderboardReadInGameFailed { TitleIdent = T.Read; BodyIdent = B.ReadInGame; } }";

// 2013-02-10 12:00 UTC.
constexpr uint64_t kFebruary2013 = 1360497600;

class LeaderboardSteamTest : public PlatformTest::SteamTargetFixture
{
protected:
    LeaderboardSteamTest()
    {
        // The settings and the server's clock are in place before Make(), so the target starts
        // with the four boards known and the date fixed. With that clock, (1360497600 -
        // 1332633600) / 604800 rounds down to 46, which is why the tests look for
        // "Points_Weekly_46".
        m_ExtraSettings = kBoardSettings;
        m_Backend.SetServerRealTime(kFebruary2013);
        Make();
    }

    OnlineSteamLeaderboard& Boards() const { return *Online().GetLeaderboard(); }

    // Builds a write request whose columns are pages of their own, one name and value each. The
    // board name goes in as given, so a test can pass a different case or a column the settings
    // don't know.
    Handle<DataPageImpl> WritePage(uint32_t uGophid, const char* pszBoard, std::initializer_list<std::pair<const char*, int32_t>> columns)
    {
        Handle<DataPageImpl> write = m_Dict->CreatePage("PortalWriteLeaderboard");
        write->Set("Gophid", uGophid);
        write->Set("GamerCode", PlatformTest::kPlayerId);
        write->Set("Leaderboard", XString(pszBoard));
        PageVector values;
        for (const auto& [pszColumn, nValue] : columns) {
            Handle<DataPageImpl> column = m_Dict->CreatePage("LeaderboardColumn");
            column->Set("ColumnName", XString(pszColumn));
            column->Set("Value", nValue);
            values.PushBack(column);
        }
        // The vector is written into the request only after it has been filled.
        Docket::Write(write, "Columns", values);
        return write;
    }

    // Hands the page straight to the target and does not pump, so a test can have several writes
    // outstanding before the first pass.
    void WriteScore(uint32_t uGophid, const char* pszBoard, int32_t nScore)
    {
        EXPECT_TRUE(m_Target->HandlePage(WritePage(uGophid, pszBoard, {{"Score", nScore}})));
    }

    // Like WriteScore it only posts the request. The start rank matters to reads by range; the
    // reads by friends or by player leave it at 0.
    void ReadBoard(uint32_t uGophid, const char* pszBoard, const char* pszFilter, uint32_t uStartRank = 0)
    {
        EXPECT_TRUE(Deliver("PortalReadLeaderboard", [&](DataPageImpl& page) {
            page.Set("Gophid", uGophid);
            page.Set("Leaderboard", XString(pszBoard));
            page.Set("Filter", XString(pszFilter));
            page.Set("StartRank", uStartRank);
        }));
    }

    // Pumps as the worker does until the answers of that many requests came (at most 40 passes);
    // the gopher answers, in the order posted, and everything else posted beside them.
    std::vector<Handle<DataPageImpl>> PumpForAnswers(size_t nAnswers, std::vector<Handle<DataPageImpl>>* pOthers = nullptr)
    {
        std::vector<Handle<DataPageImpl>> answers;
        // The pipe is emptied before each Pump(), so answers that were posted at once cost no
        // pass, and pumping stops as soon as enough have come. A test can rely on that to keep
        // later background work from running.
        for (int nPass = 0; nPass < 40 && answers.size() < nAnswers; ++nPass) {
            for (const Handle<DataPageImpl>& page : Answers()) {
                if (page->GetFormCode() == CodeOf("GopherAnswer")) answers.push_back(page);
                else if (pOthers) pOthers->push_back(page);
            }
            if (answers.size() < nAnswers) m_Target->Pump();
        }
        // An ASSERT cannot be used in a function that returns a value, so this only records the
        // failure. Callers that index the answers must check the size again themselves.
        EXPECT_EQ(answers.size(), nAnswers);
        return answers;
    }

    static uint32_t Gophid(const Handle<DataPageImpl>& answer) { return Field<uint32_t>(answer, "Gophid"); }
    static QelResult Result(const Handle<DataPageImpl>& answer) { return Field<uint32_t>(answer, "Result"); }

    // The results page of a read's answer.
    static Handle<DataPageImpl> Results(const Handle<DataPageImpl>& answer)
    {
        // A read answers with a vector holding exactly one results page. If it is empty the
        // failure is recorded and an empty handle returned, which callers test before they read
        // fields from it.
        PageVector results;
        EXPECT_TRUE(Docket::Read(answer, "Answer", results));
        EXPECT_EQ(results.GetTailSize(), 1u);
        return results.GetTailSize() ? results.At(0) : Handle<DataPageImpl>();
    }

    // Looks up a board by its exact name on the service, with any week or month suffix, and
    // returns null when none is stored. The file is parsed afresh on each call into m_Boards, so a
    // pointer from an earlier call dangles after the next one.
    const LocalUserStats::Board* SteamBoard(const std::string& name)
    {
        m_Boards = LocalUserStats::ParseBoards(FileText("leaderboards.txt"));
        for (const LocalUserStats::Board& board : m_Boards)
            if (board.name == name) return &board;
        return nullptr;
    }

    // Reads from the storage behind the user stats, the same one the tests set faults on. This is
    // not the remote storage that holds "special.dat".
    std::string FileText(const char* pszFile)
    {
        const auto contents = m_Backend.GetUserStats().GetStorage().Read(pszFile);
        return std::string(contents.payload.begin(), contents.payload.end());
    }

    static uint32_t CountOf(const std::vector<Handle<DataPageImpl>>& pages, const char* pszKind)
    {
        uint32_t uCount = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Handle<DataPageImpl>& page : pages) uCount += page->GetFormCode() == CodeOf(pszKind);
        return uCount;
    }

    // Owns the boards that SteamBoard() returns pointers into; replaced on each call.
    std::vector<LocalUserStats::Board> m_Boards;
};

// The suffix comes only from the reset type and the time passed in, so this needs no target. Weeks
// count from 0 and months from 1: January 2012 is 1, so February 2013 is 12 + 2 = 14.
TEST(LeaderboardNameTest, BoardsThatResetCarryTheWeekOrMonthOfTheServersClock)
{
    struct Case
    {
        const char* pszReset;
        uint64_t t;
        const char* pszName;
    };
    // The first two rows pin the week's edge: the starting second itself is week 0, and three
    // weeks and five seconds later rounds down to 3. A reset type that is not recognised, such as
    // the lower-case "weekly", gives the plain name without a suffix.
    const Case aCases[] = {
        {"Weekly", 1332633600ull + 604800ull * 3 + 5, "Total_Weekly_3"},
        {"Weekly", 1332633600ull, "Total_Weekly_0"},
        {"Monthly", kFebruary2013, "Total_Monthly_14"},
        {"Monthly", 1325376000ull, "Total_Monthly_1"},  // 2012-01-01 00:00 UTC
        {"None", kFebruary2013, "Total"},
        {"weekly", kFebruary2013, "Total"},  // compared exactly
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(OnlineSteamLeaderboard::SteamBoardName("Total", c.pszReset, c.t), c.pszName);
    }
}

TEST_F(LeaderboardSteamTest, WritesFindTheirBoardsSortedByTheirRuleAndAnswerEachOnItsOwn)
{
    // Three at once: each slot keeps its own answer.
    WriteScore(1, "Total", 50);
    // The lower-case name must still find the board "Fastest": board names are matched without
    // regard to case, unlike reset types.
    WriteScore(2, "fastest", 30);
    // "Shots" and "Wins" go to the detail places that ColumnsIds gives them, 0 and 4, and "Score"
    // (-1) becomes the score itself. "Unknown" has no id there, and the write must succeed
    // regardless.
    EXPECT_TRUE(m_Target->HandlePage(WritePage(3, "Points", {{"Score", 7}, {"Shots", 4}, {"Wins", 2}, {"Unknown", 9}})));
    const std::vector<Handle<DataPageImpl>> answers = PumpForAnswers(3);
    ASSERT_EQ(answers.size(), 3u);
    // The answers come in the order of the requests, so gophids 1, 2 and 3 sit at indices 0, 1 and
    // 2. A slot that mixed up its request with another's would show here.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Gophid(answers[i]), i + 1);
        EXPECT_EQ(Result(answers[i]), kResult_Success);
    }
    PageVector pages;
    ASSERT_TRUE(Docket::Read(answers[0], "Answer", pages));
    EXPECT_EQ(Text(pages.At(0), "Leaderboard"), "Total") << "the answer holds the request";

    struct Expected
    {
        const char* pszSteamName;
        int nSortMethod;
        int nDisplayType;
        int32_t nScore;
    };
    // The "sort" values 1 and 0 both make a descending board and -1 an ascending one, so for
    // "Fastest" the lowest time ranks first. The weekly board is found only under its name with
    // the suffix.
    const Expected aExpected[] = {{"Total", k_ELeaderboardSortMethodDescending, k_ELeaderboardDisplayTypeNumeric, 50},
                                  {"Fastest", k_ELeaderboardSortMethodAscending, k_ELeaderboardDisplayTypeTimeSeconds, 30},
                                  {"Points_Weekly_46", k_ELeaderboardSortMethodDescending, k_ELeaderboardDisplayTypeNumeric, 7}};
    for (const Expected& e : aExpected) {
        SCOPED_TRACE(e.pszSteamName);
        const LocalUserStats::Board* pBoard = SteamBoard(e.pszSteamName);
        ASSERT_NE(pBoard, nullptr);
        EXPECT_EQ(pBoard->nSortMethod, e.nSortMethod);
        EXPECT_EQ(pBoard->nDisplayType, e.nDisplayType);
        ASSERT_EQ(pBoard->entries.size(), 1u);
        EXPECT_EQ(pBoard->entries[0].nScore, e.nScore);
    }
    // Looked up again because the loop's last call may have replaced m_Boards, and checked for
    // null before its entries are read.
    const LocalUserStats::Board* pPoints = SteamBoard("Points_Weekly_46");
    ASSERT_NE(pPoints, nullptr);
    EXPECT_EQ(pPoints->entries[0].anDetails[0], 4);
    EXPECT_EQ(pPoints->entries[0].anDetails[4], 2);
    // A successful upload must leave nothing waiting, or the same score would go up again in the
    // background.
    for (const PendingScoreRecord& record : Boards().GetRecordList()) EXPECT_FALSE(record.bPending);
}

TEST_F(LeaderboardSteamTest, ReadsAnswerTheirRangeWithTheBoardsColumnsOrWhyTheyAreEmpty)
{
    // The board is put in place directly, with no write requests. Entry i has the score 1000 - i
    // and i in detail 4, so on a descending board the entry's rank, score and "Wins" can all be
    // worked out from i.
    LocalUserStats::Board total;
    total.name = "Total";
    for (uint64_t i = 1; i <= 300; ++i)
        total.entries.push_back({0x0110000100020000ull + i, static_cast<int32_t>(1000 - i), {0, 0, 0, 0, static_cast<int32_t>(i)}});
    m_Backend.GetUserStats().PutBoardForTests(total);

    // A read of "All" from rank 100 returns at most 100 rows here, ranks 100 to 199, while
    // TotalRows still reports the whole board of 300.
    ReadBoard(5, "Total", "All", 100);
    std::vector<Handle<DataPageImpl>> answers = PumpForAnswers(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Result(answers[0]), kResult_Success);
    Handle<DataPageImpl> results = Results(answers[0]);
    ASSERT_TRUE(results);
    EXPECT_EQ(Text(results, "Leaderboard"), "Total");
    EXPECT_EQ(Field<uint32_t>(results, "NumRows"), 100u);
    EXPECT_EQ(Field<uint32_t>(results, "TotalRows"), 300u);
    PageVector rows;
    ASSERT_TRUE(Docket::Read(results, "Rows", rows));
    ASSERT_EQ(rows.GetTailSize(), 100u);
    EXPECT_EQ(Field<uint32_t>(rows.At(0), "Rank"), 100u);
    EXPECT_EQ(Field<uint32_t>(rows.At(99), "Rank"), 199u);
    // The made-up player ids have no known name, so the row carries this text in place of one.
    EXPECT_EQ(Text(rows.At(0), "GamerName"), "[unknown]");
    PageVector columns;
    ASSERT_TRUE(Docket::Read(rows.At(0), "Columns", columns));
    // The row has only the columns that the "Leaderboards" section lists for "Total", in that
    // order. "Shots" has an id but is not listed, so it is left out.
    ASSERT_EQ(columns.GetTailSize(), 2u);
    EXPECT_EQ(Text(columns.At(0), "ColumnName"), "Score");
    // Row 0 is rank 100, which is entry i = 100: the score is 1000 - 100 = 900 and "Wins" is 100.
    EXPECT_EQ(Field<int32_t>(columns.At(0), "Value"), 900);
    EXPECT_EQ(Text(columns.At(1), "ColumnName"), "Wins");
    EXPECT_EQ(Field<int32_t>(columns.At(1), "Value"), 100);

    // Empty reads say why.
    m_Backend.AddFriend({0x0110000100000077ull, "Pal"});
    m_Backend.AddFriend({0x0110000100000078ull, "Chum"});
    struct Case
    {
        const char* pszFilter;
        const char* pszMessage;
    };
    // "Fastest" was never written in this test, so each filter finds nothing. There are friends by
    // now, so the "Friends" message is that they have not posted, and the two reads about the
    // player share one message.
    const Case aCases[] = {{"Friends", "QelPlatform.EmptyLeaderboard.FriendsNotPosted"},
                           {"All", "QelPlatform.EmptyLeaderboard.NoScores"},
                           {"MyScore", "QelPlatform.EmptyLeaderboard.PlayerNotPosted"},
                           {"Single", "QelPlatform.EmptyLeaderboard.PlayerNotPosted"}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszFilter);
        ReadBoard(6, "Fastest", c.pszFilter);
        answers = PumpForAnswers(1);
        ASSERT_EQ(answers.size(), 1u);
        // An empty board is a successful read with no rows; the reason travels in MessageIdent,
        // and not as a failed result.
        EXPECT_EQ(Result(answers[0]), kResult_Success);
        results = Results(answers[0]);
        ASSERT_TRUE(results);
        EXPECT_EQ(Field<uint32_t>(results, "NumRows"), 0u);
        EXPECT_EQ(Text(results, "MessageIdent"), c.pszMessage);
    }
}

TEST_F(LeaderboardSteamTest, AScoreKeptWhileLoggedOffIsSavedAndUploadedLaterIntoItsOwnBoard)
{
    // Logged off before the first write, so these scores cannot go up and must land in the kept
    // records.
    m_Backend.SetLoggedOn(false);
    std::vector<Handle<DataPageImpl>> others;
    WriteScore(1, "Points", 40);
    std::vector<Handle<DataPageImpl>> answers = PumpForAnswers(1, &others);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Result(answers[0]), kResult_Failure) << "answered at once";
    // Keeping a score changes the records, so the target asks for a save to get them into storage.
    EXPECT_EQ(CountOf(others, "QelPlatformSaveReq"), 1u);

    // A worse score leaves a "sort" 1 board's record, and replaces a "sort" 0 board's.
    struct Case
    {
        const char* pszBoard;
        size_t nRecord;
        int32_t nFirst, nSecond, nKept;
    };
    // Records are in the order of the boards in the settings, hence the indices 0, 1 and 2.
    // "Total" keeps the higher score, 80 over 60; "Fastest" the lower, 20 over 25; "Points" takes
    // the newer one, 10, though 40 was higher.
    const Case aCases[] = {{"Total", 0, 80, 60, 80}, {"Fastest", 1, 20, 25, 20}, {"Points", 2, 40, 10, 10}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszBoard);
        WriteScore(2, c.pszBoard, c.nFirst);
        WriteScore(3, c.pszBoard, c.nSecond);
        // No list for the other pages is passed, so the save requests these writes cause are
        // dropped here and do not count towards the total checked later.
        PumpForAnswers(2);
        const PendingScoreRecord& record = Boards().GetRecordList()[c.nRecord];
        EXPECT_TRUE(record.bPending);
        // The record holds the plain board name. The suffix is not part of it, yet the score must
        // later reach "Points_Weekly_46".
        EXPECT_EQ(record.name, c.pszBoard);
        EXPECT_EQ(record.nScore, c.nKept);
    }

    // The next save of the main data writes the records into "special.dat".
    const Handle<FileDataImpl> main = FileDataImpl::Create(m_Dict->GetForm(CodeOf("StorageFileData")));
    // The save names only the main data, in the area that StorageMap sends to the remote storage.
    // "special.dat" must come along without being asked for.
    main->Set("Name", "MainData");
    main->Set("Area", "Cloud");
    FileRecords files{main};
    EXPECT_TRUE(Deliver("StorageSaveReq", [&](DataPageImpl& page) {
        WriteFileRecords(Handle<DataPageImpl>(&page), "StorageFileDataList", files);
    }));
    // Empties the pipe, so that the counts below see only what the background uploads post.
    Answers();
    const auto special = m_Backend.GetRemoteStorage().Read("special.dat");
    // The file holds one record for each of the four configured boards, whether a score is waiting
    // or not, so a record's place tells its board.
    ASSERT_EQ(special.payload.size(), 4 * PendingScoreRecord::kSize);
    EXPECT_EQ(special.payload, Boards().GetRecords());
    // A record begins with its pending flag, and its name starts at the fourth byte, which is what
    // the offset 3 below reads.
    EXPECT_EQ(special.payload[2 * PendingScoreRecord::kSize], 1) << "Points waits";
    EXPECT_EQ(special.payload[3 * PendingScoreRecord::kSize + 3], 'E') << "Kills was never written: EMPTY";

    // Logged on again: the waiting records go up in the background, each into its own board.
    m_Backend.SetLoggedOn(true);
    others.clear();
    // A fixed number of passes, because background uploads post no gopher answer that
    // PumpForAnswers() could wait for.
    for (int nPass = 0; nPass < 40; ++nPass) {
        m_Target->Pump();
        for (const Handle<DataPageImpl>& page : Answers()) others.push_back(page);
    }
    EXPECT_EQ(CountOf(others, "QelPlatformSaveReq"), 3u) << "one a successful upload";
    EXPECT_EQ(CountOf(others, "GopherAnswer"), 0u) << "nobody waits for them";
    for (const PendingScoreRecord& record : Boards().GetRecordList()) EXPECT_FALSE(record.bPending);
    // These are the kept scores of the three cases, not the last ones written: 80 and not 60, 20
    // and not 25, but 10 for "Points".
    const std::pair<const char*, int32_t> aUploaded[] = {{"Total", 80}, {"Fastest", 20}, {"Points_Weekly_46", 10}};
    for (const auto& [pszBoard, nScore] : aUploaded) {
        SCOPED_TRACE(pszBoard);
        const LocalUserStats::Board* pBoard = SteamBoard(pszBoard);
        ASSERT_NE(pBoard, nullptr);
        ASSERT_EQ(pBoard->entries.size(), 1u);
        EXPECT_EQ(pBoard->entries[0].nScore, nScore);
    }
}

TEST_F(LeaderboardSteamTest, AFailedUploadAnswersAFailureAndKeepsTheScoreInItsOwnRecord)
{
    // This write creates "Total" while storage still works. The later write to it then gets past
    // the find and fails at the upload, whereas "Fastest" does not exist yet and fails at the
    // find, so both ways to fail are covered.
    WriteScore(1, "Total", 5);
    PumpForAnswers(1);
    // The service can no longer store boards: the finds of new boards and every upload fail.
    m_Backend.GetUserStats().GetStorage().SetFaultForTests(port::steam::LocalRemoteStorage::Fault::kFailWrite);
    const QelAssertCapture capture;
    WriteScore(2, "Fastest", 9);
    WriteScore(3, "Total", 70);
    std::vector<Handle<DataPageImpl>> answers = PumpForAnswers(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(Result(answers[0]), kResult_Failure) << "the find failed";
    EXPECT_EQ(Result(answers[1]), kResult_Failure) << "the upload failed";
    // Both scores are kept whichever step failed, each under its own board's index: 70 in record 0
    // and 9 in record 1.
    EXPECT_EQ(Boards().GetRecordList()[0].nScore, 70);
    EXPECT_EQ(Boards().GetRecordList()[1].nScore, 9);
    EXPECT_TRUE(Boards().GetRecordList()[0].bPending && Boards().GetRecordList()[1].bPending);
    EXPECT_FALSE(Boards().GetRecordList()[2].bPending) << "no other board's record was touched";

    // A background upload that fails keeps its score in its own record, for a later pass.
    for (int nPass = 0; nPass < 20; ++nPass) m_Target->Pump();
    Answers();
    EXPECT_EQ(Boards().GetRecordList()[0].nScore, 70);
    EXPECT_EQ(Boards().GetRecordList()[1].nScore, 9);
    EXPECT_TRUE(Boards().GetRecordList()[0].bPending && Boards().GetRecordList()[1].bPending);
    // "EMPTY" is the name of a record that has never held a score.
    EXPECT_EQ(Boards().GetRecordList()[2].name, "EMPTY");
    m_Backend.GetUserStats().GetStorage().SetFaultForTests(port::steam::LocalRemoteStorage::Fault::kNone);
}

TEST_F(LeaderboardSteamTest, AFourthReadFailsAtOnceAndAFourthWriteIsKeptLocally)
{
    const QelAssertCapture capture;
    // Three requests fill the slots. Nothing is pumped until the end of the test, so they stay
    // taken while the fourth read and the write arrive.
    for (uint32_t i = 1; i <= 3; ++i) ReadBoard(i, "Total", "All", 1);
    ReadBoard(4, "Total", "All", 1);
    // There was no pass in between, so these pages were posted while the request itself was being
    // handled.
    std::vector<Handle<DataPageImpl>> pages = Answers();
    ASSERT_EQ(pages.size(), 2u) << "the fourth's answer and its dialog";
    EXPECT_EQ(Gophid(pages[0]), 4u);
    EXPECT_EQ(Result(pages[0]), kResult_Failure);
    EXPECT_EQ(Text(pages[1], "BodyIdent"), "B.Read");
    EXPECT_TRUE(Answers().empty());
    // The three reads still hold the slots, so this write finds none: reads and writes share them.
    // A refused read is simply lost, but a score must not be, so it goes into record 3, that of
    // "Kills".
    WriteScore(5, "Kills", 12);
    pages = Answers();
    // The order matters: the save request is posted before the answer.
    ASSERT_EQ(KindsOf(pages), (std::vector<uint32_t>{CodeOf("QelPlatformSaveReq"), CodeOf("GopherAnswer")}))
        << "kept, and answered, not dropped";
    EXPECT_EQ(Result(pages[1]), kResult_Failure);
    EXPECT_TRUE(Boards().GetRecordList()[3].bPending);
    EXPECT_EQ(Boards().GetRecordList()[3].nScore, 12);
    // The refused requests must not have disturbed the three reads already under way. "Total" has
    // no scores, and reading it still succeeds.
    const std::vector<Handle<DataPageImpl>> answers = PumpForAnswers(3);
    for (const Handle<DataPageImpl>& answer : answers) EXPECT_EQ(Result(answer), kResult_Success);
}

TEST_F(LeaderboardSteamTest, AFailedReadShowsItsDialogWhoseAnswerLeadsToAMenu)
{
    // "Total" is not stored yet, so finding it means creating it, which cannot be written. That is
    // how a fault in writing makes a read fail.
    m_Backend.GetUserStats().GetStorage().SetFaultForTests(port::steam::LocalRemoteStorage::Fault::kFailWrite);
    const QelAssertCapture capture;
    // Zero stands for a player outside a game and any other value, here 8, for one in it. It
    // decides both which dialog is shown and which menu the answer leads to.
    for (const uint32_t uInvolved : {0u, 8u}) {
        SCOPED_TRACE(uInvolved);
        // Read by the leaderboards on its way to the system part.
        EXPECT_TRUE(Deliver("TargetUpdateInvolved", [&](DataPageImpl& page) {
            page.Set("GamerCode", PlatformTest::kPlayerId);
            page.Set("Involved", uInvolved);
        }));
        ReadBoard(7, "Total", "All", 1);
        std::vector<Handle<DataPageImpl>> others;
        const std::vector<Handle<DataPageImpl>> answers = PumpForAnswers(1, &others);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(Result(answers[0]), kResult_Failure);
        // Two more passes give the dialog time to arrive if it was not posted with the answer, and
        // would also show a second one; exactly one is expected.
        for (int nPass = 0; nPass < 2; ++nPass) m_Target->Pump();
        for (const Handle<DataPageImpl>& page : Answers()) others.push_back(page);
        ASSERT_EQ(others.size(), 1u);
        EXPECT_EQ(Text(others[0], "BodyIdent"), uInvolved ? "B.ReadInGame" : "B.Read");
        // The acknowledgement has to carry the code of the dialog that was posted, so it is taken
        // from the page.
        const uint32_t uCode = Field<uint32_t>(others[0], "DialogCode");
        EXPECT_TRUE(Deliver("DialogAck", [&](DataPageImpl& page) { page.Set("DialogCode", uCode); }));
        EXPECT_EQ(KindsOf(Answers()), std::vector<uint32_t>{CodeOf(uInvolved ? "InGameMenuReq" : "MainMenuReq")});
    }
}

TEST_F(LeaderboardSteamTest, TheBoardListAccessAndReadResetAreAnsweredAtOnce)
{
    // None of the three requests here is followed by a Pump(), so their answers must be posted
    // while they are handled.
    EXPECT_TRUE(Deliver("LeaderboardsEnumReq", [](DataPageImpl& page) { page.Set("Gophid", uint32_t{9}); }));
    std::vector<Handle<DataPageImpl>> pages = Answers();
    ASSERT_EQ(pages.size(), 1u);
    PageVector boards;
    ASSERT_TRUE(Docket::Read(pages[0], "Answer", boards));
    std::vector<std::string> names;
    for (uint32_t i = 0; i < boards.GetTailSize(); ++i) names.push_back(Text(boards.At(i), "Name"));
    // The list has the configured names in the settings' order, and the boards that reset appear
    // without their suffix.
    EXPECT_EQ(names, (std::vector<std::string>{"Total", "Fastest", "Points", "Kills"}));

    EXPECT_TRUE(Deliver("PortalReadLeaderboardRst", [](DataPageImpl& page) { page.Set("Gophid", uint32_t{10}); }));
    pages = Answers();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Result(pages[0]), kResult_Success);

    for (const bool bLoggedOn : {true, false}) {
        SCOPED_TRACE(bLoggedOn);
        m_Backend.SetLoggedOn(bLoggedOn);
        EXPECT_TRUE(Deliver("PortalLeaderboardsAccessReq", [](DataPageImpl& page) { page.Set("Gophid", uint32_t{11}); }));
        pages = Answers();
        // When logged off, a dialog comes before the answer, so there are two pages. The answer is
        // last in both cases, which is why back() is used for it.
        ASSERT_EQ(pages.size(), bLoggedOn ? 1u : 2u);
        EXPECT_EQ(Result(pages.back()), bLoggedOn ? kResult_Success : kResult_Failure);
        if (!bLoggedOn) {
            EXPECT_EQ(Text(pages[0], "BodyIdent"), "B.Steam");
        }
    }
}

// Pins the byte layout that "special.dat" depends on; moving a field would make records already
// stored unreadable. The texts are made too long on purpose, and the numbers are chosen so that
// sign and byte order show.
TEST(PendingScoreRecordTest, RecordsLoadWholeOverTheBoardsNeverPastThemWithNamesEnded)
{
    PendingScoreRecord record;
    record.bPending = true;
    record.name = std::string(40, 'N');
    record.displayType = "Numeric";
    record.resetType = std::string(20, 'R');
    record.nBoardId = -7;
    record.nScore = 0x12345678;
    record.anDetails[4] = -1;
    record.nSort = -1;
    uint8_t bytes[PendingScoreRecord::kSize];
    record.WriteTo(bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);
    // The name takes bytes 3 to 34, 32 in all. Forty letters are cut to 31 so that the last byte
    // stays zero, and the reset type, cut to 15, ends the same way at byte 66.
    EXPECT_EQ(bytes[34], 0) << "the name ends in its field";
    EXPECT_EQ(bytes[66], 0);
    EXPECT_EQ(bytes[67], 0);
    // 0x12345678 is stored lowest byte first, so byte 72 is 0x78 and byte 75 is 0x12.
    EXPECT_EQ(bytes[72], 0x78) << "little-endian";
    EXPECT_EQ(bytes[75], 0x12);
    EXPECT_EQ(bytes[96], 0xFF);
    const PendingScoreRecord back = PendingScoreRecord::ReadFrom(bytes);
    EXPECT_EQ(back.name, std::string(31, 'N'));
    EXPECT_EQ(back.resetType, std::string(15, 'R'));
    EXPECT_EQ(back.nScore, record.nScore);
    EXPECT_EQ(back.anDetails[4], -1);

    // Bytes that were never ours: no zero anywhere.
    uint8_t hostile[PendingScoreRecord::kSize];
    // With no zero byte to stop at, the reader must end each text by the size of its field.
    // Otherwise it would run on into the next field or past the array.
    std::fill(std::begin(hostile), std::end(hostile), uint8_t{'x'});
    const PendingScoreRecord read = PendingScoreRecord::ReadFrom(hostile);
    EXPECT_EQ(read.name.size(), PendingScoreRecord::kNameSize - 1);
    EXPECT_EQ(read.displayType.size(), PendingScoreRecord::kTypeSize - 1);
}

TEST_F(LeaderboardSteamTest, LoadedRecordsFillTheBoardsFromTheFirstAndIgnoreWhatIsLeft)
{
    PendingScoreRecord record;
    record.bPending = true;
    record.name = "Fastest";
    record.nScore = 3;
    // Six records for four boards, and the cut of ten bytes leaves five whole ones and a partial
    // sixth. So there are both too many records and a broken end.
    const std::vector<PendingScoreRecord> stored(6, record);
    std::vector<uint8_t> bytes = WritePendingScoreRecords(stored);
    bytes.resize(bytes.size() - 10);
    Boards().LoadPendingRecords(bytes.data(), bytes.size());
    ASSERT_EQ(Boards().GetRecordList().size(), 4u) << "one a configured board, however many were stored";
    // Records are loaded by position and not matched by name: even the first, where "Total" was,
    // now holds "Fastest".
    for (const PendingScoreRecord& loaded : Boards().GetRecordList()) EXPECT_EQ(loaded.name, "Fastest");

    // A record is longer than 96 bytes, so 150 bytes hold at most one whole record and the second
    // is cut short.
    Boards().LoadPendingRecords(bytes.data(), 150);
    EXPECT_EQ(Boards().GetRecordList()[1].name, "Fastest") << "a partial record changes nothing";
}

}  // namespace
