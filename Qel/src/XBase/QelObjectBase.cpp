/*
 * Maintains the counted header of engine objects: its packed dynamic-field word and its links in a
 * live list. One releaser serves all objects and is swapped and read atomically, while each list's
 * head belongs to the caller and is updated through a reference.
 */
#include "XBase/QelObjectBase.h"

namespace {

constexpr uint32_t kInitialDxFieldWord = 0x02000000;

std::atomic<QelDxFieldReleaser> g_pfnDxFieldReleaser{nullptr};

}  // namespace

void QelObjectBase::Init()
{
    InitWithValue(0);
}

void QelObjectBase::InitWithValue(uint16_t uClassIndex)
{
    m_nRefCnt.store(0, std::memory_order_relaxed);
    m_nClassIndex = uClassIndex;
    m_uDxField = kInitialDxFieldWord;
    m_pNext = nullptr;
    m_pPrev = nullptr;
}

void QelObjectBase::ReleaseDxFields()
{
    if (GetDxFieldIndex() == 0) return;
    if (QelDxFieldReleaser pfn = g_pfnDxFieldReleaser.load(std::memory_order_acquire)) pfn(*this);
    // The slot is free (and may be handed out again): a later release must not free it twice.
    SetDxFieldIndex(0);
}

void QelObjectBase::SetDxFieldIndex(uint32_t uIndex)
{
    // Index bits above 23 are dropped so they cannot reach the flag byte: with the word at
    // 0x02000000, index 5 gives 0x02000005.
    m_uDxField = (m_uDxField & ~kDxIndexMask) | (uIndex & kDxIndexMask);
}

void QelObjectBase::SetObjectFlags(uint8_t uFlags)
{
    m_uDxField = (m_uDxField & kDxIndexMask) | (static_cast<uint32_t>(uFlags) << 24);
}

void QelObjectBase::LinkLive(QelObjectBase*& pHead)
{
    m_pNext = pHead;
    m_pPrev = nullptr;
    if (pHead) pHead->m_pPrev = this;
    pHead = this;
}

void QelObjectBase::UnlinkLive(QelObjectBase*& pHead)
{
    // An object in no list has null links and is not the head, so unlinking it changes nothing.
    if (m_pPrev) m_pPrev->m_pNext = m_pNext;
    if (m_pNext) m_pNext->m_pPrev = m_pPrev;
    if (pHead == this) pHead = m_pNext;
    m_pNext = nullptr;
    m_pPrev = nullptr;
}

QelDxFieldReleaser QelObjectBase::SetDxFieldReleaser(QelDxFieldReleaser pfn)
{
    return g_pfnDxFieldReleaser.exchange(pfn, std::memory_order_acq_rel);
}
