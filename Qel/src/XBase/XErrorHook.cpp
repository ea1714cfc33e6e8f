#include "XBase/XErrorHook.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Not exit: it would run the static destructors under the program's workers, and one that
// destroys what a worker waits on waits with it for ever.
[[noreturn]] void EndWithoutErrorHandler(const XErrorRecord& record)
{
    std::fprintf(stderr, "%s: %s; no handler takes the error, so the program ends here\n",
                 program_invocation_short_name, record.pszMessage ? record.pszMessage : "(no message)");
    std::fflush(nullptr);
    std::_Exit(XErrorHook::kExitCodeWithoutHandler);
}

}  // namespace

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
    if (!pfnHandler) EndWithoutErrorHandler(record);
    return pfnHandler(&record);
}
