#include "port/steam/LocalBackend.h"

#include "port/steam/DataHome.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace port::steam {

namespace {

bool LocalClientDisabledByEnvironment()
{
    const char* pszDisable = std::getenv("QEL_STEAM_DISABLE");
    return pszDisable && std::strcmp(pszDisable, "1") == 0;
}

}  // namespace

LocalBackend::LocalBackend(LocalIdentity identity, std::string dataHome)
    : m_Identity(std::move(identity)), m_DataHome(std::move(dataHome))
{
}

LocalRemoteStorage& LocalBackend::GetRemoteStorage()
{
    std::call_once(m_StorageMade, [this] {
        const std::string dataHome = m_DataHome.empty() ? GetDataHome() : m_DataHome;
        m_pStorage = std::make_unique<LocalRemoteStorage>(RemoteStorageFolderOf(dataHome, m_Identity.uSteamId));
    });
    return *m_pStorage;
}

LocalUserStats& LocalBackend::GetUserStats()
{
    std::call_once(m_StatsMade, [this] {
        const std::string dataHome = m_DataHome.empty() ? GetDataHome() : m_DataHome;
        m_pStats = std::make_unique<LocalUserStats>(StatsFolderOf(dataHome, m_Identity.uSteamId));
    });
    return *m_pStats;
}

bool LocalBackend::Start()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStarted = m_bClientRunning && !LocalClientDisabledByEnvironment();
    return m_bStarted;
}

void LocalBackend::Stop()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStarted = false;
    m_Queue.clear();
}

bool LocalBackend::IsLoggedOn() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bStarted && m_bLoggedOn && m_bServersConnected;
}

std::vector<SteamFriend> LocalBackend::GetFriends() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Friends;
}

uint64_t LocalBackend::GetServerRealTime() const
{
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_uServerTime != 0) return m_uServerTime;
    }
    return static_cast<uint64_t>(std::time(nullptr));
}

void LocalBackend::ActivateOverlay(const char* pszDialog, uint64_t uSteamId)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_OverlayActivations.emplace_back(pszDialog ? pszDialog : "", uSteamId);
}

void LocalBackend::SetServersConnected(bool bConnected)
{
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_bServersConnected == bConnected) return;
        m_bServersConnected = bConnected;
    }
    if (bConnected) Raise(SteamServersConnected_t{});
    else Raise(SteamServersDisconnected_t{0});
}

void LocalBackend::AddFriend(SteamFriend steamFriend)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Friends.push_back(std::move(steamFriend));
}

void LocalBackend::SetServerRealTime(uint64_t uSeconds)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_uServerTime = uSeconds;
}

std::vector<std::pair<std::string, uint64_t>> LocalBackend::GetOverlayActivations() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_OverlayActivations;
}

void LocalBackend::SetOverlayNotificationPosition(ENotificationPosition ePosition)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_nOverlayPosition = ePosition;
}

void LocalBackend::TakeCallbacks(std::deque<QueuedCallback>& out)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    for (QueuedCallback& callback : m_Queue) out.push_back(std::move(callback));
    m_Queue.clear();
}

void LocalBackend::SetClientRunning(bool bRunning)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_bClientRunning = bRunning;
}

void LocalBackend::SetLoggedOn(bool bLoggedOn)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_bLoggedOn = bLoggedOn;
}

bool LocalBackend::IsStarted() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bStarted;
}

int LocalBackend::GetOverlayPosition() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_nOverlayPosition;
}

SteamAPICall_t LocalBackend::NewCall()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (++m_hLastCall == k_uAPICallInvalid) ++m_hLastCall;
    return m_hLastCall;
}

SteamAPICall_t LocalBackend::QueueCallResult(int iCallback, const void* pData, size_t nSize)
{
    if (!IsStarted()) return k_uAPICallInvalid;
    const SteamAPICall_t hCall = NewCall();
    RaiseBytes(iCallback, hCall, false, pData, nSize);
    return hCall;
}

void LocalBackend::RaiseBytes(int iCallback, SteamAPICall_t hAPICall, bool bIOFailure, const void* pData, size_t nSize)
{
    QueuedCallback callback;
    callback.iCallback = iCallback;
    callback.hAPICall = hAPICall;
    callback.bIOFailure = bIOFailure;
    const auto* pBytes = static_cast<const uint8_t*>(pData);
    callback.data.assign(pBytes, pBytes + nSize);
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_bStarted) m_Queue.push_back(std::move(callback));
}

}  // namespace port::steam
