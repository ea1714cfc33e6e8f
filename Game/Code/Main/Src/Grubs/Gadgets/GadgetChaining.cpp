/*
 * Reads an item's "Chaining" list in two ways: the entry names decide which rows the filter
 * allows, and an entry's text gives the gadget kind for a picked row. The panel functions then put
 * that filter before the player through the HUD.
 */
#include "Grubs/Gadgets/GadgetChaining.h"

#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"

#include "XBase/QelAssert.h"

namespace {

const QelScript::Datum* ChainingList(const QelScript::Datum* pGadgetData)
{
    return pGadgetData ? pGadgetData->FindNext("Chaining") : nullptr;
}

// A null result covers both a running simulation and a missing HUD, so the callers need one test.
HudMan* ChainHud()
{
    return g_SimulationMode != 0 ? nullptr : HudMan::GetInstance();
}

}  // namespace

void BuildChainFilter(const QelScript::Datum* pGadgetData, EquipFilter& filter)
{
    // Refusing everything first clears what an earlier item allowed.
    filter.SetAll(EquipFilter::kState_Refused);
    const QelScript::Datum* pList = ChainingList(pGadgetData);
    if (!pList) return;
    for (uint32_t i = 0; i < pList->GetCount(); ++i) {
        const int32_t EquipID = EquipIdFromName(pList->GetAt(i)->GetName().CStr());
        if (!IsEquipId(EquipID)) {
            QelAssertFailed(__FILE__, __LINE__, "(0 <= EquipID) && (EquipID < kEquip_Max)");
            // One bad name costs only its own entry; the rest of the list is still read.
            continue;
        }
        filter.Set(EquipID, EquipFilter::kState_Allowed);
    }
}

int32_t ChainedKindOf(const QelScript::Datum* pGadgetData, int32_t EquipID)
{
    const QelScript::Datum* pList = ChainingList(pGadgetData);
    if (!pList || !IsEquipId(EquipID)) return kGadget_Max;
    const QelScript::Datum* pEntry = pList->FindNext(EquipTable::GetName(EquipID));
    return pEntry ? GadgetIdFromName(pEntry->GetValue().CStr()) : static_cast<int32_t>(kGadget_Max);
}

void OpenChainPanel(EquipFilter& filter)
{
    HudMan* pHud = ChainHud();
    if (!pHud) return;
    // The filter goes in before the panel is switched on.
    pHud->PushEquipFilter(filter);
    pHud->ShowComponent(kHudComponent_EquipPanel, true, false);
}

void CloseChainPanel()
{
    HudMan* pHud = ChainHud();
    if (!pHud) return;
    pHud->ShowComponent(kHudComponent_EquipPanel, false, false);
}
