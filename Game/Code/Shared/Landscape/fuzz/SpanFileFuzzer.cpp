// Span files (".sam") from any bytes: a file is read whole or refused, and what is read answers
// queries and takes edits.

#include "FuzzSupport.h"
#include "Landscape/SpanArray.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    // Failed checks are routine with malformed files, so their reports are silenced before
    // anything is read.
    QuietLandscapeFuzzReports();
    // One array serves every input, so a read must fully replace what the previous file and its
    // edits left behind.
    static const auto s_pSpans = std::make_unique<SpanArray>();
    SpanArray& spans = *s_pSpans;
    uint32_t width = 0, height = 0;
    if (!spans.ReadSpanFile(LandscapeFuzzStream(pData, size), width, height)) {
        // A refused file must leave the array empty; lines or nodes still counted here would be
        // half-read data or leftovers.
        if (spans.GetNumLines() != 0 || spans.GetNumNodes() != 0) std::abort();
        return 0;
    }
    int32_t hitX = 0, hitY = 0;
    for (uint32_t x = 0; x < spans.GetNumLines(); x += 7) {
        // The answers are ignored: these calls only need to finish without a crash on whatever
        // spans were accepted.
        spans.IsPixelSolid(x, height / 2);
        spans.SegmentHit(x, 0, static_cast<uint16_t>(height));
        spans.FindFreeDown(x, 0, static_cast<uint16_t>(height));
        spans.CircleTouchesLand(static_cast<int32_t>(x), static_cast<int32_t>(height / 2), 9, hitX, hitY);
    }
    spans.EraseCircle(static_cast<int32_t>(width / 2), static_cast<int32_t>(height / 2), 40, true, false);
    spans.EraseCircle(static_cast<int32_t>(width / 3), static_cast<int32_t>(height / 3), 25, false, false);
    if (spans.GetPackedSize() > SpanArray::kMaxPackedSpanBytes) std::abort();
    return 0;
}
