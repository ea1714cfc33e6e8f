#pragma once
// The four team colours in three brightnesses, the team number each colour stands for, and two
// sets of four float multipliers for lit materials. Words are stored with red in the lowest byte,
// then green, blue and alpha (the bytes R, G, B, A in memory): colour 0 is red, 1 blue, 2 yellow
// (orange in the dark table), 3 green. Entry kTeamColourCount (white, team 1, multipliers 1) is
// the fallback for an index out of range.
//
// The HUD's names for them: the vivid colour is GetColour, the strong colour GetDarkColour, the
// colour number GetTeamNumber.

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
    // Four floats r, g, b, a each.
    static const float* GetMultiplierA(uint32_t uTeamColourIndex);
    static const float* GetMultiplierB(uint32_t uTeamColourIndex);

private:
    static uint32_t CheckedIndex(uint32_t uTeamColourIndex);
};
