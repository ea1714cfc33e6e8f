#include "QelPlatform/Impl/GopherImpl.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

Handle<GopherImpl> GopherImpl::Create(uint32_t uGophid, uint32_t uDeadline)
{
    return Handle<GopherImpl>(new GopherImpl(uGophid, uDeadline));
}

bool GopherImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum GopherImpl::GetClassId() const
{
    return kClassId;
}

bool GopherImpl::Complete(QelResult Result, const PageVector& answer)
{
    if (!((m_Result == kResult_Pending) && (Result != kResult_Pending))) {
        QelAssertFailed(__FILE__, __LINE__, "(m_Result == kResult_Pending) && (Result != kResult_Pending)");
        return false;
    }
    m_Result = Result;
    m_Deadline = kNever;
    m_Answer = answer;
    return true;
}

void GopherImpl::UpdateExpiry()
{
    if (m_Result == kResult_Pending && IsPast(GetPlatformMilliseconds(), m_Deadline)) m_Result = kResult_Expired;
}

Handle<DataPageImpl> GopherImpl::GetAnswer(uint32_t uIndex) const
{
    QELASSERT(uIndex < GetAnswerCount());
    return uIndex < GetAnswerCount() ? m_Answer.At(uIndex) : Handle<DataPageImpl>();
}

}  // namespace QelPlatform
