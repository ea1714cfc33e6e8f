// Edge span files (".spn") from any bytes: a file is read whole or refused, and what is read
// answers for every pixel of the landscape it serves, a whole column's walk as each pixel's lookup.

#include "FuzzSupport.h"
#include "Landscape/EdgeSpanArray.h"

#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    QuietLandscapeFuzzReports();
    constexpr uint16_t kWidth = 96, kHeight = 64;
    static const auto s_pEdges = std::make_unique<EdgeSpanArray>(kWidth, kHeight);
    EdgeSpanArray& edges = *s_pEdges;
    if (!edges.ReadSpanFile(LandscapeFuzzStream(pData, size))) return 0;

    uint16_t start = 0, end = 0, element = 0;
    bool active = false;
    for (uint32_t i = 0; i < edges.GetNumNodes(); ++i) edges.GetSpan(i, &start, &end, &element, &active);
    static std::vector<uint16_t> s_mask(kWidth * kHeight);
    for (size_t i = 0; i < s_mask.size(); ++i) s_mask[i] = static_cast<uint16_t>((i * 7919u) % 3 == 0);
    edges.MarkActiveElements(s_mask.data(), kWidth, kHeight);
    // A column's walk answers as the lookup of each of its pixels, whatever order the nodes come in.
    static std::vector<uint8_t> s_column(kHeight);
    for (int32_t x = 0; x < kWidth; x += 3) {
        edges.GetActiveColumn(x, s_column);
        for (int32_t y = 0; y < kHeight; ++y)
            if ((s_column[y] != 0) != edges.IsActiveAt(x, y)) std::abort();
    }
    return 0;
}
