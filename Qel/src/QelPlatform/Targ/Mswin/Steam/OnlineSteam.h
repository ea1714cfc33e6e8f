#pragma once
// The online part of the Steam target: it starts the Steam API (port/steam), runs its callbacks
// once a worker pass, and answers the platform's online requests: the bridge and its login, the
// portal and its gamer, online access and text checks, the umpire's open and kill, the
// presence check, and through its leaderboard object (OnlineSteamLeaderboard.h) the leaderboards.
// Requests it has no row for are not consumed and go on to the target's other parts. Only the platform worker enters it once the target is published; it is made and set up
// on the game thread before that.
//
// On Steam there is one gamer: the user logged into the client, whose Steam identifier is the
// login code and the gamer code. The Steam API is shut down by "BridgeKillReq" only, never by the
// object's destruction, and this object never starts it again.

#include "QelPlatform/Docket.h"
#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataBuffImpl.h"
#include "QelPlatform/Impl/OnlineImpl.h"

#include "QelPlatform/Targ/Mswin/Steam/OnlineSteamLeaderboard.h"

#include "port/steam/SteamApi.h"

#include <cstdint>
#include <memory>

namespace QelPlatform {

class SwitchImpl;

class OnlineSteam : public OnlineImpl
{
public:
    // Registers the notifications it acts on; neither starts Steam nor reads settings.
    static Handle<OnlineSteam> Create();

    // The online set-up over the settings and the named values, the switch kept, then the Steam
    // API started (its result is the Steam-running flag).
    void Setup(const Handle<DataDictImpl>& dict, const QelPtr<QelScript::Datum>& settings,
               const QelPtr<QelScript::Datum>& namedValues, SwitchImpl& owner);
    // The Steam callbacks, while Steam runs, then the leaderboards.
    void Pump() override;
    bool HandlePage(const Handle<DataPageImpl>& page) override;

    bool IsSteamRunning() const { return m_bSteamRunning; }
    // The local gamer's Steam identifier, known once the bridge opened.
    uint64_t GetRivalId() const { return m_RivalID; }
    // Made when the bridge opens; it carries the match data of the next session's lobby.
    const Handle<DataBuffImpl>& GetMatchDataBuffer() const { return m_MatchData; }
    // Set once the game reports a presence mode that has contexts; never cleared.
    bool IsJoinReady() const { return m_bJoinReady; }
    // Made by the set-up; lives as long as this part.
    OnlineSteamLeaderboard* GetLeaderboard() const { return m_pLeaderboard.get(); }

private:
    OnlineSteam();

    void OpenBridge();
    void KillBridge();
    void OpenPortal(const Handle<DataPageImpl>& request);
    void CheckOnlineAccess(const Handle<DataPageImpl>& request);
    void VerifyText(const Handle<DataPageImpl>& request);
    void SetPresenceMode(const Handle<DataPageImpl>& request);
    void OnSteamShutdown(SteamShutdown_t* pShutdown);

    void PostToGame(Handle<DataPageImpl>& page);

    SwitchImpl* m_pSwitch = nullptr;
    Handle<DataBuffImpl> m_MatchData;
    bool m_bSteamRunning = false;
    uint64_t m_RivalID = 0;
    bool m_bJoinReady = false;
    CCallback<OnlineSteam, SteamShutdown_t> m_OnSteamShutdown;
    std::unique_ptr<OnlineSteamLeaderboard> m_pLeaderboard;
};

}  // namespace QelPlatform
