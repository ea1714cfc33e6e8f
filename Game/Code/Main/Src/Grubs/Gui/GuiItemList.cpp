/*
 * Stores bare item pointers in one growing array; dropping entries or the array never deletes an
 * item.
 */
#include "Grubs/Gui/GuiItemList.h"

#include <algorithm>

namespace Gui {

void ItemList::Add(BaseItemImpl* Item)
{
    if (m_Count == m_Capacity) {
        // The added 2 lets growth start from a capacity of 0.
        const int32_t nCapacity = m_Capacity * 2 + 2;
        std::unique_ptr<BaseItemImpl*[]> pEntries(new BaseItemImpl*[nCapacity]);
        std::copy_n(m_pEntries.get(), m_Count, pEntries.get());
        m_pEntries = std::move(pEntries);
        m_Capacity = nCapacity;
    }
    m_pEntries[m_Count++] = Item;
}

int32_t ItemList::FindLast(const BaseItemImpl* Item) const
{
    // An empty list starts at -1 and returns it without reading the array.
    int32_t i = m_Count - 1;
    while (i >= 0 && m_pEntries[i] != Item) --i;
    return i;
}

void ItemList::RemoveAt(int32_t Index)
{
    // Index must lie from 0 to the count less one; nothing here checks it.
    std::copy(m_pEntries.get() + Index + 1, m_pEntries.get() + m_Count, m_pEntries.get() + Index);
    --m_Count;
}

void ItemList::RemoveFirst(int32_t Count)
{
    // Count must not exceed the stored count. Removing 2 of A, B, C, D leaves C, D.
    std::copy(m_pEntries.get() + Count, m_pEntries.get() + m_Count, m_pEntries.get());
    m_Count -= Count;
}

void ItemList::Free()
{
    m_pEntries.reset();
    m_Count = 0;
    m_Capacity = 0;
}

}  // namespace Gui
