#pragma once
// One decoded sound: 16-bit samples of one or two channels, interleaved, at the file's own rate.
// Sound files (WAV, FLAC, Ogg Vorbis and the other formats libsndfile reads) are decoded whole
// before they play (where they are heard, when their group loads, so playing never reads a file).
// The bytes come through an engine stream, never a host path.
//
// Sound files are outside input: one that does not decode, or whose channel count, rate or length
// lies outside the bounds, is refused before its samples are read.

#include "XBase/IXStream.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>
#include <memory>
#include <vector>

class XAudioSound
{
public:
    static constexpr uint32_t kMaxChannels = 2;
    static constexpr uint32_t kMinSampleRate = 1000;
    static constexpr uint32_t kMaxSampleRate = 192000;
    // Ten minutes at 48 kHz.
    static constexpr uint32_t kMaxFrames = 48000u * 600u;

    // Decodes the whole stream. E_FAIL with the reason in failure when it does not decode or its
    // channels, rate or length (more than uMaxFrames) are out of bounds.
    static HRESULT Decode(IXStream* pStream, uint32_t uMaxFrames, std::shared_ptr<const XAudioSound>& pSound,
                          XString& failure);
    // Opens the file through the default storage and decodes it.
    static HRESULT Load(const char* pszFileName, std::shared_ptr<const XAudioSound>& pSound, XString& failure);

    XAudioSound(uint32_t uChannels, uint32_t uSampleRate, std::vector<int16_t> samples);

    uint32_t GetChannels() const { return m_uChannels; }
    uint32_t GetSampleRate() const { return m_uSampleRate; }
    uint32_t GetFrames() const { return m_uFrames; }
    const int16_t* GetSamples() const { return m_samples.data(); }
    uint64_t GetBytes() const { return m_samples.size() * sizeof(int16_t); }
    // Whole milliseconds, truncated.
    uint32_t GetLengthMs() const;

private:
    uint32_t m_uChannels;
    uint32_t m_uSampleRate;
    uint32_t m_uFrames;
    std::vector<int16_t> m_samples;
};
