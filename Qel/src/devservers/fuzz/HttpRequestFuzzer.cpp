// Reads a received request as the web server does: at most 4095 bytes and a terminator. A path
// that comes back must be a terminated text within its bound. Seeds: readable requests in
// corpus/HttpRequestFuzzer.

#include "devservers/HttpRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    char buffer[4096];
    const size_t uUsed = uSize < sizeof buffer - 1 ? uSize : sizeof buffer - 1;
    std::memcpy(buffer, pData, uUsed);
    buffer[uUsed] = '\0';

    HttpRequest request;
    const uint32_t uStatus = ParseHttpRequest(buffer, uUsed, request);
    if (uStatus == kHttpStatus_OK && strnlen(request.szPath, sizeof request.szPath) > HttpRequest::kMaxPath) std::abort();
    if (!GetHttpStatusText(uStatus)) std::abort();
    return 0;
}
