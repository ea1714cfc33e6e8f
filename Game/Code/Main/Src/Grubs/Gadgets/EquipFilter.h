#pragma once
// Which equipment items may be chosen in a situation, with one pending choice: the creature owns
// one, the gadgets that let the player pick another item while they are in use own one each, and
// the HUD's equipment panel shows the items by the filter on top of its stack. The change count
// lets the panel notice changes. The equipment list, a value of the same kind, holds one entry per
// equipment id for the HUD manager and the stick-up gadget.
//
// Both are plain values laid out field by field with zero padding, so either can sit in a live
// run. An equipment id or an entry index outside the table is reported and reads as nothing.

#include "Grubs/Match/EquipTable.h"

#include <cstdint>

class EquipFilter
{
public:
    // What a filter says of an item (the panel decides what each means).
    static constexpr int32_t kState_Allowed = 0;
    static constexpr int32_t kState_Refused = 1;
    static constexpr int32_t kState_NoOpinion = 2;

    EquipFilter() { Init(); }

    // Every entry 2 (each counted: the count ends at 71), nothing pending, mode 0, enabled.
    void Init();
    // Every entry; each one that changes is counted.
    void SetAll(int32_t nState);
    // 2 for an id outside the table (reported).
    int32_t Get(int32_t EquipID) const;
    // Counted when the state changes; nothing for an id outside the table (reported).
    void Set(int32_t EquipID, int32_t nState);
    // Per item, the boolean tweak of that name in the item's "Gadget" tweaks: 1 where it is false,
    // 0 where it is true, and 2 (reported) where it does not read.
    void SetFromTweak(const char* pszKey);

    void SetPending(int32_t EquipID);
    // The pending choice, once: false when none is waiting.
    bool TakePending(int32_t& EquipID);

    uint32_t GetChangeCount() const { return m_uChangeCount; }
    // A change of the mode is counted like an entry's.
    uint32_t GetMode() const { return m_uMode; }
    void SetMode(uint32_t uMode);
    bool IsEnabled() const { return m_bEnabled != 0; }
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled ? 1 : 0; }

private:
    static bool CheckEquipId(int32_t EquipID);

    uint32_t m_uChangeCount = 0;
    int32_t m_anStates[kEquip_Max] = {};
    uint8_t m_bPending = 0;
    uint8_t m_Pad1[3] = {};
    int32_t m_nPendingEquip = kEquip_Max;
    uint32_t m_uMode = 0;
    uint8_t m_bEnabled = 1;
    uint8_t m_Pad2[3] = {};
};

static_assert(sizeof(EquipFilter) == 304, "the equipment filter is laid out field by field");

struct EquipListEntry
{
    uint8_t m_Flag = 0;
    uint8_t m_Pad1[3] = {};
    int32_t m_nValueA = 0;
    int32_t m_nValueB = 0;
    // -1 when unset.
    int32_t m_nValueC = -1;
    uint8_t m_Byte = 0;
    uint8_t m_Pad2[3] = {};
};

static_assert(sizeof(EquipListEntry) == 20, "an equipment list entry is laid out field by field");

class EquipList
{
public:
    EquipList() { Init(); }

    // Every entry constructed, each counted (71 in the end).
    void Init();
    // Fills the entry and counts it; nothing for an index outside the table (reported).
    void Add(int32_t nIndex, uint8_t uFlag, int32_t nValueA, int32_t nValueB, int32_t nValueC, uint8_t uByte);

    uint32_t GetCount() const { return m_uCount; }
    // The entry at the index; a blank one for an index outside the table (reported).
    const EquipListEntry& GetEntry(int32_t nIndex) const;

private:
    uint32_t m_uCount = 0;
    EquipListEntry m_Entries[kEquip_Max];
};

static_assert(sizeof(EquipList) == 4 + 20 * kEquip_Max, "the equipment list is laid out field by field");
