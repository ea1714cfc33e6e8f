#pragma once
// The sentry gun, placed by a creature or by the match: a box on the land with a turret head. Once
// it has come to rest it raises its head, sweeps a sector, locks on to the nearest visible creature
// of another alliance, tracks it and fires hit-scan rounds, "AmmoPerTurn" a turn. It has health,
// takes damage, blows up at 0; an "EMP" story knocks its head down, a "Lightning" story gives it to
// the current team.
//
// Three bodies: its own box, a small head circle at the pivot (the head explorer asks whether it
// is free) and a sensing circle of "ScanningRange" (the "SentryGunSensor"), whose interactions are
// the candidate targets. Head and trigger are the gun's own (key 0); the target is a copy.
//
// Angles are degrees from straight up, positive towards +x. Turret states: 0 folded, 1 booting,
// 2 scanning, 3 locking, 4 tracking, 5 out of ammunition, 6 knocked down.
//
// Live state: the 140-byte run below, then the base payload's 157 bytes (297). The meshes and the
// loop sounds stay outside; the effect and clip handles are the managers' and come back with
// their runs.

#include "Grubs/Payloads/BasePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct SentryGunPayloadLive
{
    AvatarHandle m_Trigger;
    AvatarHandle m_Target;
    AvatarHandle m_Head;
    uint8_t m_Flags;
    uint8_t m_Zero[3];
    int32_t m_State;
    uint32_t m_RefillTurn;
    uint32_t m_Ammunition;
    float m_TargetAngle;
    float m_HeadAngle;
    // Below 4 a team; anything else is no team.
    int32_t m_Team;
    // The last head rotation's result: 0 turning up, 2 turning down, 1 arrived.
    int32_t m_RotationResult;
    uint32_t m_LockTime;
    float m_HeadPosition[3];
    float m_HeadOffset[3];
    float m_TrackingOffset[3];
    uint8_t m_DamagedShown;
    uint8_t m_Zero2[3];
    // 0: not yet scheduled.
    uint32_t m_ShowHeadTime;
    // Muzzle flash 1 and 2, shells, damaged, golden sparkles; -1 none.
    int32_t m_Effects[5];
    // The barrel's "Idle", its current "Activate" or "Deactivate", "Fire" and "Aim"; -1 none.
    int32_t m_Clips[4];
};

static_assert(sizeof(SentryGunPayloadLive) == 140 && offsetof(SentryGunPayloadLive, m_Flags) == 24 &&
                  offsetof(SentryGunPayloadLive, m_State) == 28 && offsetof(SentryGunPayloadLive, m_TargetAngle) == 40 &&
                  offsetof(SentryGunPayloadLive, m_Team) == 48 && offsetof(SentryGunPayloadLive, m_LockTime) == 56 &&
                  offsetof(SentryGunPayloadLive, m_HeadPosition) == 60 &&
                  offsetof(SentryGunPayloadLive, m_DamagedShown) == 96 &&
                  offsetof(SentryGunPayloadLive, m_ShowHeadTime) == 100 &&
                  offsetof(SentryGunPayloadLive, m_Effects) == 104 && offsetof(SentryGunPayloadLive, m_Clips) == 124,
              "the sentry gun's run keeps its layout");

class SentryGunPayload : public QelLiveLevel<BasePayload, SentryGunPayloadLive, 140>
{
    using LiveLevel = QelLiveLevel<BasePayload, SentryGunPayloadLive, 140>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum : int32_t
    {
        kState_Folded = 0,
        kState_Booting = 1,
        kState_Scanning = 2,
        kState_Locking = 3,
        kState_Tracking = 4,
        kState_OutOfAmmo = 5,
        kState_KnockedDown = 6,
    };
    enum : int32_t
    {
        kRotation_Up = 0,
        kRotation_Arrived = 1,
        kRotation_Down = 2,
    };
    static constexpr uint8_t kFlag_Armed = 0x01;
    static constexpr uint8_t kFlag_Firing = 0x02;
    static constexpr uint8_t kFlag_HasTarget = 0x04;
    enum : uint32_t
    {
        kEffect_Muzzle1,
        kEffect_Muzzle2,
        kEffect_Shells,
        kEffect_Damaged,
        kEffect_Sparkles,
        kEffectCount
    };
    enum : uint32_t
    {
        kClip_Idle,
        kClip_Transition,
        kClip_Fire,
        kClip_Aim,
        kClipCount
    };
    // The health below which the damage effect shows.
    static constexpr int32_t kDamagedHealth = 25;
    // Faster than this the gun folds; slower than kRestSpeed it may raise its head.
    static constexpr float kMovingSpeed = 0.5f;
    static constexpr float kRestSpeed = 0.02f;
    static constexpr float kHeadRadius = 0.5f;
    // The search keeps this many visible candidates.
    static constexpr uint32_t kMaxCandidates = 16;

    SentryGunPayload();
    ~SentryGunPayload() override;

    // The base start; the platform, barrel and spark meshes, the loop sounds; no effects, no clips.
    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // The base's checks; a head or trigger handle that names no body of this gun is reported and
    // forgotten, never released.
    void OnPostRestore() override;
    uint32_t Update(uint32_t uGameClock) override;
    // Play begins: the gun arms (without it the turret never finds a target).
    void OnPlayBegins() override;
    bool Launch(const PayloadParams& record) override;
    // Placed by the game: nothing to fill.
    HRESULT CompleteDropParams(PayloadParams& /*record*/) override { return S_OK; }
    void EndGrace() override;
    void UpdateCollisionInfo() override;
    // "EMP" knocks the head down, "Lightning" gives the gun to the current team; then shock, the
    // tilted push and the health buff.
    bool ApplyStory(uint32_t uStoryId) override;
    // The blast of "Payload SentryGunDeathBlast"; nothing in water.
    void Detonate() override;
    void OnEnterWater() override;
    // Meshes, effects and sounds go, the head and trigger bodies (the gun's own only), then the base end.
    void End() override;

    const SentryGunPayloadLive& GetSentryLive() const { return m_live; }
    int32_t GetState() const { return m_live.m_State; }
    const AvatarHandle& GetTrigger() const { return m_live.m_Trigger; }
    const AvatarHandle& GetHead() const { return m_live.m_Head; }
    const AvatarHandle& GetTarget() const { return m_live.m_Target; }
    bool HasTarget() const { return (m_live.m_Flags & kFlag_HasTarget) != 0; }
    // The alliance of the gun's team, -1 for no team.
    int32_t GetAlliance() const { return AllianceOfTeam(m_live.m_Team); }
    // The trigger's responses: every alliance's creatures but the gun's own (all four without a
    // team).
    static uint32_t TargetMask(int32_t nAlliance);
    // The line of fire of a gun of the team: nothing of its own alliance and no obstacle lies on
    // the segment (the sentry sensor's cast).
    static bool CanFireAt(int32_t nTeam, const XVector2f& vFrom, const XVector2f& vTo);
    // The alliance of a team, -1 for a team outside 0 to 3.
    static int32_t AllianceOfTeam(int32_t nTeam);
    // Turns the head towards the target angle by a step of speed x 0.033 degrees; arriving (or a
    // step that would reach or pass the target) answers kRotation_Arrived without moving. A step
    // that moves the head sounds the servo loop.
    int32_t RotateHead(float fDegreesPerSecond);

protected:
    void AdjustStoryPush(StoryReader& reader, XVector2f& vPush) override { TiltPushUpwards(reader, vPush); }

private:
    void SetState(int32_t nState);
    void StepTurret(uint32_t uNow);
    void StepBooting();
    void StepScanning(uint32_t uNow);
    void StepTracking();
    // The nearest visible candidate of the trigger's interactions becomes the target.
    bool FindTarget();
    bool IsTargetValid() const;
    bool IsLineClear(const XVector2f& vFrom, const XVector2f& vTo) const { return CanFireAt(m_live.m_Team, vFrom, vTo); }
    void FireRound();
    void StartFiringEffects();
    void StopFiring();
    void PlaceMeshes();
    void StepDamage();
    // The head explorer finds something touching the head at the head position.
    bool IsHeadBlocked();
    void ApplyTeam(int32_t nTeam);
    void StartServo();
    void StopServo();
    void PlayAtBody(const char* pszEvent) const;
    void PlayBarrelClip(uint32_t uSlot, const char* pszClip);
    XVector2f HeadPosition() const { return {m_live.m_HeadPosition[0], m_live.m_HeadPosition[1]}; }
    XVector2f TrackingOffset() const { return {m_live.m_TrackingOffset[0], m_live.m_TrackingOffset[1]}; }
    void CreateHead();
    void DestroyEffects();

    QelPtr<BaseMesh> m_pPlatform;
    QelPtr<BaseMesh> m_pBarrel;
    QelPtr<BaseMesh> m_pSpark;
    QelPtr<BaseSound> m_pFireLoop;
    QelPtr<BaseSound> m_pServo;
};
