#pragma once
// The bunker buster: a drilling bomb dropped from the sky. It falls whistling; each time it
// touches destructible land within its limit ("MaxNumBounces") it bores a hole and is pushed
// straight down for that frame, with neither gravity nor wind; the contact after the limit, land
// that cannot be bored, a creature or an obstacle set it off (a creature or an obstacle at the
// contact point). Other payloads it passes.
//
// Live state: the 12-byte run below, then the projectile's 157 bytes (169). The burrow effect,
// the whistle and the drill stay outside; while the AI simulates none plays and no hole is cut,
// yet the contacts count and the push is the same.

#include "Grubs/Payloads/ProjectilePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct BunkerBusterLive
{
    uint32_t m_LandContacts;
    uint32_t m_ContactLimit;
    // Set by a contact that bored this frame; cleared at the end of every update.
    uint8_t m_Burrowing;
    uint8_t m_BurrowEffectRunning;
    uint8_t m_Reserved[2];
};

static_assert(sizeof(BunkerBusterLive) == 12 && offsetof(BunkerBusterLive, m_Burrowing) == 8,
              "the bunker buster's run keeps its layout");

class BunkerBusterPayload : public QelLiveLevel<ProjectilePayload, BunkerBusterLive, 12>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, BunkerBusterLive, 12>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kWhistleSound = "Fracas/Weapons/BunkerBusterWhistle";
    static constexpr const char* kDrillSound = "Fracas/Weapons/BunkerBusterDrill";
    // The push of a frame that bored, units a step.
    static constexpr float kBoreSpeed = -0.5f;

    BunkerBusterPayload();
    ~BunkerBusterPayload() override;

    void Start() override;
    void RegisterLiveData() override;
    // The base update; gravity back to "GravityFactor"; the drill and the burrow effect while it
    // bores, the whistle while it falls.
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    void End() override;
    void PreEmptSpeech() override;
    void OnInteraction(const Interaction& interaction) override;

    const BunkerBusterLive& GetBusterLive() const { return m_live; }
    int32_t GetBurrowEffect() const { return m_nBurrowEffect; }
    const BaseSound* GetWhistle() const { return m_pWhistle; }
    const BaseSound* GetDrill() const { return m_pDrill; }

private:
    void Bore();
    void ExplodeAt(const XVector2f& vPoint);
    void UpdateSounds();
    static void StopIfPlaying(BaseSound* pSound);
    void PlayIfSilent(BaseSound* pSound);

    QelPtr<BaseSound> m_pWhistle;
    QelPtr<BaseSound> m_pDrill;
    int32_t m_nBurrowEffect = -1;
};
