/*
 * Answers the platform's online requests from the Steam client. Setup stores the switch, makes the
 * leaderboard object and starts Steam; after that Pump runs Steam's callbacks and HandlePage picks
 * a handler by the page's form code. Handlers answer by posting pages through the switch, either
 * as an acknowledgement or as an answer that carries the request's gopher id. The Steam-running
 * flag, set by Setup and cleared by KillBridge, decides whether handlers ask Steam for its
 * interfaces at all.
 */
#include "QelPlatform/Targ/Mswin/Steam/OnlineSteam.h"

#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/BoundKinds.h"
#include "QelPlatform/Impl/SwitchImpl.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <iterator>

namespace QelPlatform {

namespace {

// The dispatch rows of this object, by their bound codes.
enum OnlineSteamRow : uint32_t
{
    kSteamRow_BridgeOpenReq = BoundKindIndex("BridgeOpenReq"),
    kSteamRow_BridgeKillReq = BoundKindIndex("BridgeKillReq"),
    kSteamRow_PortalOpenReq = BoundKindIndex("PortalOpenReq"),
    kSteamRow_PortalKillReq = BoundKindIndex("PortalKillReq"),
    kSteamRow_PortalOnlineAccessReq = BoundKindIndex("PortalOnlineAccessReq"),
    kSteamRow_PortalOnlineMultiAccessReq = BoundKindIndex("PortalOnlineMultiAccessReq"),
    kSteamRow_PortalTextVerify = BoundKindIndex("PortalTextVerify"),
    kSteamRow_UmpireOpenReq = BoundKindIndex("UmpireOpenReq"),
    kSteamRow_UmpireKillReq = BoundKindIndex("UmpireKillReq"),
    kSteamRow_UmpireEnterPlay = BoundKindIndex("UmpireEnterPlay"),
    kSteamRow_PortalSetOnlinePresence = BoundKindIndex("PortalSetOnlinePresence"),
};
static_assert(kSteamRow_PortalSetOnlinePresence < kBoundKindCount && kSteamRow_UmpireEnterPlay < kBoundKindCount);

// The corners of "overlay", in the client's order.
constexpr const char* kOverlayPositionNames[] = {"top_left", "top_right", "bottom_left", "bottom_right"};

}  // namespace

OnlineSteam::OnlineSteam() : m_OnSteamShutdown(this, &OnlineSteam::OnSteamShutdown) {}

Handle<OnlineSteam> OnlineSteam::Create()
{
    return Handle<OnlineSteam>(new OnlineSteam());
}

void OnlineSteam::Setup(const Handle<DataDictImpl>& dict, const QelPtr<QelScript::Datum>& settings,
                        const QelPtr<QelScript::Datum>& namedValues, SwitchImpl& owner)
{
    OnlineImpl::SetUp(settings, dict, namedValues);
    // HandlePage refuses pages while this pointer is null, and the leaderboard object on the next
    // line is made from the same switch.
    m_pSwitch = &owner;
    m_pLeaderboard = std::make_unique<OnlineSteamLeaderboard>(*this, owner);
    // A failed start is not reported here: the flag stays false, Pump runs no callbacks, and the
    // next BridgeOpenReq is answered with kResult_Steam_ClientNotRunning.
    m_bSteamRunning = SteamAPI_Init();
}

void OnlineSteam::Pump()
{
    // Callbacks come before the leaderboards, so a call result delivered in this pass can move its
    // operation on before the leaderboard pump drives it.
    if (m_bSteamRunning) SteamAPI_RunCallbacks();
    if (!m_pLeaderboard) return;
    // No lobby is ever joined yet: local records are always kept.
    m_pLeaderboard->SetKeepLocal(true);
    m_pLeaderboard->Pump();
}

bool OnlineSteam::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page || !m_pSwitch) return false;
    const uint32_t uKind = page->GetFormCode();
    // The codes come from a call and are no compile-time constants, hence a chain of tests and not
    // a switch statement.
    const auto Is = [&](OnlineSteamRow eRow) { return uKind == GetBoundCode(eRow); };
    if (Is(kSteamRow_BridgeOpenReq)) {
        OpenBridge();
    } else if (Is(kSteamRow_BridgeKillReq)) {
        KillBridge();
    } else if (Is(kSteamRow_PortalOpenReq)) {
        OpenPortal(page);
    } else if (Is(kSteamRow_PortalKillReq)) {
        m_pSwitch->PostResultToGame("PortalKillAck", kResult_Success);
    } else if (Is(kSteamRow_PortalOnlineAccessReq) || Is(kSteamRow_PortalOnlineMultiAccessReq)) {
        CheckOnlineAccess(page);
    } else if (Is(kSteamRow_PortalTextVerify)) {
        VerifyText(page);
    } else if (Is(kSteamRow_UmpireOpenReq)) {
        // No state is kept for the umpire: its open is answered as running and its kill as done,
        // both at once.
        m_pSwitch->PostResultToGame("UmpireOpenAck", kResult_Running);
    } else if (Is(kSteamRow_UmpireKillReq)) {
        m_pSwitch->PostResultToGame("UmpireKillAck", kResult_Success);
    } else if (Is(kSteamRow_UmpireEnterPlay)) {
        // Nothing to do on Steam.
    } else if (Is(kSteamRow_PortalSetOnlinePresence)) {
        SetPresenceMode(page);
    } else {
        // False does not mean the page was ignored: the leaderboard object reads
        // TargetUpdateInvolved and still returns false for it.
        return m_pLeaderboard && m_pLeaderboard->HandlePage(page);
    }
    return true;
}

void OnlineSteam::PostToGame(Handle<DataPageImpl>& page)
{
    if (page) m_pSwitch->PostToGame(page);
}

// ---- The bridge ------------------------------------------------------------------------------

void OnlineSteam::OpenBridge()
{
    // Steam's interfaces are asked for only while the flag is set, and if either is null the
    // client counts as not running.
    ISteamUser* pUser = m_bSteamRunning ? SteamUser() : nullptr;
    ISteamFriends* pFriends = m_bSteamRunning ? SteamFriends() : nullptr;
    if (!pUser || !pFriends) {
        Handle<DataPageImpl> answer = CreatePage("BridgeOpenAck");
        if (!answer) return;
        answer->CheckedSet("Result", static_cast<uint32_t>(kResult_Steam_ClientNotRunning));
        // Here the dialog travels inside the acknowledgement, while CheckOnlineAccess posts it as
        // a page of its own.
        if (const Handle<DataPageImpl> dialog = m_pSwitch->CreateDialogPage("SteamNotRunning"))
            answer->CheckedSet("Dialog", dialog);
        PostToGame(answer);
        return;
    }

    uint32_t uPosition = 0;
    // The index found is cast straight to Steam's enumeration, so the order of the names must
    // match it: "bottom_left" gives 2. A setting that can't be read is reported and leaves the
    // overlay where it is.
    const HRESULT Qelres = QelScript::ToIndex("overlay", GetConfig(), kOverlayPositionNames,
                                              static_cast<uint32_t>(std::size(kOverlayPositionNames)), uPosition);
    QELASSERT(XSUCCEEDED(Qelres));
    if (XSUCCEEDED(Qelres) && SteamUtils())
        SteamUtils()->SetOverlayNotificationPosition(static_cast<ENotificationPosition>(uPosition));

    m_MatchData = DataBuffImpl::Create(GetDict());
    const XString personaName(pFriends->GetPersonaName());
    m_RivalID = pUser->GetSteamID().ConvertToUint64();

    // The login goes out before the acknowledgement, so a game that reads its pages in order knows
    // the login when it learns that the bridge runs.
    Handle<DataPageImpl> login = CreatePage("BridgeInsertLogin");
    if (login) {
        login->CheckedSet("LoginName", personaName);
        login->CheckedSet("LoginCode", m_RivalID);
        PostToGame(login);
    }
    m_pSwitch->PostResultToGame("BridgeOpenAck", kResult_Running);
}

void OnlineSteam::KillBridge()
{
    SteamAPI_Shutdown();
    // From here Pump runs no callbacks, and a new bridge open or an access check is answered as if
    // there were no client.
    m_bSteamRunning = false;
    m_pSwitch->PostResultToGame("BridgeKillAck", kResult_Success);
}

// ---- The portal ------------------------------------------------------------------------------

void OnlineSteam::OpenPortal(const Handle<DataPageImpl>& request)
{
    // Each login yields a PortalInsertGamer page and then a PadBinding page; one acknowledgement
    // follows the whole list. A list that can't be read is reported, and the acknowledgement still
    // goes out.
    PageVector logins;
    if (!Docket::Read(request, "LoginList", logins)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    for (const Handle<DataPageImpl>* pLogin = logins.Begin(); pLogin != logins.End(); ++pLogin) {
        if (!*pLogin) {
            QelAssertFailed(__FILE__, __LINE__, "Object->IsKindOf(kClassId_DataPage)");
            continue;
        }
        uint64_t uCode = 0;
        XString name;
        (*pLogin)->CheckedGet("LoginCode", uCode);
        (*pLogin)->CheckedGet("LoginName", name);

        Handle<DataPageImpl> gamer = CreatePage("PortalInsertGamer");
        if (gamer) {
            gamer->CheckedSet("Result", static_cast<uint32_t>(kResult_Running));
            gamer->CheckedSet("LoginCode", uCode);
            gamer->CheckedSet("GamerCode", uCode);
            gamer->CheckedSet("GamerName", name);
            gamer->CheckedSet("TargetGamerData", CreatePage("TargetGamerData"));
            PostToGame(gamer);
        }
        // The gamer holds no particular pad.
        Handle<DataPageImpl> binding = CreatePage("PadBinding");
        if (binding) {
            binding->CheckedSet("GamerCode", uCode);
            binding->CheckedSet("Operation", XString("Insert"));
            binding->CheckedSet("PadIndex", int32_t{-1});
            PostToGame(binding);
        }
    }
    m_pSwitch->PostResultToGame("PortalOpenAck", kResult_Running);
}

// Serves both access kinds alike. The user must be logged on, not merely have the client running;
// otherwise the dialog is posted first and the failure answer after it.
void OnlineSteam::CheckOnlineAccess(const Handle<DataPageImpl>& request)
{
    uint32_t uGophid = 0;
    request->CheckedGet("Gophid", uGophid);
    ISteamUser* pUser = m_bSteamRunning ? SteamUser() : nullptr;
    if (pUser && pUser->BLoggedOn()) {
        m_pSwitch->PostGopherAnswer(uGophid, kResult_Success);
        return;
    }
    Handle<DataPageImpl> dialog = m_pSwitch->CreateDialogPage("SteamNotRunning");
    // PostToGame drops a null page, so a dialog that could not be made needs no test here.
    PostToGame(dialog);
    m_pSwitch->PostGopherAnswer(uGophid, kResult_Failure);
}

// The request's own text pages are marked and sent back as the answer. A null entry is reported
// and stays in the list without a mark.
void OnlineSteam::VerifyText(const Handle<DataPageImpl>& request)
{
    uint32_t uGophid = 0;
    PageVector texts;
    request->CheckedGet("Gophid", uGophid);
    if (!Docket::Read(request, "TextList", texts)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    // Steam has no text filter: every text passes.
    for (uint32_t i = 0; i < texts.GetTailSize(); ++i) {
        const Handle<DataPageImpl>& text = texts.At(i);
        if (!text) {
            QelAssertFailed(__FILE__, __LINE__, "TextList[i]->IsKindOf(kClassId_DataPage)");
            continue;
        }
        text->CheckedSet("Pass", true);
    }
    m_pSwitch->PostGopherAnswer(uGophid, kResult_Success, &texts);
}

// Looks the mode up under "PresenceInfo" in the settings. Missing settings, an unknown mode or a
// mode without "Contexts" leave the flag as it was.
void OnlineSteam::SetPresenceMode(const Handle<DataPageImpl>& request)
{
    XString mode;
    request->CheckedGet("PresenceMode", mode);
    const QelScript::Datum* pInfo = GetConfig() ? GetConfig()->FindNext("PresenceInfo") : nullptr;
    const QelScript::Datum* pMode = pInfo ? pInfo->FindNext(mode.CStr()) : nullptr;
    if (pMode && pMode->FindNext("Contexts")) m_bJoinReady = true;
}

// ---- Notifications ---------------------------------------------------------------------------

void OnlineSteam::OnSteamShutdown(SteamShutdown_t*)
{
    // The notification is registered in the constructor, before Setup stores the switch, so the
    // pointer may still be null here.
    if (m_pSwitch) m_pSwitch->PostResultToGame("MatronStopRst", kResult_Steam_Shutdown);
}

}  // namespace QelPlatform
