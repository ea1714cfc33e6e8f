/*
 * Resamples a producer's 16-bit frames to the output rate and adds them to a stereo mix. Write
 * puts frames into the ring and Mix plays them, moving through the ring by a whole read position
 * plus a fraction. With a reader set, Mix first calls Pull, which has the reader fill m_pulled and
 * passes that to Write, so the mixing thread is then the ring's producer as well.
 */
#include "media/XAudioUserStream.h"

#include "media/XAudioOutput.h"

#include <algorithm>
#include <cmath>

XAudioUserStream::XAudioUserStream(uint32_t uSampleRate, uint32_t uChannels, uint32_t uCapacityFrames,
                                   uint32_t uCategory)
    : m_uSampleRate(std::clamp(uSampleRate, kMinSampleRate, kMaxSampleRate)),
      m_uChannels(std::clamp<uint32_t>(uChannels, 1, kMaxChannels)), m_uCategory(uCategory),
      m_uCapacity(std::clamp<uint32_t>(uCapacityFrames, 16, m_uSampleRate * 16)),
      m_ring(size_t(m_uCapacity) * m_uChannels, 0)
{
}

uint32_t XAudioUserStream::Write(const int16_t* pSamples, uint32_t uFrames)
{
    if (!pSamples) return 0;
    const uint64_t nWritten = m_nWritten.load(std::memory_order_relaxed);
    const uint64_t nRead = m_nRead.load(std::memory_order_acquire);
    const uint32_t uTaken = static_cast<uint32_t>(std::min<uint64_t>(uFrames, m_uCapacity - (nWritten - nRead)));
    for (uint32_t u = 0; u < uTaken; ++u) {
        // The capacity need not be a power of two, hence the remainder: with a capacity of 1000,
        // frame 2500 goes to ring frame 500.
        const size_t nSlot = size_t((nWritten + u) % m_uCapacity) * m_uChannels;
        for (uint32_t c = 0; c < m_uChannels; ++c) m_ring[nSlot + c] = pSamples[size_t(u) * m_uChannels + c];
    }
    m_nWritten.store(nWritten + uTaken, std::memory_order_release);
    return uTaken;
}

uint32_t XAudioUserStream::GetQueuedFrames() const
{
    return static_cast<uint32_t>(m_nWritten.load(std::memory_order_acquire) - m_nRead.load(std::memory_order_acquire));
}

void XAudioUserStream::SetVolume(float fVolume)
{
    // NaN fails the comparison with itself and becomes 0; clamp would let it through into the mix.
    m_fVolume = fVolume == fVolume ? std::clamp(fVolume, 0.0f, 1.0f) : 0.0f;
}

float XAudioUserStream::SampleAt(uint64_t nFrame, uint32_t uChannel) const
{
    const size_t nSlot = size_t(nFrame % m_uCapacity) * m_uChannels;
    // A mono stream answers its one channel for both output channels. Samples scale to -1 up to
    // just under 1: 16384 gives 0.5.
    return static_cast<float>(m_ring[nSlot + std::min(uChannel, m_uChannels - 1)]) * (1.0f / 32768.0f);
}

void XAudioUserStream::SetReader(Reader pfnReader, void* pContext)
{
    m_pfnReader = pfnReader;
    m_pReaderContext = pContext;
}

void XAudioUserStream::Pull(uint32_t uFrames)
{
    const double dStep = static_cast<double>(m_uSampleRate) / XAudioOutput::kSampleRate;
    // The frames this mix steps over, and the two it plays between at its end.
    const uint64_t nWanted = static_cast<uint64_t>(std::ceil(m_dFraction + uFrames * dStep)) + 2;
    for (uint64_t nQueued = GetQueuedFrames(); nQueued < nWanted;) {
        const uint32_t uRoom = m_uCapacity - static_cast<uint32_t>(nQueued);
        const uint32_t uAsk = static_cast<uint32_t>(std::min<uint64_t>({nWanted - nQueued, kPullFrames, uRoom}));
        // A full ring ends the loop, which could otherwise never reach nWanted.
        if (uAsk == 0) break;
        m_pfnReader(m_pReaderContext, *this, m_pulled, uAsk * m_uChannels * uint32_t(sizeof(int16_t)));
        nQueued += Write(m_pulled, uAsk);
    }
}

void XAudioUserStream::Mix(float* pOut, uint32_t uFrames, float fGain)
{
    // This must come before m_nWritten is loaded, or the pulled frames would not be heard in this
    // mix.
    if (m_pfnReader) Pull(uFrames);
    const double dStep = static_cast<double>(m_uSampleRate) / XAudioOutput::kSampleRate;
    uint64_t nRead = m_nRead.load(std::memory_order_relaxed);
    const uint64_t nWritten = m_nWritten.load(std::memory_order_acquire);
    const float fScale = fGain * m_fVolume;
    for (uint32_t u = 0; u < uFrames; ++u) {
        // Two waiting frames are needed to play between them; without them the stream is silent
        // and holds its place.
        if (nWritten - nRead < 2) break;
        const float fFraction = static_cast<float>(m_dFraction);
        for (uint32_t c = 0; c < XAudioOutput::kChannels; ++c) {
            const float f0 = SampleAt(nRead, c);
            const float f1 = SampleAt(nRead + 1, c);
            pOut[size_t(u) * XAudioOutput::kChannels + c] += (f0 + (f1 - f0) * fFraction) * fScale;
        }
        m_dFraction += dStep;
        // At 44100 Hz the step is 0.91875: the first output frame moves the fraction to 0.91875
        // and no whole frame, the second reaches 1.8375, which advances one frame and leaves
        // 0.8375.
        const uint64_t nWhole = static_cast<uint64_t>(m_dFraction);
        m_dFraction -= static_cast<double>(nWhole);
        // The last written frame is held back as the left end of the next interpolation, so a
        // stream that has run dry still has one frame queued.
        nRead = std::min(nRead + nWhole, nWritten - 1);
    }
    m_nRead.store(nRead, std::memory_order_release);
}
