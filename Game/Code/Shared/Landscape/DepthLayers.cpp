/*
 * Expresses each layer depth as the fraction of the relief left behind it, then derives height-map
 * values and world offsets from those fractions.
 */
#include "Landscape/DepthLayers.h"

namespace {

// The height step between the layers of draw modes 2 and 3.
constexpr float kLayerStep = 2125.26709f;

}  // namespace

DepthLayers DepthLayers::Compute(float front, float middle, float back, float depth)
{
    const float a = 1.0f - front / depth;
    const float c = 1.0f - middle / depth;
    const float e = 1.0f - back / depth;
    // Places the middle layer at offset 0: with the standard depths origin is -129, and front,
    // middle and back come out at about 16, 0 and -9.
    const float origin = -depth * c;
    DepthLayers layers{};
    layers.values[0] = a;
    layers.values[1] = c;
    layers.values[2] = e;
    layers.values[3] = a - e;
    layers.values[4] = kHeightScale;
    layers.values[5] = a * kHeightScale;
    layers.values[6] = c * kHeightScale;
    layers.values[7] = e * kHeightScale;
    layers.values[8] = kLayerStep;
    layers.values[9] = origin;
    layers.values[10] = depth;
    layers.values[11] = origin + a * depth;
    layers.values[12] = origin + c * depth;
    layers.values[13] = origin + e * depth;
    return layers;
}

DepthLayers DepthLayers::Standard()
{
    return Compute(kStandardFront, kStandardMiddle, kStandardBack, kStandardDepth);
}
