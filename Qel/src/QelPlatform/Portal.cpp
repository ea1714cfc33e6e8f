/*
 * Keeps the program's current portal in one function-local static handle: Open fills it,
 * GetCurrent hands out a handle to the same object, and ReleaseCurrent empties it.
 */
#include "QelPlatform/Portal.h"

namespace QelPlatform {

namespace {

// Released by its exit-time destructor at the latest.
Handle<PortalImpl>& CurrentPortal()
{
    static Handle<PortalImpl> s_Portal;
    return s_Portal;
}

}  // namespace

Portal Portal::Open(const Bridge& bridge, const std::vector<Login>& logins)
{
    std::vector<Handle<LoginImpl>> impls;
    // Null logins are dropped here, so the implementation receives handles that hold an object.
    for (const Login& login : logins)
        if (login) impls.push_back(login.GetImpl());
    CurrentPortal() = PortalImpl::Open(bridge.GetImpl(), impls);
    return Portal(CurrentPortal());
}

Portal Portal::GetCurrent()
{
    return Portal(CurrentPortal());
}

void Portal::ReleaseCurrent()
{
    CurrentPortal().Release();
}

Gopher Portal::Request(const char* pszKind) const
{
    if (!m_Impl) return Gopher();
    DataPage page(m_Impl->GetMatron()->CreatePage(pszKind));
    return Gopher::Request(*this, page);
}

}  // namespace QelPlatform
