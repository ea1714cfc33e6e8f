/*
 * Checks how the watcher cache numbers payload watchers and finds them again in both directions.
 * The cache is static and outlives a single test, so the fixture empties it before and after each
 * one. Clear starts the numbers at 1 again, while Release drops the watchers and lets the numbers
 * run on.
 */
#include "Grubs/Payloads/PayloadWatcherCache.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

namespace {

// The tests use only the address of a watcher, so the counts are 0 and the callbacks do nothing.
class CountingWatcher final : public PayloadWatcher
{
public:
    uint32_t GetExpectedCount() override { return 0; }
    uint32_t GetLaunchedCount() override { return 0; }
    void OnLaunch(uint32_t) override {}
    void OnEnd(uint32_t) override {}
};

class PayloadWatcherCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { PayloadWatcherCache::Clear(); }
    void TearDown() override { PayloadWatcherCache::Clear(); }

    QelAssertCapture asserts;
    CountingWatcher a, b, c;
};

TEST_F(PayloadWatcherCacheTest, IdentifiersCountFromOneInEveryRoundAndZeroIsNoWatcher)
{
    EXPECT_EQ(PayloadWatcherCache::Register(&a), 1u);
    EXPECT_EQ(PayloadWatcherCache::Register(&b), 2u);
    EXPECT_EQ(PayloadWatcherCache::Register(&a), 1u) << "a watcher keeps its identifier";
    EXPECT_EQ(PayloadWatcherCache::GetWatcher(2), &b);
    EXPECT_EQ(PayloadWatcherCache::GetIdentifier(&a), 1u);
    EXPECT_EQ(asserts.Count(), 0u);

    PayloadWatcherCache::Clear();
    EXPECT_EQ(PayloadWatcherCache::GetWatcher(0), nullptr);
    EXPECT_EQ(PayloadWatcherCache::GetIdentifier(nullptr), 0u);
    EXPECT_EQ(asserts.Count(), 0u) << "0 always resolves to no watcher";
    EXPECT_EQ(PayloadWatcherCache::Register(&c), 1u);

    // Number 2 was b's before the Clear. A stale number or watcher is reported, unlike 0 and null
    // above, which resolve quietly.
    EXPECT_EQ(PayloadWatcherCache::GetWatcher(2), nullptr);
    EXPECT_TRUE(asserts.Saw("Result == H2wMap::kResult_Success"));
    EXPECT_EQ(PayloadWatcherCache::GetIdentifier(&b), 0u);
    EXPECT_TRUE(asserts.Saw("Result == W2hMap::kResult_Success"));
}

TEST_F(PayloadWatcherCacheTest, AWatcherThatLeavesIsFoundNoMoreAndReleaseKeepsTheCounter)
{
    PayloadWatcherCache::Register(&a);
    PayloadWatcherCache::Register(&b);
    EXPECT_EQ(PayloadWatcherCache::Remove(&a), 0u);
    EXPECT_EQ(PayloadWatcherCache::Remove(&a), PayloadWatcherCache::W2hMap::kResult_KeyNotFound);
    EXPECT_EQ(asserts.Count(), 0u) << "removal answers without a report";
    EXPECT_EQ(PayloadWatcherCache::GetWatcher(1), nullptr);
    EXPECT_EQ(PayloadWatcherCache::GetWatcher(2), &b);

    PayloadWatcherCache::Release();
    EXPECT_EQ(PayloadWatcherCache::GetWatcher(2), nullptr);
    // Numbers 1 and 2 were given out before the Release, so c gets 3 although the cache is empty.
    EXPECT_EQ(PayloadWatcherCache::Register(&c), 3u);
}

}  // namespace
