#pragma once
// The value tables of the front end's other multi-state buttons (lobby, leaderboards, settings,
// crew screens). They live while the front end runs: Initialise at its start, Shutdown at its end.
//
// Each table is named in the calling code, never computed at run time:
//   const ValueMap<bool>& onOff = ButtonValueMapping::GetMapping<kButtonValue_OnOff>();
// The friend-slot tables are reached through GetFriendSlotsMapping only. Asked for while the
// tables are not built, a table is reported and answered empty.

#include "Grubs/Match/SchemeTypes.h"
#include "Grubs/Game/ValueMap.h"

#include <cstdint>
#include <tuple>

// The leaderboard screen's filter, category and time scale, and the HUD's equipment panel layout:
// their screens take these types over.
enum eLeaderboardFilter : uint32_t
{
    kLeaderboardFilter_Friends = 0,
    kLeaderboardFilter_MyScore = 1,
    kLeaderboardFilter_All = 2,
};

enum eLeaderboardCategory : uint32_t
{
    kLeaderboardCategory_Campaign = 0,
    kLeaderboardCategory_Online = 1,
};

enum eLeaderboardTimeScale : uint32_t
{
    kLeaderboardTimeScale_Weekly = 0,
    kLeaderboardTimeScale_Monthly = 1,
    kLeaderboardTimeScale_AllTime = 2,
};

// The numbers of the HUD's equipment panel layouts; team records store them.
enum eEquipPanelType : uint32_t
{
};

enum eButtonValue : uint32_t
{
    kButtonValue_MicMode,
    kButtonValue_RoundType,
    kButtonValue_MaxPlayers,
    kButtonValue_FriendSlots2,
    kButtonValue_FriendSlots3,
    kButtonValue_FriendSlots4,
    kButtonValue_OnOff,
    kButtonValue_GuestProfile,
    kButtonValue_LeaderboardFilter,
    kButtonValue_LeaderboardCategory,
    kButtonValue_LeaderboardTimeScale,
    kButtonValue_InviteFilter,
    kButtonValue_Class,
    kButtonValue_Tick,
    kButtonValue_EmblemColour,
    kButtonValue_GameSettings0,
    kButtonValue_GameSettings1,  // the equipment panel type
    kButtonValue_GameSettings2,
    kButtonValue_GameSettings3,
    kButtonValueCount,
};

// The value type of each table, in eButtonValue order.
using ButtonValueTypes =
    std::tuple<uint32_t, eRoundType, uint8_t, uint8_t, uint8_t, uint8_t, bool, const char*, eLeaderboardFilter,
               eLeaderboardCategory, eLeaderboardTimeScale, bool, const char*, bool, uint8_t, bool, eEquipPanelType,
               bool, bool>;
static_assert(std::tuple_size_v<ButtonValueTypes> == kButtonValueCount);

template <eButtonValue Index>
using ButtonValueType = std::tuple_element_t<Index, ButtonValueTypes>;

namespace ButtonValueMapping {

// Builds the tables not built yet.
void Initialise();
// Destroys the tables, reporting ("g_Mappings[Index]") any that is not there.
void Shutdown();

// The table, or null after a report.
const ValueMapBase* FindMapping(eButtonValue Index);

template <eButtonValue Index>
const ValueMap<ButtonValueType<Index>>& GetMapping()
{
    static_assert(Index != kButtonValue_FriendSlots2 && Index != kButtonValue_FriendSlots3 &&
                      Index != kButtonValue_FriendSlots4,
                  "the friend-slot tables are chosen by GetFriendSlotsMapping");
    static const ValueMap<ButtonValueType<Index>> s_Empty(nullptr, 0);
    const ValueMapBase* pMap = FindMapping(Index);
    return pMap ? static_cast<const ValueMap<ButtonValueType<Index>>&>(*pMap) : s_Empty;
}

// The friend slots that a match of at most uMaxSlots players offers: 2, 3 or 4. Another count is
// reported and taken as the nearest of them.
const ValueMap<uint8_t>& GetFriendSlotsMapping(uint8_t uMaxSlots);

}  // namespace ButtonValueMapping
