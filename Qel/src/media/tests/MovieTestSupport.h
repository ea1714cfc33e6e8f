#pragma once
// Test movies made in code with the movie writer (included by path by the tests and benchmarks):
// frame n of a movie is filled by a painter, and the bytes go into a memory stream for the
// decoder. A movie the writer refuses is empty (and says why on stderr), so it fails to open.

#include "media/XMovieWriter.h"

#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace MovieTest {

struct Bgra
{
    uint8_t b, g, r, a;
};

constexpr Bgra kRed{0, 0, 255, 255};
constexpr Bgra kBlue{255, 0, 0, 255};

// Paints frame n (top-down rows of width x height pixels).
using Painter = std::function<void(uint32_t uFrame, uint32_t uWidth, uint32_t uHeight, std::vector<Bgra>& pixels)>;

// Red above, blue below, in every frame.
inline void RedOverBlue(uint32_t, uint32_t uWidth, uint32_t uHeight, std::vector<Bgra>& pixels)
{
    for (uint32_t y = 0; y < uHeight; ++y)
        for (uint32_t x = 0; x < uWidth; ++x) pixels[size_t(y) * uWidth + x] = y < uHeight / 2 ? kRed : kBlue;
}

// The sound track of a test movie: interleaved samples at a rate, handed to the writer a
// frame's length at a time before each frame.
struct Sound
{
    uint32_t uRate = 0;
    uint32_t uChannels = 0;
    std::vector<int16_t> samples;
};

inline std::string MakeMovie(uint32_t uWidth, uint32_t uHeight, uint32_t uFrames, uint32_t uFramesPerSecond = 25,
                             const Painter& paint = RedOverBlue, const Sound& sound = {})
{
    XMovieWriter writer;
    XString failure;
    std::string bytes;
    std::vector<Bgra> pixels(size_t(uWidth) * uHeight);
    bool bWritten = writer.Begin(uWidth, uHeight, uFramesPerSecond, failure, sound.uRate, sound.uChannels);
    const size_t uSoundFrames = sound.uChannels ? sound.samples.size() / sound.uChannels : 0;
    size_t uSoundAt = 0;
    for (uint32_t n = 0; bWritten && n < uFrames; ++n) {
        const size_t uSoundEnd = std::min(uSoundFrames, size_t(n + 1) * sound.uRate / uFramesPerSecond);
        if (uSoundEnd > uSoundAt)
            bWritten = writer.AddSound(sound.samples.data() + uSoundAt * sound.uChannels,
                                       static_cast<uint32_t>(uSoundEnd - uSoundAt), failure);
        uSoundAt = uSoundEnd;
        paint(n, uWidth, uHeight, pixels);
        bWritten = bWritten && writer.AddFrame(reinterpret_cast<const uint8_t*>(pixels.data()), failure);
    }
    if (!bWritten || !writer.Finish(bytes, failure)) std::fprintf(stderr, "no test movie: %s\n", failure.CStr());
    return bytes;
}

inline QelPtr<XMemoryStream> StreamOf(const std::string& bytes)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    pStream->Seek(0, kSeekSet, nullptr);
    return pStream;
}

// Whether a decoded pixel is the painted colour, give or take the codec's loss.
inline bool Near(const uint8_t* pPixel, Bgra colour, int nTolerance = 24)
{
    auto close = [&](int a, int b) { return a - b <= nTolerance && b - a <= nTolerance; };
    return close(pPixel[0], colour.b) && close(pPixel[1], colour.g) && close(pPixel[2], colour.r);
}

}  // namespace MovieTest
