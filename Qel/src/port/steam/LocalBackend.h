#pragma once
// The in-process backend of the Steam stand-in: the local player (LocalIdentity.h) is signed in
// and logged on, notifications are queued in memory in the order they are raised, and nothing
// goes to a socket, a thread or the network. It stands in for a running client with one user.
//
// The client counts as not running when the environment sets QEL_STEAM_DISABLE=1, or after
// SetClientRunning(false): Start fails, which is how the platform meets a missing client.
//
// The player's remote storage is the folder of their persona id in the data home (DataHome.h),
// chosen when it is first used: a backend made before the program read its options still finds
// the folder it was told.
//
// What tests drive: the client's presence and log-on, the notifications and call results it
// raises, what it was told (the overlay's corner), and the data home.

#include "port/steam/Backend.h"
#include "port/steam/LocalIdentity.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

namespace port::steam {

class LocalBackend final : public Backend
{
public:
    // No overlay corner set yet.
    static constexpr int kNoOverlayPosition = -1;

    // An empty data home: the process's (GetDataHome) when storage is first used.
    explicit LocalBackend(LocalIdentity identity = MakeLocalIdentity(), std::string dataHome = {});

    bool Start() override;
    void Stop() override;
    bool IsStarted() const override;

    uint64_t GetSteamId() const override { return m_Identity.uSteamId; }
    const char* GetPersonaName() const override { return m_Identity.personaName.c_str(); }
    bool IsLoggedOn() const override;

    void SetOverlayNotificationPosition(ENotificationPosition ePosition) override;

    LocalRemoteStorage& GetRemoteStorage() override;
    LocalHttp& GetHttp() override { return m_Http; }

    void TakeCallbacks(std::deque<QueuedCallback>& out) override;
    SteamAPICall_t QueueCallResult(int iCallback, const void* pData, size_t nSize) override;

    // ---- The client's side ---------------------------------------------------------------------
    void SetClientRunning(bool bRunning);
    void SetLoggedOn(bool bLoggedOn);
    int GetOverlayPosition() const;

    // Queues a notification; nothing while not started (no client to raise it).
    template <class T>
    void Raise(const T& notification)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        RaiseBytes(T::k_iCallback, k_uAPICallInvalid, false, &notification, sizeof(T));
    }
    // A new call handle, never k_uAPICallInvalid, for a result the client will raise.
    SteamAPICall_t NewCall();
    // Queues the call's result.
    template <class T>
    void RaiseCallResult(SteamAPICall_t hAPICall, const T& result, bool bIOFailure = false)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        RaiseBytes(T::k_iCallback, hAPICall, bIOFailure, &result, sizeof(T));
    }

private:
    void RaiseBytes(int iCallback, SteamAPICall_t hAPICall, bool bIOFailure, const void* pData, size_t nSize);

    const LocalIdentity m_Identity;
    const std::string m_DataHome;
    std::once_flag m_StorageMade;
    std::unique_ptr<LocalRemoteStorage> m_pStorage;
    LocalHttp m_Http;
    mutable std::mutex m_Mutex;
    bool m_bClientRunning = true;
    bool m_bStarted = false;
    bool m_bLoggedOn = true;
    int m_nOverlayPosition = kNoOverlayPosition;
    SteamAPICall_t m_hLastCall = k_uAPICallInvalid;
    std::deque<QueuedCallback> m_Queue;
};

}  // namespace port::steam
