#pragma once
// The persistence part of the Steam target: it answers the storage object's four requests on the
// worker. Every file record names a storage area, and the target's "StorageMap" maps each area
// to a storage: "TMS_Title" is the read-only title storage, fetched over HTTP from "URLs" /
// "URL_External" followed by "dlcInfo.txt"; any other value is the player's remote storage, where
// the record named N is the file "N.dat".
//
// Saving "MainData" also saves the leaderboards' pending-score records as "special.dat"
// (OnlineSteamLeaderboard.h), and loading it hands them back. "version.dat" (4 bytes, 10 little-endian) marks the format of the remote files:
// it is written before each file, and a load refuses a file it marks with another number. It
// never deletes a file: a missing "version.dat" (a sync or crash that left none) loads the file
// all the same, and a wrong one fails the record with kResult_FileCorrupt. A save reports a
// failed write of any of its three files in the record and the answer.
//
// Title fetches go one at a time; requests that need one while another is waiting are queued
// and answered in order, each by its own fetch's answer.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataPageImpl.h"
#include "QelPlatform/Impl/FileDataImpl.h"
#include "QelPlatform/Impl/PersistImpl.h"

#include "port/steam/SteamApi.h"

#include "XBase/Result.h"
#include "XBase/XString.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace QelPlatform {

class OnlineSteamLeaderboard;
class SwitchImpl;

class PersistSteam : public PersistImpl
{
public:
    // The common set-up over the target's settings; answers go to the switch's game pipe. The
    // leaderboards (none: "special.dat" stays empty) belong to the target's online part, which
    // outlives this part's requests.
    static Handle<PersistSteam> Create(const Handle<DataDictImpl>& dict, const QelPtr<QelScript::Datum>& settings,
                                       SwitchImpl& owner, OnlineSteamLeaderboard* pLeaderboard);
    ~PersistSteam() override;

    bool HandlePage(const Handle<DataPageImpl>& page) override;

    uint32_t GetWaitingFetchCount() const { return static_cast<uint32_t>(m_Fetches.size()); }

private:
    // A request that waits for a title fetch.
    struct Fetch
    {
        uint32_t uGophid = 0;
        HandleVector files;
        bool bIsEnum = false;
        // The result of the request's remote files, which the fetch's answer keeps.
        QelResult Overall = kResult_Success;
    };

    PersistSteam() = default;

    void HandleStorageEnum(const Handle<DataPageImpl>& request);
    void HandleStorageLoad(const Handle<DataPageImpl>& request);
    void HandleStorageSave(const Handle<DataPageImpl>& request);
    // The request's records (each checked to be one); false when the list is missing or empty.
    bool TakeRecords(const Handle<DataPageImpl>& request, HandleVector& list, std::vector<Handle<FileDataImpl>>& files,
                     uint32_t& uGophid) const;
    bool IsTitleFile(const FileDataImpl& record) const;
    QelResult LoadRemoteFile(FileDataImpl& record);
    QelResult SaveRemoteFile(FileDataImpl& record);

    // Queues the request for a fetch, starting it when none is waiting; false (nothing queued)
    // when it cannot start.
    bool QueueFetch(Fetch fetch);
    bool StartInfoFetch();
    void OnInfoFetched(HTTPRequestCompleted_t* pCompleted, bool bIOFailure);
    void AnswerFetch(const Fetch& fetch, HTTPRequestHandle hRequest, bool bFetched);
    void PostAnswer(const char* pszKind, uint32_t uGophid, const HandleVector& files, QelResult Result);

    SwitchImpl* m_pSwitch = nullptr;
    std::deque<Fetch> m_Fetches;
    OnlineSteamLeaderboard* m_pLeaderboard = nullptr;
    CCallResult<PersistSteam, HTTPRequestCompleted_t> m_InfoCall;
};

}  // namespace QelPlatform
