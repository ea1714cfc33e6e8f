/*
 * Builds request pages and sends or posts them for the game's code. The gopher requests go through
 * a table of three functions, which SetRequestLink can exchange; SetNamedValue goes straight to
 * the matron and is not affected by the exchange.
 */
#include "Grubs/Online/PlatformRequests.h"

#include "Grubs/Online/Platform.h"

#include "QelPlatform/Matron.h"
#include "QelPlatform/Portal.h"

namespace Platform {

namespace {

QelPlatform::DataPage CreateLayerPage(const char* pszKind)
{
    return GetMatron().CreatePage(pszKind);
}

QelPlatform::Gopher SendThroughPortal(QelPlatform::DataPage& page)
{
    return QelPlatform::Gopher::Request(GetPortal(), page);
}

void PostThroughMatron(QelPlatform::DataPage& page)
{
    QelPlatform::Matron::Post(page);
}

constexpr RequestLink kLayerLink{&CreateLayerPage, &SendThroughPortal, &PostThroughMatron};
// Never null, as SetRequestLink turns null into kLayerLink, so the callers need no test. Only the
// pointer is kept: a table put in place must live as long as it is in use.
const RequestLink* g_pRequestLink = &kLayerLink;

}  // namespace

void SetNamedValue(const char* pszName, const char* pszValue)
{
    QelPlatform::DataPage page = QelPlatform::Matron::CreateRootPage("TargetSetNamedValue");
    page.Set("Name", pszName);
    page.Set("Value", pszValue);
    QelPlatform::Matron::Post(page);
}

void SetNamedValue(const QelPlatform::Gamer&, const char* pszName, const char* pszValue)
{
    SetNamedValue(pszName, pszValue);
}

void SendGamerStatusRequest(const QelPlatform::Gamer& gamer, uint32_t uKind)
{
    if (!gamer) return;
    QelPlatform::DataPage request = CreateRequestPage("PortalGamerStatusReq");
    if (!request) return;
    request.CheckedSet("GamerCode", gamer.GetGamerCode());
    request.CheckedSet("Kind", uKind);
    SendRequest(request);
}

QelPlatform::DataPage CreateRequestPage(const char* pszKind)
{
    return g_pRequestLink->pfnCreatePage(pszKind);
}

QelPlatform::Gopher SendRequest(QelPlatform::DataPage& page)
{
    return g_pRequestLink->pfnSend(page);
}

void PostRequestPage(QelPlatform::DataPage& page)
{
    // Without a post function the caller's handle is still emptied, so both branches look alike to
    // the caller.
    if (g_pRequestLink->pfnPost)
        g_pRequestLink->pfnPost(page);
    else
        page = QelPlatform::DataPage();
}

void SetRequestLink(const RequestLink* pLink)
{
    g_pRequestLink = pLink ? pLink : &kLayerLink;
}

}  // namespace Platform
