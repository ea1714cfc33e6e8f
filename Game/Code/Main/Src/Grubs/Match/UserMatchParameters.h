#pragma once
// What the players chose for the next match, before the match builder turns it into the match
// specification: up to four team slots, each slot's colour (slots of one colour play as one
// alliance), the scheme, the game type and play mode, and the settings the set-up, lobby and
// search screens publish for online matchmaking. Free functions over module data, main thread
// only; nothing here is touched by a running match.
//
// A slot is one of three kinds: a computer team (IsAI), a person's team (its team reference,
// GetOwnerData, is valid) or a guest's team (no team reference; it records the guest's user slot
// and the team reference of the person who brought the guest).
//
// Misuse (a slot out of range, a full slot set) is reported and answered with a fixed fallback.

#include "Grubs/Match/MatchSpecTypes.h"
#include "Grubs/Match/Scheme.h"
#include "Grubs/Users/Sibling.h"
#include "Grubs/Match/TeamToken.h"
#include "Grubs/Match/UserTeamData.h"

#include "XBase/XString.h"

#include <cstdint>

namespace UserMatchParameters {

struct MatchTeamData
{
    uint8_t NumTeams = 0;      // slots in use, at most kMaxTeamsPerRound
    uint8_t NumAlliances = 0;  // refreshed by RecountAlliances
    UserTeamData Teams[kMaxTeamsPerRound];
};

// Online matchmaking: g_OnlineMatchType values.
enum eOnlineMatchType : int32_t
{
    kOnlineMatch_None = 0,
    kOnlineMatch_Ranked = 1,
    kOnlineMatch_Unranked = 2,
    kOnlineMatch_CrewLeague = 3,
    kOnlineMatch_CrewGrudge = 4,
};

extern MatchTeamData g_MatchTeamData;

// Every value back at its start-up state: empty slots holding default team records, no scheme.
void Reset();

// ---- Slot set ---------------------------------------------------------------------------------
void ClearSlots();
uint8_t GetNumTeams();
bool IsSlotInUse(uint8_t Slot);
UserTeamData* GetTeam(uint8_t Slot);
void SetTeam(uint8_t Slot, const UserTeamData& Team);
// Copies the record into the next slot as a person's or guest's team (never a computer team);
// a colour of 255 is replaced by a free one. False when all slots are in use.
bool AddTeam(const UserTeamData& Team);
void AddPersonTeam(const Sibling& sibling, const UserTeamData& Team);
void AddGuestTeam(const UserTeamData& Team, uint32_t uGuestPeep, const Sibling& GuestOwner);
// A computer team always gets a free colour.
void AddAITeam(const UserTeamData& Team, const char* pszAILevel, const TeamToken& Token);
// A person's slot takes the guests that person brought with it.
void RemoveSlot(uint8_t SlotToRemove);
// Moves the later slots down; a slot not in use is reported and nothing changes.
void RemoveSlotAt(uint8_t Slot);

// ---- Slot queries -----------------------------------------------------------------------------
QelPlatform::Gamer GetSlotGamer(uint8_t Slot);
bool IsSlotAI(uint8_t Slot);
bool IsSlotGuest(uint8_t Slot);
Sibling GetSlotOwnerData(uint8_t Slot);
Sibling GetSlotGuestOwner(uint8_t Slot);
uint32_t GetSlotGuestPeep(uint8_t Slot);
XString GetSlotTeamName(uint8_t Slot);
uint8_t GetSlotNumGrubs(uint8_t Slot);
// More than kMaxVersusGameGrubs stores kMaxVersusGameGrubs.
void SetSlotNumGrubs(uint8_t Slot, uint8_t NumGrubs);
const UserGrubEntry* GetSlotGrub(uint8_t Slot, uint8_t ActiveGrub);
// The slots in use sharing this slot's colour, itself included.
uint32_t GetAllianceSize(uint8_t Slot);

// ---- Colours ----------------------------------------------------------------------------------
// The team colour tables' words; 0xFF000000 for a slot not in use.
uint32_t GetSlotColour(uint8_t Slot);
uint32_t GetSlotDarkColour(uint8_t Slot);
uint32_t GetSlotLightColour(uint8_t Slot);
uint32_t GetAllianceColour(uint8_t Alliance);
uint32_t GetAllianceDarkColour(uint8_t Alliance);
uint32_t GetAllianceLightColour(uint8_t Alliance);

// ---- Alliances --------------------------------------------------------------------------------
// NumAlliances := the number of distinct colours among the slots in use (255 counts as one of
// its own).
void RecountAlliances();
// The distinct colours 0 to 3 among the slots in use, without storing it.
uint8_t CountAlliances();
// The lowest colour no slot in use has, among 2 in the fort game and 4 otherwise; when all are
// taken, the slot index modulo that number.
uint8_t PickFreeColour(uint8_t SlotIndex);

// ---- Values -----------------------------------------------------------------------------------
void SetScheme(Scheme NewScheme);
Scheme& GetScheme();
// 0 death match, 1 fort game, 2 racing, 3 classic.
uint32_t GetGameType();
void SetGameType(uint32_t uGameType);
// Copied into every round: 0 normal, 1 training, 2 campaign, 3 time attack, 4 playable intro.
uint32_t GetPlayMode();
void SetPlayMode(uint32_t uPlayMode);
bool GetLandGenDisabled();
void SetLandGenDisabled(bool bDisabled);
uint8_t GetOnlineSlotCount();
void SetOnlineSlotCount(uint8_t uCount);

// Online matchmaking, published by the screens as "MaxWins", "MinSlots", "MaxSlots", "PubSlots",
// "PriSlots", "MaxMembersPerCrew", "MaxCrews", "RoundType" (4: any) and "GameType".
int32_t GetMaxWins();
void SetMaxWins(int32_t nValue);
int32_t GetMinSlots();
void ResetMinSlots();
int32_t GetMaxSlots();
void SetMaxSlots(int32_t nValue);
int32_t GetPubSlots();
void SetPubSlots(int32_t nValue);
int32_t GetPriSlots();
void SetPriSlots(int32_t nValue);
int32_t GetMaxMembersPerCrew();
void ResetMaxMembersPerCrew();
int32_t GetMaxCrews();
void ResetMaxCrews();
int32_t GetRoundType();
void SetRoundType(int32_t nValue);
int32_t GetOnlineMatchType();
void SetOnlineMatchType(int32_t nValue);
bool IsCrewMatch();

}  // namespace UserMatchParameters
