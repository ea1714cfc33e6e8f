#pragma once
// The animated body of one creature: its skinned mesh, a companion mesh, four accessory slots and
// a temporary head prop, a pool of up to eight concurrently playing clips with their weights, the
// control clips that turn the head, eyes and arms and shape the mouth, the shader values of
// damage and poison, and the actor record through which the game orders emotes, acting
// animations, speech, props and look targets (by four-character poke).
//
// The core has a logical half and a graphical half. UpdatePose (once per logical frame) consumes
// the orders, starts, fades and stops clips and advances the pool by a fixed 33 ms; everything it
// decides is live state and runs the same with or without a mesh. ApplyPose (the graphical step)
// writes the blended pose and the look into the mesh and changes nothing in the live state, so
// peers that draw at different rates hold the same state; in an application that draws no frames
// (a headless match) it writes nothing.
//
// Without a mesh (no resource manager, or a class whose mesh resource is not there) clip look-ups
// answer -1 and durations 0, the control channels read 0, and every write into a mesh is skipped.
//
// Live state: one 480-byte run (the pool, the idle flag, the channels, fade and blink state, look
// targets and parameters, emote shapes, the frame counter and the actor record), then the task
// object's flag: 481 bytes. Values read from a restored run (channels, clips, indices) are checked
// where they are used; the run is never rewritten for it.

#include "Grubs/Cameras/ActorState.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyArray.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XMatrix43.h"
#include "XMath/XVector3.h"

#include <cstdint>

class XCullFace;
class XTransform;
struct NodeTransformElement;

inline constexpr GUID CLSID_GrubPoserCore = QelMakeGuid("{2534C0F9-B66A-4D0A-8F4E-05BCA3AFE334}");

// One clip of the pool, copied byte for byte into the live state.
struct PoseAnimSlot
{
    static constexpr uint32_t kFlag_Loop = 1u << 0;

    int32_t m_nClip;    // clip index on the creature mesh; -1: the slot is free
    float m_fTime;      // seconds
    float m_fWeight;    // 0 to 1
    float m_fDuration;  // seconds, from the mesh when the clip started
    float m_fSpeed;     // time scale: 1 / the speed divisor given at the start
    uint32_t m_uFlags;
};
static_assert(sizeof(PoseAnimSlot) == 24, "a pool slot is 24 bytes of live state");

// Accessory kinds.
enum eGrubAttachment : uint32_t
{
    kGrubAttachment_Head = 0,
    kGrubAttachment_Eyes = 1,
    kGrubAttachment_Mouth = 2,
    kGrubAttachment_Trinket = 3,
    kGrubAttachment_Num = 4,
};

// The core's live run. Reserved bytes are zero: the pose-changed flag, the focus-changed flag and
// the last applied pose frame belong to the graphical step and live outside.
struct GrubPoserCoreLive
{
    static constexpr uint32_t kMaxConcurrentAnims = 8;

    PropertyArray<PoseAnimSlot, kMaxConcurrentAnims> m_Pool;
    uint8_t m_bIdle;
    uint8_t m_uReservedPoseChanged;
    uint8_t m_bBlink;
    uint8_t m_bTrinket;
    // Channels: pool slots, -1 for none.
    int32_t m_nActingAnim;
    int32_t m_nPrevActingAnim;
    int32_t m_nPoseBlend;
    int32_t m_nEmoteBlend;
    int32_t m_nEmote;
    int32_t m_nPrevEmote;
    int32_t m_nMouthEmote;
    int32_t m_nPrevMouthEmote;
    int32_t m_nSpareChannel[2];
    // Fades.
    float m_fFadeOutRate;
    float m_fBlendTime;
    float m_fSnapshotWeight[2];
    // Blinks.
    int32_t m_nBlinkCountdown;
    uint32_t m_uBlinkMin;
    uint32_t m_uBlinkMax;
    uint8_t m_bBlinkEnabled;
    uint8_t m_bResetBlinkOnLook;
    uint8_t m_Padding0[2];
    // Look targets and parameters.
    TrackableHandle m_Focus;
    TrackableHandle m_Gesture;
    uint8_t m_uReservedFocusChanged;
    uint8_t m_Padding1[3];
    float m_fHeadScale;
    float m_fEyeScale;
    float m_fEyeLevel;
    float m_fCoyAngle;      // radians
    float m_fInterestZone;  // degrees
    float m_fPrevInterestZone;
    // Emote shapes of the current and the previous emote.
    float m_EmoteShape[3];
    float m_PrevEmoteShape[3];
    uint32_t m_uPoseFrame;
    uint32_t m_uReservedLastApplied;
    ActorState m_Actor;
    uint8_t m_Reserved[12];
};

class GrubPoserCore : public QelLiveLevel<BaseEntity, GrubPoserCoreLive, 480>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxConcurrentAnims = GrubPoserCoreLive::kMaxConcurrentAnims;
    static constexpr const char* kDefaultCompanionLayers = "MainBack:BackgroundSnow,BackgroundShadow:Shadow";
    static constexpr const char* kAccessoryLayers = "MainBack:Accessories,ForegroundShadow:Shadow";

    // The named control clips, in the order they are looked up.
    enum eControlClip : uint32_t
    {
        kClip_HeadRotX,
        kClip_HeadRotY,
        kClip_EyesUD,
        kClip_EyesLR,
        kClip_LeftArmRotY,
        kClip_LeftArmRotX,
        kClip_RightArmRotY,
        kClip_RightArmRotX,
        kClip_PoseBlend,
        kClip_EmoteBlend,
        kClip_Base,
        kClip_Teeth,
        kClip_Blink,
        kClip_Abductee,
        kClip_HopLeft,
        kClip_HopRight,
        kClip_MouthA,
        kClip_MouthCons,
        kClip_MouthEI,
        kClip_MouthFV,
        kClip_MouthL,
        kClip_MouthMBP,
        kClip_MouthO,
        kClip_MouthQUW,
        kClip_NoEyebrows,
        kControlClipCount,
    };

    GrubPoserCore();
    ~GrubPoserCore() override;

    // Added slots: looks up the control clips (the mesh must have been made by Setup); resets
    // every channel, the blend, blink and look state and the frame counters.
    virtual void BindClips();
    virtual void ResetPose();

    // The actor record by four-character code; "GDir" answers the gesture direction.
    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;
    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;

    // Builds the creature of a class group ("Grub"): the mesh of its "MeshResource" when the
    // graphical resource manager holds that resource, else none; the class's look values; the
    // shared emote shapes. E_FAIL (reported) for a null or empty identifier or an unknown class.
    // pszLayers null: the companion mesh's default layers. Called again on a built creature (its
    // class look re-applied), it keeps the mesh and its clips, takes the identifier and resets
    // the pose.
    HRESULT Setup(const char* pszGrubClassGID, const char* pszLayers = nullptr);
    // The class's "ShortName": the variant of its accessories.
    const XString& GetClassShortName() const { return m_ClassShortName; }
    // The class group identifier of the last set-up.
    const XString& GetClassGID() const { return m_GrubClassGID; }

    // ---- The pool -----------------------------------------------------------------------------
    // The lowest free slot, posed at once with the weight; -1 for a clip the mesh does not have
    // (-1 included) and, reported, when all eight slots play.
    int32_t PlayAnim(int32_t nClip, float fSpeedDivisor, bool bLoop, float fWeight, const char* pszLabel);
    void StopAnim(int32_t nSlot);
    void ApplyAnim(int32_t nSlot);
    float GetAnimRemaining(int32_t nSlot) const;
    bool IsAnimDone(int32_t nSlot) const;
    const PoseAnimSlot& GetSlot(uint32_t uSlot) const { return m_live.m_Pool[uSlot]; }
    const char* GetSlotLabel(uint32_t uSlot) const { return uSlot < kMaxConcurrentAnims ? m_SlotLabels[uSlot] : ""; }

    // The logical step: orders consumed, clips started, faded and stopped, the pool advanced.
    void UpdatePose();
    // The graphical step: every pose frame not yet applied is written into the mesh.
    void ApplyPose();

    // Damage and poison shader values; health read unsigned, 0xFFFFFFFF for "none given".
    void ApplyHealthLook(uint32_t uHealth, bool bSick, bool bForce);
    void ApplyHealthLook();
    static float DamageLevel(uint32_t uHealth);
    void ClearAllClipWeights();

    // ---- Meshes and accessories --------------------------------------------------------------
    QelPtr<IXMeshInstance> GetMeshInstance() const { return m_pMesh; }
    QelPtr<IXMeshInstance> GetCompanionMesh() const { return m_pCompanion; }
    QelPtr<IXMeshInstance> GetHeadProp() const { return m_pHeadProp; }
    QelPtr<IXMeshInstance> GetAttachment(uint32_t eAttachment) const;
    XString GetAttachmentName(uint32_t eAttachment) const;
    XCullFace* GetCullState() const { return m_pCullState; }
    // S_OK, or E_FAIL for an unknown accessory or one without a resource and a locator.
    HRESULT SetAccessory(const char* pszName, const char* pszVariant, bool bFallback);
    void ClearAttachment(uint32_t eAttachment);
    void PutOnHat(const char* pszVariant);
    void PopHat();
    void SetMorphWeights(const float* pWeights0, const float* pWeights1);
    void SetRenderLayers(const char* pszLayers);
    // A named locator of the creature mesh (a tail locator, "AttachmentPoint", "HatLocator").
    bool FindLocator(const char* pszName, NodeTransformElement& element) const;
    // The shared emote-shape row of an emote's clip name.
    static void RegisterEmoteShape(const char* pszClipName, float x1, float x2, float x3);
    // The name of a control clip (kClip_...), as the mesh holds it.
    static const char* ControlClipName(uint32_t eClip);

    // ---- The control clips and channels --------------------------------------------------------
    int32_t GetControlClip(uint32_t eClip) const { return eClip < kControlClipCount ? m_ControlClips[eClip] : -1; }
    int32_t GetClipIndex(const char* pszName) const;
    float GetClipDuration(int32_t nClip) const;
    uint32_t GetClipCount() const { return m_uClipCount; }

    // ---- The live run and the look --------------------------------------------------------------
    const GrubPoserCoreLive& GetCoreLive() const { return m_live; }
    ActorState& GetActor() { return m_live.m_Actor; }
    bool IsIdle() const { return m_live.m_bIdle != 0; }
    void SetIdle(bool bIdle) { m_live.m_bIdle = bIdle ? 1 : 0; }

    struct LookAngles
    {
        float fHeadTargetYaw = 0.0f;
        float fHeadTargetPitch = 0.0f;
        float fHeadYaw = 0.0f;
        float fHeadPitch = 0.0f;
        float fEyeYaw = 0.0f;
        float fEyePitch = 0.0f;
        float fGestureYaw = 0.0f;
        float fGesturePitch = 0.0f;
        float fSnapHeadYaw = 0.0f;
        float fSnapHeadPitch = 0.0f;
        float fSnapGestureYaw = 0.0f;
        float fSnapGesturePitch = 0.0f;
        float fCoyYawBias = 0.0f;
    };
    const LookAngles& GetLookAngles() const { return m_Look; }
    const XVector3f& GetLookDirection() const { return m_LookDirection; }
    uint32_t GetLastAppliedFrame() const { return m_uLastAppliedFrame; }

    // Look and aim (GrubPoserCoreLook.cpp), each a pass of ApplyPose.
    void FocusLook(TrackableHandle target);
    void GestureLook(TrackableHandle target);
    void ApplyHeadAndEyes();
    void ApplyArms();
    void SnapshotLook();

protected:
    // The emote and acting-animation orders.
    void SetEmote(const XString& name);
    void PlayActingAnim(const XString& name);
    void StartPoseBlend(float fDivisor);
    // Stops the channel's slot and empties the channel.
    void StopChannel(int32_t& nChannel);
    // The channel's slot when it names one in use, else -1 (a value outside -1 .. 7 reported).
    int32_t ChannelSlot(int32_t nChannel) const;

    // Mesh writes; nothing without a mesh or for a clip it does not have.
    void PoseClip(int32_t nClip, float fTime, float fWeight);
    void SetClipWeight(int32_t nClip, float fWeight);
    // Whether a clip index names a clip of the mesh; a value other than -1 that does not is
    // reported.
    bool IsMeshClip(int32_t nClip) const;

    // The control transform's channels: 0 without one.
    float ControlTranslate(uint32_t uAxis) const;
    float ControlRotateDegrees(uint32_t uAxis) const;
    float ControlScale(uint32_t uAxis) const;

    // The blend divisor as given, or 1 (reported) when it is not a positive finite number.
    static float CheckedBlendDivisor(float fDivisor);

    GrubPoserCoreLive& CoreLive() { return m_live; }
    // An instance of a resource of the graphical resource manager; null without one.
    QelPtr<IXMeshInstance> CreateInstance(const char* pszResource, const char* pszLayers) const;

private:
    struct AttachmentSlot
    {
        QelPtr<IXMeshInstance> pMesh;
        XString name;
        XString locator;
    };

    // The pose fields back at their start; the actor record too when asked.
    void ResetFields(bool bActor);
    void AdvancePool();
    void UpdateBlink();
    void UpdateProp();
    void UpdateSpeech();
    void UpdateLookTargets();
    void UpdateLocks();
    void ApplyPosePass();
    void ApplyEmoteWeights();
    void BindShaderParameters();
    void CreateMeshes(const char* pszLayers);
    void ReleaseAttachmentMesh(AttachmentSlot& slot);
    void RemoveHeadProp();
    // The direction angles (yaw, pitch) of a point seen from the eye point, in the creature's
    // frame; the unit direction from the eye point in *pDirection.
    void DirectionAngles(const XVector3f& point, const XMatrix43f& world, float& fYaw, float& fPitch,
                         XVector3f* pDirection) const;
    XVector3f EyePoint(const XMatrix43f& world) const;
    bool PeekGrabPoint(TrackableHandle target, XVector3f& point) const;

    QelPtr<IXMeshInstance> m_pMesh;
    QelPtr<IXMeshInstance> m_pCompanion;
    QelPtr<IXMeshInstance> m_pHeadProp;
    AttachmentSlot m_Attachments[kGrubAttachment_Num];
    XString m_KeptHeadName;
    XString m_KeptHatVariant;
    XString m_GrubClassGID;
    XString m_MeshResource;
    XString m_CompanionResource;
    XString m_ClassShortName;
    QelPtr<XCullFace> m_pCullState;
    QelPtr<XTransform> m_pControl;
    QelPtr<IXUniformVector4f> m_pMorphWeights[2];
    QelPtr<IXUniformFloat> m_pMorphDamage;
    QelPtr<IXUniformFloat> m_pDamage;
    QelPtr<IXUniformFloat> m_pPoison;
    QelPtr<IXUniformFloat> m_pTeeth;
    int32_t m_ControlClips[kControlClipCount];
    uint32_t m_uClipCount = 0;
    const char* m_SlotLabels[kMaxConcurrentAnims];

    LookAngles m_Look;
    XVector3f m_LookDirection{0.0f, 0.0f, 1.0f};
    XVector3f m_GestureDirection{0.0f, 0.0f, 1.0f};
    // The head clips' times of the last pass, for the next pass's emote weights.
    float m_fHeadRotXTime = 1.0f;
    float m_fHeadRotYTime = 1.0f;
    bool m_bPoseChanged = false;
    bool m_bFocusChanged = false;
    uint32_t m_uLastAppliedFrame = 0;
    // The health look last given a health, for the shorthand.
    uint32_t m_uLookHealth = ActorState::kNone;
    bool m_bLookSick = false;
    // Set up past the class check; holding a count of the shared emote shapes.
    bool m_bSetUp = false;
    bool m_bHoldsEmoteShapes = false;
};

static_assert(offsetof(GrubPoserCoreLive, m_bIdle) == 192, "the idle flag follows the pool");
static_assert(offsetof(GrubPoserCoreLive, m_nActingAnim) == 196, "the channels follow the flags");
static_assert(offsetof(GrubPoserCoreLive, m_nBlinkCountdown) == 252, "the blink state follows the fades");
static_assert(offsetof(GrubPoserCoreLive, m_Focus) == 268, "the look targets follow the blink state");
static_assert(offsetof(GrubPoserCoreLive, m_EmoteShape) == 304, "the emote shapes follow the look parameters");
static_assert(offsetof(GrubPoserCoreLive, m_uPoseFrame) == 328, "the frame counter follows the emote shapes");
static_assert(offsetof(GrubPoserCoreLive, m_Actor) == 336, "the actor record follows the frame counters");
