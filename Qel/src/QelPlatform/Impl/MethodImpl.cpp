#include "QelPlatform/Impl/MethodImpl.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

namespace {

// The state word with bits 0 to 9 cleared but those of the mask.
constexpr uint32_t KeepOnly(uint32_t uState, uint32_t uMask)
{
    return uState & (uMask | ~MethodImpl::kState_Machine);
}

}  // namespace

MethodImpl::~MethodImpl()
{
    if (!m_Methods.empty()) QelAssertFailed(__FILE__, __LINE__, "m_Methods.GetHead() == m_Methods.GetTail()");
}

bool MethodImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum MethodImpl::GetClassId() const
{
    return kClassId;
}

bool MethodImpl::HandlePage(const Handle<DataPageImpl>& page)
{
    // A child may add or finish children while it handles the page: walk by index over copies.
    for (size_t i = 0; i < m_Methods.size(); ++i) {
        const Handle<MethodImpl> child = m_Methods[i];
        if (child->HandlePage(page)) return true;
    }
    return false;
}

void MethodImpl::Update()
{
    for (size_t i = 0; i < m_Methods.size();) {
        const Handle<MethodImpl> child = m_Methods[i];
        if (TestState(kState_Stopping) && !child->TestState(kState_Ending)) child->Kill();
        child->Update();
        if (child->TestState(kState_Finished)) {
            m_Methods[i] = m_Methods.back();
            m_Methods.pop_back();
        } else {
            ++i;
        }
    }
}

void MethodImpl::Start()
{
    m_State = KeepOnly(m_State, kState_Busy | kState_StartRequested) | kState_Busy | kState_StartRequested;
}

void MethodImpl::Kill()
{
    if (TestState(kState_Ending)) return;
    m_State = KeepOnly(m_State, kState_Busy | kState_KillRequested) | kState_Busy | kState_KillRequested;
}

bool MethodImpl::Fail(QelResult Retval)
{
    if ((Retval == kResult_Success) || (Retval == kResult_Running) || (Retval == kResult_Pending)) {
        QelAssertFailed(__FILE__, __LINE__,
                        "(Retval != kResult_Success) && (Retval != kResult_Running) && (Retval != kResult_Pending)");
        Retval = kResult_Failure;
    }
    if (TestState(kState_Ending)) return false;
    if (Retval > m_Result) m_Result = Retval;
    Kill();
    return true;
}

QelResult MethodImpl::GetResult() const
{
    if (TestState(kState_Finished)) return m_Result;
    return TestState(kState_Running) ? kResult_Running : kResult_Pending;
}

void MethodImpl::AddMethod(const Handle<MethodImpl>& method)
{
    if (method) m_Methods.push_back(method);
}

void MethodImpl::StartTicker(uint32_t Code)
{
    QELASSERT((Code != 0));
    QELASSERT((m_TickerExpect == 0));
    m_TickerExpect = Code;
    m_TickerDeadline = DeadlineAfter(GetPlatformMilliseconds(), kTickerMilliseconds);
    m_TickerResult = kResult_Pending;
}

bool MethodImpl::CheckTicker()
{
    if (!IsPast(GetPlatformMilliseconds(), m_TickerDeadline)) return true;
    EndTicker(kResult_Expired);
    return false;
}

void MethodImpl::EndTicker(QelResult Result)
{
    QELASSERT(m_TickerExpect != 0);
    m_TickerExpect = 0;
    m_TickerDeadline = kNever;
    m_TickerResult = Result;
}

bool MethodImpl::EndTickerWithAnswer(uint32_t uRequestCode, const Handle<DataPageImpl>& answer)
{
    if (uRequestCode == 0 || m_TickerExpect != uRequestCode || !answer) return false;
    uint32_t Result = kResult_Failure;
    answer->CheckedGet("Result", Result);
    EndTicker(Result);
    return true;
}

void MethodImpl::StopOnReport(const Handle<DataPageImpl>& report)
{
    uint32_t Result = kResult_Failure;
    report->CheckedGet("Result", Result);
    if (Result == kResult_Success)
        Kill();
    else
        Fail(Result);
    if (m_TickerExpect != 0) EndTicker(Result);
}

void MethodImpl::EnterOpening()
{
    m_State = KeepOnly(m_State, kState_Busy | kState_Opening) | kState_Busy | kState_Opening;
}

void MethodImpl::EnterRunning()
{
    SetState(kState_Running);
}

bool MethodImpl::BeginStopping()
{
    if (TestState(kState_Idle)) {
        Finish();
        return false;
    }
    if (TestState(kState_Stopping | kState_Finished)) return false;
    Kill();
    m_State = KeepOnly(m_State, kState_Busy | kState_Stopping) | kState_Busy | kState_Stopping;
    return true;
}

bool MethodImpl::Abort(QelResult Result)
{
    if (!Fail(Result)) return false;
    m_State = KeepOnly(m_State, kState_Busy | kState_Stopping) | kState_Busy | kState_Stopping;
    return true;
}

void MethodImpl::Finish()
{
    m_State = KeepOnly(m_State, kState_Finished) | kState_Finished;
}

}  // namespace QelPlatform
