#pragma once
// The value tables of the scheme options, one per option kind: schemes turn the words of scheme
// files into values and back through them, the scheme editor steps its buttons through them, and
// landscape-object placement turns the densities "few", "some" and "lots" into counts. The
// tables live from Initialise (the scheme list manager's start) to Shutdown.
//
// Typed access names the table in the code: GetMapping<kSchemeValue_TurnTime>() is a
// ValueMap<uint8_t>. The untyped form serves code that walks the tables by index. Asked for
// while the tables are not built, or for an index out of range, both report and answer an empty
// table, whose lookups then report and answer zero.

#include "Grubs/Match/SchemeTypes.h"
#include "Grubs/Game/ValueMap.h"

#include <cstdint>
#include <tuple>

enum eSchemeValue : uint32_t
{
    kSchemeValue_GameType,
    kSchemeValue_MineFuse,
    kSchemeValue_OnOff,  // "AvailableInCrewGames", "Replays", "ArtilleryMode", "ShowRoundTime"
    kSchemeValue_NumRopeSwings,
    kSchemeValue_NumTeleportGunSwings,
    kSchemeValue_WaterRiseRate,
    kSchemeValue_SuddenDeathType,
    kSchemeValue_HealthInCrate,
    kSchemeValue_Mines,
    kSchemeValue_Barrels,
    kSchemeValue_Magnets,
    kSchemeValue_SentryGuns,
    kSchemeValue_DynamicWater,
    kSchemeValue_PhysicsObjects,
    kSchemeValue_GrubHealth,
    kSchemeValue_RetreatTime,  // also the rope's "retreat"
    kSchemeValue_CratesPerTurn,
    kSchemeValue_HealthCrateChance,
    kSchemeValue_WeaponCrateChance,
    kSchemeValue_UtilityCrateChance,
    kSchemeValue_CoinChance,
    kSchemeValue_RoundsToWin,
    kSchemeValue_RoundTime,
    kSchemeValue_TurnTime,
    kSchemeValue_SelectGrub,
    kSchemeValue_TeleportIn,
    kSchemeValue_GrubMove,  // no key: the editor shows "ArtilleryMode" inverted through it
    kSchemeValue_DudMines,
    kSchemeValue_FallDamage,
    kSchemeValue_IndestructibleTerrain,
    kSchemeValue_RestrictedGirders,
    kSchemeValueCount,
};

// The value type of each table, in eSchemeValue order.
using SchemeValueTypes = std::tuple<eRoundType, uint8_t, bool, uint8_t, uint8_t, float, eSuddenDeathType, uint8_t,
                                    uint8_t, uint8_t, uint8_t, uint8_t, bool, uint8_t, uint32_t, uint8_t, uint8_t,
                                    uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, bool, bool, bool,
                                    bool, bool, bool, bool>;
static_assert(std::tuple_size_v<SchemeValueTypes> == kSchemeValueCount);

template <eSchemeValue Index>
using SchemeValueType = std::tuple_element_t<Index, SchemeValueTypes>;

namespace SchemeValueMapping {

// Builds the tables; a second call is reported ("!g_bInitialised") and changes nothing.
void Initialise();
// Destroys the tables; nothing when they are not built.
void Shutdown();

// The table, or null after a report.
const ValueMapBase* FindMapping(eSchemeValue Index);

inline const ValueMapBase& GetMapping(eSchemeValue Index)
{
    static const ValueMap<bool> s_Empty(nullptr, 0);
    const ValueMapBase* pMap = FindMapping(Index);
    return pMap ? *pMap : s_Empty;
}

template <eSchemeValue Index>
const ValueMap<SchemeValueType<Index>>& GetMapping()
{
    static const ValueMap<SchemeValueType<Index>> s_Empty(nullptr, 0);
    const ValueMapBase* pMap = FindMapping(Index);
    return pMap ? static_cast<const ValueMap<SchemeValueType<Index>>&>(*pMap) : s_Empty;
}

}  // namespace SchemeValueMapping
