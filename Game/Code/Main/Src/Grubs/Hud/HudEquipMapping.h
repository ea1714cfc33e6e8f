#pragma once
// Where each equipment sits on the equipment panel, and what it costs in the shop, for the two
// panel layouts: one row per equipment id (0 to 70) and table. Layouts 0 and 2 share the first
// table, layout 1 has the second; only the button slots differ between them. Each row names the
// HUD settings key of its cost ("BazookaCost"), which LoadCosts reads into both tables.
//
// The layout comes from a player's saved profile: any layout but 1 and 2 is reported and taken as
// layout 0, so a bad save never leaves the panel without a row.

#include "Grubs/Match/EquipTable.h"

#include <cstdint>

namespace QelScript {
class Datum;
}

struct HudEquipMappingRow
{
    int32_t Slot;  // the panel button "WeaponButton%02d"; -1: no button in this layout
    int32_t Cost;  // coins; -1: not for sale; 0: free
    const char* CostKey;
};

class HudEquipMapping
{
public:
    static constexpr uint32_t kTables = 2;
    static constexpr uint32_t kButtons = 65;

    // The rows as they are before the settings give the costs.
    HudEquipMapping();

    // The row of the layout; an id outside 0..70 is reported and answers the row of no equipment.
    const HudEquipMappingRow& GetEntry(int32_t nLayout, int32_t EquipID) const;
    // The first table for layouts 0 and 2, the second for 1; another layout is reported ("0") and
    // answers the first.
    static uint32_t TableOf(int32_t nLayout);

    // The cost key of every equipment 1 to 70 into both tables; a missing key is reported and
    // leaves the cost as it was.
    void LoadCosts(const QelScript::Datum& settings);

private:
    HudEquipMappingRow m_Rows[kTables][kEquip_Max];
};
