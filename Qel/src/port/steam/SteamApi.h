#pragma once
// Stand-in for the part of the Steam client API that the platform's Steam target calls: start
// and stop (SteamAPI_Init, SteamAPI_Shutdown), the notification pump (SteamAPI_RunCallbacks),
// callback and call-result registration with the CCallback and CCallResult helpers, and the
// user, friends, application, utility, remote-storage, HTTP and stats interfaces behind SteamUser(),
// SteamFriends(), SteamApps(), SteamUtils(), SteamRemoteStorage(), SteamHTTP() and SteamUserStats().
// Declarations of our own, made from the calls the target makes; nothing of the client's own
// SDK. Callback numbers are our own too.
//
// Every call forwards to the process-wide backend (port/steam/Backend.h): in this program the
// in-process local backend (port/steam/LocalBackend.h), which needs no client, socket or network.
//
// Threads: the backend queues notifications and call results under its own lock, in the order
// they were raised; they are delivered only inside SteamAPI_RunCallbacks, on the thread that
// calls it (the platform worker). Registration may happen on any thread: a registration made or
// dropped while another thread delivers waits for the delivery to end, so no handler runs on an
// object after its registration is gone.

#include <cstdint>

using SteamAPICall_t = uint64_t;
inline constexpr SteamAPICall_t k_uAPICallInvalid = 0;

// A 64-bit user, lobby or group identifier. 0 is no one.
class CSteamID
{
public:
    constexpr CSteamID() = default;
    constexpr explicit CSteamID(uint64_t ulSteamID) : m_ulSteamID(ulSteamID) {}

    constexpr uint64_t ConvertToUint64() const { return m_ulSteamID; }
    constexpr bool IsValid() const { return m_ulSteamID != 0; }
    constexpr bool operator==(const CSteamID& other) const = default;

private:
    uint64_t m_ulSteamID = 0;
};

// ---- Notifications --------------------------------------------------------------------------
// Each structure names its callback number k_iCallback.

// The client is shutting down; the program should stop using it.
struct SteamShutdown_t
{
    static constexpr int k_iCallback = 1;
};

// The connection to the service: made again, lost, or an attempt to make it failed. The client
// is connected from its start.
struct SteamServersConnected_t
{
    static constexpr int k_iCallback = 101;
};
struct SteamServerConnectFailure_t
{
    static constexpr int k_iCallback = 102;
    int m_eResult;
    bool m_bStillRetrying;
};
struct SteamServersDisconnected_t
{
    static constexpr int k_iCallback = 103;
    int m_eResult;
};

// ---- Callbacks and call results ----------------------------------------------------------------

// A registration of a notification handler or of a call-result handler.
class CCallbackBase
{
public:
    CCallbackBase() = default;
    CCallbackBase(const CCallbackBase&) = delete;
    CCallbackBase& operator=(const CCallbackBase&) = delete;
    virtual ~CCallbackBase() = default;

    int GetICallback() const { return m_iCallback; }
    // A notification of the registered kind.
    virtual void Run(const void* pvParam) = 0;
    // The result of a call: its answer, whether the call failed before an answer was made, and
    // the call's handle.
    virtual void Run(const void* pvParam, bool bIOFailure, SteamAPICall_t hSteamAPICall) = 0;

protected:
    int m_iCallback = 0;
};

// Registers the handler for every notification of the number until it is unregistered.
// Registering one that is already registered moves it to the new number.
void SteamAPI_RegisterCallback(CCallbackBase* pCallback, int iCallback);
// Nothing for a handler that is not registered.
void SteamAPI_UnregisterCallback(CCallbackBase* pCallback);
// Registers the handler for the one result of the call; it is unregistered as the result is
// delivered.
void SteamAPI_RegisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hAPICall);
void SteamAPI_UnregisterCallResult(CCallbackBase* pCallback, SteamAPICall_t hAPICall);

// A member function of an object that handles notifications of kind P, registered from
// construction (or Register) until destruction (or Unregister).
template <class T, class P>
class CCallback : public CCallbackBase
{
public:
    using Func = void (T::*)(P*);

    CCallback() { m_iCallback = P::k_iCallback; }
    CCallback(T* pObj, Func func) : CCallback() { Register(pObj, func); }
    ~CCallback() override { Unregister(); }

    void Register(T* pObj, Func func)
    {
        m_pObj = pObj;
        m_Func = func;
        SteamAPI_RegisterCallback(this, P::k_iCallback);
    }
    void Unregister() { SteamAPI_UnregisterCallback(this); }

    void Run(const void* pvParam) override { (m_pObj->*m_Func)(static_cast<P*>(const_cast<void*>(pvParam))); }
    void Run(const void* pvParam, bool, SteamAPICall_t) override { Run(pvParam); }

private:
    T* m_pObj = nullptr;
    Func m_Func = nullptr;
};

// A member function of an object that takes the one result of kind P of one call.
template <class T, class P>
class CCallResult : public CCallbackBase
{
public:
    using Func = void (T::*)(P*, bool bIOFailure);

    CCallResult() { m_iCallback = P::k_iCallback; }
    ~CCallResult() override { Cancel(); }

    // Waits for the call's result in place of any earlier call; an invalid handle waits for none.
    void Set(SteamAPICall_t hAPICall, T* pObj, Func func)
    {
        Cancel();
        m_pObj = pObj;
        m_Func = func;
        m_hAPICall = hAPICall;
        if (hAPICall != k_uAPICallInvalid) SteamAPI_RegisterCallResult(this, hAPICall);
    }
    bool IsActive() const { return m_hAPICall != k_uAPICallInvalid; }
    void Cancel()
    {
        if (IsActive()) SteamAPI_UnregisterCallResult(this, m_hAPICall);
        m_hAPICall = k_uAPICallInvalid;
    }

    void Run(const void* pvParam) override { Run(pvParam, false, m_hAPICall); }
    void Run(const void* pvParam, bool bIOFailure, SteamAPICall_t hSteamAPICall) override
    {
        if (hSteamAPICall != m_hAPICall || !IsActive()) return;
        // The handler may set a new call.
        m_hAPICall = k_uAPICallInvalid;
        (m_pObj->*m_Func)(static_cast<P*>(const_cast<void*>(pvParam)), bIOFailure);
    }

private:
    T* m_pObj = nullptr;
    Func m_Func = nullptr;
    SteamAPICall_t m_hAPICall = k_uAPICallInvalid;
};

// ---- Start, stop and the pump ------------------------------------------------------------------

// Connects to the client; false when it is not running (the local backend's rule). May be called
// again after SteamAPI_Shutdown.
bool SteamAPI_Init();
// Drops the connection and every notification not yet delivered.
void SteamAPI_Shutdown();
// Delivers every notification and call result queued so far, in order, on this thread. Nothing
// while not connected.
void SteamAPI_RunCallbacks();

// ---- Interfaces ------------------------------------------------------------------------------
// Each accessor answers null while not connected.

class ISteamUser
{
public:
    virtual CSteamID GetSteamID() = 0;
    virtual bool BLoggedOn() = 0;

protected:
    ~ISteamUser() = default;
};

// Which friends GetFriendCount and GetFriendByIndex count: the immediate friends (k_EFriendFlagImmediate),
// or all (k_EFriendFlagAll).
inline constexpr int k_EFriendFlagImmediate = 0x04;
inline constexpr int k_EFriendFlagAll = 0xFFFF;

class ISteamFriends
{
public:
    // The player's display name; the text lives as long as the backend.
    virtual const char* GetPersonaName() = 0;
    virtual int GetFriendCount(int iFriendFlags) = 0;
    // An invalid identifier for an index out of range.
    virtual CSteamID GetFriendByIndex(int iFriend, int iFriendFlags) = 0;
    // The player's own name, a friend's, or "[unknown]"; the text lives until the next call.
    virtual const char* GetFriendPersonaName(CSteamID steamIDFriend) = 0;
    // Opens a page of the client's overlay ("Achievements", ...) or one about a user ("steamid").
    virtual void ActivateGameOverlay(const char* pchDialog) = 0;
    virtual void ActivateGameOverlayToUser(const char* pchDialog, CSteamID steamID) = 0;

protected:
    ~ISteamFriends() = default;
};

// What the client knows of the game it runs.
class ISteamApps
{
public:
    // The language the player chose for the game, in lower case ("english", "german"); the text
    // lives as long as the backend.
    virtual const char* GetCurrentGameLanguage() = 0;

protected:
    ~ISteamApps() = default;
};

// The corner where the client's overlay shows its notifications.
enum ENotificationPosition : int
{
    k_EPositionTopLeft = 0,
    k_EPositionTopRight = 1,
    k_EPositionBottomLeft = 2,
    k_EPositionBottomRight = 3,
};

class ISteamUtils
{
public:
    virtual void SetOverlayNotificationPosition(ENotificationPosition eNotificationPosition) = 0;
    // The service's clock: seconds since 1970-01-01 UTC.
    virtual uint64_t GetServerRealTime() = 0;
    // The player's two-letter country ("GB"); the empty text when it is not known. The text lives
    // as long as the backend.
    virtual const char* GetIPCountry() = 0;

protected:
    ~ISteamUtils() = default;
};

// The player's cloud files, by file name. The local backend keeps them in a folder of the player's
// own (port/steam/LocalRemoteStorage.h).
class ISteamRemoteStorage
{
public:
    // Stores the file whole or not at all; false when nothing new was stored.
    virtual bool FileWrite(const char* pchFile, const void* pvData, int32_t cubData) = 0;
    // Copies at most cubDataToRead bytes of the file and answers how many; 0 when it cannot be read.
    virtual int32_t FileRead(const char* pchFile, void* pvData, int32_t cubDataToRead) = 0;
    // True when there was a file to remove.
    virtual bool FileDelete(const char* pchFile) = 0;
    virtual bool FileExists(const char* pchFile) = 0;
    // The file's size; 0 when it does not exist. The stand-in's own answer -1 (kRemoteFileDamaged):
    // the file is stored but damaged, and no good copy of it is left.
    virtual int32_t GetFileSize(const char* pchFile) = 0;

protected:
    ~ISteamRemoteStorage() = default;
};

inline constexpr int32_t kRemoteFileDamaged = -1;

// ---- HTTP --------------------------------------------------------------------------------------

using HTTPRequestHandle = uint32_t;
inline constexpr HTTPRequestHandle INVALID_HTTPREQUEST_HANDLE = 0;

enum EHTTPMethod : int
{
    k_EHTTPMethodInvalid = 0,
    k_EHTTPMethodGET = 1,
};

enum EHTTPStatusCode : int
{
    k_EHTTPStatusCodeInvalid = 0,
    k_EHTTPStatusCode200OK = 200,
    k_EHTTPStatusCode404NotFound = 404,
};

// The result of SendHTTPRequest's call.
struct HTTPRequestCompleted_t
{
    static constexpr int k_iCallback = 2101;
    HTTPRequestHandle m_hRequest;
    uint64_t m_ulContextValue;
    // False when no answer came (the request could not be made).
    bool m_bRequestSuccessful;
    EHTTPStatusCode m_eStatusCode;
    uint32_t m_unBodySize;
};

// Requests for documents by address. The local backend serves only "file:" addresses, from this
// machine (port/steam/LocalHttp.h): it has no network.
class ISteamHTTP
{
public:
    // INVALID_HTTPREQUEST_HANDLE for a method other than GET or a null address.
    virtual HTTPRequestHandle CreateHTTPRequest(EHTTPMethod eHTTPRequestMethod, const char* pchAbsoluteURL) = 0;
    // The value the completion carries back.
    virtual bool SetHTTPRequestContextValue(HTTPRequestHandle hRequest, uint64_t ulContextValue) = 0;
    // Sends the request once; its completion is the call's result (HTTPRequestCompleted_t).
    virtual bool SendHTTPRequest(HTTPRequestHandle hRequest, SteamAPICall_t* pCallHandle) = 0;
    // Once completed.
    virtual bool GetHTTPResponseBodySize(HTTPRequestHandle hRequest, uint32_t* unBodySize) = 0;
    // Exactly the body's size must be asked for.
    virtual bool GetHTTPResponseBodyData(HTTPRequestHandle hRequest, uint8_t* pBodyDataBuffer, uint32_t unBufferSize) = 0;
    virtual bool ReleaseHTTPRequest(HTTPRequestHandle hRequest) = 0;

protected:
    ~ISteamHTTP() = default;
};

// ---- Stats, achievements and leaderboards ---------------------------------------------------------

using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
inline constexpr int k_cchLeaderboardNameMax = 128;
inline constexpr int k_cLeaderboardDetailsMax = 64;

enum ELeaderboardSortMethod : int
{
    k_ELeaderboardSortMethodNone = 0,
    // The lowest score is the best.
    k_ELeaderboardSortMethodAscending = 1,
    // The highest score is the best.
    k_ELeaderboardSortMethodDescending = 2,
};

enum ELeaderboardDisplayType : int
{
    k_ELeaderboardDisplayTypeNone = 0,
    k_ELeaderboardDisplayTypeNumeric = 1,
    k_ELeaderboardDisplayTypeTimeSeconds = 2,
    k_ELeaderboardDisplayTypeTimeMilliSeconds = 3,
};

enum ELeaderboardUploadScoreMethod : int
{
    k_ELeaderboardUploadScoreMethodNone = 0,
    // Only a better score than the player's replaces it.
    k_ELeaderboardUploadScoreMethodKeepBest = 1,
    k_ELeaderboardUploadScoreMethodForceUpdate = 2,
};

enum ELeaderboardDataRequest : int
{
    // Global ranks, 1-based, both ends included.
    k_ELeaderboardDataRequestGlobal = 0,
    // Ranks relative to the player's (-2 to 2: two above, the player, two below).
    k_ELeaderboardDataRequestGlobalAroundUser = 1,
    // The player and their friends; the range is not used.
    k_ELeaderboardDataRequestFriends = 2,
};

struct LeaderboardEntry_t
{
    CSteamID m_steamIDUser;
    int32_t m_nGlobalRank;
    int32_t m_nScore;
    int32_t m_cDetails;
};

// The result of FindOrCreateLeaderboard: the board's handle, 0 when it was not found nor made.
struct LeaderboardFindResult_t
{
    static constexpr int k_iCallback = 1104;
    SteamLeaderboard_t m_hSteamLeaderboard;
    uint8_t m_bLeaderboardFound;
};

// The result of DownloadLeaderboardEntries.
struct LeaderboardScoresDownloaded_t
{
    static constexpr int k_iCallback = 1105;
    SteamLeaderboard_t m_hSteamLeaderboard;
    SteamLeaderboardEntries_t m_hSteamLeaderboardEntries;
    int m_cEntryCount;
};

// The result of UploadLeaderboardScore.
struct LeaderboardScoreUploaded_t
{
    static constexpr int k_iCallback = 1106;
    uint8_t m_bSuccess;
    SteamLeaderboard_t m_hSteamLeaderboard;
    int32_t m_nScore;
    uint8_t m_bScoreChanged;
    int m_nGlobalRankNew;
    int m_nGlobalRankPrevious;
};

// The player's achievements and the game's leaderboards. The local backend keeps them in the
// persona's folder (port/steam/LocalUserStats.h). The three board calls answer as call results,
// delivered by SteamAPI_RunCallbacks.
class ISteamUserStats
{
public:
    // Sets the achievement of that API name; StoreStats keeps what is set.
    virtual bool SetAchievement(const char* pchName) = 0;
    virtual bool GetAchievement(const char* pchName, bool* pbAchieved) = 0;
    // False when what is set cannot be kept.
    virtual bool StoreStats() = 0;

    virtual SteamAPICall_t FindOrCreateLeaderboard(const char* pchLeaderboardName,
                                                   ELeaderboardSortMethod eLeaderboardSortMethod,
                                                   ELeaderboardDisplayType eLeaderboardDisplayType) = 0;
    // The empty text for a handle that is no board; it lives until the next call.
    virtual const char* GetLeaderboardName(SteamLeaderboard_t hSteamLeaderboard) = 0;
    virtual int GetLeaderboardEntryCount(SteamLeaderboard_t hSteamLeaderboard) = 0;
    virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t hSteamLeaderboard,
                                                  ELeaderboardUploadScoreMethod eLeaderboardUploadScoreMethod,
                                                  int32_t nScore, const int32_t* pScoreDetails, int cScoreDetailsCount) = 0;
    virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t hSteamLeaderboard,
                                                      ELeaderboardDataRequest eLeaderboardDataRequest, int nRangeStart,
                                                      int nRangeEnd) = 0;
    // Entry index of a download (0 to its count - 1), with up to cDetailsMax details.
    virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t hSteamLeaderboardEntries, int index,
                                               LeaderboardEntry_t* pLeaderboardEntry, int32_t* pDetails,
                                               int cDetailsMax) = 0;

protected:
    ~ISteamUserStats() = default;
};

ISteamUser* SteamUser();
ISteamFriends* SteamFriends();
ISteamApps* SteamApps();
ISteamUtils* SteamUtils();
ISteamRemoteStorage* SteamRemoteStorage();
ISteamHTTP* SteamHTTP();
ISteamUserStats* SteamUserStats();
