#include "XBase/XBptree.h"
#include "XBptreeChecker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <new>
#include <vector>

// This test program's nothrow allocations can be made to fail on demand, the way a node
// allocation fails when memory runs out.
namespace {
int g_allocationsBeforeFailure = -1;  // negative: none fails
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_allocationsBeforeFailure == 0) return nullptr;
    if (g_allocationsBeforeFailure > 0) --g_allocationsBeforeFailure;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

// From now on, `count` nothrow allocations succeed and every later one fails.
class AllocationLimit
{
public:
    explicit AllocationLimit(int count) { g_allocationsBeforeFailure = count; }
    ~AllocationLimit() { g_allocationsBeforeFailure = -1; }
};

// Each insertion is first tried with every smaller allocation budget than it needs, so that
// memory runs out at each of its node allocations in turn: the first leaf, split siblings at
// every level and the new root. A failed insertion reports it and leaves the tree as it was.
template <uint32_t N>
void InsertUnderEveryBudget(const std::vector<uint32_t>& keys)
{
    using Tree = XBptree<uint32_t, uint32_t, N>;
    Tree tree;
    std::map<uint32_t, uint32_t> model;
    int deepestFailure = 0;
    for (const uint32_t key : keys) {
        for (int budget = 0;; ++budget) {
            uint32_t result;
            {
                AllocationLimit limit(budget);
                result = tree.Insert(key, key + 1);
            }
            if (result == Tree::kResult_Success) break;
            ASSERT_EQ(result, Tree::kResult_OutOfMemory);
            deepestFailure = std::max(deepestFailure, budget);
            ASSERT_EQ(XBptreeChecker::Check(tree), "");
            ASSERT_EQ(tree.Search(key, nullptr), Tree::kResult_KeyNotFound);
            ASSERT_EQ(tree.Size(), model.size());
        }
        model.emplace(key, key + 1);
        {
            AllocationLimit none(0);
            ASSERT_EQ(tree.Insert(key, 0), Tree::kResult_KeyExists) << "a present key needs no allocation";
        }
    }
    ASSERT_EQ(XBptreeChecker::Check(tree), "");
    std::vector<uint32_t> expected;
    for (const auto& entry : model) expected.push_back(entry.first);
    EXPECT_EQ(XBptreeChecker::Keys(tree), expected);
    EXPECT_GE(deepestFailure, 2) << "some insertion split a leaf, a core and the root";
}

TEST(XBptreeAllocation, FailedInsertLeavesTreeAsItWas)
{
    std::vector<uint32_t> ascending(200);
    for (uint32_t i = 0; i < ascending.size(); ++i) ascending[i] = i;
    InsertUnderEveryBudget<4>(ascending);

    std::vector<uint32_t> scattered(300);
    for (uint32_t i = 0; i < scattered.size(); ++i) scattered[i] = (i * 7919u) % 1009u;
    InsertUnderEveryBudget<4>(scattered);
    InsertUnderEveryBudget<7>(scattered);
}

}  // namespace
