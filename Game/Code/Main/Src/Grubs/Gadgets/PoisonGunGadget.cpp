#include "Grubs/Gadgets/PoisonGunGadget.h"

#include "Grubs/Flow/Property.h"

GRUBS_IMPLEMENT_TASK_CLASS(PoisonGunGadget, UnpoweredProjectileGadget, XEntityClass, &CLSID_PoisonGunGadget);

void PoisonGunGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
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
