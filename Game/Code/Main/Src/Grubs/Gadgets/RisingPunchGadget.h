#pragma once
// The rising punch: Fire throws the holder straight up by an impulse the rule grammar may adjust
// ("Payload RisingPunchRound" with "Risingpunch-Impulse-x/y"); every frame of the rise carves the
// soft landscape above the holder and strikes what the melee sensor meets, setting struck
// creatures on fire. A second body, the collision body, travels with the holder and stops the
// rise at indestructible land, a cavern's top or an object from below.
//
// Live state: the 40-byte run below, then the melee block (393 bytes). The fire trails' effect
// handles stay outside. A restored trail count above 5 or a collision handle beyond the avatar
// table is reported and the gadget returns to its reset state.

#include "Grubs/Gadgets/MeleeGadget.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

struct RisingPunchLive
{
    // The collision body; invalid until Start.
    AvatarHandle m_Collision;
    // "CollisionYOffset": the carving point's height above the holder's centre.
    float m_fCollisionYOffset;
    // Subtracted from a cavern's top: always 0.
    float m_fWaterMargin;
    XVector2f m_LastCarve;
    // The holder's velocity before the frame's rise step.
    XVector2f m_SavedVelocity;
    // Fire trails made in this use, at most kMaxTrails.
    uint32_t m_TrailCount;
    // Milliseconds before the trails go.
    uint32_t m_TrailTimer;
};

static_assert(sizeof(RisingPunchLive) == 40, "the rising punch's run is 40 bytes");
static_assert(offsetof(RisingPunchLive, m_fCollisionYOffset) == 8 && offsetof(RisingPunchLive, m_fWaterMargin) == 12 &&
                  offsetof(RisingPunchLive, m_LastCarve) == 16 && offsetof(RisingPunchLive, m_SavedVelocity) == 24 &&
                  offsetof(RisingPunchLive, m_TrailCount) == 32 && offsetof(RisingPunchLive, m_TrailTimer) == 36,
              "the rising punch's run keeps its field order");

class RisingPunchGadget : public QelLiveLevel<MeleeGadget, RisingPunchLive, 40>
{
    using LiveLevel = QelLiveLevel<MeleeGadget, RisingPunchLive, 40>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxTrails = 5;
    static constexpr const char* kExplosionEffect = "RisingpunchExplosionFX";
    static constexpr const char* kTrailEffect = "RisingpunchFireFX";
    // The distance the rise travels between two carved circles.
    static constexpr float kCarveStep = 0.5f;
    // The top of the rise: the vertical speed at or below which nothing is carved.
    static constexpr float kTopSpeed = 0.01f;

    ~RisingPunchGadget() override;

    void Start() override;
    void OnKill() override;
    void OnPostRestore() override;
    void RegisterLiveData() override;
    void Reset() override;
    void ReleaseControls() override;
    void ResetHelpers() override;
    // The trails' timer, then the melee update.
    void Update(GadgetUpdateRecord& record) override;

    // Fire: the launch impulse, whatever the act flag.
    void UpdateReady(GadgetUpdateRecord& record) override;
    // The rise: a carve step and a blow every frame until the swing ends.
    void UpdateSwing(GadgetUpdateRecord& record) override;
    // The collision body's stopping contacts, then the melee processing.
    void ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY) override;
    void BeginSwing(GadgetUpdateRecord& record) override;
    // Recover with "ResetDelay" while deployments are left, else Finish at once.
    void EndSwing(GadgetUpdateRecord& record) override;
    // (+-0.85, 0.025) by the facing.
    void GetPushDelta(const GadgetUpdateRecord& record, XVector2f& out) override;
    void MakeHitStory(uint32_t& uStory) override { uStory = MakeStory("Payload RisingPunchRound"); }
    // The explosion effect, and a fire trail on the first five creatures of a use.
    void OnGrubHit(float x, float y, AvatarHandle grub) override;

    // One frame of the rise: the carve and the collision body at the holder.
    virtual void RiseStep(GadgetUpdateRecord& record);

    const RisingPunchLive& GetPunchLive() const { return m_live; }
    AvatarHandle GetCollisionHandle() const;

private:
    // The launch impulse the grammar gives for "ImpulseY"; (0, ImpulseY) without stories.
    XVector2f QueryImpulse() const;
    // The holder's stop below a ceiling: no velocity, the creature may fall, the swing over.
    void StopRise(GadgetUpdateRecord& record, float fHolderY);
    float CarveRadius() const;
    void RemoveTrails();
    bool IsSoundPunchRun() const;

    int32_t m_anTrails[kMaxTrails] = {-1, -1, -1, -1, -1};
    AvatarHandle m_OwnCollision;
};
