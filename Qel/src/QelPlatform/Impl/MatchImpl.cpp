#include "QelPlatform/Impl/MatchImpl.h"

namespace QelPlatform {

Handle<MatchImpl> MatchImpl::Create(uint64_t uConfabCode)
{
    return Handle<MatchImpl>(new MatchImpl(uConfabCode));
}

Handle<MatchImpl> MatchImpl::FromPage(const Handle<DataPageImpl>& page)
{
    if (!page) return Handle<MatchImpl>();
    uint64_t uConfabCode = 0;
    page->CheckedGet("ConfabCode", uConfabCode);
    const Handle<MatchImpl> match = Create(uConfabCode);
    page->CheckedGet("TargetMatchData", match->m_TargetMatchData);
    page->CheckedGet("AppletMatchData", match->m_AppletMatchData);
    page->CheckedGet("InvitedGamerCode", match->m_InvitedGamerCode);
    return match;
}

MatchImpl::~MatchImpl()
{
    m_AppletMatchData.Release();
    m_TargetMatchData.Release();
}

bool MatchImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum MatchImpl::GetClassId() const
{
    return kClassId;
}

}  // namespace QelPlatform
