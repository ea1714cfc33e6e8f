#include "port/steam/LocalIdentity.h"

#include "port/win32/UserName.h"

#include "XBase/StaticSettings.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace port::steam {

namespace {

// FNV-1a over the bytes: stable across runs and builds, unlike std::hash.
uint32_t LocalIdentityHash(uint32_t uHash, const std::string& text)
{
    for (const unsigned char c : text) uHash = (uHash ^ c) * 16777619u;
    return uHash;
}

// The setting's number, or 0 when it is not a whole decimal number.
uint64_t LocalIdentitySettingId(const char* pszIdSetting)
{
    if (!pszIdSetting || !*pszIdSetting) return 0;
    errno = 0;
    char* pszEnd = nullptr;
    const unsigned long long ullId = std::strtoull(pszIdSetting, &pszEnd, 10);
    return (errno == 0 && *pszEnd == '\0' && *pszIdSetting != '-') ? ullId : 0;
}

std::string LocalLogonName()
{
    char szName[256] = {};
    uint32_t nSize = sizeof(szName);
    return port::GetUserNameA(szName, &nSize) ? std::string(szName) : std::string();
}

}  // namespace

LocalIdentity LocalIdentityOf(const std::string& runFolder, const std::string& logonName, const char* pszNameSetting,
                              const char* pszIdSetting)
{
    LocalIdentity identity;
    identity.personaName = (pszNameSetting && *pszNameSetting) ? pszNameSetting : logonName;
    identity.uSteamId = LocalIdentitySettingId(pszIdSetting);
    if (identity.uSteamId == 0) {
        // The zero byte keeps "ab" + "c" apart from "a" + "bc".
        uint32_t uHash = LocalIdentityHash(2166136261u, runFolder);
        uHash = LocalIdentityHash((uHash ^ 0u) * 16777619u, logonName);
        identity.uSteamId = IndividualAccountId(uHash);
    }
    return identity;
}

LocalIdentity MakeLocalIdentity()
{
    std::error_code error;
    std::filesystem::path runFolder = std::filesystem::canonical(std::filesystem::current_path(error), error);
    return LocalIdentityOf(runFolder.string(), LocalLogonName(), GetStaticSettingText("Platform.PersonaName"),
                           GetStaticSettingText("Platform.PersonaId"));
}

}  // namespace port::steam
