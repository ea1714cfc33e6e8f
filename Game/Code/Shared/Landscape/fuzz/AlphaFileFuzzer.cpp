// Alpha/heights files (".alp") from any bytes: read whole or refused, and every height of the
// landscape it serves reads back.

#include "FuzzSupport.h"
#include "Landscape/EdgeSpanArray.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    QuietLandscapeFuzzReports();
    constexpr uint16_t kWidth = 64, kHeight = 48;
    static const auto s_pEdges = std::make_unique<EdgeSpanArray>(kWidth, kHeight);
    EdgeSpanArray& edges = *s_pEdges;
    if (!edges.ReadHeights(LandscapeFuzzStream(pData, size))) return 0;
    float sum = 0.0f;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) sum += edges.GetHeight(x, y);
    return sum < 0.0f;
}
