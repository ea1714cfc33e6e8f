/*
 * Tests the span array from outside: boxes, each under an integer reference, go in through
 * updates, a sweep turns them into partner lists, and box queries look spans up directly. Partner
 * lists come from a sweep or a move-and-sweep, while box queries also work on an array that was
 * never swept. Small helpers build an array from a table of boxes and copy results into vectors,
 * so contents and order are compared together. Expected results come from hand-worked tables, a
 * brute-force check over the boxes, or a second array brought to the same boxes by another route.
 * Misuse is checked through captured assertion reports and through the state left behind.
 */
#include "Grubs/Physics/OrderedSpanArray.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// Members stand in the order Update takes its arguments, so a table row reads like one call. Both
// ends belong to the span: spans that merely touch are partners in a sweep.
struct SpanTestBox
{
    int32_t ref, x0, x1, y0, y1;
};

// Keeps the partners in the order the array hands them out, without sorting, because that order is
// part of what the tests compare.
std::vector<int32_t> SpanOverlaps(const OrderedSpanArray& spans, int32_t ref)
{
    std::vector<int32_t> partners;
    spans.ForEachOverlap(ref, [&](int32_t partner) { partners.push_back(partner); });
    return partners;
}

// Returns the references in the order found. The buffer is cut to the count QueryBox returns, so
// that count must be the number of entries written, even when more spans met the box than capacity
// allows.
std::vector<uint32_t> QuerySpanBox(OrderedSpanArray& spans, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                            uint32_t capacity = 1024)
{
    std::vector<uint32_t> buffer(capacity);
    buffer.resize(spans.QueryBox(x0, x1, y0, y1, buffer.data(), capacity));
    return buffer;
}

// Enters the boxes in table order but does not sweep. A test that reads partner lists has to sweep
// first; one that only queries boxes need not.
std::unique_ptr<OrderedSpanArray> MakeSpanArray(const std::vector<SpanTestBox>& boxes)
{
    auto spans = std::make_unique<OrderedSpanArray>();
    for (const SpanTestBox& b : boxes) spans->Update(b.ref, b.x0, b.x1, b.y0, b.y1);
    return spans;
}

// Restores the program-wide counters after a test that reads them.
class SpanStatisticsGuard
{
public:
    // Copies the counters before zeroing them, so a test sees only the counts of its own work.
    SpanStatisticsGuard() : m_saved(OrderedSpanArray::GetStatistics()) { OrderedSpanArray::GetStatistics() = {}; }
    // Runs also when a failed ASSERT leaves the test body early, so the saved counts come back
    // either way.
    ~SpanStatisticsGuard() { OrderedSpanArray::GetStatistics() = m_saved; }

private:
    OrderedSpanArray::Statistics m_saved;
};

}  // namespace

TEST(OrderedSpanArray, SweepListsPartnersInStartOrderAndPairsTouchingSpans)
{
    // 0 and 1 meet on x and y; 2 starts where 0 ends (touching); 3 shares only y row 10 with 0;
    // 4 lies apart; 5 is entered but emptied.
    auto spans = MakeSpanArray({{0, 0, 10, 0, 10},
                            {1, 5, 20, 5, 8},
                            {2, 10, 30, 0, 5},
                            {3, 2, 4, 10, 20},
                            {4, 100, 110, 0, 10},
                            {5, 0, 200, -5000, 5000}});
    // Span 5 covers the whole x range and every y range in the table, so it would show up in each
    // list below if emptying had no effect.
    spans->Empty(5);
    spans->SetDirty();
    spans->Sweep();
    EXPECT_FALSE(spans->IsDirty());

    // The order is that of the starts on x, not of the references: 3 starts at 2, 1 at 5 and 2 at
    // 10.
    EXPECT_EQ(SpanOverlaps(*spans, 0), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(SpanOverlaps(*spans, 1), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(SpanOverlaps(*spans, 2), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(SpanOverlaps(*spans, 3), (std::vector<int32_t>{0}));
    EXPECT_TRUE(SpanOverlaps(*spans, 4).empty());
    EXPECT_TRUE(SpanOverlaps(*spans, 5).empty());
    EXPECT_TRUE(SpanOverlaps(*spans, 6).empty());  // never entered
}

TEST(OrderedSpanArray, EmptiedSpanMeetsNothingEvenWhereItsBoundsLie)
{
    // A tall span covering the emptied interval's bounds (-2000 .. -1000) must not pair with it.
    auto spans = MakeSpanArray({{7, 0, 50, -1500, -1200}, {8, 0, 50, -3000, 100}});
    spans->Empty(7);
    spans->Sweep();
    EXPECT_TRUE(SpanOverlaps(*spans, 7).empty());
    EXPECT_TRUE(SpanOverlaps(*spans, 8).empty());
    // The query box also spans -2000 .. -1000 on y, so the query has to leave the emptied span out
    // as the sweep does.
    EXPECT_EQ(QuerySpanBox(*spans, -10, 60, -5000, 5000), (std::vector<uint32_t>{8}));
}

TEST(OrderedSpanArray, LongListsContinueInChunksOfTheFreePool)
{
    std::vector<SpanTestBox> boxes;
    // Span r starts at r and all end at 1000, so everything meets and start order equals reference
    // order. Each list then holds 39 partners, ascending, with r itself missing.
    for (int32_t r = 0; r < 40; ++r) boxes.push_back({r, r, 1000, 0, 10});
    auto spans = MakeSpanArray(boxes);
    spans->Sweep();
    for (int32_t r = 0; r < 40; ++r) {
        std::vector<int32_t> expected;
        for (int32_t p = 0; p < 40; ++p)
            if (p != r) expected.push_back(p);
        EXPECT_EQ(SpanOverlaps(*spans, r), expected) << "span " << r;
    }
}

TEST(OrderedSpanArray, ExhaustedChunkPoolIsReportedAndListsStayWhole)
{
    // 200 mutually overlapping spans need 200 x 13 extra chunks: more than the 2048 there are.
    std::vector<SpanTestBox> boxes;
    for (int32_t r = 0; r < 200; ++r) boxes.push_back({r, 0, 10, 0, 10});
    auto spans = MakeSpanArray(boxes);
    QelAssertCapture capture;
    spans->Sweep();
    // Every pair is entered in two lists, and either one may be the first to ask for a chunk that
    // is not there.
    EXPECT_TRUE(capture.Saw("cref.chunk < kOverlapChunks_Max") || capture.Saw("coref.chunk < kOverlapChunks_Max"));
    for (int32_t r = 0; r < 200; ++r) {
        const std::vector<int32_t> partners = SpanOverlaps(*spans, r);
        ASSERT_LE(partners.size(), 199u);
        // What a list holds is right, in order, even when it had to stop early.
        for (size_t k = 1; k < partners.size(); ++k) EXPECT_LT(partners[k - 1], partners[k]);
        EXPECT_EQ(std::count(partners.begin(), partners.end(), r), 0);
    }
    // The next sweep starts the pool afresh.
    spans->Update(0, 500, 510, 0, 10);
    capture.Clear();
    spans->Sweep();
    EXPECT_TRUE(SpanOverlaps(*spans, 0).empty());
}

// Compares the query with a brute-force test of every box, over 200 random query boxes. The x rule
// is lopsided: a span starting exactly at x1 is not found, while one ending exactly at x0 is. For
// x 0 .. 4, a span 4 .. 6 is missed and a span -3 .. 0 is found. On y, touching counts at both
// ends.
TEST(OrderedSpanArray, QueryBoxFindsExactlyTheSpansThatMeetTheBox)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> coord(-20, 20), size(0, 6);
    std::vector<SpanTestBox> boxes;
    for (int32_t r = 0; r < 120; ++r) {
        const int32_t x = coord(random), y = coord(random);
        boxes.push_back({r, x, x + size(random), y, y + size(random)});
    }
    auto spans = MakeSpanArray(boxes);
    for (int trial = 0; trial < 200; ++trial) {
        const int32_t x0 = coord(random), y0 = coord(random);
        const int32_t x1 = x0 + size(random), y1 = y0 + size(random);
        std::vector<uint32_t> expected;
        for (const SpanTestBox& b : boxes)
            if (b.x0 < x1 && b.x1 >= x0 && y0 <= b.y1 && y1 >= b.y0) expected.push_back(static_cast<uint32_t>(b.ref));
        std::vector<uint32_t> found = QuerySpanBox(*spans, x0, x1, y0, y1);
        // The brute-force list is in reference order and the query's is not, so only the contents
        // are compared here.
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << "box " << x0 << ".." << x1 << " x " << y0 << ".." << y1;
    }
}

TEST(OrderedSpanArray, QueryBoxBeyondCapacityReportsAndKeepsTheFirst)
{
    std::vector<SpanTestBox> boxes;
    // References run against the starts: 11 starts at 0, 10 at 1, down to 0 at 11. The first five
    // found are thus 11 to 7, which tells start order from reference order.
    for (int32_t r = 0; r < 12; ++r) boxes.push_back({11 - r, r, 100, 0, 10});
    auto spans = MakeSpanArray(boxes);
    QelAssertCapture capture;
    EXPECT_EQ(QuerySpanBox(*spans, 0, 200, 0, 10, 5), (std::vector<uint32_t>{11, 10, 9, 8, 7}));
    EXPECT_TRUE(capture.Saw("nBufferSize >= m_nCurrentOverlapListSize"));
    capture.Clear();
    EXPECT_EQ(QuerySpanBox(*spans, 0, 200, 0, 10).size(), 12u);
    EXPECT_EQ(capture.Count(), 0u);
}

// Two span arrays with the same final boxes but different histories (entry order, spans that were
// moved about, spans entered and then emptied) list the same pairs in the same order.
TEST(OrderedSpanArray, ListsAndQueriesDependOnlyOnTheCurrentBoxes)
{
    std::mt19937 random(11);
    // A narrow range gives many equal end points.
    std::uniform_int_distribution<int32_t> coord(0, 12), size(0, 3);
    std::vector<SpanTestBox> finalBoxes;
    for (int32_t r = 0; r < 60; ++r) {
        const int32_t x = coord(random), y = coord(random);
        finalBoxes.push_back({r, x, x + size(random), y, y + size(random)});
    }

    // Entered once, in reverse reference order, and swept only at the end.
    auto fresh = std::make_unique<OrderedSpanArray>();
    std::vector<SpanTestBox> reversed(finalBoxes.rbegin(), finalBoxes.rend());
    for (const SpanTestBox& b : reversed) fresh->Update(b.ref, b.x0, b.x1, b.y0, b.y1);

    // Gets 80 spans moved and swept over five rounds before it receives the final 60 boxes; the 20
    // left over are emptied.
    auto worn = std::make_unique<OrderedSpanArray>();
    for (int round = 0; round < 5; ++round) {
        for (int32_t r = 0; r < 80; ++r) {
            const int32_t x = coord(random), y = coord(random);
            worn->Update(r, x, x + size(random), y, y + size(random));
        }
        worn->Sweep();
    }
    for (const SpanTestBox& b : finalBoxes) worn->Update(b.ref, b.x0, b.x1, b.y0, b.y1);
    for (int32_t r = 60; r < 80; ++r) worn->Empty(r);

    fresh->Sweep();
    worn->Sweep();
    // Compared without sorting: equal starts must fall in the same order whatever the history, or
    // the lists would differ here.
    for (int32_t r = 0; r < 60; ++r) EXPECT_EQ(SpanOverlaps(*worn, r), SpanOverlaps(*fresh, r)) << "span " << r;
    for (int32_t x = 0; x < 16; x += 3)
        for (int32_t y = 0; y < 16; y += 3)
            EXPECT_EQ(QuerySpanBox(*worn, x, x + 4, y, y + 2), QuerySpanBox(*fresh, x, x + 4, y, y + 2));
}

TEST(OrderedSpanArray, MovedSpansKeepTheListInOrder)
{
    SpanStatisticsGuard statistics;
    std::mt19937 random(3);
    std::uniform_int_distribution<int32_t> coord(-300, 300), step(-40, 40), size(0, 50);
    auto spans = std::make_unique<OrderedSpanArray>();
    std::vector<int32_t> x(300);
    for (int32_t r = 0; r < 300; ++r) {
        x[r] = coord(random);
        spans->Update(r, x[r], x[r] + size(random), 0, 1);
    }
    for (int round = 0; round < 30; ++round) {
        for (int32_t r = 0; r < 300; ++r) {
            x[r] += step(random);
            spans->Update(r, x[r], x[r] + size(random), 0, 1);
        }
        ASSERT_EQ(spans->GetEntryCount(), 600);
        // Entries count from 1, two for each span. The order is strict, by value and then by nRef.
        // A span of size 0 has both ends at one value, so its two entries must still differ in
        // nRef.
        for (int32_t i = 2; i <= spans->GetEntryCount(); ++i) {
            const auto& a = spans->GetEntry(i - 1);
            const auto& b = spans->GetEntry(i);
            ASSERT_TRUE(a.nValue < b.nValue || (a.nValue == b.nValue && a.nRef < b.nRef)) << "entry " << i;
        }
        // The entry just past the last one must carry a negative nRef.
        EXPECT_LT(spans->GetEntry(spans->GetEntryCount() + 1).nRef, 0);
    }
    EXPECT_GT(OrderedSpanArray::GetStatistics().nSortMoves, 0);
}

TEST(OrderedSpanArray, BadReferencesAndAFullListAreReportedAndIgnored)
{
    auto spans = std::make_unique<OrderedSpanArray>();
    QelAssertCapture capture;
    spans->Update(1024, 0, 1, 0, 1);
    spans->Update(-1, 0, 1, 0, 1);
    spans->Empty(5000);
    EXPECT_TRUE(capture.Saw("nRef < kSpanCount"));
    EXPECT_TRUE(capture.Saw("nRef >= 0"));
    EXPECT_EQ(spans->GetEntryCount(), 0);

    capture.Clear();
    // 1023 spans, at two entries each, fill the list to 2046 without a report. One span more is
    // refused whole: neither of its ends is entered.
    for (int32_t r = 0; r < 1023; ++r) spans->Update(r, r, r + 1, 0, 1);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(spans->GetEntryCount(), 2046);
    spans->Update(1023, 5, 6, 0, 1);
    EXPECT_TRUE(capture.Saw("i < (kSpanCount*2 - 1)"));
    EXPECT_EQ(spans->GetEntryCount(), 2046);
    EXPECT_FALSE(spans->IsInList(1023));
    EXPECT_TRUE(SpanOverlaps(*spans, 1023).empty());
}

TEST(OrderedSpanArray, ReversedSpanIsReportedAndOverlapsNothing)
{
    auto spans = MakeSpanArray({{0, 10, 4, 0, 10}, {1, 0, 20, 0, 10}, {2, 5, 8, 0, 10}});
    // Opened after the boxes are entered, so the report it sees comes from the sweep. In sorted
    // order span 0's end at 4 precedes its start at 10.
    QelAssertCapture capture;
    spans->Sweep();
    EXPECT_TRUE(capture.Saw("hole!=-1"));
    EXPECT_TRUE(SpanOverlaps(*spans, 0).empty());
    EXPECT_EQ(SpanOverlaps(*spans, 1), (std::vector<int32_t>{2}));
    EXPECT_EQ(SpanOverlaps(*spans, 2), (std::vector<int32_t>{1}));
}

// The explorer's move-and-sweep against a move followed by a sweep, in random runs of moves,
// unchanged updates, emptied spans, dirty marks and sweeps: every list and the dirty flag agree
// after every step, while the sweep is owed and after it is settled.
TEST(OrderedSpanArray, AnOwedSweepListsWhatTheSweepWould)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int32_t> coord(0, 40), size(0, 6), ref(0, 69), action(0, 9);
    std::vector<SpanTestBox> boxes;
    for (int32_t r = 0; r < 70; ++r) {
        const int32_t x = coord(random), y = coord(random);
        boxes.push_back({r, x, x + size(random), y, y + size(random)});
    }
    auto owing = MakeSpanArray(boxes);
    auto sweeping = MakeSpanArray(boxes);
    owing->Sweep();
    sweeping->Sweep();
    int owedSteps = 0;
    for (int step = 0; step < 400; ++step) {
        const int32_t r = ref(random);
        const int32_t x = coord(random), y = coord(random);
        // A reference, so the table follows each move. Emptying a span leaves its box in the
        // table, so a later case 0 for that span enters it again.
        SpanTestBox& b = boxes[r];
        switch (action(random)) {
        case 0:  // a box that does not change leaves the sweep owed
            owing->Update(r, b.x0, b.x1, b.y0, b.y1);
            sweeping->Update(r, b.x0, b.x1, b.y0, b.y1);
            break;
        case 1:
            b = {r, x, x + size(random), y, y + size(random)};
            owing->Update(r, b.x0, b.x1, b.y0, b.y1);
            sweeping->Update(r, b.x0, b.x1, b.y0, b.y1);
            break;
        case 2:
            owing->Empty(r);
            sweeping->Empty(r);
            break;
        case 3:
            owing->SetDirty();
            sweeping->SetDirty();
            break;
        case 4:
            owing->Sweep();
            sweeping->Sweep();
            break;
        // Actions 5 to 9, about half the steps: one array may put its sweep off, the other sweeps
        // at once.
        default:
            b = {r, x, x + size(random), y, y + size(random)};
            owing->UpdateAndSweep(r, b.x0, b.x1, b.y0, b.y1);
            sweeping->Update(r, b.x0, b.x1, b.y0, b.y1);
            sweeping->Sweep();
            break;
        }
        owedSteps += owing->IsSweepOwed() ? 1 : 0;
        // An owed sweep must read as clean, since the other array really has swept.
        ASSERT_EQ(owing->IsDirty(), sweeping->IsDirty()) << "step " << step;
        for (int32_t s = 0; s < 70; ++s)
            ASSERT_EQ(SpanOverlaps(*owing, s), SpanOverlaps(*sweeping, s)) << "step " << step << ", span " << s;
    }
    // Guards against an empty success: if sweeps were seldom put off, the two arrays would agree
    // trivially.
    EXPECT_GT(owedSteps, 100);
}

// Where the walk might not be the sweep's list, the move sweeps at once: a reversed span (the
// sweep reports it) and more spans than the chunk pool holds lists for when all meet.
TEST(OrderedSpanArray, TheSweepIsOwedOnlyWhereTheWalkIsItsList)
{
    struct Case
    {
        const char* name;
        int32_t spans;
        bool reversed;
        bool owed;
    };
    // 175 and 176 lie on either side of the limit set by the chunk pool, so a change to the pool
    // or chunk size moves these two cases.
    for (const Case& c : {Case{"a few spans", 3, false, true}, Case{"a reversed span among them", 3, true, false},
                          Case{"175 spans", 175, false, true}, Case{"176 spans", 176, false, false}}) {
        std::vector<SpanTestBox> boxes;
        for (int32_t r = 0; r < c.spans; ++r) boxes.push_back({r, 0, 10, 0, 10});
        if (c.reversed) boxes[1] = {1, 10, 4, 0, 10};
        auto spans = MakeSpanArray(boxes);
        QelAssertCapture capture;
        spans->UpdateAndSweep(0, 2, 12, 0, 10);
        EXPECT_EQ(spans->IsSweepOwed(), c.owed) << c.name;
        EXPECT_EQ(capture.Saw("hole!=-1"), c.reversed) << c.name;
        // The list must be complete whether the sweep is owed or done. Moved to 2 .. 12, span 0
        // still meets every other 0 .. 10 span: 174 partners out of 175 spans. With the reversed
        // span among three, one partner is left.
        EXPECT_EQ(SpanOverlaps(*spans, 0).size(), static_cast<size_t>(c.spans - (c.reversed ? 2 : 1))) << c.name;
    }
}
