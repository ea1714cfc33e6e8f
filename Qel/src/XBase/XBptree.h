#pragma once
// XBptree<K, V, N>: the engine's ordered map of unique keys, a B+-tree whose minimum fill is N.
//
// - A node other than the root holds N to 2N entries between operations. Every node has room for
//   2N+1, so an insertion may overfill a node by one before it splits.
// - Every node counts the entries below it (m_size): GetAt finds an ordinal position in one descent.
// - The nodes of each level, leaves and inner nodes alike, form one doubly linked list in key order
//   that runs across parent boundaries. After a removal a node borrows from or spreads into these
//   neighbours even when another parent owns them; the iterator walks the leaf list.
// - An inner node (a core) keeps for each child the greatest key of that child's subtree.
//
// K needs default construction, copying and a strict order (XBptreeKeyOrder); V needs default
// construction and copying. Node reference counts are plain integers: a tree and its nodes are
// used by one thread at a time.

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

// The key order of XBptree: numeric order for the (unsigned) integer keys, address order for
// pointers. Key types with another order specialise it. Two keys are equal when neither is less than the other.
template <class K>
struct XBptreeKeyOrder
{
    static bool Less(const K& a, const K& b) { return std::less<K>()(a, b); }
};

// Text keys follow XString::Compare: bytes as unsigned values, case-sensitive ('B' before 'a'),
// a text before every longer text that begins with it.
template <>
struct XBptreeKeyOrder<XString>
{
    static bool Less(const XString& a, const XString& b) { return a.Compare(b.CStr()) < 0; }
};

// Counted pointers order by the address of the object they hold.
template <class T>
struct XBptreeKeyOrder<QelPtr<T>>
{
    static bool Less(const QelPtr<T>& a, const QelPtr<T>& b) { return std::less<T*>()(a, b); }
};

template <class K, class V, uint32_t N>
class XBptree
{
    static_assert(N >= 2, "a B+-tree node needs a minimum fill of at least 2");

public:
    // Results of the tree's operations. They belong to the instance type, so users name them as
    // GamerTree::kResult_KeyNotFound, apart from the engine's registered result codes.
    static constexpr uint32_t kResult_Success = 0;
    static constexpr uint32_t kResult_OutOfMemory = 1;
    static constexpr uint32_t kResult_KeyNotFound = 2;
    static constexpr uint32_t kResult_KeyExists = 3;
    static constexpr uint32_t kResult_IndexOutOfRange = 4;

    static constexpr uint32_t kSlots = 2 * N + 1;

    class Node;
    class Leaf;
    class Core;
    class Spares;

    // One counted reference to a node; the last release destroys the node.
    class NodeRef
    {
    public:
        NodeRef() = default;
        NodeRef(const NodeRef& other) { *this = other.m_node; }
        NodeRef(NodeRef&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
        ~NodeRef() { Release(); }

        // Takes the new reference before giving up the old one: assigning a node to itself is safe.
        NodeRef& operator=(Node* node)
        {
            if (node) ++node->m_refs;
            Release();
            m_node = node;
            return *this;
        }
        NodeRef& operator=(const NodeRef& other) { return *this = other.m_node; }
        NodeRef& operator=(NodeRef&& other) noexcept
        {
            if (this != &other) {
                Release();
                m_node = std::exchange(other.m_node, nullptr);
            }
            return *this;
        }

        void Release()
        {
            Node* node = std::exchange(m_node, nullptr);
            if (node && --node->m_refs == 0) delete node;
        }

        Node* Get() const { return m_node; }
        Node* operator->() const { return m_node; }
        Node& operator*() const { return *m_node; }
        bool IsNull() const { return m_node == nullptr; }

    private:
        Node* m_node = nullptr;
    };

    class Node
    {
    public:
        Node() = default;
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        virtual ~Node() = default;

        virtual bool IsLeaf() const = 0;
        // 0 or kResult_KeyExists. Splits below take their new nodes from the spares.
        virtual uint32_t Insert(const K& key, const V& value, Spares& spares) = 0;
        // Moves the upper N+1 of 2N+1 entries into a new right sibling taken from the spares.
        virtual void Split(NodeRef& sibling, Spares& spares) = 0;
        // 0 or kResult_KeyNotFound; copies the removed value out when `out` is not null.
        virtual uint32_t Remove(const K& key, V* out) = 0;
        // Restores the minimum fill of a node left with fewer than N entries.
        virtual void Rebalance() = 0;

        // The first slot whose key is not less than `key`; m_count when there is none.
        uint32_t Position(const K& key) const
        {
            uint32_t i = 0;
            while (i < m_count && Less(m_keys[i], key)) ++i;
            return i;
        }

        // True when `slot`, as found by Position, holds exactly `key`.
        bool Holds(uint32_t slot, const K& key) const { return slot < m_count && !Less(key, m_keys[slot]); }

        const K& Greatest() const { return m_keys[m_count - 1]; }

        uint32_t m_refs = 0;
        uint32_t m_count = 0;  // leaf: entries; core: children
        uint32_t m_size = 0;   // entries in the leaves of this subtree
        K m_keys[kSlots]{};    // core: key i is the greatest key below child i
    };

    class Leaf final : public Node
    {
    public:
        using Node::m_count;
        using Node::m_keys;
        using Node::m_size;

        ~Leaf() override { Unlink(*this); }

        bool IsLeaf() const override { return true; }

        uint32_t Insert(const K& key, const V& value, Spares&) override
        {
            // Only a root leaf may be empty, and a root has no neighbours.
            QELASSERT(((m_next == 0) && (m_prev == 0)) || (Node::m_count > 0));
            const uint32_t i = this->Position(key);
            if (this->Holds(i, key)) return kResult_KeyExists;
            OpenGap(*this, i, 1);
            m_keys[i] = key;
            m_values[i] = value;
            ++m_count;
            ++m_size;
            return kResult_Success;
        }

        void Split(NodeRef& sibling, Spares& spares) override { SplitLevel(*this, sibling, spares); }

        uint32_t Remove(const K& key, V* out) override
        {
            QELASSERT(Node::m_count > 0);
            const uint32_t i = this->Position(key);
            if (!this->Holds(i, key)) return kResult_KeyNotFound;
            if (out) *out = m_values[i];
            ClearEntry(i);
            CloseGap(*this, i, 1);
            --m_count;
            --m_size;
            return kResult_Success;
        }

        void Rebalance() override { RebalanceLevel(*this); }

        // Moves entry `slot` of `from` into slot `to` and empties the source slot, so that a removed
        // value lives no longer than its entry. Returns the number of entries moved.
        uint32_t TakeEntry(uint32_t to, Leaf& from, uint32_t slot)
        {
            m_keys[to] = std::move(from.m_keys[slot]);
            m_values[to] = std::move(from.m_values[slot]);
            from.ClearEntry(slot);
            return 1;
        }

        void ClearEntry(uint32_t slot)
        {
            m_keys[slot] = K();
            m_values[slot] = V();
        }

        V m_values[kSlots]{};
        Leaf* m_next = nullptr;  // no reference
        Leaf* m_prev = nullptr;  // no reference
    };

    class Core final : public Node
    {
    public:
        using Node::m_count;
        using Node::m_keys;
        using Node::m_size;

        ~Core() override { Unlink(*this); }

        bool IsLeaf() const override { return false; }

        // Makes this fresh core the parent of a split root and its new sibling.
        void Adopt(const NodeRef& left, const NodeRef& right)
        {
            m_keys[0] = left->Greatest();
            m_keys[1] = right->Greatest();
            m_children[0] = left;
            m_children[1] = right;
            m_count = 2;
            m_size = left->m_size + right->m_size;
        }

        // The child an insertion descends into; a key above every stored key goes to the last child.
        uint32_t InsertSlot(const K& key) const { return std::min(this->Position(key), m_count - 1); }

        uint32_t Insert(const K& key, const V& value, Spares& spares) override
        {
            QELASSERT(Node::m_count > 0);
            if (m_count == 0) return kResult_KeyNotFound;  // no child to take the key
            const uint32_t i = InsertSlot(key);
            Node& child = *m_children[i];
            const uint32_t result = child.Insert(key, value, spares);
            if (result != kResult_Success) return result;
            ++m_size;
            if (Less(m_keys[i], key)) m_keys[i] = key;
            if (child.m_count > 2 * N) {
                NodeRef sibling;
                child.Split(sibling, spares);
                m_keys[i] = child.Greatest();
                OpenGap(*this, i + 1, 1);
                m_keys[i + 1] = sibling->Greatest();
                m_children[i + 1] = std::move(sibling);
                ++m_count;
            }
            return kResult_Success;
        }

        void Split(NodeRef& sibling, Spares& spares) override { SplitLevel(*this, sibling, spares); }

        uint32_t Remove(const K& key, V* out) override
        {
            QELASSERT(Node::m_count > 0);
            const uint32_t i = this->Position(key);
            if (i >= m_count) return kResult_KeyNotFound;

            // The removal below may change child i and both its level neighbours, which may belong
            // to the cores before and after this one. Their sizes come out of their owners now and
            // go back, with fresh keys, once the subtree has settled.
            const ChildSlot left = LeftOf(i);
            const ChildSlot self{this, i};
            const ChildSlot right = RightOf(i);
            Detach(left);
            Detach(self);
            Detach(right);

            Node& child = *m_children[i];
            const uint32_t result = child.Remove(key, out);
            if (child.m_count < N) child.Rebalance();

            Attach(left);
            if (child.m_count > 0) Attach(self);
            Attach(right);

            if (child.m_count == 0) {  // spread into its neighbours: drop it
                ClearEntry(i);
                CloseGap(*this, i, 1);
                --m_count;
            }
            return result;
        }

        void Rebalance() override { RebalanceLevel(*this); }

        // Moves child `slot` of `from`, with its key, into slot `to`; returns the entries it carries.
        uint32_t TakeEntry(uint32_t to, Core& from, uint32_t slot)
        {
            m_keys[to] = std::move(from.m_keys[slot]);
            from.m_keys[slot] = K();
            m_children[to] = std::move(from.m_children[slot]);
            return m_children[to]->m_size;
        }

        void ClearEntry(uint32_t slot)
        {
            m_keys[slot] = K();
            m_children[slot].Release();
        }

        NodeRef m_children[kSlots];  // slots from m_count on are null
        Core* m_next = nullptr;      // no reference
        Core* m_prev = nullptr;      // no reference

    private:
        // A child slot of this core or of one of its level neighbours.
        struct ChildSlot
        {
            Core* owner;
            uint32_t index;
        };

        ChildSlot LeftOf(uint32_t i)
        {
            if (i > 0) return {this, i - 1};
            if (m_prev) return {m_prev, m_prev->m_count - 1};
            return {nullptr, 0};
        }

        ChildSlot RightOf(uint32_t i)
        {
            if (i + 1 < m_count) return {this, i + 1};
            if (m_next) return {m_next, 0};
            return {nullptr, 0};
        }

        static void Detach(ChildSlot s)
        {
            if (s.owner) s.owner->m_size -= s.owner->m_children[s.index]->m_size;
        }

        static void Attach(ChildSlot s)
        {
            if (!s.owner) return;
            const Node& child = *s.owner->m_children[s.index];
            s.owner->m_keys[s.index] = child.Greatest();
            s.owner->m_size += child.m_size;
        }
    };

    // The new nodes an insertion needs for its splits, allocated before the insertion changes
    // anything: when memory runs out the tree stays exactly as it was.
    class Spares
    {
    public:
        // False when a node could not be allocated.
        bool Reserve(bool leaf, uint32_t cores)
        {
            if (leaf) {
                m_leaf = new (std::nothrow) Leaf;
                if (m_leaf.IsNull()) return false;
            }
            if (cores > kMaxCores) return false;
            for (; m_coreCount < cores; ++m_coreCount) {
                m_cores[m_coreCount] = new (std::nothrow) Core;
                if (m_cores[m_coreCount].IsNull()) return false;
            }
            return true;
        }

        template <class T>
        NodeRef Take()
        {
            if constexpr (std::is_same_v<T, Leaf>)
                return std::move(m_leaf);
            else
                return std::move(m_cores[--m_coreCount]);
        }

    private:
        // A tree of h levels holds at least 2^h entries (N >= 2), and sizes are 32-bit: no
        // insertion splits more than 31 cores, the new root included.
        static constexpr uint32_t kMaxCores = 32;

        NodeRef m_leaf;
        NodeRef m_cores[kMaxCores];
        uint32_t m_coreCount = 0;
    };

    // An in-order cursor over the leaf list. Any insertion or removal invalidates it.
    class Iterator
    {
    public:
        void Begin(const XBptree& tree)
        {
            const Node* node = tree.m_root.Get();
            while (node && !node->IsLeaf()) node = static_cast<const Core*>(node)->m_children[0].Get();
            m_leaf = static_cast<const Leaf*>(node);
            m_index = 0;
        }

        bool AtEnd() const { return m_leaf == nullptr; }

        // At the end: reports and gives a default value.
        V GetValue() const
        {
            QELASSERT(m_leaf != 0);
            return m_leaf ? m_leaf->m_values[m_index] : V();
        }

        void Next()
        {
            QELASSERT(m_leaf != 0);
            if (m_leaf && ++m_index == m_leaf->m_count) {
                m_leaf = m_leaf->m_next;
                m_index = 0;
            }
        }

    private:
        const Leaf* m_leaf = nullptr;  // no reference; null at the end
        uint32_t m_index = 0;
    };

    XBptree() = default;
    virtual ~XBptree() = default;
    XBptree(const XBptree&) = delete;
    XBptree& operator=(const XBptree&) = delete;

    // 0, kResult_OutOfMemory (nothing changed) or kResult_KeyExists (the stored value stays).
    uint32_t Insert(K key, V value)
    {
        Spares spares;
        const uint32_t prepared = Prepare(key, spares);
        if (prepared != kResult_Success) return prepared;
        if (m_root.IsNull()) m_root = spares.template Take<Leaf>();
        const uint32_t result = m_root->Insert(key, value, spares);
        if (result != kResult_Success) return result;
        if (m_root->m_count > 2 * N) Grow(spares);
        return kResult_Success;
    }

    // 0 with the value copied out when `out` is not null, or kResult_KeyNotFound.
    uint32_t Search(K key, V* out) const
    {
        uint32_t slot = 0;
        const Leaf* leaf = Find(key, slot);
        if (!leaf) return kResult_KeyNotFound;
        if (out) *out = leaf->m_values[slot];
        return kResult_Success;
    }

    // Assigns the value of a present key; never inserts. 0 or kResult_KeyNotFound.
    uint32_t Replace(K key, V value)
    {
        uint32_t slot = 0;
        Leaf* leaf = Find(key, slot);
        if (!leaf) return kResult_KeyNotFound;
        leaf->m_values[slot] = value;
        return kResult_Success;
    }

    // 0 with the removed value copied out when `out` is not null, or kResult_KeyNotFound.
    uint32_t Remove(K key, V* out)
    {
        if (m_root.IsNull()) return kResult_KeyNotFound;
        const uint32_t result = m_root->Remove(key, out);
        if (result != kResult_Success) return result;
        if (m_root->m_count == 0)
            m_root.Release();
        else if (!m_root->IsLeaf() && m_root->m_count == 1)
            m_root = static_cast<Core&>(*m_root).m_children[0];
        return kResult_Success;
    }

    // The value at ordinal position `index` (0 = smallest key): 0 or kResult_IndexOutOfRange.
    uint32_t GetAt(uint32_t index, V* out) const
    {
        const Leaf* leaf = Locate(index);
        if (!leaf) return kResult_IndexOutOfRange;
        if (out) *out = leaf->m_values[index];
        return kResult_Success;
    }

    // The key at ordinal position `index`: 0 or kResult_IndexOutOfRange.
    uint32_t GetKeyAt(uint32_t index, K* out) const
    {
        const Leaf* leaf = Locate(index);
        if (!leaf) return kResult_IndexOutOfRange;
        if (out) *out = leaf->m_keys[index];
        return kResult_Success;
    }

    uint32_t Size() const { return m_root.IsNull() ? 0 : m_root->m_size; }

    void Clear() { m_root.Release(); }

    // The root node, null for an empty tree: for diagnostics and invariant checks.
    const Node* GetRoot() const { return m_root.Get(); }

private:
    static bool Less(const K& a, const K& b) { return XBptreeKeyOrder<K>::Less(a, b); }

    // Moves entries at .. m_count-1 of `node` up by `width` slots, from the top down.
    template <class T>
    static void OpenGap(T& node, uint32_t at, uint32_t width)
    {
        for (uint32_t j = node.m_count; j-- > at;) node.TakeEntry(j + width, node, j);
    }

    // Moves entries at+width .. m_count-1 of `node` down by `width` slots.
    template <class T>
    static void CloseGap(T& node, uint32_t at, uint32_t width)
    {
        for (uint32_t j = at + width; j < node.m_count; ++j) node.TakeEntry(j - width, node, j);
    }

    // Moves `count` entries from slot `first` of `from` to slot `at` of another node, in order.
    // Returns the number of leaf entries they carry.
    template <class T>
    static uint32_t MoveRun(T& to, uint32_t at, T& from, uint32_t first, uint32_t count)
    {
        uint32_t size = 0;
        for (uint32_t j = 0; j < count; ++j) size += to.TakeEntry(at + j, from, first + j);
        return size;
    }

    template <class T>
    static void Account(T& to, T& from, uint32_t entries, uint32_t size)
    {
        to.m_count += entries;
        to.m_size += size;
        from.m_count -= entries;
        from.m_size -= size;
    }

    template <class T>
    static void SplitLevel(T& node, NodeRef& out, Spares& spares)
    {
        NodeRef fresh = spares.template Take<T>();
        T& sibling = static_cast<T&>(*fresh);
        const uint32_t moved = node.m_count - N;
        Account(sibling, node, moved, MoveRun(sibling, 0, node, N, moved));

        sibling.m_next = node.m_next;
        if (node.m_next) node.m_next->m_prev = &sibling;
        sibling.m_prev = &node;
        node.m_next = &sibling;
        out = std::move(fresh);
    }

    // Borrows one entry from a level neighbour that can lend, the left one first; when neither
    // can, spreads the node's entries into both and leaves it empty for its parent to drop.
    // A neighbour that cannot lend holds at most N, so receivers end with at most 2N-1.
    template <class T>
    static void RebalanceLevel(T& node)
    {
        T* prev = node.m_prev;
        T* next = node.m_next;
        if (!prev && !next) return;
        const uint32_t p = prev ? prev->m_count : 0;
        const uint32_t n = next ? next->m_count : 0;

        if (p > N && p >= n) {
            OpenGap(node, 0, 1);
            Account(node, *prev, 1, node.TakeEntry(0, *prev, p - 1));
        } else if (n > N) {
            const uint32_t size = node.TakeEntry(node.m_count, *next, 0);
            CloseGap(*next, 0, 1);
            Account(node, *next, 1, size);
        } else {
            const uint32_t count = node.m_count;
            const uint32_t toLeft = !next ? count : !prev ? 0 : count / 2;
            if (toLeft > 0) Account(*prev, node, toLeft, MoveRun(*prev, prev->m_count, node, 0, toLeft));
            if (count > toLeft) {
                OpenGap(*next, 0, count - toLeft);
                Account(*next, node, count - toLeft, MoveRun(*next, 0, node, toLeft, count - toLeft));
            }
        }
    }

    template <class T>
    static void Unlink(T& node)
    {
        if (node.m_next) node.m_next->m_prev = node.m_prev;
        if (node.m_prev) node.m_prev->m_next = node.m_next;
    }

    // Checks for a present key and reserves the nodes an insertion will split into: each full
    // node on the path from the leaf upwards splits, and a full root needs a new root above it.
    uint32_t Prepare(const K& key, Spares& spares) const
    {
        uint32_t height = 0;
        uint32_t fullRun = 0;
        for (const Node* node = m_root.Get(); node;) {
            ++height;
            fullRun = node->m_count == 2 * N ? fullRun + 1 : 0;
            if (node->IsLeaf()) {
                if (node->Holds(node->Position(key), key)) return kResult_KeyExists;
                break;
            }
            const Core* core = static_cast<const Core*>(node);
            node = core->m_children[core->InsertSlot(key)].Get();
        }
        const bool leaf = height == 0 || fullRun > 0;
        const uint32_t cores = fullRun == 0 ? 0 : fullRun - 1 + (fullRun == height ? 1 : 0);
        return spares.Reserve(leaf, cores) ? kResult_Success : kResult_OutOfMemory;
    }

    // The root overflowed: split it and put a new root core above the two halves.
    void Grow(Spares& spares)
    {
        NodeRef sibling;
        m_root->Split(sibling, spares);
        NodeRef core = spares.template Take<Core>();
        static_cast<Core&>(*core).Adopt(m_root, sibling);
        m_root = std::move(core);
    }

    // The leaf and slot holding `key`, or null.
    Leaf* Find(const K& key, uint32_t& slot) const
    {
        Node* node = m_root.Get();
        while (node && !node->IsLeaf()) {
            const Core* core = static_cast<const Core*>(node);
            const uint32_t i = core->Position(key);
            node = i < core->m_count ? core->m_children[i].Get() : nullptr;
        }
        if (!node) return nullptr;
        slot = node->Position(key);
        return node->Holds(slot, key) ? static_cast<Leaf*>(node) : nullptr;
    }

    // The leaf holding ordinal position `index`, with `index` turned into the slot in it; null
    // when the position lies past the last entry.
    const Leaf* Locate(uint32_t& index) const
    {
        if (index >= Size()) return nullptr;
        const Node* node = m_root.Get();
        while (!node->IsLeaf()) {
            const Core* core = static_cast<const Core*>(node);
            uint32_t c = 0;
            while (c < core->m_count && core->m_children[c]->m_size <= index) index -= core->m_children[c++]->m_size;
            if (c == core->m_count) return nullptr;
            node = core->m_children[c].Get();
        }
        return index < node->m_count ? static_cast<const Leaf*>(node) : nullptr;
    }

    NodeRef m_root;  // null for an empty tree
};
