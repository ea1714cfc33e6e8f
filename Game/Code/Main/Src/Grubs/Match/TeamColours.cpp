/*
 * Answers every team colour query from constant tables that share one index, so a colour, its team
 * number and its multipliers line up by position. Each getter passes its argument through the same
 * range check before it reads, which turns a bad index into the extra last row. The references and
 * pointers handed out refer to the tables themselves, so they stay valid for the whole run.
 */
#include "Grubs/Match/TeamColours.h"

#include "XBase/QelAssert.h"

namespace {

// 0xFF5A5AFF reads from the low byte up as red FF, green 5A, blue 5A, alpha FF.
const uint32_t c_aMainColours[kTeamColourCount + 1] = {0xFF5A5AFF, 0xFFFF6440, 0xFF00E1FF, 0xFF0EC057,
                                                       0xFFFFFFFF};
const uint32_t c_aDarkColours[kTeamColourCount + 1] = {0xFF2034DF, 0xFFD46C43, 0xFF0077FF, 0xFF00A700,
                                                       0xFFFFFFFF};
const uint32_t c_aLightColours[kTeamColourCount + 1] = {0xFF8AB7FF, 0xFFEDF65A, 0xFF2FEBFF, 0xFF25F8BD,
                                                        0xFFFFFFFF};
const uint32_t c_aTeamNumbers[kTeamColourCount + 1] = {1, 2, 3, 4, 1};
const float c_aMultipliersA[kTeamColourCount + 1][4] = {
    {1.5f, 0.25f, 0.0f, 1.0f}, {0.2f, 0.6f, 1.6f, 1.0f}, {1.5f, 1.2f, 0.0f, 1.0f}, {0.2f, 1.5f, 0.1f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
};
const float c_aMultipliersB[kTeamColourCount + 1][4] = {
    {2.0f, 0.5f, 0.5f, 1.0f}, {0.4f, 0.65f, 2.0f, 1.0f}, {1.25f, 1.0f, 0.2f, 1.0f}, {0.5f, 2.0f, 0.5f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},
};

}  // namespace

uint32_t TeamColours::CheckedIndex(uint32_t uTeamColourIndex)
{
    QELASSERT(uTeamColourIndex < kTeamColourCount);
    // An index of 4 or more, such as the 255 of a team without a colour, becomes 4, so every table
    // needs kTeamColourCount + 1 rows.
    return uTeamColourIndex < kTeamColourCount ? uTeamColourIndex : kTeamColourCount;
}

const uint32_t& TeamColours::GetColour(uint32_t uTeamColourIndex)
{
    return c_aMainColours[CheckedIndex(uTeamColourIndex)];
}

const uint32_t& TeamColours::GetDarkColour(uint32_t uTeamColourIndex)
{
    return c_aDarkColours[CheckedIndex(uTeamColourIndex)];
}

const uint32_t& TeamColours::GetLightColour(uint32_t uTeamColourIndex)
{
    return c_aLightColours[CheckedIndex(uTeamColourIndex)];
}

uint32_t TeamColours::GetTeamNumber(uint32_t uTeamColourIndex)
{
    return c_aTeamNumbers[CheckedIndex(uTeamColourIndex)];
}

const float* TeamColours::GetMultiplierA(uint32_t uTeamColourIndex)
{
    return c_aMultipliersA[CheckedIndex(uTeamColourIndex)];
}

const float* TeamColours::GetMultiplierB(uint32_t uTeamColourIndex)
{
    return c_aMultipliersB[CheckedIndex(uTeamColourIndex)];
}
