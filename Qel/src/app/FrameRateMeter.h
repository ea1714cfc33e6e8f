#pragma once
// The process-wide frame-rate meter: the frame rate averaged over the last 100 samples, one sample
// per pass of the main loop. A sample holds the frames counted since the previous sample and the
// milliseconds they took; the meter keeps the sums of both columns as samples come and go.
//
// The main loop calls RestartFrameRateTiming once before its first pass and CountFrame at the end
// of every pass; GetFrameRate answers frames per second at any time. Main thread only.

#include "XBase/Win32Timer.h"

#include <cstdint>

namespace FrameRateMeter {

inline constexpr uint32_t kFrameRateSamples = 100;

// Zeroes every sample and both sums; the next sample is the first again.
void ResetFrameRate();
// Replaces the ring by a new one of zeroed samples and resets it. The ring exists from the first
// use of the meter on.
void AllocateFrameRate();

// Remembers nowMs as the meter's last time and sets its frame count to 0.
void RestartFrameRateTiming(uint32_t nowMs = Win32Timer::GetElapsedMilliseconds());
// Adds a sample: the frames since the previous sample's counter value (none for the first sample)
// and the milliseconds they took.
void AddFrameRateSample(int32_t nFrameCounter, float fMilliseconds);
// Counts one frame and samples (frame count, milliseconds since the last time); nowMs becomes the
// last time.
void CountFrame(uint32_t nowMs = Win32Timer::GetElapsedMilliseconds());

// Frames per second over the samples in the ring; 0 while they hold no time.
float GetFrameRate();
// The sums of both columns.
void GetFrameRateTotals(int32_t& nFrames, float& fMilliseconds);

}  // namespace FrameRateMeter
