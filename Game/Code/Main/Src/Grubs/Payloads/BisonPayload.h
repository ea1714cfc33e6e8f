#pragma once
// The charging bison. Launched, it is airborne; once it lands it walks in its facing direction,
// snorting at random intervals, and rams whatever its horn or its body runs into: each ram makes
// an explosion 15 units above the ram point and a recoil (a short hop back); when its explosions
// are used up the next ram detonates it. A bison that stops making headway rams where it stands.
//
// Besides its own body it owns two small side bodies that follow it while it is the focused
// payload: a ground-check body ahead and below along its travel, and a horn body in front. Their
// contacts start the rams; during the recoil only the ground-check body's do.
//
// Live state: the 124-byte run below, then the animal's 197 (321). The side bodies' handles in the
// run are checked against the bodies the bison made itself, which alone it ever releases.

#include "Grubs/Payloads/AnimalPayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct BisonPayloadLive
{
    // The ground-check side body and the horn side body.
    AvatarHandle m_Body;
    AvatarHandle m_Horn;
    int32_t m_State;
    uint32_t m_NextSnortTime;
    // While not 0 a horn contact does not ram.
    uint32_t m_RecoilCountdown;
    int32_t m_ExplosionsLeft;
    // Squared lengths of the recent walking steps.
    float m_StepSamples[16];
    uint32_t m_SampleIndex;
    XVector2f m_LaunchPosition;
    XVector2f m_LastFocusedPosition;
    XVector2f m_LastWalkPosition;
};

static_assert(sizeof(BisonPayloadLive) == 124 && offsetof(BisonPayloadLive, m_Horn) == 8 &&
                  offsetof(BisonPayloadLive, m_State) == 16 && offsetof(BisonPayloadLive, m_RecoilCountdown) == 24 &&
                  offsetof(BisonPayloadLive, m_StepSamples) == 32 && offsetof(BisonPayloadLive, m_SampleIndex) == 96 &&
                  offsetof(BisonPayloadLive, m_LaunchPosition) == 100 &&
                  offsetof(BisonPayloadLive, m_LastFocusedPosition) == 108 &&
                  offsetof(BisonPayloadLive, m_LastWalkPosition) == 116,
              "the bison's run keeps its layout");

class BisonPayload : public QelLiveLevel<AnimalPayload, BisonPayloadLive, 124>
{
    using LiveLevel = QelLiveLevel<AnimalPayload, BisonPayloadLive, 124>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kSamples = 16;
    // A ram's explosion lies this far above the ram point.
    static constexpr float kRamRise = 15.0f;
    // The payload sensor's responses a side body meets: the ground-check body creatures,
    // obstacles, barrels and the borders (not the land nor payloads), the horn the land alone.
    static constexpr uint32_t kBodyCheckMask = 0x1FA;
    static constexpr uint32_t kHornCheckMask = 0x1;

    enum eState : int32_t
    {
        kState_Walking = 0,
        kState_Falling = 1,
        kState_Sinking = 2,
        kState_Jumping = 3,
        kState_Recoiling = 4,
    };

    BisonPayload() = default;
    // Releases the snort effects and the side bodies it made.
    ~BisonPayload() override;

    // The side bodies are made here (at the first launch when the round's physics comes later)
    // and kept for the bison's life.
    void Start() override;
    uint32_t Update(uint32_t uGameClock) override;
    void RegisterLiveData() override;
    // A state out of range, a sample that is not finite or side bodies that are not its own leave
    // play quietly; its own side bodies stay its own.
    void OnPostRestore() override;
    bool Launch(const PayloadParams& record) override;
    // Moves the side bodies; the control record is neither read nor written.
    void HandleInput(PayloadControlRecord& record) override;
    void End() override;
    void Sink() override;
    void OnFuseTick(uint32_t uGameClock) override;
    // A step; a bison that makes no headway rams where it stands.
    void Walk(uint32_t uGameClock) override;
    void Jump() override;
    void StopAndPuff() override;
    void Hop() override;
    float GetSecondQuery() const override { return m_live.m_State == kState_Falling ? 0.0f : 2.0f; }

    // ---- The bison's own operations, in slot order.

    virtual void Kick(const XVector2f& vImpulse);
    // An explosion above the point and a recoil, or, with no explosions left, the detonation.
    // False while the recoil counts down and the ram is not forced.
    virtual bool Ram(float x, float y, bool bForced);
    virtual void LandFromFall() { LandAndWalk(); }
    virtual void UpdateRecoil();

    const BisonPayloadLive& GetBisonLive() const { return m_live; }

private:
    // Both side bodies, when there is a physics manager and they are not made yet.
    void MakeSideBodies();
    void MakeSideBody(AvatarHandle& body, const char* pszAspects, uint32_t uMaskBits);
    // The side bodies take part in the physics step (held) or not.
    void HoldSideBodies(bool bHold);
    void ResetSamples();
    // The side body's contacts, else the segment to it: a ram at the first hit.
    void CheckSideBody(AvatarHandle& body, uint32_t uMask, bool bForced);
    void PlaceSideBody(AvatarHandle& body, const XVector2f& vAt);
    void StartRunSound();
    void StopRunSound();
    void StartSnorts();
    void StopSnorts();
    void ReleaseSideBodies();

    QelPtr<BaseSound> m_pBisonSound;
    int32_t m_anSnortEffects[2] = {-1, -1};
    // The side bodies this bison made, whatever a restore writes into the run.
    AvatarHandle m_OwnBody;
    AvatarHandle m_OwnHorn;
};
