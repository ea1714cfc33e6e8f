#pragma once
// The health splitter: a melee weapon that shares health between the holder and the nearest
// creature in front of it within the sensor's reach. "LaunchDelay" after Fire it looks for the
// creature (the squared distance to the sensor decides; one behind the holder never counts); the
// frame after, the healthier of the two loses half the difference and the other gains it, each by a
// story of "Damage-Health" on the turn's story (a negative amount heals), and the target is pushed
// lightly by the gadget's own story ("Payload HealthSplitterRound"). Without a creature in front it
// deploys and ends without splitting. A loop sound plays while the gadget is ready.
//
// Live state: the 16-byte run below, then the melee block (369 bytes). The loop sound stays
// outside. A restored phase outside 0..2, a found word other than 0 or 1 or a target beyond the
// avatar table is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/MeleeGadget.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct HealthSplitterLive
{
    int32_t m_Phase;
    // A creature stood in front of the holder in reach at the strike (0 or 1).
    uint32_t m_Found;
    AvatarHandle m_Target;
};

static_assert(sizeof(HealthSplitterLive) == 16, "the health splitter's run is 16 bytes");
static_assert(offsetof(HealthSplitterLive, m_Found) == 4 && offsetof(HealthSplitterLive, m_Target) == 8,
              "the health splitter's run keeps its field order");

class HealthSplitterGadget : public QelLiveLevel<MeleeGadget, HealthSplitterLive, 16>
{
    using LiveLevel = QelLiveLevel<MeleeGadget, HealthSplitterLive, 16>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum ePhase : int32_t
    {
        kPhase_Wait,
        kPhase_Found,
        kPhase_Done,
        kPhase_Max
    };

    static constexpr const char* kLoopSound = "Fracas/Utilities/HealthSplitterLoop";
    // Squared distances start above any reach of the sensor.
    static constexpr float kFarAway = 9999.0f;

    void Start() override;
    void OnKill() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    void Reset() override;

    // The melee base's ready state, and the loop sound asked to play.
    void UpdateReady(GadgetUpdateRecord& record) override;
    // The phases: the launch delay, the split and push, the end of the swing.
    void UpdateSwing(GadgetUpdateRecord& record) override;
    // The target search; with no creature in front the use deploys and ends.
    void Strike(GadgetUpdateRecord& record) override;
    // The nearest creature in front of the holder among the sensor's contacts.
    void ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY) override;
    void BeginSwing(GadgetUpdateRecord& record) override;
    // (-0.85, 0.025) facing left, (0.85, 0.025) facing right, (0, 0.025) otherwise.
    void GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out) override;
    void MakeHitStory(uint32_t& uStory) override { uStory = MakeStory("Payload HealthSplitterRound"); }

    const HealthSplitterLive& GetSplitterLive() const { return m_live; }
    BaseSound* GetLoopSound() const { return m_pLoopSound; }

private:
    // Half the difference of the two healths from the healthier to the other.
    void SplitHealth();
    // A story of "Damage-Health" on the turn's story, handed to the body's entity and released.
    static void TellHealth(const AvatarHandle& body, float fAmount);
    void PushTarget(const GadgetUpdateRecord& record);
    void StopLoop();
    bool IsSoundSplitterRun() const;

    QelPtr<BaseSound> m_pLoopSound;
};
