#pragma once
// The stick of dynamite: a fused projectile with a fuse of its own ("FuseDelayOverride", the
// launch record's fuse is replaced), a burning-fuse sound and fire ("DynamiteFireFX" following the
// stick), and a launch grace that never runs out while it lies among the bodies it was dropped
// on. Its blast is the projectile's.

#include "Grubs/Payloads/TimeBombPayload.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelPtr.h"

class DynamitePayload : public TimeBombPayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kFuseSound = "Fracas/Weapons/DynamiteFuse";

    ~DynamitePayload() override;

    // The timed start, then the fuse sound.
    void Start() override;
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    void End() override;
    void Detonate() override;

    BaseSound* GetFuseSound() const { return m_pFuseSound; }
    int32_t GetFireEffect() const { return m_nFireEffect; }

private:
    void StopFuseSound();

    QelPtr<BaseSound> m_pFuseSound;
    int32_t m_nFireEffect = -1;
};
