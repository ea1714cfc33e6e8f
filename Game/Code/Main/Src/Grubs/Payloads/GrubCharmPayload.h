#pragma once
// The charm: a tossed projectile with health of its own and a trigger circle of radius "MaxRange"
// around it. Every creature the trigger touches is told the story "Charm" with its weight
// ("CharmWeight": "GrubHealth", negative for a lucky charm) and the game clock ("CharmTime"); what
// that does is the creature's business. A lucky charm shows the repel effect, sound and blue
// tint, an unlucky one the attract effect, sound and red tint; a "Lightning" story flips it.
//
// Live state: the 20-byte run below, then the projectile's 157 bytes (177). The trigger is the
// charm's own body (key 0); a restored run whose trigger handle is not an owner's or whose effect
// handles lie outside the effects manager's is refused. The spark mesh and the loop sound stay
// outside.
//
// Its pending damage is cleared before it is applied each update: a charm loses health only
// through "Health-Buff".

#include "Grubs/Payloads/FieldPayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct GrubCharmPayloadLive
{
    // 1 for a lucky charm, in a 32-bit word.
    uint32_t m_Lucky;
    AvatarHandle m_Trigger;
    int32_t m_ModeEffect;
    // Never started; -1.
    int32_t m_SpareEffect;
};

static_assert(sizeof(GrubCharmPayloadLive) == 20 && offsetof(GrubCharmPayloadLive, m_Trigger) == 4 &&
                  offsetof(GrubCharmPayloadLive, m_ModeEffect) == 12 && offsetof(GrubCharmPayloadLive, m_SpareEffect) == 16,
              "the charm's run keeps its layout");

class GrubCharmPayload : public QelLiveLevel<FieldPayload, GrubCharmPayloadLive, 20>
{
    using LiveLevel = QelLiveLevel<FieldPayload, GrubCharmPayloadLive, 20>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    GrubCharmPayload();
    ~GrubCharmPayload() override;

    // The base start; the spark mesh and the loop sound (not while the AI simulates); no effects.
    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // The base's checks; a trigger handle that names no body of this charm is forgotten.
    void OnPostRestore() override;
    bool Launch(const PayloadParams& record) override;
    uint32_t Update(uint32_t uGameClock) override;
    // Dropped as a random payload: nothing to fill.
    HRESULT CompleteDropParams(PayloadParams& /*record*/) override { return S_OK; }
    XString GetMeshName() const override;
    void UpdateCollisionInfo() override;
    // "Lightning" flips the mode; then the base's damage, push and health buff.
    bool ApplyStory(uint32_t uStoryId) override;
    void End() override;

    bool IsLucky() const { return m_live.m_Lucky != 0; }
    // The mode's effect, loop and tint follow (not while the AI simulates); the same mode again
    // changes nothing.
    void SetLucky(bool bLucky);

    const GrubCharmPayloadLive& GetCharmLive() const { return m_live; }
    BaseSound* GetLoopSound() const { return m_pLoop; }

private:
    void CreateTrigger(float fRadius);
    void ReadLaunchStory(const PayloadParams& record);
    void TellCreature(const AvatarHandle& other);

    QelPtr<BaseMesh> m_pSpark;
    QelPtr<BaseSound> m_pLoop;
    // The launch record's lucky byte, for the mesh's name.
    bool m_bLaunchedLucky = false;
};
