#include "Landscape/DepthLayers.h"

#include <gtest/gtest.h>

namespace {

TEST(DepthLayersTest, TheStandardLayersGiveTheRenderersHeightLevels)
{
    const DepthLayers layers = DepthLayers::Standard();
    EXPECT_FLOAT_EQ(layers.FrontHeight(), 31673.8f);
    EXPECT_FLOAT_EQ(layers.BackHeight(), 26212.8f);
    // The whole levels the generator builds with.
    EXPECT_EQ(static_cast<int>(layers.FrontHeight()), 31673);
    EXPECT_EQ(static_cast<int>(layers.BackHeight()), 26212);
    EXPECT_EQ(layers.values[4], 32766.0f);
    EXPECT_EQ(layers.values[8], 2125.26709f);
    EXPECT_EQ(layers.values[10], 150.0f);
    // The crater formula's origin lies at the middle layer, so its own depth comes back as 0.
    EXPECT_EQ(layers.values[9], -150.0f * layers.values[1]);
    EXPECT_EQ(layers.values[12], 0.0f);
    EXPECT_EQ(layers.values[3], layers.values[0] - layers.values[2]);
}

}  // namespace
