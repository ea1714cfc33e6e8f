#pragma once
// The projectile gadget without a charge (the flame orb and the flame thrower): a press starts
// the launch after "LaunchDelay", the power of each bullet is drawn at random, and the aiming and
// charging states are skipped. The power is drawn from the logical stream before the projectile's
// own draws of each bullet.
//
// Live state: the fire time (4 bytes), then the projectile gadget's block (245 bytes).

#include "Grubs/Gadgets/ProjectileGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct UnpoweredProjectileLive
{
    // Game time (ms) of the launch; 0 when none is set.
    uint32_t m_FireTime;
};

static_assert(sizeof(UnpoweredProjectileLive) == 4, "the unpowered projectile's run is 4 bytes");

class UnpoweredProjectileGadget : public QelLiveLevel<ProjectileGadget, UnpoweredProjectileLive, 4>
{
    using LiveLevel = QelLiveLevel<ProjectileGadget, UnpoweredProjectileLive, 4>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void Reset() override;
    void ReleaseControls() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    // 1, 7, 8, then 9 and back to 1 while deployments are left, else 10 and 0.
    void Advance() override;
    // Aiming, and the press that counts the deployment and sets the fire time.
    void UpdateSelected(GadgetUpdateRecord& record) override;
    // The projectile's burst, unless damage has ended the turn.
    void UpdateLaunching(GadgetUpdateRecord& record) override;
    // Waits for the fire time.
    void UpdateLaunched(GadgetUpdateRecord& record) override;
    // The bullet's power drawn at random, then the projectile's launch.
    void Fire(GadgetUpdateRecord& record) override;

    uint32_t GetFireTime() const { return m_live.m_FireTime; }
};
