/*
 * Carves memory out of a linked list of blocks by advancing a free pointer in each. New blocks go
 * to the head, so searches start with the newest, and memory returns to the heap only when the
 * whole list is freed.
 */
#include "XCtr/XMemoryPool.h"

#include "XBase/QelAssert.h"

#include <atomic>
#include <new>

namespace {

// Atomic, so one thread may change the default while others construct pools.
std::atomic<uint32_t> g_nDefaultBlockSize{8192};

}  // namespace

void SetDefaultPoolBlockSize(uint32_t nBytes)
{
    g_nDefaultBlockSize = nBytes;
}

XMemoryPool::XMemoryPool() : XMemoryPool(g_nDefaultBlockSize.load()) {}

// The head must be null before the first NewBlock, which links the new block to it.
XMemoryPool::XMemoryPool(uint32_t nBlockSize) : m_nBlockSize(nBlockSize), m_pHead(nullptr)
{
    NewBlock(nBlockSize);
}

XMemoryPool::~XMemoryPool()
{
    FreeAll();
}

XMemoryPool::Block* XMemoryPool::NewBlock(size_t nBytes)
{
    Block* pBlock = new Block;
    pBlock->pFirst = new char[nBytes];
    pBlock->pEnd = pBlock->pFirst + nBytes;
    pBlock->pFirstFree = pBlock->pFirst;
    pBlock->pNext = m_pHead;
    m_pHead = pBlock;
    return pBlock;
}

void* XMemoryPool::Allocate(size_t nBytes)
{
    // A block serves a request only while it keeps at least one byte spare.
    for (Block* pBlock = m_pHead; pBlock; pBlock = pBlock->pNext) {
        // The strict comparison means a block with 100 bytes free serves 99 but not 100.
        if (static_cast<size_t>(pBlock->pEnd - pBlock->pFirstFree) > nBytes) {
            void* p = pBlock->pFirstFree;
            pBlock->pFirstFree += nBytes;
            return p;
        }
    }
    Block* pBlock = NewBlock(nBytes > m_nBlockSize ? nBytes : m_nBlockSize);
    // A request at least as large as the block size fills its block exactly; it is still served.
    QELASSERT((size_t)(pBlock->pEnd - pBlock->pFirstFree) > nBytes);
    void* p = pBlock->pFirstFree;
    pBlock->pFirstFree += nBytes;
    return p;
}

void* XMemoryPool::AddBlock(size_t nBytes)
{
    return NewBlock(nBytes)->pFirst;
}

void XMemoryPool::Reset()
{
    // Earlier items become invalid here, as their memory will be handed out again.
    for (Block* pBlock = m_pHead; pBlock; pBlock = pBlock->pNext) pBlock->pFirstFree = pBlock->pFirst;
}

void XMemoryPool::FreeAll()
{
    while (m_pHead) {
        // The link is read before its block is deleted. The head ends null, so a repeated call
        // does nothing.
        Block* pNext = m_pHead->pNext;
        delete[] m_pHead->pFirst;
        delete m_pHead;
        m_pHead = pNext;
    }
}

uint32_t XMemoryPool::GetBlockCount() const
{
    uint32_t n = 0;
    for (const Block* pBlock = m_pHead; pBlock; pBlock = pBlock->pNext) ++n;
    return n;
}
