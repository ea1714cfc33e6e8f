#pragma once
// The proximity mine: it lands, arms after "ArmingTime" (a mine dropped by the game waits out a
// grace of 4000 ms with a wider zone instead), then watches a circular trigger body of its own.
// The first body that enters the zone (any but a "Scout") lights a short fuse: beeps every
// 400 ms, the flash and the arm sound in its last 500 ms, then the explosion, unless the mine
// turns out to be a dud. An "EMP" story switches it off, a "Lightning" story on again.
//
// States: 5 inert (before launch, after water or a dud), 0 arming, 4 grace, 1 armed, 2 triggered,
// 3 disabled.
//
// Live state: the 36-byte run below, then the projectile's 157 bytes (193). The trigger body is
// the mine's own (key 0); a restored run whose state is unknown or whose trigger handle is not an
// owner's is refused. The sounds and the spark mesh stay outside.

#include "Grubs/Payloads/ProjectilePayload.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct MinePayloadLive
{
    AvatarHandle m_Trigger;
    int32_t m_State;
    // Game time: the end of the arming in state 0, of the fuse in state 2.
    uint32_t m_FuseEndTime;
    uint32_t m_NextBeepTime;
    uint32_t m_Reserved;
    uint32_t m_GraceEndTime;
    uint32_t m_Flags;
    // ms from the trigger to the explosion; -1 before launch.
    int32_t m_FuseLength;
};

static_assert(sizeof(MinePayloadLive) == 36 && offsetof(MinePayloadLive, m_State) == 8 &&
                  offsetof(MinePayloadLive, m_FuseEndTime) == 12 && offsetof(MinePayloadLive, m_NextBeepTime) == 16 &&
                  offsetof(MinePayloadLive, m_GraceEndTime) == 24 && offsetof(MinePayloadLive, m_Flags) == 28 &&
                  offsetof(MinePayloadLive, m_FuseLength) == 32,
              "the mine's run keeps its layout");

class MinePayload : public QelLiveLevel<ProjectilePayload, MinePayloadLive, 36>
{
    using LiveLevel = QelLiveLevel<ProjectilePayload, MinePayloadLive, 36>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum : int32_t
    {
        kState_Arming = 0,
        kState_Armed = 1,
        kState_Triggered = 2,
        kState_Disabled = 3,
        kState_Grace = 4,
        kState_Inert = 5,
    };
    static constexpr uint32_t kFlag_Dud = 0x1;
    static constexpr uint32_t kFlag_DroppedAtRandom = 0x2;
    static constexpr uint32_t kBeepInterval = 400;
    // The flash and the arm sound start this long before the fuse's end.
    static constexpr uint32_t kFinalWarning = 500;
    static constexpr uint32_t kDropGrace = 4000;
    // A dropped mine's zone is this much wider while its grace lasts.
    static constexpr float kGraceRadiusFactor = 1.4f;

    MinePayload();
    ~MinePayload() override;

    // The base start; the beep and arm sounds, the spark mesh; inert, no fuse.
    void Start() override;
    void RegisterLiveData() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    // The base's checks; a trigger handle that names no body of this mine is reported and
    // forgotten, never released.
    void OnPostRestore() override;
    // The payload update, then the mine step while in play. 33.
    uint32_t Update(uint32_t uGameClock) override;
    bool Launch(const PayloadParams& record) override;
    // A drop by the game: the dud roll (logical stream, only with "DudMines") and the random-drop
    // mark.
    HRESULT CompleteDropParams(PayloadParams& record) override;
    // At the first contact that slows it: its own restitution back, no vertical bounce, no
    // activity, no time-out.
    void PreEmptSpeech() override;
    void UpdateCollisionInfo() override;
    // "EMP" switches it off (states 0 to 2), "Lightning" on again (state 3); then shock, the
    // tilted push and the health buff as every placed payload.
    bool ApplyStory(uint32_t uStoryId) override;
    void PlayCue() override;
    void OnTimeOut() override;
    void OnEnterWater() override;
    // The trigger body goes (only when the mine made it), the sounds and effects stop.
    void End() override;
    // A triggered mine has gone off.
    bool HasGoneOff() const override { return IsInPlay() && m_live.m_State == kState_Triggered; }

    int32_t GetState() const { return m_live.m_State; }
    const MinePayloadLive& GetMineLive() const { return m_live; }
    const AvatarHandle& GetTrigger() const { return m_live.m_Trigger; }

protected:
    void AdjustStoryPush(StoryReader& reader, XVector2f& vPush) override { TiltPushUpwards(reader, vPush); }

private:
    void CreateTrigger(float fRadius);
    void StepArmed(uint32_t uNow);
    void StepFuse(uint32_t uNow);
    // Whether the body the trigger met sets the mine off: any body but a creature of the class
    // "Scout".
    bool Counts(const Interaction& interaction) const;
    // The round's dud test at the fuse's end.
    static bool TurnsOutDud();
    void Arm();
    // The spark of a mine switched off by a pulse, over the mine at 1.5 times its size.
    void ShowSpark();

    QelPtr<BaseSound> m_pBeep;
    QelPtr<BaseSound> m_pArm;
    QelPtr<BaseMesh> m_pSpark;
};
