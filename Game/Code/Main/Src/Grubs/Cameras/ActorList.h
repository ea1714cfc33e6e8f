#pragma once
// A fixed list of actor handles: the director's registered actors (512), its casting pools (64)
// and each playing scene's cast (16). Plain live state: the handles, then a 32-bit count; no
// pointer, no padding.
//
// Add appends and refuses a full list (reported); Remove takes out the first equal handle (all 32
// bits) and moves the last entry into its place; Get out of range is reported and answers the
// null handle. Shuffle mixes the list with the task manager's logical stream, so it may only run
// in a logical update (the stream reports otherwise) and gives the same order on every peer.

#include "Grubs/Cameras/PeekPokeData.h"

#include "app/TaskManager.h"

#include "XBase/QelAssert.h"

#include <cstdint>
#include <utility>

template <uint32_t N>
struct ActorList
{
    static constexpr uint32_t kCapacity = N;

    TrackableHandle m_Entries[N];
    uint32_t m_Count;

    uint32_t GetCount() const { return m_Count; }
    bool IsFull() const { return m_Count >= N; }
    void Clear() { m_Count = 0; }

    bool Add(TrackableHandle handle)
    {
        if (m_Count >= N) {
            QelAssertFailed(__FILE__, __LINE__, "m_Count < kActors_Max");
            return false;
        }
        m_Entries[m_Count++] = handle;
        return true;
    }

    TrackableHandle Get(uint32_t i) const
    {
        if (i >= m_Count || i >= N) {
            QelAssertFailed(__FILE__, __LINE__, "i < m_Count");
            return g_NullTrackable;
        }
        return m_Entries[i];
    }

    // The position of the first equal handle, or -1.
    int32_t Find(TrackableHandle handle) const
    {
        for (uint32_t i = 0; i < m_Count && i < N; ++i)
            if (m_Entries[i] == handle) return static_cast<int32_t>(i);
        return -1;
    }

    bool Contains(TrackableHandle handle) const { return Find(handle) >= 0; }

    bool Remove(TrackableHandle handle)
    {
        const int32_t nAt = Find(handle);
        if (nAt < 0) return false;
        m_Entries[nAt] = m_Entries[m_Count - 1];
        --m_Count;
        return true;
    }

    // Every position in order swaps with j = trunc(r / 16777215 x 1000000) mod count, r the low
    // 24 bits of the next logical draw.
    void Shuffle()
    {
        TaskManager* pTasks = TaskManager::GetInstance();
        if (!pTasks || m_Count == 0) return;
        for (uint32_t i = 0; i < m_Count; ++i) {
            const uint32_t r = pTasks->LogicalRandom() & 0x00FFFFFFu;
            const uint32_t j = static_cast<uint32_t>(static_cast<double>(r) / 16777215.0 * 1000000.0) % m_Count;
            std::swap(m_Entries[i], m_Entries[j]);
        }
    }
};

static_assert(sizeof(ActorList<16>) == 68 && sizeof(ActorList<64>) == 260 && sizeof(ActorList<512>) == 2052,
              "an actor list is its handles and a count");
