#pragma once
// What the round-end screen of an online match uses of the game server's web services: a gamer's
// login, the round's battle report ("EndBattle") and, from the server data cache, the outcome of a
// crew battle ("QueryCrewBattle"). Each call answers at once and is asked again on a later frame
// while its work is under way. The web services implement it as the class CLSID_OnlineResults;
// without it the screen reports once that nothing reports the round's result.

#include "QelPlatform/Gamer.h"

#include "XBase/IXUnknown.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr GUID CLSID_OnlineResults = QelMakeGuid("{C9461EB8-9566-4B10-A107-A48FE65EEFC4}");
inline constexpr GUID IID_IOnlineResults = QelMakeGuid("{672CF97B-C16F-4B5B-ACF3-462B459FF254}");

class IOnlineResults : public IXUnknown
{
public:
    static constexpr uint32_t kLogin_LoggingIn = 1;
    static constexpr uint32_t kLogin_LoggedIn = 4;
    static constexpr int32_t kPost_Done = 0;
    static constexpr int32_t kPost_Failed = -1;
    static constexpr int32_t kPost_Refused = -2;
    static constexpr int32_t kData_Ready = 1;
    static constexpr int32_t kData_Failed = -1;

    // The body of a battle report: text keys and their values, in order.
    using Body = std::vector<std::pair<std::string, std::string>>;

    // The gamer's login state: kLogin_LoggingIn, kLogin_LoggedIn, or another value while the gamer
    // is not logged in.
    virtual uint32_t GetLoginState(const QelPlatform::Gamer& gamer) = 0;
    // Starts the gamer's login (with the gamer's online identity and name).
    virtual void LogIn(const QelPlatform::Gamer& gamer) = 0;
    // "EndBattle" for the gamer about the battle, with the body; asked again with the same body
    // while it is in flight: kPost_Done, kPost_Failed or kPost_Refused once it has ended.
    virtual int32_t EndBattle(const QelPlatform::Gamer& gamer, const char* pszBattle, const Body& body) = 0;
    // "QueryCrewBattle" through the data cache: kData_Ready with the answer's "WinningCrewID" and
    // "PointsAwarded" texts, kData_Failed, or another value while it is fetched.
    virtual int32_t QueryCrewBattle(const QelPlatform::Gamer& gamer, const char* pszBattle, std::string& winningCrew,
                                    std::string& pointsAwarded) = 0;
    // Drops the cached "QueryCrewBattle" answer, so that the next query asks the server again.
    virtual void ForgetCrewBattle(const QelPlatform::Gamer& gamer, const char* pszBattle) = 0;
};
