#pragma once
// The small enumerations that game code and targets share, carried in data-page fields as
// 32-bit integers. Each has a limit one past its last value and the two name operations of
// ClassIdEnum (ClassId.h): Name(value) and Value<Enum>(text).

#include "QelPlatform/ClassId.h"

#include <cstdint>

namespace QelPlatform {

// The microphone mode of voice chat.
enum MicModeEnum : uint32_t
{
    kMicMode_AlwaysOn = 0,
    kMicMode_Toggled = 1,
    kMicMode_HoldToMute = 2,
    kMicMode_HoldToTalk = 3,
    kMicMode_PushToTalk = 4,
    kMicMode_AlwaysOff = 5,
    kMicMode_Limit = 6,
};

// What the local player is doing, as reported to the online target.
enum InvolvedTypeEnum : uint32_t
{
    kInvolvedType_Active = 0,
    kInvolvedType_OnlineMenus = 1,
    kInvolvedType_OnlineMatch = 2,
    kInvolvedType_SinglePlayer_Match = 3,
    kInvolvedType_Limit = 4,
};

// Restrictions on a player. The value 6 exists but has no name.
enum BanTypeEnum : uint32_t
{
    kBanType_NoTextChat = 0,
    kBanType_NoVoiceChat = 1,
    kBanType_NoAvatars = 2,
    kBanType_NoBuddyInvites = 3,
    kBanType_NoMatchInvites = 4,
    kBanType_TooYoung = 5,
    kBanType_Limit = 7,
};

// The value's name, or "[Invalid MicModeEnum]" (and so on) for a value at or above the limit or
// without a name.
const char* Name(MicModeEnum eValue);
const char* Name(InvolvedTypeEnum eValue);
const char* Name(BanTypeEnum eValue);

// The first value whose name equals the text without regard to case; the limit when none does.
template <>
MicModeEnum Value<MicModeEnum>(const char* pszName);
template <>
InvolvedTypeEnum Value<InvolvedTypeEnum>(const char* pszName);
template <>
BanTypeEnum Value<BanTypeEnum>(const char* pszName);

}  // namespace QelPlatform
