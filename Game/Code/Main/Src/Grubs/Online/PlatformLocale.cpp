/*
 * Asks Steam for the game's language and the player's country; without the Steam interface both
 * return false and leave the argument untouched, and a null answer becomes an empty string.
 */
#include "Grubs/Online/Platform.h"

#include "port/steam/SteamApi.h"

namespace Platform {

bool GetGameLanguage(XString& Name)
{
    ISteamApps* pApps = SteamApps();
    if (!pApps) return false;
    const char* pszLanguage = pApps->GetCurrentGameLanguage();
    Name = pszLanguage ? pszLanguage : "";
    return true;
}

bool GetCountryCode(XString& Code)
{
    ISteamUtils* pUtils = SteamUtils();
    if (!pUtils) return false;
    const char* pszCountry = pUtils->GetIPCountry();
    Code = pszCountry ? pszCountry : "";
    return true;
}

}  // namespace Platform
