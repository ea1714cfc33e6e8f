/*
 * Measures the frame rate as a moving average over a ring of samples. Two running sums follow the
 * ring, so reading the rate does not walk it. CountFrame supplies its own counter and the time
 * since the last call; AddFrameRateSample takes both from the caller. RestartFrameRateTiming sets
 * the time from which the next CountFrame measures.
 */
#include "app/FrameRateMeter.h"

#include <cmath>
#include <memory>

namespace FrameRateMeter {

namespace {

struct Sample
{
    int32_t nFrames;
    float fMilliseconds;
};

struct Meter
{
    std::unique_ptr<Sample[]> pRing;
    int32_t nFrameSum = 0;
    float fMillisecondSum = 0.0f;
    uint32_t uNext = 0;
    // -1 means no earlier counter, so the next sample adds its time but 0 frames.
    int32_t nPreviousCounter = -1;
    uint32_t uFrameCount = 0;
    uint32_t uLastTime = 0;
};

void Reset(Meter& meter)
{
    // The slots must be zeroed along with the sums, because each slot is subtracted when it is
    // overwritten.
    for (uint32_t i = 0; i < kFrameRateSamples; ++i) meter.pRing[i] = Sample{0, 0.0f};
    meter.nFrameSum = 0;
    meter.fMillisecondSum = 0.0f;
    meter.nPreviousCounter = -1;
    meter.uNext = 0;
}

void Allocate(Meter& meter)
{
    meter.pRing = std::make_unique<Sample[]>(kFrameRateSamples);
    Reset(meter);
}

// Made with its ring on first use and freed at exit.
Meter& TheMeter()
{
    static Meter meter = [] {
        Meter m;
        Allocate(m);
        return m;
    }();
    return meter;
}

}  // namespace

void ResetFrameRate()
{
    Meter& meter = TheMeter();
    if (meter.pRing) Reset(meter);
}

void AllocateFrameRate()
{
    Allocate(TheMeter());
}

void RestartFrameRateTiming(uint32_t nowMs)
{
    Meter& meter = TheMeter();
    meter.uLastTime = nowMs;
    meter.uFrameCount = 0;
}

void AddFrameRateSample(int32_t nFrameCounter, float fMilliseconds)
{
    Meter& meter = TheMeter();
    if (!meter.pRing) return;
    // Counter values wrap rather than overflow.
    const int32_t nFrames = meter.nPreviousCounter == -1
        ? 0
        : static_cast<int32_t>(static_cast<uint32_t>(nFrameCounter) - static_cast<uint32_t>(meter.nPreviousCounter));
    const Sample sample{nFrames, fMilliseconds};
    Sample& slot = meter.pRing[meter.uNext];
    // The slot holds the oldest sample. Replacing 2 frames with 1 lowers the sum by 1.
    meter.nFrameSum += sample.nFrames - slot.nFrames;
    meter.fMillisecondSum = meter.fMillisecondSum - slot.fMilliseconds + sample.fMilliseconds;
    slot = sample;
    meter.uNext = (meter.uNext + 1) % kFrameRateSamples;
    meter.nPreviousCounter = nFrameCounter;
}

void CountFrame(uint32_t nowMs)
{
    Meter& meter = TheMeter();
    ++meter.uFrameCount;
    // Unsigned subtraction survives a clock wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    AddFrameRateSample(static_cast<int32_t>(meter.uFrameCount), static_cast<float>(nowMs - meter.uLastTime));
    meter.uLastTime = nowMs;
}

float GetFrameRate()
{
    const Meter& meter = TheMeter();
    // Avoids dividing by a sum of about zero, as after a reset. Otherwise 30 frames in 500 ms give
    // 60.
    if (std::fabs(meter.fMillisecondSum) <= 0.001f) return 0.0f;
    return static_cast<float>(meter.nFrameSum) * 1000.0f / meter.fMillisecondSum;
}

void GetFrameRateTotals(int32_t& nFrames, float& fMilliseconds)
{
    const Meter& meter = TheMeter();
    nFrames = meter.nFrameSum;
    fMilliseconds = meter.fMillisecondSum;
}

}  // namespace FrameRateMeter
