#include "Grubs/Physics/LandscapeScanMemo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A pair state with `count` samples written, sample i at column i and row 1000 + i.
std::unique_ptr<PairTestState> ScannedPair(uint32_t count)
{
    auto pair = std::make_unique<PairTestState>();
    pair->StartSamples();
    for (uint32_t i = 0; i < count; ++i) pair->AddSample(i, 1000 + i, 0);
    return pair;
}

// A disc's values (first and last column, centre height, pixel radius) and the floors a scan of it
// that met land answers for: its own.
constexpr float kDisc[4] = {10.5f, 20.5f, 50.5f, 5.5f};
constexpr LandscapeScanMemo::FloorRanges kDiscFloors = {{10, 20, 50, 5}, {10, 20, 50, 5}};

}  // namespace

// What a recalled scan gives the circle's hook: the count written, and the kept samples it reads
// (the first, the last and the middle one), past the 256 kept as well.
TEST(LandscapeScanMemoTest, ARecalledScanGivesTheHookWhatTheScanGaveIt)
{
    LandscapeScanMemo memo;
    memo.Open();
    for (uint32_t count : {0u, 1u, 2u, 3u, 255u, 300u}) {
        const std::unique_ptr<PairTestState> scanned = ScannedPair(count);
        memo.Keep(7, 3, kAS_Circle, kDiscFloors, *scanned);
        auto recalled = std::make_unique<PairTestState>();
        recalled->m_nSamplesWritten = 99;
        ASSERT_TRUE(memo.Recall(7, 3, kAS_Circle, kDisc, *recalled)) << count;
        EXPECT_EQ(recalled->m_nSamplesWritten, count);
        if (count == 0) continue;
        scanned->KeepSamples();
        recalled->KeepSamples();
        const uint32_t n = scanned->m_nSamplesKept;
        ASSERT_EQ(recalled->m_nSamplesKept, n);
        for (uint32_t i : {0u, n - 1, n / 2}) {
            EXPECT_EQ(recalled->m_Samples[i].nColumn, scanned->m_Samples[i].nColumn) << count << " " << i;
            EXPECT_EQ(recalled->m_Samples[i].nRow, scanned->m_Samples[i].nRow) << count << " " << i;
        }
    }
}

// A scan holds only for its slot, its body's kind and the spans' revision, and only while the memo
// is open.
TEST(LandscapeScanMemoTest, AScanHoldsOnlyForItsSlotKindAndRevisionWhileOpen)
{
    struct Case
    {
        const char* what;
        uint64_t revision;
        uint32_t slot;
        int32_t kind;
        bool open;
        bool recalled;
    } cases[] = {
        {"the same", 7, 3, kAS_Circle, true, true},
        {"another revision", 8, 3, kAS_Circle, true, false},
        {"another slot", 7, 4, kAS_Circle, true, false},
        {"a box", 7, 3, kAS_Box, true, false},
        {"another kind", 7, 3, kAS_None, true, false},
        {"closed", 7, 3, kAS_Circle, false, false},
        {"a slot outside the pool", 7, AVATARS_MAX, kAS_Circle, true, false},
    };
    for (const Case& c : cases) {
        LandscapeScanMemo memo;
        memo.Open();
        memo.Keep(7, 3, kAS_Circle, kDiscFloors, *ScannedPair(4));
        memo.Keep(7, AVATARS_MAX, kAS_Circle, kDiscFloors, *ScannedPair(4));
        memo.Keep(7, 3, kAS_None, kDiscFloors, *ScannedPair(4));
        if (!c.open) memo.Close();
        auto pair = std::make_unique<PairTestState>();
        EXPECT_EQ(memo.Recall(c.revision, c.slot, c.kind, kDisc, *pair), c.recalled) << c.what;
    }
    // Nothing is kept while closed.
    LandscapeScanMemo memo;
    memo.Keep(7, 3, kAS_Circle, kDiscFloors, *ScannedPair(4));
    memo.Open();
    auto pair = std::make_unique<PairTestState>();
    EXPECT_FALSE(memo.Recall(7, 3, kAS_Circle, kDisc, *pair));
}

// A scan answers for exactly the values whose floors lie in its ranges, lane by lane: from the
// first floor's own value to just below the value past the last floor, for floors within 2^24
// (beyond them every integer is no longer a float); not a number and infinities never.
TEST(LandscapeScanMemoTest, AScanAnswersForTheValuesWhoseFloorsLieInItsRanges)
{
    constexpr int64_t kBig = std::numeric_limits<int64_t>::max();
    constexpr float kTop = 16777216.0f;  // 2^24
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    LandscapeScanMemo memo;
    memo.Open();
    memo.Keep(7, 3, kAS_Box, {{10, -3, 45, -kBig - 1}, {10, -1, 55, kBig}}, *ScannedPair(0));
    // Ranges wholly beyond 2^24 answer for nothing.
    memo.Keep(7, 4, kAS_Box, {{10, 16777220, 45, 0}, {10, 16777230, 55, 0}}, *ScannedPair(0));
    const float kIn[4] = {10.5f, -2.0f, 50.0f, 0.0f};
    struct Case
    {
        const char* what;
        uint32_t lane;
        float value;
        bool recalled;
    } cases[] = {
        {"a lone floor's own value", 0, 10.0f, true},
        {"just below the next floor", 0, std::nextafter(11.0f, 0.0f), true},
        {"the next floor", 0, 11.0f, false},
        {"just below the floor", 0, std::nextafter(10.0f, 0.0f), false},
        {"a negative first floor", 1, -3.0f, true},
        {"just below a negative last floor's next", 1, std::nextafter(0.0f, -1.0f), true},
        {"zero past negative floors", 1, 0.0f, false},
        {"just below a negative first floor", 1, std::nextafter(-3.0f, -4.0f), false},
        {"a range's first floor", 2, 45.0f, true},
        {"a range's last floor", 2, 55.75f, true},
        {"past a range", 2, 56.0f, false},
        {"not a number", 2, kNaN, false},
        {"infinity", 2, kInf, false},
        {"the last float floor below 2^24", 3, std::nextafter(kTop, 0.0f), true},
        {"2^24 below zero", 3, -kTop, true},
        {"2^24", 3, kTop, false},
        {"below 2^24 below zero", 3, std::nextafter(-kTop, -kInf), false},
        {"minus infinity", 3, -kInf, false},
    };
    for (const Case& c : cases) {
        float values[4] = {kIn[0], kIn[1], kIn[2], kIn[3]};
        values[c.lane] = c.value;
        auto pair = std::make_unique<PairTestState>();
        EXPECT_EQ(memo.Recall(7, 3, kAS_Box, values, *pair), c.recalled) << c.what;
    }
    auto pair = std::make_unique<PairTestState>();
    EXPECT_TRUE(memo.Recall(7, 3, kAS_Box, kIn, *pair));
    for (const float value : {16777216.0f, 16777222.0f, 16777224.0f}) {
        const float values[4] = {10.5f, value, 50.0f, 0.0f};
        EXPECT_FALSE(memo.Recall(7, 4, kAS_Box, values, *pair)) << value;
    }
}

// A slot keeps its last two scans of the revision (the contact graph tests a body where it stands,
// the passes around it where it is headed): a third takes the place of the one kept first, however
// they were recalled between, each giving its own samples, and a new revision's first scan takes
// the place of one of the old revision.
TEST(LandscapeScanMemoTest, ASlotKeepsItsLastTwoScans)
{
    constexpr float kHeaded[4] = {11.5f, 21.5f, 50.5f, 5.5f};
    constexpr LandscapeScanMemo::FloorRanges kHeadedFloors = {{11, 21, 50, 5}, {11, 21, 50, 5}};
    constexpr float kFurther[4] = {12.5f, 22.5f, 50.5f, 5.5f};
    constexpr LandscapeScanMemo::FloorRanges kFurtherFloors = {{12, 22, 50, 5}, {12, 22, 50, 5}};
    LandscapeScanMemo memo;
    memo.Open();
    auto pair = std::make_unique<PairTestState>();
    memo.Keep(7, 3, kAS_Circle, kDiscFloors, *ScannedPair(4));
    memo.Keep(7, 3, kAS_Circle, kHeadedFloors, *ScannedPair(5));
    ASSERT_TRUE(memo.Recall(7, 3, kAS_Circle, kDisc, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 4u);
    ASSERT_TRUE(memo.Recall(7, 3, kAS_Circle, kHeaded, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 5u);
    EXPECT_EQ(pair->m_Samples[4].nColumn, 4);
    ASSERT_TRUE(memo.Recall(7, 3, kAS_Circle, kDisc, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 4u);
    EXPECT_EQ(pair->m_Samples[3].nColumn, 3);
    ASSERT_TRUE(memo.Recall(7, 3, kAS_Circle, kHeaded, *pair));

    memo.Keep(7, 3, kAS_Circle, kFurtherFloors, *ScannedPair(6));
    EXPECT_FALSE(memo.Recall(7, 3, kAS_Circle, kDisc, *pair)) << "the scan kept first";
    EXPECT_TRUE(memo.Recall(7, 3, kAS_Circle, kHeaded, *pair));
    ASSERT_TRUE(memo.Recall(7, 3, kAS_Circle, kFurther, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 6u);

    // The slot's box keeps its own scans beside its circle's.
    memo.Keep(7, 3, kAS_Box, kDiscFloors, *ScannedPair(7));
    ASSERT_TRUE(memo.Recall(7, 3, kAS_Box, kDisc, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 7u);
    EXPECT_TRUE(memo.Recall(7, 3, kAS_Circle, kHeaded, *pair));

    // At the next revision the old scans hold nothing and the first new one keeps its place while
    // the second is made.
    memo.Keep(8, 3, kAS_Circle, kDiscFloors, *ScannedPair(1));
    EXPECT_FALSE(memo.Recall(8, 3, kAS_Circle, kFurther, *pair));
    memo.Keep(8, 3, kAS_Circle, kHeadedFloors, *ScannedPair(2));
    EXPECT_FALSE(memo.Recall(7, 3, kAS_Circle, kFurther, *pair));
    ASSERT_TRUE(memo.Recall(8, 3, kAS_Circle, kDisc, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 1u);
    ASSERT_TRUE(memo.Recall(8, 3, kAS_Circle, kHeaded, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 2u);
}

// A footprint found clear of the land without a scan answers, with no sample, for the floors of
// its ranges (within 2^24) at its revision, beside the slot's two scans, which it leaves in place.
TEST(LandscapeScanMemoTest, AClearFootprintAnswersForItsFloorsBesideTheScans)
{
    constexpr LandscapeScanMemo::FloorRanges kHeadedFloors = {{11, 21, 50, 5}, {11, 21, 50, 5}};
    constexpr int64_t kTop = 16777216;  // 2^24
    LandscapeScanMemo memo;
    memo.Open();
    memo.Keep(7, 3, kAS_Circle, kDiscFloors, *ScannedPair(4));
    memo.Keep(7, 3, kAS_Circle, kHeadedFloors, *ScannedPair(5));
    memo.KeepClear(7, 3, kAS_Circle, {{12, 22, 40, 5}, {12, 22, 45, 5}});
    memo.KeepClear(7, 4, kAS_Circle, {{-kTop, kTop - 1, 40, 5}, {-kTop, kTop - 1, 40, 5}});
    memo.KeepClear(7, 5, kAS_Circle, {{-kTop - 1, kTop, 40, 5}, {-kTop - 1, kTop, 40, 5}});
    struct Case
    {
        const char* what;
        uint64_t revision;
        uint32_t slot;
        float values[4];
        bool recalled;
        uint32_t written;
    } cases[] = {
        {"the clear footprint", 7, 3, {12.0f, 22.75f, 40.0f, 5.0f}, true, 0},
        {"its last height", 7, 3, {12.5f, 22.5f, 45.75f, 5.5f}, true, 0},
        {"the first scan beside it", 7, 3, {10.5f, 20.5f, 50.5f, 5.5f}, true, 4},
        {"the second scan beside it", 7, 3, {11.5f, 21.5f, 50.5f, 5.5f}, true, 5},
        {"the next first column", 7, 3, {13.0f, 22.5f, 40.5f, 5.5f}, false, 99},
        {"the next last column", 7, 3, {12.5f, 23.0f, 40.5f, 5.5f}, false, 99},
        {"the next height", 7, 3, {12.5f, 22.5f, 46.0f, 5.5f}, false, 99},
        {"a height below", 7, 3, {12.5f, 22.5f, std::nextafter(40.0f, 0.0f), 5.5f}, false, 99},
        {"another radius", 7, 3, {12.5f, 22.5f, 40.5f, 6.0f}, false, 99},
        {"another revision", 8, 3, {12.5f, 22.5f, 40.5f, 5.5f}, false, 99},
        {"the floors at 2^24 on either side", 7, 4, {-16777216.0f, 16777215.0f, 40.5f, 5.5f}, true, 0},
        {"floors beyond them", 7, 5, {-16777216.0f, 16777216.0f, 40.5f, 5.5f}, false, 99},
    };
    for (const Case& c : cases) {
        auto pair = std::make_unique<PairTestState>();
        pair->m_nSamplesWritten = 99;
        EXPECT_EQ(memo.Recall(c.revision, c.slot, kAS_Circle, c.values, *pair), c.recalled) << c.what;
        EXPECT_EQ(pair->m_nSamplesWritten, c.written) << c.what;
    }
    // A new revision's scan leaves no clear footprint of the old one; none is kept while closed.
    constexpr float kClear[4] = {12.5f, 22.5f, 40.5f, 5.5f};
    auto pair = std::make_unique<PairTestState>();
    memo.Keep(8, 3, kAS_Circle, kDiscFloors, *ScannedPair(4));
    EXPECT_FALSE(memo.Recall(8, 3, kAS_Circle, kClear, *pair));
    memo.Close();
    memo.KeepClear(8, 3, kAS_Circle, {{12, 22, 40, 5}, {12, 22, 45, 5}});
    memo.Open();
    EXPECT_FALSE(memo.Recall(8, 3, kAS_Circle, kClear, *pair));
}

// A box's normal of the land holds only for its slot, its place among the two the hook reads,
// the sample's pixel and the landscape's revision, and only while the memo is open.
TEST(LandscapeScanMemoTest, ANormalHoldsOnlyForItsSlotPlacePixelAndRevisionWhileOpen)
{
    const PenetrationSample kSample = {40, 100, 100, 0};
    const XVector2f kNormal = {0.6f, -0.8f};
    struct Case
    {
        const char* what;
        uint64_t revision;
        uint32_t slot;
        uint32_t which;
        PenetrationSample sample;
        bool open;
        bool recalled;
    } cases[] = {
        {"the same", 7, 3, 1, kSample, true, true},
        {"another second row, which the box hook does not read", 7, 3, 1, {40, 100, 101, 0}, true, true},
        {"another revision", 8, 3, 1, kSample, true, false},
        {"another slot", 7, 4, 1, kSample, true, false},
        {"the other sample", 7, 3, 0, kSample, true, false},
        {"another column", 7, 3, 1, {41, 100, 100, 0}, true, false},
        {"another row", 7, 3, 1, {40, 99, 100, 0}, true, false},
        {"closed", 7, 3, 1, kSample, false, false},
        {"a slot outside the pool", 7, AVATARS_MAX, 1, kSample, true, false},
        {"a third sample", 7, 3, 2, kSample, true, false},
    };
    for (const Case& c : cases) {
        LandscapeScanMemo memo;
        memo.Open();
        memo.KeepNormal(7, 3, 1, kSample, kNormal);
        memo.KeepNormal(7, AVATARS_MAX, 1, kSample, kNormal);
        memo.KeepNormal(7, 3, 2, kSample, kNormal);
        if (!c.open) memo.Close();
        XVector2f recalled = {9.0f, 9.0f};
        ASSERT_EQ(memo.RecallNormal(c.revision, c.slot, c.which, c.sample, recalled), c.recalled) << c.what;
        if (c.recalled) {
            EXPECT_EQ(recalled.x, kNormal.x) << c.what;
            EXPECT_EQ(recalled.y, kNormal.y) << c.what;
        }
    }
    // Nothing is kept while closed.
    LandscapeScanMemo memo;
    memo.KeepNormal(7, 3, 1, kSample, kNormal);
    memo.Open();
    XVector2f recalled;
    EXPECT_FALSE(memo.RecallNormal(7, 3, 1, kSample, recalled));
}
