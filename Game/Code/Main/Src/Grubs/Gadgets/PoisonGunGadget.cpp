/*
 * Clears the poisonable flag ahead of the base update, which therefore runs with it withheld, and
 * finishes with display off, state advanced, then use completed.
 */
#include "Grubs/Gadgets/PoisonGunGadget.h"


GRUBS_IMPLEMENT_TASK_CLASS(PoisonGunGadget, UnpoweredProjectileGadget, XEntityClass, &CLSID_PoisonGunGadget);

void PoisonGunGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    RegisterRun(&m_live, sizeof m_live);
}

void PoisonGunGadget::Update(GadgetUpdateRecord& record)
{
    record.m_bPoisonable = 0;
    LiveLevel::Update(record);
}

void PoisonGunGadget::UpdateFinishing(GadgetUpdateRecord& /*record*/)
{
    HideAimDisplay();
    Advance();
    Complete();
}
