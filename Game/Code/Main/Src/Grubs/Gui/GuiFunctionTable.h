#pragma once
// The fixed table behind the type and hook libraries: at most Limit entries {id, function},
// searched linearly from the last entry, so that a later entry of an id shadows an earlier one
// until it is removed. The libraries report the misuses (a repeated id, a full table) themselves.

#include <cstdint>

namespace Gui {

template <class Function, int32_t Limit>
class FunctionTable
{
public:
    // The function of the last entry of the id, or null.
    Function Find(uint32_t Id) const
    {
        const int32_t i = FindIndex(Id);
        return i < 0 ? nullptr : m_Entries[i].pfn;
    }

    bool IsFull() const { return m_Count == Limit; }
    int32_t GetCount() const { return m_Count; }

    // The caller checks IsFull first.
    void Append(uint32_t Id, Function pfn) { m_Entries[m_Count++] = {Id, pfn}; }

    // The last entry of the id gives its slot to the table's last entry; nothing when absent.
    void Remove(uint32_t Id)
    {
        const int32_t i = FindIndex(Id);
        if (i < 0) return;
        m_Entries[i] = m_Entries[--m_Count];
    }

    void Clear() { m_Count = 0; }

private:
    struct Entry
    {
        uint32_t Id;
        Function pfn;
    };

    int32_t FindIndex(uint32_t Id) const
    {
        for (int32_t i = m_Count; i-- > 0;)
            if (m_Entries[i].Id == Id) return i;
        return -1;
    }

    Entry m_Entries[Limit] = {};
    int32_t m_Count = 0;
};

}  // namespace Gui
