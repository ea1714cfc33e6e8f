#include "Grubs/Physics/LandscapeScanMemo.h"

#include <gtest/gtest.h>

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

constexpr LandscapeScanMemo::Footprint kDisc = {kAS_Circle, 10, 20, 50, 5};

}  // namespace

// What a recalled scan gives the circle's hook: the count written, and the kept samples it reads
// (the first, the last and the middle one), past the 256 kept as well.
TEST(LandscapeScanMemoTest, ARecalledScanGivesTheHookWhatTheScanGaveIt)
{
    LandscapeScanMemo memo;
    memo.Open();
    for (uint32_t count : {0u, 1u, 2u, 3u, 255u, 300u}) {
        const std::unique_ptr<PairTestState> scanned = ScannedPair(count);
        memo.Keep(7, 3, kDisc, LandscapeScanMemo::OwnRows(kDisc), *scanned);
        auto recalled = std::make_unique<PairTestState>();
        recalled->m_nSamplesWritten = 99;
        ASSERT_TRUE(memo.Recall(7, 3, kDisc, *recalled)) << count;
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

// A scan holds only for its slot, its footprint and the spans' revision, and only while the memo
// is open.
TEST(LandscapeScanMemoTest, AScanHoldsOnlyForItsSlotFootprintAndRevisionWhileOpen)
{
    struct Case
    {
        const char* what;
        uint64_t revision;
        uint32_t slot;
        LandscapeScanMemo::Footprint footprint;
        bool open;
        bool recalled;
    } cases[] = {
        {"the same", 7, 3, kDisc, true, true},
        {"another revision", 8, 3, kDisc, true, false},
        {"another slot", 7, 4, kDisc, true, false},
        {"another kind", 7, 3, {kAS_Box, 10, 20, 50, 5}, true, false},
        {"another first column", 7, 3, {kAS_Circle, 11, 20, 50, 5}, true, false},
        {"another last column", 7, 3, {kAS_Circle, 10, 21, 50, 5}, true, false},
        {"another first row number", 7, 3, {kAS_Circle, 10, 20, 51, 5}, true, false},
        {"another second row number", 7, 3, {kAS_Circle, 10, 20, 50, 6}, true, false},
        {"closed", 7, 3, kDisc, false, false},
        {"a slot outside the pool", 7, AVATARS_MAX, kDisc, true, false},
    };
    for (const Case& c : cases) {
        LandscapeScanMemo memo;
        memo.Open();
        memo.Keep(7, 3, kDisc, LandscapeScanMemo::OwnRows(kDisc), *ScannedPair(4));
        memo.Keep(7, AVATARS_MAX, kDisc, LandscapeScanMemo::OwnRows(kDisc), *ScannedPair(4));
        if (!c.open) memo.Close();
        auto pair = std::make_unique<PairTestState>();
        EXPECT_EQ(memo.Recall(c.revision, c.slot, c.footprint, *pair), c.recalled) << c.what;
    }
    // Nothing is kept while closed.
    LandscapeScanMemo memo;
    memo.Keep(7, 3, kDisc, LandscapeScanMemo::OwnRows(kDisc), *ScannedPair(4));
    memo.Open();
    auto pair = std::make_unique<PairTestState>();
    EXPECT_FALSE(memo.Recall(7, 3, kDisc, *pair));
}

// A scan that met no land answers, at its revision, for every footprint of its kind and columns
// whose row numbers lie in its reach: a circle's centre rows, a box's first rows from a bound and
// last rows up to one.
TEST(LandscapeScanMemoTest, AMissAnswersForTheRowsOfItsReach)
{
    constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
    LandscapeScanMemo memo;
    memo.Open();
    memo.Keep(7, 3, kDisc, {45, 55, 5, 5}, *ScannedPair(0));
    memo.Keep(7, 4, {kAS_Box, 10, 20, 40, 60}, {30, kNone, -kNone - 1, 70}, *ScannedPair(0));
    struct Case
    {
        const char* what;
        uint32_t slot;
        LandscapeScanMemo::Footprint footprint;
        bool recalled;
    } cases[] = {
        {"its own", 3, kDisc, true},
        {"the first centre row", 3, {kAS_Circle, 10, 20, 45, 5}, true},
        {"the last centre row", 3, {kAS_Circle, 10, 20, 55, 5}, true},
        {"a centre row above", 3, {kAS_Circle, 10, 20, 44, 5}, false},
        {"a centre row below", 3, {kAS_Circle, 10, 20, 56, 5}, false},
        {"another radius", 3, {kAS_Circle, 10, 20, 50, 6}, false},
        {"another first column", 3, {kAS_Circle, 11, 20, 50, 5}, false},
        {"another last column", 3, {kAS_Circle, 10, 21, 50, 5}, false},
        {"another kind", 3, {kAS_Box, 10, 20, 50, 5}, false},
        {"a box's rows to both bounds", 4, {kAS_Box, 10, 20, 30, 70}, true},
        {"a box's rows within", 4, {kAS_Box, 10, 20, 50, 51}, true},
        {"a box's first row above", 4, {kAS_Box, 10, 20, 29, 60}, false},
        {"a box's last row below", 4, {kAS_Box, 10, 20, 40, 71}, false},
    };
    for (const Case& c : cases) {
        auto pair = std::make_unique<PairTestState>();
        pair->m_nSamplesWritten = 99;
        const bool recalled = memo.Recall(7, c.slot, c.footprint, *pair);
        EXPECT_EQ(recalled, c.recalled) << c.what;
        if (recalled) {
            EXPECT_EQ(pair->m_nSamplesWritten, 0u) << c.what;
        }
    }
}

// A slot keeps its last two scans of the revision (the contact graph tests a body where it stands,
// the passes around it where it is headed): a third takes the place of the one kept first, and a
// new revision's first scan takes the place of one of the old revision.
TEST(LandscapeScanMemoTest, ASlotKeepsItsLastTwoScans)
{
    constexpr LandscapeScanMemo::Footprint kHeaded = {kAS_Circle, 11, 21, 50, 5};
    constexpr LandscapeScanMemo::Footprint kFurther = {kAS_Circle, 12, 22, 50, 5};
    LandscapeScanMemo memo;
    memo.Open();
    auto pair = std::make_unique<PairTestState>();
    memo.Keep(7, 3, kDisc, LandscapeScanMemo::OwnRows(kDisc), *ScannedPair(4));
    memo.Keep(7, 3, kHeaded, LandscapeScanMemo::OwnRows(kHeaded), *ScannedPair(5));
    ASSERT_TRUE(memo.Recall(7, 3, kDisc, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 4u);
    ASSERT_TRUE(memo.Recall(7, 3, kHeaded, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 5u);

    memo.Keep(7, 3, kFurther, LandscapeScanMemo::OwnRows(kFurther), *ScannedPair(6));
    EXPECT_FALSE(memo.Recall(7, 3, kDisc, *pair)) << "the scan kept first";
    EXPECT_TRUE(memo.Recall(7, 3, kHeaded, *pair));
    ASSERT_TRUE(memo.Recall(7, 3, kFurther, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 6u);

    // At the next revision the old scans hold nothing and the first new one keeps its place while
    // the second is made.
    memo.Keep(8, 3, kDisc, LandscapeScanMemo::OwnRows(kDisc), *ScannedPair(1));
    memo.Keep(8, 3, kHeaded, LandscapeScanMemo::OwnRows(kHeaded), *ScannedPair(2));
    EXPECT_FALSE(memo.Recall(7, 3, kFurther, *pair));
    ASSERT_TRUE(memo.Recall(8, 3, kDisc, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 1u);
    ASSERT_TRUE(memo.Recall(8, 3, kHeaded, *pair));
    EXPECT_EQ(pair->m_nSamplesWritten, 2u);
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
