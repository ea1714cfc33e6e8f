/*
 * Checks how a square alpha picture becomes an avatar's physics tables: span rows for 360
 * rotations, a map of outline normals, a distance grid and the mass figures. Pictures are drawn in
 * code or read from the shipped content, go through Build, and are judged by the getters, by a
 * hash of the file bytes, or by a round trip through PobBytes and ReadPob. Later tests load such
 * files through a template from the fixture's in-memory storage and then query the result. One
 * test swaps the shared default storage and puts the old one back as its last step.
 */
#include "CompiledShapeSupport.h"

#include "Grubs/Physics/AvatarDescriptor.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

using namespace PhysicsTest;

constexpr float kDescriptorTestPi = 3.14159265f;

// The pixel extent of one rotation: (first line, last line, lowest first sample, highest last).
struct RotationExtent
{
    int32_t nFirstLine;
    int32_t nLastLine;
    int32_t nLow;
    int32_t nHigh;
};

// Measures one rotation by walking its lines and taking the outermost samples of the spans in use.
// The rotation must hold spans: an empty one has both lines at -1, and there is no row to read for
// it.
RotationExtent ExtentOf(const AvatarDescriptor& shape, int32_t nRotation)
{
    const AvatarDescriptor::RotationEntry& entry = shape.GetRotationEntry(nRotation);
    // 1000 lies above every sample of a picture at most 256 wide and -1 below, so the first span
    // found replaces both.
    RotationExtent extent = {entry.nFirstLine, entry.nLastLine, 1000, -1};
    for (int32_t L = entry.nFirstLine; L <= entry.nLastLine; ++L) {
        const AvatarDescriptor::SpanRow& row = shape.GetSpanRows()[static_cast<size_t>(entry.nFirstRow + L - entry.nFirstLine)];
        for (uint32_t k = 0; k < 3; ++k) {
            if (!row.HasSpan(k)) continue;
            extent.nLow = std::min<int32_t>(extent.nLow, row.m_Spans[k][0]);
            extent.nHigh = std::max<int32_t>(extent.nHigh, row.m_Spans[k][1]);
        }
    }
    return extent;
}

// States what a failed load must leave behind: no size, rows or normals, and for each of the
// rotations a first line of -1 and a null row pointer. Callers run it on shapes that held good
// tables before, so leftovers would show.
void ExpectEmptyTables(const AvatarDescriptor& shape)
{
    EXPECT_EQ(shape.GetSize(), 0);
    EXPECT_EQ(shape.GetSpanRowCount(), 0);
    EXPECT_TRUE(shape.GetNormalMap().empty());
    for (int32_t i = 0; i < AvatarDescriptor::kRotationCount; ++i) {
        ASSERT_EQ(shape.GetRotationEntry(i).nFirstLine, -1) << i;
        // The factor is one degree in radians, so the lookup by angle is tried at each whole
        // degree as well as the entry by index.
        ASSERT_EQ(shape.GetRotation(static_cast<float>(i) * 0.017453292f).pRows, nullptr) << i;
    }
}

// The shipped shape pictures (plain grey maps) as the content tool reads them: alpha is each
// value's share of the largest.
ShapeImage ShippedShapeImage(const std::string& name)
{
    // A picture that cannot be opened leaves the magic text blank and the width 0. The first fails
    // the P2 check here, and the second stops the calling test at its size check.
    std::ifstream in(std::string(QEL_CONTENT_DIR) + "/common/Spans/" + name + ".pob.pgm");
    std::stringstream text;
    // In a plain PGM a # starts a remark that runs to the end of the line. Cutting it off lets the
    // stream operators below meet nothing but the header and numbers; a line without # is kept
    // whole, since find then gives npos.
    for (std::string line; std::getline(in, line);) text << line.substr(0, line.find('#')) << '\n';
    std::string magic;
    int32_t width = 0, height = 0;
    uint32_t maxValue = 1;
    text >> magic >> width >> height >> maxValue;
    EXPECT_EQ(magic, "P2") << name;
    EXPECT_EQ(width, height) << name;
    ShapeImage image;
    image.size = width;
    for (int32_t i = 0; i < width * height; ++i) {
        uint32_t v = 0;
        text >> v;
        // Adding half of maxValue rounds to the nearest step: 50 of 100 gives (12750 + 50) / 100 =
        // 128. The result moves to the top byte, where the picture keeps its alpha; the colour
        // bytes stay 0.
        image.pixels.push_back(((v * 255u + maxValue / 2) / maxValue) << 24);
    }
    return image;
}

// Blobs, bars, rings and holes of mixed alpha with speckles, from a seed: shapes whose outlines
// and insides take every class of cell.
ShapeImage RandomShapeImage(uint32_t seed)
{
    // The standard fixes the numbers mt19937 yields for a seed, but not those of its distribution
    // classes, so ranges are cut with % here. The hashes below rest on the exact sequence: a draw
    // added, dropped or moved changes the picture of nearly any seed.
    std::mt19937 random(seed);
    // Sizes run from 4 to 96, since the remainder is 0 to 92.
    const int32_t size = 4 + static_cast<int32_t>(random() % 93);
    ShapeImage image;
    image.size = size;
    image.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    const auto at = [&](int32_t x, int32_t y) -> uint32_t& { return image.pixels[static_cast<size_t>(y * size + x)]; };
    const uint32_t parts = 1 + random() % 5;
    for (uint32_t part = 0; part < parts; ++part) {
        const int32_t cx = static_cast<int32_t>(random() % static_cast<uint32_t>(size));
        const int32_t cy = static_cast<int32_t>(random() % static_cast<uint32_t>(size));
        const int32_t rx = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(size));
        const int32_t ry = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(size));
        const uint32_t kind = random() % 4;
        // About one part in three gets a partial alpha of 1 to 255, at the cost of one more draw;
        // the others are fully solid.
        const uint32_t alpha = random() % 3 == 0 ? 1 + random() % 255 : 255;
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                const int64_t dx = x - cx, dy = y - cy;
                // The ellipse test multiplied out to stay in whole numbers: dx²/rx² + dy²/ry² <= 1
                // becomes d <= r. Both radii are at least 1, so r is not 0.
                const int64_t d = dx * dx * ry * ry + dy * dy * rx * rx, r = int64_t{rx} * rx * ry * ry;
                // Kind 0 is a filled ellipse, kind 1 a bar a third as high as its radius, and kind
                // 2 a ring. Because d grows with the square of the distance, 4 * d >= r keeps what
                // lies at half the radii or further out. Kind 3 has the shape of kind 0 but
                // erases.
                const bool bIn = kind == 0 ? d <= r : kind == 1 ? std::abs(dx) <= rx && std::abs(dy) <= ry / 3
                               : kind == 2 ? d <= r && 4 * d >= r : d <= r;
                if (bIn) at(x, y) = kind == 3 ? 0 : alpha << 24;  // the last kind cuts a hole
            }
        }
    }
    // From none up to twice the picture's width in speckles; the same pixel may be hit more than
    // once.
    const uint32_t speckles = random() % (static_cast<uint32_t>(size) * 2 + 1);
    for (uint32_t i = 0; i < speckles; ++i) {
        // One draw a statement: the order of a call's arguments is the compiler's.
        const int32_t y = static_cast<int32_t>(random() % static_cast<uint32_t>(size));
        const int32_t x = static_cast<int32_t>(random() % static_cast<uint32_t>(size));
        uint32_t& pixel = at(x, y);
        // A speckle turns a pixel over: a solid one is cleared and a clear one gets an alpha of 1
        // to 255. The alpha is drawn for clear pixels alone, so the sequence depends on what has
        // been painted so far.
        pixel = pixel ? 0 : (1 + random() % 255) << 24;
    }
    return image;
}

// FNV-1a over the file's bytes: xor first, then multiply, with the product wrapping at 64 bits.
// Reading the string as unsigned char matters, as a signed byte above 127 would spread its sign
// over the upper bits.
uint64_t ShapeBytesHash(const std::string& bytes)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3u;
    return hash;
}

// The compiled tables of the shipped shapes and of seeded random ones are those the compiler
// made when it searched ring by ring around every cell for the nearest outline.
TEST(AvatarDescriptorCompiler, EveryShapeCompilesToTheTablesItAlwaysHad)
{
    // Each row pins one picture at one scale to the hash of its written file. There is no
    // tolerance: a single changed bit in a span, normal, distance or mass figure fails the row, so
    // a faster compiler has to reproduce the floats exactly as well.
    const struct
    {
        const char* shipped;  // or null: random shape `seed`; or "": a solid picture `seed` wide
        uint32_t seed;
        int32_t scale;
        uint64_t hash;
    } cases[] = {
        {"Crate", 0, 1, 0x5467fdfd1675820du},
        {"OrchardLog", 0, 1, 0x33a66c7f80d8a94cu},
        {"OrchardWaterButt", 0, 1, 0x2af8471695e5119fu},
        {"OrchardCartWheel", 0, 1, 0xff75aaac6d40b4dau},
        {"OrchardRock", 0, 1, 0x79ebe42d7b97cf70u},
        {"Anchor", 0, 1, 0x472d91da1e9782a7u},
        {"Girder", 0, 1, 0xb5c99dd4d8ab406u},
        {"OrchardCrate", 0, 1, 0x67fc9d56f72cf41u},
        {"", 1, 1, 0xbb13392c4bb8b2a7u},   // a solid picture of 1, 3, 24 and 40 pixels: no outline anywhere
        {"", 3, 1, 0xdc1c929905ac6d5fu},
        {"", 24, 1, 0x17653e89736b247bu},
        {"", 40, 2, 0x88563fad4222b92au},
        {nullptr, 1, 1, 0x8cbac3f8c3f17eafu},
        {nullptr, 2, 1, 0x4c8ffb881d07a706u},
        {nullptr, 3, 1, 0x8786a74e5d7ce5f7u},
        {nullptr, 4, 1, 0xe6a1b8d2afda0019u},
        {nullptr, 5, 1, 0x59a59b9347efe7b6u},
        {nullptr, 6, 1, 0x8f0a30dcd2ffcd5cu},
        {nullptr, 7, 1, 0x9a1ed013f4ed7748u},
        {nullptr, 8, 2, 0xea0448eb1ea5898du},
        {nullptr, 9, 1, 0xf50aa1f230e3966fu},
        {nullptr, 10, 1, 0x366618a363baceb4u},
        {nullptr, 11, 1, 0x92dafc74a9d76127u},
        {nullptr, 12, 1, 0x43c469df320c4f58u},
        {nullptr, 13, 1, 0xf1ce75dba1b9d3fau},
        {nullptr, 14, 1, 0xe0de3e532faab30eu},
        {nullptr, 15, 1, 0x970220868386ac48u},
        {nullptr, 16, 2, 0x7bba028d7f421771u},
        {nullptr, 17, 1, 0xb0fe0c77bfd9ec6u},
        {nullptr, 18, 1, 0xa78414743af9b677u},
        {nullptr, 19, 1, 0xe1d29e9dcf1f1beau},
        {nullptr, 20, 1, 0x52a82f71166b73f6u},
        {nullptr, 21, 1, 0xe3931ac1738822feu},
        {nullptr, 22, 1, 0x945c515b17e8b358u},
        {nullptr, 23, 1, 0x1ae41cbb2267dcu},
        {nullptr, 24, 2, 0xdce4f61ec0d7d787u},
        {nullptr, 25, 1, 0xb1e1c705eba89eafu},
        {nullptr, 26, 1, 0x88364200fa86b09u},
        {nullptr, 27, 1, 0x19854dd5e333a870u},
        {nullptr, 28, 1, 0xfa1f8f594f9f0d38u},
        {nullptr, 29, 1, 0xcecffec3a4ba3550u},
        {nullptr, 30, 1, 0x796ae24cff3091fcu},
        {nullptr, 31, 1, 0x3a059e9a52675bc7u},
        {nullptr, 32, 2, 0x7a463ff238e50d13u},
        {nullptr, 33, 1, 0xe767892139accaa1u},
        {nullptr, 34, 1, 0x90fa2024d22c54a6u},
        {nullptr, 35, 1, 0x4c10e2dc20a71581u},
        {nullptr, 36, 1, 0x4d217e1f344e4368u},
        {nullptr, 37, 1, 0xe0598a9af4111043u},
        {nullptr, 38, 1, 0xf853bd1a0c400bbdu},
        {nullptr, 39, 1, 0xfdc039d8c74865f6u},
        {nullptr, 40, 2, 0x27faff95eeb1ff9eu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shipped ? std::string(c.shipped) + " " + std::to_string(c.seed) : "seed " + std::to_string(c.seed));
        // The null test has to come first, because the second condition reads the first character
        // of the name. A non-empty name loads a shipped picture, and a blank one makes a square
        // that is solid throughout.
        const ShapeImage image = !c.shipped ? RandomShapeImage(c.seed)
                                 : *c.shipped ? ShippedShapeImage(c.shipped)
                                              : MakeShapeImage(static_cast<int32_t>(c.seed), [](float, float) { return true; });
        ASSERT_GT(image.size, 0);
        AvatarDescriptor shape;
        ASSERT_EQ(shape.Build(image.View(), c.scale), S_OK);
        // The hash is taken from the bytes PobBytes writes, so a change of the file layout fails
        // here just as a change of the tables does.
        EXPECT_EQ(ShapeBytesHash(PobBytes(shape)), c.hash);
    }
}

TEST(AvatarDescriptorCompiler, ADiscTurnsIntoTheSameSpansAtEveryAngleWithItsOutlineAndCentre)
{
    const ShapeImage disc = DiscImage(64, 20.0f);
    AvatarDescriptor shape;
    ASSERT_EQ(shape.Build(disc.View(), 1), S_OK);
    EXPECT_EQ(shape.GetSize(), 64);

    // Every rotation holds the disc, about 40 samples across, within a sample of the unturned one.
    const RotationExtent upright = ExtentOf(shape, 0);
    // Forty samples in a row lie 39 apart from first to last, hence 39 for a disc of radius 20.
    EXPECT_NEAR(upright.nLastLine - upright.nFirstLine, 39, 1);
    EXPECT_NEAR(upright.nHigh - upright.nLow, 39, 1);
    for (int32_t i = 0; i < AvatarDescriptor::kRotationCount; ++i) {
        const RotationExtent turned = ExtentOf(shape, i);
        ASSERT_NEAR(turned.nFirstLine, upright.nFirstLine, 1) << i;
        ASSERT_NEAR(turned.nLastLine, upright.nLastLine, 1) << i;
        ASSERT_NEAR(turned.nLow, upright.nLow, 1) << i;
        ASSERT_NEAR(turned.nHigh, upright.nHigh, 1) << i;
        // Rows run from the first line to the image's last line.
        const AvatarDescriptor::RotationEntry& entry = shape.GetRotationEntry(i);
        const int32_t nEnd = i + 1 < AvatarDescriptor::kRotationCount ? shape.GetRotationEntry(i + 1).nFirstRow : shape.GetSpanRowCount();
        ASSERT_EQ(nEnd - entry.nFirstRow, 64 - entry.nFirstLine) << i;
    }

    EXPECT_NEAR(shape.GetCentreOfMass().x, 0.0f, 1.0f);
    EXPECT_NEAR(shape.GetCentreOfMass().y, 0.0f, 1.0f);
    // A solid pixel weighs 127/255, so the disc comes to about 1256.6 * 0.498 = 626, with 20
    // allowed for the stepped edge.
    EXPECT_NEAR(shape.GetMass(), kDescriptorTestPi * 400.0f * 127.0f / 255.0f, 20.0f);
    EXPECT_NEAR(std::sqrt(shape.GetMaxRadiusSq()), 20.0f, 1.0f);
    // A solid disc's moment: m r^2 / 2.
    EXPECT_NEAR(shape.GetMomentOfInertia() / shape.GetMass(), 200.0f, 10.0f);

    // Outline cells (class 2) lie exactly on the solid pixels that touch a transparent one, and
    // point away from the centre.
    const auto alpha = [&](int32_t x, int32_t y) { return disc.View().Alpha(x, y); };
    // The border pixels are left out so that the neighbours at x - 1 to x + 1 and y - 1 to y + 1
    // stay inside the picture.
    for (int32_t y = 1; y < 63; ++y) {
        for (int32_t x = 1; x < 63; ++x) {
            bool bTouchesOpen = false;
            for (int32_t j = -1; j <= 1; ++j)
                for (int32_t i = -1; i <= 1; ++i) bTouchesOpen = bTouchesOpen || alpha(x + i, y + j) == 0;
            // A cell packs its class and its direction into one number, class * 360 + degrees. 765
            // is class 2 at 45 degrees, so 720 and above means outline and % 360 gives back the
            // direction.
            const int16_t nCell = shape.GetNormal(x, y);
            const bool bOutline = nCell >= 720;
            ASSERT_EQ(bOutline, alpha(x, y) != 0 && bTouchesOpen) << x << ", " << y;
            if (!bOutline) continue;
            // The half moves from the pixel's corner to its middle, and 32 is the centre of the 64
            // pixel picture. atan2 answers from -180 to 180 degrees, which the next line brings
            // into the cell's range of 0 to 360.
            const float fOutward = std::atan2(static_cast<float>(y) + 0.5f - 32.0f, static_cast<float>(x) + 0.5f - 32.0f) * 180.0f / kDescriptorTestPi;
            float fDiff = std::fabs(static_cast<float>(nCell % 360) - (fOutward < 0.0f ? fOutward + 360.0f : fOutward));
            // The shorter way round the circle counts: 359 against 1 differs by 358, which becomes
            // 2.
            fDiff = std::min(fDiff, 360.0f - fDiff);
            ASSERT_LT(fDiff, 15.0f) << x << ", " << y;
        }
    }
}

TEST(AvatarDescriptorCompiler, AScaleOfTwoHalvesTheShapeInEveryTable)
{
    const ShapeImage disc = DiscImage(64, 20.0f);
    AvatarDescriptor full;
    AvatarDescriptor half;
    ASSERT_EQ(full.Build(disc.View(), 1), S_OK);
    XString name = "DiscScale2";
    // The call changes its argument: it cuts the suffix off the name and returns the number found
    // there.
    const int32_t nScale = AvatarDescriptor::TakeScaleSuffix(name);
    EXPECT_EQ(nScale, 2);
    EXPECT_STREQ(name.CStr(), "Disc");
    ASSERT_EQ(half.Build(disc.View(), nScale), S_OK);
    EXPECT_EQ(half.GetDescriptorScale(), 2);

    const RotationExtent a = ExtentOf(full, 45);
    const RotationExtent b = ExtentOf(half, 45);
    EXPECT_NEAR(b.nLastLine - b.nFirstLine, (a.nLastLine - a.nFirstLine) / 2, 1);
    EXPECT_NEAR(b.nHigh - b.nLow, (a.nHigh - a.nLow) / 2, 1);
    // Mass follows area, so half the width leaves a quarter of it. The margin is a fifth of that
    // quarter, as a small disc's stepped edge weighs more.
    EXPECT_NEAR(half.GetMass(), full.GetMass() / 4.0f, full.GetMass() / 20.0f);
    EXPECT_NEAR(std::sqrt(half.GetMaxRadiusSq()), 10.0f, 1.0f);
    // The outline lies about 10 pixels out, and a grid point 32 pixels out is about 22 from it.
    EXPECT_GE(half.GetNormal(32 + 9, 32), 720);
    // Twelve pixels from the centre is outside the halved disc, so the cell is of class 0, below
    // 360.
    EXPECT_LT(half.GetNormal(32 + 12, 32), 360);
    // Cell 16 is the middle of the 33 by 33 grid and its points are 16 pixels apart, so (18, 16)
    // lies 32 pixels to the right. From there the outline is 32 - 20 = 12 pixels away at full size
    // and 32 - 10 = 22 at half.
    EXPECT_NEAR(full.GetDistanceCell(18, 16).fDistance, 12.0f, 1.0f);
    EXPECT_NEAR(half.GetDistanceCell(18, 16).fDistance, 22.0f, 1.0f);
}

TEST(AvatarDescriptorCompiler, SpansZeroAndOneEndAtTheirThirdOpenSampleAndTheLastTakesTheRest)
{
    // Two identical image columns 31 and 32 make line 32 of the unturned shape; a sample c
    // there is solid when rows c - 1 and c both are. Runs of rows 4-8, 13-17, 22-26, 31-35 give
    // solid samples 5-8, 14-17, 23-26, 32-35 with gaps of five.
    const auto isRunRow = [](int32_t row) { return (row >= 4 && row <= 8) || (row >= 13 && row <= 17) || (row >= 22 && row <= 26) || (row >= 31 && row <= 35); };
    const ShapeImage runs = MakeShapeImage(64, [&](float x, float y) {
        const int32_t column = static_cast<int32_t>(x);
        return (column == 31 || column == 32) && isRunRow(static_cast<int32_t>(y));
    });
    AvatarDescriptor shape;
    ASSERT_EQ(shape.Build(runs.View(), 1), S_OK);
    const AvatarDescriptor::RotationEntry& entry = shape.GetRotationEntry(0);
    ASSERT_EQ(entry.nFirstLine, 32);
    ASSERT_EQ(entry.nLastLine, 32);
    const AvatarDescriptor::SpanRow& row = shape.GetSpanRows()[static_cast<size_t>(entry.nFirstRow)];
    EXPECT_EQ(row.m_Spans[0][0], 5);
    EXPECT_EQ(row.m_Spans[0][1], 8);
    EXPECT_EQ(row.m_Spans[1][0], 14);
    EXPECT_EQ(row.m_Spans[1][1], 17);
    EXPECT_EQ(row.m_Spans[2][0], 23);
    // The third span has no slot after it, so it runs on over the gap 27 to 31 and ends with the
    // fourth run at 35. The first two spans stopped at their gaps, since five open samples are
    // more than the three that end a span.
    EXPECT_EQ(row.m_Spans[2][1], 35);
    // The reserved bytes go into the file with the row, so they must be 0 for equal shapes to give
    // equal files.
    EXPECT_EQ(row.m_Reserved[0], 0);
    EXPECT_EQ(row.m_Reserved[1], 0);
}

TEST(AvatarDescriptorCompiler, AnEmptyImageHasRotationsWithoutSpansAndNoOutline)
{
    const ShapeImage empty = MakeShapeImage(16, [](float, float) { return false; });
    AvatarDescriptor shape;
    // A picture with nothing solid is not an error: it compiles to its full size with no rows, and
    // -1 for both lines marks each rotation as open.
    ASSERT_EQ(shape.Build(empty.View(), 1), S_OK);
    EXPECT_EQ(shape.GetSpanRowCount(), 0);
    for (int32_t i = 0; i < AvatarDescriptor::kRotationCount; ++i) {
        const AvatarDescriptor::RotationEntry& entry = shape.GetRotationEntry(i);
        ASSERT_EQ(entry.nFirstRow, 0);
        ASSERT_EQ(entry.nFirstLine, -1);
        ASSERT_EQ(entry.nLastLine, -1);
    }
    EXPECT_EQ(shape.GetMass(), 0.0f);
    // With a mass of 0 there is no weighted mean to take, and the centre must be a plain 0 rather
    // than the result of a division by zero.
    EXPECT_EQ(shape.GetCentreOfMass().x, 0.0f);
    EXPECT_EQ(shape.GetDistanceCell(0, 0).fDistance, AvatarDescriptor::kNoOutlineDistance);

    // Its file reads back.
    AvatarDescriptor copy;
    // Both lines at -1 with a row count of 0 is a state the reader accepts; one line at -1 alone
    // is refused in the damage cases further down.
    EXPECT_EQ(ReadPob(copy, PobBytes(shape)), S_OK);
    EXPECT_EQ(copy.GetSize(), 16);
    EXPECT_EQ(copy.GetRotation(1.0f).pRows, nullptr);
}

TEST(AvatarDescriptorCompiler, ImagesAndNamesTheCompilerRefuses)
{
    QelAssertCapture capture;
    AvatarDescriptor shape;
    const ShapeImage wide = DiscImage(258, 20.0f);
    // 258 is past the limit of 256. The refusal has to leave the shape at size 0, not half built.
    EXPECT_EQ(shape.Build(wide.View(), 1), E_INVALIDARG);
    EXPECT_TRUE(capture.Saw("an avatar image is 1 to 256 pixels wide"));
    EXPECT_EQ(shape.GetSize(), 0);

    // Not square: reported and compiled at the width, rows beyond the image transparent.
    capture.Clear();
    const ShapeImage disc = DiscImage(32, 10.0f);
    AvatarImage tall = disc.View();
    // The view alone is shortened; the pixels still hold all 32 rows. The disc reaches down to
    // about row 25, so a compiler that ignored nHeight would find solid cells below row 20, where
    // the loop expects class 0.
    tall.nHeight = 20;
    tall.uFormat = 7;
    EXPECT_EQ(shape.Build(tall, 1), S_OK);
    EXPECT_TRUE(capture.Saw("pImage->GetHeight() == pImage->GetWidth()"));
    EXPECT_TRUE(capture.Saw("pImage->GetFormat() == kImageFormat_A8R8G8B8"));
    EXPECT_EQ(shape.GetSize(), 32);
    for (int32_t y = 21; y < 32; ++y) EXPECT_LT(shape.GetNormal(16, y), 360) << y;

    struct ScaleCase
    {
        const char* name;
        int32_t scale;
        const char* cut;
    };
    // A suffix without a usable number is still cut from the name but means a scale of 1, as
    // CrateScale and CrateScale-2 show.
    for (const ScaleCase& c : {ScaleCase{"Crate", 1, "Crate"}, ScaleCase{"CrateScale3", 3, "Crate"}, ScaleCase{"CrateScale", 1, "Crate"},
                               ScaleCase{"CrateScale-2", 1, "Crate"}}) {
        XString name = c.name;
        EXPECT_EQ(AvatarDescriptor::TakeScaleSuffix(name), c.scale) << c.name;
        EXPECT_STREQ(name.CStr(), c.cut) << c.name;
    }
    // The name becomes part of a file path, so separators, dots, colons, blanks and percent signs
    // are refused, and so is a blank name.
    for (const char* pszName : {"Crate_2", "big-rock", "A1"}) EXPECT_TRUE(AvatarDescriptor::IsValidShapeName(pszName)) << pszName;
    for (const char* pszName : {"", "../x", "a/b", "%s%n", "a b", "c:x"}) EXPECT_FALSE(AvatarDescriptor::IsValidShapeName(pszName)) << pszName;
}

// ---- The file ----------------------------------------------------------------------------------

TEST(AvatarDescriptorFile, AWrittenShapeReadsBackByteForByteInTheFilesLayout)
{
    const ShapeImage ring = RingImage(48, 20.0f, 12.0f);
    AvatarDescriptor shape;
    ASSERT_EQ(shape.Build(ring.View(), 1), S_OK);
    const std::string bytes = PobBytes(shape);
    const int64_t N = shape.GetSize();
    const int64_t C = shape.GetSpanRowCount();
    // The fixed part adds up as 4 for the size, 4 for the row count, 360 * 12 = 4320 for the
    // rotations, 20 for five floats and 33 * 33 * 8 = 8712 for the grid: 13060 in all. To that
    // come two bytes a normal and eight a span row.
    ASSERT_EQ(bytes.size(), 13060 + 2 * N * N + 8 * C);

    const auto int32At = [&](size_t offset) {
        // Copying the bytes avoids reading an int through a char pointer, which the language's
        // alignment and aliasing rules do not allow for.
        int32_t v;
        std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    };
    const auto floatAt = [&](size_t offset) { return std::bit_cast<float>(int32At(offset)); };
    EXPECT_EQ(int32At(0), 48);
    EXPECT_EQ(int32At(static_cast<size_t>(4 + 2 * N * N)), C);
    const size_t rotations = static_cast<size_t>(8 + 2 * N * N + 8 * C);
    // An entry takes 12 bytes, the first row followed by the first and the last line, so the first
    // line sits 4 bytes in.
    EXPECT_EQ(int32At(rotations + 12 * 90 + 4), shape.GetRotationEntry(90).nFirstLine);
    // The centre of mass takes the 8 bytes right after the 4320 of rotations, and the mass follows
    // it.
    EXPECT_EQ(floatAt(rotations + 4320 + 8), shape.GetMass());
    // The grid is written column by column: cell (ix, iy) at 8 (33 ix + iy).
    const size_t grid = rotations + 4340;
    // The pairs (0, 1) and (1, 0) would change places if the grid were written row by row; (20, 3)
    // is found at 8 * (33 * 20 + 3) = 5304.
    for (const auto& [ix, iy] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{20, 3}}) {
        EXPECT_EQ(floatAt(grid + 8 * (33 * ix + iy)), shape.GetDistanceCell(ix, iy).fDistance);
        EXPECT_EQ(floatAt(grid + 8 * (33 * ix + iy) + 4), shape.GetDistanceCell(ix, iy).fLever);
    }
    // This keeps the check above meaningful: if the two levers were equal, a grid written the
    // other way round could pass it.
    EXPECT_NE(shape.GetDistanceCell(0, 1).fLever, shape.GetDistanceCell(1, 0).fLever);

    AvatarDescriptor copy;
    ASSERT_EQ(ReadPob(copy, bytes), S_OK);
    EXPECT_EQ(PobBytes(copy), bytes);
}

TEST(AvatarDescriptorFile, ADamagedFileIsRefusedWholeAndLeavesAnEmptyShape)
{
    AvatarDescriptor shape;
    ASSERT_EQ(shape.Build(DiscImage(16, 6.0f).View(), 1), S_OK);
    const std::string good = PobBytes(shape);
    const int32_t N = 16;
    const int32_t C = shape.GetSpanRowCount();
    const size_t rowsAt = 8 + 2 * N * N;
    const size_t rotationsAt = rowsAt + 8 * static_cast<size_t>(C);
    // Damages a copy by overwriting four bytes, so every patched case differs from the good file
    // in a single value.
    const auto withInt = [&](size_t offset, int32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    const auto withFloat = [&](size_t offset, float value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // Past 360 entries of 12 bytes and the two floats of the centre; the moment follows 4 bytes
    // later and the squared radius after 8.
    const size_t massAt = rotationsAt + 12 * 360 + 8;
    const int32_t nFirstLine0 = shape.GetRotationEntry(0).nFirstLine;

    struct DamageCase
    {
        const char* what;
        std::string bytes;
    };
    // The limits are tried one step beyond: size 257 for 256, and 360 * 16 + 1 = 5761 rows for a
    // picture 16 wide. The row case gives the last rotation the smallest first row at which its N
    // - nFirstLine rows end one past the table.
    const DamageCase cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a byte too many", good + "x"},
        {"size 0", withInt(0, 0)},
        {"size 257", withInt(0, 257)},
        {"a negative row count", withInt(4 + 2 * N * N, -1)},
        {"more rows than 360 N", withInt(4 + 2 * N * N, 360 * N + 1)},
        {"a row count that does not match the length", withInt(4 + 2 * N * N, C - 1)},
        {"a last line beyond the image", withInt(rotationsAt + 8, N)},
        {"a first line after the last", withInt(rotationsAt + 4, shape.GetRotationEntry(0).nLastLine + 1)},
        {"half a rotation without spans", withInt(rotationsAt + 4, -1)},
        {"a negative first row", withInt(rotationsAt, -5)},
        {"rows beyond the table", withInt(rotationsAt + 12 * 359, C - (N - shape.GetRotationEntry(359).nFirstLine) + 1)},
        {"a centre of mass that is not a number", withFloat(massAt - 8, std::numeric_limits<float>::quiet_NaN())},
        {"an infinite mass", withFloat(massAt, std::numeric_limits<float>::infinity())},
        {"a negative moment other than -1", withFloat(massAt + 4, -5.0f)},
        {"a moment that is not a number", withFloat(massAt + 4, std::numeric_limits<float>::quiet_NaN())},
        {"a negative squared radius", withFloat(massAt + 8, -1.0f)},
    };
    // The line cases need rotation 0 to hold spans; if it were empty, a first line of -1 would be
    // no damage.
    ASSERT_GT(nFirstLine0, 0);
    for (const DamageCase& c : cases) {
        AvatarDescriptor loaded;
        // A good file is read first, so that the empty tables at the end show a refused file
        // clearing what the shape held.
        ASSERT_EQ(ReadPob(loaded, good), S_OK);
        QelAssertCapture capture;
        EXPECT_EQ(ReadPob(loaded, c.bytes), E_FAIL) << c.what;
        EXPECT_TRUE(capture.Saw("the physics object file is damaged")) << c.what;
        ExpectEmptyTables(loaded);
    }
}

TEST(AvatarDescriptorFile, SerialiseGoesThroughTheDefaultStorage)
{
    // The default storage is shared by the whole process. The old one is kept here and set again
    // at the end, so that later tests do not write into this test's memory.
    QelPtr<IXStorage> pDefault = GetDefaultFileSystemStorage();
    QelPtr<QelTest::MemoryStorage> storage = new QelTest::MemoryStorage;
    SetDefaultStorage(storage);

    AvatarDescriptor shape;
    ASSERT_EQ(shape.Build(DiscImage(16, 6.0f).View(), 1), S_OK);
    // Compile cuts the suffix from RockScale1, which is why the file is named Rock.pob. The scale
    // is 1, so its bytes must equal those of the plain Build above.
    EXPECT_EQ(shape.Compile("RockScale1", DiscImage(16, 6.0f).View()), S_OK);
    ASSERT_EQ(storage->written.count("root:/CommonData/Spans/Rock.pob"), 1u);
    EXPECT_EQ(storage->written["root:/CommonData/Spans/Rock.pob"]->Bytes(), PobBytes(shape));

    // The storage keeps written streams apart from the files it offers for reading, so the bytes
    // are put among the files before they are loaded.
    storage->files["root:/CommonData/Spans/Rock.pob"] = PobBytes(shape);
    AvatarDescriptor loaded;
    EXPECT_EQ(loaded.Serialise("root:/CommonData/Spans/Rock.pob", true), S_OK);
    EXPECT_EQ(PobBytes(loaded), PobBytes(shape));
    // loaded still holds Rock at this point: a file that fails to open must empty the shape just
    // as a damaged one does.
    EXPECT_EQ(loaded.Serialise("root:/CommonData/Spans/None.pob", true), kStreamError_OpenFailed);
    ExpectEmptyTables(loaded);

    QelAssertCapture capture;
    EXPECT_EQ(shape.Compile("../../etc/passwd", DiscImage(16, 6.0f).View()), E_INVALIDARG);
    EXPECT_TRUE(capture.Saw("a shape name is made of letters, digits, '_' and '-'"));
    // The count is still one, so the refused name wrote nothing.
    EXPECT_EQ(storage->written.size(), 1u);
    SetDefaultStorage(pDefault);
}

// ---- Loading and queries -----------------------------------------------------------------------

class AvatarDescriptorLoadTest : public CompiledShapeTest
{
protected:
    void SetUp() override
    {
        CompiledShapeTest::SetUp();
        Start(256, 128, GroundFrom(100));
    }

    // A stored shape whose file says mass and moment.
    void StoreMassAndMoment(const std::string& name, float fMass, float fMoment)
    {
        // A real shape is built and two of its floats are overwritten, so the file stays well
        // formed and the test sees nothing but the effect of mass and moment.
        AvatarDescriptor shape;
        ASSERT_EQ(shape.Build(DiscImage(32, 10.0f).View(), 1), S_OK);
        std::string bytes = PobBytes(shape);
        // 8 for the two leading ints, then the normals, the rows, 4320 for the rotations and 8 for
        // the centre of mass; the moment directly follows the mass.
        const size_t massAt = 8 + 2 * 32 * 32 + 8 * static_cast<size_t>(shape.GetSpanRowCount()) + 4320 + 8;
        std::memcpy(bytes.data() + massAt, &fMass, 4);
        std::memcpy(bytes.data() + massAt + 4, &fMoment, 4);
        storage->files["root:/Spans/" + name + ".pob"] = bytes;
    }
};

TEST_F(AvatarDescriptorLoadTest, LoadingReadsTheTemplateAndScalesTheMomentToItsMass)
{
    StoreMassAndMoment("Crate", 10.0f, 500.0f);
    QelAssertCapture capture;
    AvatarDescriptor shape;
    ASSERT_EQ(shape.Load(ParseTemplate(ShapeTemplateText("Crate", "Crate", 2.0f))), S_OK);
    EXPECT_EQ(capture.Count(), 0u);
    // The template's mass replaces the file's 10, and the moment is scaled in proportion: 500 * 2
    // / 10 = 100.
    EXPECT_EQ(shape.GetMass(), 2.0f);
    EXPECT_EQ(shape.GetMomentOfInertia(), 100.0f);
    EXPECT_EQ(storage->opened.back(), "root:/Spans/Crate.pob");

    const AvatarTemplate& t = shape.GetTemplate();
    EXPECT_STREQ(t.m_Name.CStr(), "Crate");
    EXPECT_STREQ(t.m_MeshName.CStr(), "CrateMesh");
    EXPECT_STREQ(t.m_ContentsType.CStr(), "Water");
    EXPECT_STREQ(t.m_MaterialSound.CStr(), "Wood");
    EXPECT_EQ(t.m_fElasticity, 0.25f);
    EXPECT_EQ(t.m_fDrag, 0.875f);
    EXPECT_EQ(t.m_fFriction, 0.5f);
    EXPECT_EQ(t.m_vMeshScale.z, 3.0f);
    EXPECT_EQ(t.m_vMeshOffset.x, 4.0f);
    EXPECT_EQ(t.m_nMaxHealth, 70);
    EXPECT_EQ(t.m_uWaterAmount, 11u);
    EXPECT_EQ(t.m_fWaterSpreadY, 2.5f);
    EXPECT_EQ(t.m_uPoisonOnDeath, 15u);
    // Optional keys keep their defaults.
    EXPECT_EQ(shape.GetDescriptorScale(), 1);
    EXPECT_EQ(t.m_fGravityMultiplier, 1.0f);
    EXPECT_EQ(t.m_fWindFactor, 0.0f);
    // The bounding radius is the largest pixel radius in world units (0.5 a pixel).
    EXPECT_EQ(shape.GetBoundingRadius(), std::sqrt(shape.GetMaxRadiusSq()) * 0.5f);

    // The same shape is loaded a second time, so these values must replace the defaults left by
    // the first load.
    ASSERT_EQ(shape.Load(ParseTemplate(ShapeTemplateText("Crate", "Crate", 2.0f,
                                                         "DescriptorScale = 2; GravityMultiplier = 0.5; WindFactor = 0.25;"))),
              S_OK);
    EXPECT_EQ(shape.GetDescriptorScale(), 2);
    EXPECT_EQ(shape.GetTemplate().m_fGravityMultiplier, 0.5f);
    EXPECT_EQ(shape.GetTemplate().m_fWindFactor, 0.25f);
}

TEST_F(AvatarDescriptorLoadTest, MomentsThatCannotScaleStayImmovable)
{
    struct MassCase
    {
        float fileMass;
        float fileMoment;
        float moment;
        bool reported;
    };
    // A moment of -1 in the file is passed on without a report. With a mass of 0 or -3 there is no
    // ratio to scale by, so the moment becomes -1 and that is reported. The mass is the template's
    // 2 in each case.
    for (const MassCase& c : {MassCase{10.0f, -1.0f, -1.0f, false}, MassCase{0.0f, 500.0f, -1.0f, true}, MassCase{-3.0f, 5.0f, -1.0f, true}}) {
        StoreMassAndMoment("Rock", c.fileMass, c.fileMoment);
        QelAssertCapture capture;
        AvatarDescriptor shape;
        shape.Load(ParseTemplate(ShapeTemplateText("Rock", "Rock", 2.0f)));
        EXPECT_EQ(shape.GetMomentOfInertia(), c.moment) << c.fileMass;
        EXPECT_EQ(shape.GetMass(), 2.0f);
        EXPECT_EQ(capture.Saw("a physics object file without mass does not rotate"), c.reported) << c.fileMass;
    }
}

TEST_F(AvatarDescriptorLoadTest, AMissingOrUnsafelyNamedFileLeavesAnEmptyShapeWithItsTemplate)
{
    const char* const kCouldNot =
        "Couldn't load in physics object file. If these files don't exist - use /COMPILEPHYSICSOBJECT commandline to generate them";
    struct NameCase
    {
        const char* path;
        const char* image;
        const char* report;
    };
    // The first case has a proper name but no stored file, so just the general message is
    // expected. The others are refused for their image name, for a path without a drive and for a
    // path that climbs upwards.
    for (const NameCase& c : {NameCase{"root:/Spans/", "Missing", nullptr},
                              NameCase{"root:/Spans/", "../Secret", "a shape name is made of letters, digits, '_' and '-'"},
                              NameCase{"/etc/", "Crate", "a physics object file is named by a drive"},
                              NameCase{"root:/../", "Crate", "a physics object file is named by a drive"}}) {
        // A refused name is never opened, even where its file exists.
        StoreShape("Crate", DiscImage(32, 10.0f));
        if (c.report) storage->files[std::string(c.path) + c.image + ".pob"] = storage->files["root:/Spans/Crate.pob"];
        // Cleared after the shape is stored, so that the list holds just what this Load opens.
        storage->opened.clear();
        const std::string text = "Crate { SpanMappedPath = \"" + std::string(c.path) + "\"; ImageName = \"" + c.image +
                                 "\"; Mass = 3; Friction = 0.5; }";
        QelAssertCapture capture;
        AvatarDescriptor shape;
        EXPECT_TRUE(XFAILED(shape.Load(ParseTemplate(text)))) << c.image;
        EXPECT_TRUE(capture.Saw(kCouldNot)) << c.image;
        if (c.report) {
            EXPECT_TRUE(capture.Saw(c.report)) << c.image;
            EXPECT_TRUE(storage->opened.empty()) << c.image;
        }
        ExpectEmptyTables(shape);
        // Loading fails by halves: the tables are empty and the moment is -1, so the body does not
        // turn, while the mass and friction read from the template stay in place.
        EXPECT_EQ(shape.GetMomentOfInertia(), -1.0f);
        EXPECT_EQ(shape.GetMass(), 3.0f);
        EXPECT_EQ(shape.GetTemplate().m_fFriction, 0.5f);
    }
}

TEST_F(AvatarDescriptorLoadTest, DistanceQueriesAndRotationIndices)
{
    const int32_t nShape = LoadShape("Disc", DiscImage(64, 20.0f));
    // LoadShape answers with an index into the manager's descriptors, and a negative one means the
    // load failed.
    ASSERT_GE(nShape, 0);
    const AvatarDescriptor& shape = *man->GetDescriptor(nShape);

    // The centre is a grid point inside the image; 300 pixels (150 units) out lies beyond the grid.
    const XVector2f inside = shape.QueryDistance({0.0f, 0.0f});
    // The query takes and returns world units, half a unit to a pixel, so the tiny distance used
    // inside the shape is halved. The second value, the lever, is not a length and stays unscaled.
    EXPECT_EQ(inside.x, 0.00001f * 0.5f);
    EXPECT_EQ(inside.y, 0.00001f);
    const XVector2f far = shape.QueryDistance({150.0f, 0.0f});
    // The grid reaches 16 steps of 16 pixels, which is 128 units, from the centre. At 150 units
    // the answer is a fixed far distance with no lever.
    EXPECT_EQ(far.x, 10000.0f);
    EXPECT_EQ(far.y, 0.0f);
    // 32 pixels out, on the grid: about 12 pixels from the outline.
    EXPECT_NEAR(shape.QueryDistance({16.0f, 0.0f}).x, 12.0f * 0.5f, 0.5f);
    // Half way between grid points the answer lies between theirs.
    const float fBetween = shape.QueryDistance({20.0f, 0.0f}).x;
    // 20 units are 40 pixels, midway between the grid points at 32 and 48 pixels, which are 16 and
    // 24 units out.
    EXPECT_GT(fBetween, shape.QueryDistance({16.0f, 0.0f}).x);
    EXPECT_LT(fBetween, shape.QueryDistance({24.0f, 0.0f}).x);

    struct AngleCase
    {
        float angle;
        int32_t index;
    };
    // Angles round to the nearest degree and wrap at 360: half a degree gives 1, and 7 radians,
    // about 401 degrees, gives 41. Negative angles come out one step higher than the degree they
    // equal, as adding a half and cutting towards zero does: -1 degree gives 0, -2 gives 359 and
    // -360 gives 1.
    for (const AngleCase& c : {AngleCase{0.0f, 0}, AngleCase{0.0087267f, 1}, AngleCase{3.1415927f, 180}, AngleCase{6.2831854f, 0},
                               AngleCase{-0.0174533f, 0}, AngleCase{-0.0349066f, 359}, AngleCase{-6.2831854f, 1},
                               AngleCase{12.566371f, 0}, AngleCase{7.0f, 41}}) {
        EXPECT_EQ(AvatarDescriptor::GetRotationIndex(c.angle), c.index) << c.angle;
        const AvatarDescriptor::Rotation rotation = shape.GetRotation(c.angle);
        const AvatarDescriptor::RotationEntry& entry = shape.GetRotationEntry(c.index);
        // The lookup hands out a pointer into the shape's own row table, not a copy, so it is
        // compared by address.
        EXPECT_EQ(rotation.pRows, shape.GetSpanRows().data() + entry.nFirstRow);
        EXPECT_EQ(rotation.nFirstLine, entry.nFirstLine);
    }
}

}  // namespace
