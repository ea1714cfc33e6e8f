/*
 * Passes mixed frames to an SDL audio device through a ring. Open starts SDL audio, opens the
 * device with FillDevice as its callback and unpauses it; from then on Write fills the ring at one
 * position and FillDevice empties it at the other. Each side stores only its own position, and
 * only after it has finished with the samples, so neither touches a slot the other is still using.
 */
#include "media/XAudioSdlOutput.h"

#include "port/sdl/SdlCalls.h"

#include <algorithm>
#include <cstring>

XAudioSdlOutput::XAudioSdlOutput() : m_ring(size_t(kRingFrames) * kChannels, 0.0f) {}

std::unique_ptr<XAudioOutput> XAudioSdlOutput::Open(XString& failure)
{
    if (port::Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure.Format("SDL audio does not start (%s)", port::Sdl().SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<XAudioSdlOutput> pOutput(new XAudioSdlOutput());
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(kSampleRate);
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(kChannels);
    wanted.samples = 1024;
    wanted.callback = &XAudioSdlOutput::FillDevice;
    // The callback works through this raw pointer, so the object must stay at one address until
    // the device closes.
    wanted.userdata = pOutput.get();
    SDL_AudioSpec obtained{};
    pOutput->m_uDevice = port::Sdl().SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (pOutput->m_uDevice == 0) {
        failure.Format("the audio device does not open (%s)", port::Sdl().SDL_GetError());
        port::Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    port::Sdl().SDL_PauseAudioDevice(pOutput->m_uDevice, 0);
    return pOutput;
}

XAudioSdlOutput::~XAudioSdlOutput()
{
    // Closing the device ends the callbacks, which has to happen before m_ring is destroyed.
    port::Sdl().SDL_CloseAudioDevice(m_uDevice);
    port::Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void XAudioSdlOutput::Write(const float* pFrames, uint32_t uFrames)
{
    const uint64_t nWritten = m_nWritten.load(std::memory_order_relaxed);
    const uint64_t nRead = m_nRead.load(std::memory_order_acquire);
    // With 10000 frames written and 3000 read, 7000 wait and 1192 are free, so a write of 2000
    // keeps its first 1192.
    const uint64_t nFree = kRingFrames - (nWritten - nRead);
    const uint32_t uTaken = static_cast<uint32_t>(std::min<uint64_t>(uFrames, nFree));
    for (uint32_t u = 0; u < uTaken; ++u) {
        // The mask wraps only because kRingFrames is a power of two: frame 10000 lands on ring
        // frame 1808, float 3616.
        const size_t nSlot = size_t((nWritten + u) & (kRingFrames - 1)) * kChannels;
        m_ring[nSlot] = pFrames[u * kChannels];
        m_ring[nSlot + 1] = pFrames[u * kChannels + 1];
    }
    m_nWritten.store(nWritten + uTaken, std::memory_order_release);
}

void XAudioSdlOutput::FillDevice(void* pUser, uint8_t* pStream, int nBytes)
{
    XAudioSdlOutput* pOutput = static_cast<XAudioSdlOutput*>(pUser);
    float* pOut = reinterpret_cast<float*>(pStream);
    const uint32_t uWanted = static_cast<uint32_t>(nBytes) / (sizeof(float) * kChannels);
    const uint64_t nRead = pOutput->m_nRead.load(std::memory_order_relaxed);
    const uint64_t nWritten = pOutput->m_nWritten.load(std::memory_order_acquire);
    const uint32_t uTaken = static_cast<uint32_t>(std::min<uint64_t>(uWanted, nWritten - nRead));
    for (uint32_t u = 0; u < uTaken; ++u) {
        const size_t nSlot = size_t((nRead + u) & (kRingFrames - 1)) * kChannels;
        pOut[u * kChannels] = pOutput->m_ring[nSlot];
        pOut[u * kChannels + 1] = pOutput->m_ring[nSlot + 1];
    }
    // A request for 8192 bytes is 1024 frames; with 300 waiting, 2400 bytes are copied and the
    // other 5792 are zeroed.
    std::memset(pOut + size_t(uTaken) * kChannels, 0, size_t(nBytes) - size_t(uTaken) * kChannels * sizeof(float));
    pOutput->m_nRead.store(nRead + uTaken, std::memory_order_release);
}
