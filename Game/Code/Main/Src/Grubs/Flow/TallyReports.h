#pragma once
// What leaves the match from its tallies (TallyMan.h): the metrics of the makers' analytics
// service (the application's analytics manager, made on first use), counters in each local
// gamer's save data, progress and achievement checks, and the online battle report's events.
//
// Reports pair local user slot s with team s of the match specification and run s = 3 down to 0;
// a slot without a gamer, or one that names no team of the match, is left out. Online events and
// one online metric need the platform's session check. Offline, a round report goes only to the
// slot whose gamer owns the save data (hot-seat players share one machine).

#include "XBase/XString.h"

#include <cstdint>

namespace QelPlatform {
class Gamer;
}
class TallyMan;

namespace TallyReports {

// "Offline", "Online", or "CrewMatch" for the crew match kinds 3 and 4.
XString ModeText();
// Online: the round's game type name and the match kind ("DeathMatch Quick", "Classic Ranked");
// offline: the game type and the play mode ("Racing TimeAttack"), or "Campaign" for a mission.
XString MatchTypeText();

// Adds the amount to the gamer's save counter and answers the new value. A failed write is
// reported ("XSUCCEEDED(hRes)") and the sum goes on; a gamer without save data here counts
// nothing and answers the amount.
int32_t AddToSaveCounter(const QelPlatform::Gamer& pGamer, const char* pszCounter, int32_t nAmount);

// The round's scheme, sent once a match as group texts.
void ReportScheme(TallyMan& tallies);
void SaveEnemyKills(const TallyMan& tallies);
void ReportRound(TallyMan& tallies);
void ReportTurn(const TallyMan& tallies);
void ReportGadgetUsed(int32_t nGrub, int32_t nTallyIndex);
void ReportPlayTime(const TallyMan& tallies, const QelPlatform::Gamer& pGamer);
void ReportRageQuit(const TallyMan& tallies);
void ReportRetry(const TallyMan& tallies);
// Resets the play start time to now.
void ReportRestart(TallyMan& tallies);
void ReportMissionCompleted(const QelPlatform::Gamer& pGamer, uint32_t uTime);

// The mission medal of a completion time against its three limits: 1 at most the third (the
// fastest), 2 at most the second, 3 at most the first, 0 (none) beyond or for a time of 0.
uint32_t MedalOfTime(uint32_t uTime, uint32_t uFirstLimit, uint32_t uSecondLimit, uint32_t uThirdLimit);

}  // namespace TallyReports
