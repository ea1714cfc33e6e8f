// Packed span blocks (snapshots, user landscape layers) from any bytes: a block is taken whole or
// refused without change, and an accepted one packs back to the same bytes.

#include "FuzzSupport.h"
#include "Landscape/SpanArray.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    QuietLandscapeFuzzReports();
    static const auto s_pSpans = std::make_unique<SpanArray>();
    SpanArray& spans = *s_pSpans;
    spans.Reset(1024);
    if (!spans.Unpack(pData, static_cast<uint32_t>(size))) {
        if (spans.GetNumLines() != 0) std::abort();
        return 0;
    }
    static std::vector<uint8_t> s_packed(SpanArray::kMaxPackedSpanBytes);
    const uint32_t packedSize = spans.Pack(s_packed.data(), SpanArray::kMaxPackedSpanBytes);
    if (packedSize > size || std::memcmp(s_packed.data(), pData, packedSize) != 0) std::abort();

    int32_t hitX = 0, hitY = 0;
    uint16_t x16 = 0, y16 = 0;
    for (uint32_t x = 0; x < spans.GetNumLines(); x += 5) {
        spans.RayCastUp(x, 1000, 500);
        spans.FindFreeUp(x, 700, 600);
        spans.CountSolidAbove(x, 100, 900);
        spans.CircleTouchesLand(static_cast<int32_t>(x), 500, 20, hitX, hitY);
    }
    if (spans.GetNumLines() > 1) spans.IsLandInRect(0, 0, spans.GetNumLines() - 1, 1023, x16, y16);
    spans.EraseCircle(100, 500, 60, true, true);
    spans.EraseRect(0, 40, 200, 900, false, false);
    spans.SetSpanKind(3, 0, 1024, true);
    spans.CommitUpdateLines();
    return 0;
}
