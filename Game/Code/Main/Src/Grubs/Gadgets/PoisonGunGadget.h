#pragma once
// The poison gun: an unpowered projectile gadget that withholds the holder's poisonable
// permission (byte 11 of the record) every frame it is current, and ends its use without taking
// the gadget out of the holder's hands.
//
// Live state: one byte the poison gun keeps for its payload kind and never changes itself, then
// the unpowered projectile's block (246 bytes).

#include "Grubs/Gadgets/UnpoweredProjectileGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct PoisonGunLive
{
    uint8_t m_Value;
};

static_assert(sizeof(PoisonGunLive) == 1, "the poison gun's run is 1 byte");

class PoisonGunGadget : public QelLiveLevel<UnpoweredProjectileGadget, PoisonGunLive, 1>
{
    using LiveLevel = QelLiveLevel<UnpoweredProjectileGadget, PoisonGunLive, 1>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void RegisterLiveData() override;
    void Update(GadgetUpdateRecord& record) override;
    // The reticle and power bar off, Advance and Complete: the holder keeps the look.
    void UpdateFinishing(GadgetUpdateRecord& record) override;

    uint8_t GetValue() const { return m_live.m_Value; }
};
