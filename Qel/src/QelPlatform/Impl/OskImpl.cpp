/*
 * Runs one on-screen keyboard as a chain of steps, one per Update, from the open request through
 * the running state to the close. HandlePage feeds the chain: acknowledgements end the ticker the
 * steps poll, while typed texts go to m_Input, where TakeInput or TakeAnswer collects them. Each
 * Open overload hangs the object under a parent method, whose updates and pages it depends on, and
 * then starts it.
 */
#include "QelPlatform/Impl/OskImpl.h"

#include "QelPlatform/Impl/BridgeImpl.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/GamerImpl.h"
#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/PortalImpl.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

Handle<OskImpl> OskImpl::Open(const Handle<GamerImpl>& gamer, const Texts& texts)
{
    PortalImpl* pPortal = gamer ? gamer->GetPortal() : nullptr;
    if (!pPortal || !pPortal->GetMatron()) {
        QelAssertFailed(__FILE__, __LINE__, "Portal != 0");
        return Handle<OskImpl>();
    }
    const Handle<OskImpl> osk(new OskImpl(pPortal->GetMatron(), texts));
    osk->m_Portal = Handle<PortalImpl>(pPortal);
    osk->m_Gamer = gamer;
    pPortal->AddMethod(osk);
    osk->Start();
    return osk;
}

Handle<OskImpl> OskImpl::Open(const Handle<BridgeImpl>& bridge, const Texts& texts)
{
    if (!bridge || !bridge->GetMatron()) {
        QelAssertFailed(__FILE__, __LINE__, "Bridge != 0");
        return Handle<OskImpl>();
    }
    const Handle<OskImpl> osk(new OskImpl(bridge->GetMatron(), texts));
    osk->m_Bridge = bridge;
    bridge->AddMethod(osk);
    osk->Start();
    return osk;
}

bool OskImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || MethodImpl::IsKindOf(eId);
}

ClassIdEnum OskImpl::GetClassId() const
{
    return kClassId;
}

// ---- Steps -----------------------------------------------------------------------------------

void OskImpl::Update()
{
    (this->*m_Update)();
    MethodImpl::Update();
}

void OskImpl::StepStart()
{
    if (TestState(kState_KillRequested)) {
        BeginStop();
        return;
    }
    if (!TestState(kState_StartRequested)) return;
    EnterOpening();
    const DataDictImpl& dict = *m_Matron->GetDict();
    m_OpenReqCode = dict.GetCode("OskOpenReq");
    m_KillReqCode = dict.GetCode("OskKillReq");
    m_OpenAckCode = dict.GetCode("OskOpenAck");
    m_DataSynCode = dict.GetCode("OskDataSyn");
    m_KillAckCode = dict.GetCode("OskKillAck");
    // The two request codes are missing here because StartTicker reports a zero code itself.
    for (const uint32_t uCode : {m_OpenAckCode, m_DataSynCode, m_KillAckCode})
        if (uCode == 0) QelAssertFailed(__FILE__, __LINE__, "Code != 0");

    Handle<DataPageImpl> request = m_Matron->CreatePage("OskOpenReq");
    if (request) {
        // GamerUsed tells the worker whether a GamerCode follows; a keyboard opened on the bridge
        // carries none.
        request->CheckedSet("GamerUsed", m_Gamer.IsValid());
        if (m_Gamer) request->CheckedSet("GamerCode", m_Gamer->GetGamerCode());
        request->CheckedSet("Title", m_Texts.Title);
        request->CheckedSet("Default", m_Texts.Default);
        request->CheckedSet("Instructions", m_Texts.Instructions);
        request->CheckedSet("Description", m_Texts.Description);
        request->CheckedSet("MaxLen", m_Texts.MaxLen);
        request->CheckedSet("Obfuscate", m_Texts.Obfuscate);
        request->CheckedSet("ForceFocus", m_Texts.ForceFocus);
    }
    // Started before the page is posted, so that the answer finds a ticker waiting for it. It also
    // starts when no page could be made: the wait then runs out after 60 s and the keyboard fails
    // with kResult_Expired.
    StartTicker(m_OpenReqCode);
    if (request) m_Matron->PostToWorker(request);
    m_Update = &OskImpl::StepWaitOpen;
}

void OskImpl::StepWaitOpen()
{
    if (TestState(kState_KillRequested)) {
        BeginStop();
        return;
    }
    // Checked before the result is read, because it is this call that ends an overdue ticker.
    if (!CheckTicker()) {
        if (Abort(kResult_Expired)) m_Update = &OskImpl::StepStop;
        return;
    }
    const QelResult Result = GetTickerResult();
    if (Result == kResult_Pending) return;
    if (Result == kResult_Running) {
        EnterRunning();
        m_Update = &OskImpl::StepRunning;
        return;
    }
    // Any other answer means the keyboard did not come up. Even kResult_Success lands here, and
    // Fail records it as kResult_Failure.
    if (Abort(Result)) m_Update = &OskImpl::StepStop;
}

void OskImpl::StepRunning()
{
    if (TestState(kState_KillRequested)) BeginStop();
}

void OskImpl::BeginStop()
{
    if (BeginStopping()) m_Update = &OskImpl::StepStop;
    else if (TestState(kState_Finished)) m_Update = &OskImpl::StepFinished;
}

void OskImpl::StepStop()
{
    // Children go first: MethodImpl::Update kills them while this object is stopping and drops the
    // finished ones, so the count falls over later updates.
    if (GetMethodCount() != 0) return;
    // An open request still unanswered is waited for: the keyboard may yet come up.
    if (GetTickerExpect() == m_OpenReqCode) {
        // Killed 2 s after the request, for example, the keyboard waits here; an answer of
        // kResult_Running at 5 s ends the ticker, and the next update passes on to the kill
        // request below. Without an answer the ticker expires and no kill is sent.
        if (CheckTicker()) return;
        m_Update = &OskImpl::StepFinal;
        return;
    }
    // The result is still the open request's. Only kResult_Running means there is a keyboard to
    // close.
    if (GetTickerResult() == kResult_Running) {
        Handle<DataPageImpl> request = m_Matron->CreatePage("OskKillReq");
        StartTicker(m_KillReqCode);
        if (request) m_Matron->PostToWorker(request);
    }
    m_Update = &OskImpl::StepFinal;
}

void OskImpl::StepFinal()
{
    // The kill's answer is waited for, or its expiry.
    if (GetTickerExpect() == m_KillReqCode && CheckTicker()) return;
    // The kill's own result is not looked at, so a refused or expired kill does not change the
    // recorded result.
    Finish();
    m_Update = &OskImpl::StepFinished;
}

// ---- Pages and texts ---------------------------------------------------------------------------

bool OskImpl::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page) return false;
    const uint32_t uKind = page->GetFormCode();
    // A code is 0 until StepStart has looked it up; without the second test a page with form code
    // 0 would match it.
    if (uKind == m_OpenAckCode && m_OpenAckCode != 0) {
        EndTickerWithAnswer(m_OpenReqCode, page);
    } else if (uKind == m_DataSynCode && m_DataSynCode != 0) {
        // The newest text replaces the last, also one taken and not yet denied.
        page->CheckedGet("Input", m_Input);
        // Set for an empty text too, which is how TakeAnswer can tell a cancelled keyboard from no
        // answer.
        m_bAnswered = true;
    } else if (uKind == m_KillAckCode && m_KillAckCode != 0) {
        EndTickerWithAnswer(m_KillReqCode, page);
    } else {
        return MethodImpl::HandlePage(page);
    }
    return true;
}

XString OskImpl::TakeInput()
{
    if (m_InputTaken) return XString();
    XString input = m_Input;
    m_Input = XString();
    // An empty text does not count as taken, so polling before anything was typed does not block
    // the text that comes later.
    m_InputTaken = !input.IsEmpty();
    m_bAnswered = false;
    return input;
}

bool OskImpl::TakeAnswer(XString& text)
{
    if (!m_bAnswered) return false;
    m_bAnswered = false;
    text = m_Input;
    m_Input = XString();
    // Also makes Deny work for a text taken this way, and keeps TakeInput empty until then.
    m_InputTaken = !text.IsEmpty();
    return true;
}

void OskImpl::Deny(const XString& text)
{
    if (!m_InputTaken) return;
    Handle<DataPageImpl> denial = m_Matron->CreatePage("OskDataDen");
    if (denial) {
        denial->CheckedSet("Input", text);
        m_Matron->PostToWorker(denial);
    }
    // Cleared even when no denial page could be made, so the next text can still be taken.
    m_InputTaken = false;
}

}  // namespace QelPlatform
