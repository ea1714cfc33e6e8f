/*
 * Decodes little-endian 16-bit samples from a stream into the caller's array, block by block,
 * whatever the machine's own byte order.
 */
#include "Grubs/Landscape/HeightMapFile.h"

#include "XBase/IXStream.h"

#include <algorithm>

namespace HeightMapFile {

size_t ReadSamples(IXStream* pStream, uint16_t* pSamples, size_t count)
{
    if (!pStream || !pSamples) return 0;
    // Read in blocks rather than two bytes a call; a block ends in whole samples.
    constexpr uint32_t kBlockBytes = 64 * 1024;
    uint8_t block[kBlockBytes];
    size_t done = 0;
    while (done < count) {
        const size_t wanted = std::min<size_t>(count - done, kBlockBytes / 2);
        uint32_t nRead = 0;
        const HRESULT hRes = pStream->Read(block, static_cast<uint32_t>(wanted * 2), &nRead);
        // A failed read counts as zero bytes, so the short-block test below ends the loop.
        if (XFAILED(hRes)) nRead = 0;
        // An odd last byte is dropped: 7 bytes give 3 samples.
        const size_t whole = std::min<size_t>(nRead / 2, wanted);
        for (size_t i = 0; i < whole; ++i)
            pSamples[done + i] = static_cast<uint16_t>(block[2 * i] | (block[2 * i + 1] << 8));
        done += whole;
        if (whole < wanted) break;
    }
    return done;
}

}  // namespace HeightMapFile
