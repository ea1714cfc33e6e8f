#pragma once
// The base of the walking animals (goat, skunk, albatross, wanderer, mole, bison). An animal is
// launched like any payload, lands, walks in its facing direction, steps up and down small
// heights, jumps over what blocks it or turns round, kicks up dust, counts its fuse down (the HUD
// shows the last five seconds over it; its number element shows only what it is given each frame,
// so a sinking or ended animal hides it by giving none) and detonates when the fuse runs out. In water it stops,
// sinks and ends. The kinds run the walking step, hop, jump, turn and land from their own state
// machines (OnFuseTick) and override the hooks below.
//
// Walking tests ask the location explorer: the overlap tests and the path test with the walking
// set (everything but mines, crates, gravestones and the trigger tokens blocks a walker), the
// step's segment test and the downward cast with the landscape alone. A hit counts only when it
// names a valid body.
//
// Live state: the 40-byte run below, then the base payload's 157 bytes (197). The walk animation
// name and the trail effect handle stay outside it. A restored run whose flags do not hold is
// reported and the animal leaves play quietly, as the base payload does.

#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct AnimalPayloadLive
{
    uint8_t m_AnimalFlags;
    uint8_t m_Zero[3];
    // Milliseconds left; kNoFuse without one. While sinking it holds the sink deadline.
    uint32_t m_FuseRemaining;
    // The launch record's fuse, -1 for none.
    int32_t m_Fuse;
    uint32_t m_KindValue;
    uint32_t m_TurnLockOut;
    float m_KindFloats[2];
    // Where the animal last jumped; (0, 0) for nowhere.
    XVector2f m_LastJumpPosition;
    uint32_t m_NextDustTime;
};

static_assert(sizeof(AnimalPayloadLive) == 40 && offsetof(AnimalPayloadLive, m_FuseRemaining) == 4 &&
                  offsetof(AnimalPayloadLive, m_Fuse) == 8 && offsetof(AnimalPayloadLive, m_KindValue) == 12 &&
                  offsetof(AnimalPayloadLive, m_TurnLockOut) == 16 && offsetof(AnimalPayloadLive, m_KindFloats) == 20 &&
                  offsetof(AnimalPayloadLive, m_LastJumpPosition) == 28 &&
                  offsetof(AnimalPayloadLive, m_NextDustTime) == 36,
              "the animal's run keeps its layout");

class AnimalPayload : public QelLiveLevel<BasePayload, AnimalPayloadLive, 40>
{
    using LiveLevel = QelLiveLevel<BasePayload, AnimalPayloadLive, 40>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint8_t kAnimal_Sinking = 0x02;
    static constexpr uint8_t kAnimal_OnGround = 0x04;
    static constexpr uint32_t kNoFuse = 0xFFFFFFFF;
    // Facings of the physical entity.
    static constexpr int32_t kFacing_Left = 0;
    static constexpr int32_t kFacing_Right = 1;
    // The countdown shows from this many seconds.
    static constexpr uint32_t kCountdownSeconds = 5;
    // A walker this close to its last jump turns instead of jumping again.
    static constexpr float kJumpRetryDistance = 5.0f;

    // Location explorer responses that block a walker: everything but mines, crates, gravestones
    // and the two trigger tokens (the overlap tests and IsPathClear).
    static constexpr uint32_t kWalkingMask =
        (1u << kLocationExplorer_Grub) | (1u << kLocationExplorer_ActiveGrub) | (1u << kLocationExplorer_Landscape) |
        (1u << kLocationExplorer_CavernBorderL) | (1u << kLocationExplorer_CavernBorderR) |
        (1u << kLocationExplorer_CavernBorderT) | (1u << kLocationExplorer_Dynamite) |
        (1u << kLocationExplorer_Magnet) | (1u << kLocationExplorer_GrubCharm) | (1u << kLocationExplorer_PlugHole) |
        (1u << kLocationExplorer_SentryGun) | (1u << kLocationExplorer_Barrel) | (1u << kLocationExplorer_Object) |
        (1u << kLocationExplorer_EscapingPayload);
    // The wanderer's look-ahead: crates block it too.
    static constexpr uint32_t kLookAheadMask = kWalkingMask | (1u << kLocationExplorer_Crate);
    // What stops a digging mole: creatures, dynamite, magnets, charms, plug holes, sentry guns,
    // barrels, objects and escaping payloads; not the land it digs through nor the borders.
    static constexpr uint32_t kDiggingMask = 0x49BC3;
    // The step's segment test and the downward cast.
    static constexpr uint32_t kLandscapeMask = 1u << kLocationExplorer_Landscape;

    static_assert(kWalkingMask == 0x49BFF && kLookAheadMask == 0x4BBFF, "the walking sets name their tokens");

    AnimalPayload() = default;
    ~AnimalPayload() override;

    // ---- Task object and payload.

    void Start() override;
    uint32_t Update(uint32_t uGameClock) override;
    void RegisterLiveData() override;
    // The base's checks, then the animal's flags; a run that does not hold leaves play quietly.
    void OnPostRestore() override;
    bool Launch(const PayloadParams& record) override;
    // The creature loses its first three permissions while an animal is in play.
    void HandleInput(PayloadControlRecord& record) override;
    void End() override;
    void Detonate() override;
    // Turned to face its way (-pi/2 left, pi/2 right), leaning with the body's angle.
    void UpdateOrientation() override;
    // No bounce, stick or explosion: a contact with land, a creature or an obstacle stops the
    // animal and puts it on the ground (land above its centre only stops it).
    void OnInteraction(const Interaction& interaction) override;
    void OnEnterWater() override;
    void OnEnterCloud() override { Sink(); }

    // ---- The animal's own operations, in slot order.

    virtual void UpdateDust(uint32_t uGameClock);
    virtual void PuffDust();
    virtual float GetFirstQuery() const { return 0.0f; }
    virtual void AttachTrail();
    virtual void StopTrail();
    virtual void PlayBlast();
    virtual void Sink();
    virtual void OnFuseTick(uint32_t /*uGameClock*/) {}
    virtual void Walk(uint32_t uGameClock);
    virtual void Land();
    virtual void OnFuseOut();
    virtual void TickFuse();
    virtual void Jump();
    virtual void StopAndPuff();
    virtual void Hop();
    virtual void Turn();
    virtual float GetSecondQuery() const { return 0.0f; }
    virtual bool IsPathClear(float dx, float dy);

    // ---- State.

    bool IsOnGround() const { return (m_live.m_AnimalFlags & kAnimal_OnGround) != 0; }
    void SetOnGround(bool bOnGround);
    bool IsSinking() const { return (m_live.m_AnimalFlags & kAnimal_Sinking) != 0; }
    uint32_t GetFuseRemaining() const { return m_live.m_FuseRemaining; }
    const AnimalPayloadLive& GetAnimalLive() const { return m_live; }
    const XString& GetWalkAnim() const { return m_WalkAnim; }
    int32_t GetTrailEffect() const { return m_nTrailEffect; }
    // The seconds the HUD shows over the animal; 0 while it shows none.
    uint32_t GetCountdown() const;

    // One walking step of dx at heights from high down to above low (offsets to the avatar's y):
    // found when a free candidate was met, settled when a blocked one lies right below the chosen.
    struct StepResult
    {
        bool bFound;
        bool bSettled;
    };
    StepResult WalkStep(float dx, float fLow, float fHigh);

    // Node ids of the animals' input nodes: the goat, skunk and albatross draw from one counter,
    // the wanderer and the mole from another. Both count again from nAfter + 1: from 1 when the
    // payload manager fills its pools, so that peers and replays agree whatever they played
    // before, and from a range of their own when the AI fills its pools.
    enum class NodeCounter
    {
        kFireWalkers,
        kBurrowers,
    };
    static int32_t NextNodeId(NodeCounter counter);
    static void ResetNodeIds(int32_t nAfter = 0);

    // A heading after a turn (the mole's dig, the albatross's flight): below -pi it gains 2 pi,
    // then above pi it loses 2 pi; -pi and pi stay.
    static float WrapHeading(float fHeading);

protected:
    AnimalPayloadLive& AnimalLive() { return m_live; }
    // An empty or missing name stores the empty string.
    void SetWalkAnim(const char* pszName) { m_WalkAnim = pszName ? pszName : ""; }
    void PlayWalkAnim() { PlayMeshAnim(m_WalkAnim.CStr(), true); }
    void ResetFuse();
    void UpdateSunk(uint32_t uGameClock);
    void LandAndWalk();
    // The four keys of a walking step.
    struct WalkTuning
    {
        float fStepUp;
        float fStepDown;
        float fHurdle;
        float fWalkSpeed;
    };
    WalkTuning ReadWalkTuning() const;
    // The mesh's clip named by the tuning key still has time left (never without a mesh, a name,
    // or while the AI simulates).
    bool IsTunedAnimRunning(const char* pszKey) const;
    // The mesh's "TurnAnim" held at a fraction of its length (the heading shown).
    void PoseTurnAnim(float fFraction);
    // An effects manager handle detached and destroyed; it becomes -1.
    static void DestroyEffect(int32_t& nHandle);
    // The goat's modes: 0 walks, 1 lands, 2 sinks; others do nothing here.
    void RunWalkingMode(int32_t nMode, uint32_t uGameClock);
    // A state byte of an input record holds a new press (latch 5 or 7).
    static bool IsNewPress(uint8_t uState) { return (uState & 0xA0) != 0; }
    // The walk's step: "WalkSpeed" x 0.033 in the facing's direction (0 facing neither way).
    float StepLength(float fWalkSpeed) const;
    // x signed by the facing: negative facing left, 0 facing neither way.
    float SignedByFacing(float x) const;
    // The avatar at a point (position and test position), its bounds entered again.
    void PlaceAvatar(const XVector2f& vAt);
    // The location explorer on the avatar placed at its test position there.
    bool OverlapsAt(const XVector2f& vAt, uint32_t uMask);
    // The first valid body a segment meets through the location explorer; the fraction along
    // it, or -1 without a hit.
    static float CastWalkSegment(const XVector2f& vFrom, const XVector2f& vTo, uint32_t uMask, XVector2f* pPoint = nullptr);
    // The payload is not simulated by the AI.
    static bool IsSeen() { return g_SimulationMode == 0; }
    // One-shot sounds at the turn's position or at the avatar; nothing while the AI simulates.
    static void PlayAtTurnPosition(const char* pszEvent);
    void PlayAtAvatar(const char* pszEvent) const;
    // A looping sound child of the event (none while the AI simulates), and its play and stop
    // with the payload's story id as its owner.
    static QelPtr<BaseSound> MakeLoop(const char* pszEvent);
    void StartLoop(BaseSound* pSound) const;
    static void StopLoop(BaseSound* pSound);
    // The gravity factor back from the tuning.
    void RestoreGravity();

private:
    // The kinds' hop and jump impulse: the vector x 0.033, x signed by the facing.
    void AddFacingImpulse(float x, float y);
    void ShowCountdown();

    XString m_WalkAnim;
    int32_t m_nTrailEffect = -1;
};
