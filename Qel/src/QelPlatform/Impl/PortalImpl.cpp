/*
 * Brings the bridge's logins online as gamers and keeps the gamer list in step with the target.
 * Control runs through a step pointer, from opening to running, stopping and finished, while
 * HandlePage applies what the target reports between updates. The two meet in the ticker, which
 * the steps poll and the acknowledgements end, and in m_StoppedByTarget, which lets the stop skip
 * its kill request. While running, each update also pumps the gamers' awards and the shared
 * AchievementQueue, but the queue only while this portal is the one registered there.
 */
#include "QelPlatform/Impl/PortalImpl.h"

#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/AchievementQueue.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/PlatformEnums.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>

namespace QelPlatform {

// The bridge must be valid and have a matron; Open checks both before it comes here. The form
// codes are looked up at once, so they are ready before the portal becomes a child of the bridge
// and can be offered its first page.
PortalImpl::PortalImpl(const Handle<BridgeImpl>& bridge, const std::vector<Handle<LoginImpl>>& logins)
    : m_Matron(bridge->GetMatron()), m_Bridge(bridge), m_Logins(logins)
{
    const DataDictImpl& dict = *m_Matron->GetDict();
    m_DialogAckCode = dict.GetCode("DialogAck");
    m_OpenAckCode = dict.GetCode("PortalOpenAck");
    m_KillAckCode = dict.GetCode("PortalKillAck");
    m_StopRstCode = dict.GetCode("PortalStopRst");
    m_InsertGamerCode = dict.GetCode("PortalInsertGamer");
    m_UpdateGamerCode = dict.GetCode("PortalUpdateGamer");
    m_RemoveGamerCode = dict.GetCode("PortalRemoveGamer");
    m_InsertBanCode = dict.GetCode("PortalInsertBan");
    m_RemoveBanCode = dict.GetCode("PortalRemoveBan");
    m_ResendAwardsCode = dict.GetCode("PortalResendAwards");
    m_ResendAchievementsCode = dict.GetCode("PortalResendAchievements");
    m_PartyMembersCode = dict.GetCode("PortalPartyMembers");
    m_SocialNetworkCapsCode = dict.GetCode("PortalSocialNetworkCaps");
    m_OpenReqCode = dict.GetCode("PortalOpenReq");
    m_KillReqCode = dict.GetCode("PortalKillReq");
}

Handle<PortalImpl> PortalImpl::Open(const Handle<BridgeImpl>& bridge, const std::vector<Handle<LoginImpl>>& logins)
{
    if (!bridge || !bridge->GetMatron()) {
        QelAssertFailed(__FILE__, __LINE__, "Bridge != 0");
        return Handle<PortalImpl>();
    }
    const Handle<PortalImpl> portal(new PortalImpl(bridge, logins));
    // The program's achievements go through the newest portal, from an empty queue.
    AchievementQueue::Get().Clear();
    // The queue gets the plain pointer, not the handle. That is why the other methods compare
    // GetPortal() with this before they touch the queue: an older portal, still stopping, must not
    // disturb the queue of its successor.
    AchievementQueue::Get().SetPortal(portal.Get());
    bridge->AddMethod(portal);
    portal->Start();
    return portal;
}

PortalImpl::~PortalImpl()
{
    // Gamers can outlive the portal through handles held elsewhere, such as a keyboard's, and each
    // was created with a pointer to it.
    DetachGamers();
    if (AchievementQueue::Get().GetPortal() == this) AchievementQueue::Get().Clear();
}

bool PortalImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || MethodImpl::IsKindOf(eId);
}

ClassIdEnum PortalImpl::GetClassId() const
{
    return kClassId;
}

Handle<GopherImpl> PortalImpl::Gopher(Handle<DataPageImpl>& page)
{
    if (!m_Matron) {
        page.Release();
        return Handle<GopherImpl>();
    }
    return m_Matron->Gopher(page);
}

Handle<GopherImpl> PortalImpl::PromptLogin()
{
    Handle<DataPageImpl> request = m_Matron->CreatePage("PortalPromptLoginReq");
    if (!request) return Handle<GopherImpl>();
    request->CheckedSet("MaxLogins", uint32_t{4});
    return Gopher(request);
}

bool PortalImpl::HasSocialNetworkCap(uint32_t uKind) const
{
    // The range test comes first, so a large uKind never becomes a shift count. With caps 0x2,
    // kind 0 gives false, kind 1 gives true and kind 2 gives false.
    return uKind <= 1 && (m_SocialNetworkCaps >> uKind & 1) != 0;
}

Handle<GamerImpl> PortalImpl::FindGamer(uint64_t uGamerCode) const
{
    for (const Handle<GamerImpl>& gamer : m_Gamers)
        if (gamer->GetGamerCode() == uGamerCode) return gamer;
    // Callers take the empty handle as an unknown gamer and drop the page.
    return Handle<GamerImpl>();
}

// Sends without a ticker: nobody waits for the answer, and whatever comes back arrives through
// HandlePage like any other page.
void PortalImpl::PostRequest(const char* pszKind)
{
    Handle<DataPageImpl> request = m_Matron->CreatePage(pszKind);
    if (request) m_Matron->PostToWorker(request);
}

// ---- Steps -----------------------------------------------------------------------------------

void PortalImpl::Update()
{
    (this->*m_Update)();
    MethodImpl::Update();
}

void PortalImpl::StepStart()
{
    if (TestState(kState_KillRequested)) {
        BeginStop();
    } else if (TestState(kState_StartRequested)) {
        EnterOpening();
        // StepOpen does not test for a kill. One that arrives before it runs is noticed in
        // StepOpening, once the request is out, and StepStop then waits for the answer.
        m_Update = &PortalImpl::StepOpen;
    }
}

void PortalImpl::StepOpen()
{
    if (m_Bridge->IsAutoPortal()) {
        // The bridge's logins; given ones too are a caller's mistake, and a login listed twice
        // would come online twice.
        if (!m_Logins.empty()) QelAssertFailed(__FILE__, __LINE__, "m_Logins.GetTailSize() == 0");
        for (uint32_t i = 0; i < m_Bridge->GetLoginCount(); ++i) {
            const Handle<LoginImpl> login = m_Bridge->GetLogin(i);
            if (std::find(m_Logins.begin(), m_Logins.end(), login) == m_Logins.end()) m_Logins.push_back(login);
        }
    }
    Handle<DataPageImpl> request = m_Matron->CreatePage("PortalOpenReq");
    if (request) {
        PageVector docket;
        for (const Handle<LoginImpl>& login : m_Logins) {
            Handle<DataPageImpl> entry = m_Matron->CreatePage("PortalLoginData");
            // A login whose page cannot be made is left out, and the others still go online.
            if (!entry) continue;
            entry->CheckedSet("LoginCode", login->GetCode());
            entry->CheckedSet("LoginName", login->GetName());
            entry->CheckedSet("TargetLoginData", login->GetData());
            docket.PushBack(entry);
        }
        if (!Docket::Write(request, "LoginList", docket)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    }
    // Starts before the post and also without a page, in which case the portal fails by time-out
    // after 60 s.
    StartTicker(m_OpenReqCode);
    if (request) m_Matron->PostToWorker(request);
    m_Update = &PortalImpl::StepOpening;
}

void PortalImpl::StepOpening()
{
    if (TestState(kState_KillRequested)) {
        BeginStop();
        return;
    }
    if (!CheckTicker()) {
        AbortTo(kResult_Expired);
        return;
    }
    const QelResult Result = GetTickerResult();
    if (Result == kResult_Pending) return;
    if (Result == kResult_Running) {
        EnterRunning();
        m_Update = &PortalImpl::StepRunning;
        return;
    }
    // Anything but kResult_Running is a failure to open, kResult_Success included.
    AbortTo(Result);
}

void PortalImpl::StepRunning()
{
    if (TestState(kState_KillRequested)) {
        BeginStop();
        return;
    }
    // A gamer's awards may remove nothing here, but copy the list all the same: the answers
    // change it only between updates.
    const std::vector<Handle<GamerImpl>> gamers = m_Gamers;
    for (const Handle<GamerImpl>& gamer : gamers) {
        // Gamers without an awarder are skipped.
        if (const Handle<AwarderImpl>& awarder = gamer->GetAwarder()) {
            awarder->SendAwards();
            awarder->ReceiveAwards();
        }
    }
    AchievementQueue& queue = AchievementQueue::Get();
    // A portal replaced by a newer one still serves its own gamers' awards above, but leaves the
    // queue to the new one.
    if (queue.GetPortal() != this) return;
    queue.PumpAwardRequests();
    queue.PumpAwardAnswers();
    queue.PumpReadAnswers();
}

void PortalImpl::BeginStop()
{
    // False with the finished bit set means there was nothing to stop, so the gamers are let go
    // here instead of in FinishPortal.
    if (BeginStopping()) {
        // Awards not yet confirmed are lost: the game's checks award them again.
        if (AchievementQueue::Get().GetPortal() == this) AchievementQueue::Get().Clear();
        m_Update = &PortalImpl::StepStop;
    } else if (TestState(kState_Finished)) {
        DetachGamers();
        m_Update = &PortalImpl::StepFinished;
    }
}

void PortalImpl::AbortTo(QelResult Result)
{
    // Refused once the portal is ending: the result stays, and the step moves on next time.
    if (Abort(Result)) m_Update = &PortalImpl::StepStop;
}

void PortalImpl::StepStop()
{
    // Children are waited for also when the target ended the portal: a portal that finished
    // under them would leave them without updates.
    if (GetMethodCount() != 0) return;
    // The target has already closed its side, so there is no open answer to wait for and no kill
    // request to send.
    if (m_StoppedByTarget) {
        m_Update = &PortalImpl::StepStopWait;
        return;
    }
    if (!CheckTicker()) {
        // The portal is already stopping, so the failure is refused and this step stays. The
        // ticker has ended as expired by now: the next update reads kResult_Expired, sends no kill
        // request and moves on.
        AbortTo(kResult_Expired);
        return;
    }
    const QelResult Result = GetTickerResult();
    // A portal killed while opening waits here, since only the open answer tells whether there is
    // something to close.
    if (Result == kResult_Pending) return;
    if (Result == kResult_Running) {
        Handle<DataPageImpl> request = m_Matron->CreatePage("PortalKillReq");
        StartTicker(m_KillReqCode);
        if (request) m_Matron->PostToWorker(request);
    }
    m_Update = &PortalImpl::StepStopWait;
}

void PortalImpl::StepStopWait()
{
    if (!m_StoppedByTarget) {
        if (!CheckTicker()) {
            AbortTo(kResult_Expired);
            return;
        }
        // Any answer to the kill will do, and so will its expiry, which is read one update later.
        // When no kill was sent, the old result is not pending and the portal finishes at once.
        if (GetTickerResult() == kResult_Pending) return;
    }
    FinishPortal();
}

void PortalImpl::FinishPortal()
{
    m_Matron->RemoveForms("Portal");
    // The end of the portal counts as a change, like a gamer inserted, updated, removed or banned.
    // Party and social network pages leave the count alone.
    ++m_ChangeCount;
    Finish();
    DetachGamers();
    m_Update = &PortalImpl::StepFinished;
}

// Can reach the same gamer twice, when the portal finishes and again in the destructor, because
// the list is not emptied. DetachFromPortal has to bear the repeat.
void PortalImpl::DetachGamers()
{
    for (const Handle<GamerImpl>& gamer : m_Gamers) gamer->DetachFromPortal();
}

// ---- Pages -----------------------------------------------------------------------------------

bool PortalImpl::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page) return false;
    const uint32_t uKind = page->GetFormCode();
    if (uKind == m_DialogAckCode) {
        uint32_t uDialogCode = 0;
        page->CheckedGet("DialogCode", uDialogCode);
        return MethodImpl::HandlePage(page);
    }
    if (uKind == m_OpenAckCode) {
        EndTickerWithAnswer(m_OpenReqCode, page);
    } else if (uKind == m_KillAckCode) {
        // A late answer that no longer ends the kill's ticker posts no dialog, but still counts as
        // handled.
        if (EndTickerWithAnswer(m_KillReqCode, page)) m_Matron->PostDialogOf(page);
    } else if (uKind == m_StopRstCode) {
        StopByTarget(page);
    } else if (uKind == m_InsertGamerCode) {
        InsertGamer(page);
    } else if (uKind == m_UpdateGamerCode) {
        UpdateGamer(page);
    } else if (uKind == m_RemoveGamerCode) {
        RemoveGamer(page);
    } else if (uKind == m_PartyMembersCode) {
        SetPartyMembers(page);
    } else if (uKind == m_InsertBanCode || uKind == m_RemoveBanCode) {
        ChangeBan(page, uKind == m_InsertBanCode);
    } else if (uKind == m_ResendAchievementsCode) {
        if (AchievementQueue::Get().GetPortal() == this) AchievementQueue::Get().ResendAchievements();
    } else if (uKind == m_ResendAwardsCode) {
        for (const Handle<GamerImpl>& gamer : m_Gamers)
            if (gamer->GetAwarder()) gamer->GetAwarder()->ResetAwards();
    } else if (uKind == m_SocialNetworkCapsCode) {
        page->CheckedGet("SocialNetworkCaps", m_SocialNetworkCaps);
    } else {
        return MethodImpl::HandlePage(page);
    }
    return true;
}

void PortalImpl::StopByTarget(const Handle<DataPageImpl>& page)
{
    // Only marks the portal and records the outcome. The steps do the stopping at the next update:
    // StopOnReport leaves a kill request, which StepRunning or StepOpening picks up.
    m_StoppedByTarget = true;
    StopOnReport(page);
    m_Matron->PostDialogOf(page);
}

void PortalImpl::InsertGamer(const Handle<DataPageImpl>& page)
{
    uint32_t Result = kResult_Failure;
    uint64_t uGamerCode = 0, uLoginCode = 0;
    XString name;
    Handle<DataPageImpl> data;
    page->CheckedGet("Result", Result);
    page->CheckedGet("GamerCode", uGamerCode);
    page->CheckedGet("GamerName", name);
    page->CheckedGet("LoginCode", uLoginCode);
    page->CheckedGet("TargetGamerData", data);
    // A gamer exists only under a login the bridge knows; otherwise the page is dropped with a
    // message, though it counts as handled.
    const Handle<LoginImpl> login = m_Bridge->FindLogin(uLoginCode);
    if (!login) {
        QelPrintf("  ******  Despatch_InsertGamer    ERROR   \n");
        return;
    }
    const Handle<GamerImpl> gamer = GamerImpl::Create(login, this, uGamerCode, name);
    // The gamer joins the list whatever the result is, so a failed one is listed too and carries
    // its failure with it.
    gamer->SetResult(Result);
    gamer->SetTargetData(data);
    gamer->SetPresence("Idle");
    m_Gamers.push_back(gamer);
    if (AchievementQueue::Get().GetPortal() == this) AchievementQueue::Get().ReadAchievements(uGamerCode);
    QelPrintf("**** added gamer '%s' with result '%s'\n", ObjectImpl::kDebugName, ResultName(Result));
    // SetPartyMembers marks only the gamers listed when its page arrives, so the members are asked
    // for again to cover the new one.
    PostRequest("PartyMembersReq");
    ++m_ChangeCount;
}

void PortalImpl::UpdateGamer(const Handle<DataPageImpl>& page)
{
    uint32_t Result = kResult_Failure;
    uint64_t uGamerCode = 0;
    XString name;
    Handle<DataPageImpl> data;
    page->CheckedGet("Result", Result);
    page->CheckedGet("GamerCode", uGamerCode);
    page->CheckedGet("GamerName", name);
    page->CheckedGet("TargetGamerData", data);
    const Handle<GamerImpl> gamer = FindGamer(uGamerCode);
    if (!gamer) return;
    gamer->SetResult(Result);
    gamer->SetTargetData(data);
    gamer->SetName(name);
    ++m_ChangeCount;
}

void PortalImpl::RemoveGamer(const Handle<DataPageImpl>& page)
{
    uint32_t Result = kResult_Failure;
    uint64_t uGamerCode = 0;
    page->CheckedGet("Result", Result);
    page->CheckedGet("GamerCode", uGamerCode);
    const auto found = std::find_if(m_Gamers.begin(), m_Gamers.end(), [uGamerCode](const Handle<GamerImpl>& gamer) {
        return gamer->GetGamerCode() == uGamerCode;
    });
    if (found == m_Gamers.end()) return;
    // This copy keeps the gamer alive: the next steps overwrite its place in the list, which may
    // hold the last other handle.
    const Handle<GamerImpl> gamer = *found;
    gamer->SetPresence("Idle");
    gamer->SetResult(Result);
    // The last gamer takes its place. A gamer still attached stays so only until its portal goes.
    *found = m_Gamers.back();
    // The order of the list is not kept: removing B from A, B, C, D leaves A, D, C. Removing the
    // last one assigns it to itself and then drops it.
    m_Gamers.pop_back();
    gamer->DetachFromPortal();
    ++m_ChangeCount;
}

void PortalImpl::ChangeBan(const Handle<DataPageImpl>& page, bool bBanned)
{
    uint64_t uGamerCode = 0;
    // Starts outside the valid range, so a page that supplies no type is reported and not taken
    // for ban 0.
    int32_t nBanType = -1;
    page->CheckedGet("GamerCode", uGamerCode);
    page->CheckedGet("BanType", nBanType);
    const Handle<GamerImpl> gamer = FindGamer(uGamerCode);
    if (!gamer) return;
    // A type outside 0 to 7 names no ban: reported and ignored, where the original set a bit
    // anyway (and shifted by a negative or huge count).
    if (!((0 <= nBanType) && (nBanType <= static_cast<int32_t>(kBanType_Limit)))) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= BanType) && (BanType <= kBanType_Limit)");
        return;
    }
    // The cast is sound only after the range test, which has ruled out negative values.
    gamer->SetBan(static_cast<uint32_t>(nBanType), bBanned);
    ++m_ChangeCount;
}

void PortalImpl::SetPartyMembers(const Handle<DataPageImpl>& page)
{
    PageVector members;
    if (!Docket::Read(page, "Members", members)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    for (const Handle<GamerImpl>& gamer : m_Gamers) {
        bool bInParty = false;
        // One member alone is no party: a list of just gamer 7 leaves 7 outside, while a list of 7
        // and 9 puts both in. Each gamer's flag is set afresh, so one no longer listed leaves the
        // party.
        if (members.GetTailSize() >= 2) {
            // Counts down without wrapping the unsigned index: size 3 visits 2, 1 and 0, then
            // stops. The first match ends the search early.
            for (uint32_t member = members.GetTailSize(); member-- > 0 && !bInParty;) {
                const Handle<DataPageImpl>& entry = members.At(member);
                if (!entry) {
                    QelAssertFailed(__FILE__, __LINE__, "Members[member]->IsKindOf(kClassId_DataPage)");
                    continue;
                }
                uint64_t uCode = 0;
                entry->CheckedGet("GamerCode", uCode);
                bInParty = uCode == gamer->GetGamerCode();
            }
        }
        gamer->SetInParty(bInParty);
    }
}

}  // namespace QelPlatform
