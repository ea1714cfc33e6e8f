#pragma once
// The UFO: the player points the target helper at a physics object (only bodies the "UFOSensor"
// answers "Teleportable", the tagged objects, qualify; of several under the cursor the last in its
// contact list is taken), a saucer comes down 50 units above it and lifts it, and the player points
// the helper at a destination, turning a see-through copy in 15 degree steps with "RotateCW". A
// free destination takes the object: it vanishes from its old place and shows up there with the
// chosen angle, and the saucer leaves. A turn that ends or runs out, or a cancel, before the
// object is taken sends the saucer away with the object where it was.
//
// Live state: the 80-byte run below, then the base block (293 bytes). The saucer, the two copies
// and two locators, the two sounds, the four trails and the target callback stay outside it. The
// cursor body is the gadget's own, made at Start and kept outside the run too: the run's copy of
// its handle is written from it at Start and after each restore, never read, so a restored block never decides what the
// gadget destroys. Its handler "UFOGadget" is registered under the node id.
//
// A restored state outside the table (10 included), a deadline that is no number or more than a
// day away, an object handle outside the avatar table or a position or angle that is no number
// is reported; the object, when the block had taken it, is shown at its destination (else where
// it is) with its mass and water links back, and the gadget returns to its reset state.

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

struct UFOLive
{
    uint32_t m_State;
    // Input 0 "RotateCW".
    PropertyInput<1> m_Input;
    uint32_t m_Reserved;
    // Game time, ms, as a float: a waiting state moves on once the time is not below it.
    float m_fDeadline;
    // The object's place when it vanished, and the last destination found free.
    XVector2f m_OldPosition;
    XVector2f m_Destination;
    uint8_t m_bReservedFlag;
    uint8_t m_Pad41[3];
    // Radians.
    float m_fDestinationAngle;
    float m_fLiftAngle;
    AvatarHandle m_Object;
    float m_fSavedMass;
    // A copy of the gadget's own cursor body; written, never read back.
    AvatarHandle m_Cursor;
    int32_t m_Activity;
    uint8_t m_bObjectTaken;
    uint8_t m_bPlaceCopy;
    uint8_t m_Pad78[2];
};

static_assert(sizeof(UFOLive) == 80, "the UFO's run is 80 bytes");
static_assert(offsetof(UFOLive, m_Input) == 4 && offsetof(UFOLive, m_fDeadline) == 20 && offsetof(UFOLive, m_Destination) == 32 &&
                  offsetof(UFOLive, m_fDestinationAngle) == 44 && offsetof(UFOLive, m_Object) == 52 &&
                  offsetof(UFOLive, m_Cursor) == 64 && offsetof(UFOLive, m_Activity) == 72 && offsetof(UFOLive, m_bObjectTaken) == 76,
              "the UFO's run keeps its field order");

class UFOGadget : public QelLiveLevel<BaseGadget, UFOLive, 80>
{
    using LiveLevel = QelLiveLevel<BaseGadget, UFOLive, 80>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : uint32_t
    {
        kUFO_Ready,
        kUFO_ChooseObject,
        kUFO_Arrive,
        kUFO_Lift,
        kUFO_ChooseDestination,
        kUFO_Vanish,
        kUFO_Appear,
        kUFO_Settle,
        kUFO_Depart,
        kUFO_Leave,
        // 10 is no state.
        kUFO_Completing = 11,
        kUFO_Done,
        kUFO_Max
    };

    static constexpr uint32_t kInput_RotateCW = 0;
    // 15 degrees.
    static constexpr float kRotateStep = 0.2617994f;
    // Every response of the location explorer but a mine, a gravestone and the triggers.
    static constexpr uint32_t kDestinationMask = 0x4BBFF;
    // The saucer hangs this far above the target, this far towards the viewer.
    static constexpr float kSaucerHeight = 50.0f;
    static constexpr float kSaucerDepth = 50.0f;
    static constexpr float kCursorRadius = 10.0f;
    static constexpr uint32_t kTrails = 4;
    static constexpr int32_t kActivityType = 6;
    static constexpr const char* kInputName = "UFOGadget";
    static constexpr const char* kSaucerMesh = "3DUFO";
    static constexpr const char* kLocatorMesh = "TelekinesisLocator";
    static constexpr const char* kSaucerLayers = "MainBack2:Weapons,ForegroundShadow:Shadow";
    static constexpr const char* kCopyLayers = "Main:Grubs,ForegroundShadow:Shadow";
    static constexpr const char* kTrailEffect = "UFOTrailFX";
    static constexpr const char* kLoopSound = "Fracas/Utilities/UFOLoop";
    static constexpr const char* kVanishSound = "Fracas/Utilities/UFOObjectDisappear";
    static constexpr const char* kPickupSound = "Fracas/Utilities/UFOPickup";
    static constexpr const char* kOutSound = "Fracas/Utilities/UFOOut";

    UFOGadget();
    ~UFOGadget() override;

    // The base's start, the cursor body, the meshes and sounds, and the handler registered.
    void Start() override;
    void OnKill() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;
    // The base's reset, then every part put away; a taken object is put down first.
    void Reset() override;
    // Ready, and the handler linked.
    void ReleaseControls() override;
    // Nothing once completing; a taken object is put down (Appear), else given back (Depart).
    void ResetHelpers() override;
    void Update(GadgetUpdateRecord& record) override;
    void OnTurnEnding() override;

    void HandleOwnInput(const HelperEvent& event);

    // The cursor body at the point; in ChooseObject whether a tagged object is under it, in
    // ChooseDestination whether the object fits there. A point that is no number is refused and
    // never written.
    virtual bool OnTargetPosition(const XVector2f& position);
    // Hands the point to its gadget.
    using TargetCallback = OwnerTargetCallback<UFOGadget, &UFOGadget::OnTargetPosition>;
    virtual void AdvanceState();

    uint32_t GetState() const { return m_live.m_State; }
    const UFOLive& GetUFOLive() const { return m_live; }
    TargetCallback& GetTargetCallback() { return m_TargetCallback; }
    const AvatarHandle& GetCursor() const { return m_Cursor; }
    BaseMesh* GetSaucer() const { return m_pSaucer; }
    int32_t GetTrail(uint32_t n) const { return n < kTrails ? m_anTrails[n] : -1; }

private:
    void UpdateState(GadgetUpdateRecord& record, uint32_t uNow);
    void UpdateChooseObject();
    void UpdateChooseDestination(uint32_t uNow);
    void Arrive(uint32_t uNow);
    void PickUpObject();
    void Vanish();
    void Appear(uint32_t uNow);
    void Settle();
    void Depart(uint32_t uNow);
    void Abort();
    bool FindObjectAtCursor();
    bool TestDestination(const XVector2f& position);
    // The object shown and its mass (and, once taken, its place and water links) back.
    void GiveBackObject();
    void HideLocators();
    void ReleaseCopies();
    void StartTrails();
    void StopTrails();
    void RemoveActivity();
    void StopLoop();
    bool IsSoundRun() const;
    static bool IsReached(float fDeadline, uint32_t uNow) { return static_cast<float>(uNow) >= fDeadline; }
    PhysicsObject* FindObject() const;

    AvatarHandle m_Cursor;
    QelPtr<BaseMesh> m_pSaucer;
    QelPtr<BaseMesh> m_pCopyOne;
    QelPtr<BaseMesh> m_pLocatorOne;
    QelPtr<BaseMesh> m_pCopyTwo;
    QelPtr<BaseMesh> m_pLocatorTwo;
    QelPtr<BaseSound> m_pLoopSound;
    QelPtr<BaseSound> m_pVanishSound;
    int32_t m_anTrails[kTrails] = {-1, -1, -1, -1};
    TargetCallback m_TargetCallback;
    GadgetInputLink m_InputLink{kInputName};
};
