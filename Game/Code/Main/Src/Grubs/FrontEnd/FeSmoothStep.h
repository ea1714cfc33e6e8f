#pragma once
// The front end's glides: s = 3t^2 - 2t^3 for t in [0, 1] (t outside is held to it), so a glide
// starts and stops at rest and reaches its end exactly at t = 1.

#include <algorithm>

constexpr float FeSmoothStep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
