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

// The seeds load; cut copies go through the target's steps without a crash (and, under the
// sanitizers, without a bad access or a leak). Bit-flipped copies are the fuzzer's: a flip can
// make a graph set hold itself, which outlives its archive by design (see the design notes on
// graph sets), so this program would report it as a leak.
TEST_F(BundleFuzzReplay, SeedsAndTheirCutCopiesReadCleanly)
{
    const auto seeds = MakeBundleFuzzSeeds();
    ASSERT_EQ(seeds.size(), 6u);
    QelAssertCapture capture;
    ::testing::internal::CaptureStdout();
    for (const auto& [name, seed] : seeds) {
        ReplayBundleInput(seed);
        for (size_t nCut = 0; nCut < seed.size(); ++nCut) ReplayBundleInput(seed.substr(0, nCut));
    }
    ::testing::internal::GetCapturedStdout();
}

TEST_F(BundleFuzzReplay, EveryFindingReplaysCleanly)
{
    QelAssertCapture capture;
    ::testing::internal::CaptureStdout();
    for (const auto& entry : std::filesystem::directory_iterator(QEL_XRM_FUZZ_FINDINGS)) {
        if (entry.path().extension() != ".hex") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        ReplayBundleInput(BundleBytesFromHexText(text.str()));
    }
    ::testing::internal::GetCapturedStdout();
}

}  // namespace
