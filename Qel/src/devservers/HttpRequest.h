#pragma once
// The developer web server's reading of a request: the method (GET or POST, in any letter case)
// and the path of the request line, with the status the request earns when it cannot be served.
// The request is text: it ends at its first NUL or after its bytes, whichever comes first.

#include <cstddef>
#include <cstdint>

// Indices into the status table (GetHttpStatusText).
enum HttpStatus : uint32_t
{
    kHttpStatus_OK = 0,
    kHttpStatus_BadRequest = 7,
    kHttpStatus_NotFound = 10,
    kHttpStatus_InternalError = 11,
    kHttpStatus_NotImplemented = 12,
    kHttpStatusCount = 15,
};

enum class HttpMethod : uint32_t
{
    Get = 0,
    Post = 2,
};

struct HttpRequest
{
    static constexpr size_t kMaxPath = 259;

    HttpMethod method = HttpMethod::Get;
    char szPath[kMaxPath + 1] = {};
};

// kHttpStatus_OK with the request filled in, or the status to answer with: BadRequest for ".."
// anywhere in the text or a path longer than kMaxPath, NotImplemented for another method. A path
// of 0 or 1 characters becomes "/index.html".
uint32_t ParseHttpRequest(const char* pText, size_t uLength, HttpRequest& request);

// "200 OK" ... "503 Service Unavailable"; an index out of the table gives the text of 500.
const char* GetHttpStatusText(uint32_t uStatus);
