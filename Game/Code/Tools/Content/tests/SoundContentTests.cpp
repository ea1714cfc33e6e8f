// The sound producers' recipes: what a recipe may say, and the takes it makes read back through
// libsndfile as the game reads them: their length, rate and channels, their level, their
// variations, a loop's seam, and the same bytes on every stage.

#include "Content/SoundContent.h"
#include "Content/SoundFileWriter.h"
#include "Content/SoundLevel.h"
#include "Content/SoundRecipe.h"

#include "QelScript/QelScript.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A decoded sound file.
struct DecodedSound
{
    // A rate and channel count of zero mark a file that could not be opened.
    int nRate = 0;
    int nChannels = 0;
    std::vector<float> samples;

    // The channels are interleaved, so 16000 values in stereo are 8000 frames. Without channels
    // the answer is 0 instead of a division by zero.
    size_t Frames() const { return nChannels ? samples.size() / nChannels : 0; }
    float Peak() const
    {
        float fPeak = 0.0f;
        for (float f : samples) fPeak = std::max(fPeak, std::fabs(f));
        return fPeak;
    }
    // The root mean square of the frames [uFrom, uTo).
    double Rms(size_t uFrom, size_t uTo) const
    {
        // The range must not be empty and must end within Frames(). In stereo, frames [10, 20) are
        // the values 20 to 39, and the sum is divided by 20.
        double fSum = 0.0;
        for (size_t u = uFrom * nChannels; u < uTo * nChannels; ++u) fSum += samples[u] * samples[u];
        return std::sqrt(fSum / static_cast<double>((uTo - uFrom) * nChannels));
    }
};

DecodedSound DecodeSoundFile(const fs::path& path)
{
    DecodedSound sound;
    // libsndfile wants the info zeroed before it opens a file for reading.
    SF_INFO info{};
    SNDFILE* pFile = sf_open(path.c_str(), SFM_READ, &info);
    if (!pFile) return sound;
    sound.nRate = info.samplerate;
    sound.nChannels = info.channels;
    sound.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    // The buffer is first sized by the frame count the file states, then cut to the frames
    // actually decoded. sf_readf_float counts frames, not values, hence the factor.
    sound.samples.resize(static_cast<size_t>(sf_readf_float(pFile, sound.samples.data(), info.frames)) * info.channels);
    sf_close(pFile);
    return sound;
}

class SoundContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's final name over the X's in place, so it needs a writable
        // buffer. Each test gets a new folder.
        std::string pattern = (fs::path(testing::TempDir()) / "soundcontentXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        fs::create_directories(m_folder / "audio/PC/Sfx/Parts");
        fs::create_directories(m_folder / "out");
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        QelScript::ClearFailures();
    }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const fs::path path = m_folder / "audio/PC/Sfx" / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string Read(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Produces the recipe into a fresh folder; false with the producer's error.
    bool Produce(const std::string& source, const fs::path& out, std::string& error) const
    {
        // With the folder emptied first, takes of an earlier run cannot pass for new ones, and
        // after a refusal an empty folder shows that nothing was written.
        fs::remove_all(out);
        fs::create_directories(out);
        std::vector<std::string> inputs;
        return ProduceSound(source, out.string(), error, inputs);
    }

    fs::path m_folder;
};

// Takes 1 and 3 share a seed and differ in gain alone, while take 2 changes both seed and pitch.
// The layers cover filtered noise, a sine with an echo, and another recipe used as a sample, whose
// path is relative to this recipe's folder.
constexpr const char kThreeTakes[] = R"(Bang
{
    Seconds = 0.5; Rate = 16000; Channels = 2; Category = "SFX";
    Variation { Seed = 1; }
    Variation { Seed = 2; Pitch = -300; }
    Variation { Seed = 1; Gain = 0.5; }
    Layer { Source = "Brown"; Level = "0 0; 0.01 1; 0.5 0"; Pan = -0.5;
            Filter { Type = "LowPass"; CutOff = "0 4000; 0.5 200"; Resonance = 2; } Distortion = 10; }
    Layer { Source = "Sine"; Frequency = "120 40"; Seconds = 0.3; Level = "0 1; 0.3 0"; Echo = "0.8 0.6 40 0.3"; }
    Layer { Source = "Sample"; Sample = "Parts/Tick.sound.txt"; Start = 0.2; Gain = 0.5; }
    Reverb = 30;
}
)";

constexpr const char kTick[] = R"(Tick
{
    Seconds = 0.1; Rate = 16000; Category = "Frontend";
    Layer { Source = "Square"; Frequency = 800; Level = "0 1; 0.1 0"; Filter { Type = "HighPass"; CutOff = 300; } }
}
)";

TEST_F(SoundContentTest, EachTakeMatchesItsRecipeAndStagesByteForByte)
{
    Write("Parts/Tick.sound.txt", kTick);
    const std::string source = Write("Bang.sound.txt", kThreeTakes);
    ASSERT_EQ(ListSoundOutputs(source),
              (std::vector<std::string>{"audio/PC/Sfx/Bang1.ogg", "audio/PC/Sfx/Bang2.ogg", "audio/PC/Sfx/Bang3.ogg"}));
    std::string error;
    ASSERT_TRUE(Produce(source, m_folder / "out", error)) << error;
    std::vector<std::string> takes;
    for (const char* pszTake : {"Bang1.ogg", "Bang2.ogg", "Bang3.ogg"}) {
        SCOPED_TRACE(pszTake);
        const DecodedSound sound = DecodeSoundFile(m_folder / "out" / pszTake);
        EXPECT_EQ(sound.nRate, 16000);
        EXPECT_EQ(sound.nChannels, 2);
        // 0.5 s at 16000 frames a second: neither the echo nor the reverb lengthens the take.
        EXPECT_EQ(sound.Frames(), 8000u);
        uint32_t uSfx = 0;
        ASSERT_TRUE(FindSoundLevelTarget("SFX", uSfx));
        // The ceiling is checked on the decoded sound, because lossy coding can move the peak.
        EXPECT_LE(sound.Peak(), GetSoundLevelTarget(uSfx).fPeak);
        EXPECT_GT(sound.Peak(), 0.05f) << "heard";
        takes.push_back(Read(m_folder / "out" / pszTake));
    }
    EXPECT_NE(takes[0], takes[1]) << "another seed and pitch";
    EXPECT_NE(takes[0], takes[2]) << "another gain before the level";

    // A second run into another folder must give the same bytes. Comparing inside EXPECT_TRUE
    // keeps a failure from printing whole binary files.
    ASSERT_TRUE(Produce(source, m_folder / "again", error)) << error;
    for (const char* pszTake : {"Bang1.ogg", "Bang2.ogg", "Bang3.ogg"})
        EXPECT_TRUE(Read(m_folder / "again" / pszTake) == Read(m_folder / "out" / pszTake)) << pszTake;
}

TEST_F(SoundContentTest, ALoopingSoundRunsOnFromItsEndIntoItsStart)
{
    // A drone whose level and brightness move: cut without the blend, its end would jump to its start.
    const std::string source = Write("Drone.sound.txt", R"(Drone
{
    Seconds = 2; Category = "AmbientEffect"; Loop = 1; LoopBlend = 0.3;
    Layer { Source = "Saw"; Frequency = "110 165"; Level = "0 0.2; 2 1"; Filter { Type = "LowPass"; CutOff = "0 300; 2 3000"; } }
    Layer { Source = "Pink"; Level = "0 1; 2 0.1"; }
}
)");
    std::string error;
    ASSERT_TRUE(Produce(source, m_folder / "out", error)) << error;
    const DecodedSound sound = DecodeSoundFile(m_folder / "out/Drone.ogg");
    // The recipe names no rate: 44100 frames for 2 s mean 22050 a second, and the 0.3 s blend does
    // not change the length.
    ASSERT_EQ(sound.Frames(), 44100u);
    // 220 frames at 22050 a second are just under 10 ms. The levels of the two ends may differ by
    // less than a quarter of the louder one: 0.20 against 0.16 passes, 0.20 against 0.14 does not.
    const size_t u10ms = 220;
    const double fEnd = sound.Rms(sound.Frames() - u10ms, sound.Frames());
    const double fStart = sound.Rms(0, u10ms);
    EXPECT_LT(std::fabs(fEnd - fStart), 0.25 * std::max(fEnd, fStart)) << fEnd << " " << fStart;
    // The seam steps no further than the sound does from one frame to the next.
    double fLargestStep = 0.0;
    for (size_t u = 1; u < sound.Frames(); ++u)
        fLargestStep = std::max<double>(fLargestStep, std::fabs(sound.samples[u] - sound.samples[u - 1]));
    // In a loop the last sample is followed by the first, a pair the scan above does not cover.
    EXPECT_LE(std::fabs(sound.samples.front() - sound.samples.back()), fLargestStep);
}

TEST_F(SoundContentTest, OutsideInputIsRefusedWithItsReason)
{
    // This recipe samples itself by a path relative to its own folder, so the nesting limit is
    // what ends the chain.
    Write("Parts/Loop.sound.txt", "Loop { Seconds = 1; Layer { Source = \"Sample\"; Sample = \"Loop.sound.txt\"; } }\n");
    // Each recipe holds one fault, and says is a piece of the message it must give. Some faults
    // depend on the rate left unnamed: at 22050 a second, half the rate is 11025, so a Frequency
    // of 12000 lies above it, while a CutOff of 11000 is refused although it lies just below.
    const struct
    {
        const char* recipe;
        const char* says;
    } cases[] = {
        {"X { Seconds = 300.5; Layer { Source = \"Sine\"; } }", "Seconds must be"},
        {"X { Seconds = 1; Rate = 96000; Layer { Source = \"Sine\"; } }", "Rate must be"},
        {"X { Seconds = 1; Channels = 3; Layer { Source = \"Sine\"; } }", "Channels must be"},
        {"X { Seconds = 1; }", "at least one Layer"},
        {"X { Seconds = 1; Layer { Source = \"Organ\"; } }", "Source must be one of"},
        {"X { Seconds = 1; Volume = 2; Layer { Source = \"Sine\"; } }", "Volume"},
        {"X { Seconds = 1; Category = \"Loud\"; Layer { Source = \"Sine\"; } }", "no sound category 'Loud'"},
        {"X { Seconds = 1; Layer { Source = \"Sine\"; Frequency = 12000; } }", "Frequency must be"},
        {"X { Seconds = 1; Layer { Source = \"Sine\"; Level = \"0 1; 0.5 0; 0.2 1\"; } }", "t rising"},
        {"X { Seconds = 1; Layer { Source = \"White\"; Filter { Type = \"LowPass\"; CutOff = 11000; } } }", "CutOff"},
        {"X { Seconds = 1; Layer { Source = \"White\"; Echo = \"0.8 0.7 60\"; } }", "Echo must be"},
        {"X { Seconds = 1; Layer { Source = \"Sample\"; Sample = \"../../Secret.sound.txt\"; } }", "below its source's folder"},
        {"X { Seconds = 1; Layer { Source = \"Sample\"; Sample = \"/etc/passwd\"; } }", "below its source's folder"},
        {"X { Seconds = 1; Layer { Source = \"Sample\"; Sample = \"Parts/Loop.sound.txt\"; } }", "nest deeper than 4"},
        {"X { Seconds = 1; Layer { Source = \"Sample\"; Sample = \"Parts/Missing.sound.txt\"; } }", "cannot be read"},
        {"X { Seconds = 1; Layer { Source = \"Sine\"; Sample = \"Parts/Loop.sound.txt\"; } }", "Source is \"Sample\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipe);
        const std::string source = Write("X.sound.txt", std::string(c.recipe) + "\n");
        // Listing a faulty recipe names no outputs, so the list and the producer agree that it
        // makes nothing.
        EXPECT_TRUE(ListSoundOutputs(source).empty());
        std::string error;
        EXPECT_FALSE(Produce(source, m_folder / "out", error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(fs::is_empty(m_folder / "out")) << "nothing written";
    }
}

TEST(SoundFileWriterTest, EveryPageCarriesTheOneSerialAndAChecksumTheReaderTakes)
{
    SoundSamples sound{22050, 1, {}};
    // A ramp that repeats every 50 samples, 441 times in the second, and runs from -0.3 up to
    // 0.288; its peak of 0.3 is what the measurement below looks for.
    for (int i = 0; i < 22050; ++i) sound.samples.push_back(0.3f * static_cast<float>((i % 50) - 25) / 25.0f);
    std::string first, second, error;
    ASSERT_TRUE(EncodeOggVorbis(sound, first, error)) << error;
    ASSERT_TRUE(EncodeOggVorbis(sound, second, error)) << error;
    EXPECT_TRUE(first == second);
    // "OggS" opens each Ogg page. The serial follows after the 4 bytes of that mark, one of
    // version, one of flags and 8 of position, so it sits at offset 14.
    size_t nPages = 0;
    for (size_t n = first.find("OggS"); n != std::string::npos; n = first.find("OggS", n + 1), ++nPages)
        EXPECT_EQ(first.compare(n + 14, 4, "VLAS"), 0) << "page at " << n;
    // A Vorbis stream has its identification header alone on the first page, and audio starts on a
    // fresh page after the other headers, which makes three pages the least.
    EXPECT_GE(nPages, 3u);
    float fPeak = 0.0f;
    // The page checksum covers the serial, so a changed serial needs a new checksum before a
    // reader accepts the page.
    ASSERT_TRUE(MeasureSoundFilePeak(first, fPeak)) << "libsndfile reads the re-stamped pages";
    EXPECT_NEAR(fPeak, 0.3f, 0.05f);

    // Without its last 10 bytes the final page is shorter than its header states.
    std::string cut = first.substr(0, first.size() - 10);
    EXPECT_FALSE(SetOggStreamSerial(cut, 1)) << "a page cut short";
    // One wrong letter in the opening mark is enough for the data to be refused as no page.
    std::string wrong = first;
    wrong[0] = 'X';
    EXPECT_FALSE(SetOggStreamSerial(wrong, 1)) << "no page";
}

}  // namespace
