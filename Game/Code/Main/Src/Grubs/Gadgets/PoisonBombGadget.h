#pragma once
// The poison bomb's thrower: an unpowered projectile gadget that, like the poison gun, withholds
// the holder's poisonable permission (byte 11 of the record) every frame it is current and ends
// its use without taking the gadget out of the holder's hands. No equipment row names its kind
// yet: the shipped "PoisonBomb" is thrown by the projectile gadget.
//
// Live state: one byte it keeps for its payload kind and never changes itself, then the unpowered
// projectile's block (246 bytes).

#include "Grubs/Gadgets/UnpoweredProjectileGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct PoisonBombGadgetLive
{
    uint8_t m_Value;
};

static_assert(sizeof(PoisonBombGadgetLive) == 1, "the poison bomb gadget's run is 1 byte");

class PoisonBombGadget : public QelLiveLevel<UnpoweredProjectileGadget, PoisonBombGadgetLive, 1>
{
    using LiveLevel = QelLiveLevel<UnpoweredProjectileGadget, PoisonBombGadgetLive, 1>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void RegisterLiveData() override;
    void Update(GadgetUpdateRecord& record) override;
    // The reticle and power bar off, Advance and Complete: the holder keeps the look.
    void UpdateFinishing(GadgetUpdateRecord& record) override;
};
