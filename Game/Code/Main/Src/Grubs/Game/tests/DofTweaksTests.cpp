#include "Grubs/Game/DofTweaks.h"

#include <gtest/gtest.h>

// Presets are stored as 32 floats in field order: the start values must come out in that order.
TEST(DofTweaksTest, StartValuesComeOutInFieldOrder)
{
    const std::array<float, DofTweaks::kFloatCount> expected = {
        1.0f, 20.0f, 8000.0f, 100.0f,  1, 1, 1, 1,  1, 1, 1, 1,  0.5f, 1, 0.5f, 1,
        0, 0, 0, 0,  0, 0, 0, 0,  0.5f, 0.5f, 0.5f, 0,  0.5f, 0.5f, 0.5f, 0};
    EXPECT_EQ(DofTweaks{}.ToArray(), expected);
}

TEST(DofTweaksTest, AssignFillsTheFieldsInOrder)
{
    std::array<float, DofTweaks::kFloatCount> values{};
    for (int i = 0; i < DofTweaks::kFloatCount; ++i)
        values[i] = static_cast<float>(i);
    DofTweaks tweaks;
    tweaks.Assign(values);
    EXPECT_EQ(tweaks.CamOff, 3.0f);
    EXPECT_EQ(tweaks.RearSaturation[0], 4.0f);
    EXPECT_EQ(tweaks.FBCRBC[3], 15.0f);
    EXPECT_EQ(tweaks.BloomMult[3], 31.0f);
    EXPECT_EQ(tweaks.ToArray(), values);
}
