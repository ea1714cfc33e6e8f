#pragma once
// The two bombs that burst into bomblets. The thrown bomb is launched with a fuse: it bounces off
// what it touches and waits for its timer; its detonation launches the bomblets (the base
// payload's chained children, the second "Payload" child of the equipment). A bomblet is launched
// without a fuse and explodes at its first solid contact. Bomb and bomblets share the kind's pool
// of 6. In water both stop and sink at half gravity.
//
// Live state: the 8-byte run below, then the timed payload's 181 bytes (189).

#include "Grubs/Payloads/TimeBombPayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstdint>

struct BurstingBombLive
{
    // 2 at the launch of a bomblet (payload index not 0), else 0; one less per update down to 0.
    int32_t m_BombletCountdown;
    // Launched with a fuse.
    uint8_t m_Fused;
    uint8_t m_Zero[3];
};

static_assert(sizeof(BurstingBombLive) == 8, "the bursting bomb's run is 8 bytes");

// What the cluster and the pod bomb share; it has no class record of its own.
class BurstingBombPayload : public QelLiveLevel<TimeBombPayload, BurstingBombLive, 8>
{
    using LiveLevel = QelLiveLevel<TimeBombPayload, BurstingBombLive, 8>;

public:
    void Start() override;
    void RegisterLiveData() override;
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    // Fused: a creature in the active team only restarts the grace. Unfused: the landscape,
    // creatures, obstacles and barrels set it off at the contact point; other payloads do not.
    void OnInteraction(const Interaction& interaction) override;
    void OnEnterWater() override;

    const BurstingBombLive& GetBurstLive() const { return m_live; }
};

class ClusterBombPayload : public BurstingBombPayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};

class PodBombPayload : public BurstingBombPayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)
};
