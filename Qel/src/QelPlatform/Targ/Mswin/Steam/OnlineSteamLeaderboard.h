#pragma once
// The leaderboards of the Steam target, a member of the online part (OnlineSteam), which hands it
// the leaderboard requests and calls its pump after the Steam callbacks of each worker pass.
//
// Boards are configured under "LeaderboardInfo": "LeaderboardIds" (each board with "id", "sort"
// -1 ascending or 0 / 1 descending, "displayType", "resetType" "Weekly" / "Monthly" / other, and
// "always" > 0 to force an upload over a better score), "ColumnsIds" (the score -1, details 0 to
// 4) and "Leaderboards" (each board's "Columns", the columns a read answers). A board that resets
// is searched on Steam with the week or month of the server's clock in its name.
//
// Each write or read runs in one of three operation slots, one driven at a time through the
// asynchronous find, upload and download. Each slot keeps its own answer, posted when its
// operation ends (the pages of one "PortalWriteMultiLeaderboard" share one answer, posted once
// after the last). A write that cannot reach Steam (not logged on, no free slot, a failed find or
// upload) answers kResult_Failure and keeps its score in the board's local record, which the next
// save stores in "special.dat" (PendingScoreRecord.h); when idle and logged on, waiting records
// are uploaded in the background, each into its own board, and kept again when that fails.
//
// Worker thread only; the persistence part reads and loads the records on the same thread.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Targ/Mswin/Steam/PendingScoreRecord.h"

#include "port/steam/SteamApi.h"

#include "XBase/QelPtr.h"
#include "XBase/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QelScript {
class Datum;
}

namespace QelPlatform {

class CommonImpl;
class SwitchImpl;

class OnlineSteamLeaderboard
{
public:
    static constexpr uint32_t kSlotCount = 3;
    static constexpr uint32_t kNoDialog = 0xFFFFFFFFu;
    // The first week of the weekly boards: 2012-03-25 00:00 UTC, a Sunday.
    static constexpr uint64_t kFirstWeek = 1332633600u;
    static constexpr uint32_t kWeekSeconds = 604800u;

    // Operation states.
    enum State : uint32_t
    {
        kState_FindDue,
        kState_Finding,
        kState_UploadDue,
        kState_Uploading,
        kState_DownloadDue,
        kState_Downloading,
        kState_Failed,
    };

    // The part whose dictionary makes the pages, and the switch that takes them.
    OnlineSteamLeaderboard(const CommonImpl& owner, SwitchImpl& sink);
    ~OnlineSteamLeaderboard();
    OnlineSteamLeaderboard(const OnlineSteamLeaderboard&) = delete;
    OnlineSteamLeaderboard& operator=(const OnlineSteamLeaderboard&) = delete;

    // The leaderboard kinds, "DialogAck" for its read-failed dialogs; "TargetUpdateInvolved" is
    // read and not taken, so the system part sees it too.
    bool HandlePage(const Handle<DataPageImpl>& page);
    void Pump();
    // True while no lobby is joined: only then are local records kept.
    void SetKeepLocal(bool bKeepLocal) { m_KeepLocal = bKeepLocal; }

    // The records of "special.dat", one a configured board.
    std::vector<uint8_t> GetRecords();
    // Copies whole records over the boards' from the first on; never past the boards, a partial
    // record at the end is ignored. Any record may then wait for upload.
    void LoadPendingRecords(const uint8_t* pBytes, size_t nSize);
    const std::vector<PendingScoreRecord>& GetRecordList() const { return m_Records; }

    // The Steam board name of a board on the server's time t (seconds since 1970 UTC).
    static std::string SteamBoardName(const std::string& board, const std::string& resetType, uint64_t t);
    static uint32_t WeekOf(uint64_t t);
    static uint32_t MonthOf(uint64_t t);

private:
    // The answer that the pages of one write (or one list of writes) share.
    struct WriteAnswer
    {
        Handle<DataPageImpl> page;
        uint32_t uOpen = 0;
        bool bFailed = false;
    };

    struct Operation
    {
        bool bInUse = false;
        bool bIsRead = false;
        uint32_t eState = kState_FindDue;
        SteamLeaderboard_t hBoard = 0;
        std::string boardName;
        std::string searchedFor;
        std::string displayType;
        std::string resetType;
        int32_t nBoardId = 0;
        bool bForceUpdate = false;
        int32_t nDataRequest = 0;
        int32_t nRangeStart = 0;
        int32_t nRangeEnd = 0;
        int32_t anDetails[PendingScoreRecord::kDetailCount] = {};
        int32_t nScore = 0;
        int32_t nSort = 0;
        int32_t nBoardIndex = -1;
        // A write's answer (none for a background upload); a read's answer and its results.
        std::shared_ptr<WriteAnswer> write;
        Handle<DataPageImpl> readAnswer;
        Handle<DataPageImpl> readResults;
    };

    void PrepareRecords();
    const QelScript::Datum* BoardsConfig() const;
    // The board's settings into the operation; false (reported) for a board not configured.
    bool SetUpBoard(Operation& op, const XString& board) const;
    int32_t FindFreeSlot();

    void AnswerAccess(const Handle<DataPageImpl>& request);
    void ListBoards(const Handle<DataPageImpl>& request);
    void Write(const Handle<DataPageImpl>& request, const std::shared_ptr<WriteAnswer>& answer);
    void WriteList(const Handle<DataPageImpl>& request);
    void Read(const Handle<DataPageImpl>& request);
    bool AnswerDialog(const Handle<DataPageImpl>& answer);
    void UpdateInvolved(const Handle<DataPageImpl>& request);

    void SetUpWriteColumns(Operation& op, const Handle<DataPageImpl>& request) const;
    void StartPendingUpload();
    void Drive(Operation& op);
    // Ends the driven operation: answers it (a failed write also keeps its score) and frees it.
    void EndWrite(Operation& op, bool bSucceeded);
    void EndRead(Operation& op, bool bSucceeded);
    void FreeCurrent();
    void UpdateLocalRecord(const Operation& op);
    void RequestSave();
    void PostReadFailedDialog();
    Handle<DataPageImpl> CreatePage(const char* pszKind) const;

    void OnFindResult(LeaderboardFindResult_t* pResult, bool bIOFailure);
    void OnUploadResult(LeaderboardScoreUploaded_t* pResult, bool bIOFailure);
    void OnDownloadResult(LeaderboardScoresDownloaded_t* pResult, bool bIOFailure);
    Operation* Current();

    const CommonImpl& m_Owner;
    SwitchImpl& m_Switch;
    bool m_KeepLocal = true;
    uint32_t m_Involved = 0;
    uint32_t m_ReadFailedDialogCode = kNoDialog;
    uint32_t m_ReadFailedInGameDialogCode = kNoDialog;
    bool m_RecordsReady = false;
    bool m_PendingUploads = false;
    int32_t m_CurrentOp = -1;
    Operation m_Ops[kSlotCount];
    std::vector<PendingScoreRecord> m_Records;
    CCallResult<OnlineSteamLeaderboard, LeaderboardFindResult_t> m_FindCall;
    CCallResult<OnlineSteamLeaderboard, LeaderboardScoreUploaded_t> m_UploadCall;
    CCallResult<OnlineSteamLeaderboard, LeaderboardScoresDownloaded_t> m_DownloadCall;
};

}  // namespace QelPlatform
