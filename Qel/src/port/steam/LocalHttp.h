#pragma once
// The HTTP requests of the Steam stand-in. It has no network: a GET of a "file:" address reads
// the file on this machine ("file:DataPC/Title/x" relative to the current folder, the run
// folder; "file:///abs/x" or "file:/abs/x" absolute), answering 200 with the file's bytes, or 404
// when there is no such regular file. Any other scheme completes with no answer (the success
// flag false). Bodies are data only: nothing in them is run or followed.
//
// Called from any thread; one lock guards it.

#include "port/steam/SteamApi.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace port::steam {

class LocalHttp
{
public:
    // Larger files are refused as not found.
    static constexpr size_t kMaxBodySize = 16u << 20;

    HTTPRequestHandle Create(EHTTPMethod eMethod, const char* pszUrl);
    bool SetContextValue(HTTPRequestHandle hRequest, uint64_t uValue);
    // Fetches now; the completion to raise, or none for an unknown request or one already sent.
    std::optional<HTTPRequestCompleted_t> Send(HTTPRequestHandle hRequest);
    bool GetBodySize(HTTPRequestHandle hRequest, uint32_t* pSize);
    bool GetBodyData(HTTPRequestHandle hRequest, uint8_t* pBuffer, uint32_t uSize);
    bool Release(HTTPRequestHandle hRequest);

    // How many requests are held (not released).
    size_t GetRequestCount();

private:
    struct Request
    {
        HTTPRequestHandle hRequest = INVALID_HTTPREQUEST_HANDLE;
        std::string url;
        uint64_t uContextValue = 0;
        bool bSent = false;
        bool bCompleted = false;
        std::vector<uint8_t> body;
    };

    Request* Find(HTTPRequestHandle hRequest);

    std::mutex m_Mutex;
    HTTPRequestHandle m_hLast = INVALID_HTTPREQUEST_HANDLE;
    std::vector<Request> m_Requests;
};

}  // namespace port::steam
