#pragma once
// A landscape at the game's scale (half a unit a pixel) whose ground is solid from one row to the
// bottom, for the benchmarks and fuzz targets that need land under their bodies.

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"

#include <cstdint>

namespace GrubsTest {

inline void BuildFlatLandscape(BaseLandscape& landscape, uint32_t uWidth, uint16_t uHeight, uint16_t uGroundRow)
{
    landscape.SetScale(0.5f);
    landscape.CreateLandscape(0, uWidth, uHeight, false, false, false);
    SpanArray& spans = landscape.GetSpanArray();
    spans.Reset(uHeight);
    for (uint32_t x = 0; x < uWidth; ++x) {
        spans.StartLine(x);
        spans.StartSpan(uGroundRow);
        spans.EndSpan(static_cast<uint16_t>(uHeight - 1));
    }
}

}  // namespace GrubsTest
