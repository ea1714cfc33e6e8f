/*
 * Answers storage requests by working through the file records that a request carries and sending
 * the same list back with the results filled in. HandlePage picks a handler, the handler unpacks
 * the list with TakeRecords, and PostAnswer returns it. Remote files are handled on the spot. An
 * enumerate or load that names a title file waits in m_Fetches instead, where the front entry is
 * the one whose HTTP request is running. OnInfoFetched answers that entry and starts the next, so
 * a request is answered either by its handler or from the queue, not by both.
 */
#include "QelPlatform/Targ/Mswin/Steam/PersistSteam.h"

#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/Targ/Mswin/Steam/OnlineSteamLeaderboard.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace QelPlatform {

namespace {

constexpr uint32_t kStorageOpenReq = BoundKindIndex("StorageOpenReq");
constexpr uint32_t kStorageEnumReq = BoundKindIndex("StorageEnumReq");
constexpr uint32_t kStorageLoadReq = BoundKindIndex("StorageLoadReq");
constexpr uint32_t kStorageSaveReq = BoundKindIndex("StorageSaveReq");
// An index at or above kBoundKindCount stops the build here instead of reaching GetBoundCode at
// run time.
static_assert(kStorageSaveReq < kBoundKindCount && kStorageOpenReq < kBoundKindCount);

constexpr const char kTitleStorage[] = "TMS_Title";
constexpr const char kTitleFile[] = "dlcInfo.txt";
constexpr const char kVersionFile[] = "version.dat";
constexpr const char kSpecialFile[] = "special.dat";
constexpr const char kMainData[] = "MainData";
constexpr uint32_t kVersion = 10;
// Marks a fetch as this part's.
constexpr uint64_t kInfoContext = 666;
// The address of the title file, its terminator included.
constexpr size_t kMaxUrlSize = 772;

std::string RemoteFileName(const XString& name)
{
    return std::string(name.CStr()) + ".dat";
}

template <class T>
T FieldOf(const FileDataImpl& record, const char* pszField)
{
    // Starts zeroed or empty, so there is a defined value to return even when the field cannot be
    // read.
    T value{};
    record.CheckedGet(pszField, value);
    return value;
}

// The whole file, or false when it cannot be read as it stands.
bool ReadWholeFile(ISteamRemoteStorage& storage, const char* pszFile, DataBuffer& out, QelResult& Failure)
{
    const int32_t nSize = storage.GetFileSize(pszFile);
    if (nSize == kRemoteFileDamaged) {
        Failure = kResult_FileCorrupt;
        return false;
    }
    uint8_t* pBytes = out.SetSize(static_cast<uint32_t>(nSize));
    // An empty file counts as read: the size is 0, FileRead is skipped and the buffer stays empty.
    // A read that returns fewer bytes than the size just reported is treated as a corrupt file.
    if (nSize > 0 && storage.FileRead(pszFile, pBytes, nSize) != nSize) {
        Failure = kResult_FileCorrupt;
        return false;
    }
    return true;
}

}  // namespace

Handle<PersistSteam> PersistSteam::Create(const Handle<DataDictImpl>& dict, const QelPtr<QelScript::Datum>& settings,
                                          SwitchImpl& owner, OnlineSteamLeaderboard* pLeaderboard)
{
    Handle<PersistSteam> persist(new PersistSteam());
    persist->CommonImpl::SetUp(settings, dict);
    // Both pointers are borrowed, not owned. The switch is used without a null check by every
    // answer, while the leaderboard may be null and is tested before each use.
    persist->m_pSwitch = &owner;
    persist->m_pLeaderboard = pLeaderboard;
    return persist;
}

PersistSteam::~PersistSteam()
{
    // After this Steam no longer calls OnInfoFetched, which would otherwise run on a destroyed
    // object.
    m_InfoCall.Cancel();
}

// True means the page was one of the four storage requests and has been dealt with here. A null
// page or another kind gives false and changes nothing.
bool PersistSteam::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page) return false;
    const uint32_t uKind = page->GetFormCode();
    if (uKind == GetBoundCode(kStorageOpenReq)) {
        // Opening needs no work, so it is acknowledged at once, without looking at the page's
        // other fields.
        m_pSwitch->PostResultToGame("StorageOpenAck", kResult_Running);
    } else if (uKind == GetBoundCode(kStorageEnumReq)) {
        HandleStorageEnum(page);
    } else if (uKind == GetBoundCode(kStorageLoadReq)) {
        HandleStorageLoad(page);
    } else if (uKind == GetBoundCode(kStorageSaveReq)) {
        HandleStorageSave(page);
    } else {
        return false;
    }
    return true;
}

// Fills two views of the same records: the list as it came, which goes back in the answer, and the
// typed handles the handlers work on. An entry that is null or of another class is reported and
// left out of the second view only, so it returns in the answer untouched. The handlers do not
// test the return value: with an empty list their loops do nothing and the request is still
// answered.
bool PersistSteam::TakeRecords(const Handle<DataPageImpl>& request, HandleVector& list,
                               std::vector<Handle<FileDataImpl>>& files, uint32_t& uGophid) const
{
    request->CheckedGet("Gophid", uGophid);
    const bool bListed = request->Get("StorageFileDataList", list) == kResult_Success && list.GetTailSize() != 0;
    if (!bListed) QelAssertFailed(__FILE__, __LINE__, "StorageFileDataList.GetTailSize()");
    for (const Handle<ObjectImpl>* pObject = list.Begin(); pObject != list.End(); ++pObject) {
        const Handle<ObjectImpl>& Object = *pObject;
        if (!Object || !Object->IsKindOf(kClassId_FileData)) {
            QelAssertFailed(__FILE__, __LINE__, "Object->IsKindOf(kClassId_FileData)");
            continue;
        }
        files.push_back(KindCast<FileDataImpl>(Object));
    }
    return bListed;
}

// Looks the record's area up in the settings at each call, so nothing has to be remembered between
// the request and its fetch. A missing "StorageMap" is reported and the record then counts as a
// remote file.
bool PersistSteam::IsTitleFile(const FileDataImpl& record) const
{
    XString area;
    record.Get("Area", area);
    const char* pszArea = area.CStr();
    // One leading mark is dropped before the look-up, so "?Area", "+Area" and "Area" all find the
    // same map entry.
    if (*pszArea == '?' || *pszArea == '+') ++pszArea;
    const QelScript::Datum* pMap = GetConfig() ? GetConfig()->FindNext("StorageMap") : nullptr;
    if (!pMap) {
        QelAssertFailed(__FILE__, __LINE__, "StorageMap");
        return false;
    }
    XString storage;
    const HRESULT hRes = QelScript::ToString(pszArea, pMap, storage);
    QELASSERT(XSUCCEEDED(hRes));
    return std::strcmp(storage.CStr(), kTitleStorage) == 0;
}

// ---- Enumerate -------------------------------------------------------------------------------

void PersistSteam::HandleStorageEnum(const Handle<DataPageImpl>& request)
{
    HandleVector list;
    std::vector<Handle<FileDataImpl>> files;
    uint32_t uGophid = 0;
    TakeRecords(request, list, files, uGophid);
    ISteamRemoteStorage* pStorage = SteamRemoteStorage();
    bool bTitle = false;
    for (const Handle<FileDataImpl>& record : files) {
        if (IsTitleFile(*record)) {
            bTitle = true;
            continue;
        }
        // The remote storage is asked: a new player has no save, and the game's save manager
        // takes that road for a file that does not exist.
        const std::string fileName = RemoteFileName(FieldOf<XString>(*record, "Name"));
        // Without a remote storage the file counts as absent, and the record's result is still
        // success: absence is a valid reply to an enumerate.
        record->CheckedSet("Exists", pStorage && pStorage->FileExists(fileName.c_str()));
        record->CheckedSet("FileCode", uint64_t{0});
        record->CheckedSet("Date", "");
        record->CheckedSet("Result", uint32_t{kResult_Success});
    }
    // Once queued, the request is answered from AnswerFetch, so returning here prevents a second
    // answer. The queued list holds handles to the same records, so the remote results set above
    // travel with it.
    if (bTitle && QueueFetch({uGophid, list, true, kResult_Success})) return;
    // The fetch could not start, so no callback will come for this request. The title records are
    // marked as failed and the answer leaves now.
    if (bTitle)
        for (const Handle<FileDataImpl>& record : files)
            if (IsTitleFile(*record)) {
                record->CheckedSet("Exists", false);
                record->CheckedSet("Result", uint32_t{kResult_Failure});
            }
    PostAnswer("StorageEnumAck", uGophid, list, kResult_Success);
}

// ---- Load ------------------------------------------------------------------------------------

void PersistSteam::HandleStorageLoad(const Handle<DataPageImpl>& request)
{
    HandleVector list;
    std::vector<Handle<FileDataImpl>> files;
    uint32_t uGophid = 0;
    TakeRecords(request, list, files, uGophid);
    QelResult Overall = kResult_Success;
    bool bTitle = false;
    for (const Handle<FileDataImpl>& record : files) {
        if (IsTitleFile(*record)) {
            bTitle = true;
            continue;
        }
        const QelResult Result = LoadRemoteFile(*record);
        record->CheckedSet("Result", uint32_t{Result});
        // The first failure is the one reported: results of success, corrupt, failure give an
        // overall corrupt.
        if (Result != kResult_Success && Overall == kResult_Success) Overall = Result;
    }
    // Overall goes into the queue with the request, because the remote files are finished now and
    // will not be visited again when the title file arrives.
    if (bTitle && QueueFetch({uGophid, list, false, Overall})) return;
    if (bTitle)
        for (const Handle<FileDataImpl>& record : files)
            if (IsTitleFile(*record)) {
                record->CheckedSet("Exists", false);
                record->CheckedSet("Result", uint32_t{kResult_Failure});
            }
    PostAnswer("StorageLoadAck", uGophid, list, Overall);
}

// Checks first and changes the record last: the file must exist, the version must match and the
// whole file must be read before "Data" is set. A refused record therefore keeps the data it came
// with, and the reason is in the returned result.
QelResult PersistSteam::LoadRemoteFile(FileDataImpl& record)
{
    ISteamRemoteStorage* pStorage = SteamRemoteStorage();
    if (!pStorage) return kResult_Failure;
    const XString name = FieldOf<XString>(record, "Name");
    const std::string fileName = RemoteFileName(name);
    if (!pStorage->FileExists(fileName.c_str())) return kResult_Failure;

    // A version file of another number marks a file of another format: refused, never deleted.
    // Without one the file is loaded; its reader checks its own text.
    QelResult Failure = kResult_Failure;
    if (pStorage->FileExists(kVersionFile)) {
        DataBuffer version;
        if (!ReadWholeFile(*pStorage, kVersionFile, version, Failure)) return Failure;
        const uint8_t* p = version.Begin();
        // The length is tested first, so a shorter file is refused before its missing bytes are
        // touched. The bytes are joined lowest first: 0A 00 00 00 gives 10 and passes, 0B 00 00 00
        // gives 11 and is refused. The last byte is made unsigned before its shift by 24, which
        // would otherwise reach the sign bit.
        if (version.GetTailSize() < 4 || (p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24) != kVersion)
            return kResult_FileCorrupt;
    }
    DataBuffer data;
    if (!ReadWholeFile(*pStorage, fileName.c_str(), data, Failure)) return Failure;
    record.CheckedSet("Data", data);

    // The pending scores only accompany the main save. When they cannot be read, the leaderboards
    // are left alone and the load still succeeds, since the record already has its data.
    if (std::strcmp(name.CStr(), kMainData) == 0 && pStorage->FileExists(kSpecialFile)) {
        DataBuffer special;
        if (ReadWholeFile(*pStorage, kSpecialFile, special, Failure) && m_pLeaderboard)
            m_pLeaderboard->LoadPendingRecords(special.Begin(), special.GetTailSize());
    }
    return kResult_Success;
}

// ---- Save ------------------------------------------------------------------------------------

void PersistSteam::HandleStorageSave(const Handle<DataPageImpl>& request)
{
    HandleVector list;
    std::vector<Handle<FileDataImpl>> files;
    uint32_t uGophid = 0;
    TakeRecords(request, list, files, uGophid);
    QelResult Overall = kResult_Success;
    for (const Handle<FileDataImpl>& record : files) {
        // Every record goes to the remote storage; the look-up only reports an unknown area.
        IsTitleFile(*record);
        const QelResult Result = SaveRemoteFile(*record);
        record->CheckedSet("Result", uint32_t{Result});
        // Unlike a load, a save reports any failed record as a plain failure overall; the exact
        // result stays in the record itself.
        if (Result != kResult_Success) Overall = kResult_Failure;
        // The bytes do not travel back.
        record->CheckedSet("Data", DataBuffer());
    }
    PostAnswer("StorageSaveAck", uGophid, list, Overall);
}

// Writes in the order version, data, pending scores, and stops at the first write that fails.
// Writes made before that one stay in the storage although the record reports a failure.
QelResult PersistSteam::SaveRemoteFile(FileDataImpl& record)
{
    ISteamRemoteStorage* pStorage = SteamRemoteStorage();
    if (!pStorage) return kResult_Failure;
    const XString name = FieldOf<XString>(record, "Name");
    const DataBuffer data = FieldOf<DataBuffer>(record, "Data");
    // The version first: a file is never stored under a version file that would refuse it.
    const uint8_t version[4] = {kVersion & 0xFF, 0, 0, 0};
    if (!pStorage->FileWrite(kVersionFile, version, sizeof version)) return kResult_Failure;
    const std::string fileName = RemoteFileName(name);
    if (!pStorage->FileWrite(fileName.c_str(), data.Begin(), static_cast<int32_t>(data.GetTailSize())))
        return kResult_Failure;
    if (std::strcmp(name.CStr(), kMainData) == 0) {
        // With no leaderboard the vector is empty and a file of zero bytes is written, replacing
        // scores stored earlier.
        const std::vector<uint8_t> records = m_pLeaderboard ? m_pLeaderboard->GetRecords() : std::vector<uint8_t>();
        if (!pStorage->FileWrite(kSpecialFile, records.data(), static_cast<int32_t>(records.size()))) return kResult_Failure;
    }
    return kResult_Success;
}

// ---- Title files -----------------------------------------------------------------------------

bool PersistSteam::QueueFetch(Fetch fetch)
{
    // The entry goes in before the start, so its size tells whether a fetch is already running.
    // With one running the size becomes 2 and OnInfoFetched will start this one later. With none
    // it becomes 1 and the start happens here; if that fails, the entry just added is the only one
    // and is taken out again.
    m_Fetches.push_back(std::move(fetch));
    if (m_Fetches.size() > 1 || StartInfoFetch()) return true;
    m_Fetches.pop_back();
    return false;
}

// True means that Steam accepted the request and OnInfoFetched will be called for it. On false no
// callback is due and no request is left open, so the caller has to answer the waiting entry
// itself.
bool PersistSteam::StartInfoFetch()
{
    const QelScript::Datum* pUrls = GetConfig() ? GetConfig()->FindNext("URLs") : nullptr;
    if (!pUrls) {
        QelAssertFailed(__FILE__, __LINE__, "URLs");
        return false;
    }
    XString base;
    const HRESULT hRes = QelScript::ToString("URL_External", pUrls, base);
    QELASSERT(XSUCCEEDED(hRes));
    char szUrl[kMaxUrlSize];
    const int nLength = std::snprintf(szUrl, sizeof szUrl, "%s%s", base.CStr(), kTitleFile);
    // The length returned by snprintf leaves out the terminator, so 771 characters still fit in
    // the buffer and 772 are refused rather than fetched from a cut address.
    if (nLength < 0 || static_cast<size_t>(nLength) >= sizeof szUrl) {
        QelAssertFailed(__FILE__, __LINE__, "the title file's address is too long");
        return false;
    }
    ISteamHTTP* pHttp = SteamHTTP();
    if (!pHttp) return false;
    const HTTPRequestHandle hRequest = pHttp->CreateHTTPRequest(k_EHTTPMethodGET, szUrl);
    // Steam hands this value back with the completion, where OnInfoFetched compares it.
    pHttp->SetHTTPRequestContextValue(hRequest, kInfoContext);
    SteamAPICall_t hCall = k_uAPICallInvalid;
    // A request that was not sent gets no completion, so it is released here; one that was sent is
    // released at the end of OnInfoFetched.
    if (!pHttp->SendHTTPRequest(hRequest, &hCall)) {
        pHttp->ReleaseHTTPRequest(hRequest);
        return false;
    }
    m_InfoCall.Set(hCall, this, &PersistSteam::OnInfoFetched);
    return true;
}

void PersistSteam::OnInfoFetched(HTTPRequestCompleted_t* pCompleted, bool bIOFailure)
{
    if (m_Fetches.empty()) return;
    const bool bFetched = !bIOFailure && pCompleted->m_bRequestSuccessful &&
                          pCompleted->m_ulContextValue == kInfoContext &&
                          pCompleted->m_eStatusCode == k_EHTTPStatusCode200OK;
    // Moved out before the pop, which destroys the queue's own element. The completed fetch
    // belongs to the front entry because just one runs at a time.
    const Fetch fetch = std::move(m_Fetches.front());
    m_Fetches.pop_front();
    AnswerFetch(fetch, pCompleted->m_hRequest, bFetched);
    // Released only after the answer, because AnswerFetch still reads the body through this
    // handle.
    if (ISteamHTTP* pHttp = SteamHTTP()) pHttp->ReleaseHTTPRequest(pCompleted->m_hRequest);

    // The next queued request's own fetch; one that cannot start is answered with its failure.
    while (!m_Fetches.empty() && !StartInfoFetch()) {
        const Fetch next = std::move(m_Fetches.front());
        m_Fetches.pop_front();
        AnswerFetch(next, INVALID_HTTPREQUEST_HANDLE, false);
    }
}

void PersistSteam::AnswerFetch(const Fetch& fetch, HTTPRequestHandle hRequest, bool bFetched)
{
    Handle<FileDataImpl> record;
    for (const Handle<ObjectImpl>* pObject = fetch.files.Begin(); pObject != fetch.files.End() && !record; ++pObject) {
        const Handle<FileDataImpl> file = KindCast<FileDataImpl>(*pObject);
        if (file && IsTitleFile(*file)) record = file;
    }
    ISteamHTTP* pHttp = SteamHTTP();
    uint32_t uSize = 0;
    // The tests stop at the first that fails, so the invalid handle passed for a fetch that never
    // started is not used. An empty body counts as no file.
    const bool bBody = bFetched && pHttp && pHttp->GetHTTPResponseBodySize(hRequest, &uSize) && uSize > 0;
    bool bExists = false;
    // An enumerate only asks whether the file is there, so a body with a size above zero is proof
    // enough and is not copied.
    if (bBody && fetch.bIsEnum) {
        bExists = true;
    } else if (bBody) {
        // The body and a zero byte after it, for readers of text.
        DataBuffer data;
        uint8_t* pBytes = data.SetSize(uSize + 1);
        if (pHttp->GetHTTPResponseBodyData(hRequest, pBytes, uSize)) {
            if (record) record->CheckedSet("Data", data);
            bExists = true;
        }
    }
    if (record) {
        record->CheckedSet("Exists", bExists);
        record->CheckedSet("Result", uint32_t{bExists ? kResult_Success : kResult_Failure});
    }
    QelResult Result = bExists ? kResult_Success : kResult_Failure;
    // A good title file does not hide an earlier problem: title fetched and remote files corrupt
    // gives corrupt. When the title file itself failed, the answer is a plain failure whatever the
    // remote files gave.
    if (Result == kResult_Success && fetch.Overall != kResult_Success) Result = fetch.Overall;
    PostAnswer(fetch.bIsEnum ? "StorageEnumAck" : "StorageLoadAck", fetch.uGophid, fetch.files, Result);
}

void PersistSteam::PostAnswer(const char* pszKind, uint32_t uGophid, const HandleVector& files, QelResult Result)
{
    Handle<DataPageImpl> answer = m_pSwitch->CreatePage(pszKind);
    if (!answer) {
        QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
        return;
    }
    // The list, with the results already written into its records, and the request's own Gophid go
    // back together.
    answer->CheckedSet("StorageFileDataList", files);
    answer->CheckedSet("Gophid", uGophid);
    answer->CheckedSet("Result", uint32_t{Result});
    m_pSwitch->PostToGame(answer);
}

}  // namespace QelPlatform
