/*
 * Runs the fuzz target's entry function as ordinary unit tests, on seeds built in code, on damaged
 * copies of them and on inputs kept as hex text in a findings folder. Apart from the seed count
 * nothing is compared: a replay passes by returning. An assert capture stays in scope through the
 * replays of both tests.
 */
#include "../fuzz/CryptKeyFuzzInput.h"
#include "../fuzz/CryptKeySeeds.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void ReplayCryptKeyInput(const std::string& input)
{
    ReadCryptKeyFuzzInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// The seeds read and round-trip (the target aborts otherwise); cut and flipped copies go through
// every reader without a crash.
TEST(CryptKeyFuzzReplayTest, SeedsAndTheirDamagedCopiesReadCleanly)
{
    const std::vector<std::string> seeds = MakeCryptKeySeeds();
    ASSERT_EQ(seeds.size(), 4u);
    QelAssertCapture capture;
    for (const std::string& seed : seeds) {
        ReplayCryptKeyInput(seed);
        for (size_t nCut = 1; nCut < seed.size(); nCut += 5) ReplayCryptKeyInput(seed.substr(0, nCut));
        for (size_t i = 1; i < seed.size(); i += 9) {
            std::string flipped = seed;
            // Nine steps on is one bit further modulo eight: byte 1 flips bit 1, byte 10 bit 2,
            // byte 19 bit 3.
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
            ReplayCryptKeyInput(flipped);
        }
    }
}

TEST(CryptKeyFuzzReplayTest, EveryFindingReplaysCleanly)
{
    QelAssertCapture capture;
    for (const auto& entry : std::filesystem::directory_iterator(QEL_CRYPT_FUZZ_FINDINGS)) {
        if (entry.path().extension() != ".hex") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string digits, bytes;
        for (char c : text.str())
            if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
        // Digits pair up across the line breaks dropped above; an odd last digit is ignored.
        for (size_t i = 0; i + 1 < digits.size(); i += 2)
            bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
        ReplayCryptKeyInput(bytes);
    }
}

}  // namespace
