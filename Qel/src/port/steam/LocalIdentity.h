#pragma once
// Who the local Steam stand-in says the player is: one persona per run folder. The name is the
// setting "Platform.PersonaName" when the settings give it, else the logon name; the 64-bit id
// is the setting "Platform.PersonaId" when it gives one that is not 0, else an individual
// account (high word 0x01100001) whose low word is a stable hash of the run folder's real path
// and the logon name, so two users, or two run folders of one user, are two players.

#include <cstdint>
#include <string>

namespace port::steam {

struct LocalIdentity
{
    uint64_t uSteamId = 0;
    std::string personaName;
};

// The id of the individual account with the 32-bit account number.
constexpr uint64_t IndividualAccountId(uint32_t uAccount)
{
    return uint64_t{0x01100001} << 32 | uAccount;
}

// The rule over its inputs; a null setting is not set.
LocalIdentity LocalIdentityOf(const std::string& runFolder, const std::string& logonName, const char* pszNameSetting,
                              const char* pszIdSetting);
// The rule over this process: the current folder's real path, the logon name and the settings.
LocalIdentity MakeLocalIdentity();

// The game's language as the client says the player chose it: the setting
// "Platform.GameLanguage" in lower case when it is given, else "english" (the one language whose
// texts ship).
std::string MakeLocalGameLanguage();
// The player's country: the setting "Platform.Country" when it is given, else the territory of the
// system locale (LC_ALL, else LC_MESSAGES, else LANG: "de_AT.UTF-8" gives "AT").
std::string MakeLocalCountry();
// The two letters between the locale name's "_" and its ".", "@" or end, in upper case; the empty
// text for any other shape ("C", "POSIX", "en", "en_123").
std::string LocalCountryOf(const char* pszLocale);

}  // namespace port::steam
