/*
 * Finds the function that makes a target from the target's name, by a linear search of a table
 * reached through a replaceable span.
 */
#include "QelPlatform/Targ/TargetMakers.h"

#include "QelPlatform/Impl/TargetImpl.h"
#include "QelPlatform/Targ/Mswin/Steam/TargetSteam.h"

#include "XBase/StandardWrappers.h"

#include <array>
#include <utility>

namespace QelPlatform {

namespace {

constexpr std::array<TargetMaker, 1> kTargetMakers{{
    {"Steam", &TargetSteam::Make},
}};

// A span owns nothing, so rows put in its place must outlive their use here.
std::span<const TargetMaker> g_TargetMakers = kTargetMakers;

}  // namespace

std::span<const TargetMaker> GetTargetMakers()
{
    return g_TargetMakers;
}

const TargetMaker* FindTargetMaker(const char* pszName)
{
    // A null name matches no row and never reaches the comparison.
    if (!pszName) return nullptr;
    for (const TargetMaker& maker : g_TargetMakers)
        if (QelStrcmp(maker.pszName, pszName) == 0) return &maker;
    return nullptr;
}

std::span<const TargetMaker> SetTargetMakersForTests(std::span<const TargetMaker> makers)
{
    return std::exchange(g_TargetMakers, makers);
}

}  // namespace QelPlatform
