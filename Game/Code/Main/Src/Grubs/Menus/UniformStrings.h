#pragma once
// The nine strings of a team record that hold its uniform, in their order: fort, speech bank,
// gravestone, health bar, head, eyes, mouth, trinket and victory dance keys. The uniform screens
// read, compare and copy them as one.

#include "Grubs/Match/UserTeamData.h"

#include "XBase/XString.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace UniformStrings {

inline constexpr size_t kCount = 9;
enum Index : uint32_t
{
    kFort,
    kSpeechBank,
    kGravestone,
    kHealthBar,
    kHead,
    kEyes,
    kMouth,
    kTrinket,
    kVictoryDance,
};

inline std::array<XString*, kCount> Of(UserTeamNames& names)
{
    return {&names.FortGID,           &names.SpeechBank,         &names.GravestoneGID,
            &names.HealthBarGID,      &names.HeadAttachmentGID,  &names.EyesAttachmentGID,
            &names.MouthAttachmentGID, &names.TrinketAttachmentGID, &names.VictoryDanceAnim};
}
inline std::array<const XString*, kCount> Of(const UserTeamNames& names)
{
    const std::array<XString*, kCount> strings = Of(const_cast<UserTeamNames&>(names));
    std::array<const XString*, kCount> out{};
    for (size_t i = 0; i < kCount; ++i) out[i] = strings[i];
    return out;
}

// The uniform string of the team at the index.
inline const XString& Get(const UserTeamData& team, Index eIndex)
{
    return *Of(team.GetAppearance())[eIndex];
}
inline void Set(UserTeamData& team, Index eIndex, const char* pszKey)
{
    UserTeamNames names = team.GetAppearance();
    *Of(names)[eIndex] = pszKey;
    team.SetAppearance(names);
}

}  // namespace UniformStrings
