// The stand-in's stats files as a user may leave them (the payload inside the remote storage's
// stored form): every line that does not read is skipped, what is kept is a valid name and board,
// and what the writer makes of it reads back the same.
// Seeds: files written by the stand-in's own writer.

#include "port/steam/LocalUserStats.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <string>
#include <vector>

namespace {

using port::steam::LocalUserStats;

std::string SeedBoards()
{
    LocalUserStats::Board high;
    high.name = "Total_Weekly_3";
    high.entries = {{0x0110000100000042ull, 500, {1, 2, 3, 4, 5}}, {0x0110000100000077ull, 20, {}}};
    LocalUserStats::Board low;
    low.name = "Fastest";
    low.nSortMethod = LocalUserStats::kSortAscending;
    low.nDisplayType = 3;
    low.entries = {{7, -4, {}}};
    return LocalUserStats::FormatBoards({high, low});
}

bool IsKeptName(const std::string& name)
{
    if (name.empty() || name.size() > LocalUserStats::kMaxNameLength) return false;
    for (const char c : name)
        if (c <= ' ' || c >= 0x7F) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    if (!QelFuzzSeedsWanted()) return 0;
    QelFuzzWriteSeed("achievements", "ACH_FIRST_WIN\nACH_TEAM_NAME\n");
    QelFuzzWriteSeed("boards", SeedBoards());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string text(reinterpret_cast<const char*>(pData), nSize);
    for (const std::string& name : LocalUserStats::ParseAchievements(text))
        QelFuzzRequire(IsKeptName(name), "a kept achievement is a name");

    const std::vector<LocalUserStats::Board> boards = LocalUserStats::ParseBoards(text);
    for (const LocalUserStats::Board& board : boards) {
        QelFuzzRequire(IsKeptName(board.name), "a kept board is named");
        QelFuzzRequire(board.entries.size() <= LocalUserStats::kMaxEntriesPerBoard, "a board is bounded");
        for (const LocalUserStats::Entry& entry : board.entries) QelFuzzRequire(entry.uSteamId != 0, "an entry has a player");
    }
    const std::string written = LocalUserStats::FormatBoards(boards);
    QelFuzzRequire(LocalUserStats::FormatBoards(LocalUserStats::ParseBoards(written)) == written,
                   "what is written reads back the same");
    return 0;
}
