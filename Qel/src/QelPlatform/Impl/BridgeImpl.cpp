/*
 * Opens, runs and closes a connection to a target as a chain of steps. m_Update points to the
 * current step, which Update calls once per pass: start, open, opening, running, stopping,
 * killing, done. StepOpen and StepStopping post requests and start a ticker; HandlePage ends that
 * ticker when the acknowledgement arrives, and the next step reads its result. HandlePage also
 * keeps the list of logins from the pages the target sends.
 */
#include "QelPlatform/Impl/BridgeImpl.h"

#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssert.h"

#include <algorithm>

namespace QelPlatform {

BridgeImpl::BridgeImpl(const Handle<MatronImpl>& matron, const char* pszName) : m_Matron(matron), m_Name(pszName) {}

Handle<BridgeImpl> BridgeImpl::Create(const Handle<MatronImpl>& matron, const char* pszName)
{
    return Handle<BridgeImpl>(new BridgeImpl(matron, pszName ? pszName : ""));
}

bool BridgeImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || MethodImpl::IsKindOf(eId);
}

ClassIdEnum BridgeImpl::GetClassId() const
{
    return kClassId;
}

bool BridgeImpl::IsAutoPortal() const
{
    // A bridge may lack a matron, and a matron its switch; either way the answer is no.
    return m_Matron && m_Matron->GetSwitch() && m_Matron->GetSwitch()->IsAutoPortal();
}

bool BridgeImpl::IsAutoConfab() const
{
    return m_Matron && m_Matron->GetSwitch() && m_Matron->GetSwitch()->IsAutoConfab();
}

Handle<LoginImpl> BridgeImpl::GetLogin(uint32_t uIndex) const
{
    QELASSERT(uIndex < GetLoginCount());
    return uIndex < GetLoginCount() ? m_Logins[uIndex] : Handle<LoginImpl>();
}

// Gives a null handle for an unknown code, which InsertLogin uses to detect duplicates.
Handle<LoginImpl> BridgeImpl::FindLogin(uint64_t uCode) const
{
    for (const Handle<LoginImpl>& login : m_Logins)
        if (login->GetCode() == uCode) return login;
    return Handle<LoginImpl>();
}

// ---- Steps -----------------------------------------------------------------------------------

void BridgeImpl::Update()
{
    (this->*m_Update)();
    // Runs after the step, so it sees the state the step has just set.
    MethodImpl::Update();
}

void BridgeImpl::StepStart()
{
    // The kill request is tested first, so a bridge killed before it started never opens.
    if (TestState(kState_KillRequested)) {
        BeginStop();
    } else if (TestState(kState_StartRequested)) {
        EnterOpening();
        m_Update = &BridgeImpl::StepOpen;
    }
}

const QelScript::Datum* BridgeImpl::FindTargetEntry()
{
    const QelScript::Datum* pTargets = m_Matron->GetConfig().FindNext("targets");
    QELASSERT(pTargets != 0);
    if (!pTargets) return nullptr;
    if (!m_Name.IsEmpty()) {
        const QelScript::Datum* Search = pTargets->FindNext(m_Name.CStr());
        QELASSERT(Search != 0);
        return Search;
    }
    QELASSERT(m_Matron->IsAutoBridge());
    QELASSERT(pTargets->GetCount() != 0);
    if (pTargets->GetCount() == 0) return nullptr;
    const QelScript::Datum* pFirst = pTargets->GetAt(0);
    // A bridge without a name takes that of the first target. It is stored because StepOpen passes
    // m_Name to SelectTarget right afterwards.
    m_Name = pFirst->GetName().GetString();
    return pFirst;
}

void BridgeImpl::StepOpen()
{
    // A bridge without a target to open fails at once, where the original would go on with
    // nothing and answer nobody.
    const QelScript::Datum* pEntry = m_Matron ? FindTargetEntry() : nullptr;
    if (!pEntry || !m_Matron->GetSwitch()) {
        AbortOpen(kResult_Failure);
        return;
    }
    m_Matron->ConfigureTarget(pEntry->GetValue().CStr());
    m_Matron->GetSwitch()->SelectTarget(m_Name.CStr(), m_Matron->GetConfig());

    const DataDictImpl& dict = *m_Matron->GetDict();
    // HandlePage compares page kinds with these codes, so they are set before the open request is
    // posted.
    m_OpenReqCode = dict.GetCode("BridgeOpenReq");
    m_KillReqCode = dict.GetCode("BridgeKillReq");
    m_OpenAckCode = dict.GetCode("BridgeOpenAck");
    m_KillAckCode = dict.GetCode("BridgeKillAck");
    m_StopRstCode = dict.GetCode("BridgeStopRst");
    m_InsertLoginCode = dict.GetCode("BridgeInsertLogin");
    m_UpdateLoginCode = dict.GetCode("BridgeUpdateLogin");
    m_RemoveLoginCode = dict.GetCode("BridgeRemoveLogin");

    Handle<DataPageImpl> request = m_Matron->CreatePage("BridgeOpenReq");
    // The ticker starts before the post, so the acknowledgement finds one to end. If no page could
    // be made, the ticker still runs and StepOpening waits on it.
    StartTicker(m_OpenReqCode);
    if (request) m_Matron->PostToWorker(request);
    m_Update = &BridgeImpl::StepOpening;
}

void BridgeImpl::StepOpening()
{
    if (TestState(kState_KillRequested)) {
        BeginStop();
        return;
    }
    if (!CheckTicker()) {
        AbortOpen(kResult_Expired);
        return;
    }
    const QelResult Result = GetTickerResult();
    if (Result == kResult_Pending) return;
    // Only kResult_Running opens the bridge. Any other final result aborts the opening and is
    // passed on as the reason.
    if (Result == kResult_Running) {
        EnterRunning();
        m_Update = &BridgeImpl::StepRunning;
        return;
    }
    AbortOpen(Result);
}

void BridgeImpl::AbortOpen(QelResult Result)
{
    Abort(Result);
    // A failed opening also leaves through StepStopping and StepKilling, so the forms are removed
    // and Finish is called.
    m_Update = &BridgeImpl::StepStopping;
}

void BridgeImpl::StepRunning()
{
    if (TestState(kState_KillRequested)) BeginStop();
}

void BridgeImpl::BeginStop()
{
    // If stopping did not begin and the bridge is not finished, the step stays the same and tries
    // again on the next pass.
    if (BeginStopping())
        m_Update = &BridgeImpl::StepStopping;
    else if (TestState(kState_Finished))
        m_Update = &BridgeImpl::StepDone;
}

void BridgeImpl::StepStopping()
{
    // The bridge's own methods must be gone before the target is told to close.
    if (GetMethodCount() != 0) return;
    if (!m_StoppedByTarget) {
        // An expired open request: one more pass, then on without a kill request.
        if (!CheckTicker()) return;
        const QelResult Result = GetTickerResult();
        if (Result == kResult_Pending) return;
        // Only a bridge the target has opened needs a kill request. After a refused opening the
        // result is not kResult_Running, so nothing is posted.
        if (Result == kResult_Running) {
            Handle<DataPageImpl> request = m_Matron->CreatePage("BridgeKillReq");
            StartTicker(m_KillReqCode);
            if (request) m_Matron->PostToWorker(request);
        }
    }
    m_Update = &BridgeImpl::StepKilling;
}

void BridgeImpl::StepKilling()
{
    // A target that stopped by itself was sent no kill request, so there is no answer to wait for.
    if (!m_StoppedByTarget) {
        if (!CheckTicker()) return;
        if (GetTickerResult() == kResult_Pending) return;
    }
    // A bridge made without a matron fails in StepOpen and still comes through here, hence the
    // test.
    if (m_Matron) m_Matron->RemoveForms("Bridge");
    Finish();
    m_Update = &BridgeImpl::StepDone;
}

// ---- Pages -----------------------------------------------------------------------------------

bool BridgeImpl::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page) return false;
    const uint32_t uKind = page->GetFormCode();
    if (uKind == m_OpenAckCode || uKind == m_KillAckCode) {
        // A late acknowledgement is taken and ignored.
        if (EndTickerWithAnswer(uKind == m_OpenAckCode ? m_OpenReqCode : m_KillReqCode, page))
            m_Matron->PostDialogOf(page);
        return true;
    }
    if (uKind == m_StopRstCode) {
        StopByTarget(page);
        return true;
    }
    if (uKind == m_InsertLoginCode) {
        InsertLogin(page);
        return true;
    }
    if (uKind == m_UpdateLoginCode) {
        UpdateLogin(page);
        return true;
    }
    if (uKind == m_RemoveLoginCode) {
        RemoveLogin(page);
        return true;
    }
    return MethodImpl::HandlePage(page);
}

void BridgeImpl::StopByTarget(const Handle<DataPageImpl>& page)
{
    // This flag makes StepStopping and StepKilling skip the kill request and the wait for its
    // answer.
    m_StoppedByTarget = true;
    StopOnReport(page);
    m_Matron->PostDialogOf(page);
}

void BridgeImpl::InsertLogin(const Handle<DataPageImpl>& page)
{
    uint64_t uCode = 0;
    XString name;
    Handle<DataPageImpl> data;
    page->CheckedGet("LoginCode", uCode);
    page->CheckedGet("LoginName", name);
    page->CheckedGet("TargetLoginData", data);
    // A second insert with the same code is ignored and leaves the first login's name and data as
    // they were.
    if (!FindLogin(uCode)) m_Logins.push_back(LoginImpl::Create(uCode, name, data));
}

void BridgeImpl::UpdateLogin(const Handle<DataPageImpl>& page)
{
    uint64_t uCode = 0;
    Handle<DataPageImpl> data;
    page->CheckedGet("LoginCode", uCode);
    page->CheckedGet("TargetLoginData", data);
    // An update for a code that is not listed is dropped; it does not add a login.
    if (const Handle<LoginImpl> login = FindLogin(uCode)) login->SetData(data);
}

// The order of logins is not kept, so an index used with GetLogin may name another login
// afterwards. Removing A from A, B, C leaves C, B. If the login is itself the last, it is assigned
// to itself, which Handle allows, and then popped.
void BridgeImpl::RemoveLogin(const Handle<DataPageImpl>& page)
{
    uint64_t uCode = 0;
    page->CheckedGet("LoginCode", uCode);
    const auto found = std::find_if(m_Logins.begin(), m_Logins.end(),
                                    [uCode](const Handle<LoginImpl>& login) { return login->GetCode() == uCode; });
    if (found == m_Logins.end()) return;
    // The last login takes its place.
    *found = m_Logins.back();
    m_Logins.pop_back();
}

}  // namespace QelPlatform
