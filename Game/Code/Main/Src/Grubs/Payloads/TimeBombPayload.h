#pragma once
// The projectile with a fuse: the common base of the grenade, the cluster and pod bombs, the
// dynamite, the pulse grenade and the napalm bomblet. The fuse of the launch record sets the
// detonation time; while it counts down the HUD shows the seconds left over the payload, and a
// "Soldier" may set the bomb off by pressing "Fire" again once the press that threw it has ended.
//
// Each payload registers one logical input node "TimeBombPayload" under a node id from a counter
// shared by all timed payloads (the first of each match is 1); it links the node into the payload slot while
// launched, so the "Fire" input reaches it, and unlinks it at the end.
//
// Live state: the 24-byte run below, then the projectile's 157 bytes (181).

#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Payloads/PayloadInputNode.h"
#include "Grubs/Payloads/ProjectilePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct TimeBombPayloadLive
{
    // Input 0: "Fire".
    PropertyInput<1> m_FireInput;
    int32_t m_NodeId;
    // Game time of the detonation; 0xFFFFFFFF: no fuse.
    uint32_t m_Timer;
    // "Fire" has been seen up since the launch.
    uint8_t m_FireReleased;
    uint8_t m_ManualDetonation;
    uint8_t m_Zero[2];
};

static_assert(sizeof(TimeBombPayloadLive) == 24 && offsetof(TimeBombPayloadLive, m_NodeId) == 12 &&
                  offsetof(TimeBombPayloadLive, m_Timer) == 16 && offsetof(TimeBombPayloadLive, m_FireReleased) == 20,
              "the timed payload's run keeps its layout");

class TimeBombPayload : public QelLiveLevel<ProjectilePayload, TimeBombPayloadLive, 24>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, TimeBombPayloadLive, 24>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kNoFuse = 0xFFFFFFFF;
    // The latest detonation time a fuse can give: a sum past it would wrap the clock.
    static constexpr uint32_t kLatestTimer = 0xFFFFFFFE;
    static constexpr const char* kInputName = "TimeBombPayload";

    TimeBombPayload() = default;
    ~TimeBombPayload() override;

    // The base start, then the node id and the input node's registration.
    void Start() override;
    void RegisterLiveData() override;
    // The countdown shown, then the detonation in the update where now reaches the timer or after
    // the player asked for it.
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    // Manual detonation of a "Soldier" whose tuning allows it.
    void HandleInput(PayloadControlRecord& record) override;
    void End() override;
    // The director's "TimedPayload<seconds>" scene, the seconds rounded from 0.8 upwards.
    void PreEmptSpeech() override;

    // Replaces the detonation time by launch time + fuse (the dynamite's own fuse).
    void SetFuse(int32_t nFuse, const PayloadParams& record);

    uint32_t GetTimer() const { return m_live.m_Timer; }
    int32_t GetNodeId() const { return m_live.m_NodeId; }
    // The whole seconds shown over the payload at the time: 99 at most, and without a fuse.
    uint32_t GetCountdown(uint32_t uGameClock) const;
    const PropertyInput<1>& GetFireInput() const { return m_live.m_FireInput; }

    // Node ids count again from nAfter + 1: the manager does so (from 1) before it fills its
    // pools, so that every peer's payloads carry the same ids whatever matches it played before;
    // the AI's pools count from a range of their own, which the match's never reach.
    static void ResetNodeIds(int32_t nAfter = 0);

    // The channel tables of every payload input node are built at their first input; tests
    // start from new ones.
    static void ForgetInputChannels();

    // A message of the input node.
    void ApplyInput(int32_t nKind, int32_t nChannel, float fValue);

private:
    PayloadInputNode m_InputNode{kInputName};
};
