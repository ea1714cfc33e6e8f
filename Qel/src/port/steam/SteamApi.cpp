#include "port/steam/SteamApi.h"

#include "port/steam/Backend.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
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
};

class LocalSteamUtils final : public ISteamUtils
{
public:
    void SetOverlayNotificationPosition(ENotificationPosition ePosition) override
    {
        GetBackend().SetOverlayNotificationPosition(ePosition);
    }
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

LocalSteamUser g_SteamUser;
LocalSteamFriends g_SteamFriends;
LocalSteamUtils g_SteamUtils;
LocalSteamRemoteStorage g_SteamRemoteStorage;
LocalSteamHttp g_SteamHttp;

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
