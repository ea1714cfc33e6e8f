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
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/NodeTransformElement.h"

#include "XMath/XVector2.h"

#include <cstdint>
#include <string>
#include <vector>

class BaseSound;

namespace QelScript {
class Datum;
}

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
    // The knock-out stars' and the shield's effects, -1 for none (effect handles are below 48). In
    // the run, in two of the three bytes that were padding after the intro flag, for the reason the
    // gadget's effects are: a restore must bring back the poser's hold on the effects it restores.
    int8_t m_nKnockOutEffect;
    int8_t m_nShieldEffect;
    uint8_t m_Padding1;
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
    // The gadget's four effects (draw and pre-fire, fire, hold, loop), -1 for none. In the run so
    // that a restore brings back the poser's hold on the effects it restores: with the handles
    // outside, the next gadget destroyed the effects of the replaced run and left the restored
    // ones standing.
    PropertyArray<int32_t, 4> m_GadgetEffects;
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

    // The gadget's clips, on the gadget mesh and on the creature mesh alike.
    enum eGadgetClip : uint32_t
    {
        kGadgetClip_Draw,
        kGadgetClip_Hold,
        kGadgetClip_Aim,
        kGadgetClip_PreFire,
        kGadgetClip_Fire,
        kGadgetClip_PreLoop,
        kGadgetClip_Loop,
        kGadgetClip_LeftRight,
        kGadgetClipCount,
    };
    enum eGadgetPhase : int32_t
    {
        kGadgetPhase_None = 0,
        kGadgetPhase_Draw = 1,
        kGadgetPhase_Hold = 2,
        kGadgetPhase_PreFire = 3,
        kGadgetPhase_Fire = 4,
        kGadgetPhase_PreLoop = 5,
        kGadgetPhase_Loop = 6,
        kGadgetPhase_Sweep = 7,  // the loop with the left/right aiming sweep
    };
    // How the sweep cursor moves: along its direction, or back to the middle.
    static constexpr int32_t kSweep_Sweep = 2;
    static constexpr int32_t kSweep_Return = 3;
    // The splat delays (ms) of a landing on the front or head, and on the back after a blast.
    static constexpr uint32_t kSplatDelay = 2600;
    static constexpr uint32_t kSplatDelayBack = 6000;

    GrubPoser();
    ~GrubPoser() override;

    // A new poser, filed in its class's live list.
    static QelPtr<GrubPoser> Create();

    // What a class mesh must hold for the poser to move it: the body, tail and look clips it
    // plays and the locators it hangs things on (the mouth shapes and emotes stay optional), and
    // the clip its companion mesh shows the electrocution with. For the content checks.
    static std::vector<std::string> RequiredMeshClips();
    static std::vector<std::string> RequiredMeshLocators();
    static const char* CompanionClipName();

    // The sounds, and the start values of the run.
    void Start() override;
    // Nothing while the AI simulates.
    void ResetPose() override;

    // Once, by the creature that owns the poser: its index in the round's creature table.
    void Setup(int32_t nGrubIndex);
    // The core's set-up by class: on a built creature, its class look re-applied (the snorkel).
    using GrubPoserCore::Setup;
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
    // Each layer at most once: the mesh's list keeps every layer it is given (a removal leaves it
    // listed), and the creature adds its layer again after every restore.
    void AddToRenderLayer(const char* pszLayer);
    void RemoveFromRenderLayer(const char* pszLayer);
    void ClearBodyClips();
    // The gadget's mesh and the restored phase back after a restore.
    void OnPostRestore() override { RebindTweaks(); }

    // ---- The held gadget (GrubPoserGadget.cpp), called by the gadget.

    // Every frame while the gadget is held: the kind's "Poser" tweaks (of the equipment data, or
    // the tree given), applied when the resource mesh changes.
    void LoadGadgetPoser(int32_t nKind);
    void LoadGadgetPoser(int32_t nKind, const QelScript::Datum* pPoser);
    void StartDraw();
    void StartPreFire();
    void StartFire(const AvatarHandle& avatar);
    void StartLoopFire(const AvatarHandle& avatar);
    // Shows the gadget and starts the draw, while it is held this frame.
    void ShowGadget();
    void PutAwayGadget();
    void ClearGadget();
    void ResetGadget();
    // 0 the equip sound, 1 the hold sound.
    void PlayGadgetSound(uint32_t eAction);
    void StopGadgetSounds();
    void RebindTweaks();
    void SetAimValue(float fValue) { m_live.m_fAimValue = fValue; }
    void SetAimSweep(int32_t nMode, int32_t nDirection)
    {
        m_live.m_nSweepMode = nMode;
        m_live.m_nSweepDirection = nDirection;
    }
    int32_t GetGadgetPhase() const { return m_live.m_nGadgetPhase; }
    QelPtr<IXMeshInstance> GetGadgetMesh() const { return m_pGadgetMesh; }

    // ---- The effects that follow the creature (GrubPoserEffects.cpp): handles of the effects
    // manager, -1 for none. Nothing happens while the AI simulates or without the manager.

    // The gadget's four effects (slots: draw and pre-fire, fire, hold, loop), each at its locator
    // of the gadget mesh (with the value, an angle) or, without a locator, on the avatar when its
    // phase begins; then the class-perk effect with the name for a soldier.
    void SetGadgetEffects(const char* const (&names)[4], const char* const (&locators)[4], float fValue,
                          const char* pszClassPerkEffect, const AvatarHandle& avatar);
    // "ClassPerkEffectScout" for a scout, "ClassPerkEffectScientist" for a scientist, the name
    // given for a soldier; no effect for any other class.
    void CreateClassPerkEffect(const char* pszSoldierEffect, const AvatarHandle& avatar);
    // On the avatar, for "ClassPerkEffectTime" ms (a soldier's until it is stopped).
    void PlayClassPerkEffect(const AvatarHandle& avatar);
    void StopClassPerkEffect();
    // "GrubSlidesFX" and "ShieldLoopFX" on a valid avatar.
    void StartSlideEffect(const AvatarHandle& avatar);
    void StopSlideEffect();
    void SetShieldEffect(const AvatarHandle& avatar, bool bOn);
    // The gadget's loop effect (its fourth) started on the avatar given, or stopped.
    void StartGadgetLoopEffect(const AvatarHandle& avatar);
    void StopGadgetLoopEffect();
    int32_t GetGadgetEffect(uint32_t uSlot) const { return uSlot < 4 ? m_live.m_GadgetEffects[uSlot] : -1; }
    int32_t GetKnockOutEffect() const { return m_live.m_nKnockOutEffect; }
    int32_t GetShieldEffect() const { return m_live.m_nShieldEffect; }

    // ---- Around the body (GrubPoserAttachments.cpp).

    // The thought bubble; a call with the current value does nothing.
    void SetThinking(bool bThinking);
    bool IsThinking() const { return m_live.m_bThinking != 0; }
    // The creature has died: the gravestone shows (when asked and the round gives it one), the
    // hat goes, the gadget kind is forgotten.
    void EnterGrave(bool bShowGrave);
    void HideGravestone();
    // The landing splat of body state 11 (after a blast) or 12 (after a fall).
    void PlaySplat(int32_t nState);
    QelPtr<BaseMesh> GetThoughtBubble() const { return m_pBubble; }
    QelPtr<BaseMesh> GetGravestone() const { return m_pGravestone; }
    // The tail probe: where a segment of length fReach rooted at vRoot and facing nFacing touches
    // something (the tail sensor, mask 0x1D), within the candidates given. True with a contact.
    bool ProbeTail(XVector2f& out, int32_t nFacing, float fReach, const XVector2f& vRoot, const uint32_t* pCandidates,
                   uint32_t uCandidates) const;

    // What the creature reads and writes.
    int32_t GetBodyState() const { return m_live.m_nBodyState; }
    // How long the landing splat of body states 11 and 12 holds the creature (ms); 0 otherwise.
    uint32_t GetSplatDelay() const
    {
        return m_live.m_nBodyState == kBodyState_Splat || m_live.m_nBodyState == kBodyState_SplatFall ? m_live.m_uSplatDelay : 0;
    }
    bool IsDeathFinished() const { return m_live.m_bDeathFinished != 0; }
    bool IsUnburyFinished() const { return m_live.m_bUnburyFinished != 0; }
    bool IsElectrocutionFinished() const { return m_live.m_bElectrocutionFinished != 0; }
    bool IsVaultFinished() const { return m_live.m_bVaultFinished != 0; }
    void ClearElectrocutionFinished() { m_live.m_bElectrocutionFinished = 0; }
    void SetWalkSoundMuted(bool bMuted) { m_live.m_bWalkSoundMuted = bMuted ? 1 : 0; }
    void SetOwnerId(uint32_t uOwnerId) { m_live.m_uOwnerId = uOwnerId; }
    void SetExternalStep(bool bExternal) { m_bExternalStep = bExternal; }

    const GrubPoserLive& GetPoserLive() const { return m_live; }
    // The walk and slide sound (null without the sound entity class).
    BaseSound* GetWalkSound() const { return m_pWalkSound; }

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
    void AnimateKnockedOut(const AvatarHandle& avatar, float dt);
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

    // The held gadget.
    void ApplyGadgetPoser(const QelScript::Datum* pPoser);
    XString ResolveGadgetResource(const XString& name) const;
    void AttachGadgetMesh(const QelScript::Datum* pPoser, const XString& resource);
    int32_t GadgetMeshClip(const char* pszName) const;
    bool HasGadgetClip(uint32_t eClip) const;
    float GadgetClipDuration(uint32_t eClip) const;
    void PoseGadgetClip(uint32_t eClip, float fTime, float fWeight);
    void StopGadgetClips();
    void SetGadgetMeshVisible(bool bVisible);
    void PlayGadgetClip(uint32_t eClip);
    void PlayAimSweep();
    void PoseAim();
    void ResetBodyForGadget();
    void AnimateGadget(const AvatarHandle& avatar, float dt);
    void StepSweep(float dt);

    // Around the body.
    void CreateBubbleAndGravestone();
    void UpdateThoughtBubble();
    void AnimateDying(float dt);
    void ReleaseDetonator();
    void UpdatePlacement(const AvatarHandle& avatar, const XVector2f& position, const XVector2f& normal, int32_t nFacing,
                         float dt, bool bTail);
    void SolveTail(const AvatarHandle& avatar, const XVector2f& position, const XVector2f& normal, int32_t nFacing, float dt);
    void PlaceIdle(const XVector2f& position, const XVector2f& normal, float dt);
    void PoseTailClip(uint32_t uClip, float fTime, float fWeight);

    // The effects.
    enum eGadgetEffectSlot : uint32_t
    {
        kGadgetEffect_Draw,
        kGadgetEffect_Fire,
        kGadgetEffect_Hold,
        kGadgetEffect_Loop,
    };
    // At the origin and playing again: on its locator of the gadget mesh, else on the avatar (the
    // one given, or the creature's last).
    void ReanchorGadgetEffect(uint32_t uSlot, const AvatarHandle* pAvatar = nullptr);
    void StopGadgetEffect(uint32_t uSlot);
    void StopGadgetEffects();
    // Each effect with a locator on the gadget mesh just made.
    void AttachGadgetEffects();
    void UpdateKnockOutEffect(const AvatarHandle& avatar);
    void DestroyKnockOutEffect();

    int32_t m_BodyClips[kBodyClipCount];
    float m_BodyDurations[kBodyClipCount];
    int32_t m_TailClips[5];
    NodeTransformElement m_TailLocators[4];
    float m_TailAngles[3] = {};
    float m_fTailLagBlend = 1.0f;
    QelPtr<BaseSound> m_pGadgetSounds[2];
    QelPtr<BaseSound> m_pWalkSound;
    bool m_bExternalStep = false;
    QelPtr<IXMeshInstance> m_pGadgetMesh;
    QelPtr<IXMeshInstance> m_pDetonator;
    QelPtr<BaseMesh> m_pBubble;
    QelPtr<BaseMesh> m_pGravestone;
    std::vector<std::string> m_AddedLayers;  // the layers AddToRenderLayer put the mesh in
    AvatarHandle m_Avatar;  // the creature's avatar as the last update gave it (a copy that owns nothing)

    // While a restore rebinds the tweaks, the creature's DrawAnim is not looked up again.
    static inline bool s_bRebinding = false;
};

static_assert(offsetof(GrubPoserLive, m_GadgetClips) == 52, "the gadget clip tables follow the cursors");
static_assert(offsetof(GrubPoserLive, m_bDeathFinished) == 131, "the done flags follow the mesh flags");
static_assert(offsetof(GrubPoserLive, m_nBodyState) == 148, "the body state follows the bubble flags");
static_assert(offsetof(GrubPoserLive, m_BodyCursor) == 152, "the body cursor follows the body state");
static_assert(offsetof(GrubPoserLive, m_nKnockOutEffect) == 177, "the stars follow the knock-down intro flag");
static_assert(offsetof(GrubPoserLive, m_SmoothedPosition) == 180, "the smoothed position follows the shield");
static_assert(offsetof(GrubPoserLive, m_GadgetEffectLocators) == 192, "the effect locators follow the flags");
static_assert(offsetof(GrubPoserLive, m_uOwnerId) == 244, "the owner follows the z offsets");
static_assert(offsetof(GrubPoserLive, m_uSplatDelay) == 264, "the splat delay follows the class perk");
static_assert(offsetof(GrubPoserLive, m_GadgetEffects) == 268, "the gadget's effects end the poser's fields");
