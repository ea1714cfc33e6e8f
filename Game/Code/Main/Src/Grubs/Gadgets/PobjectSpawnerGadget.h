#pragma once
// The object spawner: the player picks a spot with the target helper, a winged creature flies in
// there carrying a see-through copy of one of the theme's physics objects ("Theme.Physics.Objects",
// in the theme's order), the player steps through them with "RotateCW" and takes one with
// "TargetSelect"; the object is made, held in the air, turned with "RotateCW" (15 degrees a frame)
// and moved with the cursor to any free spot (the location explorer, every response but the
// triggers and the gravestones), and dropped there when the player confirms. The creature flies
// out and the use ends. A cancel or the turn's time running out while the creature is there drops
// what it holds where it is and sends it away; a cancel of the first pick ends at once.
//
// Live state: the 80-byte run below, then the base block (293 bytes). The winged creature, the
// copy, the loop sound, the four trails and the target callback stay outside it. The object is the
// scenery manager's; the run keeps a copy of its handle. Its handler "PobjectSpawnerGadget" is
// registered under the node id.
//
// A restored state outside 0..13 or of 7, a handle beyond the avatar table, a number that is not
// finite or a deadline more than a day away is reported; a held object is dropped where it is and
// the gadget returns to its reset state.

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/TargetHelperCallback.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Sound/BaseSound.h"

#include "QelScript/Datum.h"
#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"

#include <cstddef>
#include <cstdint>

class PhysicsObject;

struct PobjectSpawnerLive
{
    int32_t m_State;
    // Inputs 0 "RotateCW", 1 "TargetSelect".
    PropertyInput<2> m_Input;
    // Game time, ms.
    uint32_t m_PostWaitDeadline;
    // Game time, ms, as a float: the fly-in and fly-out wait until the time is not below it.
    float m_fAnimationEnd;
    uint8_t m_Reserved[8];
    XVector2f m_TargetPosition;
    uint8_t m_bForceValid;
    uint8_t m_Pad45[3];
    // Radians.
    float m_fRotation;
    float m_fRestingAngle;
    // Presses of "RotateCW" while choosing: the object is this entry modulo the list's count.
    uint32_t m_ObjectCounter;
    int32_t m_Activity;
    uint8_t m_bReserved;
    uint8_t m_Pad65[3];
    AvatarHandle m_TargetAvatar;
    float m_fSavedMass;
};

static_assert(sizeof(PobjectSpawnerLive) == 80, "the object spawner's run is 80 bytes");
static_assert(offsetof(PobjectSpawnerLive, m_Input) == 4 && offsetof(PobjectSpawnerLive, m_PostWaitDeadline) == 20 &&
                  offsetof(PobjectSpawnerLive, m_fAnimationEnd) == 24 && offsetof(PobjectSpawnerLive, m_TargetPosition) == 36 &&
                  offsetof(PobjectSpawnerLive, m_bForceValid) == 44 && offsetof(PobjectSpawnerLive, m_fRotation) == 48 &&
                  offsetof(PobjectSpawnerLive, m_fRestingAngle) == 52 && offsetof(PobjectSpawnerLive, m_ObjectCounter) == 56 &&
                  offsetof(PobjectSpawnerLive, m_Activity) == 60 && offsetof(PobjectSpawnerLive, m_bReserved) == 64 &&
                  offsetof(PobjectSpawnerLive, m_TargetAvatar) == 68 && offsetof(PobjectSpawnerLive, m_fSavedMass) == 76,
              "the object spawner's run keeps its field order");

class PobjectSpawnerGadget : public QelLiveLevel<BaseGadget, PobjectSpawnerLive, 80>
{
    using LiveLevel = QelLiveLevel<BaseGadget, PobjectSpawnerLive, 80>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum eState : int32_t
    {
        kSpawner_Ready,
        kSpawner_PickSpot,
        kSpawner_FlyIn,
        kSpawner_Arrive,
        kSpawner_Choose,
        kSpawner_Create,
        kSpawner_Steer,
        // 7 is no state.
        kSpawner_Release = 8,
        kSpawner_FlyOut,
        kSpawner_PostWait,
        kSpawner_Restart,
        kSpawner_Finish,
        kSpawner_Done,
        kSpawner_Max
    };

    static constexpr uint32_t kInput_RotateCW = 0;
    static constexpr uint32_t kInput_TargetSelect = 1;
    // A step of the choice reads a release; the turn reads a press held.
    static constexpr uint8_t kInput_Step = 0x08 | 0x10;
    static constexpr uint8_t kInput_Held = 0x20 | 0x80;
    // 15 degrees a frame.
    static constexpr float kRotateStep = 0.2617994f;
    // Every response of the location explorer but the triggers and a gravestone.
    static constexpr uint32_t kPlaceMask = 0x4FFFB;
    static constexpr float kWingedDepth = 50.0f;
    static constexpr uint32_t kTrails = 4;
    static constexpr int32_t kActivityType = 6;
    static constexpr const char* kInputName = "PobjectSpawnerGadget";
    static constexpr const char* kWingedMesh = "WingedMonkey";
    static constexpr const char* kGhostMesh = "TelekinesisLocator";
    static constexpr const char* kWingedLayers = "MainBack2:Weapons,ForegroundShadow:Shadow";
    static constexpr const char* kGhostLayers = "Main:Grubs,ForegroundShadow:Shadow";
    static constexpr const char* kTrailEffect = "UFOTrailFX";
    static constexpr const char* kLoopSound = "Fracas/Weapons/WingedMonkeyLoop";
    static constexpr const char* kInSound = "Fracas/Weapons/WingedMonkeyIn";
    static constexpr const char* kOutSound = "Fracas/Weapons/WingedMonkeyOut";
    static constexpr const char* kSelectSound = "Fracas/Weapons/WingedMonkeySelect";

    // Hands the point to its gadget's SetTarget.
    class TargetCallback final : public TargetHelperCallback
    {
    public:
        explicit TargetCallback(PobjectSpawnerGadget& owner) : m_Owner(owner) {}
        bool IsValidTarget(const XVector2f& position) override { return m_Owner.SetTarget(position.x, position.y); }

    private:
        PobjectSpawnerGadget& m_Owner;
    };

    PobjectSpawnerGadget();
    ~PobjectSpawnerGadget() override;

    // The base's start, the two meshes and the sound, and the handler registered.
    void Start() override;
    void OnKill() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;
    // The base's reset, then every part put away; the handler unlinked.
    void Reset() override;
    // Ready with "ForceTagetPositionValid" read, and the handler linked.
    void ReleaseControls() override;
    // Unless finishing: the copy let go and the object released.
    void ResetHelpers() override;
    void Update(GadgetUpdateRecord& record) override;
    void OnTurnEnding() override { Cancel(); }

    void HandleOwnInput(const HelperEvent& event);

    // The first pick and the creature present end; a held object is dropped where it is.
    virtual void Cancel();
    // A point the target helper offers: taken as the spot, followed by the copy while choosing,
    // or, while steering, taken when the object fits there. A point that is no number is refused.
    virtual bool SetTarget(float x, float y);
    virtual void AdvanceState();

    int32_t GetState() const { return m_live.m_State; }
    const PobjectSpawnerLive& GetSpawnerLive() const { return m_live; }
    TargetCallback& GetTargetCallback() { return m_TargetCallback; }
    BaseMesh* GetWinged() const { return m_pWinged; }
    BaseMesh* GetGhost() const { return m_pGhost; }
    BaseSound* GetLoopSound() const { return m_pSound; }
    int32_t GetTrail(uint32_t n) const { return n < kTrails ? m_anTrails[n] : -1; }

private:
    void PreStep();
    void UpdateState(GadgetUpdateRecord& record, uint32_t uNow);
    void UpdatePickSpot();
    void FlyIn(uint32_t uNow);
    void Arrive(uint32_t uNow);
    void Steer(bool bChoosing);
    void Spawn();
    void LetGo(uint32_t uNow);
    void FlyOut(uint32_t uNow);
    void Finish();
    bool TryPlace(float x, float y);
    // The theme's entry of the object counter; null (reported) for an empty list or an entry
    // without a mesh name.
    const QelScript::Datum* CurrentEntry(XString& meshName, XString& templateName) const;
    void ChooseObjectMesh();
    // The held object shown, its mass back and put down at the target position.
    void DropObject();
    PhysicsObject* FindObject() const;
    bool IsTargetAvatarUsable(const char* pszCondition);
    void DestroyTrails();
    void RemoveActivity();
    void StopSound();
    void SetCarried(bool bOn) const;
    bool IsSoundRun() const;
    static bool IsReached(float fEnd, uint32_t uNow) { return static_cast<float>(uNow) >= fEnd; }

    QelPtr<BaseMesh> m_pWinged;
    QelPtr<BaseMesh> m_pGhost;
    QelPtr<BaseSound> m_pSound;
    int32_t m_anTrails[kTrails] = {-1, -1, -1, -1};
    TargetCallback m_TargetCallback;
    GadgetInputLink m_InputLink{kInputName};
};
