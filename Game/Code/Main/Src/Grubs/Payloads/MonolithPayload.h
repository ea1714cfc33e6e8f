#pragma once
// The monolith: a heavy statue dropped from the sky. It falls without turning; every impact makes
// an explosion and a dust cloud, and the impact after "MaxNumBounces" explodes a final time and
// ends it. The land, payloads, obstacles, barrels and crates turn it along the contact's normal
// (its horizontal speed is lost); a creature is hit once and then not again until it has been
// out of contact for five frames; gravestones and mines never stop it. It rumbles every two to
// six seconds while in play, and water does not end it: it splashes and skims or sinks.
//
// Live state: the 156-byte run below, then the projectile's 157 bytes (313). The creatures hit
// recently are non-owning handles, each freed when its countdown of frames runs out; with all 16
// taken, the slot closest to its end gives way. The dust clouds and the sounds stay outside.

#include "Grubs/Payloads/ProjectilePayload.h"

#include "Grubs/Physics/AvatarHandle.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

class BaseParticleEffect;

struct MonolithLive
{
    static constexpr uint32_t kHits = 16;

    // Game time from which the next rumble may play; 0 never.
    uint32_t m_NextRumbleTime;
    uint32_t m_BounceCount;
    uint32_t m_BounceLimit;
    AvatarHandle m_RecentHits[kHits];
    // Frames left before the slot of the same index is freed; 0 for a free slot.
    uint8_t m_HitCountdowns[kHits];
};

static_assert(sizeof(MonolithLive) == 156 && offsetof(MonolithLive, m_RecentHits) == 12 &&
                  offsetof(MonolithLive, m_HitCountdowns) == 140,
              "the monolith's run keeps its layout");

class MonolithPayload : public QelLiveLevel<ProjectilePayload, MonolithLive, 156>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, MonolithLive, 156>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kRumbleSound = "Fracas/Weapons/MonolithLaunch";
    static constexpr const char* kImpactSound = "Fracas/Weapons/MonolithImpact";
    // Frames a creature stays in the list after its last contact.
    static constexpr uint8_t kHitFrames = 5;
    // A rumble follows the last after this plus a draw below kRumbleSpread, ms.
    static constexpr uint32_t kRumbleGap = 2000;
    static constexpr uint32_t kRumbleSpread = 4000;

    MonolithPayload();
    ~MonolithPayload() override;

    void Start() override;
    void RegisterLiveData() override;
    // A run whose list of hits does not hold is refused.
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    void PreEmptSpeech() override;
    void OnInteraction(const Interaction& interaction) override;
    // A large splash of the theme at the water line, then the base's skim.
    void OnEnterWater() override;

    const MonolithLive& GetMonolithLive() const { return m_live; }
    const BaseSound* GetRumble() const { return m_pRumble; }
    BaseParticleEffect* GetDustCloud(uint32_t uIndex) const { return m_pDust[uIndex]; }

private:
    void HitCreature(const AvatarHandle& creature, const XVector2f& vPoint);
    // The dust cloud and the explosion at the point; the impact after the limit ends the flight.
    void Impact(const XVector2f& vPoint);
    void RaiseDust(const XVector2f& vPoint);
    void CountDownHits();
    void DropDustClouds();
    void ForgetHits();

    QelPtr<BaseParticleEffect> m_pDust[2];
    QelPtr<BaseSound> m_pRumble;
    QelPtr<BaseSound> m_pImpact;
    bool m_bReportedFullList = false;
};
