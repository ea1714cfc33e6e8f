#pragma once
// Marshy, the called-in soldier: "Fire" brings a chopper in (its loop fades in over 50 frames),
// the soldier drops in hanging below it, the player aims with the target helper while the cursor
// wobbles as if the soldier were drunk and the soldier sways after the cursor; on confirmation
// the game goes into slow motion, the soldier throws a grenade along an arc to the target, and
// the grenade's blast is an explosion of the story "Payload MarshyGrenadeRound" at the target. The
// chopper then fades out (0.01 a frame) and the turn ends, or, with uses left, the gadget waits
// "ResetDelay" and is done. No payload is made: the grenade is a mesh the gadget moves.
//
// The slow motion is the application's time scale: it changes how much game time a pass advances,
// so it is part of the match. It is set at the confirmation and set back to 1 on every way out
// (the fade-out, the wait after a use with uses left, a reset, the turn's end, a bad restore), at
// logical points only and never while the AI simulates.
//
// Live state: the 220-byte run below, then the base block (433 bytes). The meshes, the chopper
// sound, the trail effect, the approach camera request, the last frame time and the target
// callback stay outside. A restored state outside 0..9, a track animation outside 0..4, a track
// mode or direction outside its range, a camera request outside -1..19, an activity below -1 or
// a number that is not finite is reported and the gadget returns to its reset state with the time
// scale 1 and its camera requests ended.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyArray.h"
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>

class BaseSound;

struct MarshyLive
{
    static constexpr uint32_t kTracks = 4;

    int32_t m_State;
    // Inputs 0 "Fire", 1 unused, 2 "EquipPanel".
    PropertyInput<3> m_Input;
    // The end of the wait after the blast.
    uint32_t m_Deadline;
    // The confirmation, later the grenade's release.
    uint32_t m_ThrowTime;
    XVector3f m_GrenadeStart;
    XVector3f m_GrenadeTarget;
    XVector3f m_SoldierPosition;
    XVector3f m_SoldierOffset;
    XVector2f m_LastCursor;
    // The soldier's four animation tracks, column by column. Animation 0 "MarshyIdle",
    // 1 "MarshySwing", 2 "MarshyFire", 3 "MarshyStart", 4 none; mode 0 loop, 1 ping-pong,
    // 2 clamp; direction 0 forward, 1 backward.
    PropertyArray<int32_t, kTracks> m_TrackAnim;
    PropertyArray<float, kTracks> m_TrackTime;
    PropertyArray<float, kTracks> m_TrackSpeed;
    PropertyArray<float, kTracks> m_TrackLength;
    PropertyArray<int32_t, kTracks> m_TrackMode;
    PropertyArray<int32_t, kTracks> m_TrackDirection;
    PropertyArray<uint8_t, kTracks> m_TrackPlaying;
    // The soldier's "Base" clip; -1 not looked up yet, -2 absent.
    int32_t m_BaseAnim;
    uint32_t m_LastTrackTime;
    // The chopper's volume, 0 to 1.
    float m_Fade;
    int32_t m_FadeParameter;
    int32_t m_ActivityId;
    int32_t m_CamZoomReqId;
    int32_t m_CamTypeReqId;
    // The camera's mid distance: the soldier hangs this far in front of the landscape.
    float m_FollowDepth;
};

static_assert(sizeof(MarshyLive) == 220, "Marshy's run is 220 bytes");
static_assert(offsetof(MarshyLive, m_Input) == 4 && offsetof(MarshyLive, m_Deadline) == 24 &&
                  offsetof(MarshyLive, m_GrenadeStart) == 32 && offsetof(MarshyLive, m_SoldierPosition) == 56 &&
                  offsetof(MarshyLive, m_LastCursor) == 80 && offsetof(MarshyLive, m_TrackAnim) == 88 &&
                  offsetof(MarshyLive, m_TrackTime) == 104 && offsetof(MarshyLive, m_TrackMode) == 152 &&
                  offsetof(MarshyLive, m_TrackPlaying) == 184 && offsetof(MarshyLive, m_BaseAnim) == 188 &&
                  offsetof(MarshyLive, m_Fade) == 196 && offsetof(MarshyLive, m_ActivityId) == 204 &&
                  offsetof(MarshyLive, m_CamZoomReqId) == 208 && offsetof(MarshyLive, m_FollowDepth) == 216,
              "Marshy's run keeps its field order");

class MarshyGadget : public QelLiveLevel<BaseGadget, MarshyLive, 220>
{
    using LiveLevel = QelLiveLevel<BaseGadget, MarshyLive, 220>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : int32_t
    {
        kMarshy_Ready,
        kMarshy_Approach,
        kMarshy_DropIn,
        kMarshy_Aim,
        kMarshy_WindUp,
        kMarshy_Flight,
        kMarshy_Detonate,
        kMarshy_Recover,
        kMarshy_Withdraw,
        kMarshy_Done,
        kMarshy_Max
    };

    enum eAnim : int32_t
    {
        kAnim_Idle,
        kAnim_Swing,
        kAnim_Fire,
        kAnim_Start,
        kAnim_None,
    };

    enum eTrackMode : int32_t
    {
        kTrack_Loop,
        kTrack_PingPong,
        kTrack_Clamp,
    };

    static constexpr int32_t kForward = 0;
    static constexpr int32_t kBackward = 1;
    static constexpr uint32_t kInput_Fire = 0;
    static constexpr uint32_t kInput_EquipPanel = 2;

    static constexpr const char* kInputName = "MarshyGadget";
    static constexpr const char* kSoldierMesh = "MarshySoldier";
    static constexpr const char* kGrenadeMesh = "3DGrenade";
    static constexpr const char* kBeltMesh = "3DMarshyBelt";
    static constexpr const char* kHandleMesh = "3DMarshyHandle";
    static constexpr const char* kHelmetMesh = "3DMarshyHelmet";
    static constexpr const char* kLayers = "PostProcess:Marshy";
    static constexpr const char* kChopperSound = "Fracas/Weapons/MarshyChopper";
    static constexpr const char* kDropSound = "Fracas/Weapons/MarshyDrop";
    static constexpr const char* kThrowSound = "Fracas/Weapons/MarshyThrow";
    static constexpr const char* kTrailEffect = "MarshyTrailFX";
    static constexpr const char* kStory = "Gadget NullGadget Payload MarshyGrenadeRound";
    // The fade's steps, in and out.
    static constexpr float kFadeIn = 0.02f;
    static constexpr float kFadeOut = 0.01f;
    // Where the soldier may hang.
    static constexpr float kMinHeight = 65.0f;
    static constexpr float kMaxHeight = 550.0f;
    static constexpr float kMinX = -10.0f;
    static constexpr float kMaxX = 1000.0f;
    static constexpr float kUnset = -999.9f;
    static constexpr int32_t kActivityType = 7;

    MarshyGadget();
    // The chopper sound, then the soldier and its four meshes let go.
    ~MarshyGadget() override;

    // The base's start, the four meshes, the soldier (hidden), the chopper with its "Fade"
    // parameter, the tracks at rest, the follow depth, the handler "MarshyGadget"; Ready.
    void Start() override;
    void OnKill() override;
    void RegisterLiveData() override;
    // The base's check and tweak bind (outside the AI's simulation the frame clock starts
    // again with it), then the run's own check.
    void OnPostRestore() override;
    // Cleanup, then the base's.
    void Reset() override;
    // The soldier shown far away with its four meshes on its locators, the tracks at rest, the
    // zoom request, "EquipPanel" listened to and the handler linked; Ready.
    void ReleaseControls() override;
    // The holder's look, the state's handler, then the base tail.
    void Update(GadgetUpdateRecord& record) override;
    // Cleanup and the look cleared, unless withdrawing or done.
    void OnTurnEnding() override;
    // The soldier's tracks advance (not in Ready); 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // In Flight the camera zooms in and follows the grenade; 0.
    uint32_t GraphicalUpdate(uint32_t uTime) override;

    // Every position is a target.
    virtual bool OnTargetPosition(const XVector2f& position);
    // The helper's callback: every position is a target.
    using TargetCallback = OwnerTargetCallback<MarshyGadget, &MarshyGadget::OnTargetPosition>;
    virtual void AdvanceState();

    // One message of the routing: channels outside 0..85 and values that are not finite are
    // ignored.
    void HandleOwnInput(const HelperEvent& event);

    // The soldier one step towards the cursor with the factor (0: by how far it has to climb).
    void FollowCursor(float fFactor);
    // The tracks advanced to the time.
    void UpdateTracks(uint32_t uNow);

    int32_t GetState() const { return m_live.m_State; }
    const MarshyLive& GetMarshyLive() const { return m_live; }
    BaseMesh* GetSoldier() const { return m_pSoldier; }
    BaseMesh* GetGrenade() const { return m_pGrenade; }
    BaseSound* GetChopper() const { return m_pChopper; }
    int32_t GetTrailEffect() const { return m_nTrailEffect; }
    int32_t GetApproachRequest() const { return m_nApproachReqId; }
    TargetCallback& GetTargetCallback() { return m_TargetCallback; }

private:
    void UpdateApproach();
    void UpdateDropIn();
    void UpdateSwing();
    void Confirm();
    void UpdateWindUp();
    void UpdateFlight();
    void Detonate();
    void WindDown();
    void BeginDropIn();
    void Cleanup(bool bStopTarget = true);

    void ResetTracks(float fSpeed, int32_t nMode);
    void SetTrack(uint32_t uTrack, int32_t nAnim, float fTime, int32_t nMode, int32_t nDirection);
    void SetAnimWeight(int32_t nAnim, float fTime, float fWeight);
    int32_t ClipOf(int32_t nAnim) const;
    void ApplySoldierPosition();
    void SetSoldierRotation(const XVector3f& rotation);
    XVector3f GetSoldierRotation() const;
    void ShowMeshes(bool bShown);
    void AttachMeshes();
    void DetachMeshes();
    void AddActivity();
    void RemoveActivity();
    void EndRequest(int32_t& nReqId);
    void DestroyTrail();
    void SetFade(float fFade);
    void StopChopper();
    void MakeMeshes();
    bool IsSoundRun() const;
    float ReadNumber(const char* pszKey) const;
    XVector2f GetCursor() const;
    XVector2f GetTarget() const;

    // The application's time scale; nothing while the AI simulates or without the application.
    static void SetTimeScale(float fScale);

    QelPtr<BaseMesh> m_pGrenade;
    QelPtr<BaseMesh> m_pBelt;
    QelPtr<BaseMesh> m_pHandle;
    QelPtr<BaseMesh> m_pHelmet;
    QelPtr<BaseMesh> m_pSoldier;
    QelPtr<BaseSound> m_pChopper;
    // Effects manager handle; -1 none.
    int32_t m_nTrailEffect = -1;
    int32_t m_nApproachReqId = -1;
    uint32_t m_uLastFrameTime = 0;
    bool m_bMeshesAttached = false;
    bool m_bGrenadeAttached = false;
    TargetCallback m_TargetCallback;
    GadgetInputLink m_InputLink{kInputName};
};
