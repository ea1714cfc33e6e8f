#pragma once
// The grappling rope: the holder fires a grapple that trails a chain of physics segments; when the
// grapple touches the landscape or an obstacle it anchors and the holder hangs from the last
// segment as a pendulum. The player swings, reels in and out, lets go, and fires again while
// flying, as many times as the round's swings allow. A use ends on walkable ground, at the turn's
// end or when the swings run out. While anchored the player may pick an item of the "Chaining"
// list from the HUD's panel; a chained teleport, drill or parachute takes over once it deploys.
//
// The body (GrappleRopeBody.cpp): 48 pooled segment bodies, made once when the gadget starts and
// only switched on and off, segment 0 being the grapple; links of the physics manager between
// them, to the anchor and to the holder; the contacts that anchor or block the rope; the bending
// stiffness, the rope's weight, the swing force, reeling, the bounce boost and the automatic hop.
// The drawing (GrappleRopeDrawing.cpp): a band through the segments from the anchor point to the
// holder's hand, and the hook and hand meshes.
//
// Live state: the 556-byte run below, then the base block (769 bytes). The pool's own handles,
// the meshes, the band, the chain filter and the pending pick stay outside. A restored run is
// checked (state, count, handles, timers, numbers); one that does not hold is reported and the
// gadget returns to its reset state.

#include "Grubs/Gadgets/ChainHostGadget.h"
#include "Grubs/Gadgets/GadgetInputLink.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Physics/AvatarHandle.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class StoryReader;
struct Interaction;
class GrappleRopeBand;

struct GrappleRopeLive
{
    static constexpr uint32_t kSegments = 48;

    uint8_t m_Flags;
    uint8_t m_Pad1[3];
    // Inputs 0 "Fire", 1 "AimUpDown", 2 "WalkLeftRight", 3 "EquipPanel", 4 unused.
    PropertyInput<5> m_Input;
    // The pool in rope order: 0 is the grapple, the last active one is nearest the holder.
    AvatarHandle m_Segments[kSegments];
    // What the grapple is linked to.
    AvatarHandle m_Anchor;
    // The holder's body while it hangs on the rope.
    AvatarHandle m_PendulumObj;
    // Made with the pool; nothing uses it.
    AvatarHandle m_Spare;
    uint32_t m_State;
    uint32_t m_uNumActive;
    // Ms: the extension's time-out while extending, the reel step's delay while anchored.
    uint32_t m_Timer;
    // The game time reeling in was first refused in this press; 0 for none.
    uint32_t m_ReelBlockedSince;
    // The grapple's point in the anchor's own frame.
    XVector3f m_AnchorOffset;
    XVector3f m_FireDirection;
    // Degrees.
    float m_fSwingAngle;
    // The holder's velocity at the end of the last update.
    XVector3f m_PendulumVelocity;
    XVector3f m_BounceBoost;
    uint32_t m_BounceBoostTimer;
    XVector2f m_LaunchPosition;
    XVector2f m_LaunchDirection;
    // The rope's end from the holder's centre, for the band.
    XVector2f m_HandOffset;
    float m_fFireAngle;
    uint32_t m_SwingsLeft;
    uint8_t m_bInfiniteSwings;
    uint8_t m_Pad2[3];
    // The holder's own sensor, given back when it leaves the rope.
    uint32_t m_SavedSensor;
};

static_assert(sizeof(GrappleRopeLive) == 556, "the rope's run is 556 bytes");
static_assert(offsetof(GrappleRopeLive, m_Input) == 4 && offsetof(GrappleRopeLive, m_Segments) == 36 &&
                  offsetof(GrappleRopeLive, m_Anchor) == 420 && offsetof(GrappleRopeLive, m_PendulumObj) == 428 &&
                  offsetof(GrappleRopeLive, m_Spare) == 436 && offsetof(GrappleRopeLive, m_State) == 444 &&
                  offsetof(GrappleRopeLive, m_uNumActive) == 448 && offsetof(GrappleRopeLive, m_Timer) == 452 &&
                  offsetof(GrappleRopeLive, m_ReelBlockedSince) == 456 && offsetof(GrappleRopeLive, m_AnchorOffset) == 460 &&
                  offsetof(GrappleRopeLive, m_FireDirection) == 472 && offsetof(GrappleRopeLive, m_fSwingAngle) == 484 &&
                  offsetof(GrappleRopeLive, m_PendulumVelocity) == 488 && offsetof(GrappleRopeLive, m_BounceBoost) == 500 &&
                  offsetof(GrappleRopeLive, m_BounceBoostTimer) == 512 && offsetof(GrappleRopeLive, m_LaunchPosition) == 516 &&
                  offsetof(GrappleRopeLive, m_LaunchDirection) == 524 && offsetof(GrappleRopeLive, m_HandOffset) == 532 &&
                  offsetof(GrappleRopeLive, m_fFireAngle) == 540 && offsetof(GrappleRopeLive, m_SwingsLeft) == 544 &&
                  offsetof(GrappleRopeLive, m_bInfiniteSwings) == 548 && offsetof(GrappleRopeLive, m_SavedSensor) == 552,
              "the rope's run keeps its field order");

class GrappleRopeGadget : public QelLiveLevel<ChainHostGadget, GrappleRopeLive, 556>
{
    using LiveLevel = QelLiveLevel<ChainHostGadget, GrappleRopeLive, 556>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kGrappleSegmentIndex = 0;
    static constexpr uint32_t kSegments = GrappleRopeLive::kSegments;

    // Live flags.
    static constexpr uint8_t kAnchored = 1 << 0;
    static constexpr uint8_t kBlocked = 1 << 1;
    static constexpr uint8_t kPendulumAttached = 1 << 2;
    static constexpr uint8_t kDeployed = 1 << 3;
    static constexpr uint8_t kSwingInput = 1 << 4;
    static constexpr uint8_t kDetachPending = 1 << 5;
    static constexpr uint8_t kHopped = 1 << 6;
    static constexpr uint8_t kFinished = 1 << 7;

    enum eState : uint32_t
    {
        kState_Dead,
        kState_StartingUp,
        kState_Waiting,
        kState_Extending,
        kState_Anchored,
        kState_Retracting,
        kState_HandedOver,
        kState_Max
    };

    enum eInput : uint32_t
    {
        kInput_Fire,
        kInput_AimUpDown,
        kInput_WalkLeftRight,
        kInput_EquipPanel,
    };

    static constexpr const char* kInputName = "GrappleRopeGadget";
    static constexpr const char* kFireSound = "Fracas/Utilities/GrappleRopeFire";
    static constexpr const char* kImpactSound = "Fracas/Utilities/GrappleRopeImpact";
    static constexpr const char* kHookMesh = "3DGrappleRopeHook";
    static constexpr const char* kHandMesh = "3DGrappleRope";
    static constexpr const char* kSwingClip = "SwingGrapplerope";
    // A shot that touches nothing for this long retracts.
    static constexpr uint32_t kExtendTimeoutMs = 13000;
    // The location explorer's masks: what blocks a grapple's anchor (the landscape itself aside),
    // and what is solid for reeling and hopping.
    static constexpr uint32_t kGrappleTestMask = 0x43BF9;
    static constexpr uint32_t kSolidMask = 0x4BBFD;

    GrappleRopeGadget();
    ~GrappleRopeGadget() override;

    // The pool (once), the meshes, the band, the base's start, then the handler
    // "GrappleRopeGadget" under the node id; dead, with no segment.
    void Start() override;
    void RegisterLiveData() override;
    void OnPostRestore() override;
    // The band through the segments; answers 0.
    uint32_t GraphicalUpdate(uint32_t uClock) override;
    // The base's, then the mark of an attached rope on every active segment and the pendulum.
    void UpdateCollisionInfo() override;

    // The rope removed (the holder's sensor and hold given back), dead, the filter off the panel,
    // the base's reset, the handler unlinked.
    void Reset() override;
    // The segments' tuning, the swings of the round and the holder, the chain filter; starting up.
    void ReleaseControls() override;
    // Lets go at the next anchored frame, then the base's.
    void ResetHelpers() override;
    void Update(GadgetUpdateRecord& record) override;
    // Both of the holder's watch marks off while anchored, on otherwise; the chain filter on the
    // panel while anchored.
    void FillHolderPhysicsData(GrubCollisionResponse& record) override;
    // The turn ends while the rope is held: done, and a use in flight or anchored is completed.
    void OnTurnEnding() override;
    // A shock with a "Shock-Damage" other than 0 lets an anchored rope go; true then.
    bool OnShock(StoryReader& reader);

    // One message of the routing: channels outside 0..85 and values that are not finite are
    // ignored, a value is held within -1..1.
    void HandleOwnInput(const HelperEvent& event);

    // ---- The body (GrappleRopeBody.cpp).

    // The next pooled segment switched on, still, at its place; answers its index. Refused
    // (reported) while the pendulum hangs, and beyond "MaxRopeLength": then the last index.
    uint32_t AddSegment();
    void RemoveSegment(uint32_t i);
    void RemoveLastSegment();
    // The holder let go and given back its sensor; no segment, the meshes hidden.
    void RemoveAllSegments();
    // Segment k touched the contact's point of its second avatar: the rope re-laid from there
    // and the grapple linked to the avatar. False (reported, the shot blocked) when the link
    // cannot be made.
    bool AttachGrapple(uint32_t k, const Interaction& contact);
    void DetachGrapple();
    void SetPendulumObject(const AvatarHandle& holder);
    bool AttachPendulum(const AvatarHandle& holder);
    void DetachPendulum();
    void RestorePendulumSensor();
    void ProcessContacts();
    void ApplyStiffness();
    void ApplyRopeWeight();
    void ApplySwingForce();
    void UpdateReel(uint32_t uNow);
    HRESULT ReelIn();
    HRESULT ReelOut();
    void ApplyBounceBoost();
    // The hop off a rope that cannot be reeled in; true when the holder hopped.
    bool TryAutoHop(const GadgetUpdateRecord& record);
    void SteerHop();

    // ---- The drawing (GrappleRopeDrawing.cpp).

    // The band's quads of the rope as it is: positions, texture coordinates, the count.
    const GrappleRopeBand& GetBand() const { return *m_pBand; }
    void FillBand();
    // The hook mesh at the grapple or the anchor point.
    void PlaceHook();
    // The anchor point: the anchor's position and the offset turned by its angle.
    XVector2f GetAnchorPoint() const;

    const GrappleRopeLive& GetRopeLive() const { return m_live; }
    GrappleRopeLive& GetRopeLive() { return m_live; }
    uint32_t GetState() const { return m_live.m_State; }
    bool HasRopeFlag(uint8_t uFlag) const { return (m_live.m_Flags & uFlag) != 0; }
    // A segment of the pool (its own handle, never a restored copy).
    const AvatarHandle& GetPoolSegment(uint32_t i) const { return m_OwnSegments[i % kSegments]; }

private:
    friend class GrappleRopeTestAccess;

    void AdvanceState();
    void UpdateWaiting(GadgetUpdateRecord& record);
    void UpdateExtending(GadgetUpdateRecord& record);
    void UpdateAnchored(GadgetUpdateRecord& record);
    void UpdateRetracting(GadgetUpdateRecord& record);
    void Fire(GadgetUpdateRecord& record);
    void OnAnchored();
    void EndUse();
    void AimReRope(GadgetUpdateRecord& record);
    void UpdateLaunchPoint();
    void UpdateHolderPose();
    void CallEquipPanel();
    void LetGo(GadgetUpdateRecord& record);
    // Swings of the round plus the holder's; the sum replaces the count only when it is not 0.
    void RefillSwings();

    // Laying rope behind the flying grapple.
    void LayRope();
    // A new segment chained to the last one with the rope's rest length; false (the segment
    // switched off again, reported once) when no link can be made.
    bool LinkNewSegment(uint32_t uNew, uint32_t uPrevious);
    PhysicsLink* AddRopeLink(const AvatarHandle& a, const AvatarHandle& b, float fLength, const XVector2f& vOffsetOnB);
    void DeactivateSegment(uint32_t i);
    // Moves a body, both poses, and refreshes its bounds.
    static void MoveBody(const AvatarHandle& body, const XVector2f& at);
    bool OverlapsSolid(const AvatarHandle& body) const;
    bool IsRayClear(const XVector2f& from, const XVector2f& to, uint32_t uMask) const;
    float ReadFloat(const char* pszKey) const;
    uint32_t ReadUnsigned(const char* pszKey) const;
    float HolderStat(uint32_t uStat) const;
    float RoundGravity() const;
    uint32_t Now() const;
    bool IsSoundRopeRun() const;
    // The run as a reset leaves it, the pool's handles in place.
    void ResetRun();

    void MakePool();
    void DestroyPool();
    void MakeMeshes();
    void ShowHandMesh(bool bShow);
    void ShowHookMesh(bool bShow);
    void SetHolderPose(int32_t nBodyState);

    AvatarHandle m_OwnSegments[kSegments];
    AvatarHandle m_OwnSpare;
    GadgetInputLink m_InputLink{kInputName};
    QelPtr<BaseMesh> m_pHookMesh;
    QelPtr<BaseMesh> m_pHandMesh;
    bool m_bHandShown = false;
    bool m_bHookShown = false;
    // A failed link is reported once a use.
    bool m_bLinkFailureReported = false;
    std::unique_ptr<GrappleRopeBand> m_pBand;
    // The frame's game time and the holder's facing, from the update's record.
    uint32_t m_uFrameTime = 0;
    int32_t m_nFrameFacing = 1;
};
