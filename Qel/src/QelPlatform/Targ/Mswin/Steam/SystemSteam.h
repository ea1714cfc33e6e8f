#pragma once
// The system part of the Steam target: on the worker it serves the requests that are neither
// online play nor storage: achievement awards, the overlay's pages, the friend list, the installed
// content packs, the news queue, the relay of the on-screen keyboard between the keyboard object
// and the game's text-entry dialog, controller notices, and the dialog shown when the connection
// to the service is lost while the player is in the online menus. It calls a short list of pump
// functions on every worker pass; the award and the news check answer later through it.
//
// Awards answer 10 passes after the request with the items Steam took (a name the configuration
// does not map, or a refused one, is left out, and the result is then a failure, so the queue
// sends it again); a second award while one waits is refused at once.
//
// Content packs are the folders of "root:/DLC/" whose names hold no dot, listed sorted by name
// (the order a directory is read in means nothing). A pack is "Valid" only when its folder holds
// the pack manifest (ContentPackManifest.h); the others are listed, reported and never valid, so
// a stray folder never has its scripts mounted. The folder is resolved on the game thread when
// the target is made (the drive table belongs to that thread).
//
// Made and set up on the game thread inside the switch's selection; the worker alone enters it
// afterwards, the Steam notices included (they arrive inside the online part's pump).

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/SystemImpl.h"

#include "port/steam/SteamApi.h"

#include <cstdint>
#include <string>

namespace QelPlatform {

class SwitchImpl;

class SystemSteam : public SystemImpl
{
public:
    using PumpFn = void (SystemSteam::*)();
    static constexpr uint32_t kPumpCount = 5;
    static constexpr uint32_t kAwardPasses = 10;
    static constexpr uint32_t kNoDialog = 0xFFFFFFFFu;

    // The common set-up over the target's settings and the shared tree; answers go to the
    // switch's game pipe. The content folder is "root:/DLC/" resolved now (none when the drive
    // is not mounted).
    static Handle<SystemSteam> Create(const Handle<DataDictImpl>& dict, const QelPtr<QelScript::Datum>& settings,
                                      const QelPtr<QelScript::Datum>& sharedTree, SwitchImpl& owner);
    ~SystemSteam() override;

    // The connection-lost dialog check, then the pump list in order.
    void Pump() override;
    bool HandlePage(const Handle<DataPageImpl>& page) override;

    // False, with a report, for a function already listed or a full list.
    bool AddPump(PumpFn pfnPump);
    // The freed entry; kPumpCount, with a report, for a function not listed.
    uint32_t RemovePump(PumpFn pfnPump);
    bool HasPump(PumpFn pfnPump) const;

    // The host folder the packs are listed from, ending in "/"; empty lists none.
    const std::string& GetContentFolder() const { return m_ContentFolder; }
    void SetContentFolder(std::string folder) { m_ContentFolder = std::move(folder); }

    uint32_t GetNewsCount() const { return m_NewsCount; }
    uint32_t GetInvolved() const { return m_Involved; }
    bool IsConnected() const { return m_Connected; }

    // The pumps of the two services that answer later.
    void PumpAward();
    void PumpNews();

private:
    SystemSteam();

    void Award(const Handle<DataPageImpl>& request);
    void ListFriends(const Handle<DataPageImpl>& request);
    void ListContentPacks(const Handle<DataPageImpl>& request);
    void QueueNews(const Handle<DataPageImpl>& news);
    void CheckNews(const Handle<DataPageImpl>& request);
    void BindPad(const Handle<DataPageImpl>& request);
    void UpdateInvolved(const Handle<DataPageImpl>& request);
    bool AnswerDialog(const Handle<DataPageImpl>& answer);
    void PostLostDialog(const char* pszDialog, uint32_t& uCode);
    void AnswerAtOnce(const Handle<DataPageImpl>& request, QelResult Result);

    void OnServersConnected(SteamServersConnected_t*) { m_Connected = true; }
    void OnServersDisconnected(SteamServersDisconnected_t*) { m_Connected = false; }
    void OnServerConnectFailure(SteamServerConnectFailure_t*) { m_Connected = false; }

    SwitchImpl* m_pSwitch = nullptr;
    std::string m_ContentFolder;
    uint32_t m_NewsCount = 0;
    uint32_t m_NewsGophid = 0;
    uint32_t m_AwardCountdown = 0;
    Handle<DataPageImpl> m_AwardAnswer;
    bool m_Connected = true;
    uint32_t m_LostDialogCode = kNoDialog;
    uint32_t m_LostInGameDialogCode = kNoDialog;
    uint32_t m_Involved = 0;
    PumpFn m_Pumps[kPumpCount] = {};
    CCallback<SystemSteam, SteamServersConnected_t> m_OnConnected;
    CCallback<SystemSteam, SteamServersDisconnected_t> m_OnDisconnected;
    CCallback<SystemSteam, SteamServerConnectFailure_t> m_OnConnectFailure;
};

}  // namespace QelPlatform
