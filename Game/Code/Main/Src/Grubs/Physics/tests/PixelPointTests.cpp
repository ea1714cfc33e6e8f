#include "Grubs/Physics/PixelPoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>

// The four-lane floor gives each lane what QelFloorToInt32 gives it, whatever its neighbours: the
// edges (halves, whole floats, the ends of the 32-bit range, infinities, NaN) in every lane beside
// every other, and the bit patterns four at a time.
TEST(PhysicsPixelFloorTest, EveryLaneIsTheScalarFloor)
{
    const float edges[] = {0.0f, -0.0f, 0.5f, -0.5f, 0.49999997f, -0.49999997f, 1.0f, -1.0f, 2.5f, -2.5f, 8388607.5f,
                           -8388609.0f, 2147483520.0f, 2147483648.0f, -2147483648.0f, -2147483904.0f,
                           -std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    constexpr size_t n = std::size(edges);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            const float in[4] = {edges[i], edges[j], edges[(i + j) % n], edges[(i + 2 * j + 1) % n]};
            int32_t out[4];
            PhysicsFloorToInt32x4(in, out);
            for (size_t k = 0; k < 4; ++k) EXPECT_EQ(out[k], QelFloorToInt32(in[k])) << in[k] << " in lane " << k;
        }
    }

    for (uint64_t bits = 0; bits + 3 * 4099 <= UINT32_MAX; bits += 4 * 4099) {
        float in[4];
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t pattern = static_cast<uint32_t>(bits + k * 4099);
            std::memcpy(&in[k], &pattern, sizeof in[k]);
        }
        int32_t out[4];
        PhysicsFloorToInt32x4(in, out);
        for (uint32_t k = 0; k < 4; ++k) ASSERT_EQ(out[k], QelFloorToInt32(in[k])) << std::hex << bits + k * 4099;
    }
}
