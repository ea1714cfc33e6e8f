/*
 * Reads the method and path from the front of a request by cutting the text into words, and maps
 * status indices to their texts. ParseHttpRequest works on views into the caller's text and copies
 * just the path into the request.
 */
#include "devservers/HttpRequest.h"

#include <cstring>
#include <string_view>

namespace {

// The order is tied to the HttpStatus values: index 7 must stay 400, 10 must stay 404 and 11 must
// stay 500.
const char* const kHttpStatusTexts[kHttpStatusCount] = {
    "200 OK",
    "201 Created",
    "202 Accepted",
    "204 No Content",
    "301 Moved Permanently",
    "302 Moved Temporarily",
    "304 Not Modified",
    "400 Bad Request",
    "401 Unauthorized",
    "403 Forbidden",
    "404 Not Found",
    "500 Internal Server Error",
    "501 Not Implemented",
    "502 Bad Gateway",
    "503 Service Unavailable",
};

bool IsHttpWordEnd(char c)
{
    // A carriage return ends a word too, so that a bare request line "GET /x\r\n" names "/x".
    return c == ' ' || c == '\n' || c == '\r';
}

// Only word is converted, so upper must already be in capitals. The conversion covers a to z and
// does not depend on the locale.
bool EqualsIgnoringCase(std::string_view word, std::string_view upper)
{
    if (word.size() != upper.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = (word[i] >= 'a' && word[i] <= 'z') ? static_cast<char>(word[i] - 'a' + 'A') : word[i];
        if (c != upper[i]) return false;
    }
    return true;
}

// The word that starts at uStart, up to the next word end or the end of the text.
std::string_view NextHttpWord(std::string_view text, size_t uStart)
{
    if (uStart >= text.size()) return {};
    size_t uEnd = uStart;
    while (uEnd < text.size() && !IsHttpWordEnd(text[uEnd])) ++uEnd;
    return text.substr(uStart, uEnd - uStart);
}

}  // namespace

uint32_t ParseHttpRequest(const char* pText, size_t uLength, HttpRequest& request)
{
    const std::string_view text(pText, strnlen(pText, uLength));
    // Looks at the whole text, so ".." in a header or body is refused too.
    if (text.find("..") != std::string_view::npos) return kHttpStatus_BadRequest;

    const std::string_view method = NextHttpWord(text, 0);
    if (EqualsIgnoringCase(method, "GET")) {
        request.method = HttpMethod::Get;
    } else if (EqualsIgnoringCase(method, "POST")) {
        request.method = HttpMethod::Post;
    } else {
        return kHttpStatus_NotImplemented;
    }

    // Skips the method and one separator: in "GET /x HTTP/1.0" the path starts at 4 and ends
    // before the next space. For a bare "GET" the start lies past the end, and the empty word
    // becomes the index page.
    std::string_view path = NextHttpWord(text, method.size() + 1);
    if (path.size() <= 1) path = "/index.html";
    // 259 characters plus the terminator fill szPath exactly.
    if (path.size() > HttpRequest::kMaxPath) return kHttpStatus_BadRequest;
    std::memcpy(request.szPath, path.data(), path.size());
    request.szPath[path.size()] = '\0';
    return kHttpStatus_OK;
}

const char* GetHttpStatusText(uint32_t uStatus)
{
    return kHttpStatusTexts[uStatus < kHttpStatusCount ? uStatus : kHttpStatus_InternalError];
}
