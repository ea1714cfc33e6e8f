/*
 * Collects a gamer's award names and carries them through a cycle of sending, answer and retry.
 * Each Update first sends the open awards if the retry time has come, then takes the answer if
 * there is one. m_Gopher allows one request at a time, and m_RetryTime holds either a deadline or
 * one of two markers, kRetryNow and kNever.
 */
#include "QelPlatform/Impl/AwarderImpl.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/PortalImpl.h"
#include "QelPlatform/PlatformClock.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <algorithm>

namespace QelPlatform {

Handle<AwarderImpl> AwarderImpl::Create(PortalImpl* pPortal, uint64_t uGamerCode, const XString& gamerName)
{
    return Handle<AwarderImpl>(new AwarderImpl(pPortal, uGamerCode, gamerName));
}

bool AwarderImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum AwarderImpl::GetClassId() const
{
    return kClassId;
}

void AwarderImpl::AddAward(const char* pszName)
{
    const uint32_t uHash = CodeOf(pszName ? pszName : "");
    if (std::any_of(m_Awards.begin(), m_Awards.end(), [uHash](const Award& award) { return award.Hash == uHash; }))
        return;
    m_Awards.push_back({XString(pszName), uHash, kAward_ToSend});
    // A deadline already running is kept, so a name added during the retry delay waits for its
    // end.
    if (m_RetryTime == kNever) m_RetryTime = kRetryNow;
}

void AwarderImpl::ResetAwards()
{
    // Given awards are reopened as well. A request already out is not recalled, and its answer can
    // still change these states.
    for (Award& award : m_Awards) award.State = kAward_ToSend;
    m_RetryTime = kRetryNow;
}

void AwarderImpl::Update()
{
    SendAwards();
    ReceiveAwards();
}

bool AwarderImpl::IsRetryDue() const
{
    // "At once" is its own value: a time compared by difference would stop being past after
    // 2^31 ms.
    return m_RetryTime == kRetryNow || IsPast(GetPlatformMilliseconds(), m_RetryTime);
}

void AwarderImpl::SendAwards()
{
    if (m_Gopher || !m_Portal || !IsRetryDue()) return;
    const Handle<MatronImpl>& matron = m_Portal->GetMatron();
    Handle<DataPageImpl> request = matron ? matron->CreatePage("PortalGivePlayerAwards") : Handle<DataPageImpl>();
    // On this and the other early returns m_RetryTime stays as it is, so a due awarder tries again
    // at the next update.
    if (!request) return;
    request->CheckedSet("GamerCode", m_GamerCode);

    PageVector docket;
    for (Award& award : m_Awards) {
        if (award.State == kAward_Given) continue;
        Handle<DataPageImpl> item = matron->CreatePage("AwardDataItem");
        // An award without a page keeps its state and is left for a later request.
        if (!item) continue;
        item->CheckedSet("AwardName", award.Name);
        docket.PushBack(item);
        award.State = kAward_ToSend;
    }
    if (docket.GetTailSize() == 0) return;
    if (!Docket::Write(request, "AwardsList", docket)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    m_Gopher = m_Portal->Gopher(request);
}

void AwarderImpl::ReceiveAwards()
{
    if (!m_Gopher || m_Gopher->GetResult() == kResult_Pending) return;
    // The result applies only to awards the answer names. If A and B were sent and a successful
    // answer names A, then A is given and B stays to send.
    const AwardState eState = m_Gopher->GetResult() == kResult_Success ? kAward_Given : kAward_Refused;
    for (uint32_t i = 0; i < m_Gopher->GetAnswerCount(); ++i) {
        const Handle<DataPageImpl> item = m_Gopher->GetAnswer(i);
        XString name;
        if (!item || item->CheckedGet("AwardName", name) != kResult_Success) continue;
        const uint32_t uHash = CodeOf(name.CStr());
        for (Award& award : m_Awards)
            if (award.Hash == uHash) award.State = eState;
    }
    // Refused awards move behind the others; each group keeps its order.
    std::stable_partition(m_Awards.begin(), m_Awards.end(),
                          [](const Award& award) { return award.State != kAward_Refused; });

    if (std::any_of(m_Awards.begin(), m_Awards.end(), [](const Award& award) { return award.State != kAward_Given; })) {
        uint32_t uDelay = 0;
        // The conditional makes a temporary handle, which the const reference keeps alive to the
        // end of the block.
        const Handle<MatronImpl>& matron = m_Portal ? m_Portal->GetMatron() : Handle<MatronImpl>();
        if (matron) QelScript::ToNumber("?player_award_retry_delay", &matron->GetConfig(), uDelay);
        m_RetryTime = DeadlineAfter(GetPlatformMilliseconds(), uDelay);
        // Zero means at once, so a deadline of 0 is moved to 1 to keep the delay.
        if (m_RetryTime == kRetryNow) ++m_RetryTime;
    } else {
        m_RetryTime = kNever;
    }
    // Released last, since the loop above reads its answers; SendAwards is blocked until then.
    m_Gopher.Release();
}

}  // namespace QelPlatform
