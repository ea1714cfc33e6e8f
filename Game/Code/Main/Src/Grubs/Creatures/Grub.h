#pragma once
// The playable creature: a physical entity with a box body in the physics step, two small sensor
// circles that follow it (the interaction sensor and the no-crate trigger), a poser that animates
// it, a slot in the creature tracker and a column of the creature statistics. Its behaviour is a
// machine of 17 states, one bit each, with enter, update and exit handlers.
//
// The creature manager creates it by class, starts it (Init) and sets it up from the match
// (Setup), calls Update every logical frame and SetActive at turn changes; the task tree's own
// logical update does nothing. While the AI simulates (g_SimulationMode) the same update runs and
// nothing touches the poser, HUD, director, sound, replays, tallies or statistics; "now" is then
// the simulation clock (GameClock()).
//
// Live state: the 512-byte run below, then PhysicalEntity's 41 bytes (553). Pads and reserved
// bytes are zero after construction and after every restore; values read from a restored run
// (state word, indices, team, activity ids, contact count, equip ids) are checked where they are
// used, reported and read as none; the run is not rewritten. The state table, the can-hold table,
// the re-equip mark, the cached move tuning, the display name and the poser are outside the run.

#include "Grubs/Gadgets/EquipFilter.h"
#include "Grubs/Physics/PhysicalEntity.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gui {
class BaseEventImpl;
class BaseItemImpl;
}  // namespace Gui

class GrubPoser;
class DirectorService;
struct GrubControlRecord;
struct Interaction;
class HudMan;
class StoryReader;

inline constexpr GUID CLSID_Grub = QelMakeGuid("{1C24BD99-10EF-4406-B40C-7647F9BDC0A2}");

// The states, one bit each; a state's index is the position of its bit.
enum eGrubState : uint32_t
{
    kGrubState_Stable = 0x1,
    kGrubState_Walking = 0x2,
    kGrubState_Turning = 0x4,
    kGrubState_Jumping = 0x8,
    kGrubState_Falling = 0x10,
    kGrubState_Blasted = 0x20,
    kGrubState_Sliding = 0x40,
    kGrubState_Recovering = 0x80,
    kGrubState_Drowning = 0x100,
    kGrubState_Dying = 0x200,
    kGrubState_Dead = 0x400,
    kGrubState_KnockedOut = 0x800,
    kGrubState_OnGadget = 0x1000,
    kGrubState_Surrendering = 0x2000,
    kGrubState_Resurrection = 0x4000,
    kGrubState_Electrocution = 0x8000,
    kGrubState_WaterPush = 0x10000,
};
inline constexpr uint32_t kGrubStateCount = 17;
// The states' names by index, which are also the keys of their interest settings.
extern const char* const GrubStateNames[kGrubStateCount];

// The creature's flag bits: byte (0 to 4) times 8 plus the bit.
enum eGrubFlag : uint32_t
{
    kGF_Active = 0,            // the creature whose turn it is
    kGF_GadgetArmed = 1,       // the held gadget is updated each frame
    kGF_MovementLocked = 2,
    kGF_Touching = 3,          // touching something this frame
    kGF_TouchingLand = 4,      // touching the landscape or a physics object this frame
    kGF_OnWalkable = 5,        // standing on walkable ground this frame
    kGF_Submerged = 6,
    kGF_Phantom = 7,           // "Phantom" in stories; no turn bookkeeping on damage
    kGF_Registered = 8,        // registered with the director and the activities as in play
    kGF_CurrentMark = 9,       // the creature manager's current creature
    kGF_LeftPlayMark = 10,     // cleared whenever the creature leaves play
    kGF_Backflip = 11,
    kGF_BodyOnTop = 12,
    kGF_InterestSuppressed = 13,  // the turn logic holds the camera
    kGF_IdleDone = 14,
    kGF_Controllable = 15,
    kGF_CanJump = 16,
    kGF_ValueB = 17,           // kept for the gadgets
    kGF_ValueC = 18,           // kept for the gadgets
    kGF_Knockable = 19,        // may be knocked by a sliding creature
    kGF_CanDrown = 20,
    kGF_FallDamage = 21,
    kGF_Visible = 22,
    kGF_CanFall = 23,
    kGF_SurfaceRules = 24,
    kGF_Poisonable = 25,
    kGF_GadgetWalk = 26,
    kGF_Gravestone = 27,
    kGF_AirControl = 28,
    kGF_ValueF = 29,           // handed to the poser when walking starts
    kGF_SlideOverride = 30,
    kGF_ImpactOverride = 31,
    kGF_KinematicSlide = 32,
    kGF_Overlapping = 33,
    kGF_StepOverride = 34,
    kGF_NewlyPoisoned = 35,
    kGF_Repositioned = 36,     // put down elsewhere by a gadget: its next update starts from there
    kGF_Snorkel = 37,          // wears the snorkel (set by the snorkel gadget; nothing reads it yet)
};

// One contact of the interaction sensor, kept for some frames.
struct GrubRecentContact
{
    AvatarHandle m_Self;
    AvatarHandle m_Other;
    int32_t m_nFramesToLive;
};
static_assert(sizeof(GrubRecentContact) == 20, "a recent contact is 20 bytes of the run");

struct GrubLive
{
    static constexpr uint32_t kMaxRecentContacts = 8;
    static constexpr uint32_t kDamageCauses = 7;
    static constexpr uint32_t kInputChannels = 15;

    AvatarHandle m_InteractionSensor;
    uint8_t m_Flags[5];
    uint8_t m_Pad0[3];
    uint32_t m_State;
    int32_t m_SubState;
    float m_fWalkStep;
    uint32_t m_Timer;
    uint32_t m_StateTime;
    int32_t m_GrubIndex;
    int32_t m_IndexInTeam;
    int32_t m_Team;
    int32_t m_Equip;
    int32_t m_QueuedEquip;
    int32_t m_ActivityId;
    int32_t m_GadgetActivityId;
    uint8_t m_bFrozen;
    uint8_t m_bKnockedOut;
    uint8_t m_bDamageImmune;
    uint8_t m_bIntangible;
    uint8_t m_bResurrected;
    uint8_t m_bAsleep;
    uint8_t m_bElectrocuted;
    uint8_t m_Pad1;
    int32_t m_MainDamageCause;
    XVector2f m_vFrameStartPos;
    XVector2f m_vVelocity;
    XVector2f m_vSurfaceNormal;
    XVector2f m_vSmoothedNormal;
    uint32_t m_DamageTotalCount;
    float m_DamageTotals[kDamageCauses];
    int32_t m_HatedGrub;
    float m_fSlideSpeed;
    uint32_t m_SlideTurnTime;
    uint32_t m_SlideTurnCount;
    GrubRecentContact m_RecentContacts[kMaxRecentContacts];
    uint32_t m_RecentContactCount;
    float m_fWalkedDistance;
    float m_fFallStartHeight;
    uint32_t m_WaterPushTimer;
    uint32_t m_IdleTimer;
    uint32_t m_CrushCooldown;
    float m_fCrushImpulse;
    uint8_t m_bBlastLanding;
    uint8_t m_bInputEnabled;
    uint8_t m_Pad2[2];
    float m_InputValues[kInputChannels];
    uint8_t m_InputStates[kInputChannels];
    uint8_t m_Pad3;
    int32_t m_PoisonStory;
    float m_fCharmTime;
    float m_fCharmWeight;
    float m_fWaterJumpPush;
    int32_t m_StepDownFrames;
    XVector2f m_vStepDownTarget;
    int32_t m_StepUpFrames;
    XVector2f m_vStepUpTarget;
    int32_t m_AirControlLockout;
    uint8_t m_bBurning;
    uint8_t m_Pad4[3];
    float m_fFireThisFrame;
    float m_fSlideStartSpeedOverride;
    float m_fImpactSpeedOverride;
    float m_fStepHeightOverride;
    float m_fFallHeightMark;
    // The resting-contact list is scratch of one frame and lives outside; zero bytes hold its
    // place, and reserved zero bytes fill the run.
    uint8_t m_Reserved[12];
    AvatarHandle m_NoCrateSensor;
};
static_assert(sizeof(GrubLive) == 512, "the creature's run is 512 bytes");
static_assert(offsetof(GrubLive, m_Flags) == 8 && offsetof(GrubLive, m_State) == 16 &&
                  offsetof(GrubLive, m_Team) == 44 && offsetof(GrubLive, m_bFrozen) == 64 &&
                  offsetof(GrubLive, m_DamageTotalCount) == 108 && offsetof(GrubLive, m_RecentContacts) == 156 &&
                  offsetof(GrubLive, m_RecentContactCount) == 316 && offsetof(GrubLive, m_InputValues) == 348 &&
                  offsetof(GrubLive, m_PoisonStory) == 424 && offsetof(GrubLive, m_fFallHeightMark) == 488 &&
                  offsetof(GrubLive, m_NoCrateSensor) == 504,
              "the creature's run keeps its field order");

class Grub : public QelLiveLevel<PhysicalEntity, GrubLive, 512>
{
    using LiveLevel = QelLiveLevel<PhysicalEntity, GrubLive, 512>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr int32_t kEquip_Max = 71;
    static constexpr int32_t kEquip_PlayerGone = 38;
    static constexpr uint32_t kMaxGrubsPerRound = 16;
    static constexpr uint32_t kStepMs = 33;
    // The input node's channel group.
    static constexpr uint32_t kInputGroup = 4;
    // The creature's logical input node, keyed by the creature index.
    static constexpr const char* kInputName = "Grub";

    Grub();
    ~Grub() override;

    static QelPtr<Grub> Create();

    // ---- Task object.

    // Init: the state table, Stable, the poser, the start values.
    void Start() override;
    // The creature manager updates the creature itself (Update).
    uint32_t LogicalUpdate(uint32_t) override { return kStepMs; }
    // The poser's graphics; 0.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    void OnPostRestore() override;
    void RegisterLiveData() override;

    // ---- Stories and the physics.

    void DescribeAsSource(StoryHelper& context) override;
    void DescribeAsTarget(StoryHelper& context) override;
    // The body's creature entry of the collision-response tables.
    void UpdateCollisionInfo() override;

    // ---- Trackable: the poser's record first, then the physical entity's.

    void Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;
    void Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t uSubId) override;

    // ---- Set-up and the frame.

    // Once, from the match: index, team, index in team and name; the sensors, the statistics, the
    // health and facing, the activity and the body.
    void Setup(int32_t nGrubIndex, int32_t nTeam, int32_t nIndexInTeam, const char* pszName);
    // Setup again from the match's name of the creature (reported: a second set-up is not meant
    // to happen).
    void Resetup();
    // One frame; answers 33.
    uint32_t Update(uint32_t uTime);

    // ---- Contacts and the held gadget.

    // The frame's contacts of the body and of the interaction sensor: contact flags, surface
    // normal, fall height mark, landings, fall and crush damage, slides, bumps and speech.
    void ProcessInteractions();
    // The defaults of the control record, the armed gadget's answer, and the answer applied.
    void UpdateHeldGadget(uint32_t uTime);
    // What a held gadget's record asks: facing, impulse, drag, equipment, walk, collision,
    // overrides, permissions, kill and overlap refresh; the gadget activity outside the AI's
    // simulation.
    void ApplyControlRecord(const GrubControlRecord& record);

    // ---- The state machine.

    // Answers the previous state.
    uint32_t ChangeState(uint32_t uState);
    void SetSubState(int32_t nSubState);
    bool IsInState(uint32_t uMask) const { return (m_live.m_State & uMask) != 0; }
    uint32_t GetState() const { return m_live.m_State; }
    int32_t GetSubState() const { return m_live.m_SubState; }
    void StartSlide(float fSpeed);
    void Electrocute();
    void Resurrect();
    void Surrender();
    void SetKnockedOut(bool bOn);

    // ---- Turn, equipment and play.

    // The start (true) or end of the creature's turn. A creature made active while its team still
    // chooses the turn's creature (bTakesTurn false) keeps its shield: the shield lasts until the
    // creature takes a turn of its own.
    void SetActive(bool bActive, bool bTakesTurn = true);
    // The handler of the input node: logical input events into the run's input block. The
    // creature's channels are "WalkLeftRight" 0, "Jump" 1, "EquipPanel" 2, "ToggleGadget1" ..
    // "ToggleGadget12" 3 .. 14; an event of any other channel is not the creature's.
    static bool InputHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void HandleInput(int32_t nKind, int32_t nChannel, float fValue);
    // The channel map is built on the first input event; a new channel registry needs a new map.
    static void ForgetInputChannels();
    // Reports and ignores an id outside 0 .. 70.
    void SetEquip(int32_t nEquip);
    void ArmGadget(bool bArmed, bool bReEquip);
    // Only for the active creature: 0 always; another id when its team has ammunition for it and
    // no delay on it. False when refused.
    bool QueueEquip(int32_t nEquip);
    // The update equips the id (Stable first) at its next frame.
    void SetReEquip(int32_t nEquip);
    // The filter the creature opens the equipment panel with; the panel leaves the player's choice
    // pending in it, and the creature's next update queues it as any other equip.
    EquipFilter& GetEquipFilter() { return m_EquipFilter; }
    void SetInPlay(bool bInPlay, bool bTouchAvatar);
    // In play with health neither 0 nor 1023: health 1 (and "Heal").
    void SetHealthToOne();
    void ClearDamageTotals();
    // 5 for a negative sum of the totals; else the cause holding at least half of the sum, else 0.
    void ComputeMainDamageCause();
    int32_t GetMainDamageCause() const { return m_live.m_MainDamageCause; }
    // The turn logic's aiming hooks: the turn logic holds the camera between them.
    void BeginAim();
    void EndAim();
    void EndInterestSuppression();
    void UnlockMovement() { SetFlag(kGF_MovementLocked, false); }
    // The poser's pose step; nothing while the AI simulates.
    void StepPose();
    // Whether StepPose would step a mesh.
    bool HasPoseToStep() const;
    // The poser's thought bubble.
    void SetThinking(bool bThinking);
    void TakeOutOfPlay();
    using PhysicalEntity::SetPosition;
    // With bAddToY, y is added to the current y. Also the fall height mark; velocity 0.
    void SetPosition(bool bAddToY, float x, float y);

    // ---- Physical entity.

    // Also the tracker property "Hurt" (health below 30), outside the AI's simulation.
    void SetHealth(int32_t nHealth) override;
    const XString& GetLabel() const override;
    void SetDisplayName(const char* pszName);

    // ---- Movement and controls.

    // Channel 0 quantised: -1, -0.5, 0, 0.5 or 1.
    float GetWalkInput() const;
    // Channel 0's value (the AI's walk).
    void SetWalkInput(float fValue);
    // The AI's simulated moves start from no control: the frame edges of every control go (the
    // held states stay), and the walk input and walk step are 0.
    void ResetControls();
    // The active creature's controls, by state.
    void HandleControls();
    // Walking driven by the held gadget: towards the facing at walking speed.
    void StartWalk();
    // Places the body dx along on the ground between lowest and highest: 0 no ground (moved
    // sideways at its height), 1 moved, 2 blocked, 3 too steep.
    int32_t StepTo(float dx, float fLowest, float fHighest);
    // Whether the fall so far promises fall damage; with bLimited the impact speed in water is
    // held to the limit.
    bool WouldTakeFallDamage(float fLimit = 0.0f, bool bLimited = false) const;
    // A walkable contact of a falling, blasted or jumping creature (its normal and impact speed).
    void ResolveLanding(const XVector2f& vNormal, float fImpactSpeed);
    bool CanSlideOnImpact(const XVector2f& vNormal, float fImpactSpeed) const;
    bool ShouldRecover(float fImpactSpeed) const;
    // A slide turns back; two turns within 330 ms end it.
    void TurnSlide();
    // The creatures overlapping the body; flag 5.1 from the answer.
    void CheckOverlaps();
    int32_t GetStepUpFrames() const { return m_live.m_StepUpFrames; }
    float GetWalkStep() const { return m_live.m_fWalkStep; }
    float GetSlideSpeed() const { return m_live.m_fSlideSpeed; }

    // ---- Damage, health and death.

    // The values a story gives the creature: damage, health regeneration and the push.
    struct DamageValues
    {
        float fDamage = 0.0f;
        float fRegeneration = 0.0f;
        XVector2f vPush = {0.0f, 0.0f};
    };

    // Into the first (shock) or second (plain) pending counter; nothing while dead, frozen,
    // damage-immune or intangible. A heal cures poison, a hurt wakes the creature.
    void AddDamage(int32_t nAmount, bool bFirst);
    void SetPendingDamage(int32_t nAmount, bool bShock) override;
    // Both counters into the health; the hatred of a big hit, the escaped-death highlight.
    void ApplyPendingDamage() override;
    void ReadDamageValues(StoryReader& reader, DamageValues& out);
    // The target side of every story about the creature.
    bool ApplyStory(uint32_t uStoryId) override;
    void TakePoisonDamage();
    void TakeCharmDamage();
    void TakeDrowningDamage();
    void TakeCrushDamage();
    void TakeFallDamage(float fImpactSpeed);
    void SetCrushImpulse(float fImpulse) { m_live.m_fCrushImpulse = fImpulse; }
    // Starts dying; false when the creature is out of play or dying already.
    bool Kill();
    // Falls into the deep water.
    void Drown();
    // Knocked away: Blasted, the push as an impulse, a flight clip.
    void Blast(const XVector2f& vPush);
    // The shield: no damage and no push from blasts, no fall, drowning or poison damage, and the
    // poser's "ShieldLoopFX". Becoming the active creature takes it off.
    void SetFrozen(bool bOn);
    // A gadget moved the creature (the tele-swap, the tele-shield): the next update drops the step
    // smoothing and measures falls from the new place.
    void MarkRepositioned() { SetFlag(kGF_Repositioned, true); }
    // The snorkel gadget's mark: a plain flag of the run (how long it lasts is not decided yet).
    void SetSnorkelMark(bool bOn) { SetFlag(kGF_Snorkel, bOn); }
    bool HasSnorkelMark() const { return HasFlag(kGF_Snorkel); }
    void SetAsleep(bool bOn);
    void LockMovement();
    // The impact speed of a drop: sqrt(-gravity x 0.033^2 x 2 x drop), 0 for no drop.
    float ImpactSpeedForDrop(float fDrop) const;
    float GetDamageTotal(uint32_t uCause) const
    {
        return uCause < GrubLive::kDamageCauses ? m_live.m_DamageTotals[uCause] : 0.0f;
    }
    float GetCharmWeight() const { return m_live.m_fCharmWeight; }
    void SetFallStartHeight(float fY) { m_live.m_fFallStartHeight = fY; }
    void SetFallHeightMark(float fY) { m_live.m_fFallHeightMark = fY; }

    // ---- Accessors.

    int32_t GetGrubIndex() const { return m_live.m_GrubIndex; }
    int32_t GetIndexInTeam() const { return m_live.m_IndexInTeam; }
    int32_t GetTeam() const { return m_live.m_Team; }
    int32_t GetEquip() const { return m_live.m_Equip; }
    int32_t GetQueuedEquip() const { return m_live.m_QueuedEquip; }
    int32_t GetActivityId() const { return m_live.m_ActivityId; }
    bool IsInPlay() const { return (GetEntityFlags() & 1) != 0; }
    bool HasFlag(uint32_t uFlag) const { return (m_live.m_Flags[uFlag >> 3] >> (uFlag & 7) & 1) != 0; }
    void SetFlag(uint32_t uFlag, bool bOn);
    bool IsActive() const { return HasFlag(kGF_Active); }
    bool IsFrozen() const { return m_live.m_bFrozen != 0; }
    bool IsKnockedOut() const { return m_live.m_bKnockedOut != 0; }
    bool IsDamageImmune() const { return m_live.m_bDamageImmune != 0; }
    void SetDamageImmune(bool bOn) { m_live.m_bDamageImmune = bOn ? 1 : 0; }
    bool IsIntangible() const { return m_live.m_bIntangible != 0; }
    bool IsAsleep() const { return m_live.m_bAsleep != 0; }
    bool IsPoisoned() const { return m_live.m_PoisonStory != -1; }
    bool IsNewlyPoisoned() const { return HasFlag(kGF_NewlyPoisoned); }
    int32_t GetHatedGrub() const { return m_live.m_HatedGrub; }
    void ClearHatedGrub() { m_live.m_HatedGrub = -1; }
    uint32_t GetTimer() const { return m_live.m_Timer; }
    void SetTimer(uint32_t uTimer) { m_live.m_Timer = uTimer; }
    uint32_t GetStateTime() const { return m_live.m_StateTime; }
    const XVector2f& GetSmoothedNormal() const { return m_live.m_vSmoothedNormal; }
    void SetSurfaceNormal(const XVector2f& vNormal) { m_live.m_vSurfaceNormal = vNormal; }
    int32_t GetCanHold(uint32_t uEquip) const { return uEquip < kEquip_Max ? m_CanHold[uEquip] : 2; }
    uint32_t GetCanHoldChanges() const { return m_uCanHoldChanges; }
    float GetRadius() const;
    GrubPoser* GetPoser() const { return m_pPoser; }
    const GrubLive& GetLive() const { return m_live; }
    // In water: the body is submerged and below the water level its body record holds.
    bool IsBelowAvatarMark() const;

private:
    using Handler = void (Grub::*)();

    struct StateTableEntry
    {
        uint32_t m_State;
        const char* m_pszName;
        Handler m_pfnEnter;
        Handler m_pfnUpdate;
        Handler m_pfnExit;
    };

    struct TransitionEntry
    {
        uint32_t m_Target;
        Handler m_pfnTransition;
    };
    using TransitionTable = std::array<std::array<TransitionEntry, kGrubStateCount>, kGrubStateCount>;

    static const TransitionTable& GetTransitionTable();
    // The index of a single state bit, or -1 (reported) for a word that is not one of the 17.
    static int32_t StateIndex(uint32_t uState);

    void Init();
    void BuildStateTable();
    const StateTableEntry* FindStateEntry(uint32_t uState) const;
    void EnterState(uint32_t uState);
    void ExitState(uint32_t uState);
    void UpdateState();
    // The state where it is used: a word that is not exactly one state reads as Stable.
    uint32_t CheckedState() const;
    void SetInterestFromOptions(const char* pszState, bool bCurrent);
    void SetInterest(int32_t nInterest);
    void UpdateActivityFlag();

    void SetupBody();
    void HandleBodyContact(const Interaction& contact, bool bWasOnWalkable);
    void TestCrushAndRest(const Interaction& contact, bool bWasOnWalkable);
    void Touch(const Interaction& contact, bool bWasOnWalkable);
    void PlayBumpScene(const Interaction& contact);
    void HandleSensorContact(const Interaction& contact);
    void RecordContact(const AvatarHandle& self, const AvatarHandle& other);
    void AgeRecentContacts();
    uint32_t RecentContactCount() const;
    bool TurnGrubIsBlasted() const;
    void ApplyGadgetActivity(const GrubControlRecord& record);
    void KillByGadget();
    void SetupSensor(AvatarHandle& sensor, float fRadius, uint32_t uSensor, const char* pszTags, uint32_t uBits);
    void CacheMoveTuning();
    void UpdateSensorTags();
    void SetBodyCollision();
    void LeavePlay(bool bTouchAvatar);
    void SelectEquip(uint32_t uTime, bool bPlayerGone);
    void TakeEquipChoice();
    void RegisterInput();
    void ReleaseInput();
    void FollowBody();
    // The repositioned mark taken: no step smoothing, falls measured from here.
    void TakeNewPlace();
    void UpdateSmoothedNormal();
    void FillCanHold(const char* pszKey);
    void ResetCanHold();
    void SetCanHold(uint32_t uEquip, int32_t nValue);
    void SetBodyState(int32_t nState);
    void SetPoserIdle(bool bIdle);
    void FollowClassPerkEffect();
    void PokeProperty(const char (&code)[5], const PeekPokeData& value);
    void PokeBool(const char (&code)[5], bool bValue);
    void PokeUint(const char (&code)[5], uint32_t uValue);
    void PokeHandle(const char (&code)[5], TrackableHandle value);
    void AddStoryWords(StoryHelper& context, const char* pszTeamWord, bool bTarget);
    uint32_t DescribeSourceStory();
    float Stat(uint32_t uKind) const;
    bool TeamHasEquip(int32_t nEquip) const;
    // The creature index where it is used as one: 0 .. 15, else -1 (reported).
    int32_t CheckedGrubIndex() const;
    int32_t CheckedTeam() const;
    int32_t CheckedActivityId() const;
    bool IsSimulating() const;
    // The story of the creature as target of a base story (with extra words), evaluated for one
    // value; false when nothing answers it.
    bool QueryAsTarget(uint32_t uBase, const char* pszWords, const char* pszValue, float& fOut);
    // Poison, charm and drowning: the damage cut to what leaves the creature alive unless dying
    // of it is allowed; 0 when nothing remains to take.
    float LimitPeriodicDamage(float fDamage, bool bCanDie) const;
    void CountDamage(uint32_t uCause, float fAmount);
    void EndActiveTurnOnDamage();
    void RecordDeath(bool bDrowned);
    // The background's splash of the size class at the body, raised by fRise.
    void SpawnSplash(uint32_t uSizeClass, float fRise) const;
    void DeathBlast();
    // The creature's class is the named one (any letter case).
    bool IsOfClass(const char* pszClass) const;
    void TakePoison(uint32_t uSourceStory, StoryReader& reader);
    void Attribute(StoryReader& reader, bool bHurt);
    // The player who plays the creature's team has gone from a network match.
    bool IsPlayerGone() const;

    bool IsInputDown(uint32_t uChannel) const;
    bool HandleMoveInput();
    void HandleWalkInput();
    bool IsMobile() const;
    float StepHeight() const;
    // Units per second: the held gadget's walking speed of the frame, else the statistic.
    float WalkSpeed() const;
    bool StepOverlaps(float x, float y, uint32_t uFilter, XVector2f* pNormal);
    bool StepPathClear(const XVector2f& vFrom, const XVector2f& vTo, uint32_t uFilter);
    void UpdateStepSmoothing();
    void HandlePanelKeys();
    bool TryJump();
    void UpdateJump();
    void Launch(XVector2f vLaunch);
    void AirControl();
    bool IsSlideOver() const;
    void SlidePhysically();
    void SlideKinematically();
    void FollowVelocityFacing();
    // The HUD manager and the director; null without them and while the AI simulates.
    static HudMan* FindHud();
    static DirectorService* FindDirector();

    // ---- State handlers.

    void EnterStable();
    void UpdateStable();
    void ExitStable();
    void EnterWalking();
    void UpdateWalking();
    void ExitWalking();
    void UpdateTurning();
    void EnterJumping();
    void UpdateJumping();
    void ExitJumping();
    void EnterSliding();
    void UpdateSliding();
    void ExitSliding();
    void EnterWaterPush();
    void UpdateWaterPush();
    void EnterFalling();
    void UpdateFalling();
    bool IsRestingWithoutLanding() const;
    void ExitFalling();
    void EnterBlasted();
    void UpdateBlasted();
    void ExitBlasted();
    void EnterRecovering();
    void UpdateRecovering();
    void ExitRecovering();
    void UpdateDrowning();
    void UpdateDying();
    void EnterDead();
    void ExitDead();
    void EnterKnockedOut();
    void ExitKnockedOut();
    void EnterSurrendering();
    void UpdateSurrendering();
    void ExitSurrendering();
    void EnterResurrection();
    void UpdateResurrection();
    void EnterElectrocution();
    void UpdateElectrocution();
    void ExitWaterPush();

    std::vector<StateTableEntry> m_StateTable;
    std::array<int32_t, kEquip_Max> m_CanHold;
    uint32_t m_uCanHoldChanges = 0;
    // Outside the run: a choice is pending only until the creature's next update.
    EquipFilter m_EquipFilter;
    bool m_bReEquip = false;
    int32_t m_nReEquip = 0;
    // The key the input node is registered under while it is (the creature index at set-up).
    bool m_bInputRegistered = false;
    uint32_t m_uInputKey = 0;
    XVector2f m_vJump = {0.0f, 0.0f};
    XVector2f m_vBackflip = {0.0f, 0.0f};
    float m_fWalkableSlopeCos = 1.0f;
    bool m_bDisplayName = false;
    XString m_DisplayName;
    uint8_t m_bPerkEffectShown = 0;
    uint8_t m_bClassHat = 0;
    // The held gadget's walking speed for this frame, below 0 for none. Scratch of the frame: the
    // held gadget's update sets it before the frame's walking reads it, so no run keeps it.
    float m_fGadgetWalkSpeed = -1.0f;
    QelPtr<GrubPoser> m_pPoser;

    static inline float s_fWaterJumpStrengthMod = 0.0f;
    static inline float s_fWaterJumpStrengthFade = 0.0f;
};
