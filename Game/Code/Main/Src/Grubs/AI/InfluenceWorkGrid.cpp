/*
 * Zeroes the grid on start, registers its memory as one block of live data, and smooths it in two
 * one-dimensional passes, along the rows into a scratch array and then along the columns back into
 * the grid.
 */
#include "Grubs/AI/InfluenceWorkGrid.h"

#include "Grubs/Flow/Property.h"

#include <algorithm>
#include <cmath>
#include <vector>

GRUBS_IMPLEMENT_TASK_CLASS(InfluenceWorkGrid, BaseManager, XEntityClass, &CLSID_InfluenceWorkGrid);

using namespace Influence;

void InfluenceWorkGrid::Start()
{
    LiveLevel::Start();
    m_live = InfluenceWorkGridLive{};
}

void InfluenceWorkGrid::RegisterLiveData()
{
    Property::Register(reinterpret_cast<uintptr_t>(&m_live), reinterpret_cast<uintptr_t>(&m_live + 1));
}

void InfluenceWorkGrid::Blur(uint32_t radius)
{
    // Radius 0 leaves the grid as it is; sigma would be 0 and the weights NaN.
    if (radius == 0) return;
    const int32_t n = static_cast<int32_t>(radius);
    const float sigma = static_cast<float>(n) / 4.0f;
    std::vector<float> weights(2 * radius + 1);
    float sum = 0.0f;
    for (int32_t k = 0; k <= 2 * n; ++k) {
        const float d = static_cast<float>(k - n) / sigma;
        weights[k] = std::exp(-0.5f * d * d);
        sum += weights[k];
    }
    for (float& w : weights) w /= sum;

    // The row pass needs unblurred neighbours, so it cannot write in place.
    uint16_t temp[kFineCells];
    for (int32_t row = 0; row < static_cast<int32_t>(kFineRows); ++row)
        for (int32_t column = 0; column < static_cast<int32_t>(kFineColumns); ++column) {
            uint32_t total = 0;
            for (int32_t k = 0; k <= 2 * n; ++k) {
                // At column 0 with radius 2, k = 0, 1 and 2 all read column 0.
                const int32_t c = std::clamp(column - n + k, 0, static_cast<int32_t>(kFineColumns) - 1);
                total += static_cast<uint32_t>(weights[k] * static_cast<float>(At(row, c)));
            }
            temp[row * kFineColumns + column] = static_cast<uint16_t>(total);
        }
    for (int32_t row = 0; row < static_cast<int32_t>(kFineRows); ++row)
        for (int32_t column = 0; column < static_cast<int32_t>(kFineColumns); ++column) {
            uint32_t total = 0;
            for (int32_t k = 0; k <= 2 * n; ++k) {
                const int32_t r = std::clamp(row - n + k, 0, static_cast<int32_t>(kFineRows) - 1);
                // Truncation lowers even a flat grid: with radius 1, 100 becomes 99 after the rows
                // and 98 here.
                total += static_cast<uint32_t>(weights[k] * static_cast<float>(temp[r * kFineColumns + column]));
            }
            Ref(row, column) = static_cast<uint16_t>(total);
        }
}
