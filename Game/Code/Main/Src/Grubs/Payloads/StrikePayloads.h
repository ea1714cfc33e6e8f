#pragma once
// The payloads that fall from the sky: the air strike's bombs, the armageddon's meteors and the
// skydiving figures of a controlled strike.
//
// An air strike's last bomb sounds the strike. A meteor carries its trail and a fire trail of its
// own, explodes at the point of its first solid contact and ends without exploding in water. A skydiver falls like a bomb, then, once
// "SkydiveTime" has passed, opens into a skydive with its own gravity and wind factors: its
// horizontal speed becomes 0 and the change is kept in its run (1 byte before the projectile's
// 157; 158 in all).

#include "Grubs/Payloads/ProjectilePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

class AirStrikePayload : public ProjectilePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    bool Launch(const PayloadParams& record) override;
};

class ArmageddonPayload : public ProjectilePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // No fire trail, also while the AI simulates.
    void Start() override;
    // The projectile's launch with its trail, then the meteor's fire trail ("FireTrailEffect" on
    // "FireTrailLocator").
    bool Launch(const PayloadParams& record) override;
    void End() override;
    // The landscape, creatures and obstacles set it off at the contact point; other payloads,
    // barrels and the borders let it pass.
    void OnInteraction(const Interaction& interaction) override;
    void OnEnterWater() override;

    int32_t GetFireTrail() const { return m_nFireTrail; }

private:
    int32_t m_nFireTrail = -1;
};

struct SkydiverStrikeLive
{
    uint8_t m_Skydiving;
};

class SkydiverStrikePayload : public QelLiveLevel<ProjectilePayload, SkydiverStrikeLive, 1>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, SkydiverStrikeLive, 1>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kDropSound = "Fracas/Weapons/SkydiverStrikeDrop";

    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;

    bool IsSkydiving() const { return m_live.m_Skydiving != 0; }
};
