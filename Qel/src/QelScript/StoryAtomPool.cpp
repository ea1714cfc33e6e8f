/*
 * Hands out atoms from fixed blocks and takes them back, reusing returned ones first and counting
 * those still out.
 */
#include "QelScript/StoryAtomPool.h"

#include "XBase/QelAssert.h"

StoryAtomPool::~StoryAtomPool()
{
    // Every lexicon over the pool must have gone first: its atoms would dangle.
    QELASSERT(m_uLive == 0);
}

StoryAtom* StoryAtomPool::Alloc()
{
    ++m_uLive;
    if (!m_Free.empty()) {
        StoryAtom* pAtom = m_Free.back();
        m_Free.pop_back();
        return pAtom;
    }
    // The count starts at kBlockSize, so the very first call makes a block before m_Blocks.back()
    // is read.
    if (m_uUsedInLastBlock == kBlockSize) {
        m_Blocks.emplace_back(new StoryAtom[kBlockSize]);
        m_uUsedInLastBlock = 0;
    }
    return &m_Blocks.back()[m_uUsedInLastBlock++];
}

void StoryAtomPool::Free(StoryAtom* pAtom)
{
    if (!pAtom) return;
    QELASSERT(m_uLive > 0);
    if (m_uLive == 0) return;
    --m_uLive;
    *pAtom = StoryAtom();
    m_Free.push_back(pAtom);
}
