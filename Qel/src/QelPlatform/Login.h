#pragma once
// QelPlatform::Login: the public handle of a login (Impl/LoginImpl.h). A null login is
// "[Invalid Login]" with code 0; two logins are equal when both exist and their codes agree.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Impl/LoginImpl.h"
#include "QelPlatform/PublicHandle.h"

#include "XBase/XString.h"

#include <cstdint>

namespace QelPlatform {

class Login : public PublicHandle<LoginImpl>
{
public:
    using PublicHandle::PublicHandle;

    uint64_t GetCode() const { return m_Impl ? m_Impl->GetCode() : 0; }
    XString GetName() const { return m_Impl ? m_Impl->GetName() : XString("[Invalid Login]"); }
    void SetName(const XString& name) const
    {
        if (m_Impl) m_Impl->SetName(name);
    }
    DataPage GetData() const { return m_Impl ? DataPage(m_Impl->GetData()) : DataPage(); }
    void SetData(const DataPage& data) const
    {
        if (m_Impl) m_Impl->SetData(data.GetImpl());
    }

    bool operator==(const Login& other) const { return m_Impl && other.m_Impl && GetCode() == other.GetCode(); }
};

}  // namespace QelPlatform
