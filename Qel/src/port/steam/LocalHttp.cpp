#include "port/steam/LocalHttp.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace port::steam {

namespace {

constexpr char kFileScheme[] = "file:";

// The path of a "file:" address; false for any other scheme or a remote host.
bool FilePathOf(const std::string& url, std::string& path)
{
    if (url.compare(0, sizeof kFileScheme - 1, kFileScheme) != 0) return false;
    path = url.substr(sizeof kFileScheme - 1);
    if (path.compare(0, 2, "//") == 0) {
        path.erase(0, 2);
        // Only this machine: "file:///path" (or "file://localhost/path").
        if (path.compare(0, 9, "localhost") == 0) path.erase(0, 9);
        if (path.empty() || path[0] != '/') return false;
    }
    return !path.empty();
}

// The regular file's bytes; false when there is none or it is too large.
bool ReadBody(const std::string& path, std::vector<uint8_t>& body)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > LocalHttp::kMaxBodySize)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

LocalHttp::Request* LocalHttp::Find(HTTPRequestHandle hRequest)
{
    const auto found = std::find_if(m_Requests.begin(), m_Requests.end(),
                                    [hRequest](const Request& request) { return request.hRequest == hRequest; });
    return found == m_Requests.end() ? nullptr : &*found;
}

HTTPRequestHandle LocalHttp::Create(EHTTPMethod eMethod, const char* pszUrl)
{
    if (eMethod != k_EHTTPMethodGET || !pszUrl) return INVALID_HTTPREQUEST_HANDLE;
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (++m_hLast == INVALID_HTTPREQUEST_HANDLE) ++m_hLast;
    Request request;
    request.hRequest = m_hLast;
    request.url = pszUrl;
    m_Requests.push_back(std::move(request));
    return m_hLast;
}

bool LocalHttp::SetContextValue(HTTPRequestHandle hRequest, uint64_t uValue)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    Request* pRequest = Find(hRequest);
    if (!pRequest) return false;
    pRequest->uContextValue = uValue;
    return true;
}

std::optional<HTTPRequestCompleted_t> LocalHttp::Send(HTTPRequestHandle hRequest)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    Request* pRequest = Find(hRequest);
    if (!pRequest || pRequest->bSent) return std::nullopt;
    pRequest->bSent = true;
    HTTPRequestCompleted_t completed = {};
    completed.m_hRequest = hRequest;
    completed.m_ulContextValue = pRequest->uContextValue;
    std::string path;
    if (FilePathOf(pRequest->url, path)) {
        completed.m_bRequestSuccessful = true;
        pRequest->bCompleted = true;
        const bool bFound = ReadBody(path, pRequest->body);
        completed.m_eStatusCode = bFound ? k_EHTTPStatusCode200OK : k_EHTTPStatusCode404NotFound;
        completed.m_unBodySize = static_cast<uint32_t>(pRequest->body.size());
    }
    return completed;
}

bool LocalHttp::GetBodySize(HTTPRequestHandle hRequest, uint32_t* pSize)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    const Request* pRequest = Find(hRequest);
    if (!pRequest || !pRequest->bCompleted || !pSize) return false;
    *pSize = static_cast<uint32_t>(pRequest->body.size());
    return true;
}

bool LocalHttp::GetBodyData(HTTPRequestHandle hRequest, uint8_t* pBuffer, uint32_t uSize)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    const Request* pRequest = Find(hRequest);
    if (!pRequest || !pRequest->bCompleted || uSize != pRequest->body.size() || (uSize > 0 && !pBuffer)) return false;
    if (uSize > 0) std::memcpy(pBuffer, pRequest->body.data(), uSize);
    return true;
}

bool LocalHttp::Release(HTTPRequestHandle hRequest)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return std::erase_if(m_Requests, [hRequest](const Request& request) { return request.hRequest == hRequest; }) > 0;
}

size_t LocalHttp::GetRequestCount()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests.size();
}

}  // namespace port::steam
