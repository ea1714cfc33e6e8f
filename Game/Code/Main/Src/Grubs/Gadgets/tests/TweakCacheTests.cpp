/*
 * Checks a cache that numbers parsed tweak trees and finds a tree by its number or a number by its
 * tree. Its state is static and shared by the tests, so the fixture clears it around each one, and
 * the literal hashes expected here hold only because that also restarts the count. Failed lookups
 * are judged by the asserts they report as well as by what they return.
 */
#include "Grubs/Gadgets/TweakCache.h"

#include "QelScript/tests/DatumTestSupport.h"

#include <gtest/gtest.h>

using QelScript::Datum;

namespace {

class TweakCacheTest : public QelScriptTest::DatumTest
{
protected:
    void SetUp() override { TweakCache::Clear(); }
    void TearDown() override
    {
        TweakCache::Clear();
        QelScriptTest::DatumTest::TearDown();
    }

    static QelPtr<Datum> Tree(const char* pszName)
    {
        return Parse(std::string(pszName) + " { Gadget { DeploymentLimit = 1; } }");
    }
};

TEST_F(TweakCacheTest, HashesCountFromOneAndFindTheirTrees)
{
    EXPECT_EQ(TweakCache::Find(7), nullptr);
    EXPECT_TRUE(asserts.Saw("Result == H2dMap::kResult_Success")) << "an empty cache finds nothing";

    const QelPtr<Datum> a = Tree("A");
    const QelPtr<Datum> b = Tree("B");
    const uint32_t uA = TweakCache::Add(a);
    const uint32_t uB = TweakCache::Add(b);
    EXPECT_EQ(uA, 1u);
    EXPECT_EQ(uB, 2u);
    EXPECT_EQ(TweakCache::Add(a), uA) << "a tree keeps its hash";
    EXPECT_EQ(TweakCache::Find(uA), a.operator->());
    EXPECT_EQ(TweakCache::Find(uB), b.operator->());
    uint32_t uHash = 0;
    EXPECT_EQ(TweakCache::Hash(b, uHash), TweakCache::D2hMap::kResult_Success);
    EXPECT_EQ(uHash, uB);

    asserts.Clear();
    const QelPtr<Datum> unknown = Tree("C");
    uHash = 99;
    EXPECT_EQ(TweakCache::Hash(unknown, uHash), TweakCache::D2hMap::kResult_KeyNotFound);
    EXPECT_EQ(uHash, 99u) << "the output is left alone";
    EXPECT_TRUE(asserts.Saw("Result == D2hMap::kResult_Success"));
    // Emptied first so that a count of 0 shows hash 0 is looked up silently, where the unknown
    // hash 7 was reported.
    asserts.Clear();
    EXPECT_EQ(TweakCache::Find(0), nullptr);
    EXPECT_EQ(asserts.Count(), 0u) << "0 is no tree";
}

TEST_F(TweakCacheTest, RemoveReleaseAndClearEmptyTheMapsAndOnlyClearRestartsTheCount)
{
    const QelPtr<Datum> a = Tree("A");
    const QelPtr<Datum> b = Tree("B");
    TweakCache::Add(a);
    TweakCache::Add(b);
    // One reference is the local handle and one comes from each map, so a full removal must bring
    // it back to 1.
    EXPECT_EQ(a->GetRefCount(), 3u) << "held by both maps";

    EXPECT_EQ(TweakCache::Remove(a), 0u);
    EXPECT_EQ(a->GetRefCount(), 1u);
    EXPECT_EQ(TweakCache::Remove(a), TweakCache::D2hMap::kResult_KeyNotFound);
    EXPECT_EQ(TweakCache::GetCount(), 1u);

    TweakCache::Release();
    EXPECT_EQ(TweakCache::GetCount(), 0u);
    EXPECT_EQ(b->GetRefCount(), 1u);
    // Hashes 1 and 2 are spent, so the tree that once had 1 now gets 3, although the maps are
    // empty.
    EXPECT_EQ(TweakCache::Add(a), 3u) << "Release keeps the counter";

    TweakCache::Clear();
    EXPECT_EQ(TweakCache::GetCount(), 0u);
    EXPECT_EQ(TweakCache::Add(b), 1u) << "Clear restarts it";
}

}  // namespace
