#pragma once
// QelPlatform::Bridge: the public handle of the bridge (Impl/BridgeImpl.h), and the one global
// bridge of the program, which Open replaces. A null bridge reads as done (kResult_Success), has
// no logins and no options. Game thread only.

#include "QelPlatform/Impl/BridgeImpl.h"
#include "QelPlatform/Login.h"
#include "QelPlatform/Matron.h"
#include "QelPlatform/Method.h"

#include "XBase/XString.h"

#include <vector>

namespace QelPlatform {

class Bridge : public MethodHandle<BridgeImpl>
{
public:
    using MethodHandle::MethodHandle;

    // A bridge to the target of the name (the first configured one for an empty name), a child
    // of the matron, started, in place of the global bridge, which is released. Without a matron
    // the report "Matron != 0", and no bridge.
    static Bridge Open(const Matron& matron, const char* pszName);
    // The global bridge (null before Open and after ReleaseGlobal).
    static Bridge GetGlobal();
    static void ReleaseGlobal();

    bool IsAutoPortal() const { return m_Impl && m_Impl->IsAutoPortal(); }
    bool IsAutoConfab() const { return m_Impl && m_Impl->IsAutoConfab(); }
    Matron GetMatron() const { return m_Impl ? Matron(m_Impl->GetMatron()) : Matron(); }
    XString GetName() const { return m_Impl ? m_Impl->GetName() : XString(); }
    uint32_t GetLoginCount() const { return m_Impl ? m_Impl->GetLoginCount() : 0; }
    Login GetLogin(uint32_t uIndex) const { return m_Impl ? Login(m_Impl->GetLogin(uIndex)) : Login(); }
    // Appends every login, in order.
    void GetLogins(std::vector<Login>& logins) const
    {
        for (uint32_t i = 0; i < GetLoginCount(); ++i) logins.push_back(GetLogin(i));
    }
};

}  // namespace QelPlatform
