/*
 * Random inserts, removals, replacements and searches go both to the tree and to a std::map that
 * models the right answers. Mirror keeps the two in step, along with a vector of the present keys
 * from which it draws victims for removal. The typed test favours inserts until a target size is
 * reached, then removals until nothing is left, and does this twice on the same tree. A failed
 * ASSERT leaves just the helper it stands in, so the test asks for fatal failures after each step.
 */
#include "XBase/XBptree.h"
#include "XBptreeChecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace {

// Drives a tree and a std::map with the same random operations, with fixed seeds, and compares
// every result; the invariant checker runs often enough to catch a fault near where it arises.
template <uint32_t N>
class Mirror
{
public:
    using Tree = XBptree<uint32_t, uint32_t, N>;

    Mirror(uint32_t seed, uint32_t keyRange) : m_rng(seed), m_keyRange(keyRange) {}

    // One random operation; inserts take `insertPercent` of them.
    void Step(uint32_t insertPercent)
    {
        const uint32_t roll = Random(100);
        // With insertPercent 70, rolls 0 to 69 insert, 70 to 91 remove a present key (70 + 30 * 3
        // / 4 = 92) and 92 to 99 probe. With 30 the two bounds are 30 and 82. A removal roll on an
        // empty model becomes a probe.
        if (roll < insertPercent)
            Insert(Random(m_keyRange));
        else if (roll < insertPercent + (100 - insertPercent) * 3 / 4 && !m_present.empty())
            RemovePresent();
        else
            Probe(Random(m_keyRange));

        // The interval grows with the model: below 256 entries the check follows each step, at
        // 2000 entries every eighth one (1 + 7).
        if (++m_steps % (1 + m_model.size() / 256) == 0) {
            ASSERT_EQ(XBptreeChecker::Check(m_tree), "");
        }
        if (m_steps % 64 == 0 && !m_model.empty()) CheckOrdinal(Random(static_cast<uint32_t>(m_model.size())));
    }

    // Every entry, in order, through GetKeyAt, GetAt and the iterator.
    void CheckAll()
    {
        ASSERT_EQ(XBptreeChecker::Check(m_tree), "");
        ASSERT_EQ(m_tree.Size(), m_model.size());
        typename Tree::Iterator it;
        it.Begin(m_tree);
        uint32_t index = 0;
        for (const auto& [key, value] : m_model) {
            uint32_t k = 0, v = 0;
            ASSERT_EQ(m_tree.GetKeyAt(index, &k), Tree::kResult_Success);
            ASSERT_EQ(m_tree.GetAt(index, &v), Tree::kResult_Success);
            ASSERT_EQ(k, key);
            ASSERT_EQ(v, value);
            ASSERT_FALSE(it.AtEnd());
            ASSERT_EQ(it.GetValue(), value);
            it.Next();
            ++index;
        }
        EXPECT_TRUE(it.AtEnd());
        EXPECT_EQ(m_tree.GetAt(index, nullptr), Tree::kResult_IndexOutOfRange);
    }

    size_t Size() const { return m_model.size(); }
    const Tree& GetTree() const { return m_tree; }

private:
    // The distribution includes both ends, hence bound - 1. A bound of 0 would wrap to the full
    // 32-bit range, so callers must rule it out.
    uint32_t Random(uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(m_rng); }

    void Insert(uint32_t key)
    {
        // The product wraps modulo 2^32, and its odd factor gives different keys different values,
        // so a value fetched from the wrong entry shows up.
        const uint32_t value = key * 2654435761u;
        const bool fresh = m_model.emplace(key, value).second;
        ASSERT_EQ(m_tree.Insert(key, value), fresh ? Tree::kResult_Success : Tree::kResult_KeyExists);
        if (fresh) m_present.push_back(key);
    }

    void RemovePresent()
    {
        const uint32_t at = Random(static_cast<uint32_t>(m_present.size()));
        const uint32_t key = m_present[at];
        // The last key fills the gap, which keeps removal constant-time; the order of m_present
        // carries no meaning.
        m_present[at] = m_present.back();
        m_present.pop_back();
        uint32_t value = 0;
        ASSERT_EQ(m_tree.Remove(key, &value), Tree::kResult_Success);
        ASSERT_EQ(value, m_model[key]);
        m_model.erase(key);
    }

    // A key that may be absent: search, replace or remove it.
    void Probe(uint32_t key)
    {
        const auto found = m_model.find(key);
        const uint32_t expected = found != m_model.end() ? Tree::kResult_Success : Tree::kResult_KeyNotFound;
        uint32_t value = 0;
        switch (Random(3)) {
        case 0:
            ASSERT_EQ(m_tree.Search(key, &value), expected);
            if (found != m_model.end()) {
                ASSERT_EQ(value, found->second);
            }
            break;
        case 1:
            ASSERT_EQ(m_tree.Replace(key, key + 7), expected);
            if (found != m_model.end()) found->second = key + 7;
            break;
        default:
            ASSERT_EQ(m_tree.Remove(key, &value), expected);
            if (found != m_model.end()) {
                ASSERT_EQ(value, found->second);
                m_model.erase(found);
                m_present.erase(std::find(m_present.begin(), m_present.end(), key));
            }
        }
    }

    void CheckOrdinal(uint32_t index)
    {
        const auto& [key, value] = *std::next(m_model.begin(), index);
        uint32_t k = 0, v = 0;
        ASSERT_EQ(m_tree.GetKeyAt(index, &k), Tree::kResult_Success);
        ASSERT_EQ(m_tree.GetAt(index, &v), Tree::kResult_Success);
        ASSERT_EQ(k, key);
        ASSERT_EQ(v, value);
    }

    std::mt19937 m_rng;
    uint32_t m_keyRange;
    Tree m_tree;
    std::map<uint32_t, uint32_t> m_model;
    std::vector<uint32_t> m_present;  // the model's keys, unordered, for picking one at random
    uint64_t m_steps = 0;
};

template <class Order>
class XBptreeRandom : public ::testing::Test
{
};

TYPED_TEST_SUITE(XBptreeRandom, XBptreeChecker::Orders);

// Twice up to a size that gives the tree three or more levels, and down to empty again.
TYPED_TEST(XBptreeRandom, MatchesStdMapWhileGrowingAndShrinking)
{
    constexpr uint32_t N = TypeParam::value;
    const uint32_t target = std::max(2000u, 160 * N);
    // With twice as many possible keys as the target, an insert meets a present key at most about
    // half the time. Even then 100 steps add some 35 entries and remove about 23, so the growing
    // loop comes to its end.
    Mirror<N> mirror(20240 + N, 2 * target);
    for (int cycle = 0; cycle < 2; ++cycle) {
        while (mirror.Size() < target) {
            mirror.Step(70);
            if (this->HasFatalFailure()) return;
        }
        mirror.CheckAll();
        ASSERT_GE(XBptreeChecker::Height(mirror.GetTree()), 3);
        while (mirror.Size() > 0) {
            mirror.Step(30);
            if (this->HasFatalFailure()) return;
        }
        mirror.CheckAll();
        EXPECT_EQ(mirror.GetTree().GetRoot(), nullptr);
    }
}

}  // namespace
