#include "port/steam/LocalIdentity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using port::steam::LocalIdentityOf;

constexpr uint64_t kIndividualHigh = 0x0110000100000000ull;

TEST(LocalIdentityTest, TheSettingsWinAndTheIdIsAStableIndividualAccount)
{
    const auto plain = LocalIdentityOf("/home/ann/salvo", "ann", nullptr, nullptr);
    EXPECT_EQ(plain.personaName, "ann");
    EXPECT_EQ(plain.uSteamId & 0xFFFFFFFF00000000ull, kIndividualHigh);
    EXPECT_EQ(plain.uSteamId, LocalIdentityOf("/home/ann/salvo", "ann", nullptr, nullptr).uSteamId) << "stable";

    const struct
    {
        const char* pszFolder;
        const char* pszUser;
    } others[] = {{"/home/ann/salvo2", "ann"}, {"/home/ann/salvo", "bob"}, {"/home/ann/salv", "oann"}};
    for (const auto& other : others)
        EXPECT_NE(LocalIdentityOf(other.pszFolder, other.pszUser, nullptr, nullptr).uSteamId, plain.uSteamId)
            << other.pszFolder << " " << other.pszUser;

    const struct
    {
        const char* pszName;
        const char* pszId;
        const char* pszWantName;
        uint64_t uWantId;  // 0: the folder's own id
    } settings[] = {
        {"Player One", "76561198000000001", "Player One", 76561198000000001ull},
        {"", "", "ann", 0},
        {nullptr, "0", "ann", 0},
        {nullptr, "12ab", "ann", 0},
        {nullptr, "-5", "ann", 0},
        {nullptr, "99999999999999999999999", "ann", 0},
    };
    for (const auto& setting : settings) {
        const auto identity = LocalIdentityOf("/home/ann/salvo", "ann", setting.pszName, setting.pszId);
        EXPECT_EQ(identity.personaName, setting.pszWantName) << setting.pszId;
        EXPECT_EQ(identity.uSteamId, setting.uWantId ? setting.uWantId : plain.uSteamId) << setting.pszId;
    }
}

TEST(LocalIdentityTest, TheCountryIsTheLocalesTerritoryInUpperCaseOrNone)
{
    const struct
    {
        const char* pszLocale;
        const char* pszCountry;
    } cases[] = {
        {"de_AT.UTF-8", "AT"}, {"en_gb", "GB"}, {"sr_RS@latin", "RS"}, {"C", ""}, {"POSIX", ""},
        {"en", ""},            {"en_123", ""},  {"en_G.UTF-8", ""},    {"", ""}, {nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(port::steam::LocalCountryOf(c.pszLocale), c.pszCountry) << (c.pszLocale ? c.pszLocale : "(null)");
}

}  // namespace
