/*
 * Keeps two generators apart, seeds them together and draws bounded whole numbers from either.
 */
#include "Grubs/FrontEnd/FeRandom.h"

#include "Grubs/Game/GameOptions.h"

#include "XBase/Win32Timer.h"

RandomGenerator& FeRandom()
{
    static RandomGenerator s_Generator;
    return s_Generator;
}

RandomGenerator& FeChoiceRandom()
{
    static RandomGenerator s_Generator;
    return s_Generator;
}

void FeSeedRandom(uint32_t uSeed)
{
    FeRandom().Seed(uSeed);
    FeChoiceRandom().Seed(uSeed);
}

void FeSeedRandomAtStart()
{
    uint32_t uSeed = 0;
    // The clock is read only when there is no options tree or the lookup fails.
    if (!GameOptions::GetTree() || XFAILED(GameOptions::GetUnsigned("?MatchSeed", uSeed))) uSeed = Win32Timer::GetElapsedMilliseconds();
    FeSeedRandom(uSeed);
}

namespace {

uint32_t DrawBelow(RandomGenerator& random, uint32_t n)
{
    const uint32_t k = static_cast<uint32_t>(random.NextFloat() * static_cast<float>(n));
    // With n = 0, k is 0 and not below n, so the inner test answers 0 instead of wrapping 0 - 1.
    return k < n ? k : (n ? n - 1 : 0);
}

}  // namespace

uint32_t FeRandomBelow(uint32_t n)
{
    return DrawBelow(FeRandom(), n);
}

uint32_t FeChoiceRandomBelow(uint32_t n)
{
    return DrawBelow(FeChoiceRandom(), n);
}
