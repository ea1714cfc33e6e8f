/*
 * Runs a rope that its holder fires, swings from and lets go of, as a state machine stepped by
 * Update. A step stores the frame's time and facing, refreshes the launch point, serves a chained
 * gadget and the contacts, then passes the record to the current state's handler. A shot goes from
 * Waiting to Extending, on to Anchored if the grapple took hold, then through Retracting back to
 * Waiting, or to Dead once kFinished is set. The run's state sits in m_live, which is registered
 * as one block for restoring, while the pool's own handles and the meshes stay outside it. Event
 * handlers mostly leave flags such as kDetachPending, which a later step acts on. Start has to
 * build the pool first, and ReleaseControls expects the Dead state.
 */
#include "Grubs/Gadgets/GrappleRopeGadget.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/GadgetChaining.h"
#include "Grubs/Gadgets/GadgetMath.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/GrappleRopeBand.h"
#include "Grubs/Hud/HudCommentary.h"
#include "Grubs/Hud/HudComponents.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(GrappleRopeGadget, BaseGadget, XEntityClass, &CLSID_GrappleRopeGadget);

namespace {

constexpr const char* kRopeChannels[] = {"Fire", "AimUpDown", "WalkLeftRight", "EquipPanel"};

// Built on the first call and shared by all ropes, so it does not depend on the order in which
// static objects are set up.
HelperChannels& RopeChannels()
{
    static HelperChannels s_Channels(kRopeChannels);
    return s_Channels;
}

// A day of game time: restored timers further away are not this rope's.
constexpr uint32_t kDayMs = 24u * 60u * 60u * 1000u;

// Levels of a record's state byte: held towards negative values (left, down), released, held
// towards positive values (right, up).
constexpr uint8_t kLevel_Negative = 0x01;
constexpr uint8_t kLevel_Positive = 0x04;

// Does nothing in simulation mode, so the states can call it without checking for a HUD
// themselves.
void HideComponent(uint32_t uComponent)
{
    if (HudMan* pHud = g_SimulationMode != 0 ? nullptr : HudMan::GetInstance()) pHud->ShowComponent(static_cast<int32_t>(uComponent), false, false);
}

}  // namespace

// ---- Life cycle -----------------------------------------------------------------------------------

GrappleRopeGadget::GrappleRopeGadget() : m_pBand(std::make_unique<GrappleRopeBand>())
{
    m_live = GrappleRopeLive{};
    m_live.m_Input.Reset();
    m_live.m_State = kState_Dead;
}

GrappleRopeGadget::~GrappleRopeGadget()
{
    DestroyPool();
    m_pHookMesh = nullptr;
    m_pHandMesh = nullptr;
}

// The order matters: ResetRun copies the pool's handles into m_live, so MakePool has to come
// before it. The input handler gets this object as a plain integer and relies on it staying at the
// same address.
void GrappleRopeGadget::Start()
{
    MakePool();
    ResetRun();
    MakeMeshes();
    m_pBand->Create();
    LiveLevel::Start();
    m_InputLink.Register(GetLive().m_InputNodeId, &GadgetOwnInputHandler<GrappleRopeGadget>, reinterpret_cast<uintptr_t>(this));
}

// Besides clearing the run, this copies the pool's handles back into m_live. IsSoundRopeRun
// compares those copies with the originals, so a reset without them would fail the check at the
// next restore.
void GrappleRopeGadget::ResetRun()
{
    const GrappleRopeLive fresh{};
    m_live = fresh;
    m_live.m_Input.Reset();
    m_live.m_State = kState_Dead;
    for (uint32_t i = 0; i < kSegments; ++i) m_live.m_Segments[i] = m_OwnSegments[i];
    m_live.m_Spare = m_OwnSpare;
}

void GrappleRopeGadget::MakeMeshes()
{
    // Meshes that already exist are kept, so a second call just hides them.
    if (!m_pHookMesh) m_pHookMesh = MakeGadgetMesh(*this, kHookMesh);
    if (!m_pHandMesh) m_pHandMesh = MakeGadgetMesh(*this, kHandMesh);
    ShowHookMesh(false);
    ShowHandMesh(false);
}

void GrappleRopeGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    // The block is handed over as an address and a size. State that must survive a restore belongs
    // in m_live; members outside it, such as m_uFrameTime or m_bHandShown, are not covered by this
    // call.
    RegisterRun(&m_live, sizeof m_live);
}

void GrappleRopeGadget::OnPostRestore()
{
    // Judged before the base class reacts to the restore, so the verdict is on the data exactly as
    // it came in.
    const bool bSound = IsSoundRopeRun();
    LiveLevel::OnPostRestore();
    if (bSound) return;
    // The restored links and sensor are another rope's: the pool is switched off as it lies.
    ResetRun();
    // Goes over the whole pool and not up to m_uNumActive, because the count arrived with the
    // rejected data and says nothing about which bodies are switched on.
    for (uint32_t i = 0; i < kSegments; ++i) DeactivateSegment(i);
    Reset();
}

// Runs all the checks without stopping at the first failure, so one bad restore reports everything
// that is wrong with it. The values tested here are later used as indices, handles, timers or
// vector parts without another look.
bool GrappleRopeGadget::IsSoundRopeRun() const
{
    bool bSound = true;
    const auto check = [&](bool bHolds, const char* pszWhat) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszWhat);
        bSound = false;
    };
    check(m_live.m_State < kState_Max, "m_State < kState_Max");
    check(m_live.m_uNumActive <= kSegments, "m_Ld.m_uNumActive <= 48");
    for (uint32_t i = 0; i < kSegments; ++i)
        check(m_live.m_Segments[i].GetIdent() == m_OwnSegments[i].GetIdent(), "the segments are the pool's");
    check(m_live.m_Spare.GetIdent() == m_OwnSpare.GetIdent(), "the spare body is the pool's");
    // An empty handle is fine, as the rope may hang on nothing; any other ident has to lie inside
    // the avatar table.
    for (const AvatarHandle* pHandle : {&m_live.m_Anchor, &m_live.m_PendulumObj})
        check(pHandle->GetIdent() == kPAI_Invalid || pHandle->GetIdent() < AVATARS_MAX, "the handle is of the avatar table");
    const uint32_t uNow = Now();
    for (const uint32_t uTime : {m_live.m_Timer, m_live.m_BounceBoostTimer})
        check(uTime <= kDayMs, "the timer is within a day");
    // Zero means the reel is not blocked. The window is written with additions because the times
    // are unsigned: at a time of 5000 ms, subtracting a day from now would wrap round to a huge
    // number and reject good values.
    check(m_live.m_ReelBlockedSince == 0 || (m_live.m_ReelBlockedSince <= uNow + kDayMs && m_live.m_ReelBlockedSince + kDayMs >= uNow),
          "the reel-blocked time is within a day of now");
    check(QelFinite(m_live.m_AnchorOffset) && QelFinite(m_live.m_FireDirection) &&
              QelFinite(m_live.m_PendulumVelocity) && QelFinite(m_live.m_BounceBoost) &&
              QelFinite(m_live.m_LaunchPosition) && QelFinite(m_live.m_LaunchDirection) &&
              QelFinite(m_live.m_HandOffset) && QelFinite(m_live.m_fSwingAngle) && QelFinite(m_live.m_fFireAngle),
          "the rope's numbers are finite");
    check(m_live.m_bInfiniteSwings <= 1, "the infinite swings mark is 0 or 1");
    return bSound;
}

// ---- Controls -------------------------------------------------------------------------------------

void GrappleRopeGadget::Reset()
{
    m_live.m_ReelBlockedSince = 0;
    // The segments go while the state and flags still describe the run; both are cleared straight
    // afterwards.
    RemoveAllSegments();
    m_live.m_State = kState_Dead;
    m_live.m_Flags = 0;
    if (HudMan* pHud = FindHud()) {
        pHud->ShowComponent(kHudComponent_Reticle, false, false);
        pHud->ShowComponent(kHudComponent_Power, false, false);
        pHud->RemoveEquipFilter(m_ChainFilter);
    }
    // Swings gathered so far are handed in here as well as in EndUse and ResetHelpers, so a rope
    // that is cut short still has them counted.
    if (TallyMan* pTally = IsSimulating() ? nullptr : TallyMan::GetInstance()) pTally->CommitRopeSwings(GetHolderCreatureId());
    m_live.m_PendulumObj = AvatarHandle();
    LiveLevel::Reset();
    m_InputLink.Unlink();
}

// Readies the rope for a new use: body sizes, swing count, input masks and chain filter are set up
// again, and the state becomes StartingUp. A state other than Dead is reported but still
// overwritten.
void GrappleRopeGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    if (m_live.m_State != kState_Dead) QelAssertFailed(__FILE__, __LINE__, "Invalid initial state - handle this");
    const float fMass = ReadFloat("SegmentMass");
    const float fRadius = ReadFloat("SegmentRadius");
    for (AvatarHandle& segment : m_OwnSegments) {
        if (!segment.IsValid()) continue;
        segment.SetMass(fMass);
        segment.SetRadius(fRadius);
    }
    // The grapple is one of the pool's segments, so its own mass has to be set after the loop,
    // which would otherwise replace it with SegmentMass.
    if (m_OwnSegments[kGrappleSegmentIndex].IsValid()) m_OwnSegments[kGrappleSegmentIndex].SetMass(ReadFloat("GrappleMass"));
    m_live.m_ReelBlockedSince = 0;
    // Three flags survive; the others are dropped. With kDeployed gone the next shot counts as a
    // first shot again, and with kFinished gone Retracting leads back to Waiting.
    m_live.m_Flags &= kSwingInput | kDetachPending | kHopped;
    m_bLinkFailureReported = false;
    const int32_t nRoundIndex = MatchSpec::GetCurrentRoundIndex();
    // RefillSwings leaves the count alone when its sum is zero, so the round's plain number is put
    // in first as the value that then stands.
    m_live.m_SwingsLeft = nRoundIndex >= 0 ? MatchSpec::GetNumRopeSwings(static_cast<uint32_t>(nRoundIndex)) : 0;
    RefillSwings();
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    m_live.m_bInfiniteSwings = nRound >= 0 && MatchSpec::GetInfiniteRopeSwings(static_cast<uint32_t>(nRound)) ? 1 : 0;
    m_live.m_State = kState_StartingUp;
    // The equip panel's channel stays masked until OnAnchored opens it at the first hold, since
    // chaining another gadget makes sense only from a rope in use.
    m_live.m_Input.SetMaskBit(kInput_EquipPanel, false);
    BuildChainFilter(GetGadgetData(), m_ChainFilter);
    m_InputLink.Link();
    SetInputNodeActive(kNode_AimAngle, true);
}

// Adds the round's number and the holder's rounded stat: 5 from the round and -1.6 from the holder
// give 5 - 2 = 3 swings. The clamp to 1000 either way bounds what a bad stat can add, and a
// negative sum becomes 0 before the cast to unsigned. A sum of 0 changes nothing.
void GrappleRopeGadget::RefillSwings()
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    const uint32_t uRound = nRound >= 0 ? MatchSpec::GetNumRopeSwings(static_cast<uint32_t>(nRound)) : 0;
    const float fHolder = std::round(HolderStat(kGrubStat_NumGrappleRopeSwings));
    const float fSum = static_cast<float>(uRound) + (QelFinite(fHolder) ? std::clamp(fHolder, -1000.0f, 1000.0f) : 0.0f);
    const uint32_t uSum = fSum > 0.0f ? static_cast<uint32_t>(fSum) : 0;
    if (uSum != 0) m_live.m_SwingsLeft = uSum;
}

// Asks for a release instead of doing it: UpdateAnchored sees kDetachPending and lets go through
// the normal path, with its facing and swing bookkeeping.
void GrappleRopeGadget::ResetHelpers()
{
    m_live.m_Flags |= kDetachPending;
    if (TallyMan* pTally = IsSimulating() ? nullptr : TallyMan::GetInstance()) pTally->CommitRopeSwings(GetHolderCreatureId());
    LiveLevel::ResetHelpers();
}

void GrappleRopeGadget::FillHolderPhysicsData(GrubCollisionResponse& record)
{
    const bool bAnchored = HasRopeFlag(kAnchored);
    // The holder's contacts are watched only while the rope holds, so both marks are the reverse
    // of kAnchored.
    record.m_bGrubContactsUnwatched = bAnchored ? 0 : 1;
    record.m_bPayloadContactsUnwatched = bAnchored ? 0 : 1;
    if (bAnchored) {
        if (HudMan* pHud = FindHud()) pHud->PushEquipFilter(m_ChainFilter);
    }
}

// Sets or clears the kRope_Attached bit for the active segments and the pendulum body, and leaves
// the other bits of their entries as they are. The clearing branch matters as much as the setting
// one, or bodies would stay marked after a release.
void GrappleRopeGadget::UpdateCollisionInfo()
{
    LiveLevel::UpdateCollisionInfo();
    const bool bAnchored = HasRopeFlag(kAnchored);
    const auto mark = [bAnchored](const AvatarHandle& body) {
        if (!body.IsValid()) return;
        uint32_t& uEntry = CollisionResponseTables::Rope(body.GetIdent());
        uEntry = bAnchored ? (uEntry | kRope_Attached) : (uEntry & ~kRope_Attached);
    };
    for (uint32_t i = 0; i < m_live.m_uNumActive && i < kSegments; ++i) mark(m_OwnSegments[i]);
    mark(m_live.m_PendulumObj);
}

void GrappleRopeGadget::OnTurnEnding()
{
    if (HudMan* pHud = FindHud()) pHud->RemoveEquipFilter(m_ChainFilter);
    // A rope in Waiting is not marked finished here. In the other states kFinished is set, and
    // Complete is called just when the gadget is still in use.
    if (m_live.m_State != kState_Waiting) {
        m_live.m_Flags |= kFinished;
        if (HasFlag(kFlag_InUse)) Complete();
    }
    // The holder leaves the rope with its own sensor.
    RemoveAllSegments();
    // Set directly and not through AdvanceState, which moves one state at a time and would need
    // further updates to reach Dead.
    m_live.m_State = kState_Dead;
}

// Returns true only if the shock will make the rope let go. A story without readable damage, with
// zero damage, or one that arrives while nothing is held is left to others.
bool GrappleRopeGadget::OnShock(StoryReader& reader)
{
    float fDamage = 0.0f;
    if (XFAILED(reader.Query("Shock-Damage", fDamage)) || fDamage == 0.0f || !HasRopeFlag(kAnchored)) return false;
    m_live.m_Flags |= kDetachPending;
    return true;
}

void GrappleRopeGadget::HandleOwnInput(const HelperEvent& event)
{
    ApplyHeldHelperEvent(m_live.m_Input, RopeChannels(), event);
}

// ---- The update -----------------------------------------------------------------------------------

void GrappleRopeGadget::Update(GadgetUpdateRecord& record)
{
    // Now() answers with this copy, and UpdateLaunchPoint and the hand mesh use the stored facing,
    // so both are taken before anything else runs.
    m_uFrameTime = record.m_Time;
    m_nFrameFacing = record.m_Facing;
    UpdateLaunchPoint();

    // A teleport chained from the rope may always take its aim.
    const int32_t nChained = GetChainedGadgetID();
    const uint8_t bTouching = record.m_bTouching;
    if (nChained == kGadget_Teleport) record.m_bTouching = 1;
    UpdateChained(record);
    // Puts the real value back, because the states below decide on m_bTouching whether the holder
    // falls, hops on or may aim.
    record.m_bTouching = bTouching;

    const BaseGadget* pChained = GadgetOfKind(GetChainedGadgetID());
    // The chained gadget is looked up afresh, since UpdateChained has run in between.
    const int32_t nKind = GetChainedGadgetID();
    // Waits until the chained gadget has really deployed. Picking one without using it leaves the
    // holder on the rope.
    if (pChained && pChained != this && pChained->GetDeploymentCount() > 0 &&
        (nKind == kGadget_Teleport || nKind == kGadget_Drill || nKind == kGadget_Parachute)) {
        HandOverToChained();
        // HandedOver does nothing in the switch below, and with the input link cut the rope no
        // longer reacts to the player.
        m_live.m_State = kState_HandedOver;
        m_InputLink.Unlink();
    }

    ProcessContacts();
    if (m_live.m_uNumActive > 0) PlaceHook();
    // The timers fall by a fixed 33 per update and stop at 0, since they are unsigned and would
    // otherwise wrap: 50 becomes 17, then 0.
    for (uint32_t* pTimer : {&m_live.m_Timer, &m_live.m_BounceBoostTimer}) *pTimer = *pTimer > 33 ? *pTimer - 33 : 0;
    int32_t nPicked = kGadget_Max;
    TakeChainPick(nPicked);
    // Cleared before the state runs, so the flag can tell only of swing input from the current
    // update.
    m_live.m_Flags &= static_cast<uint8_t>(~kSwingInput);

    switch (m_live.m_State) {
    case kState_Dead: ClearLookOnHolder(); break;
    case kState_StartingUp:
        AdvanceState();
        // Walk input stays shut off until OnAnchored opens it; on the ground it belongs to walking
        // and not to swinging.
        m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, false);
        break;
    case kState_Waiting: UpdateWaiting(record); break;
    case kState_Extending: UpdateExtending(record); break;
    case kState_Anchored: UpdateAnchored(record); break;
    case kState_Retracting: UpdateRetracting(record); break;
    case kState_HandedOver: break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unknown Grapple Rope State!"); break;
    }

    // Copied after the state has acted, so the stored velocity includes what this update did to
    // the body.
    if (m_live.m_PendulumObj.IsValid()) {
        const XVector2f v = m_live.m_PendulumObj.GetVelocity();
        m_live.m_PendulumVelocity = {v.x, v.y, 0.0f};
    }
    LiveLevel::Update(record);
}

// Holds the order of the states in one place; the handlers decide when to move on, this decides
// where to. Dead and HandedOver have no successor, so a call from either is reported.
void GrappleRopeGadget::AdvanceState()
{
    switch (m_live.m_State) {
    case kState_StartingUp: m_live.m_State = kState_Waiting; break;
    case kState_Waiting: m_live.m_State = kState_Extending; break;
    case kState_Extending:
        // A hit and a miss arrive through the same call, so kAnchored has to be up to date before
        // Extending ends.
        if (HasRopeFlag(kAnchored)) {
            if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance()) {
                const XVector3f at = GetPosition3();
                pEffects->PlayEffect("DustEffect", at);
            }
            m_live.m_State = kState_Anchored;
        } else {
            m_live.m_State = kState_Retracting;
        }
        break;
    case kState_Anchored: m_live.m_State = kState_Retracting; break;
    case kState_Retracting:
        // The normal way out is back to Waiting, which lets the holder fire again in mid-air. With
        // kFinished set the use is closed instead.
        if (HasRopeFlag(kFinished)) {
            if (HasFlag(kFlag_InUse)) Complete();
            // Set before the pose is refreshed, because UpdateHolderPose chooses by m_State.
            m_live.m_State = kState_Dead;
            UpdateHolderPose();
        } else {
            m_live.m_State = kState_Waiting;
        }
        break;
    default: QelAssertFailed(__FILE__, __LINE__, "Unknown Grapple Rope State!"); break;
    }
}

// Works out where a shot would start and which way it would go, from the holder's position, facing
// and aim. Without a holder, its creature id or the stats table, the values of the last update
// stay.
void GrappleRopeGadget::UpdateLaunchPoint()
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    if (!GetHolderAvatar().IsValid() || !pStats || nGrub < 0) return;
    float fNormalised = 0.0f;
    const int32_t nFacing = m_nFrameFacing;
    if (AimAngleHelper* pAim = GetAimAngleHelper()) {
        const char* pszAnim = nullptr;
        pAim->GetAimPose(pszAnim, fNormalised);
    }
    XVector2f offset = {0.0f, 0.0f};
    XVector2f direction = m_live.m_LaunchDirection;
    pStats->GetLaunchOffset(nGrub, static_cast<uint32_t>(GetEquipId()), static_cast<uint32_t>(nFacing == 0 ? 0 : 1), fNormalised, offset,
                            &direction);
    // A class the launch table does not name has no direction: the shot then follows the aim itself
    // (0 straight down, 0.5 level ahead, 1 straight up), or it would never leave the hand.
    if (direction.x == 0.0f && direction.y == 0.0f) {
        // The aim is spread over half a turn. At 0.5 the sine is 1 and the cosine 0, so the
        // direction is (1, 0), or (-1, 0) for facing 0; at 0 it is (0, -1).
        float fSin = 0.0f;
        float fCos = 1.0f;
        QelSinCos(fNormalised * 3.1415927f, fSin, fCos);
        direction = {nFacing == 0 ? -fSin : fSin, -fCos};
    }
    const XVector2f at = GetHolderPosition();
    // Both are taken together or not at all, so a bad number cannot leave a new position paired
    // with an old direction.
    if (QelFinite(offset) && QelFinite(direction)) {
        m_live.m_LaunchPosition = {at.x + offset.x, at.y + offset.y};
        m_live.m_LaunchDirection = direction;
    }
}

// ---- States ---------------------------------------------------------------------------------------

void GrappleRopeGadget::UpdateWaiting(GadgetUpdateRecord& record)
{
    if (!record.m_bWalking) {
        ShowLookOnHolder();
    } else {
        ClearLookOnHolder();
    }
    // Until the first anchor the aiming node is on: the first shot goes where the player aims it.
    if (!HasRopeFlag(kDeployed)) {
        if (AimAngleHelper* pAim = GetAimAngleHelper()) pAim->Update(record);
    }
    if (record.m_bTouching) {
        if (HudMan* pHud = FindHud())
            pHud->SetAim({m_live.m_LaunchPosition.x, m_live.m_LaunchPosition.y, 0.0f},
                         {m_live.m_LaunchDirection.x, m_live.m_LaunchDirection.y, 0.0f});
    }
    if (HasRopeFlag(kDeployed)) {
        if (record.m_bOnWalkable) {
            EndUse();
            // EndUse calls Complete. If that has left the rope Dead, the fire check further down
            // must not run for a rope that is already put away.
            if (m_live.m_State == kState_Dead) return;
        } else if (record.m_bTouching) {
            // Touching something that cannot be walked on ends the series: with no swings left the
            // fire condition below fails until the count is refilled.
            m_live.m_SwingsLeft = 0;
            SetHolderPose(kBodyState_Fall);
            ShowHandMesh(false);
        } else {
            AimReRope(record);
        }
    }
    if (HasRopeFlag(kHopped)) {
        if (!record.m_bTouching) {
            SteerHop();
        } else {
            // A hop is steered until the first touch; dropping the flag then also lets AimReRope
            // change the pose again.
            m_live.m_Flags &= static_cast<uint8_t>(~kHopped);
        }
    }

    // Read again after the block above, since EndUse may just have cleared kDeployed.
    const bool bDeployed = HasRopeFlag(kDeployed);
    const bool bPressed = (m_live.m_Input.GetState(kInput_Fire) & PropertyInput<5>::kState_Pressed) != 0;
    // A first shot needs a deployment left and a fall that would not hurt. Shots that follow in
    // the air skip both, as the deployment was already counted at the first hold. All of them need
    // a swing left and a state that allows firing.
    if (bPressed && (!record.m_bFallWouldHurt || bDeployed) && CanDeployInState(record) && (bDeployed || HasDeploymentsLeft()) &&
        m_live.m_SwingsLeft > 0) {
        HideComponent(kHudComponent_GadgetIcon);
        Fire(record);
        // Limits the flight: UpdateExtending gives up when this reaches 0 without a hold.
        m_live.m_Timer = kExtendTimeoutMs;
        AdvanceState();
    }
    CallEquipPanel();
    if (HasRopeFlag(kDeployed)) {
        // Between two holds the holder is in free flight, so walking, jumping and being knocked
        // are switched off, and a slide after landing uses the speeds meant for coming off a rope.
        record.m_bControllable = record.m_bCanJump = record.m_ValueB = record.m_bKnockable = 0;
        record.m_bSlideStartSpeed = 1;
        record.m_fSlideStartSpeed = HolderStat(kGrubStat_SlideInitialSpeedMultiplierFromRope);
        record.m_bImpactSpeedLimit = 1;
        record.m_fImpactSpeedLimit = HolderStat(kGrubStat_SlideMinImpactSpeedFromRope) * 0.033f;
    }
}

// Sends the grapple off from the launch point. The first shot flies along the launch direction;
// later ones use the direction AimReRope stored in m_FireDirection.
void GrappleRopeGadget::Fire(GadgetUpdateRecord& record)
{
    // Relies on an empty rope, as the first segment added has to be the grapple. Any other index
    // is reported and the shot goes on.
    if (AddSegment() != kGrappleSegmentIndex) QelAssertFailed(__FILE__, __LINE__, "Expected first segment but got something else");
    const float fExtend = ReadFloat("ExtendSpeed");
    XVector2f direction = {m_live.m_FireDirection.x, m_live.m_FireDirection.y};
    if (!HasRopeFlag(kDeployed)) {
        direction = m_live.m_LaunchDirection;
        if (!record.m_bTouching) {
            SetHolderPose(kBodyState_Swing);
            ShowHandMesh(true);
        }
        if (AimAngleHelper* pAim = GetAimAngleHelper()) m_live.m_fFireAngle = pAim->GetAngle(record.m_Facing);
    } else {
        SetHolderPose(kBodyState_Swing);
        ShowHandMesh(true);
    }
    const AvatarHandle& grapple = m_OwnSegments[kGrappleSegmentIndex];
    const XVector2f velocity = {fExtend * direction.x, fExtend * direction.y};
    if (grapple.IsValid()) {
        MoveBody(grapple, m_live.m_LaunchPosition);
        AvatarHandle(grapple).SetVelocity(velocity);
    }
    // Stored because UpdateExtending keeps renewing the velocity from it for the whole flight.
    m_live.m_FireDirection = {direction.x, direction.y, 0.0f};

    if (m_pHookMesh) {
        ShowHookMesh(true);
        m_pHookMesh->SetPosition(m_live.m_LaunchPosition.x, m_live.m_LaunchPosition.y, 0.0f);
        // The angle comes from the flight direction: a shot straight left gives 0, one straight up
        // gives a quarter turn, -1.57.
        m_pHookMesh->SetRotation(0.0f, -1.5707964f, -std::atan2(velocity.y, -velocity.x));
    }
    // A request left over from before the shot would otherwise make UpdateAnchored let go on its
    // first update.
    m_live.m_Flags &= static_cast<uint8_t>(~kDetachPending);
    HideComponent(kHudComponent_Reticle);
    HideComponent(kHudComponent_Power);
    PlayOneShot(kFireSound, m_live.m_LaunchPosition);
}

void GrappleRopeGadget::UpdateExtending(GadgetUpdateRecord& record)
{
    if (!HasRopeFlag(kAnchored)) ShowLookOnHolder();
    HideComponent(kHudComponent_TeamHealth);
    const float fExtend = ReadFloat("ExtendSpeed");
    const AvatarHandle& grapple = m_OwnSegments[kGrappleSegmentIndex];
    if (grapple.IsValid() && !HasRopeFlag(kAnchored))
        AvatarHandle(grapple).SetVelocity({fExtend * m_live.m_FireDirection.x, fExtend * m_live.m_FireDirection.y});
    if (m_live.m_uNumActive > 0 && !HasRopeFlag(kPendulumAttached)) LayRope();
    // The hold is tested before the timeout, so a grapple that catches in the very update its time
    // runs out still counts.
    if (HasRopeFlag(kAnchored)) {
        OnAnchored();
        m_live.m_Timer = 0;
        AdvanceState();
    } else if (m_live.m_Timer == 0 || HasRopeFlag(kBlocked)) {
        m_live.m_Timer = 0;
        AdvanceState();
    }
    UpdateHolderPose();
    record.m_bControllable = record.m_ValueB = record.m_bKnockable = 0;
}

// Turns the flying rope into one the holder hangs on. The deployment is counted here and not in
// Fire, so a first shot that misses does not use one up.
void GrappleRopeGadget::OnAnchored()
{
    const float fDamping = ReadFloat("AttachVelocityDamping");
    const AvatarHandle& holder = GetHolderAvatar();
    if (!HasRopeFlag(kPendulumAttached) && holder.IsValid()) {
        SetPendulumObject(holder);
        AttachPendulum(holder);
    }
    // Starts at 1 and leaves the first segment out. The rest lose part of their flying speed: with
    // a damping of 0.25 a segment at 8 goes on at 2, which keeps the rope from whipping as it
    // tightens.
    for (uint32_t i = 1; i < m_live.m_uNumActive; ++i) {
        AvatarHandle segment = m_OwnSegments[i];
        const XVector2f v = segment.GetVelocity();
        segment.SetVelocity({v.x * fDamping, v.y * fDamping});
    }
    // Done at the first hold of a use; EndUse clears kDeployed and so allows it again. Aiming by
    // angle ends here, as later shots are aimed by flight and input in AimReRope.
    if (!HasRopeFlag(kDeployed)) {
        if (HudMan* pHud = FindHud()) pHud->PushEquipFilter(m_ChainFilter);
        m_live.m_Input.SetMaskBit(kInput_EquipPanel, true);
        OnDeployment();
        m_live.m_Flags |= kDeployed;
        if (BaseTurnStats* pTurn = IsSimulating() ? nullptr : BaseTurnStats::GetInstance()) {
            pTurn->SetTurnFlag(kTurnMark_GadgetUsed, 1);
            pTurn->SetClockRunning(1);
        }
        SetInputNodeActive(kNode_AimAngle, false);
    }
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, true);
    SetHolderPose(kBodyState_Swing);
    ShowHandMesh(true);
    PlayOneShot(kImpactSound, m_OwnSegments[kGrappleSegmentIndex].IsValid() ? m_OwnSegments[kGrappleSegmentIndex].GetPosition()
                                                                            : m_live.m_LaunchPosition);
    // Replays and simulations repeat swings that are not new, so they are not counted.
    if (TallyMan* pTally = IsSimulating() || ReplayMan::IsAnyPlayingBack() ? nullptr : TallyMan::GetInstance()) pTally->AddRopeSwing();
    // The swing in progress is still part of this number, because LetGo takes it off only at the
    // release.
    if (m_live.m_SwingsLeft > 0 && !m_live.m_bInfiniteSwings) {
        if (HudMan* pHud = FindHud()) {
            const HudCommentaryValue left = {XString("NumRopes"), XString::FromInt(static_cast<int32_t>(m_live.m_SwingsLeft))};
            pHud->QueueCommentary("Comm.RopesLeft", false, false, &left, 1);
        }
    }
}

void GrappleRopeGadget::UpdateAnchored(GadgetUpdateRecord& record)
{
    record.m_ActivityMode = 1;
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (pTurn && pTurn->GetDamaged(0)) m_live.m_Flags |= kDetachPending;
    HideComponent(kHudComponent_TeamHealth);
    const bool bPressed = (m_live.m_Input.GetState(kInput_Fire) & PropertyInput<5>::kState_Pressed) != 0;
    // A press, a pending request and a turn time of 0 all end the hold the same way. Returning
    // here keeps the swing forces from acting on a rope that is being given up.
    if (bPressed || HasRopeFlag(kDetachPending) || (pTurn && pTurn->GetTurnTime() == 0)) {
        LetGo(record);
        return;
    }
    ApplyStiffness();
    ApplyRopeWeight();
    ApplySwingForce();
    UpdateReel(record.m_Time);
    CallEquipPanel();

    // The delay stat is in seconds: 0.25 becomes 250.5 before the conversion to whole
    // milliseconds.
    const uint32_t uDelay = MsFromTweak(HolderStat(kGrubStat_GrappleRopeAutoHopDelay) * 1000.0f + 0.5f);
    const bool bTryHop = m_live.m_ReelBlockedSince != 0 && record.m_Time >= MsAfter(m_live.m_ReelBlockedSince, uDelay);
    if (bTryHop) {
        // A hop that succeeds has ended this state's work. If it fails, the update goes on without
        // a bounce boost, and the hop is tried again next time as long as the reel stays blocked.
        if (TryAutoHop(record)) return;
    } else {
        ApplyBounceBoost();
    }
    UpdateHolderPose();
    record.m_bControllable = record.m_bCanJump = record.m_ValueB = record.m_bCanFall = 0;
    record.m_bTakesFallDamage = 0;
    if (pTurn && !IsSimulating()) pTurn->SetActionFlag(1, 1);
}

// Pays for the swing and turns the holder the way it was moving: a positive horizontal speed gives
// facing 1, anything else, standing still included, gives 0.
void GrappleRopeGadget::LetGo(GadgetUpdateRecord& record)
{
    const XVector2f v = m_live.m_PendulumObj.IsValid() ? m_live.m_PendulumObj.GetVelocity() : XVector2f{0.0f, 0.0f};
    record.m_bFacing = 1;
    record.m_NewFacing = v.x > 0.0f ? 1 : 0;
    // The test for more than 0 also guards the unsigned count against wrapping.
    if (m_live.m_SwingsLeft > 0 && !m_live.m_bInfiniteSwings) --m_live.m_SwingsLeft;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // With the turn's time used up, the count is emptied so that Waiting cannot fire once more.
    if (pTurn && pTurn->GetTurnTime() == 0) m_live.m_SwingsLeft = 0;
    AdvanceState();
}

// Takes a single update: the rope vanishes at once and is not drawn in, and AdvanceState picks
// Waiting or Dead.
void GrappleRopeGadget::UpdateRetracting(GadgetUpdateRecord& record)
{
    SetHolderPose(kBodyState_Idle);
    if (record.m_bTouching) {
        ClearLookOnHolder();
        ShowLookOnHolder();
    }
    RemoveAllSegments();
    HideComponent(kHudComponent_GadgetIcon);
    AdvanceState();
}

// Closes the use after a landing on walkable ground. The swings are refilled for the next use, and
// the walk channel is masked again because walking now needs it.
void GrappleRopeGadget::EndUse()
{
    m_live.m_Flags &= static_cast<uint8_t>(~kDeployed);
    RefillSwings();
    m_live.m_Input.SetMaskBit(kInput_WalkLeftRight, false);
    Complete();
    if (HudMan* pHud = FindHud()) pHud->RemoveEquipFilter(m_ChainFilter);
    ShowHandMesh(false);
    m_live.m_PendulumObj = AvatarHandle();
    if (TallyMan* pTally = IsSimulating() ? nullptr : TallyMan::GetInstance()) pTally->CommitRopeSwings(GetHolderCreatureId());
}

// Aims the next shot while the holder flies. The horizontal speed v sets the slant, and steering
// input can replace it before the direction is worked out.
void GrappleRopeGadget::AimReRope(GadgetUpdateRecord& record)
{
    const AvatarHandle& holder = GetHolderAvatar();
    float v = holder.IsValid() ? holder.GetVelocity().x : 0.0f;
    const float F = ReadFloat("ReRopeAngleFactor");
    const float K = ReadFloat("ReRopeManualAngleMod");
    if (K > 0.00001f && m_live.m_SwingsLeft > 0) {
        const uint8_t uWalk = m_live.m_Input.GetState(kInput_WalkLeftRight);
        const uint8_t uAim = m_live.m_Input.GetState(kInput_AimUpDown);
        bool bSteered = true;
        if (uWalk & kLevel_Negative) {
            // Steering sets a least slant and never weakens a stronger one: with K = 5 a speed of
            // 2 becomes -5, while -8 stays -8. The other side mirrors this.
            v = std::min(v, -K);
            record.m_bFacing = 1;
            record.m_NewFacing = 0;
        } else if (uWalk & kLevel_Positive) {
            v = std::max(v, K);
            record.m_bFacing = 1;
            record.m_NewFacing = 1;
        } else if (uAim & kLevel_Positive) {
            // Aiming up takes the sideways share away, so the shot goes straight up.
            v = 0.0f;
        } else {
            bSteered = false;
            // Letting go of the steering drops the swinging pose and turns the holder back to its
            // flight direction.
            if ((uWalk | uAim) & PropertyInput<5>::kState_Released) {
                record.m_bFacing = 1;
                record.m_NewFacing = v > 0.0f ? 1 : 0;
                SetHolderPose(kBodyState_Fall);
                ShowHandMesh(false);
            }
        }
        if (bSteered && !HasRopeFlag(kHopped)) {
            ShowHandMesh(true);
            SetHolderPose(kBodyState_Swing);
            UpdateHolderPose();
        }
    }
    // The shot always climbs; the sideways share grows with the flying speed.
    const XVector2f aim = {F * v, ReadFloat("ExtendSpeed")};
    // Scaled to length 1, because Fire multiplies by ExtendSpeed again. With F = 0.5, v = 6 and a
    // speed of 4 the aim is (3, 4), so the direction is (0.6, 0.8). A zero or overflowing length
    // keeps the previous direction.
    const float fLength = QelSqrt(aim.x * aim.x + aim.y * aim.y);
    if (fLength > 0.0f && QelFinite(fLength)) m_live.m_FireDirection = {aim.x / fLength, aim.y / fLength, 0.0f};
}

void GrappleRopeGadget::UpdateHolderPose()
{
    GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser();
    const uint32_t uState = m_live.m_State;
    // While flying out for the first time the holder still shows the player's aim; from the first
    // hold on, the arms follow the rope.
    const bool bAims = uState == kState_Dead || uState == kState_Anchored ||
                       ((uState == kState_Waiting || uState == kState_Extending) && HasRopeFlag(kDeployed));
    if (pPoser && bAims && m_live.m_uNumActive > 0) {
        if (uState == kState_Anchored && pPoser->GetBodyState() != kBodyState_Swing)
            pPoser->SetBodyState(kBodyState_Swing);
        // The arms point along the rope: the angle from the holder to the last segment, 0 up.
        const XVector2f at = GetHolderPosition();
        const XVector2f end = m_OwnSegments[m_live.m_uNumActive - 1].GetPosition();
        // The quarter turn shifts the range so that a rope end level to the right gives 0.5 and
        // one straight above gives 1; the clamp keeps other angles within the pose's range.
        const float fAngle = 1.5707964f + std::atan2(end.y - at.y, end.x - at.x);
        pPoser->SetAimValue(std::clamp(fAngle / 3.1415927f, 0.0f, 1.0f));
    }
    if (!m_bHandShown || !m_pHandMesh) return;
    const float fScale = HolderStat(kGrubStat_GrubScale);
    const XVector2f at = GetHolderPosition();
    const bool bLeft = m_nFrameFacing == 0;
    // The angle is either 0 or half a turn, so the cosine is just a sign: at scale 1 the hand sits
    // 2.7 to the right or to the left of the holder.
    const float fTheta = bLeft ? 3.1415927f : 0.0f;
    m_pHandMesh->SetPosition(at.x + 2.7f * fScale * std::cos(fTheta), at.y + 2.7f * fScale * std::sin(fTheta), 0.0f);
    m_pHandMesh->SetRotation(0.0f, 0.0f, fTheta);
    // The negative x scale mirrors the mesh for the left side.
    m_pHandMesh->SetScale(bLeft ? -fScale : fScale, fScale, fScale);
    // FillBand adds this to the pendulum body's position to find where the band ends, so the rope
    // meets the hand on the side the holder faces.
    if (m_live.m_uNumActive > 0 && m_live.m_PendulumObj.IsValid())
        m_live.m_HandOffset = {1.25f * fScale * std::cos(fTheta), 1.25f * fScale * std::sin(fTheta)};
}

// Opens on the release latches and not on the press, and only after the gadget has been used this
// turn.
void GrappleRopeGadget::CallEquipPanel()
{
    const uint8_t uState = m_live.m_Input.GetState(kInput_EquipPanel);
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if ((uState & (kLatch_ReleasedNegative | kLatch_ReleasedPositive)) && pTurn && pTurn->GetTurnFlag(kTurnMark_GadgetUsed) &&
        !IsSimulating())
        OpenChainPanel(m_ChainFilter);
}

// ---- Services -------------------------------------------------------------------------------------

float GrappleRopeGadget::ReadFloat(const char* pszKey) const
{
    // Callers get 0 for a value that is not finite, so no broken number reaches masses, speeds or
    // directions.
    float fValue = 0.0f;
    ReadTweak(pszKey, fValue);
    return QelFinite(fValue) ? fValue : 0.0f;
}

uint32_t GrappleRopeGadget::ReadUnsigned(const char* pszKey) const
{
    uint32_t uValue = 0;
    ReadTweak(pszKey, uValue);
    return uValue;
}

// Yields 0 without a stats table, without a holder or for a value that is not finite. Callers have
// to cope with that: an auto-hop delay of 0, for instance, hops as soon as the reel is blocked.
float GrappleRopeGadget::HolderStat(uint32_t uStat) const
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t nGrub = GetHolderCreatureId();
    const float fValue = pStats && nGrub >= 0 ? pStats->GetStat(nGrub, uStat) : 0.0f;
    return QelFinite(fValue) ? fValue : 0.0f;
}

// Outside a round there is no factor to ask for, and the result is 0, not 1.
float GrappleRopeGadget::RoundGravity() const
{
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    const float fGravity = nRound >= 0 ? MatchSpec::GetGravityFactor(static_cast<uint32_t>(nRound)) : 0.0f;
    return QelFinite(fGravity) ? fGravity : 0.0f;
}

uint32_t GrappleRopeGadget::Now() const
{
    return m_uFrameTime;
}

void GrappleRopeGadget::ShowHandMesh(bool bShow)
{
    // Remembered even without a mesh. UpdateHolderPose places the hand only while this is set, so
    // a parked mesh is not pulled back into view.
    m_bHandShown = bShow;
    if (!m_pHandMesh) return;
    if (!bShow) {
        ParkGadgetMesh(*m_pHandMesh);
        return;
    }
    m_pHandMesh->SetVisible(true);
    PlayMeshClip(*m_pHandMesh, kSwingClip, true);
}

void GrappleRopeGadget::ShowHookMesh(bool bShow)
{
    m_bHookShown = bShow;
    if (!m_pHookMesh) return;
    if (bShow) {
        m_pHookMesh->SetVisible(true);
    } else {
        ParkGadgetMesh(*m_pHookMesh);
    }
}

// Simulations have no pose to show, so the states may call this freely; the rope's own logic does
// not depend on it.
void GrappleRopeGadget::SetHolderPose(int32_t nBodyState)
{
    if (GrubPoser* pPoser = IsSimulating() ? nullptr : GetHolderPoser()) pPoser->SetBodyState(nBodyState);
}
