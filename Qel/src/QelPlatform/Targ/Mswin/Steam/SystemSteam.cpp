/*
 * Serves the game's platform requests through Steam and relays keyboard and controller pages
 * between the two sides. HandlePage compares a page's form code with the bound kinds and calls the
 * matching method, which usually answers straight away. Work that has to wait registers a member
 * function in a small fixed pump list; Pump runs the list on each pass, and such a function takes
 * itself out when it has answered. Pump also opens the connection-lost dialogs, using the
 * involvement bits set by UpdateInvolved, and AnswerDialog later matches the player's reply by the
 * stored dialog code.
 */
#include "QelPlatform/Targ/Mswin/Steam/SystemSteam.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/PlatformEnums.h"
#include "QelPlatform/Targ/Mswin/Steam/ContentPackManifest.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"

#include <span>
#include <string>

namespace QelPlatform {

namespace {

// The dispatch rows of this object, by their bound codes.
enum SystemSteamRow : uint32_t
{
    kSystemRow_PortalAwardAchievements = BoundKindIndex("PortalAwardAchievements"),
    kSystemRow_AchievementsReq = BoundKindIndex("AchievementsReq"),
    kSystemRow_GamerDetailsReq = BoundKindIndex("GamerDetailsReq"),
    kSystemRow_FriendListReq = BoundKindIndex("FriendListReq"),
    kSystemRow_ListDLCEnumReq = BoundKindIndex("ListDLCEnumReq"),
    kSystemRow_NewsDataSend = BoundKindIndex("NewsDataSend"),
    kSystemRow_NewsDataRecv = BoundKindIndex("NewsDataRecv"),
    kSystemRow_NewsDataCheck = BoundKindIndex("NewsDataCheck"),
    kSystemRow_NewsDataCheckStop = BoundKindIndex("NewsDataCheckStop"),
    kSystemRow_OskOpenReq = BoundKindIndex("OskOpenReq"),
    kSystemRow_OskDataDen = BoundKindIndex("OskDataDen"),
    kSystemRow_OskKillReq = BoundKindIndex("OskKillReq"),
    kSystemRow_VkInputOpenAck = BoundKindIndex("VkInputOpenAck"),
    kSystemRow_VkInputDataSyn = BoundKindIndex("VkInputDataSyn"),
    kSystemRow_VkInputKillAck = BoundKindIndex("VkInputKillAck"),
    kSystemRow_ControllerConnection = BoundKindIndex("ControllerConnection"),
    kSystemRow_TargetUpdateInvolved = BoundKindIndex("TargetUpdateInvolved"),
    kSystemRow_DialogAck = BoundKindIndex("DialogAck"),
};
// An index that is not below kBoundKindCount would be no valid row, so it stops the build here.
static_assert(kSystemRow_PortalAwardAchievements < kBoundKindCount && kSystemRow_DialogAck < kBoundKindCount &&
              kSystemRow_ControllerConnection < kBoundKindCount && kSystemRow_VkInputKillAck < kBoundKindCount);

constexpr const char kContentFolderPath[] = "root:/DLC/";
// The involvement value holds one bit for each involved type, so the enum value is the shift
// count.
constexpr uint32_t kOnlineMenusBit = 1u << kInvolvedType_OnlineMenus;
constexpr uint32_t kSinglePlayerMatchBit = 1u << kInvolvedType_SinglePlayer_Match;

// The host folder of the content packs, ending in "/"; empty when "root:" is not mounted.
std::string ResolveContentFolder()
{
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    XString host;
    // An empty host path is turned away here because back(), called on the text below, needs at
    // least one character.
    if (!pStorage || XFAILED(pStorage->ResolvePath(kContentFolderPath, &host, nullptr)) || host.IsEmpty()) return {};
    std::string folder(host.CStr());
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The fields each relay carries over, by kind.
struct RelayField
{
    const char* pszName;
    ClassIdEnum eKind;
};
constexpr RelayField kNewsFields[] = {{"TextHash", kClassId_Uint32},   {"Params", kClassId_Vector},
                                      {"Priority", kClassId_Uint32},   {"Lifetime", kClassId_Uint32},
                                      {"MaxRepeats", kClassId_Uint32}};
constexpr RelayField kKeyboardOpenFields[] = {
    {"GamerUsed", kClassId_Bool},       {"GamerCode", kClassId_Uint64}, {"MaxLen", kClassId_Uint32},
    {"Title", kClassId_String},         {"Instructions", kClassId_String}, {"Description", kClassId_String},
    {"Default", kClassId_String},       {"ForceFocus", kClassId_Bool},  {"Obfuscate", kClassId_Bool}};
constexpr RelayField kInputFields[] = {{"Input", kClassId_String}};
constexpr RelayField kResultFields[] = {{"Result", kClassId_Uint32}};

template <class T>
void CopyField(const DataPageImpl& from, DataPageImpl& to, const char* pszName)
{
    // The result of Get is not tested and the field is set in any case. The relayed page thus
    // carries every listed field, with a zero or empty value where the source gave none.
    T value{};
    from.Get(pszName, value);
    to.CheckedSet(pszName, value);
}

void CopyFields(const DataPageImpl& from, DataPageImpl& to, std::span<const RelayField> fields)
{
    for (const RelayField& field : fields) {
        switch (field.eKind) {
        case kClassId_Bool: CopyField<bool>(from, to, field.pszName); break;
        case kClassId_Uint32: CopyField<uint32_t>(from, to, field.pszName); break;
        case kClassId_Uint64: CopyField<uint64_t>(from, to, field.pszName); break;
        case kClassId_String: CopyField<XString>(from, to, field.pszName); break;
        // Takes kClassId_Vector, as used by "Params". A kind added to the tables without its own
        // case would also land here and be copied as a vector.
        default: CopyField<HandleVector>(from, to, field.pszName); break;
        }
    }
}

// The relays of the keyboard, both ways: the request's row, the kind posted to the game, its
// fields ("Obfuscate" included, so a secret text is masked in the dialog).
struct KeyboardRelay
{
    SystemSteamRow eRow;
    const char* pszKind;
    std::span<const RelayField> fields;
};

// The first three rows lead from the game's request to the input dialog and the last three lead
// back: "OskOpenReq" goes out as "VkInputOpenReq", and its "VkInputOpenAck" returns as
// "OskOpenAck". A row with no fields sends a bare page.
constexpr KeyboardRelay kKeyboardRelays[] = {
    {kSystemRow_OskOpenReq, "VkInputOpenReq", kKeyboardOpenFields},
    {kSystemRow_OskDataDen, "VkInputDataDen", kInputFields},
    {kSystemRow_OskKillReq, "VkInputKillReq", {}},
    {kSystemRow_VkInputOpenAck, "OskOpenAck", kResultFields},
    {kSystemRow_VkInputDataSyn, "OskDataSyn", kInputFields},
    {kSystemRow_VkInputKillAck, "OskKillAck", kResultFields},
};

}  // namespace

// Constructing a callback object with its owner and method registers it with Steam, so no separate
// step is needed; the destructor unregisters all three.
SystemSteam::SystemSteam()
    : m_OnConnected(this, &SystemSteam::OnServersConnected),
      m_OnDisconnected(this, &SystemSteam::OnServersDisconnected),
      m_OnConnectFailure(this, &SystemSteam::OnServerConnectFailure)
{
}

SystemSteam::~SystemSteam()
{
    // The callbacks go first, so that Steam cannot call into an object whose members are being
    // released.
    m_OnConnectFailure.Unregister();
    m_OnDisconnected.Unregister();
    m_OnConnected.Unregister();
    m_AwardAnswer.Release();
}

Handle<SystemSteam> SystemSteam::Create(const Handle<DataDictImpl>& dict, const QelPtr<QelScript::Datum>& settings,
                                        const QelPtr<QelScript::Datum>& sharedTree, SwitchImpl& owner)
{
    Handle<SystemSteam> system(new SystemSteam());
    system->CommonImpl::SetUp(settings, dict);
    system->SetSharedTree(sharedTree);
    system->m_NewsCount = 0;
    // Borrowed, not owned. HandlePage refuses pages while this is null, and the methods behind it
    // use the switch without testing it again.
    system->m_pSwitch = &owner;
    // Resolved once, at creation: "root:" has to be mounted by now for ListContentPacks to get a
    // folder.
    system->m_ContentFolder = ResolveContentFolder();
    return system;
}

// ---- The pump list ---------------------------------------------------------------------------

bool SystemSteam::AddPump(PumpFn pfnPump)
{
    // A pump is held at most once, which is why RemovePump may stop at the first match. Award also
    // relies on this refusal to keep a second award out.
    if (HasPump(pfnPump)) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"attempting to add the same pump twice in SystemSteam::AddPump\"");
        return false;
    }
    // Takes the first free slot, including one that RemovePump has cleared, so pumps do not
    // necessarily run in the order they were added.
    for (PumpFn& entry : m_Pumps) {
        if (entry) continue;
        entry = pfnPump;
        return true;
    }
    QelAssertFailed(__FILE__, __LINE__, "false && \"SystemSteam pump list has overflowed\"");
    return false;
}

uint32_t SystemSteam::RemovePump(PumpFn pfnPump)
{
    for (uint32_t i = 0; i < kPumpCount; ++i) {
        if (m_Pumps[i] != pfnPump) continue;
        // The slot is only cleared and the others stay where they are. Closing the gap would make
        // the loop in Pump skip an entry when a pump removes itself.
        m_Pumps[i] = nullptr;
        return i;
    }
    QelAssertFailed(__FILE__, __LINE__, "false && \"failed to find specified pump in SystemSteam::RemovePump\"");
    return kPumpCount;
}

bool SystemSteam::HasPump(PumpFn pfnPump) const
{
    for (const PumpFn entry : m_Pumps)
        if (entry == pfnPump) return true;
    return false;
}

void SystemSteam::Pump()
{
    // A dialog is due only while the player is in the online menus without a connection. During a
    // single-player match it is the in-game one, otherwise the general one. Each has its own code,
    // and a code other than kNoDialog means that dialog is still open, so it is not posted twice.
    if ((m_Involved & kOnlineMenusBit) && !m_Connected) {
        if (m_Involved & kSinglePlayerMatchBit) {
            if (m_LostInGameDialogCode == kNoDialog) PostLostDialog("GamerOnlineConnectionLostInGame", m_LostInGameDialogCode);
        } else if (m_LostDialogCode == kNoDialog) {
            PostLostDialog("GamerOnlineConnectionLost", m_LostDialogCode);
        }
    }
    // A pump may remove itself (or another) as it runs: each entry is read as it is reached.
    for (uint32_t i = 0; i < kPumpCount; ++i)
        if (const PumpFn pfnPump = m_Pumps[i]) (this->*pfnPump)();
}

// The reference is to one of the two dialog code members, so the code read from the new page
// becomes the mark of an open dialog.
void SystemSteam::PostLostDialog(const char* pszDialog, uint32_t& uCode)
{
    // Fires once per arming: the menus' bit comes back with the next "Involved" update.
    m_Involved &= ~kOnlineMenusBit;
    Handle<DataPageImpl> dialog = m_pSwitch->CreateDialogPage(pszDialog);
    if (!dialog) return;
    // Stored before the page is posted, so the code is in place when the player's reply comes back
    // to AnswerDialog.
    dialog->CheckedGet("DialogCode", uCode);
    m_pSwitch->PostToGame(dialog);
}

// ---- Requests ----------------------------------------------------------------------------------

bool SystemSteam::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page || !m_pSwitch) return false;
    const uint32_t uKind = page->GetFormCode();
    const auto Is = [&](SystemSteamRow eRow) { return uKind == GetBoundCode(eRow); };
    // The keyboard kinds come first because they need no method of their own: the table row gives
    // the new kind and the fields to copy.
    for (const KeyboardRelay& relay : kKeyboardRelays) {
        if (!Is(relay.eRow)) continue;
        Handle<DataPageImpl> relayed = CreatePage(relay.pszKind);
        if (!relayed) {
            QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
            // Still true, since the page's kind is one handled here even though nothing could be
            // posted.
            return true;
        }
        CopyFields(*page, *relayed, relay.fields);
        m_pSwitch->PostToGame(relayed);
        return true;
    }
    if (Is(kSystemRow_PortalAwardAchievements)) {
        Award(page);
    } else if (Is(kSystemRow_AchievementsReq)) {
        if (ISteamFriends* pFriends = SteamFriends()) pFriends->ActivateGameOverlay("Achievements");
        // The success says that the request was taken, not that the overlay opened: it is sent
        // even when Steam's friends interface is absent.
        AnswerAtOnce(page, kResult_Success);
    } else if (Is(kSystemRow_GamerDetailsReq)) {
        uint64_t uTarget = 0;
        page->CheckedGet("TargetGamerCode", uTarget);
        if (ISteamFriends* pFriends = SteamFriends()) pFriends->ActivateGameOverlayToUser("steamid", CSteamID(uTarget));
        AnswerAtOnce(page, kResult_Success);
    } else if (Is(kSystemRow_FriendListReq)) {
        ListFriends(page);
    } else if (Is(kSystemRow_ListDLCEnumReq)) {
        ListContentPacks(page);
    } else if (Is(kSystemRow_NewsDataSend) || Is(kSystemRow_NewsDataRecv)) {
        QueueNews(page);
    } else if (Is(kSystemRow_NewsDataCheck)) {
        CheckNews(page);
    } else if (Is(kSystemRow_NewsDataCheckStop)) {
        // The stop may arrive after PumpNews has answered and removed itself, and RemovePump would
        // report a missing pump, so its presence is checked first.
        if (HasPump(&SystemSteam::PumpNews)) RemovePump(&SystemSteam::PumpNews);
    } else if (Is(kSystemRow_ControllerConnection)) {
        BindPad(page);
    } else if (Is(kSystemRow_TargetUpdateInvolved)) {
        UpdateInvolved(page);
    } else if (Is(kSystemRow_DialogAck)) {
        // The kind alone does not settle this one: the reply may belong to a dialog that was
        // opened elsewhere, and then the page counts as not handled.
        return AnswerDialog(page);
    } else {
        return false;
    }
    return true;
}

void SystemSteam::AnswerAtOnce(const Handle<DataPageImpl>& request, QelResult Result)
{
    uint32_t uGophid = 0;
    request->CheckedGet("Gophid", uGophid);
    m_pSwitch->PostGopherAnswer(uGophid, Result);
}

// ---- Achievements ------------------------------------------------------------------------------

void SystemSteam::Award(const Handle<DataPageImpl>& request)
{
    uint32_t uGophid = 0;
    request->CheckedGet("Gophid", uGophid);
    PageVector items;
    if (!Docket::Read(request, "AchievementsData", items)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    // Fails while an earlier award still waits for its answer, so a second request is refused at
    // once and cannot overwrite m_AwardAnswer.
    if (!AddPump(&SystemSteam::PumpAward)) {
        m_pSwitch->PostGopherAnswer(uGophid, kResult_Failure);
        return;
    }
    m_AwardAnswer = CreatePage("GopherAnswer");
    if (!m_AwardAnswer) {
        QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
        RemovePump(&SystemSteam::PumpAward);
        return;
    }
    m_AwardAnswer->CheckedSet("Gophid", uGophid);

    // Only what Steam took is answered as held; the rest stays in the game's queue for a retry.
    ISteamUserStats* pStats = SteamUserStats();
    const QelScript::Datum* pDefs = GetConfig() ? GetConfig()->FindNext("AchievementsDefs") : nullptr;
    PageVector taken;
    bool bAllTaken = true;
    for (uint32_t i = 0; i < items.GetTailSize(); ++i) {
        const Handle<DataPageImpl>& item = items.At(i);
        if (!item) {
            QelAssertFailed(__FILE__, __LINE__, "DataList[i]->IsKindOf(kClassId_DataPage)");
            continue;
        }
        XString name;
        item->CheckedGet("AchievementName", name);
        const QelScript::Datum* pDef = pDefs ? pDefs->FindNext(name.CStr()) : nullptr;
        const char* pszApiName = nullptr;
        // The game's name is translated to Steam's through "AchievementsDefs". A name without a
        // text entry is reported and skipped, and the others are still tried.
        if (!pDef || XFAILED(QelScript::AsText(pDef, pszApiName))) {
            const std::string text = std::string("SystemSteam: no AchievementsDefs entry maps \"") + name.CStr() + "\"";
            QelAssertFailed(__FILE__, __LINE__, text.c_str());
            bAllTaken = false;
            continue;
        }
        // SetAchievement only changes the local state; the StoreStats call after the loop sends it
        // to Steam.
        if (pStats && pStats->SetAchievement(pszApiName)) taken.PushBack(item);
        else bAllTaken = false;
    }
    // If the store fails, nothing counts as taken: three achievements set and then not stored give
    // an empty answer and a failure. With nothing taken StoreStats is not called.
    if (taken.GetTailSize() != 0 && !(pStats && pStats->StoreStats())) {
        taken = PageVector();
        bAllTaken = false;
    }
    if (!Docket::Write(m_AwardAnswer, "Answer", taken)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    // The result and the list are read together: of three items with one unmapped, the list names
    // two and the result is a failure.
    m_AwardAnswer->CheckedSet("Result", static_cast<uint32_t>(bAllTaken ? kResult_Success : kResult_Failure));
    // The answer is complete now, but PumpAward holds it back for this number of passes.
    m_AwardCountdown = kAwardPasses;
}

void SystemSteam::PumpAward()
{
    // With a countdown of 3 the passes leave 2, 1 and 0, and the third one goes on to post. A
    // countdown that is already 0 posts on the first pass.
    if (m_AwardCountdown != 0 && --m_AwardCountdown != 0) return;
    // Leaving the list ends the waiting award, so the next request can be accepted.
    RemovePump(&SystemSteam::PumpAward);
    if (m_AwardAnswer) m_pSwitch->PostToGame(m_AwardAnswer);
    m_AwardAnswer.Release();
}

// ---- Friends, content packs, controllers ---------------------------------------------------------

void SystemSteam::ListFriends(const Handle<DataPageImpl>& request)
{
    uint32_t uGophid = 0;
    uint64_t uGamerCode = 0;
    request->CheckedGet("Gophid", uGophid);
    request->CheckedGet("GamerCode", uGamerCode);
    PageVector friends;
    if (ISteamFriends* pFriends = SteamFriends()) {
        // The count and the index below must use the same flag, because Steam numbers friends
        // within the group the flag selects.
        const int nCount = pFriends->GetFriendCount(k_EFriendFlagImmediate);
        for (int i = 0; i < nCount; ++i) {
            const CSteamID id = pFriends->GetFriendByIndex(i, k_EFriendFlagImmediate);
            Handle<DataPageImpl> entry = CreatePage("FriendListEntryData");
            if (!entry) break;
            entry->CheckedSet("ServerCode", id.ConvertToUint64());
            entry->CheckedSet("Name", XString(pFriends->GetFriendPersonaName(id)));
            friends.PushBack(entry);
        }
    }
    Handle<DataPageImpl> list = CreatePage("FriendListData");
    // The answer has two levels: one "FriendListData" page for the player, whose "FriendData"
    // holds an entry for each friend. Without friends, or without Steam's friends interface, that
    // page is still sent with an empty list and a success.
    PageVector answer;
    if (list) {
        list->CheckedSet("GamerCode", uGamerCode);
        if (!Docket::Write(list, "FriendData", friends)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
        answer.PushBack(list);
    }
    m_pSwitch->PostGopherAnswer(uGophid, kResult_Success, &answer);
}

void SystemSteam::ListContentPacks(const Handle<DataPageImpl>& request)
{
    uint32_t uGophid = 0;
    request->CheckedGet("Gophid", uGophid);
    PageVector list;
    for (const ContentPack& pack : ListContentPackFolders(m_ContentFolder)) {
        // A pack without its manifest is reported but stays in the list with "Valid" false, so the
        // game can tell a broken pack from an absent one.
        if (!pack.bValid) {
            const std::string text = "SystemSteam: content pack \"" + pack.name + "\" has no " + kPackManifestName +
                                     "; it is not valid";
            QelAssertFailed(__FILE__, __LINE__, text.c_str());
        }
        Handle<DataPageImpl> item = CreatePage("ListDLCEnumData");
        if (!item) {
            QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
            break;
        }
        const XString path(pack.path.c_str());
        item->CheckedSet("Path", path);
        // The path doubles as the name shown, since nothing else is taken from the pack for it.
        item->CheckedSet("DisplayName", path);
        item->CheckedSet("Valid", pack.bValid);
        list.PushBack(item);
    }
    m_pSwitch->PostGopherAnswer(uGophid, kResult_Success, &list);
}

void SystemSteam::BindPad(const Handle<DataPageImpl>& request)
{
    uint64_t uGamerCode = 0;
    int32_t nArg = 0;
    uint32_t uArg = 0;
    request->CheckedGet("GamerCode", uGamerCode);
    request->CheckedGet("Arg", nArg);
    request->CheckedGet("ArgUint", uArg);
    // The connection page is passed on as a pad binding: "Arg" becomes "PadIndex", "ArgUint" keeps
    // its name and the operation is fixed. No Gophid is read, so no separate answer follows.
    Handle<DataPageImpl> binding = CreatePage("PadBinding");
    if (!binding) return;
    binding->CheckedSet("GamerCode", uGamerCode);
    binding->CheckedSet("Operation", XString("Update"));
    binding->CheckedSet("PadIndex", nArg);
    binding->CheckedSet("ArgUint", uArg);
    m_pSwitch->PostToGame(binding);
}

// ---- News --------------------------------------------------------------------------------------

void SystemSteam::QueueNews(const Handle<DataPageImpl>& news)
{
    // Sent and received news both end up as "NewsDataRecv" pages holding just the listed fields,
    // so the queue does not depend on the page that came in.
    Handle<DataPageImpl> copy = CreatePage("NewsDataRecv");
    if (!copy) {
        QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
        return;
    }
    CopyFields(*news, *copy, kNewsFields);
    // When the queue is full the oldest entry makes room: with a capacity of 3, A B C becomes B C
    // and the new page takes the last slot. The count drops by one first, which keeps the write
    // below inside the array.
    if (m_NewsCount == kNewsCapacity) {
        for (uint32_t i = 1; i < kNewsCapacity; ++i) m_News[i - 1] = m_News[i];
        m_NewsCount = kNewsCapacity - 1;
    }
    m_News[m_NewsCount++] = copy;
}

void SystemSteam::CheckNews(const Handle<DataPageImpl>& request)
{
    request->CheckedGet("Gophid", m_NewsGophid);
    // The answer may come much later: PumpNews stays in the list and does nothing until at least
    // one page is queued.
    AddPump(&SystemSteam::PumpNews);
}

void SystemSteam::PumpNews()
{
    if (m_NewsCount == 0) return;
    PageVector answer;
    for (uint32_t i = 0; i < m_NewsCount; ++i) {
        answer.PushBack(m_News[i]);
        // The answer holds the page now; letting go here keeps the emptied slot from holding it
        // too.
        m_News[i].Release();
    }
    m_NewsCount = 0;
    // One check gets one answer with everything queued so far; news that arrives later waits for
    // the next "NewsDataCheck".
    RemovePump(&SystemSteam::PumpNews);
    m_pSwitch->PostGopherAnswer(m_NewsGophid, kResult_Success, &answer);
}

// ---- The player's involvement and the connection-lost dialogs ----------------------------------

void SystemSteam::UpdateInvolved(const Handle<DataPageImpl>& request)
{
    uint64_t uGamerCode = 0;
    uint32_t uInvolved = 0;
    request->CheckedGet("GamerCode", uGamerCode);
    request->CheckedGet("Involved", uInvolved);
    ISteamUser* pUser = SteamUser();
    // Only the signed-in Steam user's update counts; without a user interface, or for another
    // player, the old value stays. The value is replaced as a whole, which can bring back the
    // menus' bit that PostLostDialog cleared and so arm the dialog again.
    if (pUser && pUser->GetSteamID().ConvertToUint64() == uGamerCode) m_Involved = uInvolved;
}

bool SystemSteam::AnswerDialog(const Handle<DataPageImpl>& answer)
{
    uint32_t uCode = 0;
    answer->CheckedGet("DialogCode", uCode);
    const char* pszMenu = nullptr;
    // Both members hold kNoDialog while no dialog is open, so a reply carrying that code would
    // match them; it is ruled out first.
    if (uCode != kNoDialog && uCode == m_LostDialogCode) {
        // Clearing the code marks the dialog as closed, so Pump may open it again at a later loss.
        m_LostDialogCode = kNoDialog;
        pszMenu = "MainMenuReq";
    } else if (uCode != kNoDialog && uCode == m_LostInGameDialogCode) {
        m_LostInGameDialogCode = kNoDialog;
        pszMenu = "InGameMenuReq";
    } else {
        return false;
    }
    // The reply to the general dialog asks for the main menu, and the reply to the in-game one for
    // the in-game menu. The page counts as handled even if the request page cannot be created,
    // because the dialog was this object's own.
    Handle<DataPageImpl> request = CreatePage(pszMenu);
    if (request) m_pSwitch->PostToGame(request);
    return true;
}

}  // namespace QelPlatform
