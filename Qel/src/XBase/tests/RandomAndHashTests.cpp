#include "XBase/EntropyPool.h"
#include "XBase/RandomGenerator.h"
#include "XBase/TigerHash.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint32_t> Draws(RandomGenerator& generator, int count)
{
    std::vector<uint32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(generator.Next());
    return draws;
}

std::string HashOf(const std::string& bytes)
{
    TigerHash hash;
    hash.Update(bytes.data(), static_cast<uint32_t>(bytes.size()));
    hash.Final();
    return hash.ToHex().CStr();
}

}  // namespace

// These sequences are what every peer and every replay must reproduce.
TEST(RandomGenerator, SeedAndDrawsAreBitExact)
{
    RandomGenerator generator;
    generator.Seed(12345);
    EXPECT_EQ(generator.GetIndex(), 3);
    EXPECT_EQ(generator.GetStirCountdown(), 64);
    EXPECT_EQ(generator.GetWord(0), 0xF11D9827u);
    EXPECT_EQ(generator.GetWord(1), 0xD23F35CEu);
    EXPECT_EQ(generator.GetWord(2), 0x84FCB2A0u);
    EXPECT_EQ(generator.GetWord(3), 0xFF3567BAu);

    const std::vector<uint32_t> draws = Draws(generator, 67);
    EXPECT_EQ(std::vector<uint32_t>(draws.begin(), draws.begin() + 8),
              (std::vector<uint32_t>{0x84FCB2A0, 0xD23F35CE, 0xF11D9827, 0x5384DCE3, 0x5C01C04B, 0x93324274,
                                     0x95F37439, 0x30E13F90}));
    // Draw 65 is the first after a stir.
    EXPECT_EQ(std::vector<uint32_t>(draws.begin() + 63, draws.end()),
              (std::vector<uint32_t>{0xE8E930C7, 0x77E7DBD0, 0xB143C726, 0x69F41551}));

    generator.Seed(0);
    EXPECT_EQ(Draws(generator, 4), (std::vector<uint32_t>{0x6CA9C4A9, 0x59C0EACE, 0x81E5A26E, 0x5A792D6B}));
}

TEST(RandomGenerator, CopiesAndEqualSeedsContinueTheSameStream)
{
    RandomGenerator first;
    RandomGenerator second;
    first.Seed(777);
    second.Seed(777);
    Draws(first, 100);
    Draws(second, 100);
    RandomGenerator fork = first;
    const std::vector<uint32_t> expected = Draws(first, 200);
    EXPECT_EQ(Draws(second, 200), expected);
    EXPECT_EQ(Draws(fork, 200), expected);
}

// Snapshots carry the state as bytes: little-endian fields, and a loaded state draws on as the
// saved one.
TEST(RandomGenerator, ByteFormIsLittleEndianAndContinuesTheStream)
{
    RandomGenerator generator;
    generator.Seed(12345);
    uint8_t bytes[RandomGenerator::kStateBytes];
    generator.SaveBytes(bytes);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{3, 0, 64, 0, 0x27, 0x98, 0x1D, 0xF1}));
    RandomGenerator loaded;
    loaded.LoadBytes(bytes);
    EXPECT_EQ(Draws(loaded, 70), Draws(generator, 70));
}

// Snapshots and replays come from files: a state whose index is outside the four words (even
// one that wraps when counted down) draws as an exhausted one, from its own words only.
TEST(RandomGenerator, ALoadedIndexOutsideTheWordsMixesAsAnExhaustedOne)
{
    RandomGenerator generator;
    generator.Seed(99);
    uint8_t bytes[RandomGenerator::kStateBytes];
    generator.SaveBytes(bytes);
    bytes[0] = 0;
    bytes[1] = 0;
    RandomGenerator exhausted;
    exhausted.LoadBytes(bytes);
    const std::vector<uint32_t> expected = Draws(exhausted, 70);
    for (const uint16_t uIndex : {uint16_t{5}, uint16_t{0x7FFF}, uint16_t{0x8000}, uint16_t{0xFFFF}}) {
        bytes[0] = static_cast<uint8_t>(uIndex);
        bytes[1] = static_cast<uint8_t>(uIndex >> 8);
        RandomGenerator loaded;
        loaded.LoadBytes(bytes);
        EXPECT_EQ(Draws(loaded, 70), expected) << uIndex;
    }
}

TEST(TigerHash, DigestsAreBitExact)
{
    struct Case
    {
        std::string input;
        const char* hex;
    };
    const Case cases[] = {
        {"", "81E746640611E891088CAFD36E9910A48E7E7813C154616D"},
        {"abc", "F5CD607D5702CEFC27FA981039878611CA366D6CEB66D208"},
        {std::string(56, '\0'), "2FBF35A3566958EA48DBB266398BB6991CE43450867B94D2"},
    };
    for (const Case& c : cases) EXPECT_EQ(HashOf(c.input), c.hex) << c.input.size() << " bytes";
}

TEST(TigerHash, FeedingInPiecesOrAfterResetGivesTheSameDigest)
{
    const std::string text(200, 'q');
    TigerHash hash;
    hash.Update("stale", 5);
    hash.Final();
    hash.Reset();
    for (size_t at = 0; at < text.size(); at += 7)
        hash.Update(text.data() + at, static_cast<uint32_t>(std::min<size_t>(7, text.size() - at)));
    const TigerHash::Digest digest = hash.Final();
    const std::string hex = hash.ToHex().CStr();
    EXPECT_EQ(hex, HashOf(text));
    // The text spells the digest bytes in order.
    EXPECT_EQ(std::stoul(hex.substr(0, 2), nullptr, 16), digest[0]);
    EXPECT_EQ(std::stoul(hex.substr(46, 2), nullptr, 16), digest[23]);
}

// Stored hashes depend on the padding rule, which leaves the last 63 bytes of a 64k + 63 byte
// input out of the digest. Other lengths must not collide.
TEST(TigerHash, PaddingRuleIsKeptForStoredHashes)
{
    EXPECT_EQ(HashOf(std::string(63, 'a')), HashOf(std::string(63, 'b')));
    const std::string head(64, 'h');
    EXPECT_EQ(HashOf(head + std::string(63, 'x')), HashOf(head + std::string(63, 'y')));
    EXPECT_NE(HashOf(std::string(62, 'a')), HashOf(std::string(62, 'b')));
    EXPECT_NE(HashOf(std::string(64, 'a')), HashOf(std::string(64, 'b')));
}

TEST(EntropyPool, OnlyUnequalBitPairsAddBits)
{
    struct Case
    {
        uint32_t sample;
        uint32_t bits;
        uint8_t lowBits;  // the bits added, the last one lowest
    };
    // 0x00000006 has the pairs 10 and 01: the lower bits 0 and 1 go in, in that order.
    const Case cases[] = {{0x00000000, 0, 0}, {0xFFFFFFFF, 0, 0}, {0x00000001, 1, 0x1}, {0x00000006, 2, 0x1},
                          {0x80000000, 1, 0x0}};
    for (const Case& c : cases) {
        // Start from a fresh byte so that the bits stay in the accumulator.
        while (EntropyPool::GetBitCount() != 0) EntropyPool::AddSample(0x1);
        EntropyPool::AddSample(c.sample);
        EXPECT_EQ(EntropyPool::GetBitCount(), c.bits) << std::hex << c.sample;
        const uint8_t mask = static_cast<uint8_t>((1u << c.bits) - 1);
        EXPECT_EQ(EntropyPool::GetAccumulator() & mask, c.lowBits) << std::hex << c.sample;
    }
}

TEST(EntropyPool, EightBitsMixOneByteIntoThePool)
{
    while (EntropyPool::GetBitCount() != 0) EntropyPool::AddSample(0x1);
    const uint32_t position = EntropyPool::GetWritePosition();
    uint8_t before[EntropyPool::kPoolSize];
    EntropyPool::CopyPool(before);

    EntropyPool::AddSample(0x00005555);  // eight pairs 01: eight 1 bits
    uint8_t after[EntropyPool::kPoolSize];
    EntropyPool::CopyPool(after);
    EXPECT_EQ(EntropyPool::GetBitCount(), 0u);
    EXPECT_EQ(EntropyPool::GetWritePosition(), (position + 1) % EntropyPool::kPoolSize);
    EXPECT_EQ(after[position], before[position] ^ 0xFF);
}

TEST(EntropyPool, GetBytesWhitensTheWholePoolAndWritesThirtyTwoBytes)
{
    uint8_t before[EntropyPool::kPoolSize];
    EntropyPool::CopyPool(before);

    uint8_t out[48];
    std::fill(std::begin(out), std::end(out), 0xAB);
    EXPECT_EQ(EntropyPool::GetBytes(out), S_OK);
    uint8_t after[EntropyPool::kPoolSize];
    EntropyPool::CopyPool(after);

    EXPECT_TRUE(std::equal(out, out + 32, after));
    EXPECT_TRUE(std::all_of(out + 32, std::end(out), [](uint8_t b) { return b == 0xAB; }));

    // Every 24-byte stretch, up to the 16 bytes at the end, was mixed with a digest.
    for (uint32_t p = 0; p < EntropyPool::kPoolSize; p += TigerHash::kDigestSize) {
        const uint32_t end = std::min(p + TigerHash::kDigestSize, EntropyPool::kPoolSize);
        EXPECT_FALSE(std::equal(before + p, before + end, after + p)) << "stretch at " << p;
    }

    uint8_t again[32];
    EntropyPool::GetBytes(again);
    EXPECT_FALSE(std::equal(out, out + 32, again));

    QelAssertCapture capture;
    EXPECT_EQ(EntropyPool::GetBytes(nullptr), E_POINTER);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(EntropyPool, TimerSamplesAddBits)
{
    const uint32_t before = EntropyPool::GetWritePosition() * 8 + EntropyPool::GetBitCount();
    for (int i = 0; i < 8; ++i) EntropyPool::AddTimerSamples();
    const uint32_t after = EntropyPool::GetWritePosition() * 8 + EntropyPool::GetBitCount();
    EXPECT_NE(after, before);
}
