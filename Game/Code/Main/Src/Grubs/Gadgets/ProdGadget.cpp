/*
 * Runs each melee step first, then turns the aim marker off or plays the swing sound.
 */
#include "Grubs/Gadgets/ProdGadget.h"

GRUBS_IMPLEMENT_TASK_CLASS(ProdGadget, MeleeGadget, XEntityClass, &CLSID_ProdGadget);

void ProdGadget::Reset()
{
    MeleeGadget::Reset();
    ShowAimMarker(false, false);
}

void ProdGadget::BeginSwing(GadgetUpdateRecord& record)
{
    MeleeGadget::BeginSwing(record);
    PlayAtTurn(kSwingSound);
}
