#pragma once
// QelPlatform::Match: the public handle of a joinable match (Impl/MatchImpl.h). A null match has
// the codes 0 and no pages.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Impl/MatchImpl.h"
#include "QelPlatform/PublicHandle.h"

#include <cstdint>

namespace QelPlatform {

class Match : public PublicHandle<MatchImpl>
{
public:
    using PublicHandle::PublicHandle;

    // The match an invitation page names (MatchImpl::FromPage); null for a null page.
    static Match FromPage(const DataPage& page) { return Match(MatchImpl::FromPage(page.GetImpl())); }

    uint64_t GetConfabCode() const { return m_Impl ? m_Impl->GetConfabCode() : 0; }
    uint64_t GetInvitedGamerCode() const { return m_Impl ? m_Impl->GetInvitedGamerCode() : 0; }
    DataPage GetTargetMatchData() const { return m_Impl ? DataPage(m_Impl->GetTargetMatchData()) : DataPage(); }
    DataPage GetAppletMatchData() const { return m_Impl ? DataPage(m_Impl->GetAppletMatchData()) : DataPage(); }
};

}  // namespace QelPlatform
