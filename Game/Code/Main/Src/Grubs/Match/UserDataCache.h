#pragma once
// The teams in memory: the working team of each local person (read from that person's save) and
// the computer teams of the AI stable ("scripts:/AIStables.txt"), each under its TeamToken.
// Set-up screens take teams from here into match slots and team screens edit them here.
//
// A global lock count keeps the whole cache still (no entry added, removed or replaced while it is
// above 0), and each entry has a lock count of its own. The locks are counts for the game thread,
// not mutual exclusion. All misuse is reported and then ignored.
//
// The cache also keeps the table of creature classes and their front-end icons, and the rule by
// which team and creature names are accepted.

#include "Grubs/Users/Sibling.h"
#include "Grubs/Match/TeamToken.h"
#include "Grubs/Match/UserTeamData.h"

#include <cstdint>

namespace UserDataCache {

// ---- Tokens ---------------------------------------------------------------------------------
TeamToken MakePersonToken(uint32_t uPeepIndex);
TeamToken MakeAIToken(int32_t nAIIndex);
TeamToken MakeToken(int32_t nAIIndex, uint32_t uPeepIndex);
// The token of the person whose peep plays the sibling now: (peep, -1), with kInvalidPeep when no
// local user plays it.
TeamToken TokenFromSibling(const Sibling& sibling);

// ---- Locks ----------------------------------------------------------------------------------
void LockCache();
// Going below 0 is reported ("g_GlobalLock >= 0"); the count stays where it went.
void UnlockCache();
// Nothing happens for a token without an entry.
void LockUser(const TeamToken& Token);
void UnlockUser(const TeamToken& Token);

// ---- Entries --------------------------------------------------------------------------------
// Appends the team under the token; a token already present replaces that entry's team, unless
// the entry is locked (either way reported).
void AddUser(const UserTeamData& Team, const TeamToken& Token);
void RemoveUser(const TeamToken& Token);
// Removes every entry that is not locked; locked ones are reported and kept.
void RemoveAllUsers();
// Replaces the team of a person's existing entry.
void SetWorkingTeam(const UserTeamData& Team, const TeamToken& Token);
// The cached team under the token, or null. Valid until the cache next changes.
UserTeamData* FindTeam(const TeamToken& Token);
uint32_t CountAITeams();
// Builds the peep's working team afresh from the save of its gamer's current sibling and adds
// it under (peep, -1).
void ResetWorkingTeam(uint32_t uPeepIndex);

// ---- AI stable ------------------------------------------------------------------------------
// Reads "scripts:/AIStables.txt" once and adds its teams, every child of the root in order, under
// MakeAIToken(index); does nothing more while the cache holds computer teams.
void LoadAIStables();
// Lets the tree go; the teams stay in the cache.
void ReleaseAIStables();

// ---- Names and classes ----------------------------------------------------------------------
// The front-end icon of a creature class (case matters); null for any other name.
const char* FindClassIcon(const char* pszClass);
// The same with "FEPlayerSlotEmpty" for any other name.
const char* GetClassIcon(const char* pszClass);
// At least one and at most uMaxLength characters (UTF-8 code points), no space or tab at either
// end, no '%' and no '"'.
bool IsValidName(const char* pszName, uint32_t uMaxLength);
bool IsValidTeamName(const char* pszName);
// Creature names follow the team names' rule.
bool IsValidGrubName(const char* pszName);

}  // namespace UserDataCache
