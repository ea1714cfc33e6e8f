/*
 * Translates three enums to and from their names. Each enum has an array of names, wrapped
 * together with its own invalid text in a table; the Name overloads and Value specialisations only
 * pick the table and cast.
 */
#include "QelPlatform/PlatformEnums.h"

#include "QelPlatform/EnumNameTable.h"

#include <iterator>

namespace QelPlatform {

namespace {

constexpr const char* kMicModeNames[] = {
    "kMicMode_AlwaysOn",   "kMicMode_Toggled",   "kMicMode_HoldToMute",
    "kMicMode_HoldToTalk", "kMicMode_PushToTalk", "kMicMode_AlwaysOff",
};
// Checks the count only: swapped entries would still compile, so the names must stay in enumerator
// order.
static_assert(std::size(kMicModeNames) == kMicMode_Limit);

constexpr const char* kInvolvedTypeNames[] = {
    "kInvolvedType_Active",
    "kInvolvedType_OnlineMenus",
    "kInvolvedType_OnlineMatch",
    "kInvolvedType_SinglePlayer_Match",
};
static_assert(std::size(kInvolvedTypeNames) == kInvolvedType_Limit);

// Six names and a null make seven slots, the length the assert below requires; the last value has
// no name.
constexpr const char* kBanTypeNames[] = {
    "kBanType_NoTextChat",     "kBanType_NoVoiceChat",    "kBanType_NoAvatars", "kBanType_NoBuddyInvites",
    "kBanType_NoMatchInvites", "kBanType_TooYoung",       nullptr,
};
static_assert(std::size(kBanTypeNames) == kBanType_Limit);

constexpr EnumNameTable kMicModeTable{kMicModeNames, "[Invalid MicModeEnum]"};
constexpr EnumNameTable kInvolvedTypeTable{kInvolvedTypeNames, "[Invalid InvolvedTypeEnum]"};
constexpr EnumNameTable kBanTypeTable{kBanTypeNames, "[Invalid BanTypeEnum]"};

}  // namespace

const char* Name(MicModeEnum eValue)
{
    return kMicModeTable.Name(eValue);
}

const char* Name(InvolvedTypeEnum eValue)
{
    return kInvolvedTypeTable.Name(eValue);
}

const char* Name(BanTypeEnum eValue)
{
    return kBanTypeTable.Name(eValue);
}

// A return type cannot select an overload, so the caller names the enum:
// Value<MicModeEnum>("kMicMode_Toggled") matches the entry at index 1.
template <>
MicModeEnum Value<MicModeEnum>(const char* pszName)
{
    return static_cast<MicModeEnum>(kMicModeTable.Value(pszName));
}

template <>
InvolvedTypeEnum Value<InvolvedTypeEnum>(const char* pszName)
{
    return static_cast<InvolvedTypeEnum>(kInvolvedTypeTable.Value(pszName));
}

template <>
BanTypeEnum Value<BanTypeEnum>(const char* pszName)
{
    return static_cast<BanTypeEnum>(kBanTypeTable.Value(pszName));
}

}  // namespace QelPlatform
