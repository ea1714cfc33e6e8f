// Answers of the platform the round's results read, from any bytes: one encoded object over the
// dictionary of the leaderboard, text-check and crew battle kinds, taken as the answer list of a
// request (a list of pages, or the one page). Each page goes through the score keeper's board
// read, the Grub Ops snapshot's reading around a player, the name filter's verdicts and the crew
// battle query's reading of the web answer's two texts. Every answer is read within its bounds or
// refused: a score is never negative, the snapshot shows at most five rows of ranks within the
// list, the refused slots lie below both counts and the team's eight slots, and a decided crew
// battle never awards fewer than 0 points.
// Seeds: answers written by the encoder.

#include "Grubs/Flow/RoundResults.h"
#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/Match/FeBowdleriser.h"

#include "QelPlatform/Impl/DataBuffImpl.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"

#include "QelPlatform/fuzz/PageFuzzSupport.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;

constexpr size_t kMaxResultsInput = 64 * 1024;
constexpr uint64_t kResultsPlayer = 42;

const char* const kResultsForms = R"(data_forms {
    PortalReadLeaderboardResults { Leaderboard = kClassId_String; NumRows = kClassId_Uint32; TotalRows = kClassId_Uint32;
        Rows = kClassId_Vector; MessageIdent = kClassId_String; }
    LeaderboardRow { GamerCode = kClassId_Uint64; GamerName = kClassId_String; Rank = kClassId_Uint32; Columns = kClassId_Vector; }
    LeaderboardColumn { ColumnName = kClassId_String; Value = kClassId_Sint32; }
    TextVerify { Text = kClassId_String; Pass = kClassId_Bool; }
    CrewBattle { WinningCrewID = kClassId_String; PointsAwarded = kClassId_String; }
    Holder { Answer = kClassId_Vector; }
})";

const Handle<DataDictImpl>& ResultsDict()
{
    static const Handle<DataDictImpl> s_dict = FuzzDictOf(kResultsForms);
    return s_dict;
}

void Check(bool bHolds)
{
    if (!bHolds) std::abort();
}

// One answer page through every reader.
void ReadAnswer(const DataPage& page, const std::vector<DataPage>& answer)
{
    int32_t nScore = -1;
    if (ScoreKeeper::ReadBoardScore(page, nScore)) Check(nScore >= 0);

    bool bCountDiffers = false;
    std::vector<DataPage> rows;
    page.ReadDocket("Rows", rows);
    const std::vector<RoundResults::SnapshotRow> shown = RoundResults::ReadSnapshot(page, kResultsPlayer, bCountDiffers);
    Check(shown.size() <= 5);
    for (const RoundResults::SnapshotRow& row : shown) {
        Check(row.uRank >= 1 && row.uRank <= rows.size());
        Check(!RoundResults::FormatResultTime(row.uTime).IsEmpty());
    }

    for (const uint32_t uChecked : {0u, 3u, 8u, 200u})
        for (const uint32_t uSlot : FeBowdleriser::RefusedSlots(answer, uChecked))
            Check(uSlot < uChecked && uSlot < answer.size() && uSlot < 8);

    XString winningCrew, pointsAwarded;
    page.Get("WinningCrewID", winningCrew);
    page.Get("PointsAwarded", pointsAwarded);
    uint64_t uCrew = 0;
    for (const uint64_t uLocalCrew : {uint64_t{0}, kResultsPlayer, RoundResults::ParseDecimal(winningCrew, uCrew) ? uCrew : kResultsPlayer}) {
        int32_t nPoints = -1;
        if (RoundResults::ReadCrewBattle(winningCrew, pointsAwarded, uLocalCrew, nPoints)) Check(nPoints >= 0);
    }
}

Handle<DataPageImpl> Row(uint64_t uCode, const char* pszName, int32_t nTime, bool bColumn)
{
    const Handle<DataPageImpl> row = ResultsDict()->CreatePage("LeaderboardRow");
    row->Set("GamerCode", uCode);
    row->Set("GamerName", pszName);
    if (bColumn) {
        const Handle<DataPageImpl> column = ResultsDict()->CreatePage("LeaderboardColumn");
        column->Set("ColumnName", "Time");
        column->Set("Value", nTime);
        PageVector columns;
        columns.PushBack(column);
        Docket::Write(row, "Columns", columns);
    }
    return row;
}

void ResultsWriteSeeds()
{
    const Handle<DataPageImpl> board = ResultsDict()->CreatePage("PortalReadLeaderboardResults");
    PageVector rows;
    for (uint32_t r = 0; r < 12; ++r) rows.PushBack(Row(r == 7 ? kResultsPlayer : 100 + r, "Player", 60000 + 250 * static_cast<int32_t>(r), r != 3));
    board->Set("NumRows", uint32_t{14});
    Docket::Write(board, "Rows", rows);
    QelFuzzWriteSeed("board", EncodeForFuzzing(board));

    const Handle<DataPageImpl> single = ResultsDict()->CreatePage("PortalReadLeaderboardResults");
    PageVector one;
    one.PushBack(Row(kResultsPlayer, "Me", 77, true));
    single->Set("NumRows", uint32_t{1});
    Docket::Write(single, "Rows", one);
    QelFuzzWriteSeed("single", EncodeForFuzzing(single));

    const Handle<DataPageImpl> holder = ResultsDict()->CreatePage("Holder");
    PageVector verdicts;
    for (uint32_t i = 0; i < 9; ++i) {
        const Handle<DataPageImpl> verdict = ResultsDict()->CreatePage("TextVerify");
        verdict->Set("Text", "Name");
        verdict->Set("Pass", i % 3 != 0);
        verdicts.PushBack(verdict);
    }
    Docket::Write(holder, "Answer", verdicts);
    QelFuzzWriteSeed("verdicts", EncodeForFuzzing(holder));

    const Handle<DataPageImpl> battle = ResultsDict()->CreatePage("CrewBattle");
    battle->Set("WinningCrewID", "42");
    battle->Set("PointsAwarded", "25");
    QelFuzzWriteSeed("crewbattle", EncodeForFuzzing(battle));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelFuzzLimitMemory(pArgc, pArgv, 1);
    ResultsDict();
    if (QelFuzzSeedsWanted()) ResultsWriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > kMaxResultsInput) return 0;
    std::vector<uint8_t> bytes(pData, pData + uSize);
    const Handle<DataBuffImpl> buffer = DataBuffImpl::Create(ResultsDict());
    buffer->Reset(bytes.data(), bytes.data() + bytes.size(), nullptr, nullptr);
    Handle<ObjectImpl> object;
    if (!buffer->ReadObject(object)) return 0;
    const DataPage page = DataPage::FromObject(object);
    // A holder's list is the answer of a text check; any other page is an answer of one page.
    std::vector<DataPage> answer;
    if (!page.ReadDocket("Answer", answer)) answer.push_back(page);
    for (const DataPage& each : answer) ReadAnswer(each, answer);
    if (answer.size() != 1 || answer[0].GetImpl() != page.GetImpl()) ReadAnswer(page, answer);
    return 0;
}
