#pragma once
// What the host kinds (the rope, the parachute and later the jetpack) share to let the player pick
// a further item while they are in use: their chain filter built from the item's "Chaining" list
// (each child named after an equipment row, its text a gadget kind name), the kind of a picked
// row, and the HUD's equipment panel opened and closed for the pick.
//
// The pick comes from the panel (and from peers), so it is checked again by EquipChained; a name
// of the list that is no equipment row is reported and left out of the filter.

#include "Grubs/Gadgets/EquipFilter.h"

#include "QelScript/Datum.h"

#include <cstdint>

// Every entry refused, then each row named in the "Chaining" child of the gadget tweaks allowed;
// each entry that changes is counted by the filter. Without tweaks or a list every entry stays
// refused.
void BuildChainFilter(const QelScript::Datum* pGadgetData, EquipFilter& filter);

// The gadget kind the "Chaining" list gives the row; kGadget_Max for a row the list does not name
// or a text that is no kind name.
int32_t ChainedKindOf(const QelScript::Datum* pGadgetData, int32_t EquipID);

// The HUD's equipment panel for a pick through the filter: the filter pushed and the panel
// component on, or the component off. Nothing while the AI simulates or without a HUD.
void OpenChainPanel(EquipFilter& filter);
void CloseChainPanel();
