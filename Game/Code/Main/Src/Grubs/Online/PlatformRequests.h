#pragma once
// One-call platform requests of the game's code, sent through the global matron, and the requests
// the game waits on by gopher (leaderboards, text checks), sent through the current portal. Each
// builds a page and posts it; without a matron nothing is sent. Game thread only.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gamer.h"
#include "QelPlatform/Gopher.h"

#include <cstdint>

namespace Platform {

// Publishes the pair through the target ("TargetSetNamedValue"), which keeps the last value of
// each name; the game uses it for its presence keys.
void SetNamedValue(const char* pszName, const char* pszValue);
// The screens name the player the value is for; the platform keeps one value per name for all.
void SetNamedValue(const QelPlatform::Gamer& gamer, const char* pszName, const char* pszValue);

// Sends the gamer's portal a "PortalGamerStatusReq" {"GamerCode", "Kind"} (kind 3 as the front end
// is entered). No one waits for its answer; nothing is sent for a null gamer.
void SendGamerStatusRequest(const QelPlatform::Gamer& gamer, uint32_t uKind);

// Where gopher requests go: pages of the shared matron's dictionary, sent through the current
// portal. Tests put a link of their own in place (their own forms, gophers they complete).
struct RequestLink
{
    QelPlatform::DataPage (*pfnCreatePage)(const char* pszKind);
    QelPlatform::Gopher (*pfnSend)(QelPlatform::DataPage& page);
    // Pages that carry no "Gophid" and get no answer; a link without it drops them.
    void (*pfnPost)(QelPlatform::DataPage& page) = nullptr;
};

// A page of the kind; null without a matron or for a kind the dictionary lacks.
QelPlatform::DataPage CreateRequestPage(const char* pszKind);
// Sends the page as a gopher and empties the caller's handle; null (which reads as done, with no
// answer) without a portal.
QelPlatform::Gopher SendRequest(QelPlatform::DataPage& page);
// Posts the page through the matron (a kind no one answers: no gopher) and empties the caller's
// handle; without a matron it is dropped.
void PostRequestPage(QelPlatform::DataPage& page);
// Null puts the platform layer's link back.
void SetRequestLink(const RequestLink* pLink);

}  // namespace Platform
