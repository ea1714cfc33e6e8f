#pragma once
// The state of an online match that the lobby, game search, match creation and crew screens
// share while players meet: one team record per player of the match session, each with its own
// colour, kept in step with the session's rivals; the platform match object; the match's scheme;
// the players taken into the match being created; the crew battle identifier; and the online
// entry the player chose. Free functions over module data, main thread only.
//
// Team records arrive from peers. UpdateTeam replaces the cached team of the player the record
// itself names: whoever applies a received record must take the owner from the sender's
// identity, not from the record.

#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Match/Scheme.h"
#include "Grubs/Match/UserTeamData.h"

#include "XBase/IXUnknown.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace FeOnlineCache {

enum eNetGame : uint32_t
{
    kNetGame_None = 0,
    kNetGame_Ranked = 1,
    kNetGame_Unranked = 2,
    kNetGame_CrewRanked = 3,
    kNetGame_CrewUnranked = 4,
};

// The online entry the player chose; the screens that write and read it give the fields their
// meaning.
struct OnlineEntryRecord
{
    uint32_t Word1 = 0;
    uint32_t Word2 = 0;
    XString Text1;
    uint32_t Word3 = 0;
    XString Text2;
    XString Text3;
    uint32_t Word4 = 0;
    uint32_t Word5 = 0;
    uint32_t Word6 = 0;
};

// ---- Teams ------------------------------------------------------------------------------------
// Drops the teams of players who left the session (from the last to the first) and gives each
// rival without a team a new record with a fresh colour.
void SyncTeams();
// Takes a newer copy of a player's record: an older revision changes nothing; a record without a
// colour (255) keeps the cached colour.
void UpdateTeam(const UserTeamData* pTeam);
// The cached team of the gamer, or null. Valid only until the cache next changes.
UserTeamData* FindTeam(const QelPlatform::Gamer& pGamer);
void RemoveTeam(const QelPlatform::Gamer& pGamer);
// The lowest colour used by the fewest cached teams (reported and 4 when each is used 4 times
// or more).
uint8_t ChooseColour();
// Colours below this are valid: 2 in a fort match, else 4.
uint8_t GetMaxColours();
uint32_t GetNumTeams();
// Empties the teams, keeping their storage.
void ClearTeams();
// Drops the match object, resets the scheme, empties the teams and the player list and clears
// the crew battle identifier.
void Reset();

// ---- Values -----------------------------------------------------------------------------------
uint32_t GetGameType();
void SetGameType(uint32_t uGameType);
bool IsCrewGame();
// 0 death match, 1 fort match, 2 racing, 3 classic, 4 any.
uint32_t GetRoundType();
void SetRoundType(uint32_t uRoundType);

QelPtr<IXUnknown> GetMatch();
void SetMatch(IXUnknown* pMatch);
Scheme GetScheme();
void SetScheme(const Scheme& NewScheme);
OnlineEntryRecord GetOnlineEntry();
void SetOnlineEntry(const OnlineEntryRecord& Entry);
XString GetCrewBattleId();
void SetCrewBattleId(const char* pszBattleId);
// The players taken into the match being created; its length is the lobby's "SlotsTaken".
std::vector<QelPlatform::Gamer> GetPlayerList();
void SetPlayerList(const std::vector<QelPlatform::Gamer>& Players);

}  // namespace FeOnlineCache
