#include "app/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(Crc32Test, ComputeGivesTheStandardChecksum)
{
    struct Case
    {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"123456789", 0xCBF43926u},
        {"a", 0xE8B7BE43u},
        {"abc", 0x352441C2u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases) {
        Crc32 crc;
        crc.SetData(c.text, static_cast<uint32_t>(std::strlen(c.text)));
        uint32_t uOut = 0;
        EXPECT_EQ(crc.Compute(&uOut), S_OK) << c.text;
        EXPECT_EQ(uOut, c.crc) << c.text;
        EXPECT_EQ(~Crc32::Update(0xFFFFFFFFu, c.text, static_cast<uint32_t>(std::strlen(c.text))), c.crc);
    }
}

TEST(Crc32Test, LowLevelUpdateNeitherPresetsNorInverts)
{
    const uint8_t zero = 0;
    EXPECT_EQ(Crc32::Update(0, &zero, 1), 0u);
    uint32_t uCrc = 0x12345678;
    EXPECT_EQ(Crc32::UpdateInPlace(0, &uCrc, "x"), 0x12345678u);
    EXPECT_EQ(Crc32::c_Table[1], 0x77073096u);
    EXPECT_EQ(Crc32::Reflect(0x1, 8), 0x80u);
}

TEST(Crc32Test, UpdateMatchesTheTableByteByByteForAnyStartLengthAndAlignment)
{
    std::vector<uint8_t> data(4099);
    uint32_t uSeed = 12345;
    for (uint8_t& b : data) b = static_cast<uint8_t>((uSeed = uSeed * 1103515245u + 12345u) >> 24);
    const uint32_t starts[] = {0u, 0xFFFFFFFFu, 0x12345678u};
    const uint32_t offsets[] = {0u, 1u, 3u, 7u};
    const uint32_t lengths[] = {1u, 7u, 8u, 9u, 63u, 1000u, 4092u};
    for (const uint32_t uStart : starts) {
        for (const uint32_t uOffset : offsets) {
            for (const uint32_t uLength : lengths) {
                uint32_t uExpected = uStart;
                for (uint32_t i = 0; i < uLength; ++i)
                    uExpected = Crc32::c_Table[(uExpected ^ data[uOffset + i]) & 0xFF] ^ (uExpected >> 8);
                EXPECT_EQ(Crc32::Update(uStart, data.data() + uOffset, uLength), uExpected)
                    << uStart << " " << uOffset << " " << uLength;
            }
        }
    }
}

TEST(Crc32Test, ComputeOverManyChunksMatchesOneRun)
{
    std::vector<uint8_t> data(20000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
    Crc32 crc;
    crc.SetData(data.data(), static_cast<uint32_t>(data.size()));
    uint32_t uOut = 0;
    ASSERT_EQ(crc.Compute(&uOut), S_OK);
    EXPECT_EQ(uOut, ~Crc32::Update(0xFFFFFFFFu, data.data(), static_cast<uint32_t>(data.size())));
}

TEST(Crc32Test, ComputeWithoutBytesFailsAndLeavesTheOutput)
{
    Crc32 crc;
    uint32_t uOut = 77;
    EXPECT_EQ(crc.Compute(&uOut), E_FAIL);
    crc.SetData("abc", 0);
    EXPECT_EQ(crc.Compute(&uOut), E_FAIL);
    EXPECT_EQ(uOut, 77u);
}

}  // namespace
