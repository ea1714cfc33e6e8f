// The speech banks: what a bank may say, and its takes spoken by espeak-ng, read back as the game
// reads them.

#include "Content/SoundLevel.h"
#include "Content/SpeechContent.h"

#include "QelScript/QelScript.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Follows speech banks from their script text to sound and holds each stage to its rules. The
// fixture gives every test a folder of its own, where Write puts a bank's source and
// ProduceSpeechBank leaves its files under "out". One test renders takes of the shipped banks
// straight to samples and measures them; the others go through files, once for banks that must
// work and once for banks that must be refused. TearDown also clears the script failures, so that
// those recorded in one test do not reach the next.
class SpeechContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X's in place, so the pattern has to
        // be a writable string, and it holds the finished path afterwards.
        std::string pattern = (fs::path(testing::TempDir()) / "speechcontentXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        fs::create_directories(m_folder / "out");
    }
    void TearDown() override
    {
        fs::remove_all(m_folder);
        QelScript::ClearFailures();
    }

    // An existing file of the same name is replaced, which lets a test write one bank after
    // another. Binary mode keeps the line ends as given.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const fs::path path = m_folder / name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a caller can open the path.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path m_folder;
};

// The first take of a line of every shipped bank: spoken, heard, within the bank's limits.
TEST_F(SpeechContentTest, EveryShippedBankSpeaksWithinItsLimits)
{
    const std::vector<SpeechBank> banks = ReadShippedSpeechBanks(SALVO_CONTENT_DIR);
    ASSERT_GE(banks.size(), 2u) << "a bank for each of two teams";
    uint32_t uSpeech = 0;
    ASSERT_TRUE(FindSoundLevelTarget("Speech", uSpeech));
    for (const SpeechBank& bank : banks) {
        SCOPED_TRACE(bank.name);
        // The first and the last line stand for the whole bank; a bank of one line has that line
        // checked twice. The bank must have a line, as size() - 1 is unsigned and would wrap at
        // zero.
        for (uint32_t uLine : {0u, static_cast<uint32_t>(bank.lines.size() - 1)}) {
            SoundSamples sound;
            std::string error;
            ASSERT_TRUE(RenderSpeechTake(bank, uLine, 0, SpeakWithEspeak, sound, error)) << error;
            EXPECT_EQ(sound.uRate, SpeechBankLimits::kRate);
            EXPECT_EQ(sound.uChannels, 1u);
            // For example, 11025 frames at 22050 a second last 0.5 seconds.
            const double fSeconds = static_cast<double>(sound.Frames()) / sound.uRate;
            EXPECT_GE(fSeconds, bank.voice.fMinSeconds) << bank.lines[uLine].takes[0];
            EXPECT_LE(fSeconds, bank.voice.fMaxSeconds) << bank.lines[uLine].takes[0];
            const SoundLevels levels = MeasureSoundLevels(sound);
            EXPECT_GT(levels.fPeak, 0.05f) << "heard";
            // The factor leaves 0.01% for rounding when the samples are scaled: a target of 0.5
            // lets a peak of 0.50005 through.
            EXPECT_LE(levels.fPeak, GetSoundLevelTarget(uSpeech).fPeak * 1.0001f);
        }
    }
    // Name and pitch are compared as one string, so two banks may share a voice name as long as
    // their pitches differ.
    EXPECT_NE(banks[0].voice.voice + std::to_string(banks[0].voice.uPitch),
              banks[1].voice.voice + std::to_string(banks[1].voice.uPitch))
        << "two teams do not share one voice";
}

TEST_F(SpeechContentTest, ABankMakesOneFileATakeAndTheSameBytesEachTime)
{
    const std::string source = Write("Tiny.speech.txt", R"(Tiny
{
    Voice = "en+f2"; Speed = 220; Pitch = 80; Shift = 300; Chorus = 1; MaxSeconds = 2;
    Line { Name = "Hello"; Take = "Hello there!"; Take = "Hi!"; }
    Line { Name = "Bye"; Take = "Bye bye."; }
}
)");
    // Takes are numbered from 1 within their line, in source order, and a line with a single take
    // still gets its number, as Bye1 does.
    EXPECT_EQ(ListSpeechOutputs(source), (std::vector<std::string>{"audio/PC/Speech/Tiny/Hello1.ogg",
                                                                    "audio/PC/Speech/Tiny/Hello2.ogg",
                                                                    "audio/PC/Speech/Tiny/Bye1.ogg"}));
    std::string error;
    std::vector<std::string> inputs;
    ASSERT_TRUE(ProduceSpeechBank(source, (m_folder / "out").string(), error, inputs)) << error;
    // The second run needs a folder of its own, or it would overwrite the files it is compared
    // with.
    fs::create_directories(m_folder / "again");
    ASSERT_TRUE(ProduceSpeechBank(source, (m_folder / "again").string(), error, inputs)) << error;
    for (const char* pszTake : {"Hello1.ogg", "Hello2.ogg", "Bye1.ogg"}) {
        SCOPED_TRACE(pszTake);
        SF_INFO info{};
        SNDFILE* pFile = sf_open((m_folder / "out" / pszTake).c_str(), SFM_READ, &info);
        ASSERT_NE(pFile, nullptr);
        sf_close(pFile);
        EXPECT_EQ(info.samplerate, 22050);
        EXPECT_EQ(info.channels, 1);
        // More than 2205 frames, a tenth of a second, so a file with a header but hardly any sound
        // fails.
        EXPECT_GT(info.frames, 22050 / 10);
        std::ifstream a(m_folder / "out" / pszTake, std::ios::binary), b(m_folder / "again" / pszTake, std::ios::binary);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files into the
        // log.
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(a), {}) == std::string(std::istreambuf_iterator<char>(b), {}));
    }
}

TEST_F(SpeechContentTest, OutsideInputIsRefusedWithItsReason)
{
    const struct
    {
        const char* bank;
        // Part of the expected message, enough to tell which rule refused the bank.
        const char* says;
    } cases[] = {
        {"Bank { Voice = \"../../../etc/passwd\"; Line { Name = \"A\"; Take = \"a\"; } }", "Voice must name"},
        {"Bank { Voice = \"en+\"; Line { Name = \"A\"; Take = \"a\"; } }", "Voice must name"},
        {"Bank { Voice = \"zz-nothing\"; Line { Name = \"A\"; Take = \"a\"; } }", "espeak-ng has no voice 'zz-nothing'"},
        {"Bank { Speed = 1000; Line { Name = \"A\"; Take = \"a\"; } }", "Speed must be"},
        {"Bank { Shift = 5000; Line { Name = \"A\"; Take = \"a\"; } }", "Shift must be"},
        {"Bank { MinSeconds = 2; MaxSeconds = 1; Line { Name = \"A\"; Take = \"a\"; } }", "MinSeconds is above"},
        {"Bank { Accent = 1; Line { Name = \"A\"; Take = \"a\"; } }", "Accent"},
        {"Bank { }", "1 to 128 lines"},
        {"Bank { Line { Name = \"A\"; } }", "needs 1 to 8 takes"},
        {"Bank { Line { Name = \"A/B\"; Take = \"a\"; } }", "letters, digits"},
        {"Bank { Group = \"../Sfx\"; Line { Name = \"A\"; Take = \"a\"; } }", "Group must be an event group's path"},
        {"Bank { Group = \"Fracas//Narrator\"; Line { Name = \"A\"; Take = \"a\"; } }", "Group must be"},
        {"Bank { Group = \"Fracas/Narrator/\"; Line { Name = \"A\"; Take = \"a\"; } }", "Group must be"},
        {"Bank { Line { Name = \"A\"; Take = \"\"; } }", "a Take is 1 to 200"},
        {"Bank { Line { Name = \"A\"; Take = \"a\"; } Line { Name = \"A\"; Take = \"b\"; } }", "'A' is given twice"},
        {"Other { Line { Name = \"A\"; Take = \"a\"; } }", "not after its file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        // The file is named Bank for every case, which is why the bank called Other is refused for
        // its name alone.
        const std::string source = Write("Bank.speech.txt", std::string(c.bank) + "\n");
        std::string error;
        std::vector<std::string> inputs;
        // Emptied for each case, so that the check below speaks of this bank and not of an earlier
        // one.
        fs::remove_all(m_folder / "out");
        fs::create_directories(m_folder / "out");
        EXPECT_FALSE(ProduceSpeechBank(source, (m_folder / "out").string(), error, inputs));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(fs::is_empty(m_folder / "out"));
    }
}

}  // namespace
