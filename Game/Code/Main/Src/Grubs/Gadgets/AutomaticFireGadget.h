#pragma once
// The automatic fire gadget (the "Uzi"): one press of Fire starts a burst of "NumBulletsPerShot"
// instant shots, one every "DelayBetweenBullets" seconds, each a small explosion ("Payload
// UziRound") where it hits. The burst is one deployment and keeps an activity (type 7) while it
// lasts; the aim may keep moving.
//
// Live state: the 20-byte run below, then the direct-fire block (261 bytes). The burst's tweak
// copies stay outside it.

#include "Grubs/Gadgets/DirectFireGadget.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct AutomaticFireLive
{
    // The burst's activity; -1 when none.
    int32_t m_ActivityId;
    uint32_t m_BulletsFired;
    // Record time (ms) from which the next shot may go; 0 at once.
    uint32_t m_NextBulletTime;
    uint32_t m_Reserved[2];
};

static_assert(sizeof(AutomaticFireLive) == 20, "the automatic fire gadget's run is 20 bytes");

class AutomaticFireGadget : public QelLiveLevel<DirectFireGadget, AutomaticFireLive, 20>
{
    using LiveLevel = QelLiveLevel<DirectFireGadget, AutomaticFireLive, 20>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kStopSound = "Fracas/Weapons/UziFireStop";
    static constexpr uint32_t kActivityType = 7;
    // The splash of a shot ending in the water.
    static constexpr uint32_t kWaterSplash = 3;

    AutomaticFireGadget();

    void Start() override;
    // The direct-fire reset; a burst's activity goes with it.
    void Reset() override;
    // The direct-fire controls, no burst, the burst's tweaks read.
    void ReleaseControls() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    // 1, 7 (the burst's activity), then 9 and back to 1 while deployments are left, else 10 and 0.
    void Advance() override;
    // The targeting marks, and the press that starts a burst.
    void UpdateSelected(GadgetUpdateRecord& record) override;
    // The burst.
    void UpdateLaunching(GadgetUpdateRecord& record) override;
    // (+-1.25, 1.87) by the facing.
    void GetMuzzleOffset(const GadgetUpdateRecord& record, float& x, float& y) const override;
    const char* GetImpactEffectName() const override { return "LandDebrisUziFX"; }

    int32_t GetActivityId() const { return m_live.m_ActivityId; }
    uint32_t GetBulletsFired() const { return m_live.m_BulletsFired; }
    uint32_t GetBulletsPerBurst() const { return m_uBulletsPerBurst; }

private:
    void RemoveActivity();

    uint32_t m_uBulletsPerBurst = 0;
    float m_fDelayBetweenBullets = 0.0f;
};
