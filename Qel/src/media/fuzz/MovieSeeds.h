#pragma once
// What the movie fuzz targets share: their seeds, written with the movie writer from
// LLVMFuzzerInitialize (small movies of a few sizes and rates, one with sound), and their bounds.

#include "media/XMovieWriter.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The frames an input decodes at most, and the process's memory in megabytes: a movie that claims
// a long run or large frames stays within both.
constexpr uint32_t kMovieFuzzFrameCap = 30;
constexpr int kMovieFuzzMemoryMegabytes = 1024;

inline void WriteMovieSeed(const char* pszName, uint32_t uWidth, uint32_t uHeight, uint32_t uFrames, uint32_t uRate,
                           uint32_t uSoundRate = 0)
{
    XMovieWriter writer;
    XString failure;
    std::vector<uint8_t> pixels(size_t(uWidth) * uHeight * 4);
    std::vector<int16_t> sound(uSoundRate / uRate);
    if (!writer.Begin(uWidth, uHeight, uRate, failure, uSoundRate, uSoundRate ? 1 : 0)) return;
    for (uint32_t n = 0; n < uFrames; ++n) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + n * 13);
        for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<int16_t>(i * 311);
        if (uSoundRate && !writer.AddSound(sound.data(), static_cast<uint32_t>(sound.size()), failure)) return;
        if (!writer.AddFrame(pixels.data(), failure)) return;
    }
    std::string bytes;
    if (writer.Finish(bytes, failure)) QelFuzzWriteSeed(pszName, bytes);
}

inline void WriteMovieSeeds()
{
    if (!QelFuzzSeedsWanted()) return;
    WriteMovieSeed("small.wmv", 16, 8, 3, 25);
    WriteMovieSeed("square.wmv", 32, 32, 5, 10);
    WriteMovieSeed("wide.wmv", 64, 16, 2, 30);
    WriteMovieSeed("sound.wmv", 16, 16, 4, 25, 8000);
}
