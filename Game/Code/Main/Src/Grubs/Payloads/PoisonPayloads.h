#pragma once
// The poison cloud and the petrol bomb.
//
// The cloud (kPayload_Poison) drifts as a projectile that only the land and obstacles stop, and
// carries a trigger circle of "PoisonRadius". It waits "ActivationDelay" seconds, then for
// "LifeTime" seconds tells every creature inside the circle "Poisonous" in each update, and ends.
// Clouds come as chained launches (the skunk's gas, a poison bomb) and as a poisonous physics
// object's puffs.
//
// States: 0 waiting, 1 active, 2 inactive (before launch and after the end).
//
// Live state: the 16-byte run below, then the projectile's 157 bytes (173). The trigger is the
// cloud's own body (key 0); a restored run whose trigger handle is not an owner's is refused, and
// one in play whose state is unknown leaves play quietly.
//
// The petrol bomb (kPayload_PetrolBomb) is a projectile that starts its trail at launch; its fire
// comes from its tuning ("FireCount" and chained payloads).
//
// The poison bomb (kPayload_PoisonBomb) releases poison (its chained payloads, the tree's next
// "Payload": clouds) at its contacts, at most once every "PoisonGap" seconds, while it arms
// ("ActivationDelay") and after. It detonates when it moves less than "DetonateBelowSpeed" in a
// frame, "BlastDelay" ms after its first slowing contact, or on impact as its tuning says; the
// detonation releases poison once more and the bomb stays in play "ResetDelay" ms; it goes off
// once. It empties its own interaction list. Live state: the 24-byte run below, then the projectile's 157 (181).

#include "Grubs/Payloads/ProjectilePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct PoisonPayloadLive
{
    AvatarHandle m_Trigger;
    int32_t m_State;
    // ms left in the state.
    uint32_t m_Timer;
};

static_assert(sizeof(PoisonPayloadLive) == 16 && offsetof(PoisonPayloadLive, m_State) == 8 &&
                  offsetof(PoisonPayloadLive, m_Timer) == 12,
              "the cloud's run keeps its layout");

class PoisonPayload : public QelLiveLevel<ProjectilePayload, PoisonPayloadLive, 16>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, PoisonPayloadLive, 16>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum : int32_t
    {
        kState_Waiting = 0,
        kState_Active = 1,
        kState_Inactive = 2,
    };
    // The cloud's own body meets only "Landscape" (bit 0) and "Obstacle" (bit 3) of its sensor.
    static constexpr uint32_t kCloudCollideBits = 0x9;
    static constexpr uint32_t kCloudMaskBits = 0x1FF;
    // The trigger's responses 0 to 3 are the four alliances' creatures.
    static constexpr uint32_t kAllianceBits = 0xF;

    PoisonPayload();
    ~PoisonPayload() override;

    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // The base's checks; a state outside 0 to 2 leaves play quietly, a trigger handle that names
    // no body of this cloud is forgotten.
    void OnPostRestore() override;
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    void End() override;

    int32_t GetState() const { return m_live.m_State; }
    uint32_t GetTimer() const { return m_live.m_Timer; }
    const AvatarHandle& GetTrigger() const { return m_live.m_Trigger; }

private:
    void ChangeState(int32_t nState);
    // Every creature the trigger met since the last update is told "Poisonous"; the list is
    // emptied.
    void PoisonCreatures();
    void Poison(BaseEntity& entity) const;
};

class PetrolBombPayload : public ProjectilePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    bool Launch(const PayloadParams& record) override;
};

struct PoisonBombLive
{
    int32_t m_State;
    uint32_t m_ActivationTimer;
    uint32_t m_PoisonGapTimer;
    // Game time of the last update.
    uint32_t m_FrameTime;
    // Game times of the detonation and of the end; 0xFFFFFFFF never.
    uint32_t m_BlastTime;
    uint32_t m_ResetTime;
};

static_assert(sizeof(PoisonBombLive) == 24 && offsetof(PoisonBombLive, m_FrameTime) == 12 &&
                  offsetof(PoisonBombLive, m_ResetTime) == 20,
              "the poison bomb's run keeps its layout");

class PoisonBombPayload : public QelLiveLevel<ProjectilePayload, PoisonBombLive, 24>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, PoisonBombLive, 24>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum : int32_t
    {
        kState_Arming = 0,
        kState_Active = 1,
        kState_Inactive = 2,
    };
    static constexpr uint32_t kNever = 0xFFFFFFFF;

    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // The bomb's own steps first (distance, blast, reset, timers, poison contacts), then the
    // payload's update. 33.
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    void End() override;
    // The explosion and its blast effect, poison once more, "poisonpuff"; it stays "ResetDelay".
    void Detonate() override;
    // The blast is due "BlastDelay" ms after the first contact that slows the bomb.
    void PreEmptSpeech() override;

    const PoisonBombLive& GetBombLive() const { return m_live; }

private:
    void ChangeState(int32_t nState);
    // Every pending contact taken off the list: poison when the gap allows, then the payload's
    // contact.
    void PoisonContacts();
};
