#pragma once
// Sound made at build time: float samples in -1 .. 1, channels interleaved, at one rate. What the
// sound producers pass between their steps (libsox's effect chain, espeak-ng's speech, the mix, the
// level and the file writer).

#include <cstdint>
#include <string>
#include <vector>

struct SoundSamples
{
    uint32_t uRate = 22050;
    uint32_t uChannels = 1;
    std::vector<float> samples;

    size_t Frames() const { return uChannels ? samples.size() / uChannels : 0; }
    void Resize(size_t uFrames) { samples.resize(uFrames * uChannels, 0.0f); }
};

// One effect of libsox's chain, as its command line names it: "lowpass", {"-2", "1200"}.
struct SoxEffect
{
    std::string name;
    std::vector<std::string> args;
};

// The sound's levels: the largest magnitude and the root mean square of its loudest stretch of
// 400 ms (the whole sound when shorter), over all channels.
struct SoundLevels
{
    float fPeak = 0.0f;
    float fLoudness = 0.0f;
};
SoundLevels MeasureSoundLevels(const SoundSamples& sound);

// Blends the frames past uFrames into the sound's start and cuts it to uFrames, so that it repeats
// without a click: the end runs on into the start.
void BlendSoundLoop(SoundSamples& sound, size_t uFrames);

// Whether the sound repeats without a click: the root mean square of its last and first 10 ms
// differ by less than half the larger (6 dB), and the step from its last frame to its first is no
// larger than the largest step between two frames within it.
bool LoopsWithoutClick(const SoundSamples& sound);

// Fades the sound in from silence over its first fFadeIn seconds and out to silence over its last
// fFadeOut.
void FadeSound(SoundSamples& sound, double fFadeIn, double fFadeOut);

// A number as libsox's options take it: fixed notation, at most six decimals, no exponent, the
// same text on every machine.
std::string SoxNumber(double fValue);
