// Leaderboard reads as the platform answers them, from any bytes: a count byte, that many scroll
// operations, then one encoded object over the dictionary of the read's answer kinds, taken as the
// answer page. The leaderboards' table reads it (rows of any length, names of any bytes, missing
// columns, huge values), centres on a player, scrolls and glides as the operations say, and lays
// out its nine row items after every step. No row handed out lies outside the rows that came, the
// view's top stays within the rows a view can start at, every value formats, and no name keeps a
// markup tag on its way into an item that reads markup.
// Seeds: answers written by the encoder.

#include "Grubs/Menus/LeaderboardTable.h"

#include "QelPlatform/Impl/DataBuffImpl.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"

#include "QelPlatform/fuzz/PageFuzzSupport.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;

constexpr size_t kMaxAnswerInput = 64 * 1024;
constexpr size_t kMaxOperations = 32;
constexpr uint64_t kPlayer = 42;

const char* const kAnswerForms = R"(data_forms {
    PortalReadLeaderboardResults { Leaderboard = kClassId_String; NumRows = kClassId_Uint32; TotalRows = kClassId_Uint32;
        Rows = kClassId_Vector; MessageIdent = kClassId_String; }
    LeaderboardRow { GamerCode = kClassId_Uint64; GamerName = kClassId_String; Rank = kClassId_Uint32; Columns = kClassId_Vector;
        HighestRank = kClassId_Uint32; }
    LeaderboardColumn { ColumnName = kClassId_String; Value = kClassId_Sint32; }
})";

const Handle<DataDictImpl>& AnswerDict()
{
    static const Handle<DataDictImpl> s_dict = FuzzDictOf(kAnswerForms);
    return s_dict;
}

// Every row item's data row and place, and the texts of the rows it shows.
void CheckLayout(const LeaderboardTable& table, const std::array<LeaderboardSlotLayout, LeaderboardTable::kSlots>& layouts)
{
    QelFuzzRequire(table.GetTopRow() >= 0 && table.GetTopRow() <= std::max(0, table.GetNumRows() - LeaderboardTable::kPageRows),
                   "the view's top lies within the rows a view can start at");
    for (int32_t k = 0; k < LeaderboardTable::kSlots; ++k) {
        const int32_t nRow = table.RowOfSlot(k);
        const LeaderboardRow* pRow = table.RowAt(nRow);
        QelFuzzRequire(!pRow || (nRow >= 0 && nRow < table.GetNumRows()), "a row handed out lies within the rows");
        const LeaderboardSlotPlacement place = table.PlaceSlot(k, layouts);
        QelFuzzRequire(std::isfinite(place.x) && std::isfinite(place.y) && place.fScaleY >= -0.01f && place.fScaleY <= 1.01f,
                       "a row item's place is a place");
        if (!pRow) continue;
        char acText[32];
        QelFuzzRequire(*FormatLeaderboardRank(pRow->nRank, acText) != 0, "the rank formats");
        QelFuzzRequire(*FormatLeaderboardValue(pRow->nValue, true, acText) != 0, "the time formats");
        QelFuzzRequire(*FormatLeaderboardValue(pRow->nValue, false, acText) != 0, "the number formats");
        // Stripped once, nothing is left to strip.
        const XString shown = LeaderboardNameText(pRow->name, true);
        QelFuzzRequire(LeaderboardNameText(shown, true).Compare(shown.CStr()) == 0, "no markup tag reaches a flow item");
    }
}

void Run(const DataPage& answer, const uint8_t* pOps, size_t uOps)
{
    LeaderboardTable table;
    table.Read(answer);
    std::vector<DataPage> rows;
    answer.ReadDocket("Rows", rows);
    QelFuzzRequire(table.GetNumRows() >= 0 && static_cast<size_t>(table.GetNumRows()) <= rows.size(),
                   "the rows shown are rows that came");
    std::array<LeaderboardSlotLayout, LeaderboardTable::kSlots> layouts{};
    for (int32_t k = 0; k < LeaderboardTable::kSlots; ++k) layouts[static_cast<size_t>(k)] = {0.0f, 100.0f - 40.0f * k, 760.0f, 36.0f};
    table.CentreOn(kPlayer);
    CheckLayout(table, layouts);
    for (size_t i = 0; i < uOps; ++i) {
        switch (pOps[i] % 5) {
            case 0: table.ScrollDown(); break;
            case 1: table.ScrollUp(); break;
            case 2: table.PageDown(); break;
            case 3: table.PageUp(); break;
            default: table.CentreOn(pOps[i] / 5u); break;
        }
        // A few glide steps between operations, as frames pass between presses.
        for (uint32_t uStep = 0; uStep < 1u + pOps[i] % 7u && table.Animate(); ++uStep) CheckLayout(table, layouts);
        CheckLayout(table, layouts);
    }
    int32_t nSteps = 0;
    while (table.Animate() && nSteps < 1000000) ++nSteps;
    QelFuzzRequire(table.GetPosition() == static_cast<float>(table.GetTopRow()), "the glide arrives exactly");
    CheckLayout(table, layouts);
}

Handle<DataPageImpl> Row(uint64_t uCode, const char* pszName, uint32_t uRank, int32_t nValue, bool bColumn)
{
    const Handle<DataPageImpl> row = AnswerDict()->CreatePage("LeaderboardRow");
    row->Set("GamerCode", uCode);
    row->Set("GamerName", pszName);
    row->Set("Rank", uRank);
    if (bColumn) {
        const Handle<DataPageImpl> column = AnswerDict()->CreatePage("LeaderboardColumn");
        column->Set("ColumnName", "Time");
        column->Set("Value", nValue);
        PageVector columns;
        columns.PushBack(column);
        Docket::Write(row, "Columns", columns);
    }
    return row;
}

// The operations' count byte and bytes, then the answer's encoding.
std::string Encode(const Handle<ObjectImpl>& object, const std::string& ops)
{
    return std::string(1, static_cast<char>(ops.size())) + ops + EncodeForFuzzing(object);
}

void LeaderboardWriteSeeds()
{
    const Handle<DataPageImpl> board = AnswerDict()->CreatePage("PortalReadLeaderboardResults");
    PageVector rows;
    for (uint32_t r = 0; r < 20; ++r)
        rows.PushBack(Row(r == 17 ? kPlayer : 100 + r, r == 4 ? "{item Pump}Ann" : "Player", r + 1, 60000 + 250 * static_cast<int32_t>(r), r != 3));
    board->Set("NumRows", uint32_t{20});
    board->Set("Leaderboard", "CampaignBestTimes");
    Docket::Write(board, "Rows", rows);
    QelFuzzWriteSeed("board", Encode(board, std::string("\x02\x02\x00\x01\x03\x04", 6)));

    const Handle<DataPageImpl> claims = AnswerDict()->CreatePage("PortalReadLeaderboardResults");
    PageVector few;
    for (uint32_t r = 0; r < 5; ++r) few.PushBack(Row(kPlayer, "Me", r + 1, -2147483647 - 1, true));
    claims->Set("NumRows", uint32_t{12});
    Docket::Write(claims, "Rows", few);
    QelFuzzWriteSeed("claims", Encode(claims, std::string("\x02\x00\x02", 3)));

    const Handle<DataPageImpl> empty = AnswerDict()->CreatePage("PortalReadLeaderboardResults");
    empty->Set("NumRows", uint32_t{0});
    empty->Set("MessageIdent", "QelPlatform.EmptyLeaderboard.NoScores");
    QelFuzzWriteSeed("empty", Encode(empty, ""));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelFuzzLimitMemory(pArgc, pArgv, 1);
    AnswerDict();
    if (QelFuzzSeedsWanted()) LeaderboardWriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize < 1 || uSize > kMaxAnswerInput) return 0;
    const size_t uOps = std::min<size_t>(std::min<size_t>(pData[0], kMaxOperations), uSize - 1);
    std::vector<uint8_t> bytes(pData + 1 + uOps, pData + uSize);
    const Handle<DataBuffImpl> buffer = DataBuffImpl::Create(AnswerDict());
    buffer->Reset(bytes.data(), bytes.data() + bytes.size(), nullptr, nullptr);
    Handle<ObjectImpl> object;
    if (!buffer->ReadObject(object)) return 0;
    Run(DataPage::FromObject(object), pData + 1, uOps);
    return 0;
}
