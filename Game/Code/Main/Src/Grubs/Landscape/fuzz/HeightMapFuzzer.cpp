// Level and fort height-map files (".bin") of any bytes, read through a read buffer as the
// landscape manager reads them: the first input byte chooses the map's size. Every whole sample
// the file holds arrives in order, little-endian, and the rest of the map stays 0.

#include "Grubs/Landscape/HeightMapFile.h"

#include "XBase/XBufferedStream.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string HeightMapFuzzSeed(uint8_t uSizeByte, size_t samples, uint16_t first)
{
    std::string bytes(1, static_cast<char>(uSizeByte));
    for (size_t i = 0; i < samples; ++i) {
        const uint16_t v = static_cast<uint16_t>(first + i * 331);
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    // A file exactly the map's size (1 + 16 x 37 samples), one short by half a sample, and one
    // longer than its map of one sample.
    QelFuzzWriteSeed("exact", HeightMapFuzzSeed(1, 593, 40000));
    QelFuzzWriteSeed("short", HeightMapFuzzSeed(1, 60, 21000) + std::string(1, '\x55'));
    QelFuzzWriteSeed("long", HeightMapFuzzSeed(0, 90, 7));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    if (size == 0) return 0;
    // Sizes up to a few read buffers, so that reads cross the buffer's blocks.
    const size_t count = 1 + static_cast<size_t>(pData[0]) * 37 * 16;
    std::vector<uint8_t> file(pData + 1, pData + size);
    QelPtr<XStaticStream> pFile = XStaticStream::Create(file.data(), static_cast<uint32_t>(file.size()));
    QelPtr<XBufferedStream> pBuffered = XBufferedStream::Create();
    pBuffered->SetStream(pFile);

    std::vector<uint16_t> samples(count, 0);
    const size_t read = HeightMapFile::ReadSamples(pBuffered, samples.data(), samples.size());
    QelFuzzRequire(read == std::min(count, file.size() / 2), "every whole sample up to the map's size is read");
    for (size_t i = 0; i < count; ++i) {
        const uint16_t expected = i < read ? static_cast<uint16_t>(file[2 * i] | (file[2 * i + 1] << 8)) : 0;
        QelFuzzRequire(samples[i] == expected, "samples arrive in order and the rest stays 0");
    }
    return 0;
}
