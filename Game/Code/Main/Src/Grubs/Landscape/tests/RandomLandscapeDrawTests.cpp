#include "RandomLandscapeTestSupport.h"

#include "QelScript/Datum.h"
#include "XBase/QelAssertCapture.h"

#include <cmath>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using QelScript::Datum;
using namespace RandomLandscapeTest;

class MaskDrawTest : public ::testing::Test
{
protected:
    // Draws the mask text resized to the size, and answers the logical draws it took.
    uint32_t Draw(const std::string& text, uint32_t uWidth, uint32_t uHeight)
    {
        Datum::AddPoolRef();
        {
            const QelPtr<Datum> pTree = Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "mask");
            generator().GetMask().Read(pTree);
        }
        Datum::ReleasePoolRef();
        generator().GetMask().Resize(uWidth, uHeight);
        generator().SetLandSize(uWidth, uHeight);
        generator().GetMaskWorkspace().Free();
        const RandomGenerator before = world.scope.tasks->GetLogicalRandomState();
        generator().DrawMask();
        return DrawsBetween(before, world.scope.tasks->GetLogicalRandomState());
    }

    RandomLandscape& generator() { return *world.generator; }
    LandscapePicture& picture() { return generator().GetMaskWorkspace(); }

    // A picture drawn from rows of '#' (land) and '.', the first row at the top.
    void Paint(const std::vector<std::string>& rows)
    {
        const uint32_t H = static_cast<uint32_t>(rows.size());
        picture().Allocate(static_cast<uint32_t>(rows[0].size()), H, 0);
        for (uint32_t r = 0; r < H; ++r)
            for (uint32_t x = 0; x < rows[r].size(); ++x) picture().Set(x, H - 1 - r, rows[r][x] == '#' ? 255 : 0);
    }

    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (uint32_t r = picture().GetHeight(); r-- > 0;) {
            std::string row;
            for (uint32_t x = 0; x < picture().GetWidth(); ++x) row += picture().At(x, r) ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    // The picture and the draws taken, hashed: FNV-1a over the four bytes of each value, low byte
    // first, the draws and then every pixel from the bottom row up.
    uint64_t DrawDigest(const std::string& text, uint32_t uWidth, uint32_t uHeight, uint32_t uSeed)
    {
        constexpr uint64_t kPrime = 0x100000001b3u;
        world.scope.tasks->SeedLogicalRandom(uSeed);
        uint64_t hash = 0xcbf29ce484222325u;
        const uint32_t uDraws = Draw(text, uWidth, uHeight);
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((uDraws >> (8 * i)) & 0xff)) * kPrime;
        // A pixel is one byte: its three high bytes are zero and mix in as three more products
        // with the prime. The loop reads the pixels in their order in memory (row by row, from
        // row 0), a pixel at a time, as cheaply as the test code allows: millions of pixels a
        // case, compiled unoptimised under the sanitizers.
        constexpr uint64_t kPrimeToTheFourth = kPrime * kPrime * kPrime * kPrime;
        const LandscapePicture& drawn = picture();
        const uint8_t* pPixels = drawn.GetPixels();
        const size_t uPixels = drawn.GetSize();
        for (size_t i = 0; i < uPixels; ++i) hash = (hash ^ pPixels[i]) * kPrimeToTheFourth;
        return hash;
    }

    GeneratorScope world;
    QelAssertCapture asserts;
};

std::string ShippedMaskText(const char* pszName)
{
    std::ifstream in(std::string(QEL_CONTENT_DIR) + "/scripts/Scripts/masks/" + pszName + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SegmentsCrossTest, OnlyProperCrossingsCount)
{
    const struct
    {
        XVector2f a0, a1, b0, b1;
        bool cross;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {{0, 0}, {10, 10}, {10, 10}, {20, 0}, false},  // touching at an end
        {{0, 0}, {10, 0}, {5, 0}, {20, 0}, false},     // on one line
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},     // parallel
        {{0, 0}, {10, 10}, {6, 0}, {20, 1}, false},    // apart
        {{0, 0}, {4, 0}, {2, -3}, {2, 3}, true},
    };
    for (const auto& c : cases) {
        XVector2f at{-1, -1};
        EXPECT_EQ(RandomLandscape::SegmentsCross(c.a0, c.a1, c.b0, c.b1, at), c.cross) << c.b0.x << "," << c.b0.y;
        if (c.cross && c.b0.x == 2.0f) {
            EXPECT_EQ(at.x, 2.0f);
            EXPECT_EQ(at.y, 0.0f);
        }
    }
}

// The draw order is part of the network's sync: one draw per shape (also one always drawn),
// corner jitter only on an axis that has some, none for knots on the border or starting a
// stretch, and 24 trailing draws.
TEST_F(MaskDrawTest, DrawsComeOnlyWhereTheOrderSaysAndTheTrailingTwentyFourFollow)
{
    const char* const kBorder = "Shape { SplineRandomX = 30; SplineRandomY = 30; Points { A { CoordX = 0; CoordY = 0; }"
                                " B { CoordX = 0; CoordY = 31; } C { CoordX = 63; CoordY = 31; } D { CoordX = 63; CoordY = 0; } } }";
    const struct
    {
        std::string shapes;
        uint32_t draws;
    } cases[] = {
        {"", 24},
        {"Shape { IncludeChance = 0; SplineRandomX = 1; SplineRandomY = 1; Points { } }", 25},
        {kBorder, 25},
        {"Shape { SplineRandomX = 0; SplineRandomY = 0; Points { A { CoordX = 20; CoordY = 10; RandX = 5; } } }", 26},
        {"Shape { SplineRandomX = 0; SplineRandomY = 0; Points { A { CoordX = 20; CoordY = 10; RandY = 5; } } }", 26},
        {"Shape { SplineRandomX = 0; SplineRandomY = 0; Points { A { CoordX = 20; CoordY = 10; RandX = 5;"
         " RandY = 5; } } }",
         27},
    };
    for (const auto& c : cases) {
        const std::string text = "M { Width = 64; Height = 32; " + c.shapes + " }";
        EXPECT_EQ(Draw(text, 64, 32), c.draws) << c.shapes;
    }
    // A knot off the border draws two numbers even without jitter.
    const std::string inner = "M { Width = 64; Height = 32; Shape { SplineRandomX = 0; SplineRandomY = 0; Points {"
                              " A { CoordX = 30; CoordY = 10; } B { CoordX = 10; CoordY = 20; } C { CoordX = 60; CoordY = 20; } } } }";
    EXPECT_EQ(Draw(inner, 64, 32), 1u + 2u + 24u) << "only the stretch of 50 has a second knot";
}

TEST_F(MaskDrawTest, AShapeIsOutlinedAndFilledAndAHoleClearsItsInside)
{
    Draw(kIslandMask, 1536, 768);
    const LandscapePicture& p = picture();
    ASSERT_EQ(p.GetWidth(), 1536u);
    EXPECT_EQ(p.At(400, 300), 255) << "inside the island";
    EXPECT_EQ(p.At(1000, 200), 255);
    EXPECT_EQ(p.At(750, 300), 0) << "inside the hole";
    EXPECT_EQ(p.At(20, 20), 0);
    EXPECT_EQ(p.At(1500, 740), 0);
    EXPECT_EQ(generator().GetWorkspaceBufferSize(), 73728u);

    Draw("M { Cavern = 1; Shape { ShapeType = Hole; SplineRandomX = 10; SplineRandomY = 10; Points {"
         " A { CoordX = 300; CoordY = 200; } B { CoordX = 300; CoordY = 500; } C { CoordX = 900; CoordY = 500; }"
         " D { CoordX = 900; CoordY = 200; } } } }",
         1536, 768);
    EXPECT_EQ(picture().At(600, 350), 0) << "the hole's inside";
    EXPECT_EQ(picture().At(100, 100), 255) << "the cavern's rock";
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(MaskDrawTest, CleanUpFlipsPixelsWithThreeLikeNeighboursOrFewer)
{
    const struct
    {
        std::vector<std::string> before;
        std::vector<std::string> after;
        uint32_t flipped;
    } cases[] = {
        // A lone pixel goes; pixels in columns 0, 1 and W - 1 and rows 0 and H - 1 stay.
        {{".#......", "........", ".#..#...", "........", "........", "......#."},
         {".#......", "........", ".#......", "........", "........", "......#."},
         1},
        // A diagonal line goes in one pass.
        {{"........", "..#.....", "...#....", "....#...", ".....#..", "........"},
         {"........", "........", "........", "........", "........", "........"},
         4},
        // A square's corners are rounded off.
        {{"........", "..####..", "..####..", "..####..", "..####..", "........"},
         {"........", "...##...", "..####..", "..####..", "...##...", "........"},
         4},
    };
    for (const auto& c : cases) {
        Paint(c.before);
        EXPECT_EQ(generator().CleanUpPicture(), c.flipped);
        EXPECT_EQ(Rows(), c.after);
    }
}

// The run fill from a pixel fills exactly the pixels a plain search reaches, moving sideways
// freely and up or down only into rows 1 to H - 2; and the queue reports nothing.
TEST_F(MaskDrawTest, TheRunFillReachesWhatASearchReachesAndNeverEntersTheOuterRows)
{
    Paint({"..........", "..........", "..........", "..........", "..........", ".........."});
    generator().FillFrom(4, 2, 255);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"..........", "##########", "##########", "##########", "##########",
                                                ".........."}));

    const uint32_t W = 40, H = 20;
    uint32_t uState = 12345;
    const auto next = [&uState] { return uState = uState * 1103515245u + 12345u, (uState >> 16) & 0x7FFF; };
    for (int trial = 0; trial < 200; ++trial) {
        picture().Allocate(W, H, 0);
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) picture().Set(x, y, next() % 100 < 35 ? 255 : 0);
        const int32_t sx = next() % W, sy = next() % H;
        std::vector<uint8_t> want(W * H);
        for (uint32_t i = 0; i < W * H; ++i) want[i] = picture().GetPixels()[i];
        if (want[sy * W + sx] == 0) {
            std::deque<std::pair<int32_t, int32_t>> open{{sx, sy}};
            want[sy * W + sx] = 255;
            while (!open.empty()) {
                const auto [x, y] = open.front();
                open.pop_front();
                const int32_t steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& s : steps) {
                    const int32_t nx = x + s[0], ny = y + s[1];
                    const bool bVertical = s[1] != 0;
                    if (nx < 0 || nx >= int32_t(W) || ny < 0 || ny >= int32_t(H)) continue;
                    if (bVertical && (ny == 0 || ny == int32_t(H) - 1)) continue;
                    if (want[ny * W + nx] != 0) continue;
                    want[ny * W + nx] = 255;
                    open.push_back({nx, ny});
                }
            }
        }
        generator().FillFrom(sx, sy, 255);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), picture().GetPixels())) << "trial " << trial;
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

// An outline longer than 816 knots stops there, reported once per shape, and nothing is written
// beyond the drawing's arrays.
TEST_F(MaskDrawTest, AnOutlinePastTheKnotLimitIsCutAndReportedOncePerShape)
{
    std::string points;
    for (int i = 0; i < 15; ++i)
        points += " P" + std::to_string(i) + " { CoordX = " + std::to_string(i % 2 == 0 ? 0 : 2047) +
                  "; CoordY = " + std::to_string(i * 68) + "; }";
    points += " Top { CoordX = 0; CoordY = 1023; }";
    // Zigzags between the side edges up a tall picture, then straight down the left edge.
    std::string text = "M { Width = 2048; Height = 1024; Shape { SplineRandomX = 0; SplineRandomY = 0; Points {";
    text += points + " } } }";
    Draw(text, 2048, 4096);
    uint32_t uCuts = 0;
    for (const auto& e : asserts.Entries())
        uCuts += e.condition == "N <= kMaxKnots && \"The outline needs more knots than a shape may have\"";
    EXPECT_EQ(uCuts, 1u);
    EXPECT_EQ(generator().GetNumKnots(), RandomLandscape::kMaxKnots);
    EXPECT_EQ(generator().GetNumControlPoints(), (RandomLandscape::kMaxKnots - 1) * 4);
}

// Every shipped mask at both landscape sizes from several seeds: the pictures, and the draws
// they take, are the ones the walk over every pair of segments gave (digests taken from it), so
// every peer's landscapes stay as they were.
TEST_F(MaskDrawTest, ShippedMasksDrawThePicturesTheyAlwaysDrew)
{
    const struct
    {
        const char* mask;
        uint64_t digest;
    } cases[] = {
        {"SingleIsland1", 0xfee49740dee8a53bu},
        {"SingleIsland2", 0xdf1c6271cfa29097u},
        {"DoubleIsland1", 0x2154ef58dd5ede8fu},
        {"WideCavern1", 0xc7f7eb1167b78554u},
        {"ThreeBarCavern1", 0x33b81bcdaefa98u},
    };
    for (const auto& c : cases) {
        const std::string text = ShippedMaskText(c.mask);
        ASSERT_FALSE(text.empty()) << c.mask;
        uint64_t digest = 0;
        for (const auto& size : {std::pair<uint32_t, uint32_t>{1536, 768}, {2048, 1024}})
            for (uint32_t seed : {1u, 2u, 1234u, 98765u}) digest = digest * 31 + DrawDigest(text, size.first, size.second, seed);
        EXPECT_EQ(digest, c.digest) << c.mask;
    }
}

// Eight outlines of sixteen corners, each a star crossing itself all over the picture: drawn, the
// same way twice.
TEST_F(MaskDrawTest, OutlinesCrossingThemselvesAllOverThePictureDraw)
{
    std::string text = "M { Width = 1536; Height = 768;";
    for (int s = 0; s < 8; ++s) {
        text += " Shape { SplineRandomX = 40; SplineRandomY = 30; Points {";
        for (int k = 0; k < 16; ++k) {
            const int corner = (k * 7 + s) % 16;  // every seventh corner of a ring round the middle
            const double angle = corner * 3.14159265358979 / 8.0;
            text += " P" + std::to_string(k) + " { CoordX = " + std::to_string(768 + static_cast<int>(740.0 * std::cos(angle))) +
                    "; CoordY = " + std::to_string(384 + static_cast<int>(370.0 * std::sin(angle))) + "; }";
        }
        text += " } }";
    }
    text += " }";
    const uint64_t first = DrawDigest(text, 1536, 768, 5);
    EXPECT_EQ(DrawDigest(text, 1536, 768, 5), first);
}

}  // namespace
