/*
 * Tests a landscape stored as columns of solid row ranges: point, segment, ray, circle and box
 * queries, edits of columns, discs and rectangles, and the limits on spans per column and in
 * total. Most tests build an array from literal columns, act on it and compare what SpansOf reads
 * back. Queries answer from the current one of two buffers, while column edits such as EraseSpan
 * stay pending until CommitUpdateLines switches buffers. Disc and rectangle edits show their
 * result without a separate commit call. Refusals are recognised by assert text, so the
 * QelAssertCapture has to exist before the call under test.
 */
#include "Landscape/SpanArray.h"
#include "LandscapeTestSupport.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

using LandscapeTest::BuildColumns;
using LandscapeTest::Column;
using LandscapeTest::SpanRun;
using LandscapeTest::SpansOf;

// Column x of the result holds columns[x], and rows run from 0 to height - 1. The spans are
// current on return, so queries see them without a commit. A run given as two numbers, such as
// {10, 20}, includes both end rows and has kind 1.
std::unique_ptr<SpanArray> MakeSpans(uint16_t height, const std::vector<Column>& columns)
{
    auto spans = std::make_unique<SpanArray>();
    BuildColumns(*spans, height, columns);
    return spans;
}

// Collects the half height at each column offset from the centre: the index in the result is the
// offset. The callback returns true each time, which lets the walk go through offsets 0 to radius
// - 1, so the result has radius entries.
std::vector<int> CircleHalves(int32_t radius)
{
    std::vector<int> halves;
    SpanArray::ForEachCircleColumn(radius, [&](int32_t, int32_t half) {
        halves.push_back(half);
        return true;
    });
    return halves;
}

// The expected halves agree with scaling a table entry by the radius and dropping the fraction.
// For radius 4, offset 1 falls on entry 32, and 122 * 4 / 128 gives 3.
TEST(SpanArrayTest, ArcTableAndCircleExtentFollowTheQuarterCircle)
{
    const auto spans = std::make_unique<SpanArray>();
    const uint16_t* arc = SpanArray::GetArcTable();
    EXPECT_EQ(arc[0], 126);
    EXPECT_EQ(arc[32], 122);
    EXPECT_EQ(arc[64], 109);
    EXPECT_EQ(arc[126], 15);
    EXPECT_EQ(arc[127], 0);
    // With an entry of 128 a scaled half height would reach the radius itself.
    for (uint32_t i = 0; i < SpanArray::kArcResolution; ++i) EXPECT_LT(arc[i], 128) << i;

    EXPECT_EQ(CircleHalves(4), (std::vector<int>{3, 3, 3, 2}));
    EXPECT_EQ(CircleHalves(10), (std::vector<int>{9, 9, 9, 9, 9, 8, 7, 7, 5, 4}));
    // 126 * 1 / 128 drops to 0, so a disc of radius 1 is its centre pixel alone. Radius 0 visits
    // no column, not even the centre one.
    EXPECT_EQ(CircleHalves(1), (std::vector<int>{0}));
    EXPECT_TRUE(CircleHalves(0).empty());
}

// Pins the answers that mean "no land": null for a pixel, -1 for a hit search, the start row
// itself for a free-row search, 0 for a count. The packed size of 4 is the header alone, with no
// line or node records behind it.
TEST(SpanArrayTest, ANewArrayAnswersEveryQueryAsEmpty)
{
    const auto spans = std::make_unique<SpanArray>();
    QelAssertCapture capture;
    int32_t hitX = -1, hitY = -1;
    uint16_t x16 = 0, y16 = 0;
    EXPECT_EQ(spans->IsPixelSolid(0, 0), nullptr);
    EXPECT_EQ(spans->SegmentHit(0, 0, 100), -1);
    EXPECT_EQ(spans->RayCastUp(0, 100, 50), -1);
    EXPECT_EQ(spans->FindFreeDown(0, 0, 10), 0);
    EXPECT_EQ(spans->CountSolidAbove(0, 0, 10), 0);
    EXPECT_FALSE(spans->IsLandInRect(0, 0, 0, 0, x16, y16));
    EXPECT_FALSE(spans->CircleTouchesLand(5, 5, 10, hitX, hitY));
    EXPECT_EQ(spans->GetNumNodes(), 0);
    EXPECT_EQ(spans->GetPackedSize(), 4u);
}

TEST(SpanArrayTest, PixelsOfASpanAndColumnsBeyondTheLinesAnswerByTheSpans)
{
    // There is one column, so column 1 is already beyond the line count. Of the other indices
    // tried, 2049 is the last the table has room for, 2050 the first it has not, and 70000 does
    // not fit in 16 bits.
    const auto spans = MakeSpans(64, {{{10, 20}}});
    EXPECT_NE(spans->IsPixelSolid(0, 10), nullptr);
    EXPECT_NE(spans->IsPixelSolid(0, 20), nullptr);
    EXPECT_EQ(spans->IsPixelSolid(0, 9), nullptr);
    EXPECT_EQ(spans->IsPixelSolid(0, 21), nullptr);
    // Columns at or beyond the line count, as physics may pass them, are empty columns.
    for (uint32_t x : {1u, 2049u, 2050u, 70000u}) {
        EXPECT_EQ(spans->IsPixelSolid(x, 15), nullptr) << x;
        EXPECT_EQ(spans->SegmentHit(x, 0, 60), -1) << x;
        // Nothing is in the way in an empty column, so the search gives back its own start row.
        EXPECT_EQ(spans->FindFreeDown(x, 15, 10), 15) << x;
        EXPECT_TRUE(spans->GetSpans(x).empty()) << x;
    }
}

// One query on the column built in the test, with its expected answer. The lambdas must capture
// nothing, or they would not convert to this plain function pointer.
struct ColumnWalkCase
{
    const char* what;
    int (*query)(const SpanArray&);
    int expected;
};

// A segment covers its start row and length - 1 rows after it: from row 0, length 15 passes row
// 10, while length 10 stops at row 9 and misses. A start inside land is its own hit, but a start
// on a span's first row is not a hit.
TEST(SpanArrayTest, ColumnWalksFollowTheirRules)
{
    // One column with land on rows 10..20 and 30..40.
    const auto spans = MakeSpans(64, {{{10, 20}, {30, 40}}});
    // The two free-row searches are not mirror images. FindFreeUp gives the first free row above
    // the land, 29 for the span starting at 30, but FindFreeDown gives the last land row, 20 and
    // not 21. CountSolidAbove adds end minus start: 20 - 10 plus 35 - 30 makes 15, so a whole span
    // of 11 rows counts as 10.
    const ColumnWalkCase cases[] = {
        {"segment reaching a span", [](const SpanArray& s) { return s.SegmentHit(0, 0, 15); }, 10},
        {"segment ending at a span's start", [](const SpanArray& s) { return s.SegmentHit(0, 0, 10); }, -1},
        {"segment starting inside land", [](const SpanArray& s) { return s.SegmentHit(0, 15, 5); }, 15},
        {"segment starting on a span's first row", [](const SpanArray& s) { return s.SegmentHit(0, 10, 5); }, -1},
        {"segment in the gap", [](const SpanArray& s) { return s.SegmentHit(0, 25, 10); }, 30},
        {"ray up to an underside", [](const SpanArray& s) { return s.RayCastUp(0, 29, 20); }, 20},
        {"ray up too short", [](const SpanArray& s) { return s.RayCastUp(0, 29, 5); }, -1},
        {"ray up from inside land", [](const SpanArray& s) { return s.RayCastUp(0, 35, 10); }, 35},
        {"free above land", [](const SpanArray& s) { return s.FindFreeUp(0, 35, 30); }, 29},
        {"free above beyond the length", [](const SpanArray& s) { return s.FindFreeUp(0, 35, 5); }, -1},
        {"free above in the open", [](const SpanArray& s) { return s.FindFreeUp(0, 25, 5); }, 25},
        {"free below land", [](const SpanArray& s) { return s.FindFreeDown(0, 15, 100); }, 20},
        {"free below beyond the length", [](const SpanArray& s) { return s.FindFreeDown(0, 15, 3); }, -1},
        {"free below in the open", [](const SpanArray& s) { return s.FindFreeDown(0, 25, 10); }, 25},
        {"solid above a row inside land", [](const SpanArray& s) { return s.CountSolidAbove(0, 0, 35); }, 15},
        {"solid above from below a start", [](const SpanArray& s) { return s.CountSolidAbove(0, 32, 35); }, 10},
    };
    for (const ColumnWalkCase& c : cases) EXPECT_EQ(c.query(*spans), c.expected) << c.what;
}

TEST(SpanArrayTest, CircleTestsReportTheRightHandColumnFirst)
{
    // Land at row 50 only, two columns either side of column 10.
    std::vector<Column> columns(21);
    // Columns 8 and 12 are both at offset 2 from the centre, so the side that is tried first
    // decides which one is reported.
    columns[8] = {{48, 52}};
    columns[12] = {{48, 52}};
    const auto spans = MakeSpans(100, columns);
    int32_t hitX = -1, hitY = -1;
    ASSERT_TRUE(spans->CircleTouchesLand(10, 50, 5, hitX, hitY));
    EXPECT_EQ(hitX, 12);
    // The reported row is the first row of the span that was hit, not the centre row 50.
    EXPECT_EQ(hitY, 48);
    // Radius 2 reaches columns 9 to 11, which are empty.
    EXPECT_FALSE(spans->CircleTouchesLand(10, 50, 2, hitX, hitY)) << "offsets 0 and 1 only";
    EXPECT_FALSE(spans->CircleTouchesLand(10, 50, 0, hitX, hitY));
    // Centre and radius are at the limits of int32_t: adding an offset must not wrap round to a
    // column that exists.
    EXPECT_FALSE(spans->CircleTouchesLand(INT32_MIN, INT32_MAX, INT32_MAX, hitX, hitY)) << "far off every column";
}

TEST(SpanArrayTest, BoxTestsFindLandAndHoles)
{
    // Columns 0..3 solid from row 5 down; column 2 has a hole at rows 10..12.
    const auto spans = MakeSpans(32, {{{5, 31}}, {{5, 31}}, {{5, 9}, {13, 31}}, {{5, 31}}});
    uint16_t x = 0, y = 0;
    // With 2 as the third argument the box covers columns 0 and 1; with 3 it takes in column 2 and
    // its hole.
    EXPECT_TRUE(spans->IsRectSolid(0, 6, 2, 20, x, y));
    EXPECT_FALSE(spans->IsRectSolid(0, 6, 3, 20, x, y));
    EXPECT_EQ(x, 2);
    // The row reported for a hole is the last solid one above it, 9, not the first empty one, 10.
    EXPECT_EQ(y, 9);
    EXPECT_TRUE(spans->IsLandInRect(1, 0, 3, 8, x, y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 5);
    // The box ends at row 4, one short of the land.
    EXPECT_FALSE(spans->IsLandInRect(0, 0, 4, 5, x, y)) << "rows above row 5 only";
}

// A column, an edit of it, and its spans once the edit is committed. The first column value serves
// twice: it is the starting state and also what queries must still return between the edit and the
// commit.
struct EditCase
{
    const char* what;
    Column before;
    void (*edit)(SpanArray&);
    Column after;
};

TEST(SpanArrayTest, ColumnEditsCutFillAndRepaintSpans)
{
    // Edit rows include both ends: erasing 12..15 from 10..20 leaves 10..11 and 16..20. The last
    // argument of EraseSpan must be true to cut land of kind 2, whose pieces keep their kind.
    // Added land joins a touching span of the same kind but not one of another kind. SetSpanKind
    // fills nothing: 5..25 over 10..20 repaints only 10..20. An added span may end at row 64, the
    // height itself, although the rows are 0 to 63.
    const EditCase cases[] = {
        {"erase the middle", {{10, 20}}, [](SpanArray& s) { s.EraseSpan(0, 12, 15, false); }, {{10, 11}, {16, 20}}},
        {"erase all of it", {{10, 20}}, [](SpanArray& s) { s.EraseSpan(0, 5, 25, false); }, {}},
        {"erase the top", {{10, 20}}, [](SpanArray& s) { s.EraseSpan(0, 10, 12, false); }, {{13, 20}}},
        {"erase the bottom", {{10, 20}}, [](SpanArray& s) { s.EraseSpan(0, 15, 30, false); }, {{10, 14}}},
        {"erase the middle of kind 2", {{10, 20, 2}}, [](SpanArray& s) { s.EraseSpan(0, 12, 15, true); },
         {{10, 11, 2}, {16, 20, 2}}},
        {"kind 2 survives an erase", {{10, 20, 2}}, [](SpanArray& s) { s.EraseSpan(0, 0, 63, false); }, {{10, 20, 2}}},
        {"kind 3 is protected too", {{10, 20, 3}}, [](SpanArray& s) { s.EraseSpan(0, 12, 15, false); }, {{10, 20, 3}}},
        {"erase clamps to the column", {{0, 10}, {50, 63}}, [](SpanArray& s) { s.EraseSpan(0, -100, 5000, false); }, {}},
        {"add next to land joins it", {{10, 20}}, [](SpanArray& s) { s.AddSpan(0, 21, 30); }, {{10, 30}}},
        {"add next to kind 2 stays apart", {{10, 20, 2}}, [](SpanArray& s) { s.AddSpan(0, 21, 30); },
         {{10, 20, 2}, {21, 30}}},
        {"add over gaps fills them", {{10, 20}, {30, 40}}, [](SpanArray& s) { s.AddSpan(0, 0, 50); }, {{0, 50}}},
        {"add clamps to the height itself", {}, [](SpanArray& s) { s.AddSpan(0, -5, 5000); }, {{0, 64}}},
        {"repaint the middle", {{10, 20}}, [](SpanArray& s) { s.SetSpanKind(0, 12, 15, true); },
         {{10, 11}, {12, 15, 2}, {16, 20}}},
        {"repaint all of it", {{10, 20}}, [](SpanArray& s) { s.SetSpanKind(0, 5, 25, true); }, {{10, 20, 2}}},
        {"repaint the top", {{10, 20}}, [](SpanArray& s) { s.SetSpanKind(0, 5, 15, true); }, {{10, 15, 2}, {16, 20}}},
        {"repaint the bottom", {{10, 20, 2}}, [](SpanArray& s) { s.SetSpanKind(0, 15, 25, false); },
         {{10, 14, 2}, {15, 20}}},
        {"a column beyond the table is ignored", {{10, 20}}, [](SpanArray& s) { s.EraseSpan(2050, 0, 63, false); },
         {{10, 20}}},
    };
    for (const EditCase& c : cases) {
        // The second column is a bystander. A commit lays out the spans of all columns again, so
        // it must come through unchanged when the first column gains or loses spans.
        const auto spans = MakeSpans(64, {c.before, {{1, 2}}});
        c.edit(*spans);
        EXPECT_EQ(SpansOf(*spans, 0), c.before) << c.what << ": queries see nothing before the commit";
        spans->CommitUpdateLines();
        EXPECT_EQ(SpansOf(*spans, 0), c.after) << c.what;
        EXPECT_EQ(SpansOf(*spans, 1), (Column{{1, 2}})) << c.what;
    }
}

TEST(SpanArrayTest, AnEditWithItsRowsReversedIsReportedAndIgnored)
{
    const auto spans = MakeSpans(64, {{{10, 20}}});
    QelAssertCapture capture;
    // Row 15 comes after row 12. The refused edit must leave nothing pending, so that the commit
    // after it keeps the column as built.
    spans->EraseSpan(0, 15, 12, false);
    spans->CommitUpdateLines();
    EXPECT_TRUE(capture.Saw("yStart <= yEnd && \"Start position must be before end position\""));
    EXPECT_EQ(SpansOf(*spans, 0), (Column{{10, 20}}));
}

TEST(SpanArrayTest, EditsOfAColumnAccumulateUntilOneCommit)
{
    const auto spans = MakeSpans(64, {{{10, 20}}, {{0, 63}}, {{30, 40}}});
    // Kept to tell one switch from two: a second switch would bring the buffer number back to this
    // value.
    const uint32_t buffer = spans->GetCurrentBuffer();
    // Each edit works on the pending result of the one before, so their order matters. Column 1
    // goes from 0..63 to 0..9 and 20..63; the second erase turns 20..63 into 20..29 and 40..63;
    // the fill then puts 35..36 into that new gap.
    spans->EraseSpan(1, 10, 19, false);
    spans->EraseSpan(1, 30, 39, false);
    spans->AddSpan(1, 35, 36);
    EXPECT_TRUE(spans->IsColumnEdited(1));
    EXPECT_FALSE(spans->IsColumnEdited(0));
    spans->CommitUpdateLines();
    EXPECT_EQ(spans->GetCurrentBuffer(), buffer ^ 1) << "one switch for the whole commit";
    EXPECT_EQ(SpansOf(*spans, 0), (Column{{10, 20}}));
    EXPECT_EQ(SpansOf(*spans, 1), (Column{{0, 9}, {20, 29}, {35, 36}, {40, 63}}));
    EXPECT_EQ(SpansOf(*spans, 2), (Column{{30, 40}}));
    // One span of column 0 and four of column 1 come first, so column 2 starts at 5, and its own
    // span makes the total of 6.
    EXPECT_EQ(spans->GetLine(2).SpanIndex, 5) << "columns laid out one after another";
    EXPECT_EQ(spans->GetNumNodes(), 6);
    EXPECT_FALSE(spans->IsColumnEdited(1));
}

TEST(SpanArrayTest, ACommitLaysOutColumnsThatAFileHadInAnyOrder)
{
    // Column 0's span lies after column 1's in the node list.
    const uint8_t block[] = {3, 0, 3, 0,  1, 0, 1, 0,  0, 0, 1, 0,  2, 0, 1, 0,
                             5, 0, 6, 8,  10, 0, 11, 8,  20, 0, 21, 8};
    const auto spans = std::make_unique<SpanArray>();
    // A packed block carries no height, and Unpack checks rows against the height of the array, so
    // it has to be set first.
    spans->Reset(64);
    ASSERT_TRUE(spans->Unpack(block, sizeof block));
    EXPECT_EQ(SpansOf(*spans, 0), (Column{{10, 11}}));
    spans->AddSpan(1, 30, 31);
    spans->CommitUpdateLines();
    EXPECT_EQ(SpansOf(*spans, 0), (Column{{10, 11}}));
    EXPECT_EQ(SpansOf(*spans, 1), (Column{{5, 6}, {30, 31}}));
    EXPECT_EQ(SpansOf(*spans, 2), (Column{{20, 21}}));
    // The commit writes the nodes in column order whatever order the block had: one for column 0
    // and two for column 1, so column 2 starts at 3.
    EXPECT_EQ(spans->GetLine(2).SpanIndex, 3);
}

TEST(SpanArrayTest, ADiscOfRadiusOneChangesOnePixelAndRadiusZeroOnlyCommits)
{
    const auto spans = MakeSpans(32, std::vector<Column>(5, Column{{0, 31}}));
    const uint32_t buffer = spans->GetCurrentBuffer();
    // A disc of radius 0 contains no column, yet the call still commits and so switches buffers.
    // The five spans stay as they were.
    spans->EraseCircle(2, 10, 0, true, false);
    EXPECT_EQ(spans->GetCurrentBuffer(), buffer ^ 1);
    EXPECT_EQ(spans->GetNumNodes(), 5);

    spans->EraseCircle(2, 10, 1, true, false);
    for (uint32_t x : {0u, 1u, 3u, 4u}) EXPECT_EQ(SpansOf(*spans, x), (Column{{0, 31}})) << x;
    EXPECT_EQ(SpansOf(*spans, 2), (Column{{0, 9}, {11, 31}}));

    // The fourth argument chooses between erasing and filling. The single filled pixel at row 10
    // touches both pieces and joins them into one span again.
    spans->EraseCircle(2, 10, 1, false, false);
    EXPECT_EQ(SpansOf(*spans, 2), (Column{{0, 31}})) << "filling the disc again";
}

TEST(SpanArrayTest, AnEditThatOverflowsAFullColumnIsRefusedForThatColumnOnly)
{
    // 144 spans of 3 rows, 6 rows apart: too far apart for the compaction to join.
    Column full;
    for (int k = 0; k < 144; ++k) full.push_back({8 * k, 8 * k + 2});
    const auto spans = MakeSpans(1200, {full, {{0, 10}}});
    QelAssertCapture capture;
    spans->EraseSpan(0, 1, 1, false);          // a split needs a 145th slot
    spans->AddSpan(0, 0, 1199);                // so do the fills of every gap
    spans->EraseSpan(1, 5, 10, false);
    spans->CommitUpdateLines();
    EXPECT_TRUE(capture.Saw("pUpdateLine->m_NumNodes < kMaxUpdateSpanNodes && \"There is no space to add the node\""));
    // Neither refused edit may leave a partial result: all 144 spans are still as built.
    EXPECT_EQ(SpansOf(*spans, 0), full);
    EXPECT_EQ(SpansOf(*spans, 1), (Column{{0, 4}})) << "the other column's edit stands";
}

TEST(SpanArrayTest, AnEditedColumnOfTooManySpansKeepsTheFirst144)
{
    Column many;
    for (int k = 0; k < 150; ++k) many.push_back({8 * k, 8 * k + 2});
    const auto spans = MakeSpans(1300, {many});
    QelAssertCapture capture;
    // These rows lie below the last span, 1192..1194, so the edit itself removes no land. Taking
    // the column up for editing is what cuts it to 144 spans, and the commit then makes the loss
    // visible; the last span kept is 1144..1146.
    spans->EraseSpan(0, 1290, 1299, false);
    spans->CommitUpdateLines();
    EXPECT_TRUE(capture.Saw("pCurrentLine->NumSpans <= kMaxUpdateSpanNodes && \"Too many span nodes to fit in update line\""));
    EXPECT_EQ(SpansOf(*spans, 0), Column(many.begin(), many.begin() + 144));
}

TEST(SpanArrayTest, ACommitBeyondTheNodeBufferIsDroppedWhole)
{
    // 65535 spans: 2047 columns of 32 and one of 31.
    std::vector<Column> columns(2048);
    for (size_t x = 0; x < columns.size(); ++x)
        for (int k = 0; k < (x == 2047 ? 31 : 32); ++k) columns[x].push_back({3 * k, 3 * k + 1});
    const auto spans = MakeSpans(100, columns);
    ASSERT_EQ(spans->GetNumNodes(), 65535);
    const uint32_t buffer = spans->GetCurrentBuffer();
    QelAssertCapture capture;
    // Removes one span from column 5, and the next two lines add one each to columns 7 and 9,
    // whose land ends at row 94. That makes 65535 - 1 + 2 = 65536 spans, one more than the buffer
    // takes.
    spans->EraseSpan(5, 0, 1, false);
    spans->AddSpan(7, 98, 99);
    spans->AddSpan(9, 98, 99);
    spans->CommitUpdateLines();
    EXPECT_TRUE(capture.Saw("total <= kMaxSpanNodes && \"The committed spans would not fit the node buffer\""));
    EXPECT_EQ(spans->GetCurrentBuffer(), buffer);
    EXPECT_EQ(spans->GetNumNodes(), 65535);
    // The erase in column 5 would have fitted on its own, but it goes with the rest.
    EXPECT_EQ(SpansOf(*spans, 5), columns[5]);
    EXPECT_FALSE(spans->IsColumnEdited(7)) << "the edits are dropped";
}

TEST(SpanArrayTest, ACraterBeyondTheNodeBufferIsDroppedWholeAsBuiltOrLaidOut)
{
    // 65535 spans of five rows: 2047 columns of 32 and one of 31.
    std::vector<Column> columns(2048);
    for (size_t x = 0; x < columns.size(); ++x)
        for (int k = 0; k < (x == 2047 ? 31 : 32); ++k) columns[x].push_back({6 * k, 6 * k + 4});
    // The refusal must be the same for spans as they were built and for spans that a commit has
    // laid out.
    for (const bool laidOut : {false, true}) {
        const auto spans = MakeSpans(200, columns);
        Column expected = columns[100];
        if (laidOut) {
            // Laid out by a commit; then column 100 loses a span and has room for one more.
            spans->CommitUpdateLines();
            // Rows 30..34 are exactly span 5, as 6 * 5 = 30, so 65534 nodes remain and one is
            // free.
            spans->EraseRect(100, 100, 30, 34, true, false);
            expected.erase(expected.begin() + 5);
            ASSERT_EQ(SpansOf(*spans, 100), expected);
        }
        const uint16_t nodes = spans->GetNumNodes();
        QelAssertCapture capture;
        // The disc takes rows 13..15 out of the span 12..16 in each of the three columns, leaving
        // rows 12 and 16. That needs three more nodes, too many in both runs. With one node free,
        // one column could still be split, but none may be.
        spans->EraseCircle(100, 14, 2, true, false);  // splits a span in columns 99 to 101
        EXPECT_TRUE(capture.Saw("total <= kMaxSpanNodes && \"The committed spans would not fit the node buffer\""))
            << laidOut;
        EXPECT_EQ(SpansOf(*spans, 100), expected) << laidOut;
        EXPECT_EQ(SpansOf(*spans, 99), columns[99]) << laidOut;
        EXPECT_EQ(spans->GetNumNodes(), nodes) << laidOut;
    }
}

TEST(SpanArrayTest, BuildingRefusesColumnsBeyondTheTableAndSpansBeyondTheBuffer)
{
    const auto spans = std::make_unique<SpanArray>();
    QelAssertCapture capture;
    spans->Reset(10);
    // The refused call adds no column and makes none current, so the StartSpan that follows has
    // nowhere to put a span and returns false.
    spans->StartLine(2050);
    EXPECT_TRUE(capture.Saw("x < kMaxSpanLines && \"x must be below 2050\""));
    EXPECT_EQ(spans->GetNumLines(), 0);
    EXPECT_FALSE(spans->StartSpan(1)) << "no column is current";

    spans->StartLine(0);
    ASSERT_TRUE(spans->StartSpan(2));
    spans->StartLine(1);  // closes the open span at the last row
    EXPECT_EQ(SpansOf(*spans, 0), (Column{{2, 9}}));
    EXPECT_EQ(spans->GetNumLines(), 2);
}

// What a reader finds in the spans holds while their revision does: every call that can change
// what the queries see gives a revision that no array has had, a pending edit gives none.
TEST(SpanArrayTest, EveryChangeTheQueriesCanSeeGivesANewRevision)
{
    const auto spans = MakeSpans(64, std::vector<Column>(8, Column{{20, 63}}));
    spans->CommitUpdateLines();
    const auto other = MakeSpans(64, {{{10, 20}}});
    // Packed at the first revision. Unpacking it later brings the old spans back, and even that
    // must count as a new revision.
    std::vector<uint8_t> packed(spans->GetPackedSize());
    spans->Pack(packed.data(), static_cast<uint32_t>(packed.size()));
    // The changes run in this order on one array, each starting from what the last one left. They
    // capture by reference and do nothing until the loop calls them.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a crater carved in place", [&] { spans->EraseCircle(4, 20, 2, true, false); }},
        {"a disc filled", [&] { spans->EraseCircle(4, 20, 2, false, false); }},
        {"a rectangle erased", [&] { spans->EraseRect(1, 2, 20, 30, true, false); }},
        {"edits committed", [&] {
             spans->AddSpan(6, 5, 6);
             spans->CommitUpdateLines();
         }},
        {"a copy taken in", [&] { other->CopyTo(spans.get()); }},
        {"a packed block taken in", [&] { spans->Unpack(packed.data(), static_cast<uint32_t>(packed.size())); }},
        {"built again", [&] { BuildColumns(*spans, 64, {{{30, 40}}}); }},
        {"reset", [&] { spans->Reset(64); }},
    };
    // The revision of the second array is in the set too, so taking in a copy may not simply take
    // over the number of its source.
    std::set<uint64_t> seen = {spans->GetRevision(), other->GetRevision()};
    EXPECT_EQ(seen.size(), 2u) << "two arrays";
    for (const auto& [what, change] : changes) {
        change();
        // insert gives false for a number already in the set, so a return to any earlier revision
        // fails, not only a repeat of the latest.
        EXPECT_TRUE(seen.insert(spans->GetRevision()).second) << what;
    }
    const uint64_t revision = spans->GetRevision();
    spans->EraseSpan(0, 0, 63, false);
    EXPECT_EQ(spans->GetRevision(), revision) << "an edit pending";
    // A new array may not start from a number that another array has had.
    EXPECT_TRUE(seen.insert(std::make_unique<SpanArray>()->GetRevision()).second) << "a new array";
}

TEST(SpanArrayTest, CopyToCopiesTheCurrentSpansButNotPendingEdits)
{
    const auto spans = MakeSpans(64, {{{10, 20}}, {{30, 40, 2}}});
    // Stays pending in the source: the copy must get the committed 10..20, not the empty column
    // this erase would leave.
    spans->EraseSpan(0, 0, 63, false);
    const auto copy = std::make_unique<SpanArray>();
    spans->CopyTo(copy.get());
    EXPECT_EQ(SpansOf(*copy, 0), (Column{{10, 20}}));
    EXPECT_EQ(SpansOf(*copy, 1), (Column{{30, 40, 2}}));
    EXPECT_EQ(copy->GetMaxLineLength(), 64);
    EXPECT_FALSE(copy->IsColumnEdited(0));
    copy->AddSpan(0, 21, 22);
    copy->CommitUpdateLines();
    EXPECT_EQ(SpansOf(*copy, 0), (Column{{10, 22}})) << "the copy edits on its own";

    QelAssertCapture capture;
    // A null target must be reported and not written through.
    spans->CopyTo(nullptr);
    EXPECT_TRUE(capture.Saw("pSpanCollison != NULL"));
}

}  // namespace
