/*
 * Stores the heap level by level in one array and repairs its order after each change by swapping
 * a single pair along one path, up after an insert or a decrease, down after a pop.
 */
#include "Grubs/AI/AIHeap.h"

#include "XBase/QelAssert.h"

#include <utility>

bool AIHeap::Insert(uint32_t uValue, int32_t nId)
{
    if (m_NumElements >= kAiMaxHeapSize) {
        QelAssertFailed(__FILE__, __LINE__, "m_NumElements < kAiMaxHeapSize");
        return false;
    }
    m_Heap[m_NumElements] = {uValue, nId};
    // The new pair's index is passed before the count grows to include it.
    SiftUp(m_NumElements++);
    return true;
}

int32_t AIHeap::PopMin()
{
    if (m_NumElements == 0) return -1;
    const int32_t nId = m_Heap[0].Id;
    // The last pair fills the root. When it was the only one, the count is now 0 and SiftDown
    // finds no child to compare.
    m_Heap[0] = m_Heap[--m_NumElements];
    SiftDown(0);
    return nId;
}

void AIHeap::DecreaseKey(int32_t nId, uint32_t uValue)
{
    // A linear search; if an id was inserted twice, the one at the lowest index is changed.
    uint32_t m = 0;
    while (m < m_NumElements && m_Heap[m].Id != nId) ++m;
    if (m >= m_NumElements) {
        QelAssertFailed(__FILE__, __LINE__, "m<m_NumElements");
        return;
    }
    if (!(uValue < m_Heap[m].Val)) {
        QelAssertFailed(__FILE__, __LINE__, "Val < m_Heap[m].Val");
        return;
    }
    m_Heap[m].Val = uValue;
    SiftUp(m);
}

void AIHeap::Clear()
{
    for (Pair& pair : m_Heap) pair = {};
    m_NumElements = 0;
}

void AIHeap::SiftUp(uint32_t uIndex)
{
    while (uIndex != 0) {
        const uint32_t uParent = (uIndex - 1) / 2;
        if (m_Heap[uIndex].Val > m_Heap[uParent].Val) return;
        std::swap(m_Heap[uIndex], m_Heap[uParent]);
        uIndex = uParent;
    }
}

void AIHeap::SiftDown(uint32_t uIndex)
{
    for (;;) {
        uint32_t uChoice = uIndex;
        const uint32_t uLeft = 2 * uIndex + 1;
        const uint32_t uRight = uLeft + 1;
        if (uLeft < m_NumElements && m_Heap[uChoice].Val >= m_Heap[uLeft].Val) uChoice = uLeft;
        // Compared with the choice so far: a parent of 5 over two 3s picks left, then right.
        if (uRight < m_NumElements && m_Heap[uChoice].Val >= m_Heap[uRight].Val) uChoice = uRight;
        if (uChoice == uIndex) return;
        std::swap(m_Heap[uIndex], m_Heap[uChoice]);
        uIndex = uChoice;
    }
}
