#pragma once
// The fourteen depth-layer values of the 3-D landscape: what the renderer's shaders and edits
// read, and what the random landscape generator takes its front and back height levels from.
// One function computes them, so a generator without a renderer (tests, tools, benchmarks) uses
// exactly the levels a renderer would give it.
//
// Depths are world units below the landscape's face; heights are height-map values, where
// kHeightScale stands for the whole relief depth. Single precision, each step rounded in the
// written order.

#include <cstdint>

struct DepthLayers
{
    static constexpr uint32_t kCount = 14;
    // Height value of the whole relief depth.
    static constexpr float kHeightScale = 32766.0f;
    // The renderer's layers: front, middle and back depths over a relief 150 units deep.
    static constexpr float kStandardFront = 5.0f;
    static constexpr float kStandardMiddle = 21.0f;
    static constexpr float kStandardBack = 30.0f;
    static constexpr float kStandardDepth = 150.0f;
    // Indices of the two height levels the landscape code reads.
    static constexpr uint32_t kFrontHeight = 5;
    static constexpr uint32_t kBackHeight = 7;

    // Layers at front, middle and back depth over a relief `depth` units deep.
    static DepthLayers Compute(float front, float middle, float back, float depth);
    // The renderer's own layers: front height 31673.8, back height 26212.8.
    static DepthLayers Standard();

    float FrontHeight() const { return values[kFrontHeight]; }
    float BackHeight() const { return values[kBackHeight]; }

    float values[kCount];
};
