#pragma once
// The in-game body of one creature, on top of its pose core: it picks and times the body clips
// from the creature's logical state (walking, jumping, falling, blast flight, dying ...), keeps
// the done flags that end dying, electrocution, resurrection and the step-up, places and mirrors
// the mesh, and runs the walk-ahead probe of the creature whose turn it is.
//
// Like the core, the poser's decisions run the same with or without a mesh: body states, clip
// cursors and their end rules, done flags, the spin angle and the probe are simulation; only the
// writes into meshes are skipped. A clip the mesh does not have leaves its index at -1 and its
// duration 0: a state that ends with its clip then ends at its first update, the others keep
// their cursor at 0.
//
// Live state: the poser's own 284-byte run, then the core's 481 bytes: 765.

#include "Grubs/Creatures/GrubPoserCore.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Physics/NodeTransformElement.h"

#include "XMath/XVector2.h"

#include <cstdint>

class AvatarHandle;
class IGameSound;

inline constexpr GUID CLSID_GrubPoser = QelMakeGuid("{61C470B9-227F-447A-A92E-6030F698A3ED}");

// The creature's look, as its state handlers give it.
enum eGrubBodyState : int32_t
{
    kBodyState_Idle = 0,
    kBodyState_Walk = 1,
    kBodyState_JumpStart = 2,
    kBodyState_Jump = 3,
    kBodyState_Backflip = 4,
    kBodyState_Forwardflip = 5,
    kBodyState_JumpLoop = 6,
    kBodyState_Fall = 7,
    kBodyState_BlastFlight = 8,  // 8, 9, 10 by blast index
    kBodyState_BlastFlight2 = 9,
    kBodyState_BlastFlight3 = 10,
    kBodyState_Splat = 11,
    kBodyState_SplatFall = 12,
    kBodyState_Die = 13,
    kBodyState_Still = 14,
    kBodyState_KnockedOut = 15,
    kBodyState_Skid = 16,
    kBodyState_Swing = 17,
    kBodyState_Dive = 18,
    kBodyState_Unbury = 19,
    kBodyState_Electrocuted = 20,
    kBodyState_UnderWater = 21,
    kBodyState_Vault = 22,
    kBodyStateCount = 23,
};

// A clip cursor: time, a value carried along unchanged, speed and length (seconds).
struct GrubPoserCursor
{
    float m_fTime;
    float m_fCarried;
    float m_fSpeed;
    float m_fLength;
};

// The poser's live run, in its fixed order; the padding and reserved bytes are zero.
struct GrubPoserLive
{
    int32_t m_nGrubIndex;
    int32_t m_nFacing;
    int32_t m_nResourceMeshName;
    int32_t m_nHatMeshName;
    uint32_t m_uLastUpdateTime;
    GrubPoserCursor m_GadgetCursor;
    GrubPoserCursor m_SweepCursor;
    PropertyArray<int32_t, 8> m_GadgetClips;
    PropertyArray<int32_t, 8> m_GadgetGrubClips;
    int32_t m_nSweepDirection;
    int32_t m_nSweepMode;
    int32_t m_nGadgetKind;
    uint8_t m_bHeldThisFrame;
    uint8_t m_bAlwaysShowResourceMesh;
    uint8_t m_bShowResourceMeshDuringFire;
    uint8_t m_bDeathFinished;
    uint8_t m_bUnburyFinished;
    uint8_t m_bElectrocutionFinished;
    uint8_t m_bVaultFinished;
    uint8_t m_Padding0;
    int32_t m_nGadgetPhase;
    float m_fAimValue;
    uint8_t m_bThinking;
    uint8_t m_bThinkLoopStarted;
    uint8_t m_bThinkEndFinished;
    uint8_t m_bWalkSoundMuted;
    int32_t m_nBodyState;
    GrubPoserCursor m_BodyCursor;
    uint32_t m_uBlastIndex;
    float m_fSpinAngle;
    uint8_t m_bKnockDownIntro;
    uint8_t m_Padding1[3];
    float m_SmoothedPosition[2];
    uint8_t m_bEquipSoundPlayed;
    uint8_t m_bRotationHeld;
    uint8_t m_Padding2[2];
    PropertyArray<int32_t, 4> m_GadgetEffectLocators;
    float m_GadgetEffectValues[4];
    int32_t m_nTailSolveFacing;
    float m_fWalkWeight;
    float m_fHopValue;
    float m_fZOffset;
    float m_fGrubZOffset;
    uint32_t m_uOwnerId;
    int32_t m_nSlideEffect;
    int32_t m_nClassPerkEffect;
    uint32_t m_uClassPerkTimeout;
    uint8_t m_bClassPerkHeld;
    uint8_t m_Padding3[3];
    uint32_t m_uSplatDelay;
    uint8_t m_Reserved[16];
};

class GrubPoser : public QelLiveLevel<GrubPoserCore, GrubPoserLive, 284>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kNumBlastFlightAnims = 3;
    // The collision codes of the walk-ahead probe.
    static constexpr uint32_t kWalkProbeMask = 0x49BFF;

    // The body clips, in the order they are looked up.
    enum eBodyClip : uint32_t
    {
        kBody_Walk,
        kBody_WalkTail,
        kBody_Fall,
        kBody_Jump,
        kBody_Backflip,
        kBody_Forwardflip,
        kBody_JumpStart,
        kBody_Dizzy,
        kBody_Dive,
        kBody_Die,
        kBody_RecoverBurriedFirst,
        kBody_Electrocuted,
        kBody_CompanionElectrocuted,  // on the companion mesh
        kBody_Blastflight,
        kBody_Blastflight2,
        kBody_Blastflight3,
        kBody_RecoverFront2,
        kBody_RecoverBack,
        kBody_RecoverBurried,
        kBody_Skid,
        kBody_SwingGrapplerope,
        kBody_UnderWater,
        kBody_UnderWaterMouth,
        kBody_Vault,
        kBodyClipCount,
    };

    GrubPoser();
    ~GrubPoser() override;

    // A new poser, filed in its class's live list.
    static QelPtr<GrubPoser> Create();

    // The sounds, and the start values of the run.
    void Start() override;
    // Nothing while the AI simulates.
    void ResetPose() override;

    // Once, by the creature that owns the poser: its index in the round's creature table.
    void Setup(int32_t nGrubIndex);
    // Once a frame, outside the AI's simulation.
    void Update(const AvatarHandle& avatar, const XVector2f& position, const XVector2f& normal, int32_t nFacing,
                bool bShown);
    // On every change of the creature's look; nothing while the AI simulates.
    void SetBodyState(int32_t nState);
    void SetClipSpeed(float fSpeed);
    // Holds the mesh's rotation through the next update.
    void SetMeshRotation(float x, float y, float z);
    // The mesh's pose step of one logical frame (0.033 s).
    void StepPose();
    void AddToRenderLayer(const char* pszLayer);
    void RemoveFromRenderLayer(const char* pszLayer);
    void ClearBodyClips();

    // What the creature reads and writes.
    int32_t GetBodyState() const { return m_live.m_nBodyState; }
    // How long the landing splat of body states 11 and 12 holds the creature (ms).
    uint32_t GetSplatDelay() const { return m_live.m_uSplatDelay; }
    bool IsDeathFinished() const { return m_live.m_bDeathFinished != 0; }
    bool IsUnburyFinished() const { return m_live.m_bUnburyFinished != 0; }
    bool IsElectrocutionFinished() const { return m_live.m_bElectrocutionFinished != 0; }
    bool IsVaultFinished() const { return m_live.m_bVaultFinished != 0; }
    void ClearElectrocutionFinished() { m_live.m_bElectrocutionFinished = 0; }
    void SetWalkSoundMuted(bool bMuted) { m_live.m_bWalkSoundMuted = bMuted ? 1 : 0; }
    void SetOwnerId(uint32_t uOwnerId) { m_live.m_uOwnerId = uOwnerId; }
    void SetExternalStep(bool bExternal) { m_bExternalStep = bExternal; }

    const GrubPoserLive& GetPoserLive() const { return m_live; }

private:
    enum class EndRule : uint8_t
    {
        Clamp,    // holds at the end
        Wrap,     // subtracts the duration once
        Restart,  // back to 0
        Finish,   // sets the state's done flag and poses nothing that frame
        Hold,     // poses only while before the end
    };

    void CacheBodyClips();
    void SetupAccessories();
    void AnimateBodyState(const AvatarHandle& avatar, float dt);
    void AnimateWalk(float dt);
    void AnimateBlastFlight(const AvatarHandle& avatar, float dt);
    void AnimateKnockedOut(float dt);
    // One frame of the body cursor on a clip: whether to pose it, at the cursor's time.
    bool StepBodyCursor(uint32_t eClip, float dt, EndRule eRule, uint8_t* pDone);
    void AnimateClip(uint32_t eClip, float dt, EndRule eRule, uint8_t* pDone = nullptr);
    void PlaceMesh(int32_t nFacing, bool bShown);
    void ProbeWalkAhead(const AvatarHandle& avatar);
    void StopWalkSound(uint32_t uMode);
    void PlayWalkSound();
    // The body state, or 0 (reported) for one outside the table.
    int32_t CheckedBodyState() const;
    float GrubStat(uint32_t uKind) const;
    int32_t CompanionClip(const char* pszName) const;

    int32_t m_BodyClips[kBodyClipCount];
    float m_BodyDurations[kBodyClipCount];
    int32_t m_TailClips[5];
    NodeTransformElement m_TailLocators[4];
    float m_TailAngles[3] = {};
    float m_fTailLagBlend = 1.0f;
    QelPtr<IGameSound> m_pGadgetSounds[2];
    QelPtr<IGameSound> m_pWalkSound;
    bool m_bExternalStep = false;
};

static_assert(offsetof(GrubPoserLive, m_GadgetClips) == 52, "the gadget clip tables follow the cursors");
static_assert(offsetof(GrubPoserLive, m_bDeathFinished) == 131, "the done flags follow the mesh flags");
static_assert(offsetof(GrubPoserLive, m_nBodyState) == 148, "the body state follows the bubble flags");
static_assert(offsetof(GrubPoserLive, m_BodyCursor) == 152, "the body cursor follows the body state");
static_assert(offsetof(GrubPoserLive, m_GadgetEffectLocators) == 192, "the effect locators follow the flags");
static_assert(offsetof(GrubPoserLive, m_uOwnerId) == 244, "the owner follows the z offsets");
static_assert(offsetof(GrubPoserLive, m_uSplatDelay) == 264, "the splat delay ends the poser's fields");
