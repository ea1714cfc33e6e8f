#include "xml/XmlBase64.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string Encode(const std::vector<uint8_t>& bytes)
{
    std::string text;
    XmlBase64Encode(text, bytes.data(), bytes.size());
    return text;
}

std::string EncodeBlock(const std::vector<uint8_t>& bytes)
{
    std::string text;
    XmlEncodeBlock(text, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return text;
}

// Decodes a copy of the text in a block of exactly its length, so the sanitizers see a read past it.
std::string Decode(const std::string& text)
{
    std::unique_ptr<char[]> pExact(new char[text.size()]);
    std::copy(text.begin(), text.end(), pExact.get());
    std::string bytes;
    XmlBase64Decode(bytes, pExact.get(), text.size());
    return bytes;
}

TEST(XmlBase64, EncodesGroupsWithPaddingAndBlocksWithTheirCount)
{
    EXPECT_EQ(Encode({1, 2, 3}), "AQID");
    EXPECT_EQ(Encode({1}), "AQ==");
    EXPECT_EQ(Encode({1, 2}), "AQI=");
    EXPECT_EQ(Encode({0xFB, 0xFF}), "+/8=");
    EXPECT_EQ(Encode({}), "");

    EXPECT_EQ(EncodeBlock({1, 2, 3}), "AwAAAA==AQID");
    EXPECT_EQ(EncodeBlock({}), "AAAAAA==");
    const std::string hundred = EncodeBlock(std::vector<uint8_t>(100, 7));
    EXPECT_EQ(hundred.size(), 8u + 136u);
    EXPECT_EQ(hundred.substr(0, 8), "ZAAAAA==");
}

TEST(XmlBase64, DecodesWhatItEncodes)
{
    std::vector<uint8_t> all(256);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i);
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 255u, 256u}) {
        const std::vector<uint8_t> bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(Decode(Encode(bytes)), std::string(bytes.begin(), bytes.end())) << n;
    }
}

// Texts that end inside a group give what their characters hold and are never read past.
TEST(XmlBase64, ShortTextsEndWhereTheyEnd)
{
    struct Case
    {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"A", ""},
        {"AQ", std::string("\x01", 1)},
        {"AQI", std::string("\x01\x02", 2)},
        {"AQIDBA=", std::string("\x01\x02\x03\x04", 4)},
        {"AQ=D", std::string("\x01", 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.text), c.bytes) << c.text;
}

TEST(XmlBase64, CharactersOutsideTheAlphabetCountAs255)
{
    // '*' is 255: its low six bits join the neighbours' bits like any character's.
    EXPECT_EQ(Decode("*A=="), std::string("\xFC", 1));
}

TEST(XmlBase64, BlocksTakeTheirLengthFromTheCount)
{
    const std::string whole = EncodeBlock({1, 2, 3, 4, 5, 6});
    std::string bytes = "stale";
    ASSERT_EQ(XmlDecodeBlock(bytes, whole.data(), whole.size()), S_OK);
    EXPECT_EQ(bytes, std::string("\x01\x02\x03\x04\x05\x06", 6));

    // Surplus data beyond the count is dropped; a text shorter than the count's part is empty.
    const std::string surplus = EncodeBlock({9}).substr(0, 8) + "AQID";
    ASSERT_EQ(XmlDecodeBlock(bytes, surplus.data(), surplus.size()), S_OK);
    EXPECT_EQ(bytes, std::string("\x01", 1));
    ASSERT_EQ(XmlDecodeBlock(bytes, "AAA", 3), S_OK);
    EXPECT_EQ(bytes, "");
}

// A count above the bytes its own text holds is refused before anything is made, so a block
// never decodes to more than the document spends on it.
TEST(XmlBase64, ACountAboveTheBytesOfItsTextIsRefusedBeforeAnythingIsMade)
{
    const std::string whole = EncodeBlock({1, 2, 3, 4, 5, 6});
    const struct
    {
        const char* what;
        std::string text;
        HRESULT hr;
        uint32_t nCount;
    } cases[] = {
        {"exact", whole, S_OK, 6},
        {"4 GiB claimed by 12 characters", "/////w==AQID", E_FAIL, 0},
        {"512 KiB claimed without data", "AAAIAA==", E_FAIL, 0},
        {"data cut short", whole.substr(0, 12), E_FAIL, 0},
        {"data cut inside its last group", whole.substr(0, whole.size() - 1), E_FAIL, 0},
        {"padding that ends the data early", EncodeBlock({1, 2, 3}).substr(0, 8) + "AQ==AQID", E_FAIL, 0},
    };
    for (const auto& c : cases) {
        uint32_t nCount = 99;
        EXPECT_EQ(XmlMeasureBlock(c.text.data(), c.text.size(), &nCount), c.hr) << c.what;
        EXPECT_EQ(nCount, c.nCount) << c.what;
        std::string bytes = "stale";
        EXPECT_EQ(XmlDecodeBlock(bytes, c.text.data(), c.text.size()), c.hr) << c.what;
        EXPECT_EQ(bytes.size(), c.nCount) << c.what;
    }
}

}  // namespace
