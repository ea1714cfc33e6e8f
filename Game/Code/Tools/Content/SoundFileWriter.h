#pragma once
// Build-time sound written as the game's sound files: Ogg Vorbis through libsndfile at one fixed
// quality. The same samples give the same bytes: libsndfile draws each Ogg stream's serial number
// from the clock, so the writer gives every stream the one serial number and stamps each page's
// checksum again.

#include "Content/SoundSamples.h"

#include <string>

namespace SoundFileLimits {
inline constexpr double kVorbisQuality = 0.3;
inline constexpr uint32_t kStreamSerial = 0x53414C56;  // "SALV"
}  // namespace SoundFileLimits

// False with the reason when libsndfile refuses the sound.
bool EncodeOggVorbis(const SoundSamples& sound, std::string& bytes, std::string& error);

// Encodes the sound so that, decoded, no sample passes fPeak: lossy coding raises the peaks of
// sharp sounds, so the sound is scaled down and encoded again while it does (a few times at most).
bool EncodeOggVorbisWithin(SoundSamples& sound, float fPeak, std::string& bytes, std::string& error);

// The largest magnitude of the decoded file; false when libsndfile cannot read it.
bool MeasureSoundFilePeak(const std::string& bytes, float& rPeak);

// The Ogg stream's pages given one serial number, their checksums made again; false when the
// bytes are no run of whole Ogg pages.
bool SetOggStreamSerial(std::string& bytes, uint32_t uSerial);
