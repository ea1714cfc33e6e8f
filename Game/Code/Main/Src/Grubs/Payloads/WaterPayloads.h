#pragma once
// The projectiles that spill water instead of exploding: the water strike's bombs, dropped from
// the sky in numbers, and the thrown water bomb. At the first contact that counts the payload
// takes "WaterToAdd" units of water; at its next update it hands them to the dynamic water in
// requests of "WaterSpawnRate" units (the last one whole, so the amount rounds up to whole
// requests) at its position. The strike's bomb then ends; the water bomb lies empty for 2000 ms
// first. A strike bomb passes the creature whose turn it is; a water bomb only during its launch
// grace. While the AI simulates there is no water, sound or effect.
//
// Live state: the strike's 8-byte run (pending flag, three zero bytes, water left) or the bomb's
// 12 (the same and its end time), then the projectile's 157 bytes (165, 169). A restored pending
// flag other than 0 or 1 is refused.

#include "Grubs/Payloads/ProjectilePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct WaterStrikeLive
{
    uint8_t m_WaterPending;
    uint8_t m_Zero[3];
    int32_t m_WaterLeft;
};

struct WaterBombLive
{
    uint8_t m_WaterPending;
    uint8_t m_Zero[3];
    int32_t m_WaterLeft;
    // Game time at which the emptied bomb ends; 0xFFFFFFFF none.
    uint32_t m_EndTime;
};

static_assert(sizeof(WaterStrikeLive) == 8 && offsetof(WaterStrikeLive, m_WaterLeft) == 4,
              "the water strike's run keeps its layout");
static_assert(sizeof(WaterBombLive) == 12 && offsetof(WaterBombLive, m_WaterLeft) == 4 &&
                  offsetof(WaterBombLive, m_EndTime) == 8,
              "the water bomb's run keeps its layout");

// What the strike's bomb and the water bomb share; no class record of its own.
template <class TRun>
class WaterPayload : public QelLiveLevel<ProjectilePayload, TRun, sizeof(TRun)>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, TRun, sizeof(TRun)>;

public:
    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // Nothing pending from an earlier flight of the pooled payload.
    bool Launch(const PayloadParams& record) override;
    // The base's contact, then the spill (once).
    void OnInteraction(const Interaction& interaction) override;

    bool IsWaterPending() const { return this->m_live.m_WaterPending != 0; }
    int32_t GetWaterLeft() const { return this->m_live.m_WaterLeft; }

protected:
    // The active creature's contact passes the payload by.
    virtual bool PassesActiveCreature() const = 0;
    virtual void PlayImpactSound() = 0;
    // The water queued in requests; false while none is pending.
    bool PourPendingWater();
};

class WaterStrikePayload : public WaterPayload<WaterStrikeLive>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    uint32_t Update(uint32_t uGameClock) override;
    // The last bomb of a strike plays the strike's sound; the creature nearest to where it was
    // dropped calls it in.
    bool Launch(const PayloadParams& record) override;
    // A strike bomb never explodes.
    void Detonate() override {}

protected:
    bool PassesActiveCreature() const override { return true; }
    void PlayImpactSound() override;
};

class WaterBombPayload : public WaterPayload<WaterBombLive>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kNoEndTime = 0xFFFFFFFF;
    // How long the emptied bomb lies.
    static constexpr uint32_t kEmptyLies = 2000;

    void Start() override;
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;

    uint32_t GetEndTime() const { return m_live.m_EndTime; }

protected:
    bool PassesActiveCreature() const override { return HasFlag2(kFlag2_LaunchGrace); }
    void PlayImpactSound() override;
};
