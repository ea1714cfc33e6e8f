#pragma once
// QelPlatform::Portal: the public handle of the portal (Impl/PortalImpl.h), and the program's
// current portal, which Open replaces. A null portal reads as done (kResult_Success), has no
// gamers and sends nothing. Game thread only.

#include "QelPlatform/Bridge.h"
#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gamer.h"
#include "QelPlatform/Gopher.h"
#include "QelPlatform/Impl/PortalImpl.h"
#include "QelPlatform/Login.h"
#include "QelPlatform/Matron.h"
#include "QelPlatform/Method.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

class Portal : public MethodHandle<PortalImpl>
{
public:
    using MethodHandle::MethodHandle;

    // A portal on the bridge for the logins (with "auto_portal", none: the bridge's), a child of
    // the bridge, started, in place of the current portal, which is released. The bridge must be
    // running; a null bridge reports "Bridge != 0" and gives no portal.
    static Portal Open(const Bridge& bridge, const std::vector<Login>& logins);
    // The current portal (null before Open and after ReleaseCurrent).
    static Portal GetCurrent();
    static void ReleaseCurrent();

    // Lets the platform prompt players to sign in; null for a null portal.
    Gopher PromptLogin() const { return m_Impl ? Gopher(m_Impl->PromptLogin()) : Gopher(); }
    // A request of the kind with no fields set, as a gopher; null for a null portal or an unknown
    // kind.
    Gopher Request(const char* pszKind) const;

    bool HasSocialNetworkCap(uint32_t uKind) const { return m_Impl && m_Impl->HasSocialNetworkCap(uKind); }
    Gamer FindGamer(uint64_t uGamerCode) const { return m_Impl ? Gamer(m_Impl->FindGamer(uGamerCode)) : Gamer(); }
    // Appends every gamer, in the portal's order.
    void GetGamers(std::vector<Gamer>& gamers) const
    {
        if (!m_Impl) return;
        for (const Handle<GamerImpl>& gamer : m_Impl->GetGamers()) gamers.push_back(Gamer(gamer));
    }
    uint32_t GetChangeCount() const { return m_Impl ? m_Impl->GetChangeCount() : 0; }
    Matron GetMatron() const { return m_Impl ? Matron(m_Impl->GetMatron()) : Matron(); }
    Bridge GetBridge() const { return m_Impl ? Bridge(m_Impl->GetBridge()) : Bridge(); }
};

}  // namespace QelPlatform
