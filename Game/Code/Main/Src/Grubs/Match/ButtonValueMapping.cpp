/*
 * Builds the tables that tie a button's choices to an icon, a label, a word and a typed value, and
 * hands them out by eButtonValue. Initialise turns the constant entry arrays into ValueMap objects
 * held by g_Mappings, and Shutdown destroys them. FindMapping returns the untyped base, so its
 * caller has to know which value type belongs to the index. Lookups belong between Initialise and
 * Shutdown, and a pointer from one must not be used after Shutdown.
 */
#include "Grubs/Match/ButtonValueMapping.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <memory>

namespace ButtonValueMapping {

namespace {

// One owning slot for each eButtonValue, null before Initialise and after Shutdown.
std::unique_ptr<ValueMapBase> g_Mappings[kButtonValueCount];

// Entries: icon, label, word, value.
constexpr ValueMapEntry<uint32_t> kMicModeEntries[] = {
    {130, "", "", 3},
    {129, "", "", 0},
};
constexpr ValueMapEntry<eRoundType> kRoundTypeEntries[] = {
    {18, "", "", kRoundType_Deathmatch},
    {17, "", "", kRoundType_Vuzoz},
};
constexpr ValueMapEntry<uint8_t> kMaxPlayersEntries[] = {
    {19, "", "", 2},
    {20, "", "", 3},
    {21, "", "", 4},
};
// In the three friend slot tables the last value is the full number of slots and the one just
// below it is left out: 0 and 2, then 0, 1 and 3, then 0, 1, 2 and 4. The icons count positions,
// so icon 14 means 2 here but 1 in the other two.
constexpr ValueMapEntry<uint8_t> kFriendSlots2Entries[] = {
    {13, "", "", 0},
    {14, "", "", 2},
};
constexpr ValueMapEntry<uint8_t> kFriendSlots3Entries[] = {
    {13, "", "", 0},
    {14, "", "", 1},
    {15, "", "", 3},
};
constexpr ValueMapEntry<uint8_t> kFriendSlots4Entries[] = {
    {13, "", "", 0},
    {14, "", "", 1},
    {15, "", "", 2},
    {16, "", "", 4},
};
constexpr ValueMapEntry<bool> kButtonOnOffEntries[] = {
    {0, "Gui.Common.On", "", true},
    {0, "Gui.Common.Off", "", false},
};
constexpr ValueMapEntry<const char*> kGuestProfileEntries[] = {
    {0, "1", "", "Hatchling"}, {0, "2", "", "Crawler"},  {0, "3", "", "Burrower"},
    {0, "4", "", "Tunneller"}, {0, "5", "", "Devourer"},
};
constexpr ValueMapEntry<eLeaderboardFilter> kLeaderboardFilterEntries[] = {
    {0, "Gui.Leaderboards.Filter.Friends", "", kLeaderboardFilter_Friends},
    {0, "Gui.Leaderboards.Filter.MyScore", "", kLeaderboardFilter_MyScore},
    {0, "Gui.Leaderboards.Filter.All", "", kLeaderboardFilter_All},
};
// Values 1 and 2 share the online label.
constexpr ValueMapEntry<eLeaderboardCategory> kLeaderboardCategoryEntries[] = {
    {0, "Gui.Leaderboards.Category.Campaign", "", kLeaderboardCategory_Campaign},
    {0, "Gui.Leaderboards.Category.Online", "", kLeaderboardCategory_Online},
    {0, "Gui.Leaderboards.Category.Online", "", static_cast<eLeaderboardCategory>(2)},
};
constexpr ValueMapEntry<eLeaderboardTimeScale> kLeaderboardTimeScaleEntries[] = {
    {0, "Gui.Leaderboards.TimeScale.Weekly", "", kLeaderboardTimeScale_Weekly},
    {0, "Gui.Leaderboards.TimeScale.Monthly", "", kLeaderboardTimeScale_Monthly},
    {0, "Gui.Leaderboards.TimeScale.AllTime", "", kLeaderboardTimeScale_AllTime},
};
constexpr ValueMapEntry<bool> kInviteFilterEntries[] = {
    {0, "Gui.Crews.Invite.ShowAll", "", true},
    {0, "Gui.Crews.Invite.ShowValid", "", false},
};
constexpr ValueMapEntry<const char*> kClassEntries[] = {
    {0, "FEPlayerSlot01", "", "Heavy"},     {0, "FEPlayerSlot02", "", "Soldier"}, {0, "FEPlayerSlot03", "", "Scout"},
    {0, "FEPlayerSlot04", "", "Scientist"}, {0, "FEPlayerSlotEmpty", "", "Any"},
};
// The only table here whose entries fill the word as well as the label.
constexpr ValueMapEntry<bool> kTickEntries[] = {
    {0, "FETick", "on", true},
    {0, "FEPlayerSlotEmpty", "off", false},
};
constexpr ValueMapEntry<uint8_t> kEmblemColourEntries[] = {
    {0, "Light Grey", "", 0}, {0, "Med Grey", "", 1}, {0, "Dark Grey", "", 2}, {0, "Blue", "", 3},
    {0, "Red", "", 4},        {0, "Yellow", "", 5},   {0, "Orange", "", 6},    {0, "Green", "", 7},
    {0, "Pink", "", 8},       {0, "Brown", "", 9},    {0, "Purple", "", 10},
};
// The game settings' labels show while no value-icon sheet is shipped.
constexpr ValueMapEntry<bool> kGameSettings0Entries[] = {
    {132, "Gui.Common.On", "", true},
    {131, "Gui.Common.Off", "", false},
};
constexpr ValueMapEntry<eEquipPanelType> kGameSettings1Entries[] = {
    {137, "Gui.GameSettings.PanelModern", "", static_cast<eEquipPanelType>(0)},
    {138, "Gui.GameSettings.PanelClassic", "", static_cast<eEquipPanelType>(1)},
};
constexpr ValueMapEntry<bool> kGameSettings2Entries[] = {
    {136, "Gui.Common.On", "", true},
    {135, "Gui.Common.Off", "", false},
};
constexpr ValueMapEntry<bool> kGameSettings3Entries[] = {
    {134, "Gui.Common.On", "", true},
    {133, "Gui.Common.Off", "", false},
};

// A table already there is kept: screens hold pointers to the tables while the front end runs.
template <eButtonValue Index, size_t N>
void MakeButtonTable(const ValueMapEntry<ButtonValueType<Index>> (&entries)[N], const char* pszUnits = nullptr)
{
    // The entry type comes from ButtonValueType<Index>, so an array with the wrong value type for
    // its index does not compile. Casts from the base back to the typed table rely on this.
    if (!g_Mappings[Index]) g_Mappings[Index] = std::make_unique<ValueMap<ButtonValueType<Index>>>(entries, pszUnits);
}

}  // namespace

// Each index below kButtonValueCount needs its line here, because FindMapping and Shutdown assert
// on an empty slot.
void Initialise()
{
    MakeButtonTable<kButtonValue_MicMode>(kMicModeEntries);
    MakeButtonTable<kButtonValue_RoundType>(kRoundTypeEntries);
    MakeButtonTable<kButtonValue_MaxPlayers>(kMaxPlayersEntries, "Gui.Common.Number");
    MakeButtonTable<kButtonValue_FriendSlots2>(kFriendSlots2Entries);
    MakeButtonTable<kButtonValue_FriendSlots3>(kFriendSlots3Entries);
    MakeButtonTable<kButtonValue_FriendSlots4>(kFriendSlots4Entries);
    MakeButtonTable<kButtonValue_OnOff>(kButtonOnOffEntries);
    MakeButtonTable<kButtonValue_GuestProfile>(kGuestProfileEntries);
    MakeButtonTable<kButtonValue_LeaderboardFilter>(kLeaderboardFilterEntries);
    MakeButtonTable<kButtonValue_LeaderboardCategory>(kLeaderboardCategoryEntries);
    MakeButtonTable<kButtonValue_LeaderboardTimeScale>(kLeaderboardTimeScaleEntries);
    MakeButtonTable<kButtonValue_InviteFilter>(kInviteFilterEntries);
    MakeButtonTable<kButtonValue_Class>(kClassEntries);
    MakeButtonTable<kButtonValue_Tick>(kTickEntries);
    MakeButtonTable<kButtonValue_EmblemColour>(kEmblemColourEntries);
    MakeButtonTable<kButtonValue_GameSettings0>(kGameSettings0Entries);
    MakeButtonTable<kButtonValue_GameSettings1>(kGameSettings1Entries);
    MakeButtonTable<kButtonValue_GameSettings2>(kGameSettings2Entries);
    MakeButtonTable<kButtonValue_GameSettings3>(kGameSettings3Entries);
}

void Shutdown()
{
    // Running this without Initialise, or twice, trips the assertion, though resetting an empty
    // slot does nothing. Once the slots are empty, a later Initialise builds all tables anew.
    for (uint32_t Index = 0; Index < kButtonValueCount; ++Index) {
        QELASSERT(g_Mappings[Index]);
        g_Mappings[Index].reset();
    }
}

const ValueMapBase* FindMapping(eButtonValue Index)
{
    // An index past the end is reported and answered with null before the array is read. A slot
    // not yet filled also gives null, after its own assertion.
    if (Index >= kButtonValueCount) {
        QELASSERT(Index < kButtonValueCount);
        return nullptr;
    }
    QELASSERT(g_Mappings[Index]);
    return g_Mappings[Index].get();
}

const ValueMap<uint8_t>& GetFriendSlotsMapping(uint8_t uMaxSlots)
{
    // The function returns a reference, so the fallback has to outlive the call; being static, it
    // does.
    static const ValueMap<uint8_t> s_Empty(nullptr, 0);
    QELASSERT(uMaxSlots >= 2 && uMaxSlots <= 4);
    // Table 3, 4 or 5 for 2, 3 or 4 slots; the tables stop there.
    const uint8_t uSlots = std::clamp<uint8_t>(uMaxSlots, 2, 4);
    // A count out of range is asserted and then clamped: 1 is treated as 2 and gives table 3, 9 is
    // treated as 4 and gives table 5. The sum relies on the three friend slot indices staying at
    // 3, 4 and 5.
    const ValueMapBase* pMap = FindMapping(static_cast<eButtonValue>(uSlots + 1));
    // The cast is unchecked and holds because all three friend slot tables are built from uint8_t
    // entries.
    return pMap ? static_cast<const ValueMap<uint8_t>&>(*pMap) : s_Empty;
}

}  // namespace ButtonValueMapping
