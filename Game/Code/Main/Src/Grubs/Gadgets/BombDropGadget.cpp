/*
 * Runs an air strike as a state machine: targeting, plane in, bombing, plane out, reset delay,
 * then targeting again or idle. Update dispatches on m_live.m_State, and a handler moves on to the
 * next state once its condition is met. A confirmed target is turned into m_DropStart by tracing
 * the fall backwards, and the bombs are then released from that point or at even gaps after it.
 * Deadlines are game times kept in m_live, so a restored run can go on where it stopped. While the
 * AI simulates, the plane's flight, its clips and the deployment sounds are skipped, but bombs are
 * still dropped and counted.
 */
#include "Grubs/Gadgets/BombDropGadget.h"

#include "Grubs/AI/GadgetWatcher.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/AimAngleHelper.h"
#include "Grubs/Gadgets/FuseTimeHelper.h"
#include "Grubs/Gadgets/GadgetLaunch.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Physics/WorldEnvironment.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(BombDropGadget, BaseGadget, XEntityClass, &CLSID_BombDropGadget);

namespace {

constexpr float kPi = 3.1415927f;
// The height above the landscape's top a drop without the plane starts from.
constexpr float kDropHeightWithoutPlane = 150.0f;
// The plane flies this far above the height its bombs go from.
constexpr float kPlaneAboveDrop = 10.0f;
// The plane's mesh layers.
constexpr const char* kPlaneLayers = "Main:3D";

}  // namespace

BombDropGadget::~BombDropGadget()
{
    m_pPlaneMesh = nullptr;
    m_pWhistle = nullptr;
}

// ---- Life cycle -----------------------------------------------------------------------------------

void BombDropGadget::Start()
{
    LiveLevel::Start();
    m_pPlaneMesh = MakeGadgetMesh(*this, kPlaneMesh);
    if (m_pPlaneMesh) {
        m_pPlaneMesh->CreateMeshInstance(kPlaneLayers);
        for (const char* pszClip : {kClipIn, kClipFly, kClipOut}) {
            PlayMeshClip(*m_pPlaneMesh, pszClip);
            StopMeshClip(*m_pPlaneMesh, pszClip);
        }
        // The plane stays parked until LaunchPlane places it and makes it visible; HidePlane parks
        // it again after the flight.
        ParkGadgetMesh(*m_pPlaneMesh);
    }
    m_nTrailEffect = -1;
    m_pWhistle = BaseSound::Create();
    m_live.m_TrailPending = 0;
    m_live.m_ActivityHandle = -1;
    m_live.m_State = kStartTargeting;
}

void BombDropGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    // The whole struct is registered as one block, so a field added to it joins the saved run and
    // must keep to the size and offsets asserted in the header.
    RegisterRun(&m_live, sizeof m_live);
}

void BombDropGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    bool bForce = false;
    bool bPlane = false;
    ReadTweak("ForceTargetPositionValid", bForce);
    ReadTweak("DroppedByPlane", bPlane);
    // Stored as exactly 0 or 1, because IsSoundDropRun rejects a restored run whose flags hold
    // anything else.
    m_live.m_ForceTargetValid = bForce ? 1 : 0;
    m_live.m_DroppedByPlane = bPlane ? 1 : 0;
    XVector3f vClamp = {0.0f, 0.0f, 0.0f};
    ReadTweak("CameraClampAdjustment", vClamp);
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->SetClampMargins(vClamp.x, vClamp.y);
    m_live.m_State = kStartTargeting;
}

void BombDropGadget::Reset()
{
    LiveLevel::Reset();
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    ClearRememberedTarget();
    StopWhistle();
    // Drops a trail that LaunchPlane asked for but LogicalUpdate has not started yet. The idle
    // state then does nothing in Update until ReleaseControls or SetState puts another state in.
    m_live.m_TrailPending = 0;
    m_live.m_State = kIdle;
}

void BombDropGadget::ResetHelpers()
{
    // Applies to targeting as well as to a flight. The next Update goes to UpdatePlaneOut, which
    // waits for the deadline already in m_PlaneTimer and then starts the reset delay. An idle
    // gadget stays idle.
    if (m_live.m_State != kIdle) m_live.m_State = kPlaneOut;
    LiveLevel::ResetHelpers();
}

void BombDropGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSoundDropRun()) return;
    // Whatever the run named, the activity list is not this gadget's to change now.
    m_live = BombDropLive{};
    // Blanking the run leaves the handle at 0, which ReleaseActivity would take for a real
    // activity and remove. Only -1 means none.
    m_live.m_ActivityHandle = -1;
    Reset();
}

bool BombDropGadget::IsSoundDropRun() const
{
    bool bSound = true;
    // Each condition is tested even after one has failed, so every broken field gets its own
    // report; the result is true only if all of them hold.
    const auto check = [&bSound](bool bHolds, const char* pszCondition) {
        if (!bHolds) QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound &= bHolds;
    };
    check(m_live.m_State < kState_Max, "BombDropState < kState_Max");
    check(m_live.m_ForceTargetValid <= 1 && m_live.m_DroppedByPlane <= 1 && m_live.m_TrailPending <= 1,
          "the bomb drop's flags are 0 or 1");
    // The bomb count can only be checked against the tweak when there is gadget data to read it
    // from.
    if (GetGadgetData()) {
        uint32_t uBombs = 0;
        ReadTweak("NumBombsPerDrop", uBombs);
        // A drop without the plane and without "AutoBombDrop" counts on until the turn ends, so
        // only an automatic drop bounds the count.
        bool bAuto = false;
        ReadTweak("AutoBombDrop", bAuto);
        // With 5 bombs per automatic drop, counts 0 to 5 hold and 6 is reported; 5 is the normal
        // value once the last bomb has gone.
        check(!bAuto || m_live.m_BombsDropped <= uBombs, "BombsDropped <= NumBombsPerDrop");
    }
    check(m_live.m_ActivityHandle >= -1, "ActivityHandle is -1 or an activity");
    check(QelFinite(m_live.m_DropStart), "QelFinite(DropStart)");
    // A timer that is no number passes, since IsPlaneTimeUp treats it as reached. A finite one too
    // far ahead would hold the plane states for that long, so it is refused.
    check(!QelFinite(m_live.m_PlaneTimer) || m_live.m_PlaneTimer <= static_cast<float>(MsAfter(GameClock(), kMaxRestoredDelay)),
          "PlaneTimer within a day");
    bSound &= IsRestoredDeadline(m_live.m_TimeMark, "TimeMark within a day");
    return bSound;
}

// ---- The task update ------------------------------------------------------------------------------

uint32_t BombDropGadget::LogicalUpdate(uint32_t /*uGameClock*/)
{
    const uint32_t uState = m_live.m_State;
    // During kPlaneIn the position set by LaunchPlane stands, so the cameras wait at the plane's
    // entry point instead of being updated here.
    if (uState != kStartTargeting && uState != kIdle && uState != kPlaneIn && m_pPlaneMesh) {
        // The cameras follow the plane.
        const XVector3f plane = GetPlanePosition();
        SetPosition3(plane);
    }
    if (m_live.m_TrailPending) {
        XString trail;
        ReadTweak("PlaneTrailFX", trail);
        EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance();
        if (!trail.IsEmpty() && pEffects) {
            // An older trail goes first, because m_nTrailEffect holds one handle and overwriting
            // it would leave that effect with nothing to destroy it.
            DestroyTrail();
            m_nTrailEffect = pEffects->CreateParticleEffect(trail.CStr());
            if (m_nTrailEffect >= 0) {
                pEffects->MoveEffect(m_nTrailEffect, 0.0f, 0.0f);
                pEffects->AttachEffectToLocator(m_nTrailEffect, m_pPlaneMesh, kTrailLocator);
            }
        }
        // Cleared whether or not an effect was made, so a missing effect name or a failed creation
        // is tried once per launch and not on each update.
        m_live.m_TrailPending = 0;
    }
    return 33;
}

// ---- The update -----------------------------------------------------------------------------------

void BombDropGadget::Update(GadgetUpdateRecord& record)
{
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->PlaceMarkers();
    switch (m_live.m_State) {
    case kStartTargeting: ActivateTargeting(record); break;
    case kTargeting: UpdateTargeting(record); break;
    case kPlaneIn: UpdatePlaneIn(record); break;
    case kBombing: UpdateBombing(record); break;
    case kPlaneOut: UpdatePlaneOut(record); break;
    case kResetDelay: UpdateResetDelay(record); break;
    case kIdle: break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown BombDrop State!\""); break;
    }
    // The base runs after the handler, so it gets the record with the movement already cleared and
    // the facing already corrected.
    BaseGadget::Update(record);
}

void BombDropGadget::ActivateTargeting(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    // A strike goes left or right: a holder facing neither way strikes to the left.
    if (record.m_Facing != 0 && record.m_Facing != 1) record.m_Facing = 0;
    if (TargetHelper* pTarget = GetTargetHelper()) {
        pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
        pTarget->SetStrikeDirection(static_cast<uint32_t>(record.m_Facing));
    }
    if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnResponded();
    m_live.m_State = kTargeting;
}

void BombDropGadget::UpdateTargeting(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    TargetHelper* pTarget = GetTargetHelper();
    // The target helper is only advanced while the holder may deploy, is touching and has a
    // deployment left. Otherwise targeting pauses in its present state, though the aim below still
    // updates.
    if (pTarget && CanDeployInState(record) && record.m_bTouching && HasDeploymentsLeft()) {
        switch (pTarget->GetState()) {
        case TargetHelper::kState_Begin: pTarget->Begin(); break;
        case TargetHelper::kState_Track: pTarget->Track(); break;
        default:
            pTarget->SetInputEnabled(TargetHelper::kInput_UpDown, false);
            // Cancelling is tested before BeginDrop, which counts a deployment, so a cancelled
            // target costs none.
            if (pTarget->IsCancelled()) {
                Reset();
                break;
            }
            // Must come before LaunchPlane and StartDropRun: LaunchPlane places an automatic
            // strike's plane at the m_DropStart worked out here.
            BeginDrop(record.m_Time);
            if (m_live.m_DroppedByPlane && !IsSimulating()) {
                LaunchPlane(record);
                m_live.m_State = kPlaneIn;
            } else {
                StartDropRun();
                m_live.m_State = kBombing;
            }
            break;
        }
    }
    if (AimAngleHelper* pAim = GetAimAngleHelper()) {
        pAim->Update(record);
        if (pTarget) pTarget->SetMarkerAngle(pAim->GetAngle(record.m_Facing));
    }
    ShowLookOnHolder();
}

void BombDropGadget::UpdatePlaneIn(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    if (IsSimulating()) {
        // A simulated run has no flight to wait for; a deadline of 0 counts as reached at once.
        m_live.m_PlaneTimer = 0.0f;
    } else {
        if (!IsPlaneTimeUp(record)) return;
        if (m_pPlaneMesh) {
            StopMeshClip(*m_pPlaneMesh, kClipIn);
            PlayMeshClip(*m_pPlaneMesh, kClipFly, true);
        }
        float fFlyTime = 0.0f;
        ReadTweak("FlyTime", fFlyTime);
        // From here m_PlaneTimer is the end of the level flight, which MovePlane tests, and no
        // longer the end of the fly-in clip.
        SetPlaneTimer(record, fFlyTime);
    }
    StartDropRun();
    m_live.m_State = kBombing;
}

void BombDropGadget::UpdateBombing(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    // When the turn is ending, the remaining bombs and flight time are given up and the gadget
    // goes straight on to its exit.
    if (!IsTurnEnding()) {
        // Both calls are made on each update and their results joined afterwards. If the bombs are
        // done first, the plane flies on until its time is up; if the time is up first, the plane
        // keeps moving until the last bomb is out. Joining the calls with && would stop one of
        // them as soon as the other was unfinished.
        const bool bMoved = m_live.m_DroppedByPlane && !IsSimulating() ? MovePlane(record) : true;
        const bool bDone = DropBombs(record);
        if (!bMoved || !bDone) return;
    }
    if (GadgetWatcher* pListener = GetWatcher().GetListener()) pListener->OnResponded();
    if (m_live.m_DroppedByPlane) {
        FlyPlaneOut(record);
        m_live.m_State = kPlaneOut;
    } else {
        BeginResetDelay(record.m_Time);
        m_live.m_State = kResetDelay;
    }
}

void BombDropGadget::UpdatePlaneOut(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    if (!IsPlaneTimeUp(record)) return;
    if (!IsSimulating()) {
        if (m_pPlaneMesh) StopMeshClip(*m_pPlaneMesh, kClipOut);
        HidePlane();
        // BeginResetDelay leaves m_TimeMark alone when no deployment is left, so it is set to the
        // present first and the delay state then ends on its next update.
        m_live.m_TimeMark = record.m_Time;
        DestroyTrail();
    }
    BeginResetDelay(record.m_Time);
    m_live.m_State = kResetDelay;
}

void BombDropGadget::UpdateResetDelay(GadgetUpdateRecord& record)
{
    ClearMovement(record);
    if (record.m_Time < m_live.m_TimeMark) return;
    // Another deployment means choosing a new target. Only after the last one is the turn ender
    // signalled and the gadget completed.
    if (HasDeploymentsLeft()) {
        m_live.m_State = kStartTargeting;
        return;
    }
    m_live.m_State = kIdle;
    if (!IsSimulating()) {
        // The ender keeps an abort.
        if (BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance()) pEnder->Signal(kSignal_Done);
    }
    Complete();
}

// ---- The drop -------------------------------------------------------------------------------------

float BombDropGadget::GetDropAngle() const
{
    const AimAngleHelper* pAim = GetAimAngleHelper();
    if (!pAim || pAim->GetLive().m_UseFacing) return 0.0f;
    // The angle is asked for facing 1 whatever the strike's side; GetDropVelocity mirrors x for a
    // strike to the left.
    return pAim->GetAngle(1);
}

uint32_t BombDropGadget::GetStrikeDirection() const
{
    const TargetHelper* pTarget = GetTargetHelper();
    return pTarget ? pTarget->GetStrikeDirection() : 0;
}

XVector2f BombDropGadget::GetDropVelocity(float fAngle) const
{
    float fSpeed = 0.0f;
    ReadTweak("InitialSpeed", fSpeed);
    if (!QelFinite(fSpeed)) {
        QelAssertFailed(__FILE__, __LINE__, "QelFinite(InitialSpeed)");
        fSpeed = 0.0f;
    }
    const float fRadians = fAngle * kPi / 180.0f;
    float fSin = 0.0f;
    float fCos = 1.0f;
    QelSinCos(fRadians, fSin, fCos);
    const float fX = fSpeed * fCos;
    // A positive angle points down. At speed 100 and 30 degrees, x is about 86.6 and y is -50: a
    // strike to the right gets (86.6, -50), one to the left (-86.6, -50).
    const float fY = -fSpeed * fSin;
    return {GetStrikeDirection() == 1 ? fX : -fX, fY};
}

void BombDropGadget::BeginDrop(uint32_t uTime)
{
    m_live.m_BombsDropped = 0;
    ComputeDropStart(GetDropAngle(), m_live.m_DropStart);
    m_live.m_TimeMark = uTime;
    // Called last, since PlayDeploymentSound plays at m_DropStart, which has to belong to this
    // drop by then.
    OnDeployment();
}

void BombDropGadget::ComputeDropStart(float fAngle, XVector2f& out)
{
    const TargetHelper* pTarget = GetTargetHelper();
    XVector2f target = pTarget ? pTarget->GetTarget() : XVector2f{0.0f, 0.0f};
    const float fTop = LandscapeTop();
    float fStartHeight = fTop + kDropHeightWithoutPlane;
    bool bOverride = false;
    ReadTweak("OverrideTargetPosition", bOverride);
    // The trace then ends at the landscape's top above the chosen x, not at the chosen height.
    if (bOverride) target.y = fTop;
    float t = 0.0f;
    // The trace starts this many seconds before impact, so the bombs never fall for less than
    // this, even if the start height is passed sooner.
    ReadTweak("TimeToImpact", t);

    const uint32_t uDirection = GetStrikeDirection();
    if (m_live.m_DroppedByPlane) {
        float fPlaneOffset = 0.0f;
        ReadTweak("PlaneOffsetAboveLandscape", fPlaneOffset);
        bool bAuto = false;
        ReadTweak("AutoBombDrop", bAuto);
        float fShift = 0.0f;
        if (bAuto) {
            uint32_t uBombs = 0;
            float fGap = 0.0f;
            ReadTweak("NumBombsPerDrop", uBombs);
            ReadTweak("BombGapX", fGap);
            // Half the run's length, so the bombs fall on both sides of the target. Five bombs
            // with a gap of 40 give a shift of 100; for a strike to the right they are aimed at
            // -100, -60, -20, 20 and 60 from the target.
            fShift = static_cast<float>(uBombs) * fGap * 0.5f;
        } else {
            ReadTweak("BombWindowSizeBefore", fShift);
        }
        // The shift goes against the flight direction, so that the run begins before the target
        // and passes over it.
        if (uDirection == 1) target.x -= fShift;
        else if (uDirection == 0) target.x += fShift;
        // With the landscape's top at 1000 and an offset of 300, bombs start at 1290 while
        // LaunchPlane puts the plane at 1300.
        fStartHeight = fPlaneOffset - kPlaneAboveDrop + fTop;
    }

    float fPayloadGravity = 1.0f;
    if (XFAILED(QelScript::ToNumber("Payload.GravityFactor", GetEquipData(), fPayloadGravity)))
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
    const float g = WorldEnvironment::CurrentRoundGravity() * fPayloadGravity;
    const XVector2f v = GetDropVelocity(fAngle);

    // Backwards along the fall from the target until the path rises above the start height; a
    // path that never does (a gravity or speed of the wrong sign) gives up after 100 s of flight.
    XVector2f point = target;
    bool bRose = false;
    for (uint32_t uStep = 0; uStep < kMaxTraceSteps && !bRose; ++uStep) {
        // The forward fall is start + v * t + g * t * t / 2, solved here for the start. With v =
        // (100, 0), g = -200 and t = 2, the point lies 200 to the left of the target and 400 above
        // it.
        point = {target.x - v.x * t, target.y - (v.y * t + 0.5f * g * t * t)};
        t += kTraceStep;
        // Written as a negated comparison so that a height that is no number also ends the loop;
        // the QelFinite check on the result then deals with it.
        bRose = !(point.y <= fStartHeight);
    }
    if (!bRose) {
        QelAssertFailed(__FILE__, __LINE__, "the drop's fall rises to its start height within 100 s");
        point.x = target.x;
    }
    // The traced point is the first step above the start height, so only its x is kept. The y is
    // the exact start height, which keeps the bombs level with one another.
    out = {point.x, fStartHeight};
    if (!QelFinite(out)) {
        // A tweak that is no number: the start straight above the target.
        QelAssertFailed(__FILE__, __LINE__, "QelFinite(DropStart)");
        out = {target.x, fTop + kDropHeightWithoutPlane};
    }
}

void BombDropGadget::LaunchPlane(const GadgetUpdateRecord& record)
{
    const uint32_t uDirection = GetStrikeDirection();
    // Unrotated, the plane is used for strikes to the left; a strike to the right turns it by half
    // a circle.
    if (m_pPlaneMesh) m_pPlaneMesh->SetRotation(0.0f, uDirection == 1 ? kPi : 0.0f, 0.0f);
    float fPlaneOffset = 0.0f;
    ReadTweak("PlaneOffsetAboveLandscape", fPlaneOffset);
    bool bAuto = false;
    ReadTweak("AutoBombDrop", bAuto);
    // An automatic strike begins at the first bomb's release point. Otherwise the plane enters at
    // the landscape's edge and crosses all of it: from 0 when going right, from the full width
    // when going left.
    const float fStartX = bAuto ? m_live.m_DropStart.x : (uDirection == 1 ? 0.0f : LandscapeWidth());
    const XVector3f plane = {fStartX, LandscapeTop() + fPlaneOffset, 0.0f};
    SetPlanePosition(plane);
    if (m_pPlaneMesh) {
        m_pPlaneMesh->SetVisible(true);
        PlayMeshClip(*m_pPlaneMesh, kClipIn);
    }
    SetPlaneTimer(record, m_pPlaneMesh ? MeshClipSeconds(*m_pPlaneMesh, kClipIn) : 0.0f);
    if (IsSimulating()) return;
    // The trail is only requested here; LogicalUpdate creates it and attaches it to the mesh.
    m_live.m_TrailPending = 1;
    if (m_live.m_ActivityHandle != -1) QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_uActivityHandle == kInvalidActivityHandle");
    // The slot holds one handle, so an activity still in it is removed before a new one overwrites
    // it.
    ReleaseActivity();
    SetPosition3(plane);
    if (ActivityMan* pActivities = ActivityMan::GetInstance()) {
        m_live.m_ActivityHandle = pActivities->AddActivity(GetHandle());
        if (m_live.m_ActivityHandle >= 0) {
            XString interest;
            if (XFAILED(QelScript::ToString("Interest", GetGadgetData(), interest)) || interest.IsEmpty()) interest = "Payload";
            pActivities->SetActivityFlag(m_live.m_ActivityHandle, 1);
            pActivities->SetActivityType(m_live.m_ActivityHandle, static_cast<int32_t>(GetInterestTweak(interest.CStr())));
        }
    }
}

void BombDropGadget::StartDropRun()
{
    // The bombs no longer need the chosen target, because their release points come from
    // m_DropStart.
    ClearRememberedTarget();
    uint32_t uBombs = 0;
    ReadTweak("NumBombsPerDrop", uBombs);
    SetExpectedPayloads(uBombs);
}

bool BombDropGadget::MovePlane(const GadgetUpdateRecord& record)
{
    float fStep = 0.0f;
    ReadTweak("PlaneXMovement", fStep);
    // The step is added to the mesh's own position, so a value that is no number would spoil that
    // position for the rest of the flight.
    if (!QelFinite(fStep)) fStep = 0.0f;
    XVector3f plane = GetPlanePosition();
    // The step is a distance per update and is not scaled by time, so the ground covered depends
    // on how many updates fit into the flight time.
    plane.x += GetStrikeDirection() == 0 ? -fStep : fStep;
    SetPlanePosition(plane);
    return IsPlaneTimeUp(record);
}

bool BombDropGadget::DropBombs(GadgetUpdateRecord& record)
{
    uint32_t uBombs = 0;
    bool bAuto = false;
    ReadTweak("NumBombsPerDrop", uBombs);
    ReadTweak("AutoBombDrop", bAuto);
    const XVector2f start = m_live.m_DropStart;

    // A drop of zero bombs also ends here, on its first call, with nothing released.
    if (m_live.m_BombsDropped >= uBombs && bAuto) {
        ReleaseActivity();
        return m_live.m_BombsDropped == uBombs;
    }
    const uint32_t uDirection = GetStrikeDirection();
    if (!m_live.m_DroppedByPlane) {
        // Without the plane, one bomb leaves the same start point on each update.
        DropPayload(record, start);
        return bAuto && m_live.m_BombsDropped == uBombs;
    }
    // Without its mesh (or while the AI simulates) the plane has no place: it counts as having
    // passed every point of the run.
    const bool bNoPlane = IsSimulating() || !m_pPlaneMesh;
    const float fPlaneX = GetPlanePosition().x;
    if (bAuto) {
        float fGap = 0.0f;
        ReadTweak("BombGapX", fGap);
        // Release points are counted from the start, not from the plane. With a start of 900 and a
        // gap of 40, the third bomb of a strike to the right (two dropped) is due once the plane
        // is past 980, and it falls from x = 980 however far the last step went.
        const float fOffset = static_cast<float>(m_live.m_BombsDropped) * fGap;
        const float fX = uDirection == 1 ? start.x + fOffset : start.x - fOffset;
        const bool bDue = bNoPlane || (uDirection == 1 && fPlaneX > fX) || (uDirection == 0 && fPlaneX < fX);
        // At most one bomb goes per update. If the plane's step is longer than the gap, the bombs
        // lag behind it but still fall from their own points.
        if (bDue) DropPayload(record, {fX, start.y});
        return m_live.m_BombsDropped == uBombs;
    }
    // A plane strike that is not automatic releases nothing here; DropPayload has to be called
    // from elsewhere. The run lasts until the plane has passed the far edge of the landscape.
    const bool bLeft = bNoPlane || (uDirection == 1 && fPlaneX > LandscapeWidth()) || (uDirection == 0 && fPlaneX < 0.0f);
    if (!bLeft) return false;
    // Marks the bombs as used up, however many were really dropped.
    m_live.m_BombsDropped = uBombs;
    ReleaseActivity();
    return true;
}

void BombDropGadget::DropPayload(GadgetUpdateRecord& record, const XVector2f& point)
{
    const float fAngle = GetDropAngle();
    const XVector2f v = GetDropVelocity(fAngle);
    const FuseTimeHelper* pFuse = GetFuseTimeHelper();
    const int32_t nFuse = IsSimulating() || !pFuse ? -1 : static_cast<int32_t>(pFuse->GetFuseTime());
    const UISettings* pSettings = UISettings::GetInstance();

    PayloadParams params;
    PayloadParams::Init(params);
    params.m_StoryID = GetLive().m_StoryId;
    params.m_OwnerGrub = GetHolderCreatureId();
    params.m_OwnerTeam = GetLive().m_TeamIndex;
    params.m_Array = GetEquipData();
    params.m_PayloadIndex = 0;
    params.m_LaunchTime = record.m_Time;
    params.m_Facing = pSettings ? static_cast<int32_t>(pSettings->GetStrikeValue()) : 2;
    params.m_Position = point;
    params.m_Velocity = v;
    params.m_Orientation[0] = 0.0f;
    params.m_Orientation[1] = 1.5707964f;
    params.m_Orientation[2] = 0.0f;
    params.m_Fuse = nFuse;
    params.m_pWatcher = &GetWatcher();
    params.m_Seed = DrawLaunchSeed();
    params.m_bDroppedByPlane = m_live.m_DroppedByPlane;
    // The hook runs after every other field is set, so an override can change any of them before
    // the payload is created.
    FillPayloadParams(params, record);
    if (PayloadMan* pPayloads = PayloadMan::GetInstance()) pPayloads->CreatePayload(params);
    // Counted even when there is no PayloadMan, so an automatic run still reaches its number and
    // ends.
    ++m_live.m_BombsDropped;
}

void BombDropGadget::FlyPlaneOut(const GadgetUpdateRecord& record)
{
    if (IsSimulating()) return;
    if (m_pPlaneMesh) {
        StopMeshClip(*m_pPlaneMesh, kClipFly);
        PlayMeshClip(*m_pPlaneMesh, kClipOut);
    }
    // Without a mesh the wait is zero seconds and UpdatePlaneOut has nothing to wait for.
    SetPlaneTimer(record, m_pPlaneMesh ? MeshClipSeconds(*m_pPlaneMesh, kClipOut) : 0.0f);
}

void BombDropGadget::BeginResetDelay(uint32_t uTime)
{
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    // With no deployment left, m_TimeMark stays at a time already reached and UpdateResetDelay
    // finishes the gadget on its next update.
    if (!HasDeploymentsLeft()) return;
    float fDelay = 0.0f;
    ReadTweak("ResetDelay", fDelay);
    m_live.m_TimeMark = MsAfter(uTime, SecondsToMs(fDelay));
}

// ---- Targets, sounds ------------------------------------------------------------------------------

bool BombDropGadget::IsTargetValid(const XVector2f& position)
{
    if (m_live.m_ForceTargetValid) return true;
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    // Without a landscape there is no ground to hit, so no target is valid unless the tweak forces
    // it.
    return pLandscape && !pLandscape->IsRectClear(position.x, position.y, 1.5f, 1.5f);
}

void BombDropGadget::PlayDeploymentSound()
{
    if (IsSimulating()) return;
    BaseSound* pDeployment = GetDeploymentSound();
    if (!pDeployment) QelAssertFailed(__FILE__, __LINE__, "m_DeploymentSound != 0");
    if (!m_pWhistle) QelAssertFailed(__FILE__, __LINE__, "m_pWhistleSFX != 0");
    const XVector3f at = {m_live.m_DropStart.x, m_live.m_DropStart.y, 0.0f};
    if (pDeployment && pDeployment->HasCue()) {
        // A cue still sounding from an earlier drop is cut off at once so that it can start again
        // at the new place.
        if (pDeployment->IsPlaying()) pDeployment->Stop(BaseSound::kStop_Now);
        pDeployment->PlayAt(at, false);
        // The parameter runs opposite to the strike direction: 0 for right and 1 for left.
        pDeployment->SetParameterByName("Direction", GetStrikeDirection() == 1 ? 0.0f : 1.0f);
    }
    XString whistle;
    ReadTweak("WhistleSound", whistle);
    if (m_pWhistle && !whistle.IsEmpty()) {
        m_pWhistle->SetSoundId(whistle.CStr());
        m_pWhistle->PlayAt(at, false);
    }
}

void BombDropGadget::StopDeploymentSound()
{
    if (IsSimulating()) return;
    LiveLevel::StopDeploymentSound();
    StopWhistle();
}

void BombDropGadget::OnAllPayloadsFinished()
{
    if (!IsSimulating()) StopWhistle();
}

void BombDropGadget::StopWhistle()
{
    if (m_pWhistle) m_pWhistle->Stop(BaseSound::kStop_Fade);
}

void BombDropGadget::ClearRememberedTarget()
{
    // A simulated strike must not wipe the target position kept in the UI settings.
    if (IsSimulating()) return;
    if (UISettings* pSettings = UISettings::GetInstance()) pSettings->ClearTargetPosition();
}

// ---- The plane ------------------------------------------------------------------------------------

float BombDropGadget::LandscapeTop()
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    return pLandscape ? pLandscape->GetWorldHeight() : 0.0f;
}

float BombDropGadget::LandscapeWidth()
{
    const BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    return pLandscape ? pLandscape->GetWorldWidth() : 0.0f;
}

XVector3f BombDropGadget::GetPlanePosition() const
{
    // Adds back the distance that ComputeDropStart took off for the bombs: a start at 1290 gives a
    // plane at 1300.
    if (!m_pPlaneMesh) return {m_live.m_DropStart.x, m_live.m_DropStart.y + kPlaneAboveDrop, 0.0f};
    const float* afAt = m_pPlaneMesh->GetLive().m_Position;
    return {afAt[0], afAt[1], afAt[2]};
}

void BombDropGadget::SetPlanePosition(const XVector3f& position)
{
    if (!m_pPlaneMesh) return;
    m_pPlaneMesh->SetPosition(position.x, position.y, position.z);
    m_pPlaneMesh->UpdateMeshPosition();
}

bool BombDropGadget::IsPlaneTimeUp(const GadgetUpdateRecord& record) const
{
    const float fTimer = m_live.m_PlaneTimer;
    // A comparison with a value that is no number is false at any time, so without the first test
    // such a timer would hold the plane's states for good.
    return !QelFinite(fTimer) || static_cast<float>(record.m_Time) >= fTimer;
}

void BombDropGadget::SetPlaneTimer(const GadgetUpdateRecord& record, float fSeconds)
{
    // Stored as a float, which holds whole milliseconds exactly only up to 16,777,216, about 4.7
    // hours; IsPlaneTimeUp converts the present time to float as well before comparing.
    m_live.m_PlaneTimer = static_cast<float>(MsAfter(record.m_Time, SecondsToMs(fSeconds)));
}

void BombDropGadget::HidePlane()
{
    if (!m_pPlaneMesh) return;
    ParkGadgetMesh(*m_pPlaneMesh);
    m_pPlaneMesh->UpdateMeshPosition();
}

void BombDropGadget::ReleaseActivity()
{
    // Calling this again is harmless, which DropBombs relies on: it may call it on each update
    // while the plane flies on after the last bomb.
    if (m_live.m_ActivityHandle == -1) return;
    if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->RemoveActivity(m_live.m_ActivityHandle);
    m_live.m_ActivityHandle = -1;
}

void BombDropGadget::DestroyTrail()
{
    if (m_nTrailEffect < 0) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->DestroyParticleEffect(m_nTrailEffect);
    // Back to -1 so that the next call does not destroy the same effect twice.
    m_nTrailEffect = -1;
}
