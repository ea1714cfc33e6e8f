#include "port/win32/HostFiles.h"

#include <dirent.h>
#include <sys/stat.h>

namespace port {

namespace {

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    return i == a.size() && b[i] == '\0';
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of the folder whose name matches ignoring case; empty when there is none.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name)
{
    std::string found;
    DIR* pDir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!pDir) return found;
    while (const dirent* pEntry = ::readdir(pDir)) {
        if (!EqualIgnoringCase(name, pEntry->d_name)) continue;
        // readdir's order is the file system's; the byte order keeps the choice stable.
        if (found.empty() || found.compare(pEntry->d_name) > 0) found = pEntry->d_name;
    }
    ::closedir(pDir);
    return found;
}

}  // namespace

int64_t FileLength(FILE* pFile)
{
    struct stat info;
    if (!pFile || ::fstat(::fileno(pFile), &info) != 0) return -1;
    return static_cast<int64_t>(info.st_size);
}

bool IsDirectory(const char* pszPath)
{
    struct stat info;
    return pszPath && ::stat(pszPath, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FindHostPath(const char* pszPath)
{
    const std::string path = pszPath ? pszPath : "";
    if (path.empty() || Exists(path)) return path;

    std::string result;
    bool bMatching = true;
    size_t nStart = 0;
    while (nStart <= path.size()) {
        size_t nEnd = path.find('/', nStart);
        if (nEnd == std::string::npos) nEnd = path.size();
        const std::string component = path.substr(nStart, nEnd - nStart);
        std::string next = result + component;
        if (bMatching && !component.empty() && component != "." && component != ".." && !Exists(next)) {
            const std::string match = FindEntryIgnoringCase(result, component);
            if (match.empty())
                bMatching = false;
            else
                next = result + match;
        }
        result = next;
        if (nEnd == path.size()) break;
        result += '/';
        nStart = nEnd + 1;
    }
    return result;
}

}  // namespace port
