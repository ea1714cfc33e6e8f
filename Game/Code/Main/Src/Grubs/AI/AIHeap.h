#pragma once
// The path search's open list: a fixed binary min-heap of (value, id) pairs. The pair at index 0
// has the smallest value; the parent of index i is (i - 1) / 2.
//
// Ties are part of the search's order, so they follow one rule: sifting up swaps a pair past a
// parent of equal value (the newer of two equal pairs comes out first), and sifting down moves a
// pair below an equal child, preferring an equal right child to the left one.
//
// Misuse is reported and refused: an insert into a full heap ("m_NumElements < kAiMaxHeapSize")
// stores nothing, a decrease of an id that is not in the heap ("m<m_NumElements") or to a value
// that is not lower ("Val < m_Heap[m].Val") changes nothing.

#include <cstdint>

class AIHeap
{
public:
    static constexpr uint32_t kAiMaxHeapSize = 256;

    struct Pair
    {
        uint32_t Val;
        int32_t Id;
    };

    // False (reported) when the heap is full.
    bool Insert(uint32_t uValue, int32_t nId);
    // The id of the smallest pair, which leaves the heap; -1 when empty.
    int32_t PopMin();
    void DecreaseKey(int32_t nId, uint32_t uValue);
    void Clear();

    bool IsEmpty() const { return m_NumElements == 0; }
    uint32_t GetCount() const { return m_NumElements; }
    const Pair& GetAt(uint32_t uIndex) const { return m_Heap[uIndex]; }

private:
    void SiftUp(uint32_t uIndex);
    void SiftDown(uint32_t uIndex);

    Pair m_Heap[kAiMaxHeapSize] = {};
    uint32_t m_NumElements = 0;
};
