#include "port/steam/LocalIdentity.h"

#include "port/win32/UserName.h"

#include "XBase/StaticSettings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::string MakeLocalGameLanguage()
{
    const char* pszSetting = GetStaticSettingText("Platform.GameLanguage");
    if (!pszSetting || !*pszSetting) return "english";
    std::string language(pszSetting);
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

std::string MakeLocalCountry()
{
    if (const char* pszSetting = GetStaticSettingText("Platform.Country"); pszSetting && *pszSetting) return pszSetting;
    for (const char* pszVariable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* pszValue = std::getenv(pszVariable); pszValue && *pszValue) return LocalCountryOf(pszValue);
    return {};
}

std::string LocalCountryOf(const char* pszLocale)
{
    const char* pszTerritory = pszLocale ? std::strchr(pszLocale, '_') : nullptr;
    if (!pszTerritory) return {};
    ++pszTerritory;
    const size_t uLength = std::strcspn(pszTerritory, ".@");
    if (uLength != 2) return {};
    std::string country;
    for (size_t i = 0; i < uLength; ++i) {
        const auto c = static_cast<unsigned char>(pszTerritory[i]);
        if (!std::isalpha(c)) return {};
        country += static_cast<char>(std::toupper(c));
    }
    return country;
}

}  // namespace port::steam
