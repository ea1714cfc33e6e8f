/*
 * Runs an air strike from start to end: a chopper fades in, a soldier drops in beside the cursor,
 * the player aims while he sways, and he throws a grenade that flies an arc and explodes. Update
 * calls the handler of the current state, the handler decides when its state is over, and
 * AdvanceState makes the move and does the work of entering the next one. LogicalUpdate plays the
 * soldier's animation tracks, and GraphicalUpdate moves the camera during the flight. What must
 * survive a restore lies in the live block m_live, while meshes, sound, trail and approach request
 * stay outside it. ReleaseControls prepares a use and links the input; Cleanup undoes it, whatever
 * state the use was in.
 */
#include "Grubs/Gadgets/MarshyGadget.h"

#include "Grubs/Cameras/BaseCamera.h"
#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/ReplaySeg.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Gadgets/GadgetTime.h"
#include "Grubs/Gadgets/SensorBody.h"
#include "Grubs/Gadgets/TargetHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/ExplosionMan.h"

#include "QelScript/StoryArchive.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XString.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(MarshyGadget, BaseGadget, XEntityClass, &CLSID_MarshyGadget);

namespace {

constexpr float kMarshyPi = 3.1415927f;
constexpr float kMarshyTwoPi = 6.2831855f;
// The grenade spins this much a frame on its way.
constexpr float kGrenadeSpin = 0.8f;
// The soldier drifts this far left a frame while the grenade flies.
constexpr float kSoldierDrift = 1.0f;
// The frame the camera's zoom step is measured in.
constexpr float kFrameMs = 33.0f;

// ClipOf indexes this table by animation number, so its order must follow the enum's; kAnim_None
// doubles as the number of names.
constexpr const char* kMarshyAnimNames[MarshyGadget::kAnim_None] = {"MarshyIdle", "MarshySwing", "MarshyFire", "MarshyStart"};
constexpr const char* kMarshyBaseAnim = "Base";
constexpr const char* kMarshyChannelNames[] = {"Fire", "EquipPanel"};

// Built on the first call and shared by the gadgets of this class. HandleOwnInput takes channel 0
// as "Fire", so the order of the names matters.
HelperChannels& MarshyChannels()
{
    static HelperChannels s_Channels(kMarshyChannelNames);
    return s_Channels;
}

// Gives a block at rest. The braces zero it, and the fields set by hand are those where zero would
// be wrong: animation 0 is the idle clip, and parameter or activity 0 would pass for a real one,
// since -1 stands for none.
MarshyLive ResetMarshyLive()
{
    MarshyLive ld{};
    ld.m_State = MarshyGadget::kMarshy_Ready;
    ld.m_Input.Reset();
    for (uint32_t i = 0; i < MarshyLive::kTracks; ++i) {
        ld.m_TrackAnim[i] = MarshyGadget::kAnim_None;
        ld.m_TrackSpeed[i] = 1.0f;
    }
    ld.m_BaseAnim = BaseMesh::kBasePoseUnknown;
    ld.m_FadeParameter = -1;
    ld.m_ActivityId = -1;
    ld.m_CamZoomReqId = kInvalidCameraRequestId;
    ld.m_CamTypeReqId = kInvalidCameraRequestId;
    return ld;
}

}  // namespace

MarshyGadget::MarshyGadget() : m_TargetCallback(*this)
{
    m_live = ResetMarshyLive();
}

MarshyGadget::~MarshyGadget()
{
    m_pChopper = nullptr;
    m_pSoldier = nullptr;
    m_pHelmet = nullptr;
    m_pHandle = nullptr;
    m_pBelt = nullptr;
    m_pGrenade = nullptr;
}

// ---- Life cycle -----------------------------------------------------------------------------------

void MarshyGadget::Start()
{
    LiveLevel::Start();
    m_uLastFrameTime = 0;
    // The block must be reset before the fade parameter and the follow depth are filled in below,
    // or their values would be lost again.
    m_live = ResetMarshyLive();
    MakeMeshes();
    if (!m_pChopper) m_pChopper = BaseSound::Create(kChopperSound);
    // While this index is negative, SetFade addresses the parameter by its name instead.
    if (m_pChopper) m_live.m_FadeParameter = m_pChopper->FindParameter("Fade");
    m_nTrailEffect = -1;
    m_nApproachReqId = kInvalidCameraRequestId;
    ResetTracks(1.0f, kTrack_Loop);
    // The table's clips start without weight, so none of them shapes the pose until a track or a
    // state gives it some.
    for (int32_t nAnim = 0; nAnim < kAnim_None; ++nAnim) SetAnimWeight(nAnim, 0.0f, 0.0f);
    // FollowCursor adds this depth to the soldier's z offset, which places him relative to the
    // middle zoom distance.
    m_live.m_FollowDepth = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Mid);
    // The handler gets the gadget's address as its user value. ReleaseControls links the input for
    // each use and Cleanup unlinks it.
    m_InputLink.Register(GetLive().m_InputNodeId, &GadgetOwnInputHandler<MarshyGadget>, reinterpret_cast<uintptr_t>(this));
}

// Makes only what is not there yet, so a second Start keeps the existing meshes. The soldier gets
// his drawn instance here; the four carried meshes get theirs in AttachMeshes.
void MarshyGadget::MakeMeshes()
{
    if (!m_pGrenade) m_pGrenade = MakeGadgetMesh(*this, kGrenadeMesh);
    if (!m_pBelt) m_pBelt = MakeGadgetMesh(*this, kBeltMesh);
    if (!m_pHandle) m_pHandle = MakeGadgetMesh(*this, kHandleMesh);
    if (!m_pHelmet) m_pHelmet = MakeGadgetMesh(*this, kHelmetMesh);
    if (!m_pSoldier) {
        m_pSoldier = MakeGadgetMesh(*this, kSoldierMesh);
        if (m_pSoldier) m_pSoldier->CreateMeshInstance(kLayers);
    }
    ShowMeshes(false);
}

void MarshyGadget::OnKill()
{
    // The gadget manager's target helper may be gone before its gadgets: it is left alone here.
    Cleanup(false);
    // Cleanup lets the sound go with a key-off and leaves it alone in a simulation; here it is cut
    // at once, because the reference is dropped next.
    if (m_pChopper) m_pChopper->Stop(BaseSound::kStop_Now);
    m_pChopper = nullptr;
    LiveLevel::OnKill();
}

void MarshyGadget::RegisterLiveData()
{
    LiveLevel::RegisterLiveData();
    // The block goes in as a single run. The trail effect, the approach request, the frame time
    // and the attachment flags are members outside it.
    RegisterRun(&m_live, sizeof m_live);
}

// Checks a restored block before anything uses it. A failed rule is reported and the checks go on,
// so one call can report several; the result is false if one or more failed.
bool MarshyGadget::IsSoundRun() const
{
    bool bSound = true;
    const auto require = [&bSound](bool bHolds, const char* pszCondition) {
        if (bHolds) return;
        QelAssertFailed(__FILE__, __LINE__, pszCondition);
        bSound = false;
    };
    const MarshyLive& ld = m_live;
    require(ld.m_State >= kMarshy_Ready && ld.m_State < kMarshy_Max, "!\"Unknown BombDrop State!\"");
    bool bTracks = true;
    bool bFinite = QelFinite(ld.m_GrenadeStart) && QelFinite(ld.m_GrenadeTarget) &&
                   QelFinite(ld.m_SoldierPosition) && QelFinite(ld.m_SoldierOffset) &&
                   std::isfinite(ld.m_LastCursor.x) && std::isfinite(ld.m_LastCursor.y) && std::isfinite(ld.m_Fade) &&
                   std::isfinite(ld.m_FollowDepth);
    // The tracks are folded into two flags, so a bad track is reported once and not per track. An
    // animation of kAnim_None is allowed, since it marks an empty track.
    for (uint32_t i = 0; i < MarshyLive::kTracks; ++i) {
        bTracks = bTracks && ld.m_TrackAnim[i] >= kAnim_Idle && ld.m_TrackAnim[i] <= kAnim_None && ld.m_TrackMode[i] >= kTrack_Loop &&
                  ld.m_TrackMode[i] <= kTrack_Clamp && (ld.m_TrackDirection[i] == kForward || ld.m_TrackDirection[i] == kBackward) &&
                  ld.m_TrackPlaying[i] <= 1;
        bFinite = bFinite && std::isfinite(ld.m_TrackTime[i]) && std::isfinite(ld.m_TrackSpeed[i]) && std::isfinite(ld.m_TrackLength[i]);
    }
    require(bTracks, "(0 <= nIndex) && (nIndex < size)");
    require(bFinite, "_finite(m_Ld.m_Values)");
    // Valid ids run from the invalid marker, which means that no request is held, up to
    // kMaxRequests - 1.
    const auto IsRequest = [](int32_t n) { return n >= kInvalidCameraRequestId && n < static_cast<int32_t>(kMaxRequests); };
    require(IsRequest(ld.m_CamZoomReqId) && IsRequest(ld.m_CamTypeReqId), "m_Ld.m_tCamReqId < kMaxRequests");
    require(ld.m_ActivityId >= -1, "m_Ld.m_ActivityId >= -1");
    return bSound;
}

void MarshyGadget::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The frame time is not part of the block. Zero makes the next GraphicalUpdate start measuring
    // afresh, so the gap across the restore does not turn into one large zoom step.
    if (!IsSimulating()) m_uLastFrameTime = 0;
    if (IsSoundRun()) return;
    // The requests and the activity a bad block names may be another's: only the ids are
    // dropped; the time scale is this gadget's own.
    m_live = ResetMarshyLive();
    // The reset block holds a depth of zero, so it is filled in again as in Start. The fade
    // parameter stays at -1, and SetFade then works by name.
    m_live.m_FollowDepth = CameraHelpers::GetZoomDistance(kRequestTypeZoom_Mid);
    Reset();
}

// ---- Controls -------------------------------------------------------------------------------------

void MarshyGadget::Reset()
{
    Cleanup();
    LiveLevel::Reset();
}

// A withdrawing use is left to WindDown, which still has to signal the turn ender; Cleanup would
// put the state back to Ready and that signal would never be sent.
void MarshyGadget::OnTurnEnding()
{
    if (m_live.m_State == kMarshy_Withdraw || m_live.m_State == kMarshy_Done) return;
    Cleanup();
    ClearLookOnHolder();
}

// Prepares one use: the positions are marked unset, the tracks emptied, the carried meshes hung on
// the soldier, the zoom requested and the input linked. The deadline of 0 matters too, because a
// cancelled aim goes to Withdraw without setting one.
void MarshyGadget::ReleaseControls()
{
    LiveLevel::ReleaseControls();
    const XVector3f unset = {kUnset, kUnset, kUnset};
    m_live.m_GrenadeStart = unset;
    m_live.m_GrenadeTarget = unset;
    m_live.m_SoldierPosition = unset;
    m_live.m_SoldierOffset = unset;
    m_live.m_LastCursor = {kUnset, -kUnset};
    m_live.m_Deadline = 0;
    m_live.m_ThrowTime = 0;
    m_live.m_State = kMarshy_Ready;
    ResetTracks(1.0f, kTrack_Loop);
    for (int32_t nAnim = 0; nAnim < kAnim_None; ++nAnim) SetAnimWeight(nAnim, 0.0f, 0.0f);
    // The entrance clip holds the pose at its first moment until BeginDropIn starts its track.
    SetAnimWeight(kAnim_Start, 0.0f, 1.0f);
    if (m_pSoldier) m_pSoldier->SetVisible(true);
    ApplySoldierPosition();
    SetSoldierRotation({0.0f, 0.0f, 0.0f});
    AttachMeshes();
    // A zoom request still held here is reported and ended first; overwriting its id would leave
    // nobody able to end it.
    if (m_live.m_CamZoomReqId != kInvalidCameraRequestId) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_tCamZoomReqId == kInvalidCameraRequestId");
        EndRequest(m_live.m_CamZoomReqId);
    }
    if (CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance()) m_live.m_CamZoomReqId = pCameras->RequestZoom(1);
    m_live.m_Input.SetMaskBit(kInput_EquipPanel, true);
    m_InputLink.Link();
}

// Kinds 12 to 17 carry a channel and a value, and such an event is dropped if the value is not
// finite or the channel is unknown. Other kinds reach the input record with channel and value
// zero.
void MarshyGadget::HandleOwnInput(const HelperEvent& event)
{
    if (event.nKind < 12 || event.nKind > 17) {
        m_live.m_Input.Apply(event.nKind, 0, 0.0f);
        return;
    }
    if (!QelFinite(event.fValue)) return;
    // The record keeps the item's action numbers: "Fire" 0, "EquipPanel" 2.
    const uint8_t uChannel = MarshyChannels().Find(event.nChannel);
    if (uChannel == HelperChannels::kNone) return;
    m_live.m_Input.Apply(event.nKind, uChannel == 0 ? kInput_Fire : kInput_EquipPanel, event.fValue);
}

// Accepts each position it is asked about, so this gadget refuses no aim point.
bool MarshyGadget::OnTargetPosition(const XVector2f& /*position*/)
{
    return true;
}

// ---- The task updates -----------------------------------------------------------------------------

uint32_t MarshyGadget::LogicalUpdate(uint32_t /*uGameClock*/)
{
    // Track time stands still in Ready, so the first call afterwards measures a long gap. It moves
    // nothing, because no track plays before BeginDropIn starts the entrance.
    if (m_live.m_State != kMarshy_Ready) UpdateTracks(GameClock());
    return 33;
}

uint32_t MarshyGadget::GraphicalUpdate(uint32_t uTime)
{
    // The first frame measures from itself and gives an elapsed time of zero.
    if (m_uLastFrameTime == 0) m_uLastFrameTime = uTime;
    CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance();
    if (m_live.m_State == kMarshy_Flight && pCameras) {
        // Scales the zoom step by real frame length: 33 ms gives 1 and a full "ZoomIncrement", 66
        // ms gives 2, so the zoom runs at the same speed at different frame rates.
        const float n = static_cast<float>(uTime - m_uLastFrameTime) / kFrameMs;
        if (m_live.m_CamZoomReqId != kInvalidCameraRequestId)
            pCameras->ChangeZoom(m_live.m_CamZoomReqId, -ReadNumber("ZoomIncrement") * n);
        if (m_live.m_CamTypeReqId != kInvalidCameraRequestId) pCameras->RequestLookAtPosition(m_live.m_CamTypeReqId, GetLive().m_Position, 1.0f);
    }
    m_uLastFrameTime = uTime;
    return 0;
}

// Makes the move to the next state and does the work tied to it, such as sounds, the approach
// request and the deadlines. It does not check whether the current state is over; the caller must
// have decided that.
void MarshyGadget::AdvanceState()
{
    switch (m_live.m_State) {
    case kMarshy_Ready:
        if (!IsSimulating()) {
            if (CameraMan* pCameras = CameraMan::GetInstance()) {
                // An older approach request is ended before its id is overwritten, so the gadget
                // holds one at most.
                EndRequest(m_nApproachReqId);
                m_nApproachReqId = pCameras->RequestTarget(0);
                if (m_nApproachReqId == kInvalidCameraRequestId)
                    QelAssertFailed(__FILE__, __LINE__, "m_CameraRequestID != kInvalidCameraRequestId");
            }
            if (!m_pChopper) QelAssertFailed(__FILE__, __LINE__, "m_pChopperSound != 0");
        }
        SetFade(0.0f);
        if (m_pChopper && !IsSimulating()) m_pChopper->Start(0);
        m_live.m_State = kMarshy_Approach;
        break;
    case kMarshy_Approach:
        m_live.m_State = kMarshy_DropIn;
        if (!IsSimulating()) SoundMan::PlaySoundAtOrDirect(kDropSound, m_live.m_SoldierPosition.x, m_live.m_SoldierPosition.y);
        break;
    case kMarshy_DropIn:
    case kMarshy_Aim:
    // The plain increment relies on the enum's order: DropIn is followed by Aim, Aim by WindUp and
    // Flight by Detonate. A state put in between changes the path.
    case kMarshy_Flight: ++m_live.m_State; break;
    case kMarshy_Recover:
    case kMarshy_Withdraw: m_live.m_State = kMarshy_Done; break;
    case kMarshy_WindUp:
        m_live.m_State = kMarshy_Flight;
        if (!IsSimulating()) SoundMan::PlaySoundAtOrDirect(kThrowSound, m_live.m_SoldierPosition.x, m_live.m_SoldierPosition.y);
        break;
    case kMarshy_Detonate: {
        const uint32_t uNow = GameClock();
        // With uses left and the turn still running the gadget recovers: a "ResetDelay" of 1.5
        // seconds sets the deadline 1500 ms from now. Otherwise it withdraws with a deadline
        // already reached, so only the chopper's fade is waited for.
        if (!IsTurnEnding() && HasDeploymentsLeft()) {
            m_live.m_Deadline = MsAfter(uNow, SecondsToMs(ReadNumber("ResetDelay")));
            m_live.m_State = kMarshy_Recover;
        } else {
            m_live.m_Deadline = uNow;
            m_live.m_State = kMarshy_Withdraw;
        }
        break;
    }
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown BombDrop State!\""); break;
    }
}

// ---- The update -----------------------------------------------------------------------------------

void MarshyGadget::Update(GadgetUpdateRecord& record)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The state is read once, so a handler that advances it does not set off the next state's
    // handler in the same update.
    const int32_t nState = m_live.m_State;
    if (pTurn && pTurn->GetDamaged(0) == 0 && pTurn->GetTurnTime() / 1000 + 1 > 1 && nState != kMarshy_Withdraw &&
        nState != kMarshy_Done)
        ShowLookOnHolder();
    // The holder's movement is cleared from the approach to the blast; in Recover and Withdraw it
    // is let through again.
    if (nState >= kMarshy_Approach && nState <= kMarshy_Detonate) ClearMovement(record);
    switch (nState) {
    case kMarshy_Ready:
        if (IsDeploymentAvailable(record) && (m_live.m_Input.GetState(kInput_Fire) & kLatch_Pressed)) {
            OnDeployment();
            AdvanceState();
            // The turn clock stands still while the chopper and the soldier arrive. UpdateDropIn
            // starts it again when the player can aim.
            if (BaseTurnStats* pStats = BaseTurnStats::GetInstance()) pStats->SetClockRunning(0);
        }
        break;
    case kMarshy_Approach: UpdateApproach(); break;
    case kMarshy_DropIn: UpdateDropIn(); break;
    case kMarshy_Aim: UpdateSwing(); break;
    case kMarshy_WindUp:
        UpdateWindUp();
        // The helper's Track is called only while aiming, so from the wind-up on the markers have
        // to be placed from here.
        if (TargetHelper* pTarget = GetTargetHelper()) pTarget->PlaceMarkers();
        break;
    case kMarshy_Flight:
        UpdateFlight();
        if (TargetHelper* pTarget = GetTargetHelper()) pTarget->PlaceMarkers();
        break;
    case kMarshy_Detonate: Detonate(); break;
    case kMarshy_Recover:
    case kMarshy_Withdraw: WindDown(); break;
    case kMarshy_Done: break;
    default: QelAssertFailed(__FILE__, __LINE__, "!\"Unknown BombDrop State!\""); break;
    }
    LiveLevel::Update(record);
}

void MarshyGadget::UpdateApproach()
{
    CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance();
    // The request is renewed in each update, so the camera follows the target if it moves.
    if (pCameras && m_nApproachReqId != kInvalidCameraRequestId) pCameras->RequestLookAtPosition(m_nApproachReqId, GetTarget(), 1.0f);
    // Fifty float steps of 0.02 stay just below 1: the soldier drops in on the 51st frame.
    float fFade = m_live.m_Fade + kFadeIn;
    const bool bArrived = fFade >= 1.0f;
    if (bArrived) fFade = 1.0f;
    SetFade(fFade);
    if (bArrived) BeginDropIn();
}

void MarshyGadget::BeginDropIn()
{
    ReadTweak("MarshyXOffset", m_live.m_SoldierOffset.x);
    ReadTweak("MarshyYOffset", m_live.m_SoldierOffset.y);
    ReadTweak("MarshyZOffset", m_live.m_SoldierOffset.z);
    // The soldier's position is still unset here. A factor of 1 takes him the whole way to his
    // goal in one step, where a smaller one would leave him drifting in from the unset place.
    FollowCursor(1.0f);
    ApplySoldierPosition();
    const XVector3f r = GetSoldierRotation();
    // Half a turn about y is the soldier's rest attitude; UpdateSwing brings him back to the same
    // angle when the sway dies down.
    SetSoldierRotation({r.x, kMarshyPi, r.z});
    ShowMeshes(true);
    // A clamped track stops at the clip's end and stays there, which is how UpdateSwing recognises
    // that the entrance is over.
    SetTrack(kAnim_Start, kAnim_Start, 0.0f, kTrack_Clamp, kForward);
    AdvanceState();
}

void MarshyGadget::UpdateDropIn()
{
    CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance();
    if (pCameras && m_nApproachReqId != kInvalidCameraRequestId) pCameras->RequestLookAtPosition(m_nApproachReqId, GetTarget(), 1.0f);
    FollowCursor(1.0f);
    ApplySoldierPosition();
    // Aiming opens halfway through the entrance: with a clip of 3 seconds, at 1.5. Without a
    // soldier or the clip the length is 0 and the test passes at once, so the use cannot hang
    // here.
    if (!(m_live.m_TrackTime[kAnim_Start] >= m_live.m_TrackLength[kAnim_Start] * 0.5f)) return;
    EndRequest(m_nApproachReqId);
    TargetHelper* pTarget = GetTargetHelper();
    if (pTarget) pTarget->Activate(&m_TargetCallback, HasFlag(kFlag_Chained));
    // The swing starts one second into its clip, playing backwards, while the entrance track runs
    // on beside it.
    SetTrack(kAnim_Swing, kAnim_Swing, 1.0f, kTrack_Clamp, kBackward);
    bool bDrunk = false;
    ReadTweak("Drunk", bDrunk);
    const float afSpeeds[4] = {ReadNumber("DrunkWobbleSpeedX"), ReadNumber("DrunkWobbleSpeedY"), ReadNumber("DrunkOffsetSpeedX"),
                               ReadNumber("DrunkOffsetSpeedY")};
    if (pTarget) pTarget->SetWobble(bDrunk, afSpeeds, ReadNumber("DrunkMaxWobbleRadius"), ReadNumber("DrunkMaxOffsetRadius"));
    // Read after the helper was activated, so that the first UpdateSwing compares two real cursor
    // positions. Against the unset value it would see a huge jump and sway the soldier.
    m_live.m_LastCursor = GetCursor();
    AdvanceState();
    if (BaseTurnStats* pStats = BaseTurnStats::GetInstance()) pStats->SetClockRunning(1);
}

void MarshyGadget::UpdateSwing()
{
    BaseTurnStats* pStats = BaseTurnStats::GetInstance();
    // In whole milliseconds, 1000 left gives 1 + 1 = 2 and aiming goes on, while 999 gives 0 + 1 =
    // 1 and it stops.
    if (pStats && pStats->GetTurnTime() / 1000 + 1 <= 1) {
        // The turn's time is up while aiming: the gadget waits for the turn to end.
        pStats->SetBusy(0);
        return;
    }
    // A factor of zero selects FollowCursor's own easing, which depends on the height still to
    // cover.
    FollowCursor(0.0f);
    ApplySoldierPosition();

    const float fSwayZ = ReadNumber("SwayOnZ");
    const float fSwayY = ReadNumber("SwayOnY");
    const float fSwingSpeed = ReadNumber("SwingAnimSpeed");
    XVector3f r = GetSoldierRotation();
    const XVector2f c = GetCursor();
    const XVector2f l = m_live.m_LastCursor;
    // Sway follows sideways movement since the last update. If the cursor moved more than 1.5 up
    // or down, rotation and swing track are left as they are. Sideways there is a dead zone of
    // 2.5: from x = 10, a move to 13 sways the soldier and a move to 12 lets him settle.
    if (std::fabs(c.y - l.y) <= 1.5f) {
        if (c.x - 2.5f > l.x) {
            r.y += fSwayY;
            r.z -= fSwayZ;
            m_live.m_TrackSpeed[kAnim_Swing] = fSwingSpeed;
            m_live.m_TrackDirection[kAnim_Swing] = kBackward;
            m_live.m_TrackPlaying[kAnim_Swing] = 1;
        } else if (c.x + 2.5f < l.x) {
            r.y -= fSwayY;
            r.z += fSwayZ;
            m_live.m_TrackSpeed[kAnim_Swing] = fSwingSpeed;
            m_live.m_TrackDirection[kAnim_Swing] = kForward;
            m_live.m_TrackPlaying[kAnim_Swing] = 1;
        } else {
            // With the cursor at rest the swing clip is brought into the stretch from 0.6 to 1.0
            // seconds and stopped there: at 1.2 it plays backwards, at 0.4 forwards, at 0.8 it
            // stops.
            const float fTime = m_live.m_TrackTime[kAnim_Swing];
            if (fTime > 1.0f) m_live.m_TrackDirection[kAnim_Swing] = kBackward;
            else if (fTime < 0.6f) m_live.m_TrackDirection[kAnim_Swing] = kForward;
            else m_live.m_TrackPlaying[kAnim_Swing] = 0;
            // Back towards hanging straight.
            const float b = ReadNumber("SwayBackOnZ");
            const float a = ReadNumber("SwayBackOnY");
            // The roll is unwound one step per update and the turn goes back with it. With a step
            // of 0.1, a roll of 0.25 goes to 0.15 and 0.05; that is less than a step, so the rest
            // attitude is set outright instead of swinging about zero.
            if (r.z >= b) {
                r.y += a;
                r.z -= b;
            } else if (r.z <= -b) {
                r.y -= a;
                r.z += b;
            } else {
                r = {r.x, kMarshyPi, 0.0f};
            }
        }
    }
    SetSoldierRotation(r);
    m_live.m_LastCursor = c;

    if (TargetHelper* pTarget = GetTargetHelper()) {
        // The helper is driven through its begin and track states from here; whatever state
        // follows means that the player has finished, by cancelling or by confirming.
        switch (pTarget->GetState()) {
        case TargetHelper::kState_Begin: pTarget->Begin(); break;
        case TargetHelper::kState_Track: pTarget->Track(); break;
        default:
            pTarget->SetInputEnabled(TargetHelper::kInput_UpDown, false);
            // A cancelled aim skips AdvanceState. Its deadline is still the 0 from
            // ReleaseControls, so WindDown waits only for the chopper's fade.
            if (pTarget->IsCancelled()) m_live.m_State = kMarshy_Withdraw;
            else Confirm();
            break;
        }
    }

    // Once the entrance clip has reached its end, its track is emptied and the base and idle clips
    // take over the pose.
    if (m_live.m_TrackPlaying[kAnim_Start] && m_live.m_TrackTime[kAnim_Start] >= m_live.m_TrackLength[kAnim_Start]) {
        // The weight has to be taken away by hand: UpdateTracks sets weights for playing tracks
        // only, so a stopped clip would keep its last one and go on shaping the pose.
        SetAnimWeight(kAnim_Start, m_live.m_TrackTime[kAnim_Start], 0.0f);
        m_live.m_TrackTime[kAnim_Start] = 0.0f;
        m_live.m_TrackSpeed[kAnim_Start] = 0.0f;
        m_live.m_TrackMode[kAnim_Start] = kTrack_PingPong;
        m_live.m_TrackLength[kAnim_Start] = 0.0f;
        m_live.m_TrackPlaying[kAnim_Start] = 0;
        m_live.m_TrackAnim[kAnim_Start] = kAnim_None;
        if (m_pSoldier) {
            // The base clip is looked up once. If the mesh lacks it, kBasePoseNone is stored,
            // which keeps later uses from searching again.
            if (m_live.m_BaseAnim == BaseMesh::kBasePoseUnknown) {
                const int32_t nBase = m_pSoldier->GetClipIndex(kMarshyBaseAnim);
                m_live.m_BaseAnim = nBase >= 0 ? nBase : BaseMesh::kBasePoseNone;
            }
            if (m_live.m_BaseAnim >= 0) m_pSoldier->SetClipWeight(m_live.m_BaseAnim, 0.0f, 1.0f);
        }
        SetTrack(kAnim_Idle, kAnim_Idle, 0.0f, kTrack_Loop, kForward);
        // SetTrack gives no weight, so the idle clip gets it here and does not have to wait for
        // the next UpdateTracks.
        SetAnimWeight(kAnim_Idle, 0.0f, 1.0f);
    }
}

// Fixes the strike when the player confirms: replay events, target, camera request, throw
// animation and slow motion are set up, and the turn clock is stopped for the rest of the strike.
void MarshyGadget::Confirm()
{
    const uint32_t uNow = GameClock();
    if (!IsSimulating()) {
        XString camera;
        ReadTweak("SuggestedReplayCam", camera);
        const int32_t nTeam = GetLive().m_TeamIndex;
        const bool bTeamText = nTeam >= 0 && static_cast<uint32_t>(nTeam) < MatchSpec::GetNumTeams() &&
                               MatchSpec::HasTeamString(static_cast<uint32_t>(nTeam));
        ReplayMan* pReplay = ReplayMan::GetInstance();
        if (pReplay && !pReplay->IsPlayingBack() && !bTeamText) {
            const XVector2f target = GetTarget();
            pReplay->AddEvent(ReplaySeg::kType_Deployed, 0, BaseCamera::ReplayCameraFromName(camera.CStr()), target.x, target.y);
            pReplay->AddEvent(ReplaySeg::kType_Strike, 0, 0, 0.0f, 0.0f);
        }
        if (BaseTurnStats* pStats = BaseTurnStats::GetInstance()) pStats->SetStartFlag(1);
    }
    const XVector2f target = GetTarget();
    // The target is copied at depth 0. Flight and blast use this copy, so the helper's later
    // movements no longer shift the strike.
    m_live.m_GrenadeTarget = {target.x, target.y, 0.0f};
    // For now this marks the start of the wind-up; UpdateWindUp sets it again when the grenade
    // leaves.
    m_live.m_ThrowTime = uNow;
    if (m_live.m_CamTypeReqId != kInvalidCameraRequestId) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_tCamTypeReqId == kInvalidCameraRequestId");
        EndRequest(m_live.m_CamTypeReqId);
    }
    if (CameraMan* pCameras = IsSimulating() ? nullptr : CameraMan::GetInstance()) m_live.m_CamTypeReqId = pCameras->RequestTarget(0);
    SetTrack(kAnim_Fire, kAnim_Fire, 0.0f, kTrack_Clamp, kForward);
    // The slow pace holds through wind-up, flight and blast until WindDown or Cleanup sets the
    // scale back to 1.
    const float fSlow = ReadNumber("SlowMotionSpeed");
    if (fSlow > 0.0f && std::isfinite(fSlow)) {
        SetTimeScale(fSlow);
    } else {
        // A scale that is no positive number would stop the game's clock or make it run wild.
        QelAssertFailed(__FILE__, __LINE__, "SlowMotionSpeed > 0");
    }
    if (BaseTurnStats* pStats = BaseTurnStats::GetInstance()) pStats->SetClockRunning(0);
    AdvanceState();
}

void MarshyGadget::UpdateWindUp()
{
    // The gadget's own position stays with the soldier here and with the grenade during the
    // flight, where GraphicalUpdate points the camera at it.
    SetPosition(m_live.m_SoldierPosition.x, m_live.m_SoldierPosition.y);
    AddActivity();
    // Each update closes a tenth of the distance: 10 units away becomes 9, then 8.1.
    FollowCursor(0.1f);
    ApplySoldierPosition();
    int32_t nWait = 0;
    ReadTweak("WaitTime", nWait);
    const uint32_t uNow = GameClock();
    // The throw comes strictly after the wait: a wind-up begun at 1000 ms with a "WaitTime" of 500
    // still waits at 1500 and throws at 1501. A negative wait counts as zero.
    if (MsAfter(m_live.m_ThrowTime, static_cast<uint32_t>(std::max(nWait, 0))) >= uNow) return;
    // The grenade sets off from the soldier's own place: a mesh's locator would make the flight,
    // and so the blast's moment, depend on whether the soldier has a drawn instance.
    m_live.m_GrenadeStart = m_live.m_SoldierPosition;
    // From here on the field holds the launch time, from which UpdateFlight works out how far the
    // grenade has come.
    m_live.m_ThrowTime = uNow;
    if (m_pGrenade) {
        // The grenade must leave the soldier's locator before it gets a position of its own.
        // Clearing the flag keeps DetachMeshes from detaching it a second time.
        if (m_bGrenadeAttached && m_pSoldier) m_pSoldier->DetachMesh(m_pGrenade);
        m_bGrenadeAttached = false;
        m_pGrenade->SetPosition(m_live.m_GrenadeStart.x, m_live.m_GrenadeStart.y, m_live.m_GrenadeStart.z);
        m_pGrenade->UpdateMeshPosition();
    }
    if (EffectsMan* pEffects = IsSimulating() ? nullptr : EffectsMan::GetInstance()) {
        // An earlier trail is destroyed first, because its id is about to be overwritten.
        DestroyTrail();
        m_nTrailEffect = pEffects->CreateParticleEffect(kTrailEffect);
        if (m_nTrailEffect >= 0) {
            pEffects->StartEffect(m_nTrailEffect);
            if (m_pGrenade) pEffects->AttachEffectToLocator(m_nTrailEffect, m_pGrenade, "Firepoint1");
        }
    }
    AdvanceState();
}

void MarshyGadget::UpdateFlight()
{
    const float T = ReadNumber("TimeToImpact");
    // A flight time that is no positive number ends the arc at once.
    float s = 1.0f;
    // The share of the flight that has passed, with "TimeToImpact" in milliseconds: 1000 ms into a
    // flight of 2000 gives 0.5.
    if (T > 0.0f && std::isfinite(T)) s = static_cast<float>(GameClock() - m_live.m_ThrowTime) / T;
    const XVector3f& a = m_live.m_GrenadeStart;
    const XVector3f& b = m_live.m_GrenadeTarget;
    XVector3f p = {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z)};
    float fSin = 0.0f;
    float fCos = 1.0f;
    QelSinCos(s * kMarshyPi, fSin, fCos);
    // Half a sine wave is laid over the straight line, adding nothing at either end and the full
    // height midway. From y = 40 to 0 with an arc height of 30, the grenade is at 20 + 30 = 50
    // when s is 0.5.
    p.y += fSin * ReadNumber("MaxArcHeight");
    // A tweak that is not finite would otherwise spread into the mesh and the gadget's own
    // position, so the target stands in for the point.
    if (!QelFinite(p)) p = b;
    if (m_pGrenade) {
        m_pGrenade->SetPosition(p.x, p.y, p.z);
        float fSpin = m_pGrenade->GetLive().m_Rotation[0] - kGrenadeSpin;
        // Keeps the angle from growing without end: -3.0 less 0.8 is -3.8, which wraps to about
        // 2.48, the same attitude.
        if (fSpin < -kMarshyPi) fSpin += kMarshyTwoPi;
        m_pGrenade->SetRotation(fSpin, m_pGrenade->GetLive().m_Rotation[1], m_pGrenade->GetLive().m_Rotation[2]);
        m_pGrenade->UpdateMeshPosition();
    }
    SetPosition(p.x, p.y);
    AddActivity();
    m_live.m_SoldierPosition.x -= kSoldierDrift;
    ApplySoldierPosition();
    // "Not above": a height tweak that is no number sets the grenade off at once.
    if (p.z > ReadNumber("ExplosionPositionOnZ")) return;
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    DestroyTrail();
    AdvanceState();
}

// Runs for a single update. The blast is placed at the confirmed target and not at the grenade's
// last position. Without a story or an explosion manager there is no blast, but the use is still
// completed and the state moves on, so the turn does not get stuck.
void MarshyGadget::Detonate()
{
    const uint32_t uStory = SensorBody::MakeStory(GetLive().m_StoryId, kStory);
    XString effect;
    ReadTweak("ExplosionEffect", effect);
    if (effect.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "ExplosionEffect != 0 && \"Explosion effect name not initialised.\"");
    ExplosionMan* pExplosions = ExplosionMan::GetInstance();
    if (pExplosions && uStory != StoryArchive::kNone)
        pExplosions->Explode({m_live.m_GrenadeTarget.x, m_live.m_GrenadeTarget.y}, uStory, effect.CStr(), true, true);
    // The story is released after Explode has used it, and also when no explosion took place.
    SensorBody::ReleaseStory(uStory);
    Complete();
    AdvanceState();
}

// Runs in each update of Recover and Withdraw, so its steps have to bear repetition; EndRequest,
// for one, does nothing for an id already cleared. Recover frees everything at once and waits for
// its deadline, while Withdraw also waits for the sound to fade and then ends the turn.
void MarshyGadget::WindDown()
{
    ShowMeshes(false);
    if (m_pSoldier) m_pSoldier->SetVisible(false);
    const bool bRecover = m_live.m_State == kMarshy_Recover;
    // A withdrawing gadget keeps its activity until the turn ender has been signalled below.
    if (bRecover) RemoveActivity();
    EndRequest(m_live.m_CamZoomReqId);
    EndRequest(m_live.m_CamTypeReqId);
    if (TargetHelper* pTarget = GetTargetHelper()) pTarget->Stop();
    // The lower bound makes the fade land on exactly 0, which the comparison further down depends
    // on.
    if (m_live.m_Fade > 0.0f) SetFade(std::max(m_live.m_Fade - kFadeOut, 0.0f));
    const uint32_t uNow = GameClock();
    if (bRecover) {
        StopChopper();
        // With uses left the next one starts at the normal pace, with nothing of this one held.
        SetTimeScale(1.0f);
        EndRequest(m_nApproachReqId);
        DestroyTrail();
        if (uNow >= m_live.m_Deadline) AdvanceState();
        return;
    }
    if (!(uNow >= m_live.m_Deadline && m_live.m_Fade == 0.0f)) return;
    if (!IsSimulating()) {
        BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance();
        // An abort already signalled is not replaced by a plain end.
        if (pEnder && pEnder->GetSignal() != kSignal_Abort) pEnder->Signal(kSignal_Done);
    }
    RemoveActivity();
    StopChopper();
    SetTimeScale(1.0f);
    AdvanceState();
}

void MarshyGadget::Cleanup(bool bStopTarget)
{
    // Reset, OnTurnEnding and OnKill come through here, in whatever state the use is. The steps
    // cope with things that were never made or are already released, so a repeated call does no
    // harm.
    RemoveActivity();
    if (TargetHelper* pTarget = GetTargetHelper(); pTarget && bStopTarget) pTarget->Stop();
    m_live.m_State = kMarshy_Ready;
    // Ping-pong mode tells ResetTracks to keep the tracks' animations; they are stopped all the
    // same.
    ResetTracks(0.0f, kTrack_PingPong);
    DetachMeshes();
    if (m_pSoldier) m_pSoldier->SetVisible(false);
    EndRequest(m_live.m_CamZoomReqId);
    EndRequest(m_live.m_CamTypeReqId);
    SetFade(0.0f);
    StopChopper();
    ShowMeshes(false);
    // Whatever way the use ended, nothing of it is left: the game runs at its normal pace and no
    // camera request or trail of the gadget is held.
    SetTimeScale(1.0f);
    EndRequest(m_nApproachReqId);
    DestroyTrail();
    // No input arrives after this until ReleaseControls links the gadget again.
    m_InputLink.Unlink();
}

// ---- The soldier ----------------------------------------------------------------------------------

void MarshyGadget::FollowCursor(float fFactor)
{
    const XVector2f c = GetCursor();
    const XVector3f& o = m_live.m_SoldierOffset;
    XVector3f& p = m_live.m_SoldierPosition;
    // The goal is the cursor plus the tweaked offset. Its height is held between both limits here;
    // the sideways limits are applied to the position after the move.
    const XVector3f goal = {o.x + c.x, std::clamp(o.y + c.y, kMinHeight, kMaxHeight), o.z + m_live.m_FollowDepth};
    float f = fFactor;
    // Slower the further the soldier has to climb or sink.
    if (!(f > 0.00001f)) f = std::max(0.12f - std::fabs(goal.y - p.y) / 200.0f * 0.07f, 0.05f);
    p = {p.x + f * (goal.x - p.x), p.y + f * (goal.y - p.y), p.z + f * (goal.z - p.z)};
    p.x = std::clamp(p.x, kMinX, kMaxX);
    p.y = std::max(p.y, kMinHeight);
    // Each step builds on the last position, so one that is no number would never recover by
    // itself; the goal replaces it.
    if (!QelFinite(p)) p = goal;
}

void MarshyGadget::ApplySoldierPosition()
{
    if (!m_pSoldier) return;
    const XVector3f& p = m_live.m_SoldierPosition;
    m_pSoldier->SetPosition(p.x, p.y, p.z);
    m_pSoldier->UpdateMeshPosition();
}

XVector3f MarshyGadget::GetSoldierRotation() const
{
    // The sway is kept in the mesh's rotation and not in the live block, so without a soldier it
    // reads as zero.
    if (!m_pSoldier) return {0.0f, 0.0f, 0.0f};
    const float* r = m_pSoldier->GetLive().m_Rotation;
    return {r[0], r[1], r[2]};
}

void MarshyGadget::SetSoldierRotation(const XVector3f& rotation)
{
    if (m_pSoldier) m_pSoldier->SetRotation(rotation.x, rotation.y, rotation.z);
}

void MarshyGadget::ShowMeshes(bool bShown)
{
    // The casts give the braced list a single element type.
    for (BaseMesh* pMesh : {static_cast<BaseMesh*>(m_pSoldier), static_cast<BaseMesh*>(m_pGrenade), static_cast<BaseMesh*>(m_pBelt),
                            static_cast<BaseMesh*>(m_pHandle), static_cast<BaseMesh*>(m_pHelmet)})
        if (pMesh) pMesh->SetVisible(bShown);
}

void MarshyGadget::AttachMeshes()
{
    const struct
    {
        BaseMesh* pMesh;
        const char* pszLocator;
    } attachments[] = {{m_pGrenade, "WeaponLocator"}, {m_pBelt, "BeltLocator"}, {m_pHandle, "WinchLocator"}, {m_pHelmet, "HatLocator"}};
    for (const auto& a : attachments) {
        if (!a.pMesh) continue;
        if (!a.pMesh->GetMeshInstance()) a.pMesh->CreateMeshInstance(kLayers);
    }
    if (m_pGrenade) {
        // The flight left the grenade at a world position and spinning. Hung on the locator it
        // needs a zero offset and rotation, or it would sit away from the soldier's hand.
        m_pGrenade->SetPosition(0.0f, 0.0f, 0.0f);
        m_pGrenade->SetRotation(0.0f, 0.0f, 0.0f);
    }
    // Meshes without a drawn instance (tests, a missing resource) have nothing to hang.
    if (m_bMeshesAttached || !m_pSoldier || !m_pSoldier->GetMeshInstance()) return;
    for (const auto& a : attachments)
        if (a.pMesh && a.pMesh->GetMeshInstance()) m_pSoldier->AttachMesh(a.pMesh, a.pszLocator, true);
    m_bMeshesAttached = true;
    // The grenade has a flag of its own because it leaves the soldier at the throw, while belt,
    // handle and helmet stay until DetachMeshes.
    m_bGrenadeAttached = m_pGrenade && m_pGrenade->GetMeshInstance();
}

void MarshyGadget::DetachMeshes()
{
    if (!m_bMeshesAttached || !m_pSoldier) return;
    for (BaseMesh* pMesh : {static_cast<BaseMesh*>(m_pBelt), static_cast<BaseMesh*>(m_pHelmet), static_cast<BaseMesh*>(m_pHandle)})
        if (pMesh) m_pSoldier->DetachMesh(pMesh);
    if (m_bGrenadeAttached && m_pGrenade) m_pSoldier->DetachMesh(m_pGrenade);
    m_bMeshesAttached = false;
    m_bGrenadeAttached = false;
}

// ---- Tracks ---------------------------------------------------------------------------------------

int32_t MarshyGadget::ClipOf(int32_t nAnim) const
{
    // Refuses kAnim_None and numbers outside the table before they index it; callers take -1 as
    // "no clip".
    if (!m_pSoldier || nAnim < kAnim_Idle || nAnim >= kAnim_None) return -1;
    return m_pSoldier->GetClipIndex(kMarshyAnimNames[nAnim]);
}

void MarshyGadget::SetAnimWeight(int32_t nAnim, float fTime, float fWeight)
{
    const int32_t nClip = ClipOf(nAnim);
    if (m_pSoldier && nClip >= 0) m_pSoldier->SetClipWeight(nClip, fTime, fWeight);
}

// Stops and rewinds the tracks. The mode also selects how much is forgotten: Start and
// ReleaseControls pass the loop mode, which empties the tracks, and Cleanup passes ping-pong.
void MarshyGadget::ResetTracks(float fSpeed, int32_t nMode)
{
    for (uint32_t i = 0; i < MarshyLive::kTracks; ++i) {
        m_live.m_TrackTime[i] = 0.0f;
        m_live.m_TrackSpeed[i] = fSpeed;
        m_live.m_TrackLength[i] = 0.0f;
        m_live.m_TrackMode[i] = nMode;
        m_live.m_TrackDirection[i] = kForward;
        m_live.m_TrackPlaying[i] = 0;
    }
    // At rest nothing plays; a cleanup keeps the animations the tracks hold.
    if (nMode == kTrack_Loop)
        for (uint32_t i = 0; i < MarshyLive::kTracks; ++i) m_live.m_TrackAnim[i] = kAnim_None;
}

// Starts an animation at normal speed. The length comes from the soldier's clip and is 0 when the
// clip is missing. uTrack is not checked and must be below kTracks; the callers use the
// animation's own number for it.
void MarshyGadget::SetTrack(uint32_t uTrack, int32_t nAnim, float fTime, int32_t nMode, int32_t nDirection)
{
    const int32_t nClip = ClipOf(nAnim);
    m_live.m_TrackAnim[uTrack] = nAnim;
    m_live.m_TrackTime[uTrack] = fTime;
    m_live.m_TrackSpeed[uTrack] = 1.0f;
    m_live.m_TrackLength[uTrack] = nClip >= 0 && m_pSoldier ? m_pSoldier->GetClipDuration(nClip) : 0.0f;
    m_live.m_TrackMode[uTrack] = nMode;
    m_live.m_TrackDirection[uTrack] = nDirection;
    m_live.m_TrackPlaying[uTrack] = 1;
}

void MarshyGadget::UpdateTracks(uint32_t uNow)
{
    // Elapsed time in seconds. If the clock has gone back, for example after a restore, it counts
    // as zero; the unsigned difference would otherwise wrap to an enormous step.
    const float fElapsed = uNow > m_live.m_LastTrackTime ? static_cast<float>(uNow - m_live.m_LastTrackTime) / 1000.0f : 0.0f;
    for (uint32_t i = 0; i < MarshyLive::kTracks; ++i) {
        if (m_live.m_TrackAnim[i] == kAnim_None || !m_live.m_TrackPlaying[i]) continue;
        const float fSpeed = m_live.m_TrackSpeed[i];
        const float fLength = m_live.m_TrackLength[i];
        const float dt = fElapsed * fSpeed;
        float& t = m_live.m_TrackTime[i];
        int32_t& nDirection = m_live.m_TrackDirection[i];
        t = nDirection == kForward ? t + dt : t - dt;
        if (fSpeed > 0.0f) {
            switch (m_live.m_TrackMode[i]) {
            case kTrack_Loop:
                // One wrap a frame is enough while a frame is shorter than the clip; a clip of no
                // length stays at its start.
                if (!(fLength > 0.0f)) t = 0.0f;
                else if (t >= fLength) t = std::fmod(t, fLength);
                else if (t < 0.0f) t = fLength + std::fmod(t, fLength);
                break;
            case kTrack_PingPong:
                // At either end the time is held at the bound and the direction turned, so the
                // next update plays the other way.
                if (t >= fLength) {
                    t = fLength;
                    nDirection = kBackward;
                } else if (t <= 0.0f) {
                    t = 0.0f;
                    nDirection = kForward;
                }
                break;
            default:
                // Only the end that the track is heading for is checked; the track keeps playing
                // there and holds the pose.
                if (nDirection == kForward && t > fLength) t = fLength;
                else if (nDirection == kBackward && t < 0.0f) t = 0.0f;
                break;
            }
        }
        // A playing track gets full weight in each update, so several can shape the pose side by
        // side, as the entrance and the swing do.
        SetAnimWeight(m_live.m_TrackAnim[i], t, 1.0f);
    }
    m_live.m_LastTrackTime = uNow;
}

// ---- Sounds, effects, cameras, activity -----------------------------------------------------------

void MarshyGadget::SetFade(float fFade)
{
    // The value is kept even when no sound is set, as in a simulation: UpdateApproach and WindDown
    // step it and wait for it, so the states' timing must not depend on the sound.
    m_live.m_Fade = fFade;
    if (!m_pChopper || IsSimulating()) return;
    if (m_live.m_FadeParameter >= 0) m_pChopper->SetParameter(m_live.m_FadeParameter, fFade);
    else m_pChopper->SetParameterByName("Fade", fFade);
}

void MarshyGadget::StopChopper()
{
    if (m_pChopper && !IsSimulating()) m_pChopper->Stop(BaseSound::kStop_KeyOff);
}

// Forgets the id even when the effects manager is gone, so later calls return at once.
void MarshyGadget::DestroyTrail()
{
    if (m_nTrailEffect < 0) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->DestroyParticleEffect(m_nTrailEffect);
    m_nTrailEffect = -1;
}

// Takes the id by reference and leaves it invalid, whether or not there was a camera manager to
// tell. That is why callers can use it without checking and call it again and again.
void MarshyGadget::EndRequest(int32_t& nReqId)
{
    if (nReqId != kInvalidCameraRequestId) {
        if (CameraMan* pCameras = CameraMan::GetInstance()) pCameras->EndRequest(nReqId);
    }
    nReqId = kInvalidCameraRequestId;
}

void MarshyGadget::AddActivity()
{
    if (!IsSimulating()) AddGadgetActivity(m_live.m_ActivityId, kActivityType);
}

void MarshyGadget::RemoveActivity()
{
    RemoveGadgetActivity(m_live.m_ActivityId);
}

// The scale belongs to the whole application and not to this gadget, so each way out of a use has
// to set it back to 1. A simulation leaves it alone.
void MarshyGadget::SetTimeScale(float fScale)
{
    if (IsSimulating()) return;
    if (QelHelp::Qel3dAppBase* pApp = CameraApp::Find()) pApp->SetTimeScale(fScale);
}

// ---- Tweaks and the target helper -----------------------------------------------------------------

float MarshyGadget::ReadNumber(const char* pszKey) const
{
    // Callers get 0 if ReadTweak writes nothing, which is why Confirm and UpdateFlight test for a
    // positive number before relying on theirs.
    float f = 0.0f;
    ReadTweak(pszKey, f);
    return f;
}

// Without a target helper the cursor reads as the origin, and the states carry on with that;
// GetTarget does the same.
XVector2f MarshyGadget::GetCursor() const
{
    const TargetHelper* pTarget = GetTargetHelper();
    return pTarget ? pTarget->GetCursor() : XVector2f{0.0f, 0.0f};
}

XVector2f MarshyGadget::GetTarget() const
{
    const TargetHelper* pTarget = GetTargetHelper();
    return pTarget ? pTarget->GetTarget() : XVector2f{0.0f, 0.0f};
}
