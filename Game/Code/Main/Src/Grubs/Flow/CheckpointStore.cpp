#include "Grubs/Flow/CheckpointStore.h"

#include "XBase/QelAssert.h"

namespace {

struct CheckpointSlot
{
    uint8_t m_bValid = 0;
    DataSnapshot m_Snapshot;
};

struct CheckpointRing
{
    CheckpointSlot m_Slots[CheckpointStore::kSlots];
    uint32_t m_Current = CheckpointStore::kSlots - 1;
};

// Never destroyed: a queued take may still name a slot while the program shuts down.
CheckpointRing& CheckpointRingInstance()
{
    static CheckpointRing* const s_pRing = new CheckpointRing;
    return *s_pRing;
}

}  // namespace

void CheckpointStore::Clear()
{
    CheckpointRing& ring = CheckpointRingInstance();
    ring.m_Current = kSlots - 1;
    for (CheckpointSlot& slot : ring.m_Slots) slot.m_bValid = 0;
}

void CheckpointStore::Advance()
{
    CheckpointRing& ring = CheckpointRingInstance();
    ring.m_Current = (ring.m_Current + 1) % kSlots;
    CheckpointSlot& slot = ring.m_Slots[ring.m_Current];
    slot.m_bValid = 1;
    slot.m_Snapshot.QueueTake(DataSnapshot::kFlags_All);
}

bool CheckpointStore::RestoreCurrent()
{
    CheckpointSlot& slot = CheckpointRingInstance().m_Slots[CheckpointRingInstance().m_Current];
    // A take that failed left nothing to go back to: the restore would be refused and whoever
    // waits on it would wait for ever.
    if (!slot.m_bValid || slot.m_Snapshot.HasFailed()) return false;
    slot.m_Snapshot.QueueRestore();
    return true;
}

bool CheckpointStore::AnyValid()
{
    for (const CheckpointSlot& slot : CheckpointRingInstance().m_Slots)
        if (slot.m_bValid) return true;
    return false;
}

uint32_t CheckpointStore::GetCurrent()
{
    return CheckpointRingInstance().m_Current;
}

bool CheckpointStore::IsValid(uint32_t uSlot)
{
    return uSlot < kSlots && CheckpointRingInstance().m_Slots[uSlot].m_bValid != 0;
}

DataSnapshot& CheckpointStore::GetSnapshot(uint32_t uSlot)
{
    QELASSERT(uSlot < kSlots);
    return CheckpointRingInstance().m_Slots[uSlot < kSlots ? uSlot : 0].m_Snapshot;
}
