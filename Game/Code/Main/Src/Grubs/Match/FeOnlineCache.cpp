/*
 * Keeps the shared state of the online match in a single record, reached through Cache. SyncTeams
 * alone adds teams, for rivals the platform service lists, and drops those whose owner has left;
 * UpdateTeam then fills in a team that is already cached. FindTeam hands out pointers into the
 * team vector, so none may be kept across SyncTeams, RemoveTeam, ClearTeams or Reset. The scheme,
 * online entry and player list go in and out as copies.
 */
#include "Grubs/Match/FeOnlineCache.h"

#include "Grubs/Game/GameServices.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Match/MatchSpecTypes.h"

#include "XBase/QelAssert.h"

#include <optional>

namespace FeOnlineCache {

namespace {

struct OnlineCacheData
{
    OnlineEntryRecord Entry;
    std::vector<QelPlatform::Gamer> PlayerList;
    QelPtr<IXUnknown> pMatch;
    // Replaced whole: assigning a Scheme keeps the target's owner and source.
    std::optional<Scheme> MatchScheme{std::in_place};
    std::vector<UserTeamData> TeamCache;
    XString CrewBattleId;
    uint32_t GameType = kNetGame_None;
    uint32_t RoundType = 0;
};

// Made on first use, after the configuration-tree pools exist.
OnlineCacheData& Cache()
{
    static OnlineCacheData s_Data;
    return s_Data;
}

bool IsSameOwner(const UserTeamData& Team, const QelPlatform::Gamer& pGamer)
{
    return IsSameGamer(Team.GetOwner(), pGamer);
}

}  // namespace

// ---- Teams ----------------------------------------------------------------------------------------

uint8_t GetMaxColours()
{
    return Cache().RoundType == 1 ? 2 : 4;
}

// Picks the least used allowed colour, the lowest index on a tie. With four colours and teams
// holding 0, 0 and 1, the counts are 2, 1, 0, 0 and the answer is 2.
uint8_t ChooseColour()
{
    const uint8_t kMaxColours = GetMaxColours();
    uint32_t Uses[4] = {};
    for (const UserTeamData& team : Cache().TeamCache) {
        const uint8_t uColour = team.GetColourIndex();
        // 255 marks a team without a colour, so it counts towards none.
        if (uColour == 255) continue;
        if (uColour >= kMaxColours) {
            QelAssertFailed(__FILE__, __LINE__, "g_TeamCache[it].GetColourIndex() < kMaxColours");
            continue;
        }
        ++Uses[uColour];
    }
    for (uint32_t uUsage = 0; uUsage <= 3; ++uUsage)
        for (uint8_t uColour = 0; uColour < kMaxColours; ++uColour)
            if (Uses[uColour] == uUsage) return uColour;
    QELASSERT(!"no unused colour indices");
    // Reached only when each allowed colour has four or more teams, so at least 8 teams with two
    // colours or 16 with four; 4 lies outside both palettes.
    return 4;
}

void SyncTeams()
{
    std::vector<QelPlatform::Gamer> RivalList;
    // Without the service the list stays empty, and the steps below then remove all teams.
    if (const QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform))
        pPlatform->CollectRivals(RivalList);

    std::vector<UserTeamData>& teams = Cache().TeamCache;
    if (teams.size() > kMaxTeamsPerRound)
        QelAssertFailed(__FILE__, __LINE__, "g_TeamCache.GetTailSize() <= kMaxTeamsPerRound");
    if (RivalList.size() > kMaxTeamsPerRound)
        QelAssertFailed(__FILE__, __LINE__, "RivalList.GetTailSize() <= kMaxTeamsPerRound");

    std::vector<bool> FoundRivals(RivalList.size(), false);
    std::vector<bool> Matched(teams.size(), false);
    for (size_t uTeam = 0; uTeam < teams.size(); ++uTeam) {
        for (size_t Rival = 0; Rival < RivalList.size(); ++Rival) {
            if (!IsSameOwner(teams[uTeam], RivalList[Rival])) continue;
            QELASSERT(!FoundRivals[Rival]);
            FoundRivals[Rival] = true;
            Matched[uTeam] = true;
            break;
        }
    }

    // Going from the back keeps the lower indices in step with Matched, since erase shifts only
    // the teams behind the removed one.
    for (size_t uTeam = teams.size(); uTeam-- > 0;)
        if (!Matched[uTeam]) teams.erase(teams.begin() + static_cast<std::ptrdiff_t>(uTeam));

    // Newcomers are added after the erasing, so the colours of departed teams are free again, and
    // one by one, so each counts for the next: two rivals joining an empty cache get 0 and 1.
    for (size_t Rival = 0; Rival < RivalList.size(); ++Rival) {
        if (FoundRivals[Rival]) continue;
        UserTeamData joiner;
        joiner.SetOwner(RivalList[Rival]);
        joiner.SetColourIndex(ChooseColour());
        teams.push_back(joiner);
    }
}

void UpdateTeam(const UserTeamData* pTeam)
{
    QELASSERT(pTeam && "attempting to update a NULL team");
    if (!pTeam) return;
    UserTeamData* pCached = FindTeam(pTeam->GetOwner());
    // An older revision is ignored, while an equal one still overwrites.
    if (!pCached || pTeam->GetRevision() < pCached->GetRevision()) return;
    const uint8_t uCachedColour = pCached->GetColourIndex();
    *pCached = *pTeam;
    // The copy above replaced the colour too, so an update that carries none gets back the one the
    // cache held.
    if (pTeam->GetColourIndex() == 255) pCached->SetColourIndex(uCachedColour);
}

UserTeamData* FindTeam(const QelPlatform::Gamer& pGamer)
{
    for (UserTeamData& team : Cache().TeamCache)
        if (IsSameOwner(team, pGamer)) return &team;
    return nullptr;
}

void RemoveTeam(const QelPlatform::Gamer& pGamer)
{
    std::vector<UserTeamData>& teams = Cache().TeamCache;
    for (auto it = teams.begin(); it != teams.end(); ++it) {
        if (!IsSameOwner(*it, pGamer)) continue;
        teams.erase(it);
        return;
    }
}

uint32_t GetNumTeams()
{
    return static_cast<uint32_t>(Cache().TeamCache.size());
}

void ClearTeams()
{
    Cache().TeamCache.clear();
}

void Reset()
{
    // The game type, round type and online entry keep their values.
    OnlineCacheData& data = Cache();
    data.pMatch = nullptr;
    data.MatchScheme.emplace();
    data.TeamCache.clear();
    data.PlayerList.clear();
    data.CrewBattleId = XString();
}

// ---- Values ---------------------------------------------------------------------------------------

uint32_t GetGameType() { return Cache().GameType; }
void SetGameType(uint32_t uGameType) { Cache().GameType = uGameType; }
bool IsCrewGame() { return Cache().GameType == kNetGame_CrewRanked || Cache().GameType == kNetGame_CrewUnranked; }
uint32_t GetRoundType() { return Cache().RoundType; }
void SetRoundType(uint32_t uRoundType) { Cache().RoundType = uRoundType; }

QelPtr<IXUnknown> GetMatch() { return Cache().pMatch; }
void SetMatch(IXUnknown* pMatch) { Cache().pMatch = pMatch; }
Scheme GetScheme() { return *Cache().MatchScheme; }
// emplace destroys the held scheme before it builds the new one, so NewScheme must not refer to
// the cached scheme itself; the copy that GetScheme returns may be passed back in.
void SetScheme(const Scheme& NewScheme) { Cache().MatchScheme.emplace(NewScheme); }
OnlineEntryRecord GetOnlineEntry() { return Cache().Entry; }
void SetOnlineEntry(const OnlineEntryRecord& Entry) { Cache().Entry = Entry; }
XString GetCrewBattleId() { return Cache().CrewBattleId; }
void SetCrewBattleId(const char* pszBattleId) { Cache().CrewBattleId = pszBattleId; }
std::vector<QelPlatform::Gamer> GetPlayerList() { return Cache().PlayerList; }
void SetPlayerList(const std::vector<QelPlatform::Gamer>& Players) { Cache().PlayerList = Players; }

}  // namespace FeOnlineCache
