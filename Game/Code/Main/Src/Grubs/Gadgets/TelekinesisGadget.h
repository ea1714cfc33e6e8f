#pragma once
// The telekinesis: Fire sends an invisible trigger body from the holder along the aim, one step a
// frame, trailed by a beam, for at most "ShotTimer" ms. A body the "TelekinesisSensor" answers
// "Object" is grabbed (of two in one frame the later in the contact list); land and obstacles end
// the shot in a frame that grabbed nothing, the holder's own body never does. The player then
// moves a ghost of the object with the target helper, turning it 15 degrees a "RotateCW" press; a
// point is taken when the object fits there and lies within "MaxDistance". On confirmation the
// object vanishes at its old place and appears at the new one. The use completes "ShotTimer" ms
// after the firing, however early the move ended.
//
// Live state: the 92-byte run below, then the base block (305 bytes). The trigger is the gadget's
// own body, made at the first ReleaseControls and kept outside the run: the run's copy of its
// handle is written from it and never read. The meshes, the sound, the beam and the target
// callback stay outside too. Its handler "TelekinesisGadget" is registered under the node id.
//
// A restored state outside 0..7, a handle outside the avatar table, an angle, step, position or
// mass that is no number, or an end or phase time more than a day away is reported; an object the
// block had hidden is shown at its target with its mass and water links back, and the gadget
// finishes.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

class PhysicsObject;

struct TelekinesisLive
{
    // A copy of the gadget's own trigger body; written, never read back.
    AvatarHandle m_Trigger;
    AvatarHandle m_Grabbed;
    uint32_t m_State;
    // Inputs 0 "Fire", 1 "RotateCW"; the third is never mapped.
    PropertyInput<3> m_Input;
    // Degrees from straight up, positive to the right.
    float m_fAimAngle;
    // The trigger's step a frame.
    float m_fStep;
    // Game time, ms: the firing plus "ShotTimer".
    uint32_t m_EndTime;
    uint8_t m_bTargetValid;
    uint8_t m_Pad53[3];
    // Radians.
    float m_fRotation;
    float m_fGrabAngle;
    float m_fSavedMass;
    // 1.0; never read.
    float m_fSpare;
    uint8_t m_bMoved;
    uint8_t m_Pad73[3];
    float m_fTargetX;
    float m_fTargetY;
    // Game time, ms, as a float.
    float m_fPhaseEnd;
    int32_t m_Activity;
};

static_assert(sizeof(TelekinesisLive) == 92, "the telekinesis's run is 92 bytes");
static_assert(offsetof(TelekinesisLive, m_State) == 16 && offsetof(TelekinesisLive, m_Input) == 20 &&
                  offsetof(TelekinesisLive, m_fAimAngle) == 40 && offsetof(TelekinesisLive, m_EndTime) == 48 &&
                  offsetof(TelekinesisLive, m_fRotation) == 56 && offsetof(TelekinesisLive, m_bMoved) == 72 &&
                  offsetof(TelekinesisLive, m_fTargetX) == 76 && offsetof(TelekinesisLive, m_Activity) == 88,
              "the telekinesis's run keeps its field order");

class TelekinesisGadget : public QelLiveLevel<BaseGadget, TelekinesisLive, 92>
{
    using LiveLevel = QelLiveLevel<BaseGadget, TelekinesisLive, 92>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kTelekinesis_Ready,
        kTelekinesis_Seeking,
        kTelekinesis_Placing,
        kTelekinesis_Moving,
        kTelekinesis_Halted,
        kTelekinesis_Appearing,
        kTelekinesis_Ending,
        kTelekinesis_Done,
        kTelekinesis_Max
    };

    static constexpr uint32_t kInput_Fire = 0;
    static constexpr uint32_t kInput_RotateCW = 1;
    // 15 degrees.
    static constexpr float kRotateStep = 0.2617994f;
    // Every response of the location explorer but a mine, a gravestone and the triggers.
    static constexpr uint32_t kTargetMask = 0x4BBFF;
    static constexpr float kFrameSeconds = 0.033f;
    static constexpr int32_t kActivityType = 7;
    static constexpr const char* kInputName = "TelekinesisGadget";
    static constexpr const char* kLocatorMesh = "TelekinesisLocator";
    static constexpr const char* kMeshLayers = "Main:Grubs,ForegroundShadow:Shadow";
    static constexpr const char* kLoopSound = "Fracas/Utilities/TelekenesisLoop";
    static constexpr const char* kPickupSound = "Fracas/Utilities/TelekenesisPickup";
    static constexpr const char* kOutSound = "Fracas/Utilities/TelekenesisOut";

    TelekinesisGadget();
    ~TelekinesisGadget() override;

    // The base's start, the sound and the four meshes, and the handler registered.
    void Start() override;
    void OnKill() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;
    // The base's reset, then Finish; an object that has vanished is shown at its target first.
    void Reset() override;
    // The trigger made when it is gone, Ready, the handler linked and the aim helper listening.
    void ReleaseControls() override;
    // Nothing while ending; after the move began the object is put down and the gadget finishes;
    // before it the object is given back and the gadget ends.
    void ResetHelpers() override;
    // The rotation step every frame, the state's handler while in use, then the base's update.
    void Update(GadgetUpdateRecord& record) override;
    // An object that has vanished is shown at its target; then Finish.
    void OnTurnEnding() override;

    void HandleOwnInput(const HelperEvent& event);

    // Whether the grabbed object fits at the point with the chosen rotation and lies within
    // "MaxDistance"; a free point is recorded even when it is too far. A point that is no number
    // is refused and never written.
    virtual bool IsValidTarget(const XVector2f& position);
    // Asks its gadget.
    using TargetCallback = OwnerTargetCallback<TelekinesisGadget, &TelekinesisGadget::IsValidTarget>;

    uint32_t GetState() const { return m_live.m_State; }
    const TelekinesisLive& GetTelekinesisLive() const { return m_live; }
    TargetCallback& GetTargetCallback() { return m_TargetCallback; }
    const AvatarHandle& GetTrigger() const { return m_Trigger; }
    int32_t GetBeam() const { return m_nBeam; }
    BaseMesh* GetGhost() const { return m_pGhost; }

private:
    void MakeTrigger();
    void UpdateReady(GadgetUpdateRecord& record);
    void Fire(GadgetUpdateRecord& record);
    void MoveTrigger();
    void PlaceTrigger(const XVector2f& at);
    void CheckContacts();
    void Grab(const AvatarHandle& body);
    void UpdatePlacing();
    void BeginMove(uint32_t uNow);
    void UpdateAppearing(uint32_t uNow);
    // The grabbed object shown at its target (or where it is before the move), its mass and
    // water links back.
    void GiveBackObject();
    void ReleaseMeshes();
    void Finish();
    void EndShot();
    void StartBeam();
    void StopBeam();
    void StopLoop();
    void ShowReticle(bool bOn) const;
    void RemoveActivity();
    bool IsSoundRun() const;
    PhysicsObject* FindObject() const;

    AvatarHandle m_Trigger;
    QelPtr<BaseSound> m_pLoopSound;
    QelPtr<BaseMesh> m_pGhost;
    QelPtr<BaseMesh> m_pArrivalLocator;
    QelPtr<BaseMesh> m_pDepartureGhost;
    QelPtr<BaseMesh> m_pDepartureLocator;
    // Effects manager handle; -1 none.
    int32_t m_nBeam = -1;
    TargetCallback m_TargetCallback;
    GadgetInputLink m_InputLink{kInputName};
};
