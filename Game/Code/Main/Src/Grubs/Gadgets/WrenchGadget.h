#pragma once
// The wrench: a melee tool that picks the one body in front of the holder closest to its aim. A
// creature is struck once like a hammer blow ("Payload WrenchRound"); a repairable object (an
// object, an anchor, a sentry gun, a magnet, a plug hole) gets "NumWrenchStrikes" repair strikes
// one repair interval apart while the repair sound loops, as long as it stays in touch; a mine is
// chosen but nothing is done to it. Its sensor senses with "WrenchSensor".
//
// Live state: the 28-byte run below, then the melee block (381 bytes). The repair sound stays
// outside. A restored phase outside 0..3, a target response outside 0..4, a target handle beyond
// the avatar table or more strikes left than a repair gives is reported and the gadget returns
// to its reset state.

#include "Grubs/Gadgets/MeleeGadget.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct WrenchLive
{
    int32_t m_Phase;
    // The target's "WrenchSensor" response; kWrench_InvalidTarget without a target.
    int32_t m_TargetResponse;
    XVector2f m_ContactPoint;
    AvatarHandle m_Target;
    uint32_t m_StrikesLeft;
};

static_assert(sizeof(WrenchLive) == 28, "the wrench's run is 28 bytes");
static_assert(offsetof(WrenchLive, m_ContactPoint) == 8 && offsetof(WrenchLive, m_Target) == 16 &&
                  offsetof(WrenchLive, m_StrikesLeft) == 24,
              "the wrench's run keeps its field order");

class WrenchGadget : public QelLiveLevel<MeleeGadget, WrenchLive, 28>
{
    using LiveLevel = QelLiveLevel<MeleeGadget, WrenchLive, 28>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum ePhase : int32_t
    {
        kPhase_Search,
        kPhase_Strike,
        kPhase_Repair,
        kPhase_Done,
        kPhase_Max
    };

    // The sensor's responses it senses: "Damageable", "Repairable" and "Obstacle".
    static constexpr uint32_t kWrenchResponses = 0x7;
    // A candidate must lie at most this far behind the aim's perpendicular.
    static constexpr float kMinScore = -0.00001f;
    // The most strikes a repair gives, so that a tweak never keeps it going for ever.
    static constexpr uint32_t kMaxStrikes = 255;

    void Start() override;
    void OnKill() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    void Reset() override;
    void ReleaseControls() override;

    // Aims every frame; Fire with a deployment left and the holder able to act swings.
    void UpdateReady(GadgetUpdateRecord& record) override;
    // The phases: search, strike, repair, done.
    void UpdateSwing(GadgetUpdateRecord& record) override;
    // The creature target's blow.
    void Strike(GadgetUpdateRecord& record) override;
    // The target search: the body in front closest to the aim.
    void ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY) override;
    void BeginSwing(GadgetUpdateRecord& record) override;
    // As the hammer: (sin a, -cos a) of the aim.
    void GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out) override;
    void MakeHitStory(uint32_t& uStory) override { uStory = MakeStory("Payload WrenchRound"); }
    // "BlastEffect" at the contact.
    void OnGrubHit(float x, float y, AvatarHandle grub) override;

    // A repair strike when one is due, and the end of the repair out of reach.
    virtual void RepairStep(GadgetUpdateRecord& record);

    const WrenchLive& GetWrenchLive() const { return m_live; }
    BaseSound* GetRepairSound() const { return m_pRepairSound; }

private:
    // Milliseconds between repair strikes: the holder's repair clip's length, 1 s without one.
    uint32_t RepairInterval() const;
    void StopRepairSound();
    bool IsSoundWrenchRun() const;

    QelPtr<BaseSound> m_pRepairSound;
};
