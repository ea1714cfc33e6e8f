#pragma once
// The angled gadget that launches a payload with a power the player charges by holding Fire: the
// bazooka, the grenades, the bombs, the mortars and the water bomb (the items differ only in their
// data). It adds the charge, bursts of several bullets, the launch with a random spread and a
// recoil of the aim, and the check that the payload fits where it appears.
//
// Random draws come from the task manager's logical stream, in this order for each launch: the
// spread, the payload's seed, the recoil. Launching happens only in a logical update.
//
// Live state: the 16-byte run below, then the angled gadget's block (241 bytes). The tweak copies
// and the power-up sound stay outside it. A restored power or step that is not a number in 0..1,
// more bullets fired than the burst has or a deadline too far ahead is reported and the gadget
// reset.

#include "Grubs/Gadgets/AngledGadget.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"

#include <cstdint>

struct PayloadParams;

struct ProjectileGadgetLive
{
    // Power added per charging frame.
    float m_PowerStep;
    uint32_t m_BulletsFired;
    // Game time (ms) of the burst's next bullet.
    uint32_t m_NextBulletTime;
    // 0 to 1.
    float m_Power;
};

static_assert(sizeof(ProjectileGadgetLive) == 16, "the projectile gadget's run is 16 bytes");

class ProjectileGadget : public QelLiveLevel<AngledGadget, ProjectileGadgetLive, 16>
{
    using LiveLevel = QelLiveLevel<AngledGadget, ProjectileGadgetLive, 16>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kPowerUpSound = "Fracas/Weapons/PowerUp";

    // Makes the power-up sound.
    void Start() override;
    // The angled checks, then the run's; the power shown goes back to 0.
    void OnPostRestore() override;
    void RegisterLiveData() override;
    // The angled controls, the charge and burst at 0, the burst's tweaks read, the aim and fuse
    // helpers' input on.
    void ReleaseControls() override;
    // 1, 5, 6, 7, 8, then 9 and back to 1 while deployments are left, else 10 and 0.
    void Advance() override;
    void UpdateSelected(GadgetUpdateRecord& record) override;
    // Aiming, and the press that starts the charge and counts the deployment.
    void UpdateAiming(GadgetUpdateRecord& record) override;
    // Charging while Fire is held; the release or full power sets the launch time.
    void UpdatePowering(GadgetUpdateRecord& record) override;
    // The burst: at most one bullet a frame once its time has come.
    void UpdateLaunching(GadgetUpdateRecord& record) override;

    // ---- Added operations, in slot order.

    virtual void SetPowerUpSound(const char* pszCue);
    // One payload along the aim (outside a logical update it is reported and nothing happens).
    virtual void Fire(GadgetUpdateRecord& record);
    // The kind's own part of the launch record.
    virtual void AdjustLaunch(PayloadParams& /*params*/, GadgetUpdateRecord& /*record*/) {}
    // One bullet of the burst: the charge's sound stops, Fire, a bullet counted.
    virtual void FireBullet(GadgetUpdateRecord& record);

    float GetPower() const { return m_live.m_Power; }
    void SetPower(float fPower) { m_live.m_Power = fPower; }
    float GetPowerStep() const { return m_live.m_PowerStep; }
    uint32_t GetBulletsFired() const { return m_live.m_BulletsFired; }
    uint32_t GetBulletsPerShot() const { return m_uBulletsPerShot; }
    BaseSound* GetPowerUpSound() const { return m_pPowerUpSound; }

    // The power per 33 ms frame of a charge lasting fSeconds; 1 (full power at once) for a time
    // that is not a positive number.
    static float PowerStepOf(float fSeconds);

protected:
    // Whether the task manager runs a logical update; reported when not.
    static bool IsLogicalUpdate();
    // The turn's damage mark, which ends a burst.
    static bool IsTurnDamaged();
    static void ShowPower(float fPower);

private:
    bool IsSoundProjectileRun() const;

    uint32_t m_uBulletsPerShot = 0;
    float m_fDelayBetweenBullets = 0.0f;
    QelPtr<BaseSound> m_pPowerUpSound;
};
