/*
 * These tests pin down the tree's contract with fixed inputs: result codes, key order, ordinal
 * access, iteration, the lifetime of stored keys and values, and the exact shapes left by
 * splitting and rebalancing. The first group uses small trees of several key and value types, and
 * one test calls detached nodes with their preconditions broken and compares the captured reports.
 * The XBptreeShape fixture then builds known shapes from ascending keys, removes a chosen key and
 * compares leaf counts and root keys. After most changes of structure the checker runs too, so a
 * wrong ancestor key or size is caught along with a wrong answer.
 */
#include "XBase/XBptree.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XBase/XtsVector.h"
#include "XBase/XTempString.h"
#include "XBptreeChecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using XBptreeChecker::Check;
using XBptreeChecker::Keys;
using XBptreeChecker::LeafCounts;

namespace {

using SmallTree = XBptree<uint32_t, uint32_t, 4>;

// The results are constants of each instance, apart from the engine's registered result codes.
static_assert(SmallTree::kResult_Success == 0 && SmallTree::kResult_OutOfMemory == 1 &&
              SmallTree::kResult_KeyNotFound == 2 && SmallTree::kResult_KeyExists == 3 &&
              SmallTree::kResult_IndexOutOfRange == 4);

TEST(XBptree, EmptyTreeFindsNothing)
{
    SmallTree tree;
    // The non-zero start value lets the later check prove that failed lookups leave the output
    // alone.
    uint32_t value = 7;
    uint32_t key = 7;
    EXPECT_EQ(tree.Size(), 0u);
    EXPECT_EQ(tree.Search(1, &value), SmallTree::kResult_KeyNotFound);
    EXPECT_EQ(tree.Replace(1, 2), SmallTree::kResult_KeyNotFound);
    EXPECT_EQ(tree.Remove(1, &value), SmallTree::kResult_KeyNotFound);
    EXPECT_EQ(tree.GetAt(0, &value), SmallTree::kResult_IndexOutOfRange);
    EXPECT_EQ(tree.GetKeyAt(0, &key), SmallTree::kResult_IndexOutOfRange);
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(tree.GetRoot(), nullptr);
    SmallTree::Iterator it;
    it.Begin(tree);
    EXPECT_TRUE(it.AtEnd());
}

TEST(XBptree, InsertSearchReplaceRemove)
{
    SmallTree tree;
    ASSERT_EQ(tree.Insert(5, 50), SmallTree::kResult_Success);
    // A duplicate insert is refused and must not overwrite: the search below still finds 50, not
    // 99.
    EXPECT_EQ(tree.Insert(5, 99), SmallTree::kResult_KeyExists);
    uint32_t value = 0;
    EXPECT_EQ(tree.Search(5, &value), SmallTree::kResult_Success);
    EXPECT_EQ(value, 50u);
    // A null output turns the search into a plain test for presence.
    EXPECT_EQ(tree.Search(5, nullptr), SmallTree::kResult_Success);
    EXPECT_EQ(tree.Search(6, nullptr), SmallTree::kResult_KeyNotFound);

    EXPECT_EQ(tree.Replace(5, 51), SmallTree::kResult_Success);
    EXPECT_EQ(tree.Replace(6, 60), SmallTree::kResult_KeyNotFound);
    EXPECT_EQ(tree.Size(), 1u);

    EXPECT_EQ(tree.Remove(6, &value), SmallTree::kResult_KeyNotFound);
    EXPECT_EQ(tree.Remove(5, &value), SmallTree::kResult_Success);
    // 51 instead of 50 shows that Replace changed the stored entry itself.
    EXPECT_EQ(value, 51u);
    EXPECT_EQ(tree.GetRoot(), nullptr) << "an empty tree keeps no root leaf";
    SmallTree::Iterator it;
    it.Begin(tree);
    EXPECT_TRUE(it.AtEnd());
}

TEST(XBptree, OrdinalAccessAndIterationFollowKeyOrder)
{
    SmallTree tree;
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < 200; ++i) {
        // 7919 and 1000 share no factor, so the 200 keys can't repeat. The first ones are 0, 919
        // and 838, which makes inserts land all over the tree.
        const uint32_t key = (i * 7919u) % 1000u;  // scattered, distinct
        ASSERT_EQ(tree.Insert(key, key + 1), SmallTree::kResult_Success);
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(Check(tree), "");
    ASSERT_EQ(tree.Size(), keys.size());

    EXPECT_EQ(Keys(tree), keys);
    for (uint32_t i = 0; i < keys.size(); ++i) {
        uint32_t value = 0;
        ASSERT_EQ(tree.GetAt(i, &value), SmallTree::kResult_Success);
        EXPECT_EQ(value, keys[i] + 1);
    }
    // Size() is the first ordinal out of range, and the output must stay as it was there.
    uint32_t untouched = 0;
    EXPECT_EQ(tree.GetAt(tree.Size(), &untouched), SmallTree::kResult_IndexOutOfRange);
    EXPECT_EQ(tree.GetKeyAt(tree.Size(), &untouched), SmallTree::kResult_IndexOutOfRange);
    EXPECT_EQ(untouched, 0u);

    std::vector<uint32_t> visited;
    SmallTree::Iterator it;
    // Values are key + 1, so subtracting 1 gives back the key. AtEnd has to be asked before
    // GetValue, which needs a current leaf.
    for (it.Begin(tree); !it.AtEnd(); it.Next()) visited.push_back(it.GetValue() - 1);
    EXPECT_EQ(visited, keys);

    tree.Clear();
    EXPECT_EQ(tree.Size(), 0u);
    EXPECT_EQ(tree.GetRoot(), nullptr);
}

TEST(XBptree, KeysOrderUnsigned)
{
    // Keys with the top bit set tell the two orders apart: compared as signed numbers,
    // 0x8000000000000000 and 0xFFFFFFFFFFFFFFFF would come before 0.
    XBptree<uint64_t, int, 4> wide;
    wide.Insert(0x8000000000000000ull, 2);
    wide.Insert(0x7FFFFFFFFFFFFFFFull, 1);
    wide.Insert(0xFFFFFFFFFFFFFFFFull, 3);
    wide.Insert(0, 0);
    EXPECT_EQ(Keys(wide),
              (std::vector<uint64_t>{0, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull}));

    XBptree<uint32_t, int, 16> narrow;
    narrow.Insert(0xFFFFFFFFu, 1);
    narrow.Insert(0x80000000u, 1);
    narrow.Insert(1, 1);
    EXPECT_EQ(Keys(narrow), (std::vector<uint32_t>{1, 0x80000000u, 0xFFFFFFFFu}));
}

TEST(XBptree, TextKeysOrderByBytes)
{
    // Upper case sorts before lower case (B is 0x42, a is 0x61), and a prefix before the longer
    // text. The name starting with byte 0xC3 must come last; compared as signed chars, that byte
    // would be negative and sort ahead of the letters.
    XBptree<XString, uint32_t, 20> names;
    const char* const fixed[] = {"abc", "a", "B", "ab", "", "\xC3\xA9t\xC3\xA9", "Z", "b"};
    for (const char* text : fixed) ASSERT_EQ(names.Insert(XString(text), 1), 0u);
    EXPECT_EQ(names.Insert(XString("ab"), 2), decltype(names)::kResult_KeyExists);

    std::vector<std::string> ordered;
    for (const XString& key : Keys(names)) ordered.push_back(key.CStr());
    EXPECT_EQ(ordered, (std::vector<std::string>{"", "B", "Z", "a", "ab", "abc", "b", "\xC3\xA9t\xC3\xA9"}));

    // Enough names to split nodes; std::string orders its bytes as unsigned values too.
    std::set<std::string> model(ordered.begin(), ordered.end());
    for (uint32_t i = 0; i < 300; ++i) {
        // The numbers are distinct for i below 300 because 997 is prime, so the names differ as
        // well: a0, B940, z883 and so on. A lower-case b is not among the letters, which is why b0
        // can serve as an absent key at the end.
        const XTempString<16> text("%c%u", "aBz_"[i % 4], (i * 7919u) % 997u);
        const bool fresh = model.insert(std::string(text)).second;
        ASSERT_EQ(names.Insert(XString(text), i), fresh ? 0u : decltype(names)::kResult_KeyExists);
    }
    ASSERT_EQ(Check(names), "");
    ordered.clear();
    for (const XString& key : Keys(names)) ordered.push_back(key.CStr());
    EXPECT_EQ(ordered, std::vector<std::string>(model.begin(), model.end()));
    // B is also the start of many longer names, so the search has to match the whole text.
    EXPECT_EQ(names.Search(XString("B"), nullptr), 0u);
    EXPECT_EQ(names.Search(XString("b0"), nullptr), decltype(names)::kResult_KeyNotFound);
}

TEST(XBptree, PointerKeysOrderByAddress)
{
    struct Watcher
    {
        int id;
    };
    Watcher watchers[40];
    XBptree<Watcher*, uint32_t, 8> byWatcher;
    // Inserting from the last element down makes insertion order the reverse of address order, so
    // ordinal i can match watchers[i] only if the tree sorts by address.
    for (int i = 39; i >= 0; --i) {
        watchers[i].id = i;
        ASSERT_EQ(byWatcher.Insert(&watchers[i], i), 0u);
    }
    ASSERT_EQ(Check(byWatcher), "");
    for (uint32_t i = 0; i < 40; ++i) {
        Watcher* key = nullptr;
        ASSERT_EQ(byWatcher.GetKeyAt(i, &key), 0u);
        EXPECT_EQ(key, &watchers[i]);
    }
}

// The shape of a configuration node: a deleting destructor and a plain count after the
// virtual table, counted by QelPtr through its traits.
class Datum
{
public:
    // Nodes of one test share the caller's counter by reference, so it must outlive them.
    explicit Datum(int& destroyed) : m_destroyed(destroyed) {}
    virtual ~Datum() { ++m_destroyed; }

    // A new node belongs to nobody; the first QelPtr raises the count to 1, and dropping the last
    // one deletes the node.
    uint32_t m_nRefs = 0;

private:
    int& m_destroyed;
};

}  // namespace

// The unnamed namespace is closed around this specialisation, which has to be declared in a
// namespace enclosing its template. It must also come before the first use of QelPtr<const Datum>,
// or the general traits would be instantiated instead.
template <>
struct QelPtrTraits<const Datum>
{
    static void AddRef(const Datum* p) { ++const_cast<Datum*>(p)->m_nRefs; }
    static void Release(const Datum* p)
    {
        if (--const_cast<Datum*>(p)->m_nRefs == 0) delete p;
    }
};

namespace {

// Both equipment maps: identifier to datum and datum to identifier. The trees hold the only
// references (cores keep copies of their children's greatest keys), so a node lives exactly as
// long as its entries.
TEST(XBptree, CountedPointerKeysAndValuesLiveAsLongAsTheirEntries)
{
    int destroyed = 0;
    XBptree<QelPtr<const Datum>, uint32_t, 8> byDatum;
    XBptree<uint32_t, QelPtr<const Datum>, 8> byId;
    std::vector<const Datum*> nodes;
    for (uint32_t id = 0; id < 100; ++id) {
        const Datum* node = new Datum(destroyed);
        nodes.push_back(node);
        // The temporary QelPtr ends with this statement. From then on the entry's reference keeps
        // the node alive, which the next line relies on when it wraps the raw pointer again.
        ASSERT_EQ(byDatum.Insert(QelPtr<const Datum>(node), id), 0u);
        ASSERT_EQ(byId.Insert(id, QelPtr<const Datum>(node)), 0u);
    }
    EXPECT_EQ(destroyed, 0);
    ASSERT_EQ(Check(byDatum), "");
    // std::less gives a total order even for pointers to separate allocations, where the built-in
    // comparison promises none.
    std::sort(nodes.begin(), nodes.end(), std::less<const Datum*>());
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        QelPtr<const Datum> key;
        ASSERT_EQ(byDatum.GetKeyAt(i, &key), 0u);
        EXPECT_EQ(static_cast<const Datum*>(key), nodes[i]) << "keys in address order";
    }

    for (uint32_t id = 0; id < 100; id += 2) {
        // Declared inside the loop on purpose: after both removals this is the last reference, and
        // the node is destroyed at the end of the pass. A stale copy of the key in a core would
        // keep it alive and leave the count below 50.
        QelPtr<const Datum> node;
        ASSERT_EQ(byId.Remove(id, &node), 0u);
        ASSERT_EQ(byDatum.Remove(node, nullptr), 0u);
    }
    EXPECT_EQ(destroyed, 50);
    ASSERT_EQ(Check(byDatum), "");
    ASSERT_EQ(Check(byId), "");

    // The 50 remaining nodes survive this because byId still refers to them; clearing byId then
    // destroys them.
    byDatum.Clear();
    EXPECT_EQ(destroyed, 50);
    byId.Clear();
    EXPECT_EQ(destroyed, 100);
}

// The GUI maps keep arrays as values.
TEST(XBptree, ArrayValuesCopyInAndOut)
{
    struct Item
    {
    };
    Item items[64];
    XBptree<Item*, XtsVector<uint32_t>, 7> hashesOf;
    for (uint32_t i = 0; i < 64; ++i) {
        XtsVector<uint32_t> hashes;
        // Item i gets i % 5 + 1 hashes, so lengths run from 1 to 5. Item 4 holds 400 to 404, and
        // the check below expects five elements with 404 at the end.
        for (uint32_t h = 0; h <= i % 5; ++h) hashes.PushBack(i * 100 + h);
        ASSERT_EQ(hashesOf.Insert(&items[i], hashes), 0u);
    }
    // 22 of the 64 entries go, which makes leaves shrink and rebalance, so the surviving arrays
    // have to move between nodes intact.
    for (uint32_t i = 0; i < 64; i += 3) ASSERT_EQ(hashesOf.Remove(&items[i], nullptr), 0u);
    ASSERT_EQ(Check(hashesOf), "");
    for (uint32_t i = 1; i < 64; i += 3) {
        XtsVector<uint32_t> hashes;
        ASSERT_EQ(hashesOf.Search(&items[i], &hashes), 0u);
        ASSERT_EQ(hashes.GetTailSize(), i % 5 + 1);
        EXPECT_EQ(hashes.At(i % 5), i * 100 + i % 5);
    }
}

TEST(XBptree, RemovedAndClearedValuesAreReleased)
{
    const auto shared = std::make_shared<int>(1);
    XBptree<uint32_t, std::shared_ptr<int>, 4> tree;
    for (uint32_t i = 0; i < 100; ++i) tree.Insert(i, shared);
    // 100 entries and the local pointer make 101. A higher count would mean that a value moved to
    // a new node was left behind in its old slot as well.
    EXPECT_EQ(shared.use_count(), 101) << "splits leave no copies behind";

    std::shared_ptr<int> out;
    for (uint32_t i = 99; i >= 50; --i) tree.Remove(i, nullptr);  // always the last slot of a leaf
    for (uint32_t i = 0; i < 50; i += 2) tree.Remove(i, nullptr);
    // The first loop leaves keys 0 to 49 and the second the 25 odd ones. This removal leaves 24
    // entries and moves one reference to out, hence 1 + 24 + 1.
    tree.Remove(1, &out);
    EXPECT_EQ(shared.use_count(), 1 + 24 + 1) << "removal, borrowing and spreading leave no copies behind";
    ASSERT_EQ(Check(tree), "");

    tree.Clear();
    out.reset();
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(XBptree, BrokenNodePreconditionsReportAndGoOn)
{
    using Tree = XBptree<uint32_t, uint32_t, 4>;
    QelAssertCapture capture;

    Tree::Leaf left, right;
    // Linking the two leaves by hand breaks a rule of Insert: a leaf may be empty only while it
    // has no neighbours. The call reports this and still stores the entry.
    left.m_next = &right;
    right.m_prev = &left;
    EXPECT_EQ(left.Remove(1, nullptr), Tree::kResult_KeyNotFound);
    Tree::Spares spares;
    EXPECT_EQ(left.Insert(1, 1, spares), Tree::kResult_Success);
    Tree::Core core;
    EXPECT_EQ(core.Remove(1, nullptr), Tree::kResult_KeyNotFound);
    EXPECT_EQ(core.Insert(1, 1, spares), Tree::kResult_KeyNotFound);
    // An iterator on which Begin was never called has no leaf; GetValue reports that and returns a
    // zero value, and Next reports it and returns.
    Tree::Iterator end;
    EXPECT_EQ(end.GetValue(), 0u);
    end.Next();

    // One report for each faulty call, in call order: leaf removal, leaf insert, core removal,
    // core insert, GetValue, Next.
    const std::vector<std::string> expected{
        "Node::m_count > 0",
        "((m_next == 0) && (m_prev == 0)) || (Node::m_count > 0)",
        "Node::m_count > 0",
        "Node::m_count > 0",
        "m_leaf != 0",
        "m_leaf != 0",
    };
    const auto entries = capture.Entries();
    // Must be fatal, since the loop indexes entries by the expected length.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].condition, expected[i]);
        EXPECT_EQ(entries[i].file, "XBptree");
    }
}

// Shapes built by ascending inserts of the keys 10, 20, 30, ...: the last leaf splits into N and
// N+1 entries each time it overflows, so 2N+1+m*N keys fill m+1 leaves of N and a last of N+1.
template <class Order>
class XBptreeShape : public ::testing::Test
{
protected:
    static constexpr uint32_t N = Order::value;
    using Tree = XBptree<uint32_t, uint32_t, N>;

    // The gaps of 10 leave room for a key between two neighbours: KeyOf(0) - 5 is 5 and becomes
    // the new smallest key.
    static uint32_t KeyOf(uint32_t ordinal) { return 10 * (ordinal + 1); }

    // The shapes described above hold only if the tree is empty at the start.
    void FillAscending(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(m_tree.Insert(KeyOf(i), KeyOf(i) + 1), 0u);
    }

    // The first key of leaf `leaf` in a tree whose leaves before it hold N keys each.
    static uint32_t FirstKeyOfLeaf(uint32_t leaf) { return KeyOf(leaf * N); }

    // The cast is valid only while the root is a core, so the tree must hold more than one leaf.
    // Fetch the root again after a change, since a removal or Clear can replace it.
    const typename Tree::Core& Root() { return static_cast<const typename Tree::Core&>(*m_tree.GetRoot()); }

    Tree m_tree;
};

TYPED_TEST_SUITE(XBptreeShape, XBptreeChecker::Orders);

TYPED_TEST(XBptreeShape, AscendingFillSplitsRootIntoLeavesOfNAndNPlusOne)
{
    constexpr uint32_t N = TestFixture::N;
    this->FillAscending(2 * N);
    ASSERT_TRUE(this->m_tree.GetRoot()->IsLeaf());
    ASSERT_EQ(this->m_tree.Insert(this->KeyOf(2 * N), 0), 0u);
    ASSERT_EQ(Check(this->m_tree), "");
    ASSERT_FALSE(this->m_tree.GetRoot()->IsLeaf());
    const auto& root = this->Root();
    EXPECT_EQ(root.m_count, 2u);
    EXPECT_EQ(root.m_size, 2 * N + 1);
    // A core stores the greatest key of each child. With N = 4 the ninth key, 90, splits the leaf
    // into 10 to 40 and 50 to 90, so the root keys are 40 and 90.
    EXPECT_EQ(root.m_keys[0], this->KeyOf(N - 1));
    EXPECT_EQ(root.m_keys[1], this->KeyOf(2 * N));
    EXPECT_EQ(LeafCounts(this->m_tree), (std::vector<uint32_t>{N, N + 1}));
}

TYPED_TEST(XBptreeShape, LeafBorrowsFromTheLeftWhenBothNeighboursCanLend)
{
    constexpr uint32_t N = TestFixture::N;
    this->FillAscending(3 * N + 1);
    ASSERT_EQ(this->m_tree.Insert(this->KeyOf(0) - 5, 0), 0u);  // leaves N+1, N, N+1
    ASSERT_EQ(LeafCounts(this->m_tree), (std::vector<uint32_t>{N + 1, N, N + 1}));

    // With N = 4 the leaves hold 5, 4 and 5 keys. Removing 50 leaves three in the middle, and
    // although both sides could lend, 40 comes from the left, whose greatest key is now 30, or
    // KeyOf(N - 2).
    ASSERT_EQ(this->m_tree.Remove(this->FirstKeyOfLeaf(1), nullptr), 0u);
    ASSERT_EQ(Check(this->m_tree), "");
    EXPECT_EQ(LeafCounts(this->m_tree), (std::vector<uint32_t>{N, N, N + 1}));
    EXPECT_EQ(this->Root().m_keys[0], this->KeyOf(N - 2)) << "the left leaf lent its greatest key";
}

TYPED_TEST(XBptreeShape, LeafBetweenNeighboursOfNSpreadsAndDisappears)
{
    constexpr uint32_t N = TestFixture::N;
    this->FillAscending(3 * N + 1);
    ASSERT_EQ(this->m_tree.Remove(this->KeyOf(3 * N), nullptr), 0u);
    ASSERT_EQ(LeafCounts(this->m_tree), (std::vector<uint32_t>{N, N, N}));

    ASSERT_EQ(this->m_tree.Remove(this->FirstKeyOfLeaf(1), nullptr), 0u);
    ASSERT_EQ(Check(this->m_tree), "");
    // No neighbour can lend without falling below N, so the N - 1 remaining entries are shared
    // out. With N = 4, 60 goes left and 70 and 80 go right, which gives leaves of 5 and 6 and a
    // first root key of 60.
    const uint32_t toLeft = (N - 1) / 2;
    EXPECT_EQ(LeafCounts(this->m_tree), (std::vector<uint32_t>{N + toLeft, N + (N - 1 - toLeft)}));
    EXPECT_EQ(this->Root().m_keys[0], this->KeyOf(N + toLeft));
}

// 2N^2+N+1 ascending keys overflow the root core: a root over a core of N leaves and a core of
// N+1 leaves, every leaf of N but the last. Rebalancing at the boundary between the two cores
// crosses parents; the checker proves the keys and sizes of every ancestor exact afterwards.
TYPED_TEST(XBptreeShape, RebalancingAcrossParentsKeepsAncestorsExact)
{
    constexpr uint32_t N = TestFixture::N;
    const uint32_t firstOfRight = this->FirstKeyOfLeaf(N);  // first leaf of the second core
    const uint32_t lastOfLeft = this->KeyOf(N * N - 1);     // greatest key of the first core
    struct Case
    {
        const char* name;
        uint32_t extra;   // key inserted first, 0 for none
        uint32_t remove;  // key whose removal underflows a leaf at the boundary
        uint32_t leftCoreGreatest;
        uint32_t leftCoreSize;
    };
    // With N = 4 the first core ends at 160 and the second starts at 170. Case one adds 155 and
    // removes 170: 160 moves right and the left core ends at 155. Case two adds 175 and removes
    // 130: 170 moves left. Case three removes 170 and spreads 180, 190 and 200, so 180 joins the
    // left core, which grows to 17 entries.
    const Case cases[] = {
        {"first leaf of a core borrows from the last leaf of the previous core", lastOfLeft - 5, firstOfRight,
         lastOfLeft - 5, N * N},
        {"last leaf of a core borrows from the first leaf of the next core", firstOfRight + 5,
         this->FirstKeyOfLeaf(N - 1), firstOfRight, N * N},
        {"first leaf of a core spreads into the previous core", 0, firstOfRight,
         this->KeyOf(N * N + (N - 1) / 2), N * N + (N - 1) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->m_tree.Clear();
        this->FillAscending(2 * N * N + N + 1);
        const auto& root = this->Root();
        ASSERT_EQ(root.m_count, 2u);
        ASSERT_EQ(root.m_children[0]->m_count, N);
        // Zero can stand for no extra key because the keys start at 10.
        if (c.extra) {
            ASSERT_EQ(this->m_tree.Insert(c.extra, 0), 0u);
        }

        ASSERT_EQ(this->m_tree.Remove(c.remove, nullptr), 0u);
        ASSERT_EQ(Check(this->m_tree), "");
        EXPECT_EQ(this->Root().m_keys[0], c.leftCoreGreatest);
        EXPECT_EQ(this->Root().m_children[0]->m_size, c.leftCoreSize);
    }
}

TYPED_TEST(XBptreeShape, RemovingDownToOneChildMakesItTheRoot)
{
    constexpr uint32_t N = TestFixture::N;
    this->FillAscending(2 * N + 1);
    // With N = 4 the leaves hold 4 and 5. Removing 10 borrows 50 from the right; removing 20
    // leaves 3 and 4, which merge into one leaf of 7, or 2N - 1. The bound of N + 1 stops the loop
    // if that merge never comes.
    for (uint32_t i = 0; i < N + 1 && !this->m_tree.GetRoot()->IsLeaf(); ++i)
        ASSERT_EQ(this->m_tree.Remove(this->KeyOf(i), nullptr), 0u);
    ASSERT_EQ(Check(this->m_tree), "");
    EXPECT_TRUE(this->m_tree.GetRoot()->IsLeaf());
    EXPECT_EQ(this->m_tree.Size(), 2 * N - 1);
}

}  // namespace
