#include "XMath/QelMath.h"

#include <cstdint>
#include <limits>

namespace {

constexpr float kIndexPerRadian = 10430.378f;  // 65536 / 2 pi
constexpr float kRadianPerIndex = 9.58738e-05f;  // 2 pi / 65536
constexpr int32_t kQuarterTurn = 16384;

// Truncation towards zero as x86's conversion instruction does it: NaN and values outside the
// 32-bit range give 0x80000000. C++ leaves those conversions undefined, so they never reach one.
int32_t TruncateToIndex(float value)
{
    if (value >= -2147483648.0f && value < 2147483648.0f) return static_cast<int32_t>(value);
    return std::numeric_limits<int32_t>::min();
}

// Sine and cosine of k steps into the first quarter turn.
float QuarterSine(int32_t k)
{
    const float y = static_cast<float>(k) * kRadianPerIndex;
    const float y2 = y * y;
    return y * (1.0f + y2 * (-0.16605f + y2 * 0.00761f));
}

float QuarterCosine(int32_t k)
{
    const float y = static_cast<float>(k) * kRadianPerIndex;
    const float y2 = y * y;
    return 1.0f + y2 * (-0.4967f + y2 * 0.03705f);
}

// The polynomial shared by the arc sine and arc cosine, times the square root of 1 - x.
float ArcCosineTerm(float x)
{
    return QelSqrt(1.0f - x) * (1.5707288f + x * (-0.2121144f + x * (0.074261f + x * -0.0187293f)));
}

}  // namespace

void QelSinCos(float angle, float& sine, float& cosine)
{
    const int32_t index = TruncateToIndex((angle + kQelPi) * kIndexPerRadian);
    // The index counts from -pi: recentre its low 16 bits on angle 0.
    const int32_t t = static_cast<int32_t>(static_cast<uint32_t>(index) & 0xFFFFu) - 32768;
    const int32_t u = t < 0 ? -t : t;

    float s, c;
    if (u < kQuarterTurn) {
        s = QuarterSine(u);
        c = QuarterCosine(u);
    } else {
        s = QuarterCosine(u - kQuarterTurn);
        c = -QuarterSine(u - kQuarterTurn);
    }
    sine = t < 0 ? -s : s;
    cosine = c;
}

float QelFastSin(float x)
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (-0.16666667f + x2 * (0.008333332f + x2 * (-0.000198409f +
                x2 * (2.7526e-06f + x2 * -2.39e-08f)))));
}

float QelFastCos(float x)
{
    const float x2 = x * x;
    return 1.0f + x2 * (-0.5f + x2 * (0.04166664f + x2 * (-0.0013888397f + x2 * (2.47609e-05f +
                x2 * -2.605e-07f))));
}

float QelFastTan0(float x)
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (0.31755f + x2 * 0.2033f));
}

float QelFastTan1(float x)
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (0.3333314f + x2 * (0.1333924f + x2 * (0.05337406f + x2 * (0.02456509f +
                x2 * (0.002900525f + x2 * 0.009516809f))))));
}

float QelFastAtan0(float x) { return x / (1.0f + 0.28f * (x * x)); }

float QelFastAtan1(float x)
{
    const float x2 = x * x;
    return x * (0.999866f + x2 * (-0.3302995f + x2 * (0.180141f + x2 * (-0.085133f + x2 * 0.0208351f))));
}

float QelFastAtan2(float x)
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (-0.33333147f + x2 * (0.19993551f + x2 * (-0.142089f + x2 * (0.10656264f +
                x2 * (-0.07528964f + x2 * (0.042909615f + x2 * (-0.016165737f + x2 * 0.0028662258f))))))));
}

float QelFastAsin(float x) { return 1.5707964f - ArcCosineTerm(x); }

float QelFastAcos(float x) { return ArcCosineTerm(x); }

float QelAcos(float x)
{
    const float clamped = x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
    const float a = clamped < 0.0f ? -clamped : clamped;
    const float term = ArcCosineTerm(a);
    return clamped < 0.0f ? kQelPi - term : term;
}
