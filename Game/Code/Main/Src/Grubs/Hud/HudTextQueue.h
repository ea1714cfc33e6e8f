#pragma once
// The queue of texts waiting for a HUD text element (subtitles, commentary): a ring of N entries
// whose fifth push drops the oldest. Graphical state of its element only, never saved.

#include "XBase/QelAssert.h"

#include <cstdint>

template <class Entry, uint32_t N>
class HudTextQueue
{
public:
    // A full queue drops its oldest entry first.
    void Push(const Entry& entry)
    {
        if (m_uCount == N) {
            m_uRead = (m_uRead + 1) % N;
            --m_uCount;
        }
        m_Entries[m_uWrite] = entry;
        ++m_uCount;
        m_uWrite = (m_uWrite + 1) % N;
    }

    // The oldest entry, taken out; an empty queue reports "m_uCommQueueSize>0 && "Nothing to
    // pop"" and answers an empty entry.
    Entry Pop()
    {
        if (m_uCount == 0) {
            QelAssertFailed(__FILE__, __LINE__, "m_uCommQueueSize>0 && \"Nothing to pop\"");
            return Entry();
        }
        const Entry entry = m_Entries[m_uRead];
        --m_uCount;
        m_uRead = (m_uRead + 1) % N;
        return entry;
    }

    void Clear()
    {
        m_uRead = m_uWrite;
        m_uCount = 0;
    }

    uint32_t GetCount() const { return m_uCount; }
    // The waiting entry at the position from the oldest.
    const Entry& Get(uint32_t uIndex) const { return m_Entries[(m_uRead + uIndex) % N]; }

private:
    Entry m_Entries[N];
    uint32_t m_uCount = 0;
    uint32_t m_uRead = 0;
    uint32_t m_uWrite = 0;
};
