// Preview transfers as another machine's chunks: the input is cut into chunks by its own bytes
// (a length byte before each) and fed to one receiver, one chunk a pump. A chunk or transfer the
// receiver refuses leaves the working data exactly as it was and the receive state reset; a
// transfer it takes is one whose settings a round can hold.

#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Menus/RandomLandPreviewTransfer.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Transfer = RandomLandPreviewTransfer;

// Seeds: sound transfers from the codec, each chunked as the fuzzer reads its input.
std::string FuzzChunked(const std::vector<uint8_t>& bytes, size_t nChunk)
{
    std::string out;
    for (size_t uStart = 0; uStart < bytes.size(); uStart += nChunk) {
        const size_t n = std::min(nChunk, bytes.size() - uStart);
        out += static_cast<char>(n);
        out.append(reinterpret_cast<const char*>(bytes.data()) + uStart, n);
    }
    return out;
}

void FuzzWriteSeeds()
{
    PreviewLandData data;
    data.m_Seed = 42;
    data.SetMineQuantity(1);
    std::vector<uint8_t> bytes;
    Transfer::Build(data, nullptr, 3, bytes);
    QelFuzzWriteSeed("settings", FuzzChunked(bytes, 200));
    QelFuzzWriteSeed("settings-in-pieces", FuzzChunked(bytes, 7));
    Transfer::Land land;
    for (std::vector<uint8_t>& layer : land.Layers) layer.assign(64, 9);
    land.Objects = {1, 2, 3};
    Transfer::Build(data, &land, 15, bytes);
    QelFuzzWriteSeed("with-land", FuzzChunked(bytes, 250));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    FuzzWriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    Transfer receiver;
    PreviewLandData working;
    working.m_Seed = 0xC0FFEE;
    std::vector<uint8_t> before;
    working.Pack(before);
    Transfer::Land land;
    for (size_t uPos = 0; uPos < nSize;) {
        const size_t n = std::min<size_t>(pData[uPos], nSize - uPos - 1);
        const std::span<const uint8_t> chunk(pData + uPos + 1, n);
        uPos += 1 + n;
        bool bHasLand = false;
        const Transfer::Step step = receiver.Receive(chunk, working, land, bHasLand);
        std::vector<uint8_t> now;
        working.Pack(now);
        if (step == Transfer::Step::kDropped) {
            QelFuzzRequire(now == before, "a refused transfer leaves the working data unchanged");
            QelFuzzRequire(!receiver.IsReceiving() && receiver.GetWritePos() == 0, "a refused transfer resets the receive state");
        } else if (step == Transfer::Step::kApplied) {
            QelFuzzRequire(!receiver.IsReceiving(), "a taken transfer ends the receive state");
            for (const std::vector<uint8_t>& layer : land.Layers)
                QelFuzzRequire(!bHasLand || layer.size() <= Transfer::kLayerBytes, "no layer is larger than a layer");
            before = now;
        }
    }
    return 0;
}
