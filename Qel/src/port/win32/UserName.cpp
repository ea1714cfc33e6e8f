/*
 * Finds the effective user's name and copies it out under the Win32 size protocol, in which the
 * caller can ask for the size first and call again with a large enough buffer.
 */
#include "port/win32/UserName.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace port {

namespace {

// The password database's name of the effective user, or the environment's USER; empty when
// neither names one.
std::string LogonName()
{
    long nBuffer = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no suggested size; 1024 bytes are used then.
    std::vector<char> buffer(nBuffer > 0 ? static_cast<size_t>(nBuffer) : 1024);
    passwd entry{};
    passwd* pEntry = nullptr;
    // A user without an entry gives 0 with pEntry null, hence both tests.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &pEntry) == 0 && pEntry && pEntry->pw_name &&
        pEntry->pw_name[0])
        return pEntry->pw_name;
    const char* pszUser = std::getenv("USER");
    return pszUser ? pszUser : "";
}

}  // namespace

bool GetUserNameA(char* pszBuffer, uint32_t* pnSize)
{
    if (!pnSize) return false;
    const std::string name = LogonName();
    if (name.empty()) {
        *pnSize = 0;
        return false;
    }
    // Counts the terminator: "anna" needs 5.
    const uint32_t nNeeded = static_cast<uint32_t>(name.size() + 1);
    if (!pszBuffer || *pnSize < nNeeded) {
        *pnSize = nNeeded;
        return false;
    }
    std::memcpy(pszBuffer, name.c_str(), nNeeded);
    *pnSize = nNeeded;
    return true;
}

}  // namespace port
