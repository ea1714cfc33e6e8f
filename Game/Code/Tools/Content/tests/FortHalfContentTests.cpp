// The fort halves' sources: outlines filled and cut in order into the left side's half, mirrored
// for the right side's, and refused with the line of the shape at fault.

#include "Content/FortHalfContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using FortHalf::kHeight;
using FortHalf::kWidth;

// The sample at x from the half's outer edge and y up from its bottom.
uint16_t At(const std::vector<uint16_t>& samples, uint32_t x, uint32_t y)
{
    return samples[size_t(kHeight - 1 - y) * kWidth + x];
}

TEST(FortHalfContentTest, ShapesFillThePixelsWhoseMiddlesTheyHoldInTheirOrder)
{
    // A 4 x 3 block in the bottom corner with its top right pixel cut again, and a triangle whose
    // slanted edge falls two pixels a row: a pixel is land only when its middle is under it.
    std::vector<uint16_t> left;
    std::string error;
    ASSERT_TRUE(FortHalf::Compile("Fort { Land { Points = \"0 0  4 0  4 3  0 3\"; }"
                                  " Cut { Points = \"3 2  4 2  4 3  3 3\"; }"
                                  " Land { Points = \"10 10  16 10  10 13\"; } }",
                                  "Fort.fort.txt", left, error))
        << error;
    ASSERT_EQ(left.size(), size_t(kWidth) * kHeight);
    const uint16_t land = FortHalf::LandSample();
    EXPECT_EQ(land, 63346) << "twice the front layer's height, which the renderer halves again";
    struct Case
    {
        uint32_t x, y;
        bool bLand;
    };
    const Case cases[] = {
        {0, 0, true},    {3, 0, true},   {0, 2, true},   {2, 2, true},  {3, 2, false},  // the block and its cut
        {4, 0, false},   {0, 3, false},                                                 // beside and above it
        {10, 10, true},  {14, 10, true}, {12, 11, true}, {10, 12, true},                // the triangle
        {15, 10, false}, {13, 11, false}, {11, 12, false}, {10, 13, false},             // beyond its slant
        {767, 767, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(left, c.x, c.y), c.bLand ? land : FortHalf::kSkySample) << c.x << " " << c.y;

    // The right side's half faces the other way; the file is little-endian, the top row first.
    const std::vector<uint16_t> right = FortHalf::Mirror(left);
    EXPECT_EQ(At(right, kWidth - 1, 0), land);
    EXPECT_EQ(At(right, kWidth - 4, 0), land);
    EXPECT_EQ(At(right, kWidth - 5, 0), FortHalf::kSkySample);
    EXPECT_EQ(At(right, 0, 0), FortHalf::kSkySample);
    const std::string bytes = FortHalf::ToBytes(left);
    ASSERT_EQ(bytes.size(), size_t(kWidth) * kHeight * 2);
    const size_t bottomLeft = size_t(kHeight - 1) * kWidth * 2;
    EXPECT_EQ(uint8_t(bytes[bottomLeft]), land & 0xFF);
    EXPECT_EQ(uint8_t(bytes[bottomLeft + 1]), land >> 8);
    EXPECT_EQ(bytes[0], 0);
}

TEST(FortHalfContentTest, ASourceThatIsNotAFortIsRefusedWithItsLine)
{
    const struct
    {
        const char* pszText;
        const char* pszReason;
    } cases[] = {
        {"Fort {\n Roof { Points = \"0 0 1 0 1 1\"; } }", "line 2: 'Roof' is not a shape"},
        {"Fort {\n Land { Points = \"0 0 1 0\"; } }", "line 2: an outline has 3 to 64 points"},
        {"Fort {\n Land { Points = \"0 0 1 0 1\"; } }", "line 2: the points are pairs"},
        {"Fort {\n Land { Points = \"0 0 769 0 1 1\"; } }", "line 2: a point lies off the half"},
        {"Fort {\n Land { Points = \"0 0 -1 0 1 1\"; } }", "line 2: a point lies off the half"},
        {"Fort {\n Land { Points = \"0 0 a 0 1 1\"; } }", "line 2: the points are whole numbers"},
        {"Fort {\n Land { Size = 3; } }", "line 2: a shape has Points"},
        {"Fort {\n Land { Points = \"0 0 4 0 4 4\"; }\n Cut { Points = \"0 0 8 0 8 8 0 8\"; } }", "the half holds no land"},
        {"Fort {\n Land { Points = \"0 0 1 0 1 1\"; }", ""},  // no closing brace
    };
    for (const auto& c : cases) {
        std::vector<uint16_t> samples;
        std::string error;
        EXPECT_FALSE(FortHalf::Compile(c.pszText, "Fort.fort.txt", samples, error)) << c.pszText;
        EXPECT_NE(error.find(c.pszReason), std::string::npos) << c.pszText << " -> " << error;
    }
}

}  // namespace
