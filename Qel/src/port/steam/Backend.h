#pragma once
// The one seam of the Steam stand-in: the API functions (port/steam/SteamApi.h) forward to a
// process-wide backend, which stands in for the client and its service. The target classes only
// ever call the Steam-shaped API, so another backend (one shared by two programs over a broker on
// this machine, say) changes nothing above it. This program has one: LocalBackend, in-process.
//
// A backend is called from any thread and guards its own state.

#include "port/steam/LocalHttp.h"
#include "port/steam/LocalRemoteStorage.h"
#include "port/steam/LocalUserStats.h"
#include "port/steam/SteamApi.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace port::steam {

// A notification, or the result of a call (hAPICall not invalid), as raised: its number and the
// bytes of its structure.
// One of the player's friends.
struct SteamFriend
{
    uint64_t uSteamId = 0;
    std::string name;
};

struct QueuedCallback
{
    int iCallback = 0;
    SteamAPICall_t hAPICall = k_uAPICallInvalid;
    bool bIOFailure = false;
    std::vector<uint8_t> data;
};

class Backend
{
public:
    virtual ~Backend() = default;

    // The connection: false when the client cannot be reached. Stop drops what is queued.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsStarted() const = 0;

    // ---- Identity ------------------------------------------------------------------------------
    virtual uint64_t GetSteamId() const = 0;
    // Fixed for the backend's life.
    virtual const char* GetPersonaName() const = 0;
    virtual bool IsLoggedOn() const = 0;

    // The immediate friends, in the client's order.
    virtual std::vector<SteamFriend> GetFriends() const = 0;
    // Seconds since 1970-01-01 UTC.
    virtual uint64_t GetServerRealTime() const = 0;
    // The game's language name in lower case and the player's two-letter country (empty when
    // unknown); fixed for the backend's life.
    virtual const char* GetGameLanguage() const = 0;
    virtual const char* GetCountry() const = 0;

    // ---- Overlay -------------------------------------------------------------------------------
    virtual void SetOverlayNotificationPosition(ENotificationPosition ePosition) = 0;
    // A page of the overlay; uSteamId 0 for one about no user.
    virtual void ActivateOverlay(const char* pszDialog, uint64_t uSteamId) = 0;

    // ---- Stats ---------------------------------------------------------------------------------
    // The player's achievements and the boards; kept on this machine by the local backend.
    virtual LocalUserStats& GetUserStats() = 0;

    // ---- Remote storage ------------------------------------------------------------------------
    // The player's files; kept on this machine by every backend.
    virtual LocalRemoteStorage& GetRemoteStorage() = 0;

    // ---- HTTP ----------------------------------------------------------------------------------
    virtual LocalHttp& GetHttp() = 0;

    // ---- Notifications -------------------------------------------------------------------------
    // Moves everything queued, oldest first, to the end of out.
    virtual void TakeCallbacks(std::deque<QueuedCallback>& out) = 0;
    // A new call whose result, the bytes of a structure of the callback number, is queued now;
    // k_uAPICallInvalid, queuing nothing, while not started.
    virtual SteamAPICall_t QueueCallResult(int iCallback, const void* pData, size_t nSize) = 0;
};

// The process's backend: the one a test installed, else a LocalBackend of this run folder's
// player, made on first use and kept for the process.
Backend& GetBackend();
// Installs a backend (null: the default again) and answers the one before. Tests install their
// own while no platform worker runs.
Backend* SetBackendForTests(Backend* pBackend);

}  // namespace port::steam
