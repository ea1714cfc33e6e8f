#include "port/steam/SteamApi.h"

#include "port/steam/Backend.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

using port::steam::GetBackend;
using port::steam::QueuedCallback;

// The registered handlers, in the order they were registered. Delivery holds the lock (it is
// recursive, so handlers may register and unregister), and a registration changed from another
// thread waits for it.
class SteamRegistry
{
public:
    static SteamRegistry& Get()
    {
        // Kept for the process: handlers of static objects unregister during exit.
        static SteamRegistry* s_pRegistry = new SteamRegistry();
        return *s_pRegistry;
    }

    void Add(CCallbackBase* pCallback, int iCallback, SteamAPICall_t hAPICall)
    {
        const std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        Remove(pCallback, hAPICall);
        m_Entries.push_back({pCallback, iCallback, hAPICall});
    }

    void Remove(CCallbackBase* pCallback, SteamAPICall_t hAPICall)
    {
        const std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        std::erase_if(m_Entries, [&](const Entry& entry) {
            return entry.pCallback == pCallback && entry.hAPICall == hAPICall;
        });
    }

    void Deliver(const QueuedCallback& callback)
    {
        const std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        if (callback.hAPICall != k_uAPICallInvalid) {
            DeliverCallResult(callback);
            return;
        }
        // Handlers may drop registrations as they run: each one still registered is called.
        std::vector<CCallbackBase*> handlers;
        for (const Entry& entry : m_Entries)
            if (entry.hAPICall == k_uAPICallInvalid && entry.iCallback == callback.iCallback)
                handlers.push_back(entry.pCallback);
        for (CCallbackBase* pHandler : handlers)
            if (IsRegistered(pHandler, k_uAPICallInvalid)) pHandler->Run(callback.data.data());
    }

private:
    struct Entry
    {
        CCallbackBase* pCallback;
        int iCallback;
        SteamAPICall_t hAPICall;
    };

    void DeliverCallResult(const QueuedCallback& callback)
    {
        const auto found = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& entry) {
            return entry.hAPICall == callback.hAPICall && entry.iCallback == callback.iCallback;
        });
        if (found == m_Entries.end()) return;
        CCallbackBase* pHandler = found->pCallback;
        m_Entries.erase(found);
        pHandler->Run(callback.data.data(), callback.bIOFailure, callback.hAPICall);
    }

    bool IsRegistered(CCallbackBase* pCallback, SteamAPICall_t hAPICall) const
    {
        return std::any_of(m_Entries.begin(), m_Entries.end(), [&](const Entry& entry) {
            return entry.pCallback == pCallback && entry.hAPICall == hAPICall;
        });
    }

    std::recursive_mutex m_Mutex;
    std::vector<Entry> m_Entries;
};

class LocalSteamUser final : public ISteamUser
{
public:
    CSteamID GetSteamID() override { return CSteamID(GetBackend().GetSteamId()); }
    bool BLoggedOn() override { return GetBackend().IsLoggedOn(); }
};

class LocalSteamFriends final : public ISteamFriends
{
public:
    const char* GetPersonaName() override { return GetBackend().GetPersonaName(); }
    int GetFriendCount(int iFriendFlags) override
    {
        return (iFriendFlags & k_EFriendFlagImmediate) ? static_cast<int>(GetBackend().GetFriends().size()) : 0;
    }
    CSteamID GetFriendByIndex(int iFriend, int iFriendFlags) override
    {
        const std::vector<port::steam::SteamFriend> friends = GetBackend().GetFriends();
        if (!(iFriendFlags & k_EFriendFlagImmediate) || iFriend < 0 || static_cast<size_t>(iFriend) >= friends.size())
            return CSteamID();
        return CSteamID(friends[static_cast<size_t>(iFriend)].uSteamId);
    }
    const char* GetFriendPersonaName(CSteamID steamIDFriend) override
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Name = "[unknown]";
        if (steamIDFriend.ConvertToUint64() == GetBackend().GetSteamId()) m_Name = GetBackend().GetPersonaName();
        for (const port::steam::SteamFriend& steamFriend : GetBackend().GetFriends())
            if (steamFriend.uSteamId == steamIDFriend.ConvertToUint64()) m_Name = steamFriend.name;
        return m_Name.c_str();
    }
    void ActivateGameOverlay(const char* pchDialog) override { GetBackend().ActivateOverlay(pchDialog, 0); }
    void ActivateGameOverlayToUser(const char* pchDialog, CSteamID steamID) override
    {
        GetBackend().ActivateOverlay(pchDialog, steamID.ConvertToUint64());
    }

private:
    std::mutex m_Mutex;
    std::string m_Name;
};

class LocalSteamApps final : public ISteamApps
{
public:
    const char* GetCurrentGameLanguage() override { return GetBackend().GetGameLanguage(); }
};

class LocalSteamUtils final : public ISteamUtils
{
public:
    void SetOverlayNotificationPosition(ENotificationPosition ePosition) override
    {
        GetBackend().SetOverlayNotificationPosition(ePosition);
    }
    uint64_t GetServerRealTime() override { return GetBackend().GetServerRealTime(); }
    const char* GetIPCountry() override { return GetBackend().GetCountry(); }
};

class LocalSteamRemoteStorage final : public ISteamRemoteStorage
{
public:
    bool FileWrite(const char* pchFile, const void* pvData, int32_t cubData) override
    {
        if (!pchFile || cubData < 0 || (cubData > 0 && !pvData)) return false;
        return GetBackend().GetRemoteStorage().Write(pchFile, {static_cast<const uint8_t*>(pvData), size_t(cubData)});
    }
    int32_t FileRead(const char* pchFile, void* pvData, int32_t cubDataToRead) override
    {
        if (!pchFile || cubDataToRead <= 0 || !pvData) return 0;
        const auto contents = GetBackend().GetRemoteStorage().Read(pchFile);
        const size_t nCopied = std::min(contents.payload.size(), size_t(cubDataToRead));
        if (nCopied > 0) std::memcpy(pvData, contents.payload.data(), nCopied);
        return static_cast<int32_t>(nCopied);
    }
    bool FileDelete(const char* pchFile) override { return pchFile && GetBackend().GetRemoteStorage().Delete(pchFile); }
    bool FileExists(const char* pchFile) override { return pchFile && GetBackend().GetRemoteStorage().Exists(pchFile); }
    int32_t GetFileSize(const char* pchFile) override
    {
        if (!pchFile) return 0;
        const auto contents = GetBackend().GetRemoteStorage().Read(pchFile);
        if (contents.eState == port::steam::LocalRemoteStorage::State::kDamaged) return kRemoteFileDamaged;
        return static_cast<int32_t>(contents.payload.size());
    }
};

class LocalSteamHttp final : public ISteamHTTP
{
public:
    HTTPRequestHandle CreateHTTPRequest(EHTTPMethod eMethod, const char* pchAbsoluteURL) override
    {
        return GetBackend().GetHttp().Create(eMethod, pchAbsoluteURL);
    }
    bool SetHTTPRequestContextValue(HTTPRequestHandle hRequest, uint64_t ulContextValue) override
    {
        return GetBackend().GetHttp().SetContextValue(hRequest, ulContextValue);
    }
    bool SendHTTPRequest(HTTPRequestHandle hRequest, SteamAPICall_t* pCallHandle) override
    {
        const auto completed = GetBackend().GetHttp().Send(hRequest);
        if (!completed) return false;
        const SteamAPICall_t hCall =
            GetBackend().QueueCallResult(HTTPRequestCompleted_t::k_iCallback, &*completed, sizeof(*completed));
        if (pCallHandle) *pCallHandle = hCall;
        return hCall != k_uAPICallInvalid;
    }
    bool GetHTTPResponseBodySize(HTTPRequestHandle hRequest, uint32_t* unBodySize) override
    {
        return GetBackend().GetHttp().GetBodySize(hRequest, unBodySize);
    }
    bool GetHTTPResponseBodyData(HTTPRequestHandle hRequest, uint8_t* pBodyDataBuffer, uint32_t unBufferSize) override
    {
        return GetBackend().GetHttp().GetBodyData(hRequest, pBodyDataBuffer, unBufferSize);
    }
    bool ReleaseHTTPRequest(HTTPRequestHandle hRequest) override { return GetBackend().GetHttp().Release(hRequest); }
};

class LocalSteamUserStats final : public ISteamUserStats
{
public:
    bool SetAchievement(const char* pchName) override
    {
        return pchName && GetBackend().GetUserStats().SetAchievement(pchName);
    }
    bool GetAchievement(const char* pchName, bool* pbAchieved) override
    {
        if (!pchName || !pbAchieved) return false;
        *pbAchieved = GetBackend().GetUserStats().IsAchieved(pchName);
        return true;
    }
    bool StoreStats() override { return GetBackend().GetUserStats().StoreStats(); }

    SteamAPICall_t FindOrCreateLeaderboard(const char* pchLeaderboardName, ELeaderboardSortMethod eSortMethod,
                                           ELeaderboardDisplayType eDisplayType) override
    {
        LeaderboardFindResult_t result{};
        if (pchLeaderboardName)
            result.m_hSteamLeaderboard =
                GetBackend().GetUserStats().FindOrCreateBoard(pchLeaderboardName, eSortMethod, eDisplayType);
        result.m_bLeaderboardFound = result.m_hSteamLeaderboard != 0;
        return GetBackend().QueueCallResult(LeaderboardFindResult_t::k_iCallback, &result, sizeof(result));
    }
    const char* GetLeaderboardName(SteamLeaderboard_t hSteamLeaderboard) override
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Name = GetBackend().GetUserStats().GetBoardName(hSteamLeaderboard);
        return m_Name.c_str();
    }
    int GetLeaderboardEntryCount(SteamLeaderboard_t hSteamLeaderboard) override
    {
        return GetBackend().GetUserStats().GetEntryCount(hSteamLeaderboard);
    }
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t hSteamLeaderboard, ELeaderboardUploadScoreMethod eMethod,
                                          int32_t nScore, const int32_t* pScoreDetails, int cScoreDetailsCount) override
    {
        if (cScoreDetailsCount < 0 || cScoreDetailsCount > k_cLeaderboardDetailsMax) return k_uAPICallInvalid;
        const port::steam::LocalUserStats::Uploaded uploaded = GetBackend().GetUserStats().UploadScore(
            hSteamLeaderboard, GetBackend().GetSteamId(), eMethod, nScore, pScoreDetails, cScoreDetailsCount);
        LeaderboardScoreUploaded_t result{};
        result.m_bSuccess = uploaded.bSuccess;
        result.m_hSteamLeaderboard = hSteamLeaderboard;
        result.m_nScore = nScore;
        result.m_bScoreChanged = uploaded.bScoreChanged;
        result.m_nGlobalRankNew = uploaded.nGlobalRankNew;
        result.m_nGlobalRankPrevious = uploaded.nGlobalRankPrevious;
        return GetBackend().QueueCallResult(LeaderboardScoreUploaded_t::k_iCallback, &result, sizeof(result));
    }
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t hSteamLeaderboard, ELeaderboardDataRequest eRequest,
                                              int nRangeStart, int nRangeEnd) override
    {
        std::vector<uint64_t> friends;
        for (const port::steam::SteamFriend& steamFriend : GetBackend().GetFriends())
            friends.push_back(steamFriend.uSteamId);
        const port::steam::LocalUserStats::Downloaded downloaded = GetBackend().GetUserStats().Download(
            hSteamLeaderboard, eRequest, nRangeStart, nRangeEnd, GetBackend().GetSteamId(), friends);
        LeaderboardScoresDownloaded_t result{};
        result.m_hSteamLeaderboard = hSteamLeaderboard;
        result.m_hSteamLeaderboardEntries = downloaded.hEntries;
        result.m_cEntryCount = downloaded.nCount;
        return GetBackend().QueueCallResult(LeaderboardScoresDownloaded_t::k_iCallback, &result, sizeof(result));
    }
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t hEntries, int index, LeaderboardEntry_t* pEntry,
                                       int32_t* pDetails, int cDetailsMax) override
    {
        const auto downloaded = GetBackend().GetUserStats().GetDownloadedEntry(hEntries, index);
        if (!downloaded || !pEntry) return false;
        pEntry->m_steamIDUser = CSteamID(downloaded->entry.uSteamId);
        pEntry->m_nGlobalRank = downloaded->nGlobalRank;
        pEntry->m_nScore = downloaded->entry.nScore;
        const int nDetails = std::min(cDetailsMax, port::steam::LocalUserStats::kDetailCount);
        pEntry->m_cDetails = port::steam::LocalUserStats::kDetailCount;
        for (int i = 0; pDetails && i < nDetails; ++i) pDetails[i] = downloaded->entry.anDetails[i];
        return true;
    }

private:
    std::mutex m_Mutex;
    std::string m_Name;
};

LocalSteamUser g_SteamUser;
LocalSteamFriends g_SteamFriends;
LocalSteamApps g_SteamApps;
LocalSteamUtils g_SteamUtils;
LocalSteamRemoteStorage g_SteamRemoteStorage;
LocalSteamHttp g_SteamHttp;
LocalSteamUserStats g_SteamUserStats;

}  // namespace

void SteamAPI_RegisterCallback(CCallbackBase* pCallback, int iCallback)
{
    if (pCallback) SteamRegistry::Get().Add(pCallback, iCallback, k_uAPICallInvalid);
}

void SteamAPI_UnregisterCallback(CCallbackBase* pCallback)
{
    SteamRegistry::Get().Remove(pCallback, k_uAPICallInvalid);
}

void SteamAPI_RegisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hAPICall)
{
    if (pCallback && hAPICall != k_uAPICallInvalid)
        SteamRegistry::Get().Add(pCallback, pCallback->GetICallback(), hAPICall);
}

void SteamAPI_UnregisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hAPICall)
{
    if (hAPICall != k_uAPICallInvalid) SteamRegistry::Get().Remove(pCallback, hAPICall);
}

bool SteamAPI_Init()
{
    return GetBackend().Start();
}

void SteamAPI_Shutdown()
{
    GetBackend().Stop();
}

void SteamAPI_RunCallbacks()
{
    if (!GetBackend().IsStarted()) return;
    std::deque<QueuedCallback> queued;
    GetBackend().TakeCallbacks(queued);
    for (const QueuedCallback& callback : queued) SteamRegistry::Get().Deliver(callback);
}

ISteamUser* SteamUser()
{
    return GetBackend().IsStarted() ? &g_SteamUser : nullptr;
}

ISteamFriends* SteamFriends()
{
    return GetBackend().IsStarted() ? &g_SteamFriends : nullptr;
}

ISteamApps* SteamApps()
{
    return GetBackend().IsStarted() ? &g_SteamApps : nullptr;
}

ISteamUtils* SteamUtils()
{
    return GetBackend().IsStarted() ? &g_SteamUtils : nullptr;
}

ISteamRemoteStorage* SteamRemoteStorage()
{
    return GetBackend().IsStarted() ? &g_SteamRemoteStorage : nullptr;
}

ISteamHTTP* SteamHTTP()
{
    return GetBackend().IsStarted() ? &g_SteamHttp : nullptr;
}

ISteamUserStats* SteamUserStats()
{
    return GetBackend().IsStarted() ? &g_SteamUserStats : nullptr;
}
