/*
 * Tests the two byte forms of a span array: the span file, loaded through the landscape that owns
 * the array, and the packed block written by Pack and read by Unpack. Both readers check counts,
 * line ranges and rows, but they fail differently. A bad file leaves the array and the landscape
 * empty, while a bad block changes nothing. The file tests write their bytes to disk and load
 * them; the block tests work in memory on arrays built from a fixed seed.
 */
#include "Landscape/SpanArray.h"
#include "LandscapeTestSupport.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace LandscapeTest;

// Fields are wider than their records, so a test can name values beyond the legal range; SamFile
// writes the rows as 16-bit words and the kind as a byte.
struct SamNode
{
    uint32_t start, end, kind;
};

// A span file: its header, then the line and node records as given.
std::string SamFile(uint32_t width, uint32_t height, const std::vector<SpanLine>& lines,
                    const std::vector<SamNode>& nodes, uint32_t numLines = ~0u, uint32_t numNodes = ~0u)
{
    std::string bytes;
    PutU16(bytes, width);
    PutU16(bytes, height);
    // ~0u takes the count from the vector. Any other value lets the header promise records that do
    // not follow.
    PutU16(bytes, numLines == ~0u ? static_cast<uint32_t>(lines.size()) : numLines);
    PutU16(bytes, numNodes == ~0u ? static_cast<uint32_t>(nodes.size()) : numNodes);
    for (const SpanLine& line : lines) {
        PutU16(bytes, line.SpanIndex);
        PutU16(bytes, line.NumSpans);
    }
    for (const SamNode& node : nodes) {
        PutU16(bytes, node.start);
        PutU16(bytes, node.end);
        PutU8(bytes, node.kind);
    }
    return bytes;
}

// Each test gets a landscape of its own. The scope is a member of the derived class, so it is
// built after the working folder fixture and destroyed before it.
class SpanFileTest : public QelTest::WorkingFolderTest
{
protected:
    // Loads the bytes as "level.sam" into the landscape's span array.
    SpanArray& LoadSam(const std::string& bytes)
    {
        WriteHostFile("level.sam", bytes);
        // This is the landscape's own array, not a new one, so a second load also changes what an
        // earlier returned reference shows.
        SpanArray& spans = scope.landscape->GetSpanArray();
        spans.Load("level.sam", true, false, true);
        return spans;
    }

    LandscapeScope scope;
};

TEST_F(SpanFileTest, ASpanFileSetsUpTheSpansAndTheLandscape)
{
    // The file is 16 wide but has a single line record; the columns without one must read as
    // empty.
    const SpanArray& spans = LoadSam(SamFile(16, 8, {{0, 1}}, {{2, 5, 1}}));
    EXPECT_EQ(SpansOf(spans, 0), (Column{{2, 5}}));
    for (uint32_t x = 1; x < 16; ++x) EXPECT_TRUE(spans.GetSpans(x).empty()) << x;
    EXPECT_EQ(spans.GetMaxLineLength(), 8);

    const BaseLandscape& landscape = *scope.landscape;
    EXPECT_EQ(landscape.GetWidth(), 16);
    EXPECT_EQ(landscape.GetHeight(), 8);
    ASSERT_NE(FakeLandscape3D::Last(), nullptr);
    // The second recorded call is the one checked, and at() throws if there are fewer than two.
    const FakeLandscape3D::Call& init = FakeLandscape3D::Last()->calls.at(1);
    EXPECT_EQ(init.name, "Init");
    EXPECT_EQ(init.args, (std::vector<double>{8, 4, 150, 8, 4, 0, 1, 0, 1})) << "mode 0 and the caller's options";
}

TEST_F(SpanFileTest, OnlyTheLowBitsOfRowsAndKindsCount)
{
    // Bits from 11 up are dropped from the rows: 0x7802 gives 2, 0x0805 and 0xF805 give 5. For
    // kinds, 0x41 gives 1 and 0xE3 gives 3.
    struct Case
    {
        uint32_t end;
        uint32_t kindByte;
        SpanRun expected;
    } cases[] = {{5, 1, {2, 5, 1}}, {0x0805, 0x41, {2, 5, 1}}, {5, 2, {2, 5, 2}}, {0xF805, 0xE3, {2, 5, 3}}};
    for (const Case& c : cases) {
        const SpanArray& spans = LoadSam(SamFile(16, 8, {{0, 1}}, {{0x7802, c.end, c.kindByte}}));
        EXPECT_EQ(SpansOf(spans, 0), (Column{c.expected})) << c.kindByte;
        EXPECT_EQ(spans.GetSpans(0)[0].m_StartWord, 2) << "a file carries no bits above the start row";
    }
    // Looks at what the loop loaded last, so the kind 3 case has to stay at the end of the table.
    EXPECT_TRUE(scope.landscape->IsPixelIndestructible(0, 3)) << "kind 3 has the protected bit";
}

TEST_F(SpanFileTest, AMissingFileLeavesAnEmptyArrayAndAnEmptyLandscape)
{
    // Gives the array and the landscape content first, so that the zeros below show it was
    // cleared.
    LoadSam(SamFile(16, 8, {{0, 1}}, {{2, 5, 1}}));
    QelAssertCapture capture;
    SpanArray& spans = scope.landscape->GetSpanArray();
    spans.Load("missing.sam", false, false, false);
    EXPECT_TRUE(capture.Saw("((HRESULT)(hRes) >= 0) && \"Could not load in the CPN span file\""));
    EXPECT_EQ(spans.GetNumLines(), 0);
    EXPECT_EQ(spans.GetNumNodes(), 0);
    EXPECT_EQ(scope.landscape->GetWidth(), 0);
    EXPECT_EQ(g_pLodLand, nullptr) << "an empty landscape has no renderer";
    EXPECT_EQ(scope.landscape->IsPointInLand(1.0f, 1.0f), 0);
}

TEST_F(SpanFileTest, AMalformedFileIsRejectedWholeAsIfMissing)
{
    const std::string good = SamFile(16, 8, {{0, 1}, {1, 1}}, {{2, 5, 1}, {0, 7, 1}});
    // Each case breaks one rule and names the assert that must report it. The index 0xFFFF with
    // one span ends at 65536, which a 16-bit sum would wrap to 0 and accept. Row 9 is refused for
    // height 8, while row 8 would pass, as the check is Row <= height.
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* report;
    } cases[] = {
        {"too many lines", SamFile(16, 8, {}, {}, 2051, 0), "m_NumLines <= kMaxSpanLines"},
        {"too wide", SamFile(2049, 8, {{0, 1}}, {{2, 5, 1}}),
         "Width <= XLandscapeDefs::kMaxLandscapeWidth && Height <= XLandscapeDefs::kMaxLandscapeHeight"},
        {"too high", SamFile(16, 1025, {{0, 1}}, {{2, 5, 1}}),
         "Width <= XLandscapeDefs::kMaxLandscapeWidth && Height <= XLandscapeDefs::kMaxLandscapeHeight"},
        {"a line beyond the nodes", SamFile(16, 8, {{0, 2}}, {{2, 5, 1}}),
         "SpanIndex + NumSpans <= numNodes && \"Span line outside the span nodes\""},
        {"a line index far beyond the nodes", SamFile(16, 8, {{0xFFFF, 1}}, {{2, 5, 1}}),
         "SpanIndex + NumSpans <= numNodes && \"Span line outside the span nodes\""},
        {"a row below the height", SamFile(16, 8, {{0, 1}}, {{2, 9, 1}}),
         "Row <= height && \"Span row below the span array's height\""},
        {"cut short", good.substr(0, good.size() - 1), "bComplete && \"Span data ends early\""},
        {"counts without records", SamFile(16, 8, {}, {}, 5, 5), "bComplete && \"Span data ends early\""},
    };
    for (const Case& c : cases) {
        // Fills the array again before each bad file, and before the capture starts, so that both
        // the emptiness and the report come from the bad file.
        LoadSam(good);
        QelAssertCapture capture;
        const SpanArray& spans = LoadSam(c.bytes);
        EXPECT_TRUE(capture.Saw(c.report)) << c.what;
        EXPECT_EQ(spans.GetNumLines(), 0) << c.what;
        EXPECT_EQ(spans.GetNumNodes(), 0) << c.what;
        // The height is the one from the good load: the file with height 1025 does not change it
        // either.
        EXPECT_EQ(spans.GetMaxLineLength(), 8) << c.what << ": the height stays";
        EXPECT_EQ(scope.landscape->GetWidth(), 0) << c.what;
        EXPECT_EQ(scope.landscape->GetHeight(), 0) << c.what;
    }
    QelAssertCapture capture;
    LoadSam("");
    EXPECT_TRUE(capture.Saw("bComplete && \"Span data ends early\"")) << "an empty file";
}

// The same seed gives the same 300 columns each time, so a test can build an equal array again for
// comparison. Spans lie within rows 0 to 199, and about one in five has kind 2.
std::unique_ptr<SpanArray> RandomSpans(uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<Column> columns(300);
    for (Column& column : columns) {
        int row = static_cast<int>(random() % 20);
        while (row < 200 && random() % 4 != 0) {
            const int end = std::min(199, row + static_cast<int>(random() % 30));
            column.push_back({row, end, random() % 5 == 0 ? 2 : 1});
            // Leaves at least one empty row between spans: after an end at row 50 the next one
            // starts at row 52 or later, so neighbours never touch.
            row = end + 2 + static_cast<int>(random() % 10);
        }
    }
    auto spans = std::make_unique<SpanArray>();
    BuildColumns(*spans, 200, columns);
    return spans;
}

TEST(PackedSpansTest, PackingRoundTripsAndAnEmptyArrayPacksToFourZeroBytes)
{
    const auto empty = std::make_unique<SpanArray>();
    // Starts non-zero so that the zeros must come from Pack; the bytes serve again below as the
    // block of an empty array.
    uint8_t bytes[4] = {1, 2, 3, 4};
    ASSERT_EQ(empty->Pack(bytes, sizeof bytes), 4u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0, 0, 0, 0}));

    const auto spans = RandomSpans(7);
    std::vector<uint8_t> image(SpanArray::kMaxPackedSpanBytes);
    const uint32_t size = spans->Pack(image.data(), static_cast<uint32_t>(image.size()));
    // A header of 4 bytes, then 4 for each of the 300 lines and 4 for each node.
    EXPECT_EQ(size, 4 + 4 * (300u + spans->GetNumNodes()));
    EXPECT_EQ(size, spans->GetPackedSize());

    const auto copy = std::make_unique<SpanArray>();
    copy->Reset(200);
    ASSERT_TRUE(copy->Unpack(image.data(), size));
    // Goes one column past the 300, where both arrays must read as empty.
    for (uint32_t x = 0; x < 301; ++x) EXPECT_EQ(SpansOf(*copy, x), SpansOf(*spans, x)) << x;
    // The pointers lead into different arrays, so only whether they are null can be compared.
    EXPECT_EQ(copy->IsPixelSolid(17, 50) != nullptr, spans->IsPixelSolid(17, 50) != nullptr);

    ASSERT_TRUE(copy->Unpack(bytes, 4));
    EXPECT_EQ(copy->GetNumLines(), 0) << "four zero bytes empty the array";
    EXPECT_EQ(copy->GetNumNodes(), 0);
    EXPECT_EQ(copy->GetMaxLineLength(), 200) << "the block has no height";

    // One byte too few: Pack must return 0 before it writes, and the 0xAB fill would show a
    // partial write.
    std::vector<uint8_t> small(size - 1, 0xAB);
    EXPECT_EQ(spans->Pack(small.data(), size - 1), 0u);
    EXPECT_EQ(small, std::vector<uint8_t>(size - 1, 0xAB)) << "nothing written";
}

TEST(PackedSpansTest, AMalformedBlockIsRefusedAndChangesNothing)
{
    const auto spans = RandomSpans(3);
    std::vector<uint8_t> good(spans->GetPackedSize());
    spans->Pack(good.data(), static_cast<uint32_t>(good.size()));

    // Returns a copy of the good block with one 16-bit word replaced, low byte first.
    auto withWord = [&good](size_t offset, uint16_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[offset] = static_cast<uint8_t>(value);
        bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
        return bytes;
    };
    // The nodes begin after the header and 300 line records, at 1204; the word 2 bytes further on
    // is the first node's end row.
    const size_t firstNode = 4 + 4 * 300;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* report;
    } cases[] = {
        {"shorter than its counts", std::vector<uint8_t>(good.begin(), good.end() - 1), "bComplete && \"Span data ends early\""},
        {"shorter than a header", {0, 0, 0}, "bComplete && \"Span data ends early\""},
        {"too many lines", withWord(0, 2051), "m_NumLines <= kMaxSpanLines"},
        {"a line beyond the nodes", withWord(4 + 4 * 299, 0xFFF0),
         "SpanIndex + NumSpans <= numNodes && \"Span line outside the span nodes\""},
        {"a row below the height", withWord(firstNode + 2, 201), "Row <= height && \"Span row below the span array's height\""},
    };
    const auto target = RandomSpans(5);
    for (const Case& c : cases) {
        QelAssertCapture capture;
        const uint32_t buffer = target->GetCurrentBuffer();
        EXPECT_FALSE(target->Unpack(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()))) << c.what;
        EXPECT_TRUE(capture.Saw(c.report)) << c.what;
        EXPECT_EQ(target->GetCurrentBuffer(), buffer) << c.what;
        // Building seed 5 again gives the untouched spans to compare with.
        EXPECT_EQ(SpansOf(*target, 0), SpansOf(*RandomSpans(5), 0)) << c.what;
    }
    QelAssertCapture capture;
    EXPECT_FALSE(target->Unpack(nullptr, 100));
    EXPECT_TRUE(target->Unpack(good.data(), static_cast<uint32_t>(good.size())));
    // The limit is inclusive: 201 was refused above, 200 passes.
    EXPECT_TRUE(target->Unpack(withWord(firstNode + 2, 200).data(), static_cast<uint32_t>(good.size())))
        << "a row at the height itself is what an edit may leave";
}

}  // namespace
