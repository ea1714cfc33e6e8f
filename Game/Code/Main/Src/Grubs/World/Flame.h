#pragma once
// One burning particle of the fire pool that FlameMan keeps. A flame flies as a light physics
// particle, lands and burns the ground under it, damages and pushes what its touch body meets, is
// thrown up again by explosions, and goes out when its time is up, its energy is spent or it meets
// water.
//
// The flame owns two bodies: the flying particle, which moves and collides, and the touch trigger
// that follows it and finds the bodies it burns. The entity's own avatar is a non-owning copy of
// the flying particle, so explosion pushes and position queries reach the particle.
//
// It shows itself through two particle effects made at Start: the trail ("FireTrailFX") while it
// flies and the burning effect ("FireParticleFX1") while it lies; landing plays "FireBlastFX" and
// water "SteamFX" through the effects manager. While the AI simulates a shot none are touched.
//
// Live run (before the physical entity's): both bodies, state, the end (round time) and start (game
// time) of its life, activity, timers, ground-burn times, energy, the air factors, the take-off
// steps, the fire it belongs to, big and the flags (72 bytes). A restored run with a state
// outside 0 .. 2 or a fire index outside -1 .. 7 is reported and refused.

#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/Physics/PhysicalEntity.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

inline constexpr GUID CLSID_Flame = QelMakeGuid("{05D3FCB9-CCC3-43AA-9752-372AAB4AC3C0}");

struct FlameLive
{
    AvatarHandle m_FlyingBody;
    AvatarHandle m_TouchBody;
    int32_t m_State;            // 0 out, 1 flying, 2 landed
    uint32_t m_EndTime;         // round ms (game ms outside a round)
    uint32_t m_StartTime;       // game ms
    int32_t m_ActivityId;       // -1: none
    uint32_t m_DamageTimer;     // ms; 0: ready
    uint32_t m_PushTimer;       // ms; 0: ready
    uint32_t m_LandBurnEnd;     // game ms; 0: no ground burn
    uint32_t m_NextLandBurn;    // game ms of the next cut
    int32_t m_Energy;           // hits left
    float m_GravityFactor;
    float m_WindFactor;
    int32_t m_TakeOffSteps;
    int32_t m_FireIndex;        // -1: none
    uint8_t m_Big;
    uint8_t m_Flags;
    uint8_t m_Pad[2];           // always 0
};

static_assert(sizeof(FlameLive) == 72, "a flame's run is 72 bytes");
static_assert(offsetof(FlameLive, m_State) == 16 && offsetof(FlameLive, m_Energy) == 48 &&
                  offsetof(FlameLive, m_FireIndex) == 64 && offsetof(FlameLive, m_Flags) == 69,
              "a flame's run keeps its field order");

class Flame : public QelLiveLevel<PhysicalEntity, FlameLive, 72>
{
    using LiveLevel = QelLiveLevel<PhysicalEntity, FlameLive, 72>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum State : int32_t
    {
        kState_Out = 0,
        kState_Flying = 1,
        kState_Landed = 2,
    };

    static constexpr uint8_t kFlag_Burning = 0x01;
    static constexpr uint8_t kFlag_BlastOnLanding = 0x02;
    static constexpr uint8_t kFlag_GroundBurnStarted = 0x04;
    static constexpr uint8_t kFlag_Examined = 0x08;
    static constexpr uint8_t kFlag_FreshlyIgnited = 0x10;

    static constexpr uint32_t kUpdateMs = 33;
    static constexpr uint32_t kDamageIntervalMs = 200;
    static constexpr uint32_t kPushPauseMs = 1000;
    static constexpr uint32_t kGroundCutIntervalMs = 200;
    static constexpr int32_t kMaxFireIndex = 7;

    Flame();
    ~Flame() override;

    // Times, timers and activity cleared, the energy from the options, blast on landing set; the
    // two effects made (once).
    void Start() override;
    // Flight, landing, contacts, ground burn and the end of the flame's life; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The effects' particles cleared; both bodies released.
    void OnKill() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // A body handle that names no body this flame owns is forgotten (never released), and the
    // entity's avatar becomes a copy of the particle again; a burning flame without its
    // particle goes out at its next update. A flame that is out hides its effects.
    void OnPostRestore() override;

    // "Source Flame" and "Target Flame".
    void DescribeAsSource(StoryHelper& context) override;
    void DescribeAsTarget(StoryHelper& context) override;

    // A landed flame takes off first, and a downward blast throws it up.
    void ApplyBlast(const XVector2f& vImpulse, float fTorque) override;

    // Lights the flame at the point: both bodies made and moving, its life from now, energy -1
    // taking the options' value, flying, and a busy activity.
    void Ignite(const XVector2f& position, const XVector2f& velocity, uint32_t uLifetimeMs, int32_t nEnergy, bool bBig);
    // 1 takes off (from landed only), 2 lands (from flying only); the state is stored either way.
    void SetState(int32_t eState);
    // Puts the flame out and releases its bodies. The mode is how its effects end: 1 hides them
    // at once, 0 lets what they show fade.
    void Extinguish(uint32_t uEffectMode);
    void StartGroundBurn();
    void EndGroundBurn();

    bool IsBurning() const { return (m_live.m_Flags & kFlag_Burning) != 0; }
    bool IsLanded() const { return m_live.m_State == kState_Landed; }
    int32_t GetState() const { return m_live.m_State; }
    uint8_t GetFlags() const { return m_live.m_Flags; }
    void SetFlags(uint8_t uBits) { m_live.m_Flags |= uBits; }
    void ClearFlags(uint8_t uBits) { m_live.m_Flags &= static_cast<uint8_t>(~uBits); }
    uint32_t GetStartTime() const { return m_live.m_StartTime; }
    uint32_t GetEndTime() const { return m_live.m_EndTime; }
    uint32_t GetLandBurnEnd() const { return m_live.m_LandBurnEnd; }
    int32_t GetEnergy() const { return m_live.m_Energy; }
    int32_t GetActivityId() const { return m_live.m_ActivityId; }
    int32_t GetFireIndex() const { return m_live.m_FireIndex; }
    void SetFireIndex(int32_t nIndex) { m_live.m_FireIndex = nIndex; }
    const AvatarHandle& GetFlyingBody() const { return m_live.m_FlyingBody; }
    const AvatarHandle& GetTouchBody() const { return m_live.m_TouchBody; }
    // The flying particle's position; (0, 0) without one.
    XVector2f GetFlyingPosition() const;
    // Null when the program has no particle effects.
    BaseParticleEffect* GetBurningEffect() const { return m_pBurningEffect; }
    BaseParticleEffect* GetTrailEffect() const { return m_pTrailEffect; }

    // The round's clock that a flame's life is measured on: the elapsed round time, or the game
    // clock outside a round.
    static uint32_t LifeClock();

private:
    void CreateBodies(const XVector2f& position, const XVector2f& velocity);
    void ReleaseBodies();
    void RegisterActivity();
    void RemoveActivity();
    void HandleContacts();
    void HitOwner(PhysicalEntity* pOwner, const AvatarHandle& other, bool bDamage, bool bPush);
    void AddWindAndGravity(bool bGravity);
    void BurnGround();
    // Water under the particle or no energy left put the flame out; answers whether it did.
    bool CheckWaterAndEnergy();
    void PlaySoundAtBody(const char* pszEvent) const;
    // Where the burning effect sits: the particle lowered by its radius.
    XVector2f BurningPosition() const;
    void PlaceEffect(BaseParticleEffect* pEffect, const XVector2f& at) const;
    // The burning effect leans with the turn's wind.
    void SetBurningWind() const;

    QelPtr<BaseParticleEffect> m_pBurningEffect;
    QelPtr<BaseParticleEffect> m_pTrailEffect;
};
