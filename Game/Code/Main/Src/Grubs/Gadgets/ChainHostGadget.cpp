/*
 * Hands a pick waiting in the chain filter over to its chained gadget, closing the panel before it
 * runs.
 */
#include "Grubs/Gadgets/ChainHostGadget.h"

#include "Grubs/Gadgets/GadgetChaining.h"
#include "Grubs/Match/EquipTable.h"

bool ChainHostGadget::TakeChainPick(int32_t& nKind)
{
    int32_t EquipID = kEquip_Max;
    if (!m_ChainFilter.TakePending(EquipID)) return false;
    CloseChainPanel();
    nKind = ChainedKindOf(GetGadgetData(), EquipID);
    EquipChained(EquipID, nKind);
    return true;
}
