/*
 * Writes small sound files to a test drive and decodes them, through a memory stream or by their
 * path on that drive. One test checks that format, length and samples survive for several file
 * types; the other checks that unsuitable or damaged input is refused with a message and without a
 * sound.
 */
#include "AudioTestSupport.h"

#include "media/XAudioSound.h"

#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using namespace AudioTest;

QelPtr<XMemoryStream> StreamOf(const std::string& bytes)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    // Writing leaves the position at the end, so without the seek the decoder would find nothing
    // to read.
    pStream->Seek(0, kSeekSet, nullptr);
    return pStream;
}

std::string HostBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string and no error of its own.
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(AudioSoundTest, DecodesTheFormatsLibsndfileReadsFromAnEngineStream)
{
    AudioDriveScope drive;
    std::vector<int16_t> stereo;
    for (int16_t n : Tone(2000, 440.0f, 0.25f, 22050)) {
        stereo.push_back(n);
        // The right channel is the left one negated, so swapped or merged channels show up in the
        // comparison.
        stereo.push_back(static_cast<int16_t>(-n));
    }
    struct Case
    {
        const char* pszFile;
        int nFormat;
        int nChannels;
        int nRate;
        bool bLossless;
    } const cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, true},
        {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 22050, true},
        {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050, false},
        {"m.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, false},
    };
    for (const Case& c : cases) {
        const std::vector<int16_t> samples = c.nChannels == 2 ? stereo : Tone(2000, 440.0f, 0.25f, c.nRate);
        drive.WriteSound(c.pszFile, samples, c.nChannels, c.nRate, c.nFormat);
        std::shared_ptr<const XAudioSound> pSound;
        XString failure;
        ASSERT_EQ(XAudioSound::Decode(StreamOf(HostBytes(drive.HostPath(c.pszFile))), XAudioSound::kMaxFrames, pSound,
                                      failure),
                  S_OK)
            << c.pszFile << ": " << failure.CStr();
        EXPECT_EQ(pSound->GetChannels(), static_cast<uint32_t>(c.nChannels)) << c.pszFile;
        EXPECT_EQ(pSound->GetSampleRate(), static_cast<uint32_t>(c.nRate)) << c.pszFile;
        EXPECT_EQ(pSound->GetFrames(), 2000u) << c.pszFile;
        EXPECT_EQ(pSound->GetBytes(), samples.size() * 2) << c.pszFile;
        // Whole milliseconds, rounded down: 2000 frames at 22050 Hz last 90.7 ms and count as 90.
        EXPECT_EQ(pSound->GetLengthMs(), 2000u * 1000u / c.nRate) << c.pszFile;
        // The step is odd, so the samples tested alternate between left and right. PCM formats
        // must match exactly; Vorbis and the float file may differ by up to 600.
        for (size_t n = 0; n < samples.size(); n += 97)
            EXPECT_NEAR(pSound->GetSamples()[n], samples[n], c.bLossless ? 0 : 600) << c.pszFile << " " << n;
    }
}

TEST(AudioSoundTest, SoundsOutsideTheBoundsAreRefusedBeforeTheyAreRead)
{
    AudioDriveScope drive;
    drive.WriteSound("three.wav", std::vector<int16_t>(300), 3, 48000);
    drive.WriteSound("slow.wav", std::vector<int16_t>(100), 1, 500);
    drive.WriteSound("long.wav", std::vector<int16_t>(201), 1, 48000);
    struct Case
    {
        const char* pszName;
        std::string bytes;
        // The bound is given per call, which lets a file of 201 frames test it against 200.
        uint32_t uMaxFrames;
    } const cases[] = {
        {"three channels", HostBytes(drive.HostPath("three.wav")), XAudioSound::kMaxFrames},
        {"a rate below 1000 Hz", HostBytes(drive.HostPath("slow.wav")), XAudioSound::kMaxFrames},
        {"longer than the bound", HostBytes(drive.HostPath("long.wav")), 200},
        {"no sound file", "RIFF....WAVEjunkjunkjunkjunkjunkjunkjunk", XAudioSound::kMaxFrames},
        {"nothing", "", XAudioSound::kMaxFrames},
        {"a cut header", HostBytes(drive.HostPath("long.wav")).substr(0, 30), XAudioSound::kMaxFrames},
    };
    for (const Case& c : cases) {
        // Starts out holding a sound, so the null check below proves that a failed decode clears
        // the pointer and does not merely leave it alone.
        std::shared_ptr<const XAudioSound> pSound = std::make_shared<const XAudioSound>(1, 48000, std::vector<int16_t>(4));
        XString failure;
        EXPECT_EQ(XAudioSound::Decode(StreamOf(c.bytes), c.uMaxFrames, pSound, failure), E_FAIL) << c.pszName;
        EXPECT_EQ(pSound, nullptr) << c.pszName;
        EXPECT_FALSE(failure.IsEmpty()) << c.pszName;
    }
    std::shared_ptr<const XAudioSound> pSound;
    XString failure;
    // The bound is inclusive: the file refused at 200 frames is accepted at 201.
    EXPECT_EQ(XAudioSound::Decode(StreamOf(HostBytes(drive.HostPath("long.wav"))), 201, pSound, failure), S_OK);
    EXPECT_EQ(XAudioSound::Load("audio:/missing.wav", pSound, failure), E_FAIL);
    EXPECT_EQ(XAudioSound::Load("audio:/long.wav", pSound, failure), S_OK);
    EXPECT_EQ(pSound->GetFrames(), 201u);
}

}  // namespace
