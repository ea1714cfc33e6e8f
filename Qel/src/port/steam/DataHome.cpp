#include "port/steam/DataHome.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace port::steam {

namespace {

bool IsSet(const char* pszText)
{
    return pszText && *pszText;
}

std::mutex g_OptionMutex;
std::string g_Option;

std::string OptionDataHome()
{
    const std::lock_guard<std::mutex> lock(g_OptionMutex);
    return g_Option;
}

// $HOME, else the account's home folder.
const char* UserHome()
{
    if (const char* pszHome = std::getenv("HOME"); IsSet(pszHome)) return pszHome;
    const passwd* pEntry = ::getpwuid(::getuid());
    return pEntry ? pEntry->pw_dir : nullptr;
}

}  // namespace

std::string DataHomeOf(const char* pszOption, const char* pszSalvoHome, const char* pszXdgDataHome,
                       const char* pszUserHome)
{
    if (IsSet(pszOption)) return pszOption;
    if (IsSet(pszSalvoHome)) return pszSalvoHome;
    if (IsSet(pszXdgDataHome) && pszXdgDataHome[0] == '/') return std::string(pszXdgDataHome) + "/salvo";
    return std::string(IsSet(pszUserHome) ? pszUserHome : ".") + "/.local/share/salvo";
}

std::string GetDataHome()
{
    const std::string option = OptionDataHome();
    return DataHomeOf(option.c_str(), std::getenv("SALVO_DATA_HOME"), std::getenv("XDG_DATA_HOME"), UserHome());
}

void SetDataHome(const std::string& folder)
{
    const std::lock_guard<std::mutex> lock(g_OptionMutex);
    g_Option = folder;
}

std::string RemoteStorageFolderOf(const std::string& dataHome, uint64_t uSteamId)
{
    return dataHome + "/" + std::to_string(uSteamId) + "/remote";
}

std::string StatsFolderOf(const std::string& dataHome, uint64_t uSteamId)
{
    return dataHome + "/" + std::to_string(uSteamId) + "/stats";
}

}  // namespace port::steam
