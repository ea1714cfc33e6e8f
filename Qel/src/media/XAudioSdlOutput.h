#pragma once
// The device output: an SDL audio device opened for float stereo at 48 kHz. Update mixes into a
// ring of frames on the main thread; SDL's audio thread only copies frames out of it, or silence
// when it has run dry. The ring's two positions are the only thing the threads share (atomic,
// release on write, acquire on read); the audio thread takes no lock and allocates nothing. Frames
// that find the ring full are dropped: the main thread never waits for the device.
//
// SDL_AUDIODRIVER=dummy gives a device without sound hardware.

#include "media/XAudioOutput.h"

#include <atomic>
#include <vector>

class XAudioSdlOutput final : public XAudioOutput
{
public:
    // About 170 ms at 48 kHz; a power of two.
    static constexpr uint32_t kRingFrames = 8192;

    static std::unique_ptr<XAudioOutput> Open(XString& failure);
    ~XAudioSdlOutput() override;

    void Write(const float* pFrames, uint32_t uFrames) override;
    const char* GetKind() const override { return "sdl"; }

private:
    XAudioSdlOutput();
    static void FillDevice(void* pUser, uint8_t* pStream, int nBytes);

    std::vector<float> m_ring;
    // Frames written and read since the start; their difference is what waits in the ring.
    std::atomic<uint64_t> m_nWritten{0};
    std::atomic<uint64_t> m_nRead{0};
    uint32_t m_uDevice = 0;
};
