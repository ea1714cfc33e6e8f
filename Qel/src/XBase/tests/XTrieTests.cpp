/*
 * The tests store pointers to named items in a trie and check lookups, removals and the
 * bookkeeping of nodes underneath. The trie gets an item's key through the GetName specialisation,
 * and the items stay owned by the test. CountingTrie makes the node calls reachable and counts
 * released items, so a test can tell that a removal both let go of the item and gave back its
 * nodes.
 */
#include "xtl/XTrie"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Named
{
    std::string name;
};

}  // namespace

namespace xtl {
// The specialisation has to stand before the first use that would instantiate the general template
// for Named. The returned pointer leads into the item's own string, so the name must not change
// while the text is in use.
template <>
const char* GetName(const Named* pItem)
{
    return pItem->name.c_str();
}
}  // namespace xtl

namespace {

// Opens the node interface and counts the items the trie lets go of.
class CountingTrie : public xtl::XTrie<Named>
{
public:
    using XTrie::AllocateNode;
    using XTrie::FreeNode;
    using XTrie::GetNode;

    int releases = 0;

protected:
    void ReleaseNodeItem(Node* pNode) override
    {
        // Counted before the base call, while the node still shows whether it holds an item. Nodes
        // that are only part of a path do not count.
        if (pNode->pItem) ++releases;
        XTrie::ReleaseNodeItem(pNode);
    }
};

class XTrieTest : public ::testing::Test
{
protected:
    Named* Found(const char* name)
    {
        // A non-null start value exposes a Find that reports a miss but leaves the output
        // untouched: any result other than S_OK must set it to null.
        static Named stale{"stale"};
        Named* pItem = &stale;
        const HRESULT hr = trie.Find(name, pItem);
        EXPECT_EQ(hr == S_OK, pItem != nullptr) << name;
        return pItem;
    }

    CountingTrie trie;
};

// Case is folded and the accepted punctuation marks count as one character, so "Big.Gun" and "big
// gun" collide and the second insert fails. A character outside the alphabet, such as $, gives
// E_FAIL, whereas a valid name that is not stored gives S_FALSE. The empty name is a legal key.
TEST_F(XTrieTest, NamesMatchIgnoringCaseAndWhichPunctuation)
{
    Named gun{"Big.Gun"};
    Named same{"big gun"};
    Named cash{"Cash$"};
    Named empty{""};
    EXPECT_EQ(trie.Insert(&gun), S_OK);
    EXPECT_EQ(trie.Insert(&same), E_FAIL);
    EXPECT_EQ(trie.Insert(&cash), E_FAIL);
    EXPECT_EQ(trie.Insert(&empty), S_OK);
    EXPECT_EQ(trie.GetItemCount(), 2u);

    struct Case
    {
        const char* name;
        HRESULT result;
        Named* item;
    };
    const Case cases[] = {
        {"BIG_GUN", S_OK, &gun}, {"big/gun", S_OK, &gun}, {"Big", S_FALSE, nullptr},
        {"Big.Guns", S_FALSE, nullptr}, {"Big$Gun", E_FAIL, nullptr}, {"", S_OK, &empty},
        {"\x80", E_FAIL, nullptr}, {"Gun", S_FALSE, nullptr},
    };
    for (const Case& c : cases) {
        // Starts at an item that was never stored, so a null afterwards proves that the call
        // cleared it, even on E_FAIL.
        Named* pItem = &cash;
        EXPECT_EQ(trie.Find(c.name, pItem), c.result) << c.name;
        EXPECT_EQ(pItem, c.item) << c.name;
    }
}

TEST_F(XTrieTest, RemovingTheOnlyNameFreesItsWholePathAndRemakesTheRoot)
{
    Named abc{"abc"};
    trie.Insert(&abc);
    // The root and one node for each of the three letters. The peak counts below keep these values
    // after the nodes are freed.
    EXPECT_EQ(trie.GetNodeCount(), 4u);

    EXPECT_EQ(trie.Remove("ABC"), S_OK);
    EXPECT_EQ(trie.releases, 1);
    EXPECT_EQ(trie.GetItemCount(), 0u);
    EXPECT_EQ(trie.GetNodeCount(), 1u);
    EXPECT_EQ(trie.GetPeakNodeCount(), 4u);
    EXPECT_EQ(trie.GetPeakItemCount(), 1u);
    EXPECT_EQ(Found("abc"), nullptr);

    EXPECT_EQ(trie.Insert(&abc), S_OK);
    EXPECT_EQ(Found("abc"), &abc);
}

TEST_F(XTrieTest, RemovePrunesOnlyWhatNoOtherNameNeeds)
{
    Named a{"a"}, ab{"ab"}, abc{"abc"}, abd{"abd"};
    // The four names share their beginnings: the root, a, b, c and d make five nodes.
    for (Named* p : {&a, &ab, &abc, &abd}) trie.Insert(p);
    EXPECT_EQ(trie.GetNodeCount(), 5u);

    struct Case
    {
        const char* name;
        HRESULT result;
        uint32_t nodesAfter;
    };
    const Case cases[] = {
        {"abcd", S_FALSE, 5},  // a stored name with more after it
        {"ab$", E_FAIL, 5},
        {"ab", S_OK, 5},       // its node still leads to abc and abd
        {"ab", S_FALSE, 5},
        {"abc", S_OK, 4},      // b stays for abd
        {"abd", S_OK, 2},      // b goes, a keeps its item
        {"a", S_OK, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trie.Remove(c.name), c.result) << c.name;
        EXPECT_EQ(trie.GetNodeCount(), c.nodesAfter) << c.name;
    }
    EXPECT_EQ(trie.GetItemCount(), 0u);
    EXPECT_EQ(trie.releases, 4);
}

TEST_F(XTrieTest, NodesComeFromBanksLowestFirst)
{
    // The root holds handle 0.
    for (uint32_t expected = 1; expected < CountingTrie::kNodesPerBank; ++expected)
        ASSERT_EQ(trie.AllocateNode(), expected);
    // Bank 0 is full at this point, with the root and the handles from the loop, so the next
    // handle is the first of a new bank.
    EXPECT_EQ(trie.AllocateNode(), CountingTrie::kNodesPerBank);  // opens bank 1

    Named item{"x"};
    // Attached by hand, so that freeing the node has an item to release. The freed handle 5 is
    // then preferred to free ones in bank 1, and it must come back without the old item.
    trie.GetNode(5)->pItem = &item;
    trie.FreeNode(5);
    EXPECT_EQ(trie.releases, 1);
    EXPECT_EQ(trie.AllocateNode(), 5u);
    EXPECT_EQ(trie.GetNode(5)->pItem, nullptr);
}

TEST_F(XTrieTest, BadHandlesAreReportedAndAnsweredWithNull)
{
    QelAssertCapture capture;
    struct Case
    {
        uint32_t handle;
        const char* condition;
    };
    // In order: the first handle behind the last bank, the first handle of a bank that was never
    // opened, and a free handle in the bank that holds the root.
    const Case cases[] = {
        {CountingTrie::kMaxBanks * CountingTrie::kNodesPerBank, "uBank < kMaxBanks"},
        {2 * CountingTrie::kNodesPerBank, "m_ppBanks[ uBank ]"},
        {1, "!m_ppBanks[ uBank ]->GetFreeFlag( uIndex )"},
    };
    for (const Case& c : cases) {
        capture.Clear();
        EXPECT_EQ(trie.GetNode(c.handle), nullptr);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].condition, c.condition);
        EXPECT_EQ(capture.Entries()[0].file, "XTrie");
    }
}

TEST_F(XTrieTest, RunningOutOfNodesFailsWithoutLeavingTheBanks)
{
    QelAssertCapture capture;
    const uint32_t allNodes = CountingTrie::kMaxBanks * CountingTrie::kNodesPerBank;
    // One node per letter plus the root makes allNodes + 1. The insert fails at the last letter,
    // and the nodes made on the way stay allocated, but no item is stored or counted.
    Named longest{std::string(allNodes, 'a')};  // needs one node more than the banks hold
    EXPECT_EQ(trie.Insert(&longest), E_FAIL);
    EXPECT_EQ(trie.GetNodeCount(), allNodes);
    EXPECT_TRUE(capture.Saw("pBank && \"You've run out of nodes!\""));
    EXPECT_EQ(Found(longest.name.c_str()), nullptr);
    EXPECT_EQ(trie.GetItemCount(), 0u);
}

}  // namespace
