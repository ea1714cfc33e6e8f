#pragma once
// The process-wide hook for errors that cannot usefully go back to a caller (a class that a
// validating archive stream refuses, for one). An application installs a handler; without one
// such an error is written to stderr and ends the program at once, without destructors or exit
// handlers (stdio is flushed), with exit code 999 (of which a Linux parent sees the low eight
// bits, 231).

#include "XBase/QelTypes.h"

#include <atomic>
#include <cstdint>

struct XErrorRecord
{
    const char* pszMessage;
    uint32_t nValue;  // always 0 so far
};

using XErrorHandlerFn = HRESULT (*)(XErrorRecord* pRecord);

class XErrorHook
{
public:
    static constexpr int kExitCodeWithoutHandler = 999;

    // Null removes the handler.
    static void SetHandler(XErrorHandlerFn pfnHandler);
    // The handler's result; without a handler the program ends here.
    static HRESULT Raise(const char* pszMessage);
    static HRESULT Raise(XErrorRecord& record);

private:
    static std::atomic<XErrorHandlerFn> s_pfnHandler;
};
