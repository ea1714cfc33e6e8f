/*
 * Feeds whole inputs to the zip fuzz target's entry function inside ordinary unit tests. One test
 * makes its inputs from generated seeds by cutting them and flipping bits, the other decodes
 * stored hex files. Both end by checking that the manager lists no open archive.
 */
#include "ZipTestSupport.h"

#include "../fuzz/ZipArchiveFuzzInput.h"
#include "../fuzz/ZipArchiveSeeds.h"

#include "XBase/QelAssertCapture.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string BytesFromHexText(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    // Digits pair up across whatever separated them, so "4b 5" gives the one byte 0x4B and the
    // lone 5 is dropped.
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

class ZipFuzzReplayTest : public ZipTest::ZipTestBase
{
protected:
    static void Replay(const std::string& input)
    {
        ReadZipArchiveFuzzInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
};

// The seeds open (but the one that is refused); cut and bit-flipped copies of them go through the target's steps without a
// crash (under the sanitizers, without a bad access either) and leave no archive behind.
TEST_F(ZipFuzzReplayTest, SeedsAndTheirDamagedCopiesReadCleanly)
{
    // The process id keeps test processes running at once out of each other's folder.
    const std::vector<std::string> seeds =
        MakeZipFuzzSeeds(std::filesystem::temp_directory_path() / ("zip-seeds-" + std::to_string(getpid())));
    ASSERT_EQ(seeds.size(), 8u);
    QelAssertCapture capture;
    for (size_t n = 0; n < seeds.size(); ++n) {
        const std::string& seed = seeds[n];
        // The archive starts after a two-byte prefix, which the cuts and flips below leave whole.
        // The temporary pointer lets go of the archive at the end of this statement.
        EXPECT_EQ(static_cast<bool>(OpenBytes(seed.substr(2))), n != kZipRefusedFuzzSeed) << n;
        Replay(seed);
        for (size_t nCut = 2; nCut < seed.size(); nCut += 7) Replay(seed.substr(0, nCut));
        for (size_t i = 2; i < seed.size(); i += 3) {
            std::string flipped = seed;
            // Steps of 3 reach every bit position in turn: offsets 2, 5 and 8 flip bits 2, 5 and
            // 0.
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
            Replay(flipped);
        }
    }
    // Must run in the test body, as TearDown removes the manager.
    EXPECT_TRUE(XZipManager::Get()->GetArchives().empty());
}

TEST_F(ZipFuzzReplayTest, EveryFindingReplaysCleanly)
{
    QelAssertCapture capture;
    // A missing folder throws and fails the test; an empty one passes.
    for (const auto& entry : std::filesystem::directory_iterator(QEL_ZIP_FUZZ_FINDINGS)) {
        if (entry.path().extension() != ".hex") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        Replay(BytesFromHexText(text.str()));
    }
    EXPECT_TRUE(XZipManager::Get()->GetArchives().empty());
}

}  // namespace
