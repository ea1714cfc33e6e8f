#pragma once
// The flame orb and the flame thrower's flames.
//
// The flame orb (kPayload_FlameOrb) is a timed payload punched level along its creature's facing
// at "ShotPower" units a second (a facing other than left or right gives an orb that stays where
// it is). It never explodes: at its first contact with land it disperses, a creature or an
// obstacle it shoves away with a story of its own ("Payload FlameOrbRound", the push along its
// direction; an obstacle with no range), and it leaves play; at the end of its fuse it only
// disperses. It keeps its launch orientation. Live state: the facing, then the timed payload's
// 181 bytes (185).
//
// The flame thrower's gouts of flame: small projectiles that burn and shove what they touch, at
// most once a second and once every 200 ms, until their "FlameInitialEnergy" burns are dealt;
// in water they turn to steam. While the turn's creature is below its water mark no flame flies:
// one fired then only puffs steam at the nozzle, and those in flight stand still.
//
// Live state: the 12-byte run below, then the projectile's 157 bytes (169).

#include "Grubs/Payloads/ProjectilePayload.h"
#include "Grubs/Payloads/TimeBombPayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct FlameOrbLive
{
    // The launch record's: 0 left, 1 right, 2 none.
    int32_t m_Facing;
};

static_assert(sizeof(FlameOrbLive) == 4, "the flame orb's run is its facing");

class FlameOrbPayload : public QelLiveLevel<TimeBombPayload, FlameOrbLive, 4>
{
    using LiveLevel = QelLiveLevel<TimeBombPayload, FlameOrbLive, 4>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void RegisterLiveData() override;
    bool Launch(const PayloadParams& record) override;
    // No explosion: the "DispersalEffect".
    void Detonate() override;
    // The orb keeps its launch orientation.
    void UpdateOrientation() override {}
    void OnInteraction(const Interaction& interaction) override;

    int32_t GetFacing() const { return m_live.m_Facing; }
    // -1 left, +1 right, 0 for any other facing.
    float Direction() const;

private:
    // The orb's story pushes the body along the orb's direction from the range given.
    void Shove(const AvatarHandle& body, uint32_t uOrbStory, float fRange) const;
    void PlayBlastAt(const XVector2f& vPoint) const;
};

struct FlameThrowerLive
{
    // ms until the flame may push, and burn, again.
    uint32_t m_PushCooldown;
    uint32_t m_DamageCooldown;
    int32_t m_HitsLeft;
};

static_assert(sizeof(FlameThrowerLive) == 12 && offsetof(FlameThrowerLive, m_DamageCooldown) == 4 &&
                  offsetof(FlameThrowerLive, m_HitsLeft) == 8,
              "the flame's run keeps its layout");

class FlameThrowerPayload : public QelLiveLevel<ProjectilePayload, FlameThrowerLive, 12>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, FlameThrowerLive, 12>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kPushCooldown = 200;
    static constexpr uint32_t kDamageCooldown = 1000;
    // The flame's push leans this far sideways, and this far up.
    static constexpr float kPushSideways = 0.34f;
    static constexpr float kPushUpwards = 0.94f;

    void RegisterLiveData() override;
    // Nothing while the turn's creature is below its water mark; else the payload's update, the
    // cooldowns, and steam and the end once the flame is in water.
    uint32_t Update(uint32_t uGameClock) override;
    // Refused, with steam at the nozzle, while the turn's creature is below its water mark.
    bool Launch(const PayloadParams& record) override;
    // A creature in play is burnt and pushed as the cooldowns allow; the active creature is
    // passed; anything else, or a body that took no burn, gets the payload's contact.
    void OnInteraction(const Interaction& interaction) override;
    void OnEnterWater() override;
    // The payload's fire, carrying the hits the flame has left; none once they are spent.
    void SpawnFire() override;

    const FlameThrowerLive& GetFlameLive() const { return m_live; }

private:
    // The burn and push the cooldowns allow, through a story on the turn's; whether it burnt.
    bool Burn(const AvatarHandle& body, bool bBurn, bool bPush);
    void PlaySteam(const XVector2f& vAt) const;
    static bool IsTurnCreatureUnderWater();
};
