#pragma once
// The four team colours in three brightnesses, and the team number each colour stands for.
// Words are stored with red in the lowest byte, then green, blue and alpha: colour 0 is red,
// 1 blue, 2 yellow (orange in the dark table), 3 green. Entry kTeamColourCount (white, team 1)
// is the fallback for an index out of range.

#include <cstdint>

inline constexpr uint32_t kTeamColourCount = 4;

class TeamColours
{
public:
    // Each lookup reports an index of kTeamColourCount or more
    // ("uTeamColourIndex < kTeamColourCount") and answers the fallback entry.
    static const uint32_t& GetColour(uint32_t uTeamColourIndex);
    static const uint32_t& GetDarkColour(uint32_t uTeamColourIndex);
    static const uint32_t& GetLightColour(uint32_t uTeamColourIndex);
    // 1 to 4.
    static uint32_t GetTeamNumber(uint32_t uTeamColourIndex);

private:
    static uint32_t CheckedIndex(uint32_t uTeamColourIndex);
};
