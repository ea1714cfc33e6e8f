#pragma once
// A pool of blocks from which many small items are carved and then freed all together. Items
// are never freed one by one; Reset makes every block empty again, FreeAll returns them.

#include <cstddef>
#include <cstdint>

class XMemoryPool
{
public:
    // The first block has the process-wide default size, or nBlockSize bytes.
    XMemoryPool();
    explicit XMemoryPool(uint32_t nBlockSize);
    ~XMemoryPool();

    XMemoryPool(const XMemoryPool&) = delete;
    XMemoryPool& operator=(const XMemoryPool&) = delete;

    // nBytes from the newest block that has more than nBytes free; when none has, from a new block
    // of the pool's block size (or of nBytes, when that is larger) put at the head.
    void* Allocate(size_t nBytes);
    // A new block of nBytes at the head; answers its memory.
    void* AddBlock(size_t nBytes);
    // Every block empty again; nothing is freed.
    void Reset();
    // Frees every block: the pool is empty.
    void FreeAll();

    uint32_t GetBlockSize() const { return m_nBlockSize; }
    uint32_t GetBlockCount() const;

private:
    struct Block
    {
        Block* pNext;
        char* pFirst;
        char* pEnd;
        char* pFirstFree;
    };

    Block* NewBlock(size_t nBytes);

    uint32_t m_nBlockSize;
    Block* m_pHead;
};

// The block size of pools created afterwards (initially 8192 bytes).
void SetDefaultPoolBlockSize(uint32_t nBytes);
