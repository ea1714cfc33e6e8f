#pragma once
// Every scheme the game knows: the schemes of the shipped scheme list, and the players' own
// schemes (user schemes), which live in each player's save data. The list is loaded once while
// the game loads its script libraries; the set-up screens count, name and copy schemes, and the
// scheme editor adds, updates, deletes and saves user schemes. Free functions over module data,
// main thread only.
//
// The scheme list "scripts:/Scripts/Schemes/SchemeList.txt" is a resource-group file whose
// entries of "Type" "Scheme" each name a scheme file by its full path in "SchemeFile"; an
// entry's name (its HashName) is the scheme's name key. Hidden schemes are found only by name.
//
// A user scheme carries the name key of "UserScheme" (lookups by that key find nothing, without
// a report), its owner's gamer and an identifier of 0 or more, unique among the visible schemes
// and assigned afresh on every load. A gamer owns at most 20.
//
// Results of type Scheme are values. Shared ones share the listed scheme's tree; copies carry a
// deep copy with no owner, kSource_Copy and the listed scheme's name key and identifier. A failed
// lookup gives the invalid scheme (no tree, kSource_Invalid).

#include "Grubs/Match/Scheme.h"
#include "Grubs/Match/SchemeTypes.h"

#include "QelScript/Datum.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>

namespace SchemeMan {

inline constexpr uint32_t kMaxUserSchemesPerGamer = 20;

// ---- Loading and shutting down ------------------------------------------------------------------
// Starts the value mappings and reads the list through the resource-group manager.
void LoadSchemeList();
void Shutdown();

// ---- Queries ----------------------------------------------------------------------------------
uint32_t GetNumSchemes(uint32_t Type);
Scheme GetScheme(uint32_t Type, uint32_t Index);
XString GetSchemeName(uint32_t Type, uint32_t Index);
bool IsListScheme(uint32_t Type, uint32_t Index);
bool IsSchemeEditable(uint32_t Type, uint32_t Index);
bool IsAvailableInCrewGames(uint32_t Type, uint32_t Index);
// The first scheme of the type named "Scheme.Deathmatch.Beginner"; -1 when none.
int32_t FindDefaultSchemeIndex(uint32_t Type);
uint32_t GetNumVisibleSchemes();
Scheme GetNamedScheme(uint32_t NameKey);
// Whether a hidden scheme of the list has the name key (without a report when none has).
bool IsHiddenScheme(uint32_t NameKey);
// Names match byte for byte, or when the text is the localised text of the scheme's name.
bool IsListSchemeName(const char* pszText);
bool SchemeNameExists(const char* pszText);
// 1 to 16 characters, no space or tab at either end, no '%' and no '"'.
bool IsValidSchemeName(const char* pszText);
uint32_t CountUserSchemes(uint32_t Peep);
bool CanAddUserScheme(uint32_t Peep);
int32_t GetUnusedUserSchemeID();

// ---- Copies -----------------------------------------------------------------------------------
Scheme CloneScheme(uint32_t Type, uint32_t Index);
Scheme CloneVisibleScheme(uint32_t Index);
Scheme CloneDefaultScheme();
Scheme CloneNamedScheme(uint32_t NameKey);
Scheme CloneNamedScheme(const char* pszName);
// By the stored "Name", exactly; the invalid scheme without a report when none has it.
Scheme CloneSchemeByName(const char* pszText);
// The scheme each match set-up starts from for a round type.
Scheme CloneUnrankedGameScheme(uint32_t Type);
Scheme CloneQuickGameScheme(uint32_t Type);
Scheme CloneRankedGameScheme(uint32_t Type);
Scheme CloneRankedCrewGameScheme(uint32_t Type);

// ---- User schemes -----------------------------------------------------------------------------
// Adds a user scheme of the peep's gamer made from the tree (shared, not copied).
void AddUserScheme(uint32_t Peep, QelScript::Datum* pDatum);
// An edited copy of a list scheme becomes a new user scheme; an edited copy of a user scheme
// replaces that scheme, keeps its identifier and moves to the list of its (new) game type.
void UpdateUserScheme(uint32_t Peep, const Scheme& UserScheme);
// Removes the peep's own scheme with the scheme's identifier.
void DeleteUserScheme(uint32_t Peep, const Scheme& UserScheme);
void RemoveUserSchemes(uint32_t Peep);
// Writes deep copies of the peep's schemes into its save data and starts the save: S_OK when
// the save started, E_FAIL when the save manager is busy (or missing) and nothing was saved.
HRESULT SaveUserSchemes(uint32_t Peep);

}  // namespace SchemeMan
