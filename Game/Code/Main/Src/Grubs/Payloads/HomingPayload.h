#pragma once
// The homing missile: it flies as an unpowered shell for "HomingDelay" seconds, then locks on to
// the point its creature chose (the launch record's first two kind floats), switches gravity off
// and steers there. Each update it is pushed straight at the target with "HomingThrust" while its
// heading turns towards it by at most "MaxHomingTurnAngle" radians a second, and its speed is held
// to "MaxHomingSpeed" units a second. Its fuel ends at the hard time-out or in water: then it falls
// as a shell again. It explodes at its first contact with anything but another payload (and the
// active creature during its launch grace).
//
// States: 0 waiting, 1 homing, 2 spent.
//
// Live state: the 16-byte run below, then the projectile's 157 bytes (173). A restored run whose
// state is unknown or whose target is not finite is refused. The rocket sound stays outside.

#include "Grubs/Payloads/ProjectilePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct HomingPayloadLive
{
    int32_t m_State;
    // Game time of the lock-on.
    uint32_t m_LockOnTime;
    XVector2f m_Target;
};

static_assert(sizeof(HomingPayloadLive) == 16 && offsetof(HomingPayloadLive, m_LockOnTime) == 4 &&
                  offsetof(HomingPayloadLive, m_Target) == 8,
              "the homing missile's run keeps its layout");

class HomingPayload : public QelLiveLevel<ProjectilePayload, HomingPayloadLive, 16>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, HomingPayloadLive, 16>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum : int32_t
    {
        kState_Waiting = 0,
        kState_Homing = 1,
        kState_Spent = 2,
    };
    // A heading this close to the target's direction is not turned.
    static constexpr float kTurnDeadZone = 0.00001f;

    HomingPayload();
    ~HomingPayload() override;

    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    uint32_t Update(uint32_t uGameClock) override;
    // A target that is not finite never locks on: the missile flies as a shell.
    bool Launch(const PayloadParams& record) override;
    void OnInteraction(const Interaction& interaction) override;
    void OnTimeOut() override;
    void OnEnterWater() override;
    void End() override;

    int32_t GetState() const { return m_live.m_State; }
    const HomingPayloadLive& GetHomingLive() const { return m_live; }
    BaseSound* GetRocketSound() const { return m_pRocket; }

    // The direction from the missile to the target as the missile's angle: −atan2(d) − π/2, moved
    // into (−π, π].
    static float DesiredAngle(const XVector2f& vToTarget);
    // The turn from the heading towards the desired angle, the difference brought into (−π, π)
    // first and held to the limit.
    static float TurnTowards(float fHeading, float fDesired, float fLimit);

private:
    void LockOn(uint32_t uNow);
    void Home();
    // Out of fuel: a falling shell, silent.
    void BurnOut();

    QelPtr<BaseSound> m_pRocket;
};
