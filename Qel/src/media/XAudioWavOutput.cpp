/*
 * Writes the mix to a PCM WAV file. Open puts down a header with a data size of 0 to hold its
 * place, Write converts frames and appends them while counting the bytes in m_uDataBytes, and the
 * destructor goes back to the start and writes the header again with that count.
 */
#include "media/XAudioWavOutput.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t kWavHeaderBytes = 44;
constexpr uint32_t kWavBytesPerFrame = 4;
constexpr uint32_t kWavChunkFrames = 1024;

// Stores the low byte first, as WAV requires, whatever the host's byte order: 48000 becomes 80 BB
// 00 00 in hex.
void PutWavU32(uint8_t* p, uint32_t u)
{
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

void PutWavU16(uint8_t* p, uint16_t u)
{
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

}  // namespace

std::unique_ptr<XAudioOutput> XAudioWavOutput::Open(const char* pszHostPath, XString& failure)
{
    std::FILE* pFile = pszHostPath && *pszHostPath ? std::fopen(pszHostPath, "wb") : nullptr;
    if (!pFile) {
        failure.Format("the WAV file '%s' cannot be written (%s)", pszHostPath ? pszHostPath : "",
                                  std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<XAudioWavOutput> pOutput(new XAudioWavOutput(pFile));
    pOutput->WriteHeader(0);
    return pOutput;
}

XAudioWavOutput::~XAudioWavOutput()
{
    std::fseek(m_pFile, 0, SEEK_SET);
    WriteHeader(m_uDataBytes);
    std::fclose(m_pFile);
}

int16_t XAudioWavOutput::ToSample(float fValue)
{
    // Only NaN differs from itself; it becomes silence.
    if (!(fValue == fValue)) return 0;
    const float fScaled = std::nearbyint(fValue * 32768.0f);
    // The limits are tested before the cast, since converting an out-of-range float to an integer
    // is undefined. 1.0 scales to 32768 and is held at 32767, while -1.0 fits exactly as -32768.
    if (fScaled >= 32767.0f) return std::numeric_limits<int16_t>::max();
    if (fScaled <= -32768.0f) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(fScaled);
}

void XAudioWavOutput::Write(const float* pFrames, uint32_t uFrames)
{
    uint8_t bytes[kWavChunkFrames * kWavBytesPerFrame];
    while (uFrames) {
        // The stack buffer holds 1024 frames, so 3000 frames go out as 1024, 1024 and 952.
        const uint32_t uChunk = std::min(uFrames, kWavChunkFrames);
        for (uint32_t u = 0; u < uChunk * kChannels; ++u)
            PutWavU16(bytes + u * 2, static_cast<uint16_t>(ToSample(pFrames[u])));
        // A file past 4 GB would need sizes the header cannot hold: the rest is dropped.
        const uint32_t uBytes = uChunk * kWavBytesPerFrame;
        // Subtracting from the maximum keeps the test itself from overflowing, and leaves room for
        // the header's own bytes in the RIFF size.
        if (m_uDataBytes > std::numeric_limits<uint32_t>::max() - kWavHeaderBytes - uBytes) return;
        // Counts what fwrite accepted, so a short write does not inflate the size in the header.
        m_uDataBytes += static_cast<uint32_t>(std::fwrite(bytes, 1, uBytes, m_pFile));
        pFrames += uChunk * kChannels;
        uFrames -= uChunk;
    }
}

void XAudioWavOutput::WriteHeader(uint32_t uDataBytes)
{
    uint8_t header[kWavHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: one second of sound is 192000 data bytes and
    // gives 192036.
    PutWavU32(header + 4, kWavHeaderBytes - 8 + uDataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutWavU32(header + 16, 16);
    PutWavU16(header + 20, 1);
    PutWavU16(header + 22, kChannels);
    PutWavU32(header + 24, kSampleRate);
    PutWavU32(header + 28, kSampleRate * kWavBytesPerFrame);
    PutWavU16(header + 32, kWavBytesPerFrame);
    PutWavU16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    PutWavU32(header + 40, uDataBytes);
    std::fwrite(header, 1, kWavHeaderBytes, m_pFile);
}
