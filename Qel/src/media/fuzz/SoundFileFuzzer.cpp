// Sound files from outside (the sounds of every loaded group): the bytes reach libsndfile through
// an engine stream exactly as a group load hands them over, with the length bound lowered to a
// second at 48 kHz. A decoded sound keeps its bounds: 1 or 2 channels, a rate of 1000 to 192000 Hz,
// no more frames than the bound, the samples of every frame. Seeds: written by
// LLVMFuzzerInitialize with libsndfile (16-bit and float WAV, FLAC and Ogg Vorbis, mono and stereo).

#include "media/XAudioSound.h"

#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFuzzMaxFrames = 48000;

// libsndfile writing into a string, so that seeds are made without files of their own.
struct SeedBuffer
{
    std::string bytes;
    sf_count_t nAt = 0;
};

sf_count_t SeedLength(void* p)
{
    return static_cast<sf_count_t>(static_cast<SeedBuffer*>(p)->bytes.size());
}

sf_count_t SeedSeek(sf_count_t nOffset, int nWhence, void* p)
{
    SeedBuffer* pBuffer = static_cast<SeedBuffer*>(p);
    const sf_count_t nBase = nWhence == SEEK_CUR ? pBuffer->nAt : nWhence == SEEK_END ? SeedLength(p) : 0;
    pBuffer->nAt = nBase + nOffset;
    return pBuffer->nAt;
}

sf_count_t SeedRead(void* pDest, sf_count_t nBytes, void* p)
{
    SeedBuffer* pBuffer = static_cast<SeedBuffer*>(p);
    const sf_count_t nLeft = std::max<sf_count_t>(0, SeedLength(p) - pBuffer->nAt);
    const sf_count_t nRead = std::min(nBytes, nLeft);
    if (nRead > 0) pBuffer->bytes.copy(static_cast<char*>(pDest), static_cast<size_t>(nRead), pBuffer->nAt);
    pBuffer->nAt += nRead;
    return nRead;
}

sf_count_t SeedWrite(const void* pSource, sf_count_t nBytes, void* p)
{
    SeedBuffer* pBuffer = static_cast<SeedBuffer*>(p);
    if (pBuffer->bytes.size() < static_cast<size_t>(pBuffer->nAt + nBytes))
        pBuffer->bytes.resize(static_cast<size_t>(pBuffer->nAt + nBytes));
    pBuffer->bytes.replace(static_cast<size_t>(pBuffer->nAt), static_cast<size_t>(nBytes),
                           static_cast<const char*>(pSource), static_cast<size_t>(nBytes));
    pBuffer->nAt += nBytes;
    return nBytes;
}

sf_count_t SeedTell(void* p)
{
    return static_cast<SeedBuffer*>(p)->nAt;
}

void WriteSoundSeed(const char* pszName, int nFormat, int nChannels, int nRate)
{
    SeedBuffer buffer;
    SF_VIRTUAL_IO io{&SeedLength, &SeedSeek, &SeedRead, &SeedWrite, &SeedTell};
    SF_INFO info{};
    info.channels = nChannels;
    info.samplerate = nRate;
    info.format = nFormat;
    SNDFILE* pFile = sf_open_virtual(&io, SFM_WRITE, &info, &buffer);
    if (!pFile) return;
    std::vector<int16_t> samples(size_t(400) * nChannels);
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<int16_t>(8000.0 * std::sin(0.05 * static_cast<double>(n)));
    sf_writef_short(pFile, samples.data(), 400);
    sf_close(pFile);
    QelFuzzWriteSeed(pszName, buffer.bytes);
}

}  // namespace

// libsndfile's Ogg reader leaves libvorbis's stream header behind when a file fails to open; that
// is the library's, not a finding. Leaks anywhere else still are.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    if (!QelFuzzSeedsWanted()) return 0;
    WriteSoundSeed("pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000);
    WriteSoundSeed("float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050);
    WriteSoundSeed("stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100);
    WriteSoundSeed("mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 32000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > 0x7FFFFFFF) return 0;
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->Write(pData, static_cast<uint32_t>(uSize), nullptr);
    pStream->Seek(0, kSeekSet, nullptr);
    std::shared_ptr<const XAudioSound> pSound;
    XString failure;
    if (XFAILED(XAudioSound::Decode(pStream, kFuzzMaxFrames, pSound, failure))) {
        QelFuzzRequire(!pSound && !failure.IsEmpty(), "a refused sound without its reason");
        return 0;
    }
    QelFuzzRequire(pSound->GetChannels() >= 1 && pSound->GetChannels() <= XAudioSound::kMaxChannels, "channels");
    QelFuzzRequire(pSound->GetSampleRate() >= XAudioSound::kMinSampleRate &&
                       pSound->GetSampleRate() <= XAudioSound::kMaxSampleRate,
                   "rate");
    QelFuzzRequire(pSound->GetFrames() <= kFuzzMaxFrames, "frames past the bound");
    QelFuzzRequire(pSound->GetBytes() == uint64_t(pSound->GetFrames()) * pSound->GetChannels() * 2, "samples");
    return 0;
}
