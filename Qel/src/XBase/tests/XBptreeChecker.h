/*
 * Gives the B+ tree tests a structural check and a few ways to look at a tree's shape. Check runs
 * a fresh Checker, which goes breadth first from the root: it checks the nodes of a level, gathers
 * their children as the next level, and compares the sibling links with the gathered order. The
 * order matters, as later steps cast nodes and read keys on the strength of earlier ones.
 * LeafCounts, Height and Keys assume a sound tree and check nothing themselves.
 */
#pragma once
// Walks an XBptree level by level and names the first broken invariant.

#include "XBase/XBptree.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace XBptreeChecker {

// The orders the tests run every tree shape with: those of the program's maps.
template <uint32_t V>
struct Order
{
    // Wraps the number in a type, since a gtest type list takes only types.
    static constexpr uint32_t value = V;
};

using Orders = ::testing::Types<Order<4>, Order<7>, Order<8>, Order<16>, Order<27>>;

// Holds the position being checked and the first fault, so one instance serves one Run.
template <class K, class V, uint32_t N>
class Checker
{
public:
    using Tree = XBptree<K, V, N>;
    using Node = typename Tree::Node;
    using Leaf = typename Tree::Leaf;
    using Core = typename Tree::Core;

    // Empty when the tree is sound, else a description of the first fault found.
    std::string Run(const Tree& tree)
    {
        const Node* root = tree.GetRoot();
        if (!root) return tree.Size() == 0 ? "" : "no root but a size";
        // The whole level is kept in key order, so neighbours under different parents sit side by
        // side for CheckLinks.
        std::vector<const Node*> level{root};
        for (int depth = 0; !level.empty(); ++depth) {
            std::vector<const Node*> below;
            for (size_t j = 0; j < level.size(); ++j) {
                Where(depth, j);
                CheckNode(*level[j], depth == 0, level[0]->IsLeaf(), below);
                if (!m_fault.empty()) return m_fault;
            }
            // Comes after every node of the level has passed, because it relies on them being of
            // one kind and having at least one key.
            CheckLinks(level, depth);
            if (!m_fault.empty()) return m_fault;
            level.swap(below);
        }
        // Each core's size was matched with the sum over its children, so the root's size is by
        // now the number of entries in the leaves.
        if (tree.Size() != root->m_size) return "tree size differs from root size";
        return "";
    }

private:
    static bool Less(const K& a, const K& b) { return XBptreeKeyOrder<K>::Less(a, b); }
    // Built from Less alone, so a key type needs an order but no operator==.
    static bool Equal(const K& a, const K& b) { return !Less(a, b) && !Less(b, a); }

    void Where(int depth, size_t index)
    {
        m_depth = depth;
        m_index = index;
    }

    void Fail(const char* what)
    {
        // Keeps the first fault: later ones are often only its consequences.
        if (!m_fault.empty()) return;
        std::ostringstream s;
        s << "level " << m_depth << " node " << m_index << ": " << what;
        m_fault = s.str();
    }

    void CheckNode(const Node& node, bool isRoot, bool levelIsLeaves, std::vector<const Node*>& below)
    {
        if (node.IsLeaf() != levelIsLeaves) return Fail("leaves and cores mixed on one level");
        if (node.m_refs != 1) return Fail("reference count is not 1");
        // A root may be nearly empty: one entry as a leaf, two children as a core. Other nodes
        // must be at least half full, so for N = 4 they hold 4 to 8.
        const uint32_t least = isRoot ? (node.IsLeaf() ? 1 : 2) : N;
        if (node.m_count < least || node.m_count > 2 * N) return Fail("fill out of bounds");
        // The count is already known to be at most 2 * N here, which keeps these reads within the
        // keys of the node.
        for (uint32_t i = 1; i < node.m_count; ++i)
            if (!Less(node.m_keys[i - 1], node.m_keys[i])) return Fail("keys not strictly ascending");
        if (node.IsLeaf()) {
            if (node.m_size != node.m_count) Fail("leaf size differs from its count");
            return;
        }
        const Core& core = static_cast<const Core&>(node);
        uint32_t size = 0;
        // Goes over all slots and not just m_count, so a child left behind by a removal or a merge
        // is found too.
        for (uint32_t i = 0; i < Tree::kSlots; ++i) {
            const Node* child = core.m_children[i].Get();
            if (i >= core.m_count) {
                if (child) return Fail("child slot past the count is not null");
                continue;
            }
            if (!child) return Fail("missing child");
            // The child gets its full check only on the next level, but the comparison below
            // already needs it to have a key.
            if (child->m_count == 0) return Fail("empty child");
            // For children with keys 1 3 and 5 8, the core's keys must be 3 and 8. A search relies
            // on this to choose its child.
            if (!Equal(core.m_keys[i], child->Greatest())) return Fail("key is not the greatest key of its child");
            size += child->m_size;
            below.push_back(child);
        }
        if (size != core.m_size) Fail("size is not the sum of the children's sizes");
    }

    // A template because the links are read through the concrete type, Leaf or Core.
    template <class T>
    void CheckLinksOf(const std::vector<const Node*>& level, int depth)
    {
        for (size_t j = 0; j < level.size(); ++j) {
            Where(depth, j);
            const T& node = static_cast<const T&>(*level[j]);
            // Null is expected at both ends of the level and nowhere else, so the links must also
            // cross from one parent's children to the next parent's.
            const Node* prev = j > 0 ? level[j - 1] : nullptr;
            const Node* next = j + 1 < level.size() ? level[j + 1] : nullptr;
            if (node.m_prev != prev) return Fail("m_prev is not the previous node of the level");
            if (node.m_next != next) return Fail("m_next is not the next node of the level");
            // Together with the ascending keys inside each node, this puts the whole level in
            // strict order.
            if (next && !Less(node.Greatest(), next->m_keys[0])) return Fail("level not in key order");
        }
    }

    void CheckLinks(const std::vector<const Node*>& level, int depth)
    {
        // One look at the first node is enough: CheckNode has refused levels that mix the two
        // kinds.
        if (level[0]->IsLeaf())
            CheckLinksOf<Leaf>(level, depth);
        else
            CheckLinksOf<Core>(level, depth);
    }

    int m_depth = 0;
    size_t m_index = 0;
    // Empty as long as no fault has been found.
    std::string m_fault;
};

template <class K, class V, uint32_t N>
std::string Check(const XBptree<K, V, N>& tree)
{
    return Checker<K, V, N>().Run(tree);
}

// The entry counts of the leaves, in list order.
template <class K, class V, uint32_t N>
std::vector<uint32_t> LeafCounts(const XBptree<K, V, N>& tree)
{
    using Tree = XBptree<K, V, N>;
    std::vector<uint32_t> counts;
    // Goes down the first children to the leftmost leaf and then follows m_next. An empty tree has
    // no root, and the result is empty.
    const typename Tree::Node* node = tree.GetRoot();
    while (node && !node->IsLeaf()) node = static_cast<const typename Tree::Core*>(node)->m_children[0].Get();
    for (auto* leaf = static_cast<const typename Tree::Leaf*>(node); leaf; leaf = leaf->m_next)
        counts.push_back(leaf->m_count);
    return counts;
}

// The number of levels, 0 for an empty tree.
template <class K, class V, uint32_t N>
int Height(const XBptree<K, V, N>& tree)
{
    int height = 0;
    // Follows first children only, which is enough because all leaves of a sound tree lie on one
    // level. A root that is a leaf gives 1.
    for (auto* node = tree.GetRoot(); node; ++height) {
        if (node->IsLeaf()) return height + 1;
        node = static_cast<const typename XBptree<K, V, N>::Core*>(node)->m_children[0].Get();
    }
    return height;
}

// The keys in ordinal order, read with GetKeyAt.
template <class K, class V, uint32_t N>
std::vector<K> Keys(const XBptree<K, V, N>& tree)
{
    // Sized up front, so K must be default constructible; ordinals run from 0 to Size() - 1.
    std::vector<K> keys(tree.Size());
    for (uint32_t i = 0; i < keys.size(); ++i) tree.GetKeyAt(i, &keys[i]);
    return keys;
}

}  // namespace XBptreeChecker
