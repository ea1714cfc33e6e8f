/*
 * Keeps one handler and its context in two file-level variables and calls the handler directly, so
 * a message has been dealt with by the time the send returns.
 */
#include "app/ApplicationMessages.h"

namespace {

ApplicationMessageHandler g_pfnHandler = nullptr;
void* g_pApplication = nullptr;

}  // namespace

void RegisterApplicationMessageHandler(ApplicationMessageHandler pfnHandler, void* pApplication)
{
    g_pfnHandler = pfnHandler;
    g_pApplication = pApplication;
}

void UnregisterApplicationMessageHandler(void* pApplication)
{
    // A late call from an application that has been replaced must not remove its successor.
    if (pApplication != g_pApplication) return;
    g_pfnHandler = nullptr;
    g_pApplication = nullptr;
}

void* GetRegisteredApplication()
{
    return g_pfnHandler ? g_pApplication : nullptr;
}

HRESULT SendApplicationMessage(Message* pMsg)
{
    if (!pMsg || !g_pfnHandler) return S_OK;
    return g_pfnHandler(g_pApplication, pMsg);
}
