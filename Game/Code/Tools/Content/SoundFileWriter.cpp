/*
 * Encodes float samples to Ogg Vorbis in memory and decodes them again to measure their peak.
 * libsndfile works on an OggMemoryFile through five callbacks that share its bytes and position.
 * After the encoder closes, the pages are rewritten with a fixed serial number and new checksums.
 * EncodeOggVorbisWithin runs encoding and measuring in a loop, lowering the samples until the
 * decoded peak fits or its tries run out.
 */
#include "Content/SoundFileWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// An in-memory file for libsndfile's writer.
struct OggMemoryFile
{
    std::string bytes;
    sf_count_t nAt = 0;
};

sf_count_t OggFileLength(void* pUser)
{
    return static_cast<sf_count_t>(static_cast<OggMemoryFile*>(pUser)->bytes.size());
}

// A target before the start returns -1 and leaves the position alone. One past the end is
// accepted: a read there yields 0 bytes and a write fills the gap with zeros. From the end of 100
// bytes, an offset of -10 lands on 90.
sf_count_t OggFileSeek(sf_count_t nOffset, int nWhence, void* pUser)
{
    OggMemoryFile& file = *static_cast<OggMemoryFile*>(pUser);
    const sf_count_t nBase = nWhence == SEEK_CUR ? file.nAt : nWhence == SEEK_END ? OggFileLength(pUser) : 0;
    if (nBase + nOffset < 0) return -1;
    file.nAt = nBase + nOffset;
    return file.nAt;
}

sf_count_t OggFileRead(void* pOut, sf_count_t nCount, void* pUser)
{
    OggMemoryFile& file = *static_cast<OggMemoryFile*>(pUser);
    const sf_count_t nLeft = std::max<sf_count_t>(0, OggFileLength(pUser) - file.nAt);
    const sf_count_t nRead = std::min(nCount, nLeft);
    std::memcpy(pOut, file.bytes.data() + file.nAt, static_cast<size_t>(nRead));
    file.nAt += nRead;
    return nRead;
}

sf_count_t OggFileWrite(const void* pIn, sf_count_t nCount, void* pUser)
{
    OggMemoryFile& file = *static_cast<OggMemoryFile*>(pUser);
    // Grows the bytes only when the write passes their end, so a write after a seek back
    // overwrites in place and keeps what follows.
    const size_t uEnd = static_cast<size_t>(file.nAt + nCount);
    if (file.bytes.size() < uEnd) file.bytes.resize(uEnd);
    std::memcpy(file.bytes.data() + file.nAt, pIn, static_cast<size_t>(nCount));
    file.nAt += nCount;
    return nCount;
}

sf_count_t OggFileTell(void* pUser)
{
    return static_cast<OggMemoryFile*>(pUser)->nAt;
}

// The checksum of an Ogg page: CRC-32 of polynomial 0x04C11DB7, unreflected, from 0.
uint32_t OggPageChecksum(const unsigned char* p, size_t uSize)
{
    // Built once, on the first call. Each entry is the remainder of one leading byte: for 1, seven
    // shifts bring the bit to the top and the eighth leaves the polynomial itself.
    static const std::array<uint32_t, 256> c_table = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t u = 0; u < 256; ++u) {
            uint32_t r = u << 24;
            for (int i = 0; i < 8; ++i) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            table[u] = r;
        }
        return table;
    }();
    uint32_t uCrc = 0;
    for (size_t u = 0; u < uSize; ++u) uCrc = (uCrc << 8) ^ c_table[((uCrc >> 24) ^ p[u]) & 0xFF];
    return uCrc;
}

void PutLittle32(unsigned char* p, uint32_t u)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

}  // namespace

// Walks page by page and checks that each header, segment table and body lies within the bytes
// before touching them. Empty bytes pass. On false, the pages before the bad one are already
// changed.
bool SetOggStreamSerial(std::string& bytes, uint32_t uSerial)
{
    constexpr size_t kHeader = 27;
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    size_t uAt = 0;
    while (uAt < bytes.size()) {
        if (bytes.size() - uAt < kHeader || std::memcmp(p + uAt, "OggS", 4) != 0) return false;
        const size_t uSegments = p[uAt + 26];
        if (bytes.size() - uAt < kHeader + uSegments) return false;
        // The segment table's bytes add up to the body's length: segments of 255, 255 and 10 make
        // a body of 520 and a page of 27 + 3 + 520 = 550 bytes.
        size_t uBody = 0;
        for (size_t u = 0; u < uSegments; ++u) uBody += p[uAt + kHeader + u];
        const size_t uPage = kHeader + uSegments + uBody;
        if (bytes.size() - uAt < uPage) return false;
        PutLittle32(p + uAt + 14, uSerial);
        // The checksum covers the whole page with its own field taken as zero, so the serial goes
        // in first, then the field is cleared, and only then is the sum made.
        PutLittle32(p + uAt + 22, 0);
        PutLittle32(p + uAt + 22, OggPageChecksum(p + uAt, uPage));
        uAt += uPage;
    }
    return true;
}

bool EncodeOggVorbis(const SoundSamples& sound, std::string& bytes, std::string& error)
{
    SF_VIRTUAL_IO io = {OggFileLength, OggFileSeek, OggFileRead, OggFileWrite, OggFileTell};
    OggMemoryFile file;
    SF_INFO info{};
    info.samplerate = static_cast<int>(sound.uRate);
    info.channels = static_cast<int>(sound.uChannels);
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* pFile = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!pFile) {
        error = std::string("libsndfile cannot write Ogg Vorbis: ") + sf_strerror(nullptr);
        return false;
    }
    // The quality has to be set before the first samples are written, as the encoder starts with
    // them.
    double fQuality = SoundFileLimits::kVorbisQuality;
    sf_command(pFile, SFC_SET_VBR_ENCODING_QUALITY, &fQuality, sizeof(fQuality));
    // In blocks: libvorbis moves what waits in its buffer down after every block it codes, so a
    // whole minute handed over at once costs the square of its length.
    constexpr sf_count_t kBlockFrames = 4096;
    const sf_count_t nFrames = static_cast<sf_count_t>(sound.Frames());
    bool bWritten = true;
    for (sf_count_t nAt = 0; bWritten && nAt < nFrames; nAt += kBlockFrames) {
        // The last block is the rest: 10000 frames go out as 4096, 4096 and 1808. A short write
        // ends the loop.
        const sf_count_t nBlock = std::min(kBlockFrames, nFrames - nAt);
        bWritten = sf_writef_float(pFile, sound.samples.data() + nAt * sound.uChannels, nBlock) == nBlock;
    }
    // The error text is fetched while the handle is still open.
    if (!bWritten) error = std::string("libsndfile: ") + sf_strerror(pFile);
    // Closing flushes the encoder's last pages into the memory file, so the serial can be set only
    // after it.
    sf_close(pFile);
    if (!bWritten) return false;
    if (!SetOggStreamSerial(file.bytes, SoundFileLimits::kStreamSerial)) {
        error = "libsndfile wrote no run of whole Ogg pages";
        return false;
    }
    bytes = std::move(file.bytes);
    return true;
}

bool MeasureSoundFilePeak(const std::string& bytes, float& rPeak)
{
    SF_VIRTUAL_IO io = {OggFileLength, OggFileSeek, OggFileRead, OggFileWrite, OggFileTell};
    // Works on a copy of the bytes. If opening fails, rPeak keeps its old value.
    OggMemoryFile file{bytes, 0};
    SF_INFO info{};
    SNDFILE* pFile = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!pFile) return false;
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    rPeak = 0.0f;
    for (sf_count_t nRead; (nRead = sf_readf_float(pFile, block.data(), 4096)) > 0;)
        for (sf_count_t n = 0; n < nRead * info.channels; ++n) rPeak = std::max(rPeak, std::fabs(block[n]));
    sf_close(pFile);
    return true;
}

bool EncodeOggVorbisWithin(SoundSamples& sound, float fPeak, std::string& bytes, std::string& error)
{
    // Coding raises a sharp sound's peaks by up to a tenth or so: room for that first spares most
    // sounds a second coding.
    const float fRoom = fPeak * 0.9f;
    float fMade = 0.0f;
    for (float f : sound.samples) fMade = std::max(fMade, std::fabs(f));
    // With a peak of 0.5 the room is 0.45, so a sound reaching 0.9 is halved. Quieter sounds are
    // not raised.
    if (fMade > fRoom)
        for (float& f : sound.samples) f *= fRoom / fMade;
    constexpr int kTries = 4;
    for (int i = 0;; ++i) {
        float fDecoded = 0.0f;
        if (!EncodeOggVorbis(sound, bytes, error)) return false;
        if (!MeasureSoundFilePeak(bytes, fDecoded)) {
            error = "libsndfile cannot read back what it wrote";
            return false;
        }
        if (fDecoded <= fPeak) return true;
        // The fourth coding is the last. On this failure bytes still holds that coding, which is
        // too loud.
        if (i + 1 == kTries) {
            error = "the coded sound stays above its peak of " + SoxNumber(fPeak);
            return false;
        }
        // Aims 2% below the limit: 0.55 decoded against 0.5 gives a factor of about 0.89. The
        // scalings add up in the caller's samples from try to try.
        const float fScale = fPeak / fDecoded * 0.98f;
        for (float& f : sound.samples) f *= fScale;
    }
}
