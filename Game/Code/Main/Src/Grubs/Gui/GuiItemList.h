#pragma once
// The flat array behind the kill and pump lists: item pointers in insertion order, growing to
// capacity x 2 + 2 (0, 2, 6, 14, 30 ...) and never shrinking until freed. The lists count their
// references and report misuse themselves; this only stores, grows and moves entries.

#include <cstdint>
#include <memory>

namespace Gui {

class BaseItemImpl;

class ItemList
{
public:
    void Add(BaseItemImpl* Item);
    // The caller checks the index.
    BaseItemImpl*& operator[](int32_t Index) { return m_pEntries[Index]; }
    // The last index holding the item, or -1.
    int32_t FindLast(const BaseItemImpl* Item) const;
    // The later entries move down by one.
    void RemoveAt(int32_t Index);
    // The first Count entries go, the rest move to the front.
    void RemoveFirst(int32_t Count);
    // Forgets the entries and keeps the array.
    void Empty() { m_Count = 0; }
    // Forgets the entries and frees the array.
    void Free();

    int32_t GetCount() const { return m_Count; }
    int32_t GetCapacity() const { return m_Capacity; }

private:
    std::unique_ptr<BaseItemImpl*[]> m_pEntries;
    int32_t m_Count = 0;
    int32_t m_Capacity = 0;
};

}  // namespace Gui
