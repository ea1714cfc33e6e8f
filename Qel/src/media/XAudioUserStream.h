#pragma once
// A stream of sound that its producer feeds as it arrives (a movie's soundtrack, a talker's voice)
// and the mixer plays with every update. The producer writes 16-bit samples, one or two channels
// interleaved, at the stream's own rate; the mixer takes them at 48 kHz by linear interpolation
// and plays silence whenever the stream has run dry, picking up again when samples arrive.
//
// One producer thread and the mixer share only the ring's two positions (atomic, release on write,
// acquire on read); neither waits, and the mixer allocates nothing. Samples that find the ring
// full are not taken: Write answers how many frames it kept.
//
// A stream may pull its samples instead (a voice): with a reader set, each mix first asks the
// reader for the frames that mix will play, so the reader decides what is heard, silence included.

#include <atomic>
#include <cstdint>
#include <vector>

class XAudioUserStream
{
public:
    // Fills exactly uBytes at pDest with the stream's next samples (16-bit, interleaved), padding
    // with zeros what it does not have. Called on the mixing thread.
    using Reader = void (*)(void* pContext, const XAudioUserStream& stream, void* pDest, uint32_t uBytes);

    static constexpr uint32_t kMaxChannels = 2;
    static constexpr uint32_t kMinSampleRate = 1000;
    static constexpr uint32_t kMaxSampleRate = 192000;

    // The rate, channels and capacity are clamped into their bounds (the capacity to 16 frames to
    // 16 seconds at the rate). uCategory is an AudioCategory whose volume and pause apply, or
    // kAudioCategoryCount for the master volume alone.
    XAudioUserStream(uint32_t uSampleRate, uint32_t uChannels, uint32_t uCapacityFrames, uint32_t uCategory);

    uint32_t GetSampleRate() const { return m_uSampleRate; }
    uint32_t GetChannels() const { return m_uChannels; }
    uint32_t GetCategory() const { return m_uCategory; }
    uint32_t GetCapacityFrames() const { return m_uCapacity; }

    // Producer: keeps what fits of uFrames frames, in order; answers the frames kept.
    uint32_t Write(const int16_t* pSamples, uint32_t uFrames);
    // Frames waiting to be played.
    uint32_t GetQueuedFrames() const;
    // Frames the mixer has played since the stream opened (the silence it pads with not counted);
    // any thread.
    uint64_t GetPlayedFrames() const { return m_nRead.load(std::memory_order_acquire); }

    // The stream's own volume, 0 to 1 (1 at first). Main thread.
    void SetVolume(float fVolume);
    float GetVolume() const { return m_fVolume; }

    // Set before the stream is mixed, cleared (null) before the reader's data goes.
    void SetReader(Reader pfnReader, void* pContext);

    // Mixer: adds uFrames stereo frames at 48 kHz times the gain into pOut.
    void Mix(float* pOut, uint32_t uFrames, float fGain);

private:
    // Frames asked of the reader at once.
    static constexpr uint32_t kPullFrames = 512;

    float SampleAt(uint64_t nFrame, uint32_t uChannel) const;
    void Pull(uint32_t uFrames);

    uint32_t m_uSampleRate;
    uint32_t m_uChannels;
    uint32_t m_uCategory;
    uint32_t m_uCapacity;
    float m_fVolume = 1.0f;
    // Where the next output frame lies between the first two waiting frames.
    double m_dFraction = 0.0;
    std::vector<int16_t> m_ring;
    Reader m_pfnReader = nullptr;
    void* m_pReaderContext = nullptr;
    int16_t m_pulled[kPullFrames * kMaxChannels] = {};
    std::atomic<uint64_t> m_nWritten{0};
    std::atomic<uint64_t> m_nRead{0};
};
