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
// The game's language and the player's country are the local rules of LocalIdentity.h unless a
// test sets them before the client starts.
//
// The player's achievements and the leaderboards are kept in the persona's "stats" folder
// (LocalUserStats.h); the player has no friends unless a test adds some; the server's clock is the
// wall clock unless a test sets it; the overlay only records what was asked of it (there is none).
// The connection to the service is made from the start; while it is lost the player is not
// logged on.
//
// What tests drive: the client's presence and log-on, the connection, friends, the clock, the
// notifications and call results it raises, what it was told (the overlay's corner and pages),
// and the data home.

#include "port/steam/Backend.h"
#include "port/steam/LocalIdentity.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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

    std::vector<SteamFriend> GetFriends() const override;
    uint64_t GetServerRealTime() const override;
    const char* GetGameLanguage() const override { return m_GameLanguage.c_str(); }
    const char* GetCountry() const override { return m_Country.c_str(); }

    void SetOverlayNotificationPosition(ENotificationPosition ePosition) override;
    void ActivateOverlay(const char* pszDialog, uint64_t uSteamId) override;

    LocalRemoteStorage& GetRemoteStorage() override;
    LocalUserStats& GetUserStats() override;
    LocalHttp& GetHttp() override { return m_Http; }

    void TakeCallbacks(std::deque<QueuedCallback>& out) override;
    SteamAPICall_t QueueCallResult(int iCallback, const void* pData, size_t nSize) override;

    // ---- The client's side ---------------------------------------------------------------------
    void SetClientRunning(bool bRunning);
    void SetLoggedOn(bool bLoggedOn);
    // Drops or makes the connection, raising its notice when it changes.
    void SetServersConnected(bool bConnected);
    void AddFriend(SteamFriend steamFriend);
    // Before the client starts: the texts answered are read without the lock.
    void SetGameLanguage(std::string language) { m_GameLanguage = std::move(language); }
    void SetCountry(std::string country) { m_Country = std::move(country); }
    // 0: the wall clock again.
    void SetServerRealTime(uint64_t uSeconds);
    int GetOverlayPosition() const;
    // The overlay pages asked for, oldest first.
    std::vector<std::pair<std::string, uint64_t>> GetOverlayActivations() const;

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
    std::once_flag m_StatsMade;
    std::unique_ptr<LocalUserStats> m_pStats;
    LocalHttp m_Http;
    std::string m_GameLanguage = MakeLocalGameLanguage();
    std::string m_Country = MakeLocalCountry();
    mutable std::mutex m_Mutex;
    bool m_bClientRunning = true;
    bool m_bStarted = false;
    bool m_bLoggedOn = true;
    bool m_bServersConnected = true;
    std::vector<SteamFriend> m_Friends;
    uint64_t m_uServerTime = 0;
    int m_nOverlayPosition = kNoOverlayPosition;
    std::vector<std::pair<std::string, uint64_t>> m_OverlayActivations;
    SteamAPICall_t m_hLastCall = k_uAPICallInvalid;
    std::deque<QueuedCallback> m_Queue;
};

}  // namespace port::steam
