/*
 * Turns height above the water and the round clock into one time estimate, then scales it linearly
 * to a risk.
 */
#include "Grubs/AI/AIMeasures.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Match/MatchSpec.h"

#include "XBase/QelAssert.h"

#include <algorithm>

namespace {

constexpr float kSuddenDeathHorizon = 300.0f;  // seconds
constexpr float kSecondsPerRise = 20.0f;

}  // namespace

float GetSuddenDeathRisk(float y)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    const float fWater = pTurn ? pTurn->GetWaterLevel() : 0.0f;
    const float fHeight = std::max(y - fWater, 0.0f);
    float fSeconds = pRound ? static_cast<float>(pRound->GetRoundTimeLeft()) / 1000.0f : 0.0f;
    if (fHeight > 0.0f) {
        // With no current round the rate counts as 0, so a place above the water has no risk.
        const float fRate = MatchSpec::GetCurrentRoundIndex() >= 0 ? MatchSpec::GetCurrentRoundWaterRiseRate() : 0.0f;
        if (!(fRate > 0.0f)) return 0.0f;
        fSeconds += fHeight * kSecondsPerRise / fRate;
    }
    // With 60 s left, a height of 12 and a rate of 2, t is 60 + 12 x 20 / 2 = 180, giving 0.4.
    float fSuddenDeathRisk = fSeconds < kSuddenDeathHorizon ? 1.0f - fSeconds / kSuddenDeathHorizon : 0.0f;
    if (!((fSuddenDeathRisk >= 0) && (fSuddenDeathRisk <= 1))) {
        QelAssertFailed(__FILE__, __LINE__, "(fSuddenDeathRisk >= 0) && (fSuddenDeathRisk <= 1)");
        fSuddenDeathRisk = fSuddenDeathRisk > 0.0f ? 1.0f : 0.0f;
    }
    return fSuddenDeathRisk;
}
