#pragma once
// The shotgun: each press of Fire fires one instant shot along the aim in the next frame, a blast
// ("Payload ShotgunRound") where it hits. Every shot is a deployment of its own, so the item's
// deployment limit is the number of shots a turn allows; between shots the gadget waits out
// "BetweenShotDelay" and the reset delay, and the reload sound says another shot is ready.
//
// Live state: the next shot time (4 bytes), then the direct-fire block (245 bytes).

#include "Grubs/Gadgets/DirectFireGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct ShotgunLive
{
    // Game time (ms) before which the reload waits without even aiming.
    uint32_t m_NextShotTime;
};

static_assert(sizeof(ShotgunLive) == 4, "the shotgun's run is 4 bytes");

class ShotgunGadget : public QelLiveLevel<DirectFireGadget, ShotgunLive, 4>
{
    using LiveLevel = QelLiveLevel<DirectFireGadget, ShotgunLive, 4>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kFireSound = "Fracas/Weapons/ShotgunFire";
    static constexpr const char* kReloadSound = "Fracas/Weapons/ShotgunReload";
    // The splash of a shot ending in the water.
    static constexpr uint32_t kWaterSplash = 0;

    void ReleaseControls() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    // 1, 7, 9, then back to 1 while deployments are left, else 10 and 0.
    void Advance() override;
    // The targeting marks, and the press that readies a shot.
    void UpdateSelected(GadgetUpdateRecord& record) override;
    // The shot.
    void UpdateLaunching(GadgetUpdateRecord& record) override;
    // Nothing until the next shot time, then the angled reload.
    void UpdateReloading(GadgetUpdateRecord& record) override;
    // (+-1.8, 2.8) by the facing.
    void GetMuzzleOffset(const GadgetUpdateRecord& record, float& x, float& y) const override;
    const char* GetImpactEffectName() const override { return "DustyShotgunFX"; }

    uint32_t GetNextShotTime() const { return m_live.m_NextShotTime; }
};
