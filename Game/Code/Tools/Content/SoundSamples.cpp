/*
 * Measures, blends, fades and checks interleaved float samples, and writes numbers as text for
 * libsox's options. The functions keep no state between calls: measuring and the loop check only
 * read the sound, while the blend and the fades rewrite it in place. Times are turned into frames
 * through the sound's own rate, and gains are worked out per frame so that the channels of a frame
 * move together. BlendSoundLoop needs the surplus frames still in place, so it must run before the
 * sound is cut to its loop.
 */
#include "Content/SoundSamples.h"

#include <algorithm>
#include <charconv>
#include <cmath>

SoundLevels MeasureSoundLevels(const SoundSamples& sound)
{
    SoundLevels levels;
    for (float f : sound.samples) levels.fPeak = std::max(levels.fPeak, std::fabs(f));
    const size_t uFrames = sound.Frames();
    if (uFrames == 0) return levels;
    // The window is ten steps: the sums of squares of each step once, then of ten in a row.
    const size_t uWindow = std::min<size_t>(uFrames, sound.uRate * 2 / 5);
    // At 22050 the window is 8820 frames in ten steps of 882. A sound of 7 frames gets seven steps
    // of 1, as a step of 0 would never advance the loop.
    const size_t uStep = std::max<size_t>(1, uWindow / 10);
    const size_t uSteps = uWindow / uStep;
    std::vector<double> steps;
    for (size_t uStart = 0; uStart + uStep <= uFrames; uStart += uStep) {
        double fSum = 0.0;
        const float* p = sound.samples.data() + uStart * sound.uChannels;
        for (size_t u = 0; u < uStep * sound.uChannels; ++u) fSum += static_cast<double>(p[u]) * p[u];
        steps.push_back(fSum);
    }
    double fLoudest = 0.0;
    // The window moves on by one step, about 40 ms, at a time.
    for (size_t u = 0; u + uSteps <= steps.size(); ++u) {
        double fSum = 0.0;
        for (size_t k = 0; k < uSteps; ++k) fSum += steps[u + k];
        fLoudest = std::max(fLoudest, fSum / static_cast<double>(uSteps * uStep * sound.uChannels));
    }
    levels.fLoudness = static_cast<float>(std::sqrt(fLoudest));
    return levels;
}

std::string SoxNumber(double fValue)
{
    char text[64];
    // Rounding can leave a negative zero, as for -0.0000001, which is written as plain 0 below.
    const double fRounded = std::round(fValue * 1e6) / 1e6;
    const auto result = std::to_chars(text, text + sizeof(text), fRounded == 0.0 ? 0.0 : fRounded,
                                      std::chars_format::fixed);
    std::string number(text, result.ptr);
    // Only digits behind a point may be stripped; without this test 1200 would become 12.
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0') number.pop_back();
        if (number.back() == '.') number.pop_back();
    }
    return number;
}

void BlendSoundLoop(SoundSamples& sound, size_t uFrames)
{
    // The sound was made uBlend frames longer than its loop: that tail fades out over the start
    // while the start fades in, so the loop's last frame runs on into its first.
    const size_t uBlend = sound.Frames() - std::min(sound.Frames(), uFrames);
    for (size_t u = 0; u < uBlend; ++u) {
        // The first frame is wholly the one that followed the loop's last. A blend of 4 frames
        // brings the start in at 0, 0.25, 0.5 and 0.75.
        const float fIn = static_cast<float>(u) / static_cast<float>(uBlend);
        for (uint32_t c = 0; c < sound.uChannels; ++c) {
            float& rHead = sound.samples[u * sound.uChannels + c];
            rHead = rHead * fIn + sound.samples[(uFrames + u) * sound.uChannels + c] * (1.0f - fIn);
        }
    }
    sound.Resize(uFrames);
}

void FadeSound(SoundSamples& sound, double fFadeIn, double fFadeOut)
{
    const size_t uFrames = sound.Frames();
    const size_t uIn = std::min<size_t>(uFrames, std::llround(fFadeIn * sound.uRate));
    const size_t uOut = std::min<size_t>(uFrames, std::llround(fFadeOut * sound.uRate));
    for (size_t u = 0; u < uFrames; ++u) {
        double fGain = 1.0;
        if (u < uIn) fGain *= static_cast<double>(u) / uIn;
        // The last frame reaches exactly 0: a fade of 4 frames ends 0.75, 0.5, 0.25, 0. A fade of
        // no length skips its division, and overlapping fades multiply.
        if (uFrames - u <= uOut) fGain *= static_cast<double>(uFrames - 1 - u) / uOut;
        for (uint32_t c = 0; c < sound.uChannels; ++c) sound.samples[u * sound.uChannels + c] *= static_cast<float>(fGain);
    }
}

bool LoopsWithoutClick(const SoundSamples& sound)
{
    const size_t uFrames = sound.Frames();
    // Half the sound at most, so the two stretches do not overlap; a sound of fewer than two
    // frames counts as not looping.
    const size_t uSpan = std::min<size_t>(uFrames / 2, sound.uRate / 100);
    if (uSpan == 0) return false;
    const auto rms = [&](size_t uFrom) {
        double fSum = 0.0;
        for (size_t u = uFrom * sound.uChannels; u < (uFrom + uSpan) * sound.uChannels; ++u)
            fSum += static_cast<double>(sound.samples[u]) * sound.samples[u];
        return std::sqrt(fSum / static_cast<double>(uSpan * sound.uChannels));
    };
    const double fEnd = rms(uFrames - uSpan), fStart = rms(0);
    // The small constant lets two nearly silent ends pass, where a ratio would mean little.
    if (std::fabs(fEnd - fStart) > std::max(fEnd, fStart) / 2.0 + 1e-4) return false;
    for (uint32_t c = 0; c < sound.uChannels; ++c) {
        double fLargest = 0.0;
        for (size_t u = 1; u < uFrames; ++u)
            fLargest = std::max<double>(fLargest, std::fabs(sound.samples[u * sound.uChannels + c] -
                                                            sound.samples[(u - 1) * sound.uChannels + c]));
        if (std::fabs(sound.samples[c] - sound.samples[(uFrames - 1) * sound.uChannels + c]) > fLargest) return false;
    }
    return true;
}
