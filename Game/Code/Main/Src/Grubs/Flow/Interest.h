#pragma once
// Interest levels: how much the match's cameras and director care about a thing, by name.

#include <cstdint>

// "None" 0, "VeryLow" 1, "Low" 2, "Medium" 3, "GrubAiming" 4, "GrubFiring" 5, "High" 6,
// "VeryHigh" 7, compared without regard to case; any other name (or null) gives kInterestMax.
inline constexpr uint32_t kInterestMax = 8;

uint32_t InterestIdFromName(const char* pszName);
// "kInterest_" and the level's name; 8 is "kInterest_Max" and a larger id "[unknown interest id]".
const char* InterestName(uint32_t uId);
