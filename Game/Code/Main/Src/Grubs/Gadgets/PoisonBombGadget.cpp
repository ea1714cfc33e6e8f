/*
 * The poisonable flag is cleared before the base update, so that update already sees it withheld;
 * finishing hides the aim display, advances the state and then completes.
 */
#include "Grubs/Gadgets/PoisonBombGadget.h"

#include "Grubs/Gadgets/GadgetClassIds.h"

GRUBS_IMPLEMENT_TASK_CLASS(PoisonBombGadget, UnpoweredProjectileGadget, XEntityClass, &CLSID_PoisonBombGadget);

void PoisonBombGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void PoisonBombGadget::Update(GadgetUpdateRecord& record)
{
    record.m_bPoisonable = 0;
    LiveLevel::Update(record);
}

void PoisonBombGadget::UpdateFinishing(GadgetUpdateRecord& /*record*/)
{
    HideAimDisplay();
    Advance();
    Complete();
}
