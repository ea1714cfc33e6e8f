/*
 * Turns a sound file into 16-bit samples held in memory. Load opens the file and hands it to
 * Decode, which lets libsndfile read the engine stream through the SoundStream callbacks, checks
 * the header against the bounds and then reads the samples chunk by chunk. The finished sound is
 * handed out as a shared const object, and only once the whole decode has succeeded.
 */
#include "media/XAudioSound.h"

#include "XBase/QelPtr.h"
#include "XBase/XFile.h"

#include <sndfile.h>

#include <algorithm>

namespace {

// libsndfile's reads and seeks over an engine stream, whose positions are 32-bit.
struct SoundStreamSource
{
    // Borrowed from Decode's caller; the struct lives on Decode's stack, so libsndfile may use it
    // only until sf_close.
    IXStream* pStream;
    uint32_t uSize;
};

sf_count_t SoundStreamLength(void* pUser)
{
    return static_cast<SoundStreamSource*>(pUser)->uSize;
}

sf_count_t SoundStreamTell(void* pUser)
{
    uint32_t uPosition = 0;
    // A seek of 0 from the current place moves nothing and reports the position.
    if (XFAILED(static_cast<SoundStreamSource*>(pUser)->pStream->Seek(0, kSeekCurrent, &uPosition))) return -1;
    return uPosition;
}

sf_count_t SoundStreamSeek(sf_count_t nOffset, int nWhence, void* pUser)
{
    SoundStreamSource* pSource = static_cast<SoundStreamSource*>(pUser);
    sf_count_t nBase = 0;
    if (nWhence == SEEK_CUR)
        nBase = SoundStreamTell(pUser);
    else if (nWhence == SEEK_END)
        nBase = pSource->uSize;
    if (nBase < 0) return -1;
    const sf_count_t nTarget = nBase + nOffset;
    // A target equal to the size is the end and is allowed. In a stream of 1000 bytes, SEEK_END
    // with -44 gives 956, while SEEK_END with 1 is refused.
    if (nTarget < 0 || nTarget > pSource->uSize) return -1;
    if (XFAILED(pSource->pStream->Seek(static_cast<int32_t>(nTarget), kSeekSet, nullptr))) return -1;
    return nTarget;
}

sf_count_t SoundStreamRead(void* pDest, sf_count_t nBytes, void* pUser)
{
    if (nBytes <= 0) return 0;
    // The cap keeps a 64-bit count from being cut off by the cast to 32 bits; a smaller count
    // returned is an ordinary short read.
    const uint32_t uAsked = static_cast<uint32_t>(std::min<sf_count_t>(nBytes, 0x7FFFFFFF));
    uint32_t uRead = 0;
    if (XFAILED(static_cast<SoundStreamSource*>(pUser)->pStream->Read(pDest, uAsked, &uRead))) return 0;
    return uRead;
}

// Fills the write slot of the callback table; Decode opens with SFM_READ, so there is nothing to
// write.
sf_count_t SoundStreamWrite(const void*, sf_count_t, void*)
{
    return 0;
}

constexpr sf_count_t kDecodeChunkFrames = 4096;
// The most frames a header's length reserves room for: a file whose header claims the bound in a
// few bytes makes no buffer that large, and a longer sound grows past it as it is read.
constexpr sf_count_t kMostReservedFrames = sf_count_t{1} << 21;

}  // namespace

// m_uFrames is computed from samples before they are moved away, which holds because the class
// declares m_uFrames ahead of m_samples. Swapping the two members would make the count wrong.
XAudioSound::XAudioSound(uint32_t uChannels, uint32_t uSampleRate, std::vector<int16_t> samples)
    : m_uChannels(uChannels), m_uSampleRate(uSampleRate),
      m_uFrames(uChannels ? static_cast<uint32_t>(samples.size() / uChannels) : 0), m_samples(std::move(samples))
{
}

uint32_t XAudioSound::GetLengthMs() const
{
    // The product needs 64 bits: 28800000 frames times 1000 is far beyond 32.
    return m_uSampleRate ? static_cast<uint32_t>(uint64_t(m_uFrames) * 1000u / m_uSampleRate) : 0;
}

HRESULT XAudioSound::Load(const char* pszFileName, std::shared_ptr<const XAudioSound>& pSound, XString& failure)
{
    QelPtr<XFile> pFile(new XFile);
    if (XFAILED(pFile->Open(pszFileName, kStorageMode_Read | kStorageMode_Quiet))) {
        failure = "the file does not open";
        return E_FAIL;
    }
    // The bound counts frames, not time: 28800000 frames last 600 seconds at 48000 Hz but only 150
    // at 192000 Hz.
    return Decode(pFile, kMaxFrames, pSound, failure);
}

HRESULT XAudioSound::Decode(IXStream* pStream, uint32_t uMaxFrames, std::shared_ptr<const XAudioSound>& pSound,
                            XString& failure)
{
    pSound.reset();
    XStreamStats stats{};
    if (!pStream || XFAILED(pStream->Stat(&stats)) || XFAILED(pStream->Seek(0, kSeekSet, nullptr))) {
        failure = "the stream cannot be read";
        return E_FAIL;
    }
    SoundStreamSource source{pStream, stats.nSize};
    SF_VIRTUAL_IO io{&SoundStreamLength, &SoundStreamSeek, &SoundStreamRead, &SoundStreamWrite, &SoundStreamTell};
    SF_INFO info{};
    SNDFILE* pFile = sf_open_virtual(&io, SFM_READ, &info, &source);
    if (!pFile) {
        failure.Format("it is no sound file libsndfile reads (%s)", sf_strerror(nullptr));
        return E_FAIL;
    }
    // From here on failures are kept in hr instead of returned, so that every path reaches
    // sf_close.
    HRESULT hr = S_OK;
    if (info.channels < 1 || static_cast<uint32_t>(info.channels) > kMaxChannels) {
        failure.Format("it has %d channels; 1 or 2 play", info.channels);
        hr = E_FAIL;
    } else if (info.samplerate < static_cast<int>(kMinSampleRate) || info.samplerate > static_cast<int>(kMaxSampleRate)) {
        failure.Format("its rate of %d Hz lies outside 1000 to 192000", info.samplerate);
        // SF_COUNT_MAX stands for an unknown length, so it passes here and the read loop enforces
        // the bound.
        hr = E_FAIL;
    } else if (info.frames > static_cast<sf_count_t>(uMaxFrames) && info.frames != SF_COUNT_MAX) {
        failure.Format("it is longer than %u frames", uMaxFrames);
        hr = E_FAIL;
    }
    std::vector<int16_t> samples;
    // The header's length is not trusted: the samples are read in chunks up to the bound. It only
    // sizes the buffer, so that a sound is not copied over as its buffer grows.
    if (XSUCCEEDED(hr) && info.frames > 0 && info.frames != SF_COUNT_MAX)
        samples.reserve(static_cast<size_t>(std::min(info.frames, kMostReservedFrames)) * static_cast<size_t>(info.channels));
    int16_t chunk[kDecodeChunkFrames * kMaxChannels];
    while (XSUCCEEDED(hr)) {
        // The division is sound because the loop runs only after the channel count was found to be
        // 1 or 2.
        const size_t nFrames = samples.size() / static_cast<size_t>(info.channels);
        if (nFrames >= uMaxFrames) {
            int16_t probe[kMaxChannels];
            // A sound of exactly uMaxFrames is accepted, so one more frame is tried to tell it
            // from a longer one. With a bound of 10000 the loop reads 4096, 4096 and 1808 frames,
            // then probes.
            if (sf_readf_short(pFile, probe, 1) > 0) {
                failure.Format("it is longer than %u frames", uMaxFrames);
                hr = E_FAIL;
            }
            break;
        }
        const sf_count_t nWanted = std::min<sf_count_t>(kDecodeChunkFrames, uMaxFrames - nFrames);
        const sf_count_t nRead = std::max<sf_count_t>(sf_readf_short(pFile, chunk, nWanted), 0);
        samples.insert(samples.end(), chunk, chunk + nRead * info.channels);
        // A short read means the end or an error; sf_error below tells which, and must be asked
        // before the file is closed.
        if (nRead < nWanted) break;
    }
    if (XSUCCEEDED(hr) && sf_error(pFile) != SF_ERR_NO_ERROR) {
        failure.Format("it does not decode (%s)", sf_strerror(pFile));
        hr = E_FAIL;
    }
    sf_close(pFile);
    if (XFAILED(hr)) return hr;
    samples.shrink_to_fit();
    pSound = std::make_shared<const XAudioSound>(static_cast<uint32_t>(info.channels),
                                                 static_cast<uint32_t>(info.samplerate), std::move(samples));
    return S_OK;
}
