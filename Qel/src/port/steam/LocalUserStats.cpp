#include "port/steam/LocalUserStats.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

namespace port::steam {

namespace {

constexpr const char kAchievementsFile[] = "achievements.txt";
constexpr const char kBoardsFile[] = "leaderboards.txt";

std::string TextOf(const std::vector<uint8_t>& payload)
{
    return std::string(payload.begin(), payload.end());
}

std::span<const uint8_t> BytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// True when a is a better score than b on the board.
bool IsBetter(const LocalUserStats::Board& board, int32_t a, int32_t b)
{
    return board.nSortMethod == LocalUserStats::kSortAscending ? a < b : a > b;
}

int RankOf(const LocalUserStats::Board& board, uint64_t uSteamId)
{
    for (size_t i = 0; i < board.entries.size(); ++i)
        if (board.entries[i].uSteamId == uSteamId) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace

LocalUserStats::LocalUserStats(std::string folder) : m_Storage(std::move(folder)) {}

bool LocalUserStats::IsName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || !std::isprint(static_cast<unsigned char>(c));
    });
}

std::vector<std::string> LocalUserStats::ParseAchievements(const std::string& text)
{
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsName(line) && std::find(names.begin(), names.end(), line) == names.end()) names.push_back(line);
    }
    return names;
}

std::vector<LocalUserStats::Board> LocalUserStats::ParseBoards(const std::string& text)
{
    std::vector<Board> boards;
    std::istringstream lines(text);
    // Entries after a board line that did not read belong to no board.
    bool bInBoard = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "board") {
            bInBoard = false;
            Board board;
            std::string rest;
            if (!(words >> board.name >> board.nSortMethod >> board.nDisplayType) || (words >> rest)) continue;
            const bool bKnown = std::any_of(boards.begin(), boards.end(),
                                            [&](const Board& other) { return other.name == board.name; });
            if (!IsName(board.name) || bKnown) continue;
            if (board.nSortMethod != kSortAscending) board.nSortMethod = kSortDescending;
            boards.push_back(std::move(board));
            bInBoard = true;
        } else if (word == "entry" && bInBoard && boards.back().entries.size() < kMaxEntriesPerBoard) {
            Entry entry;
            std::string rest;
            if (!(words >> entry.uSteamId >> entry.nScore)) continue;
            bool bRead = true;
            for (int32_t& nDetail : entry.anDetails) bRead = bRead && static_cast<bool>(words >> nDetail);
            if (!bRead || (words >> rest) || entry.uSteamId == 0 || RankOf(boards.back(), entry.uSteamId) != 0) continue;
            boards.back().entries.push_back(entry);
        }
    }
    // Best first, whatever order the file held.
    for (Board& board : boards)
        std::stable_sort(board.entries.begin(), board.entries.end(),
                         [&](const Entry& a, const Entry& b) { return IsBetter(board, a.nScore, b.nScore); });
    return boards;
}

std::string LocalUserStats::FormatBoards(const std::vector<Board>& boards)
{
    std::ostringstream text;
    for (const Board& board : boards) {
        text << "board " << board.name << ' ' << board.nSortMethod << ' ' << board.nDisplayType << '\n';
        for (const Entry& entry : board.entries) {
            text << "entry " << entry.uSteamId << ' ' << entry.nScore;
            for (int32_t nDetail : entry.anDetails) text << ' ' << nDetail;
            text << '\n';
        }
    }
    return text.str();
}

void LocalUserStats::LoadLocked()
{
    if (m_bLoaded) return;
    m_bLoaded = true;
    m_Achievements = ParseAchievements(TextOf(m_Storage.Read(kAchievementsFile).payload));
    m_Boards = ParseBoards(TextOf(m_Storage.Read(kBoardsFile).payload));
}

bool LocalUserStats::SetAchievement(const std::string& name)
{
    if (!IsName(name)) return false;
    const std::lock_guard<std::mutex> lock(m_Mutex);
    LoadLocked();
    if (std::find(m_Achievements.begin(), m_Achievements.end(), name) == m_Achievements.end())
        m_Achievements.push_back(name);
    return true;
}

bool LocalUserStats::IsAchieved(const std::string& name)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    LoadLocked();
    return std::find(m_Achievements.begin(), m_Achievements.end(), name) != m_Achievements.end();
}

std::vector<std::string> LocalUserStats::GetAchievements()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    LoadLocked();
    return m_Achievements;
}

bool LocalUserStats::StoreStats()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    LoadLocked();
    std::string text;
    for (const std::string& name : m_Achievements) text += name + "\n";
    return m_Storage.Write(kAchievementsFile, BytesOf(text));
}

bool LocalUserStats::StoreBoardsLocked()
{
    return m_Storage.Write(kBoardsFile, BytesOf(FormatBoards(m_Boards)));
}

LocalUserStats::Board* LocalUserStats::BoardOf(uint64_t hBoard)
{
    LoadLocked();
    return hBoard != 0 && hBoard <= m_Boards.size() ? &m_Boards[hBoard - 1] : nullptr;
}

uint64_t LocalUserStats::FindOrCreateBoard(const std::string& name, int nSortMethod, int nDisplayType)
{
    if (!IsName(name)) return 0;
    const std::lock_guard<std::mutex> lock(m_Mutex);
    LoadLocked();
    for (size_t i = 0; i < m_Boards.size(); ++i)
        if (m_Boards[i].name == name) return i + 1;
    Board board;
    board.name = name;
    board.nSortMethod = nSortMethod == kSortAscending ? kSortAscending : kSortDescending;
    board.nDisplayType = nDisplayType;
    m_Boards.push_back(std::move(board));
    if (!StoreBoardsLocked()) {
        m_Boards.pop_back();
        return 0;
    }
    return m_Boards.size();
}

std::string LocalUserStats::GetBoardName(uint64_t hBoard)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    const Board* pBoard = BoardOf(hBoard);
    return pBoard ? pBoard->name : std::string();
}

int LocalUserStats::GetEntryCount(uint64_t hBoard)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    const Board* pBoard = BoardOf(hBoard);
    return pBoard ? static_cast<int>(pBoard->entries.size()) : 0;
}

LocalUserStats::Uploaded LocalUserStats::UploadScore(uint64_t hBoard, uint64_t uSteamId, int nMethod, int32_t nScore,
                                                     const int32_t* pDetails, int nDetails)
{
    Uploaded uploaded;
    uploaded.nScore = nScore;
    const std::lock_guard<std::mutex> lock(m_Mutex);
    Board* pBoard = BoardOf(hBoard);
    if (!pBoard || uSteamId == 0) return uploaded;
    const Board before = *pBoard;
    uploaded.nGlobalRankPrevious = RankOf(*pBoard, uSteamId);
    const int nPrevious = uploaded.nGlobalRankPrevious;
    constexpr int kForceUpdate = 2;
    const bool bReplace = nPrevious == 0 || nMethod == kForceUpdate ||
                          IsBetter(*pBoard, nScore, pBoard->entries[nPrevious - 1].nScore);
    if (bReplace) {
        if (nPrevious == 0 && pBoard->entries.size() >= kMaxEntriesPerBoard) return uploaded;
        Entry entry;
        entry.uSteamId = uSteamId;
        entry.nScore = nScore;
        for (int i = 0; pDetails && i < std::min(nDetails, kDetailCount); ++i) entry.anDetails[i] = pDetails[i];
        if (nPrevious != 0) pBoard->entries.erase(pBoard->entries.begin() + (nPrevious - 1));
        // After the entries of an equal score: they were there first.
        const auto at = std::find_if(pBoard->entries.begin(), pBoard->entries.end(),
                                     [&](const Entry& other) { return IsBetter(*pBoard, nScore, other.nScore); });
        pBoard->entries.insert(at, entry);
        if (!StoreBoardsLocked()) {
            *pBoard = before;
            return uploaded;
        }
    }
    uploaded.bSuccess = true;
    uploaded.bScoreChanged = bReplace;
    uploaded.nGlobalRankNew = RankOf(*pBoard, uSteamId);
    return uploaded;
}

LocalUserStats::Downloaded LocalUserStats::Download(uint64_t hBoard, int nRequest, int nStart, int nEnd,
                                                    uint64_t uSteamId, const std::vector<uint64_t>& friends)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    KeptDownload download;
    if (const Board* pBoard = BoardOf(hBoard)) {
        const int nCount = static_cast<int>(pBoard->entries.size());
        auto AddRanks = [&](int nFirst, int nLast) {
            for (int nRank = std::max(nFirst, 1); nRank <= std::min(nLast, nCount); ++nRank)
                download.entries.push_back({pBoard->entries[nRank - 1], nRank});
        };
        constexpr int kGlobal = 0, kAroundUser = 1, kFriends = 2;
        if (nRequest == kGlobal) {
            AddRanks(nStart, nEnd);
        } else if (nRequest == kAroundUser) {
            if (const int nRank = RankOf(*pBoard, uSteamId)) AddRanks(nRank + nStart, nRank + nEnd);
        } else if (nRequest == kFriends) {
            for (int nRank = 1; nRank <= nCount; ++nRank) {
                const uint64_t uId = pBoard->entries[nRank - 1].uSteamId;
                if (uId == uSteamId || std::find(friends.begin(), friends.end(), uId) != friends.end())
                    download.entries.push_back({pBoard->entries[nRank - 1], nRank});
            }
        }
    }
    if (++m_hLastEntries == 0) ++m_hLastEntries;
    download.hEntries = m_hLastEntries;
    const Downloaded answer{download.hEntries, static_cast<int>(download.entries.size())};
    m_Downloads.push_back(std::move(download));
    if (m_Downloads.size() > kKeptDownloads) m_Downloads.erase(m_Downloads.begin());
    return answer;
}

std::optional<LocalUserStats::DownloadedEntry> LocalUserStats::GetDownloadedEntry(uint64_t hEntries, int nIndex)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    for (const KeptDownload& download : m_Downloads)
        if (download.hEntries == hEntries && nIndex >= 0 && static_cast<size_t>(nIndex) < download.entries.size())
            return download.entries[static_cast<size_t>(nIndex)];
    return std::nullopt;
}

void LocalUserStats::PutBoardForTests(const Board& board)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    LoadLocked();
    const auto found =
        std::find_if(m_Boards.begin(), m_Boards.end(), [&](const Board& other) { return other.name == board.name; });
    if (found != m_Boards.end()) *found = board;
    else m_Boards.push_back(board);
    StoreBoardsLocked();
}

}  // namespace port::steam
