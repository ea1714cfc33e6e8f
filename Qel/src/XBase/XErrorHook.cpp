#include "XBase/XErrorHook.h"

#include <cstdlib>

std::atomic<XErrorHandlerFn> XErrorHook::s_pfnHandler{nullptr};

void XErrorHook::SetHandler(XErrorHandlerFn pfnHandler)
{
    s_pfnHandler.store(pfnHandler);
}

HRESULT XErrorHook::Raise(const char* pszMessage)
{
    XErrorRecord record{pszMessage, 0};
    return Raise(record);
}

HRESULT XErrorHook::Raise(XErrorRecord& record)
{
    const XErrorHandlerFn pfnHandler = s_pfnHandler.load();
    if (!pfnHandler) std::exit(kExitCodeWithoutHandler);
    return pfnHandler(&record);
}
