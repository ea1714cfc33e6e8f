#pragma once
// QelPlatform::Awarder: the public handle of a gamer's award queue (Impl/AwarderImpl.h). A null
// awarder takes no awards and is named "[Invalid Awarder]".

#include "QelPlatform/Impl/AwarderImpl.h"
#include "QelPlatform/PublicHandle.h"

#include "XBase/XString.h"

namespace QelPlatform {

class Awarder : public PublicHandle<AwarderImpl>
{
public:
    using PublicHandle::PublicHandle;

    void AddAward(const char* pszName) const
    {
        if (m_Impl) m_Impl->AddAward(pszName);
    }
    void ResetAwards() const
    {
        if (m_Impl) m_Impl->ResetAwards();
    }
    XString GetGamerName() const { return m_Impl ? m_Impl->GetGamerName() : XString("[Invalid Awarder]"); }
};

}  // namespace QelPlatform
