#pragma once
// The bell charge: a big thrown charge with no fuse at the throw. It bounces until its first
// contact that slows it; then it tolls, glows and goes off "BlastDelay" ms later. After its
// explosion it stays in play, hidden and still, for "ResetDelay" ms, so that the camera and the
// director can stay on the scene, and then leaves play. In water it sinks at half gravity.
//
// Live state: the 12-byte run below, then the projectile's 157 bytes (169). The toll and the
// glow stay outside.

#include "Grubs/Payloads/ProjectilePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct BellChargeLive
{
    // Game time of the current update.
    uint32_t m_FrameTime;
    // Game times of the explosion and of the end; 0xFFFFFFFF none.
    uint32_t m_BlastTime;
    uint32_t m_ResetTime;
};

static_assert(sizeof(BellChargeLive) == 12 && offsetof(BellChargeLive, m_BlastTime) == 4 &&
                  offsetof(BellChargeLive, m_ResetTime) == 8,
              "the bell charge's run keeps its layout");

class BellChargePayload : public QelLiveLevel<ProjectilePayload, BellChargeLive, 12>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, BellChargeLive, 12>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kNone = 0xFFFFFFFF;

    BellChargePayload();
    ~BellChargePayload() override;

    void Start() override;
    void RegisterLiveData() override;
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    // The countdown: the toll, the director's "TimedPayload<seconds>", the glow.
    void PreEmptSpeech() override;
    // The explosion; then hidden, still and out of play after "ResetDelay".
    void Detonate() override;
    void OnEnterWater() override;
    void End() override;

    const BellChargeLive& GetBellLive() const { return m_live; }

private:
    void DestroyGlow();

    QelPtr<BaseSound> m_pToll;
    int32_t m_nGlow = -1;
};
