#include "ResourceTestSupport.h"

#include "../fuzz/BundleFuzzInput.h"
#include "../fuzz/BundleFuzzSeeds.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace XRmTest;

std::string BundleBytesFromHexText(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

void ReplayBundleInput(const std::string& input)
{
    ReadBundleFuzzInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

class BundleFuzzReplay : public PooledKinds
{
};

// The seeds load; cut and bit-flipped copies go through the target's steps without a crash (and,
// under the sanitizers, without a bad access or a leak).
TEST_F(BundleFuzzReplay, SeedsAndTheirDamagedCopiesReadCleanly)
{
    const auto seeds = MakeBundleFuzzSeeds();
    ASSERT_EQ(seeds.size(), 5u);
    QelAssertCapture capture;
    for (const auto& [name, seed] : seeds) {
        ReplayBundleInput(seed);
        for (size_t nCut = 0; nCut < seed.size(); nCut += 5) ReplayBundleInput(seed.substr(0, nCut));
        for (size_t i = 0; i < seed.size(); ++i) {
            std::string flipped = seed;
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
            ReplayBundleInput(flipped);
        }
    }
}

TEST_F(BundleFuzzReplay, EveryFindingReplaysCleanly)
{
    QelAssertCapture capture;
    for (const auto& entry : std::filesystem::directory_iterator(QEL_XRM_FUZZ_FINDINGS)) {
        if (entry.path().extension() != ".hex") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        ReplayBundleInput(BundleBytesFromHexText(text.str()));
    }
}

}  // namespace
