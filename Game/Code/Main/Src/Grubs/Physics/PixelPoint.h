#pragma once
// The world point of a (fractional) landscape pixel: column times the pixel width, and the rows
// counted up from the bottom row (H - 1) times the pixel height. Inline: every record a hook
// writes on the land takes one. And the floors of a footprint's four conversions to pixels.

#include "Landscape/BaseLandscape.h"
#include "XBase/StandardWrappers.h"
#include "XMath/XVector2.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline XVector2f PhysicsPixelPoint(const BaseLandscape& landscape, float fColumn, float fRow)
{
    return {fColumn * landscape.GetUnitsPerPixelX(), (static_cast<float>(landscape.GetMaxRow()) - fRow) * landscape.GetUnitsPerPixelY()};
}

// QelFloorToInt32 of four floats at once, lane for lane: a landscape test converts its body's
// footprint (a box's four edges, a circle's columns, centre row and radius) together. With SSE2
// one packed truncation and one step down; a lane whose truncation failed keeps INT32_MIN.
inline void PhysicsFloorToInt32x4(const float (&in)[4], int32_t (&out)[4])
{
#if defined(__SSE2__)
    const __m128 f = _mm_loadu_ps(in);
    const __m128i whole = _mm_cvttps_epi32(f);
    const __m128i below = _mm_castps_si128(_mm_cmplt_ps(f, _mm_cvtepi32_ps(whole)));
    const __m128i failed = _mm_cmpeq_epi32(whole, _mm_set1_epi32(INT32_MIN));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi32(whole, _mm_andnot_si128(failed, below)));
#else
    for (uint32_t i = 0; i < 4; ++i) out[i] = QelFloorToInt32(in[i]);
#endif
}
