#pragma once
// What the world's free bodies read of the match each logical frame: the round's gravity, the
// turn's wind, the water's height and the turn number. Each answers a neutral value while its
// source is missing (no round open, no turn statistics).

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Match/MatchSpec.h"

#include <cstdint>

namespace WorldEnvironment {

// World units per second squared, negative downwards; 0 while no round is open.
inline float CurrentRoundGravity()
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound < 0 || static_cast<uint32_t>(nRound) >= MatchSpec::GetNumRounds()) return 0.0f;
    return MatchSpec::GetGravityFactor(static_cast<uint32_t>(nRound));
}

inline float CurrentTurnWind()
{
    const BaseTurnStats* pStats = BaseTurnStats::GetInstance();
    return pStats ? pStats->GetWind() : 0.0f;
}

// Without turn statistics there is no water: every height lies above it.
inline float CurrentWaterLevel()
{
    const BaseTurnStats* pStats = BaseTurnStats::GetInstance();
    return pStats ? pStats->GetWaterLevel() : -1.0e30f;
}

inline int32_t CurrentTurnNumber()
{
    const BaseTurnStats* pStats = BaseTurnStats::GetInstance();
    return pStats ? static_cast<int32_t>(pStats->GetTurnNumber()) : 0;
}

}  // namespace WorldEnvironment
