#pragma once
// The player's achievements and the leaderboards of the Steam stand-in, kept in the persona's
// "stats" folder (DataHome.h) as files of the remote storage's stored form (LocalRemoteStorage.h,
// written whole or not at all):
//
//   "achievements.txt": the API names of the set achievements, one a line;
//   "leaderboards.txt": each board as "board <name> <sort method> <display type>", followed by
//   its entries, best first, each "entry <steam id> <score> <detail> x 5".
//
// Lines that do not read are skipped, so a damaged file loses those lines only; names hold no
// white space and at most kMaxNameLength characters, a board at most kMaxEntriesPerBoard entries.
// The local backend has one player; the boards hold the entries that player and tests put in them.
// The next backend, shared between programs, keeps boards of its own; callers do not change.
//
// Called from any thread; one lock guards it.

#include "port/steam/LocalRemoteStorage.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace port::steam {

class LocalUserStats
{
public:
    static constexpr size_t kMaxNameLength = 128;
    static constexpr size_t kMaxEntriesPerBoard = 10000;
    static constexpr int kDetailCount = 5;
    // Downloads kept for GetEntry; an older one is forgotten.
    static constexpr size_t kKeptDownloads = 8;

    // Sort methods and display types as the API numbers them (SteamApi.h).
    enum SortMethod : int
    {
        kSortAscending = 1,
        kSortDescending = 2
    };

    struct Entry
    {
        uint64_t uSteamId = 0;
        int32_t nScore = 0;
        int32_t anDetails[kDetailCount] = {};
    };
    struct Board
    {
        std::string name;
        int nSortMethod = kSortDescending;
        int nDisplayType = 1;
        // Best first; equal scores keep the order they came in.
        std::vector<Entry> entries;
    };
    struct Uploaded
    {
        bool bSuccess = false;
        bool bScoreChanged = false;
        int32_t nScore = 0;
        // 1-based; 0 when the player has no entry.
        int nGlobalRankNew = 0;
        int nGlobalRankPrevious = 0;
    };
    struct Downloaded
    {
        uint64_t hEntries = 0;
        int nCount = 0;
    };
    struct DownloadedEntry
    {
        Entry entry;
        int nGlobalRank = 0;
    };

    // The folder is made when the first file is written.
    explicit LocalUserStats(std::string folder);

    // ---- Achievements --------------------------------------------------------------------------
    // Set in memory; false for a name that is no name. StoreStats writes them.
    bool SetAchievement(const std::string& name);
    bool IsAchieved(const std::string& name);
    std::vector<std::string> GetAchievements();
    // False when the file cannot be written.
    bool StoreStats();

    // ---- Leaderboards --------------------------------------------------------------------------
    // The board's handle (its position plus one), made with the sort method and display type when
    // missing (and stored); 0 for a name that is no name or a board that cannot be stored.
    uint64_t FindOrCreateBoard(const std::string& name, int nSortMethod, int nDisplayType);
    // Empty for a handle that is no board.
    std::string GetBoardName(uint64_t hBoard);
    int GetEntryCount(uint64_t hBoard);
    // Keep best (method 1) stores the score only when it is better than the player's; force
    // (method 2) always. The board is stored before success is answered.
    Uploaded UploadScore(uint64_t hBoard, uint64_t uSteamId, int nMethod, int32_t nScore, const int32_t* pDetails,
                         int nDetails);
    // The entries of the request: 0 global ranks nStart to nEnd (1-based, both included), 1 the
    // ranks around the player's (offsets nStart to nEnd), 2 the player's and the friends'. Kept for
    // GetEntry under the answered handle; an unknown board downloads none.
    Downloaded Download(uint64_t hBoard, int nRequest, int nStart, int nEnd, uint64_t uSteamId,
                        const std::vector<uint64_t>& friends);
    std::optional<DownloadedEntry> GetDownloadedEntry(uint64_t hEntries, int nIndex);

    // Boards as a test puts them (stored); a board of the same name is replaced.
    void PutBoardForTests(const Board& board);
    LocalRemoteStorage& GetStorage() { return m_Storage; }

    // The readers of the two files, for the fuzzer; both skip what does not read.
    static std::vector<std::string> ParseAchievements(const std::string& text);
    static std::vector<Board> ParseBoards(const std::string& text);
    static std::string FormatBoards(const std::vector<Board>& boards);

private:
    static bool IsName(const std::string& name);
    void LoadLocked();
    bool StoreBoardsLocked();
    Board* BoardOf(uint64_t hBoard);

    struct KeptDownload
    {
        uint64_t hEntries = 0;
        std::vector<DownloadedEntry> entries;
    };

    std::mutex m_Mutex;
    LocalRemoteStorage m_Storage;
    bool m_bLoaded = false;
    std::vector<std::string> m_Achievements;
    std::vector<Board> m_Boards;
    std::vector<KeptDownload> m_Downloads;
    uint64_t m_hLastEntries = 0;
};

}  // namespace port::steam
