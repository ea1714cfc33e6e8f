#pragma once
// The store that a lexicon takes its atoms from. Atoms are made in blocks and never move, so a
// pointer to one stays valid until it is given back or the pool goes; given-back atoms are made
// again before a new block is taken. The pool must outlive every lexicon over it.

#include "QelScript/StoryAtom.h"

#include <cstdint>
#include <memory>
#include <vector>

class StoryAtomPool
{
public:
    StoryAtomPool() = default;
    ~StoryAtomPool();

    StoryAtomPool(const StoryAtomPool&) = delete;
    StoryAtomPool& operator=(const StoryAtomPool&) = delete;

    // A blank atom (empty text, plain type, code 0).
    StoryAtom* Alloc();
    // Gives an atom back; its text is dropped at once.
    void Free(StoryAtom* pAtom);

    // Atoms handed out and not given back.
    uint32_t GetLiveCount() const { return m_uLive; }

private:
    static constexpr uint32_t kBlockSize = 256;

    std::vector<std::unique_ptr<StoryAtom[]>> m_Blocks;
    std::vector<StoryAtom*> m_Free;
    uint32_t m_uUsedInLastBlock = kBlockSize;
    uint32_t m_uLive = 0;
};
