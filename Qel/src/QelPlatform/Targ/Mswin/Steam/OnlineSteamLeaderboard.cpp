/*
 * Runs leaderboard reads and writes as operations in a fixed set of slots, one at a time.
 * HandlePage fills a slot; Pump picks the current operation and Drive starts its next Steam call;
 * the call's result handler then moves it on or ends it. Each operation first finds its board,
 * then uploads or downloads. A write that fails is kept in a per-board local record, which the
 * pump uploads again once no slot is in use and the user is logged on.
 */
#include "QelPlatform/Targ/Mswin/Steam/OnlineSteamLeaderboard.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/CommonImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/PlatformEnums.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace QelPlatform {

namespace {

// HandlePage compares a page's form code with the code bound to each of these rows.
enum LeaderboardRow : uint32_t
{
    kBoardRow_AccessReq = BoundKindIndex("PortalLeaderboardsAccessReq"),
    kBoardRow_EnumReq = BoundKindIndex("LeaderboardsEnumReq"),
    kBoardRow_Write = BoundKindIndex("PortalWriteLeaderboard"),
    kBoardRow_WriteMulti = BoundKindIndex("PortalWriteMultiLeaderboard"),
    kBoardRow_Read = BoundKindIndex("PortalReadLeaderboard"),
    kBoardRow_ReadRst = BoundKindIndex("PortalReadLeaderboardRst"),
    kBoardRow_UpdateInvolved = BoundKindIndex("TargetUpdateInvolved"),
    kBoardRow_DialogAck = BoundKindIndex("DialogAck"),
};
static_assert(kBoardRow_AccessReq < kBoundKindCount && kBoardRow_EnumReq < kBoundKindCount &&
              kBoardRow_ReadRst < kBoundKindCount && kBoardRow_WriteMulti < kBoundKindCount);

// Bit 3, value 8: m_Involved is read as a mask with one bit per InvolvedTypeEnum value, so 8 or 12
// counts as in a match and 4 does not.
constexpr uint32_t kInGameReadBit = 1u << kInvolvedType_SinglePlayer_Match;
// SteamBoardName cuts a longer name to 255 characters plus the terminator.
constexpr size_t kBoardNameBufferSize = 256;
// The id under "ColumnsIds" that means the score itself; ids from 0 up are indexes into the detail
// values.
constexpr int32_t kScoreColumn = -1;

// A missing user interface counts as logged off.
bool IsLoggedOn()
{
    ISteamUser* pUser = SteamUser();
    return pUser && pUser->BLoggedOn();
}

// Answers 0 when there is no user, so callers that compare codes must refuse 0 first, as
// UpdateInvolved does.
uint64_t LocalSteamId()
{
    ISteamUser* pUser = SteamUser();
    return pUser ? pUser->GetSteamID().ConvertToUint64() : 0;
}

// Passing null through lets lookups be chained without a test at each level: with no
// "LeaderboardInfo", whatever is sought below it is null too.
const QelScript::Datum* ChildOf(const QelScript::Datum* pNode, const char* pszName)
{
    return pNode ? pNode->FindNext(pszName) : nullptr;
}

// The column's id under "ColumnsIds"; false for a name without one.
bool ColumnIdOf(const QelScript::Datum* pColumnIds, const char* pszColumn, int32_t& nId)
{
    const QelScript::Datum* pColumn = ChildOf(pColumnIds, pszColumn);
    return pColumn && XSUCCEEDED(QelScript::ToNumber("", pColumn, nId));
}

// The "Filter" of a read: its Steam request and range.
struct ReadFilter
{
    // Read compares this exactly, case included.
    const char* pszName;
    ELeaderboardDataRequest eRequest;
    // For the requests around the user these are offsets from the user's own rank: "MyScore" spans
    // 50 places above to 50 below, at most 101 rows, and "Single" is the user's row alone. For
    // "All" they are ranks, to which Read adds the start rank. Steam ignores the range for
    // friends.
    int32_t nStart;
    int32_t nEnd;
    // The range starts at "StartRank".
    bool bFromStartRank;
};
constexpr ReadFilter kReadFilters[] = {
    {"MyScore", k_ELeaderboardDataRequestGlobalAroundUser, -50, 50, false},
    {"Friends", k_ELeaderboardDataRequestFriends, 0, 0, false},
    {"All", k_ELeaderboardDataRequestGlobal, 0, 99, true},
    {"Single", k_ELeaderboardDataRequestGlobalAroundUser, 0, 0, false},
};

}  // namespace

OnlineSteamLeaderboard::OnlineSteamLeaderboard(const CommonImpl& owner, SwitchImpl& sink) : m_Owner(owner), m_Switch(sink) {}

OnlineSteamLeaderboard::~OnlineSteamLeaderboard()
{
    // A call still under way would otherwise deliver its result to an object that is gone.
    m_FindCall.Cancel();
    m_UploadCall.Cancel();
    m_DownloadCall.Cancel();
}

Handle<DataPageImpl> OnlineSteamLeaderboard::CreatePage(const char* pszKind) const
{
    Handle<DataPageImpl> page = m_Owner.CreatePage(pszKind);
    // Reported here once, so callers need only test the handle for null.
    if (!page) QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
    return page;
}

// ---- Board names -------------------------------------------------------------------------------

uint32_t OnlineSteamLeaderboard::WeekOf(uint64_t t)
{
    // Whole weeks since kFirstWeek, counted from 0: one second before ten weeks have passed still
    // gives 9.
    return static_cast<uint32_t>(t - kFirstWeek) / kWeekSeconds;
}

// Counts months in UTC with January 2012 as 1: March 2013 gives 12 * 1 + 2 + 1 = 15. UTC makes the
// month change at the same moment for all players. A time that can't be converted gives 0.
uint32_t OnlineSteamLeaderboard::MonthOf(uint64_t t)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm utc{};
    if (!gmtime_r(&tt, &utc)) return 0;
    return static_cast<uint32_t>(12 * (utc.tm_year + 1900 - 2012) + utc.tm_mon + 1);
}

// The period is part of the board's name on the service, so a new week or month begins on a fresh
// board and nothing has to be reset. A board "Laps" of type "Monthly" is "Laps_Monthly_15" in
// March 2013. The reset type is compared exactly, and another value gives the plain name.
std::string OnlineSteamLeaderboard::SteamBoardName(const std::string& board, const std::string& resetType, uint64_t t)
{
    char acName[kBoardNameBufferSize] = {};
    if (resetType == "Weekly")
        std::snprintf(acName, sizeof acName, "%s_Weekly_%d", board.c_str(), static_cast<int>(WeekOf(t)));
    else if (resetType == "Monthly")
        std::snprintf(acName, sizeof acName, "%s_Monthly_%d", board.c_str(), static_cast<int>(MonthOf(t)));
    else
        std::snprintf(acName, sizeof acName, "%s", board.c_str());
    return acName;
}

// ---- Records -----------------------------------------------------------------------------------

const QelScript::Datum* OnlineSteamLeaderboard::BoardsConfig() const
{
    // The position of a board in this list is also the index of its record in m_Records.
    return ChildOf(ChildOf(m_Owner.GetConfig(), "LeaderboardInfo"), "LeaderboardIds");
}

// Makes one empty record per configured board, once. The flag is needed because a configuration
// without boards leaves the list empty, and a second assignment would wipe scores that wait for
// upload.
void OnlineSteamLeaderboard::PrepareRecords()
{
    if (m_RecordsReady) return;
    m_RecordsReady = true;
    const QelScript::Datum* pBoards = BoardsConfig();
    m_Records.assign(pBoards ? pBoards->GetCount() : 0, PendingScoreRecord());
}

std::vector<uint8_t> OnlineSteamLeaderboard::GetRecords()
{
    // Called before the records exist, this still writes one empty record for each configured
    // board.
    PrepareRecords();
    return WritePendingScoreRecords(m_Records);
}

void OnlineSteamLeaderboard::LoadPendingRecords(const uint8_t* pBytes, size_t nSize)
{
    PrepareRecords();
    if (pBytes) LoadPendingScoreRecords(std::span<const uint8_t>(pBytes, nSize), m_Records);
    // Set without looking at what was loaded: StartPendingUpload clears it again when it finds no
    // waiting record.
    m_PendingUploads = true;
}

// Keeps the score of a failed write for a later upload. There is one record per board, so at most
// one score waits for each.
void OnlineSteamLeaderboard::UpdateLocalRecord(const Operation& op)
{
    if (!m_KeepLocal) return;
    PrepareRecords();
    if (op.nBoardIndex < 0 || static_cast<size_t>(op.nBoardIndex) >= m_Records.size()) {
        QelAssertFailed(__FILE__, __LINE__, "leaderBoard<m_NumberOfBoards");
        return;
    }
    PendingScoreRecord& record = m_Records[static_cast<size_t>(op.nBoardIndex)];
    // With sort -1 and 120 kept, 130 is dropped and 110 replaces it; an equal score is dropped
    // under sort -1 and 1. A record that isn't waiting holds no score to compare with and is
    // overwritten.
    if (record.bPending) {
        // Keep the better score: sort -1 counts low scores best, 1 high ones; 0 always replaces.
        if (op.nSort == -1 && op.nScore >= record.nScore) return;
        if (op.nSort == 1 && record.nScore >= op.nScore) return;
    }
    record.bPending = true;
    record.bForceUpdate = op.bForceUpdate;
    record.nBoardId = op.nBoardId;
    // The later upload looks the board up by the name kept here, so configured names must fit in
    // kNameSize - 1 characters, and the two types in kTypeSize - 1.
    record.name = op.boardName.substr(0, PendingScoreRecord::kNameSize - 1);
    record.displayType = op.displayType.substr(0, PendingScoreRecord::kTypeSize - 1);
    record.resetType = op.resetType.substr(0, PendingScoreRecord::kTypeSize - 1);
    record.nScore = op.nScore;
    for (int i = 0; i < PendingScoreRecord::kDetailCount; ++i) record.anDetails[i] = op.anDetails[i];
    record.nSort = op.nSort;
    RequestSave();
    m_PendingUploads = true;
}

// Posts a request to the game and writes nothing itself; the local user's Steam identifier tells
// the game whose save is meant.
void OnlineSteamLeaderboard::RequestSave()
{
    Handle<DataPageImpl> request = CreatePage("QelPlatformSaveReq");
    if (!request) return;
    request->CheckedSet("GamerCode", LocalSteamId());
    m_Switch.PostToGame(request);
}

// ---- Requests ----------------------------------------------------------------------------------

bool OnlineSteamLeaderboard::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page) return false;
    const uint32_t uKind = page->GetFormCode();
    const auto Is = [&](LeaderboardRow eRow) { return uKind == m_Owner.GetBoundCode(eRow); };
    if (Is(kBoardRow_AccessReq)) {
        AnswerAccess(page);
    } else if (Is(kBoardRow_EnumReq)) {
        ListBoards(page);
    } else if (Is(kBoardRow_Write)) {
        uint32_t uGophid = 0;
        page->CheckedGet("Gophid", uGophid);
        // A single write uses the same counted answer as a list, with a count of 1 and the request
        // page itself as the answer's one entry. The count must be set before Write is called,
        // since Write can end at once and count it down.
        const auto answer = std::make_shared<WriteAnswer>();
        answer->page = CreatePage("GopherAnswer");
        answer->uOpen = 1;
        PageVector pages;
        pages.PushBack(page);
        if (answer->page) {
            answer->page->CheckedSet("Gophid", uGophid);
            Docket::Write(answer->page, "Answer", pages);
        }
        Write(page, answer);
    } else if (Is(kBoardRow_WriteMulti)) {
        WriteList(page);
    } else if (Is(kBoardRow_Read)) {
        Read(page);
    } else if (Is(kBoardRow_ReadRst)) {
        // This is just acknowledged; a read that is waiting or under way goes on.
        uint32_t uGophid = 0;
        page->CheckedGet("Gophid", uGophid);
        m_Switch.PostGopherAnswer(uGophid, kResult_Success);
    } else if (Is(kBoardRow_UpdateInvolved)) {
        // The page is noted but not consumed, so other parts of the target see it too.
        UpdateInvolved(page);
        return false;
    } else if (Is(kBoardRow_DialogAck)) {
        // Consumed when the answered dialog is one this object raised.
        return AnswerDialog(page);
    } else {
        return false;
    }
    return true;
}

// Asks for a logged-on user; without one, the dialog is posted before the failure answer.
void OnlineSteamLeaderboard::AnswerAccess(const Handle<DataPageImpl>& request)
{
    uint32_t uGophid = 0;
    request->CheckedGet("Gophid", uGophid);
    if (IsLoggedOn()) {
        m_Switch.PostGopherAnswer(uGophid, kResult_Success);
        return;
    }
    Handle<DataPageImpl> dialog = m_Switch.CreateDialogPage("SteamNotRunning");
    if (dialog) m_Switch.PostToGame(dialog);
    m_Switch.PostGopherAnswer(uGophid, kResult_Failure);
}

// Lists the configured boards under their configured names without a call to Steam, so it also
// works logged off. Without a configuration it answers success with an empty list.
void OnlineSteamLeaderboard::ListBoards(const Handle<DataPageImpl>& request)
{
    uint32_t uGophid = 0;
    request->CheckedGet("Gophid", uGophid);
    PageVector boards;
    const QelScript::Datum* pBoards = BoardsConfig();
    for (uint32_t i = 0; pBoards && i < pBoards->GetCount(); ++i) {
        Handle<DataPageImpl> board = CreatePage("LeaderboardsEnumData");
        if (!board) break;
        board->CheckedSet("Name", XString(pBoards->GetAt(i)->GetName().CStr()));
        boards.PushBack(board);
    }
    m_Switch.PostGopherAnswer(uGophid, kResult_Success, &boards);
}

void OnlineSteamLeaderboard::UpdateInvolved(const Handle<DataPageImpl>& request)
{
    uint64_t uGamerCode = 0;
    uint32_t uInvolved = 0;
    request->CheckedGet("GamerCode", uGamerCode);
    request->CheckedGet("Involved", uInvolved);
    // Other gamers' pages are ignored. The test for 0 matters because LocalSteamId gives 0 when
    // there is no user, and a page without a gamer code would then match.
    if (uGamerCode != 0 && uGamerCode == LocalSteamId()) m_Involved = uInvolved;
}

// Finds which of the two read-failed dialogs was answered, by the code PostReadFailedDialog kept,
// and sends the game to the matching menu. The code is forgotten at once, so a second answer to
// the same dialog does nothing. The kNoDialog tests keep an answer with that code from matching a
// field that holds no dialog.
bool OnlineSteamLeaderboard::AnswerDialog(const Handle<DataPageImpl>& answer)
{
    uint32_t uCode = 0;
    answer->CheckedGet("DialogCode", uCode);
    const char* pszMenu = nullptr;
    if (uCode != kNoDialog && uCode == m_ReadFailedDialogCode) {
        m_ReadFailedDialogCode = kNoDialog;
        pszMenu = "MainMenuReq";
    } else if (uCode != kNoDialog && uCode == m_ReadFailedInGameDialogCode) {
        m_ReadFailedInGameDialogCode = kNoDialog;
        pszMenu = "InGameMenuReq";
    } else {
        return false;
    }
    Handle<DataPageImpl> request = CreatePage(pszMenu);
    if (request) m_Switch.PostToGame(request);
    return true;
}

// ---- Set-up ------------------------------------------------------------------------------------

int32_t OnlineSteamLeaderboard::FindFreeSlot()
{
    // The slot is reset but not marked: the caller must set bInUse, or the next search returns the
    // same slot. Answers -1 when all are taken.
    for (uint32_t i = 0; i < kSlotCount; ++i) {
        if (m_Ops[i].bInUse) continue;
        m_Ops[i] = Operation();
        return static_cast<int32_t>(i);
    }
    return -1;
}

// Fills the operation's board fields from the configuration. The request's name is matched without
// regard to case, and the first match wins. False means the board is not configured; the operation
// then has no valid record index.
bool OnlineSteamLeaderboard::SetUpBoard(Operation& op, const XString& board) const
{
    const QelScript::Datum* pBoards = BoardsConfig();
    const QelScript::Datum* pBoard = nullptr;
    for (uint32_t i = 0; pBoards && i < pBoards->GetCount() && !pBoard; ++i) {
        if (strcasecmp(pBoards->GetAt(i)->GetName().CStr(), board.CStr()) != 0) continue;
        pBoard = pBoards->GetAt(i);
        op.nBoardIndex = static_cast<int32_t>(i);
    }
    if (!pBoard) {
        const std::string text = std::string("OnlineSteamLeaderboard: no board \"") + board.CStr() + "\" is configured";
        QelAssertFailed(__FILE__, __LINE__, text.c_str());
        return false;
    }
    QelScript::ToNumber("?id", pBoard, op.nBoardId);
    HRESULT result = QelScript::ToNumber("sort", pBoard, op.nSort);
    QELASSERT(XSUCCEEDED(result));
    XString text;
    if (XSUCCEEDED(QelScript::ToString("?displayType", pBoard, text))) op.displayType = text.CStr();
    if (XSUCCEEDED(QelScript::ToString("?resetType", pBoard, text))) op.resetType = text.CStr();
    int32_t nAlways = 0;
    result = QelScript::ToNumber("?always", pBoard, nAlways);
    QELASSERT(XSUCCEEDED(result));
    // An "always" above 0 makes the upload replace the score on the service even when the new one
    // is worse.
    op.bForceUpdate = nAlways > 0;
    // As configured: the service's names are compared exactly.
    op.boardName = pBoard->GetName().CStr();
    return true;
}

// Turns named columns into the score and the detail values through the ids under "ColumnsIds". Id
// -1 sets the score and an id from 0 to kDetailCount - 1 sets that detail; other ids are reported.
// A name without an id is skipped silently, and when a column appears twice the last value stands.
void OnlineSteamLeaderboard::SetUpWriteColumns(Operation& op, const Handle<DataPageImpl>& request) const
{
    PageVector columns;
    Docket::Read(request, "Columns", columns);
    if (columns.GetTailSize() == 0) QelAssertFailed(__FILE__, __LINE__, "columnsProvidedList.GetTailSize()>0");
    const QelScript::Datum* pColumnIds = ChildOf(ChildOf(m_Owner.GetConfig(), "LeaderboardInfo"), "ColumnsIds");
    for (uint32_t i = 0; i < columns.GetTailSize(); ++i) {
        const Handle<DataPageImpl>& column = columns.At(i);
        if (!column) continue;
        XString name;
        int32_t nValue = 0;
        column->CheckedGet("ColumnName", name);
        column->CheckedGet("Value", nValue);
        int32_t nId = 0;
        if (!ColumnIdOf(pColumnIds, name.CStr(), nId)) continue;
        if (nId == kScoreColumn) op.nScore = nValue;
        else if (nId >= 0 && nId < PendingScoreRecord::kDetailCount) op.anDetails[nId] = nValue;
        else QelAssertFailed(__FILE__, __LINE__, "columnID<kMAX_EXTRA_COLUMNS_USING");
    }
}

// ---- Writes ------------------------------------------------------------------------------------

void OnlineSteamLeaderboard::Write(const Handle<DataPageImpl>& request, const std::shared_ptr<WriteAnswer>& answer)
{
    PrepareRecords();
    XString board;
    request->CheckedGet("Leaderboard", board);
    // The operation is completed before a slot is sought, so a write that can't start still has
    // the board and score that EndWrite keeps locally.
    Operation offline;
    if (!SetUpBoard(offline, board)) {
        // No record to keep it in: only the answer.
        answer->bFailed = true;
        // This write must be counted off as well, or the shared answer would never reach 0 and the
        // game would get no reply to the whole list.
        if (--answer->uOpen == 0 && answer->page) {
            answer->page->CheckedSet("Result", uint32_t{kResult_Failure});
            m_Switch.PostToGame(answer->page);
        }
        return;
    }
    SetUpWriteColumns(offline, request);
    offline.write = answer;
    // Logged off gives -1 without a search, so being logged off and having no free slot share one
    // path; the test below reports just the second.
    const int32_t nSlot = IsLoggedOn() ? FindFreeSlot() : -1;
    if (nSlot < 0) {
        if (IsLoggedOn()) QelAssertFailed(__FILE__, __LINE__, "nextLeaderBoardSlot>=0");
        // Kept locally, as when logged off, and answered as a failure.
        EndWrite(offline, false);
        return;
    }
    Operation& op = m_Ops[nSlot];
    // The copy overwrites the entire slot, so the mark and the state have to be set after it.
    op = offline;
    op.bInUse = true;
    op.eState = kState_FindDue;
}

// Starts each write of the list with one answer shared between them. That answer carries the
// request's pages as they came; null entries are reported and not counted as writes.
void OnlineSteamLeaderboard::WriteList(const Handle<DataPageImpl>& request)
{
    PageVector pages;
    Docket::Read(request, "PortalWriteLeaderboardList", pages);
    uint32_t uGophid = 0;
    request->Get("Gophid", uGophid);
    const auto answer = std::make_shared<WriteAnswer>();
    answer->page = CreatePage("GopherAnswer");
    if (answer->page) {
        answer->page->CheckedSet("Gophid", uGophid);
        Docket::Write(answer->page, "Answer", pages);
    }
    PageVector writes;
    for (uint32_t i = 0; i < pages.GetTailSize(); ++i) {
        if (pages.At(i)) writes.PushBack(pages.At(i));
        else QelAssertFailed(__FILE__, __LINE__, "Object->IsKindOf(kClassId_DataPage)");
    }
    // The full count is set before the first Write. Of three writes, a first one that fails at
    // once brings it to 2; counted up one by one, it would reach 0 there and send the answer
    // early.
    answer->uOpen = writes.GetTailSize();
    // With no writes nothing would count the answer down, so it is sent here.
    if (answer->uOpen == 0) {
        if (answer->page) answer->page->CheckedSet("Result", uint32_t{kResult_Success});
        if (answer->page) m_Switch.PostToGame(answer->page);
        return;
    }
    for (uint32_t i = 0; i < writes.GetTailSize(); ++i) Write(writes.At(i), answer);
}

// Ends a write once it has an operation. A failure first goes to the local record, then the write
// is counted off, and the one that brings the count to 0 sends the answer. One failure makes the
// whole answer a failure: if the second of three fails, the count still runs 2, 1, 0 and the
// result is kResult_Failure.
void OnlineSteamLeaderboard::EndWrite(Operation& op, bool bSucceeded)
{
    if (!bSucceeded) UpdateLocalRecord(op);
    if (const std::shared_ptr<WriteAnswer> answer = op.write) {
        answer->bFailed = answer->bFailed || !bSucceeded;
        if (--answer->uOpen == 0 && answer->page) {
            answer->page->CheckedSet("Result", uint32_t{answer->bFailed ? kResult_Failure : kResult_Success});
            m_Switch.PostToGame(answer->page);
        }
    } else if (bSucceeded) {
        // A background upload: the save drops the record's pending flag.
        RequestSave();
    }
}

// Turns one waiting record into an operation, which a later pump pass drives. It has no write
// answer, and by that EndWrite knows it as a background upload.
void OnlineSteamLeaderboard::StartPendingUpload()
{
    PrepareRecords();
    size_t nRecord = 0;
    while (nRecord < m_Records.size() && !m_Records[nRecord].bPending) ++nRecord;
    // With nothing waiting, the flag is cleared so that idle passes skip this scan until a record
    // is kept or loaded again.
    if (nRecord == m_Records.size()) {
        m_PendingUploads = false;
        return;
    }
    const int32_t nSlot = FindFreeSlot();
    if (nSlot < 0) {
        QelAssertFailed(__FILE__, __LINE__, "nextLeaderBoardSlot>=0");
        return;
    }
    PendingScoreRecord& record = m_Records[nRecord];
    // Cleared before the upload: if it fails, UpdateLocalRecord puts the score back, and if a
    // newer score was kept for the board meanwhile, the two are compared by the board's sort.
    record.bPending = false;
    Operation& op = m_Ops[nSlot];
    op.bInUse = true;
    op.eState = kState_FindDue;
    // Its own record, should this upload fail too.
    op.nBoardIndex = static_cast<int32_t>(nRecord);
    op.nBoardId = record.nBoardId;
    op.boardName = record.name;
    op.nSort = record.nSort;
    op.nScore = record.nScore;
    op.displayType = record.displayType;
    op.resetType = record.resetType;
    op.bForceUpdate = record.bForceUpdate;
    for (int i = 0; i < PendingScoreRecord::kDetailCount; ++i) op.anDetails[i] = record.anDetails[i];
}

// ---- Reads -------------------------------------------------------------------------------------

void OnlineSteamLeaderboard::Read(const Handle<DataPageImpl>& request)
{
    PrepareRecords();
    uint32_t uGophid = 0, uStartRank = 0;
    XString board, filter;
    request->CheckedGet("Gophid", uGophid);
    request->CheckedGet("Leaderboard", board);
    request->CheckedGet("Filter", filter);
    request->CheckedGet("StartRank", uStartRank);

    Operation read;
    read.bIsRead = true;
    // Both pages are made before the request is checked, so that each failure below has an answer
    // to send.
    read.readAnswer = CreatePage("GopherAnswer");
    read.readResults = CreatePage("PortalReadLeaderboardResults");
    if (!read.readAnswer || !read.readResults) return;
    read.readAnswer->CheckedSet("Gophid", uGophid);
    read.readResults->CheckedSet("Leaderboard", board);
    read.readResults->CheckedSet("NumRows", uint32_t{0});
    read.readResults->CheckedSet("TotalRows", uint32_t{0});
    PageVector results;
    results.PushBack(read.readResults);
    Docket::Write(read.readAnswer, "Answer", results);

    const int32_t nSlot = FindFreeSlot();
    // A read has nowhere to wait without a slot, so it fails at once with an answer and a dialog.
    if (nSlot < 0) {
        QelAssertFailed(__FILE__, __LINE__, "nextLeaderBoardSlot>=0");
        read.readAnswer->CheckedSet("Result", uint32_t{kResult_Failure});
        m_Switch.PostToGame(read.readAnswer);
        m_Switch.PostLeaderboardReadFailedDialog();
        return;
    }
    const ReadFilter* pFilter = nullptr;
    for (const ReadFilter& known : kReadFilters)
        if (std::strcmp(known.pszName, filter.CStr()) == 0) pFilter = &known;
    if (!pFilter) QelAssertFailed(__FILE__, __LINE__, "0 && \"Filter not implemented!\"");
    // An unknown filter or board gets a failure answer and no dialog.
    if (!pFilter || !SetUpBoard(read, board)) {
        read.readAnswer->CheckedSet("Result", uint32_t{kResult_Failure});
        m_Switch.PostToGame(read.readAnswer);
        return;
    }
    // "All" with a start rank of 101 asks for ranks 101 to 200; the other filters ignore the start
    // rank.
    const int32_t nFrom = pFilter->bFromStartRank ? static_cast<int32_t>(uStartRank) : 0;
    read.nDataRequest = pFilter->eRequest;
    read.nRangeStart = nFrom + pFilter->nStart;
    read.nRangeEnd = nFrom + pFilter->nEnd;
    read.bInUse = true;
    read.eState = kState_FindDue;
    m_Ops[nSlot] = read;
}

void OnlineSteamLeaderboard::EndRead(Operation& op, bool bSucceeded)
{
    // The answer goes out first and a failure's dialog after it. The slot is still taken on
    // return, and the caller frees it.
    op.readAnswer->CheckedSet("Result", uint32_t{bSucceeded ? kResult_Success : kResult_Failure});
    m_Switch.PostToGame(op.readAnswer);
    if (!bSucceeded) PostReadFailedDialog();
}

// Chooses the dialog by whether the local player is in a single-player match. The dialog's code is
// kept before the page is posted, so AnswerDialog knows it by the time an answer can come.
void OnlineSteamLeaderboard::PostReadFailedDialog()
{
    const bool bInGame = (m_Involved & kInGameReadBit) != 0;
    Handle<DataPageImpl> dialog = m_Switch.CreateDialogPage(bInGame ? "LeaderboardReadInGameFailed" : "LeaderboardReadFailed");
    if (!dialog) return;
    dialog->CheckedGet("DialogCode", bInGame ? m_ReadFailedInGameDialogCode : m_ReadFailedDialogCode);
    m_Switch.PostToGame(dialog);
}

// ---- The pump and the call results ---------------------------------------------------------------

OnlineSteamLeaderboard::Operation* OnlineSteamLeaderboard::Current()
{
    // Null when no operation is current, which is how a result handler notices that it has nothing
    // to act on.
    return m_CurrentOp >= 0 ? &m_Ops[m_CurrentOp] : nullptr;
}

// Resetting the slot clears its in-use mark and lets go of its pages and shared answer. References
// to the current operation then name an empty slot, so this must come after the last use of them.
void OnlineSteamLeaderboard::FreeCurrent()
{
    if (Operation* pOp = Current()) *pOp = Operation();
    m_CurrentOp = -1;
}

// Works on one operation until it ends, because Steam's results do not say which slot they belong
// to. The next one is the used slot with the lowest index, not the oldest. A waiting record
// becomes an operation when no slot is in use, and is first driven on the next pass.
void OnlineSteamLeaderboard::Pump()
{
    if (m_CurrentOp < 0) {
        for (uint32_t i = 0; i < kSlotCount && m_CurrentOp < 0; ++i)
            if (m_Ops[i].bInUse) m_CurrentOp = static_cast<int32_t>(i);
        if (m_CurrentOp < 0) {
            if (m_PendingUploads && IsLoggedOn()) StartPendingUpload();
            return;
        }
    }
    Drive(*Current());
}

// Takes one step. A write goes from kState_FindDue through kState_Finding, kState_UploadDue and
// kState_Uploading; a read has kState_DownloadDue and kState_Downloading in place of the last two.
// The states ending in "Due" start a call here, and the waiting ones are left by the result
// handlers.
void OnlineSteamLeaderboard::Drive(Operation& op)
{
    ISteamUserStats* pStats = SteamUserStats();
    SteamAPICall_t hCall = k_uAPICallInvalid;
    switch (op.eState) {
    case kState_FindDue: {
        ISteamUtils* pUtils = SteamUtils();
        // The period comes from the service's clock at the moment of the search, not from when the
        // score was made: a record kept last week goes to this week's board.
        op.searchedFor = SteamBoardName(op.boardName, op.resetType, pUtils ? pUtils->GetServerRealTime() : 0);
        // Sort -1 ranks low scores first; 0 and 1 rank high scores first.
        const ELeaderboardSortMethod eSort = op.nSort >= 0 ? k_ELeaderboardSortMethodDescending : k_ELeaderboardSortMethodAscending;
        // A type other than "Numeric" and "Seconds", an empty one included, is shown as
        // milliseconds.
        const ELeaderboardDisplayType eDisplay = op.displayType == "Numeric"   ? k_ELeaderboardDisplayTypeNumeric
                                                 : op.displayType == "Seconds" ? k_ELeaderboardDisplayTypeTimeSeconds
                                                                               : k_ELeaderboardDisplayTypeTimeMilliSeconds;
        if (pStats) hCall = pStats->FindOrCreateLeaderboard(op.searchedFor.c_str(), eSort, eDisplay);
        m_FindCall.Set(hCall, this, &OnlineSteamLeaderboard::OnFindResult);
        op.eState = kState_Finding;
        break;
    }
    case kState_UploadDue: {
        const ELeaderboardUploadScoreMethod eMethod =
            op.bForceUpdate ? k_ELeaderboardUploadScoreMethodForceUpdate : k_ELeaderboardUploadScoreMethodKeepBest;
        if (pStats) hCall = pStats->UploadLeaderboardScore(op.hBoard, eMethod, op.nScore, op.anDetails, PendingScoreRecord::kDetailCount);
        m_UploadCall.Set(hCall, this, &OnlineSteamLeaderboard::OnUploadResult);
        op.eState = kState_Uploading;
        break;
    }
    case kState_DownloadDue:
        if (pStats)
            hCall = pStats->DownloadLeaderboardEntries(op.hBoard, static_cast<ELeaderboardDataRequest>(op.nDataRequest),
                                                       op.nRangeStart, op.nRangeEnd);
        m_DownloadCall.Set(hCall, this, &OnlineSteamLeaderboard::OnDownloadResult);
        op.eState = kState_Downloading;
        break;
    // Failures found by the result handlers or by the check below are just marked there; answering
    // and freeing the slot happen here, one pass later.
    case kState_Failed:
        if (op.bIsRead) EndRead(op, false);
        else EndWrite(op, false);
        FreeCurrent();
        return;
    default:
        // Waiting for a call's result.
        return;
    }
    if (hCall == k_uAPICallInvalid) {
        // No call was made, so no result will come: the operation fails at the next pass.
        QelAssertFailed(__FILE__, __LINE__, "steamAPICall!=0");
        op.eState = kState_Failed;
    }
}

void OnlineSteamLeaderboard::OnFindResult(LeaderboardFindResult_t* pResult, bool bIOFailure)
{
    Operation* pOp = Current();
    // A result counts only while the current operation waits for a search; the other two handlers
    // test their own states in the same way.
    if (!pOp || pOp->eState != kState_Finding) return;
    if (bIOFailure || !pResult || pResult->m_hSteamLeaderboard == 0) {
        pOp->eState = kState_Failed;
        return;
    }
    ISteamUserStats* pStats = SteamUserStats();
    const std::string checkName = pStats ? pStats->GetLeaderboardName(pResult->m_hSteamLeaderboard) : "";
    // The board's name is asked back and compared exactly, so a score can't go to a board other
    // than the one searched for. Without the stats interface the name is empty and the operation
    // fails.
    if (pOp->searchedFor != checkName) {
        QelAssertFailed(__FILE__, __LINE__, "currOp.m_BoardSearchedFor==checkName");
        pOp->eState = kState_Failed;
        return;
    }
    pOp->hBoard = pResult->m_hSteamLeaderboard;
    pOp->eState = pOp->bIsRead ? kState_DownloadDue : kState_UploadDue;
}

void OnlineSteamLeaderboard::OnUploadResult(LeaderboardScoreUploaded_t* pResult, bool bIOFailure)
{
    Operation* pOp = Current();
    if (!pOp || pOp->eState != kState_Uploading) return;
    // Steam can deliver the call and still refuse the score, so m_bSuccess is tested besides the
    // transport error.
    if (bIOFailure || !pResult || !pResult->m_bSuccess) {
        // The score is kept for a later upload, and the write answers a failure.
        QelAssertFailed(__FILE__, __LINE__, bIOFailure ? "!bIOFailure" : "leaderboardScoreUpload");
        pOp->eState = kState_Failed;
        return;
    }
    // The write is ended before the slot is freed, because freeing drops the shared answer that
    // EndWrite needs.
    EndWrite(*pOp, true);
    FreeCurrent();
}

// Fills the result page with a row for each downloaded entry and the board's configured columns,
// then ends the read. A board without entries is a success that carries a message in place of
// rows.
void OnlineSteamLeaderboard::OnDownloadResult(LeaderboardScoresDownloaded_t* pResult, bool bIOFailure)
{
    Operation* pOp = Current();
    if (!pOp || pOp->eState != kState_Downloading) return;
    ISteamUserStats* pStats = SteamUserStats();
    if (bIOFailure || !pResult || !pStats) {
        QelAssertFailed(__FILE__, __LINE__, bIOFailure ? "!bIOFailure" : "leaderboardScoresDownloaded");
        pOp->eState = kState_Failed;
        return;
    }
    Operation& op = *pOp;
    // This counts the whole board, while NumRows counts the rows sent: the first 100 of a board of
    // 5000 give 5000 and 100.
    op.readResults->CheckedSet("TotalRows", static_cast<uint32_t>(pStats->GetLeaderboardEntryCount(op.hBoard)));
    const int nCount = pResult->m_cEntryCount;
    if (nCount > 0) {
        // The board's columns, each with its id.
        const QelScript::Datum* pInfo = ChildOf(m_Owner.GetConfig(), "LeaderboardInfo");
        const QelScript::Datum* pColumnIds = ChildOf(pInfo, "ColumnsIds");
        // Looked up under the configured name, not the name on Steam, which may carry a week or
        // month.
        const QelScript::Datum* pColumns = ChildOf(ChildOf(ChildOf(pInfo, "Leaderboards"), op.boardName.c_str()), "Columns");
        std::vector<std::pair<XString, int32_t>> columns;
        for (uint32_t i = 0; pColumns && i < pColumns->GetCount(); ++i) {
            const char* pszColumn = nullptr;
            int32_t nId = 0;
            // A column without a readable name or an id is left out of all rows.
            if (XSUCCEEDED(QelScript::AsText(pColumns->GetAt(i), pszColumn)) && ColumnIdOf(pColumnIds, pszColumn, nId))
                columns.emplace_back(XString(pszColumn), nId);
        }
        PageVector rows;
        ISteamFriends* pFriends = SteamFriends();
        for (int i = 0; i < nCount; ++i) {
            LeaderboardEntry_t entry{};
            // Zeroed for each entry, so details an entry was stored without read as 0 and not as
            // the previous entry's values.
            int32_t anDetails[PendingScoreRecord::kDetailCount] = {};
            // An entry that can't be fetched is skipped, so NumRows can be lower than Steam's
            // count.
            if (!pStats->GetDownloadedLeaderboardEntry(pResult->m_hSteamLeaderboardEntries, i, &entry, anDetails,
                                                       PendingScoreRecord::kDetailCount))
                continue;
            Handle<DataPageImpl> row = CreatePage("LeaderboardRow");
            if (!row) break;
            row->CheckedSet("GamerCode", entry.m_steamIDUser.ConvertToUint64());
            row->CheckedSet("GamerName", XString(pFriends ? pFriends->GetFriendPersonaName(entry.m_steamIDUser) : ""));
            row->CheckedSet("Rank", static_cast<uint32_t>(entry.m_nGlobalRank));
            PageVector values;
            for (const auto& [name, nId] : columns) {
                Handle<DataPageImpl> value = CreatePage("LeaderboardColumn");
                if (!value) break;
                value->CheckedSet("ColumnName", name);
                // An id that is neither the score nor a valid detail index still yields its
                // column, with the value 0.
                const bool bDetail = nId >= 0 && nId < PendingScoreRecord::kDetailCount;
                value->CheckedSet("Value", nId == kScoreColumn ? entry.m_nScore : bDetail ? anDetails[nId] : 0);
                values.PushBack(value);
            }
            Docket::Write(row, "Columns", values);
            rows.PushBack(row);
        }
        op.readResults->CheckedSet("NumRows", rows.GetTailSize());
        Docket::Write(op.readResults, "Rows", rows);
    } else {
        // This text stays for "All". "MyScore" and "Single" both ask around the user, so an empty
        // result there means that the player has posted no score.
        const char* pszMessage = "QelPlatform.EmptyLeaderboard.NoScores";
        if (op.nDataRequest == k_ELeaderboardDataRequestGlobalAroundUser)
            pszMessage = "QelPlatform.EmptyLeaderboard.PlayerNotPosted";
        else if (op.nDataRequest == k_ELeaderboardDataRequestFriends)
            pszMessage = SteamFriends() && SteamFriends()->GetFriendCount(k_EFriendFlagAll) == 1
                             ? "QelPlatform.EmptyLeaderboard.PlayerNotPosted"
                             : "QelPlatform.EmptyLeaderboard.FriendsNotPosted";
        op.readResults->CheckedSet("MessageIdent", XString(pszMessage));
    }
    // EndRead posts the answer held in the slot, so the slot is freed after it.
    EndRead(op, true);
    FreeCurrent();
}

}  // namespace QelPlatform
