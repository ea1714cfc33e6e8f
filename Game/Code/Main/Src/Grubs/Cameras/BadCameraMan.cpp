/*
 * Chooses and drives the game's view from one camera object per type, a table of view requests and
 * the user's input. Requests are added and ended by id; SetArbitrationResults stores the winning
 * zoom and camera and the shake sum, and GraphicalUpdate acts on them. A switch has two steps:
 * SwitchTo changes the current camera at once and records a pending swap, then ProcessSwap turns
 * that into a blend target and factor before the view is composed. Start creates the cameras and
 * registers the input node, so it has to run before the passes.
 */
#include "Grubs/Cameras/BadCameraMan.h"

#include "Grubs/Cameras/BaseCamera.h"
#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/CropToFitCamera.h"
#include "Grubs/Cameras/FreeViewCam.h"
#include "Grubs/Cameras/IntroCam.h"
#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Cameras/LocalSpectatorCam.h"
#include "Grubs/Cameras/LogicalCamera.h"
#include "Grubs/Cameras/ReplayLandscapeCam.h"
#include "Grubs/Cameras/ReplayStaticPosCam.h"
#include "Grubs/Cameras/ReplayZoomCam.h"
#include "Grubs/Cameras/TargetCam.h"
#include "Grubs/Cameras/TrackingCamera.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <algorithm>

GRUBS_IMPLEMENT_TASK_CLASS(BadCameraMan, BaseManager, XEntityClass, &CLSID_BadCameraMan);

namespace {

// Indexed directly by camera type, so the order must follow the kCameraType_ values, as must the
// class table below.
const char* const kCameraTypeNames[kCameraType_Num] = {
    "Local Spectator", "Free View",      "Tracking",        "Crop To Fit",    "Target",           "Intro",
    "Replay Landscape", "Replay Zoom In", "Replay Zoom Out", "Replay Vertigo", "Replay Static Pos"};

// The class of each camera type; the three zoom replay types are one class in three modes.
const GUID kCameraClasses[kCameraType_Num] = {
    CLSID_LocalSpectatorCam,
    CLSID_FreeViewCam,
    CLSID_TrackingCamera,
    CLSID_CropToFitCamera,
    CLSID_TargetCam,
    CLSID_IntroCam,
    CLSID_ReplayLandscapeCam,
    CLSID_ReplayZoomCam,
    CLSID_ReplayZoomCam,
    CLSID_ReplayZoomCam,
    CLSID_ReplayStaticPosCam,
};

// The logical input channels of the record's slots.
const char* const kCameraChannelNames[kCameraInput_Num] = {
    "CameraLeft",    "CameraRight",   "CameraUp",          "CameraDown",         "CameraZoomIn",
    "CameraZoomOut", "CameraAxisX",   "CameraAxisY",       "PointerDeltaX",      "PointerDeltaY",
    "CameraCentre",  "CameraMouseZoomIn", "CameraMouseZoomOut"};

// Built at the first call instead of at program start, then shared by every later call.
HelperChannels& CameraChannels()
{
    static HelperChannels s_channels(kCameraChannelNames);
    return s_channels;
}

// The starting value 1 is also the factor of a cut, so it serves as the default if the setting
// does not replace it.
float ReadBlendInitialSpeed()
{
    float fSpeed = 1.0f;
    CameraHelpers::ReadCameraFloat(fSpeed, "BlendInitialSpeed");
    return fSpeed;
}

}  // namespace

BadCameraMan::BadCameraMan() = default;

// Does nothing when OnKill has already unregistered the node, since m_bInputRegistered is then
// false.
BadCameraMan::~BadCameraMan()
{
    UnregisterInputNode();
}

// kCameraType_Num, the value used for "no camera", falls outside the table and gives "None".
const char* BadCameraMan::GetCameraTypeName(uint32_t eCamera)
{
    return eCamera < kCameraType_Num ? kCameraTypeNames[eCamera] : "None";
}

// Relies on the replay types being consecutive in the enum, from ReplayLandscape to
// ReplayStaticPos; a new replay type must be placed between them.
bool BadCameraMan::IsReplayType(uint32_t eCamera)
{
    return eCamera >= kCameraType_ReplayLandscape && eCamera <= kCameraType_ReplayStaticPos;
}

// Can return nullptr for a valid type too, when its camera could not be created, so callers test
// the result.
BaseCamera* BadCameraMan::GetCamera(uint32_t eCamera) const
{
    if (eCamera < kCameraType_Num) return m_pCamera[eCamera];
    QelAssertFailed(__FILE__, __LINE__, "eCamera < kCameraType_Num");
    return nullptr;
}

// ---- Life -----------------------------------------------------------------------------------------

void BadCameraMan::CreateCameras()
{
    // A camera that cannot be created is reported and its slot stays null, while the loop goes on
    // with the others. That is why later walks over m_pCamera test each entry.
    for (uint32_t eCamera = 0; eCamera < kCameraType_Num; ++eCamera) {
        m_pCamera[eCamera] = CreateGameObjectOfKind<BaseCamera>(kCameraClasses[eCamera]);
        if (m_pCamera[eCamera]) continue;
        char text[96];
        QelSnprintf(text, sizeof text, "A camera type has not been created! (%s)", kCameraTypeNames[eCamera]);
        QelAssertFailed(__FILE__, __LINE__, text);
    }
    // Casts down only after the class check, so a slot holding another kind of camera gives a null
    // member pointer instead of a wrong cast.
    auto typed = [this](uint32_t eCamera, const QelClass& kind) -> BaseCamera* {
        return BaseCamera::IsOfKind(m_pCamera[eCamera], kind) ? static_cast<BaseCamera*>(m_pCamera[eCamera]) : nullptr;
    };
    m_pTracking = static_cast<TrackingCamera*>(typed(kCameraType_Tracking, TrackingCamera::c_class));
    m_pCropToFit = static_cast<CropToFitCamera*>(typed(kCameraType_CropToFit, CropToFitCamera::c_class));
    m_pFreeView = static_cast<FreeViewCam*>(typed(kCameraType_FreeView, FreeViewCam::c_class));
    m_pTarget = static_cast<TargetCam*>(typed(kCameraType_Target, TargetCam::c_class));
    m_pIntro = static_cast<IntroCam*>(typed(kCameraType_Intro, IntroCam::c_class));

    // The landscape replay starts from the intro's view over the landscape, the others from the
    // tracking camera's.
    for (uint32_t eCamera = kCameraType_ReplayLandscape; eCamera <= kCameraType_ReplayStaticPos; ++eCamera) {
        ReplayCamera* pReplay = GetReplayCamera(eCamera);
        if (!pReplay) continue;
        BaseCamera* pDuplicate = eCamera == kCameraType_ReplayLandscape ? static_cast<BaseCamera*>(m_pIntro)
                                                                        : static_cast<BaseCamera*>(m_pTracking);
        if (pDuplicate) pReplay->SetDuplicate(pDuplicate);
    }
    // The zoom replays share one class and differ only by this mode, so each object must be told
    // which of the three it plays.
    const uint32_t kZoomTypes[3][2] = {{kCameraType_ReplayZoomIn, ReplayZoomCam::kType_ZoomIn},
                                       {kCameraType_ReplayZoomOut, ReplayZoomCam::kType_ZoomOut},
                                       {kCameraType_ReplayVertigo, ReplayZoomCam::kType_Vertigo}};
    for (const auto& [eCamera, eType] : kZoomTypes)
        if (BaseCamera::IsOfKind(m_pCamera[eCamera], ReplayZoomCam::c_class))
            static_cast<ReplayZoomCam*>(static_cast<BaseCamera*>(m_pCamera[eCamera]))->SetType(eType);
}

// The range test comes first and also keeps the index inside m_pCamera, as replay types are all
// below kCameraType_Num.
ReplayCamera* BadCameraMan::GetReplayCamera(uint32_t eCamera) const
{
    if (!IsReplayType(eCamera) || !BaseCamera::IsOfKind(m_pCamera[eCamera], ReplayCamera::c_class)) return nullptr;
    return static_cast<ReplayCamera*>(static_cast<BaseCamera*>(m_pCamera[eCamera]));
}

void BadCameraMan::Start()
{
    CreateCameras();
    for (const QelPtr<BaseCamera>& pCamera : m_pCamera)
        if (pCamera) pCamera->Start();
    m_fShakeAmount = 0.0f;
    m_bNewShakePending = false;
    m_bRequestsDirty = true;
    // Set directly instead of through RequestSwap, so no pending swap, view copy or blend results
    // from starting.
    m_eCurrent = kCameraType_Tracking;
    SetAllEnabled(true);
    // Arms the team zoom for the next hot seat; OnEnterHotSeat turns this bit into
    // kHotSeat_TeamZoomNow.
    m_uHotSeatFlags |= kHotSeat_TeamZoomNext;
    m_fBlendFactor = 1.0f;
    // kCameraType_Num stands for "none" here, in m_eCurrentReplay and in the pending swap's source
    // check.
    m_eBlendTo = kCameraType_Num;
    m_eCurrentReplay = kCameraType_Num;
    m_PendingSwap = PendingSwap();
    m_fElapsed = 0.0f;
    m_uLastCropSwitchTime = 0;
    m_uLastGraphicalTime = 0;
    m_uInputIgnoreUntil = kNone;
    m_bReplayView = false;
    m_uLastUserInputTime = 0;
    m_auZoomPressTime[0] = m_auZoomPressTime[1] = kNone;
    m_nShakePlay = -1;

    m_pCameraActions = nullptr;
    // A missing rig is reported but does not stop the start, so m_pCameraActions may be null
    // afterwards.
    if (XFAILED(CameraApp::CreateRig("CameraActions", m_pCameraActions)))
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes) && \"Failed to create camera actions mesh\"");
    // Done last, so that the cameras exist and the fields have their start values before input can
    // arrive through the link.
    RegisterInputNode();
}

void BadCameraMan::OnKill()
{
    for (const QelPtr<BaseCamera>& pCamera : m_pCamera)
        if (pCamera) pCamera->OnKill();
    UnregisterInputNode();
}

void BadCameraMan::OnPreSave()
{
    // Drops input held at the moment of saving, so that it cannot come back as still held after a
    // restore.
    m_live.m_Input.Reset();
}

void BadCameraMan::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // A blend is not resumed after a restore: factor 1 with no blend target is the same resting
    // state that Start sets.
    m_fBlendFactor = 1.0f;
    m_eBlendTo = kCameraType_Num;
    m_uLastCropSwitchTime = 0;
    for (const QelPtr<BaseCamera>& pCamera : m_pCamera)
        if (pCamera) pCamera->OnPostRestore();
    // Whether the replay view applies is decided afresh from the replay manager's present state.
    const ReplayMan* pReplay = ReplayMan::GetInstance();
    if (pReplay && pReplay->IsPlayingBack())
        EnterReplayView();
    else
        LeaveReplayView();
}

// ---- Input ----------------------------------------------------------------------------------------

void BadCameraMan::RegisterInputNode()
{
    // Removes an earlier registration first, so calling this twice still leaves a single node and
    // link.
    UnregisterInputNode();
    // The handler receives this object's address as an integer, so the registration must end
    // before the object is destroyed.
    Linker::Register(kInputName, 0, &HelperInputHandler<BadCameraMan>, reinterpret_cast<uintptr_t>(this));
    Linker::Link(kInputName, LogicalGuiInput::kNode_CameraMan, 0);
    m_bInputRegistered = true;
}

// The linker must not keep the address of a view side that goes.
void BadCameraMan::UnregisterInputNode()
{
    // Both OnKill and the destructor come through here; the flag lets the second call return
    // without touching the linker.
    if (!m_bInputRegistered) return;
    m_bInputRegistered = false;
    Linker::UnlinkByName(kInputName, LogicalGuiInput::kNode_CameraMan, 0);
    Linker::Unregister(kInputName, 0);
}

void BadCameraMan::HandleInput(int32_t nKind, int32_t nChannel, float fValue)
{
    // Nobody steers the view in a computer's turn; the node still passes the computer's input on
    // to the creature below it.
    if (IsCurrentTeamAI()) return;
    ApplyHelperEvent(m_live.m_Input, CameraChannels(), HelperEvent{nKind, nChannel, fValue});
}

// ---- Passes ---------------------------------------------------------------------------------------

uint32_t BadCameraMan::LogicalUpdate(uint32_t uGameClock)
{
    // All cameras are updated, not just the current one, so a camera being switched to is already
    // up to date.
    for (const QelPtr<BaseCamera>& pCamera : m_pCamera)
        if (pCamera) pCamera->LogicalUpdate(uGameClock);
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The logical pass reports the target camera's pending position, whereas GraphicalUpdate
    // reports where the scene camera is.
    if (pTurn && m_pTarget) pTurn->SetSecondPosition(m_pTarget->GetPendingPosition());
    return kUpdateIntervalMs;
}

// The order of steps matters: cameras update, request states are refreshed, the winners are acted
// on, user control and shake follow, and the pending swap is settled just before the view is
// composed.
uint32_t BadCameraMan::GraphicalUpdate(uint32_t uGraphicalClock)
{
    for (const QelPtr<BaseCamera>& pCamera : m_pCamera)
        if (pCamera) pCamera->GraphicalUpdate(uGraphicalClock);
    // Unsigned subtraction stays right when the clock wraps: a clock of 16 after a last value of
    // 4294967280 gives 32 ms.
    const uint32_t uElapsedMs = uGraphicalClock - m_uLastGraphicalTime;
    // Milliseconds to seconds, so 16 ms becomes 0.016.
    m_fElapsed = static_cast<float>(uElapsedMs) * 0.001f;
    m_uLastGraphicalTime = uGraphicalClock;

    // The intro is looked at in every pass because it goes from not started to playing to finished
    // without any request changing.
    const bool bChanged = m_bRequestsDirty || m_nCameraResult == kRequestTypeCamera_Intro;
    // Cleared before the work starts, so a request added or ended later in this pass marks the
    // next one.
    m_bRequestsDirty = false;
    ProcessRequests();
    BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (pTurn && m_pSceneCamera) pTurn->SetSecondPosition(m_pSceneCamera->GetPosition());
    if (bChanged) {
        // The camera request goes first because it can change m_eCurrent, and the zoom is then
        // applied to the camera that results.
        ActOnCameraRequest();
        ActOnZoomRequest();
        // A result outside the zoom levels means no zoom request has won, and the user gets the
        // zoom back.
        SetEnabled(kEnabled_UserZoom, m_nZoomResult < 0 || m_nZoomResult >= kRequestTypeZoom_Num);
        // Reads m_eCurrent after the requests were acted on, so a switch to the target camera
        // blocks user movement in the same pass.
        SetEnabled(kEnabled_UserMove, m_eCurrent != kCameraType_Target);
    }
    const uint32_t uNow = GameClock();
    UserControl(uNow, uElapsedMs);
    DirectActiveCamera(uNow);
    ShakeStep();
    ProcessSwap();
    ComposeView();
    // These two bits last for one graphical pass after entering; clearing them at the end lets all
    // the steps above see them.
    if (m_uHotSeatFlags & kHotSeat_Entered) m_uHotSeatFlags &= ~(kHotSeat_Entered | kHotSeat_TeamZoomNow);
    return 0;
}

// ---- Mirrored requests ----------------------------------------------------------------------------

int32_t BadCameraMan::AddRequest(int32_t eType, uint32_t uValue)
{
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) {
        if (m_Request[i].IsActive()) continue;
        m_Request[i] = {eType, kRequestState_New, uValue};
        m_bRequestsDirty = true;
        return i;
    }
    QelAssertFailed(__FILE__, __LINE__, "i < kMaxRequests");
    return kInvalidCameraRequestId;
}

int32_t BadCameraMan::AddZoomRequest(int32_t eZoomLevel)
{
    return AddRequest(kRequestType_Zoom, static_cast<uint32_t>(eZoomLevel));
}

int32_t BadCameraMan::AddCameraRequest(int32_t eCameraKind)
{
    return AddRequest(kRequestType_Camera, static_cast<uint32_t>(eCameraKind));
}

int32_t BadCameraMan::AddShakeRequest(float fAmount)
{
    // The value field is a uint32_t, so the amount is stored through FromFloat, not cast to an
    // integer.
    return AddRequest(kRequestType_Shake, CameraRequest::FromFloat(fAmount));
}

// A full table hands out -1, which a later end would free as a record outside the table: ids
// are checked.
void BadCameraMan::EndViewRequest(int32_t nViewId)
{
    if (nViewId < 0 || nViewId >= static_cast<int32_t>(kMaxRequests)) {
        QelAssertFailed(__FILE__, __LINE__, "tId < kMaxRequests");
        return;
    }
    if (!m_Request[nViewId].IsActive()) {
        QelAssertFailed(__FILE__, __LINE__, "m_Gd.m_Request[tId].IsActive()");
        return;
    }
    // A default record counts as free, which is what AddRequest looks for.
    m_Request[nViewId] = ViewRequest();
    m_bRequestsDirty = true;
}

// Ids handed out earlier name no active request after this, so ending one of them is reported.
void BadCameraMan::DropAllRequests()
{
    for (ViewRequest& request : m_Request) request = ViewRequest();
    m_bRequestsDirty = true;
}

// Returns a copy; an id outside the table quietly gives an empty record, without the report that
// EndViewRequest makes.
ViewRequest BadCameraMan::GetViewRequest(int32_t nViewId) const
{
    return nViewId >= 0 && nViewId < static_cast<int32_t>(kMaxRequests) ? m_Request[nViewId] : ViewRequest();
}

// The pointer leads into the request table, so use it at once: ending the request or dropping all
// of them resets the record behind it.
const ViewRequest* BadCameraMan::FindInProgress(int32_t nViewId) const
{
    if (nViewId < 0 || nViewId >= static_cast<int32_t>(kMaxRequests)) return nullptr;
    const ViewRequest& request = m_Request[nViewId];
    return request.IsActive() && request.m_eState == kRequestState_InProgress ? &request : nullptr;
}

// The gate for LookAt, FramePosition and SnapTo: a caller steers the target camera only while its
// own target request is in progress, and is otherwise ignored without a report.
TargetCam* BadCameraMan::TargetOfRequest(int32_t nViewId) const
{
    const ViewRequest* pRequest = FindInProgress(nViewId);
    if (!pRequest || pRequest->m_eType != kRequestType_Camera || pRequest->GetIntValue() != kRequestTypeCamera_Target)
        return nullptr;
    return m_pTarget;
}

// Derives the state from the arbitration results, so a request can fall back from in progress to
// new when another wins. With m_nZoomResult at 2, two requests for level 2 are both in progress
// and one for level 1 is new. bTargetInProgress carries the single target place from one request
// to the next.
int32_t BadCameraMan::NewRequestState(const ViewRequest& request, bool& bTargetInProgress) const
{
    switch (request.m_eType) {
    case kRequestType_Zoom:
        return request.GetIntValue() == m_nZoomResult ? kRequestState_InProgress : kRequestState_New;
    case kRequestType_Camera:
        if (request.GetIntValue() != m_nCameraResult) return kRequestState_New;
        if (request.GetIntValue() == kRequestTypeCamera_Target) {
            // Of equal target requests only one is in progress.
            if (request.m_eState == kRequestState_InProgress) return kRequestState_InProgress;
            if (bTargetInProgress) return kRequestState_New;
            bTargetInProgress = true;
            return kRequestState_InProgress;
        }
        if (request.GetIntValue() == kRequestTypeCamera_Intro)
            return m_pIntro && m_pIntro->TestFlag(kIntroFlag_Finished) ? kRequestState_Finished : kRequestState_InProgress;
        return kRequestState_InProgress;
    // Shakes are summed, so one never has to wait for another.
    case kRequestType_Shake: return kRequestState_InProgress;
    default:
        QelAssertFailed(__FILE__, __LINE__, "BadCameraMan::GraphicUpdate_ProcessRequests() - Unhandled kRequestType_");
        return request.m_eState;
    }
}

// Two walks are needed to keep the target place with its holder. If slots 1 and 4 both ask for the
// target camera and 4 has it, the first walk finds that out, so slot 1 stays new. With a single
// walk slot 1 would also be set in progress. Once 4 is ended, the first waiting slot takes over.
void BadCameraMan::ProcessRequests()
{
    uint32_t uTargetsInProgress = 0;
    for (const ViewRequest& request : m_Request)
        if (request.m_eType == kRequestType_Camera && request.GetIntValue() == kRequestTypeCamera_Target &&
            request.m_eState == kRequestState_InProgress)
            ++uTargetsInProgress;
    const bool bTargetCamInProgress = uTargetsInProgress > 0;
    if (uTargetsInProgress > 1) QelAssertFailed(__FILE__, __LINE__, "bTargetCamInProgress == false");

    bool bTargetInProgress = bTargetCamInProgress;
    // A finished request is skipped, so it stays finished until its owner ends it.
    for (ViewRequest& request : m_Request)
        if (request.IsActive() && request.m_eState != kRequestState_Finished)
            request.m_eState = NewRequestState(request, bTargetInProgress);
}

// ---- Acting on the winners ------------------------------------------------------------------------

uint32_t BadCameraMan::ZoomCamera() const
{
    // During crop to fit the zoom distance goes to the tracking camera; every other camera takes
    // it itself.
    return m_eCurrent == kCameraType_CropToFit ? kCameraType_Tracking : m_eCurrent;
}

void BadCameraMan::ActOnZoomRequest()
{
    if (m_nZoomResult < 0 || m_nZoomResult >= kRequestTypeZoom_Num) return;
    // Puts the zoom factor back to 1 so that the distance alone sets the view. In crop to fit this
    // touches the crop camera, while the distance goes to the tracking camera.
    if (BaseCamera* pCurrent = GetCurrentCamera()) pCurrent->SetDesiredZoom(1.0f);
    SetZoom(ZoomCamera(), CameraHelpers::GetZoomDistance(static_cast<uint32_t>(m_nZoomResult)));
}

void BadCameraMan::ActOnCameraRequest()
{
    switch (m_nCameraResult) {
    case kRequestTypeCamera_Target:
        // CopyCurrent starts the target camera from the present view, and the request's owner then
        // moves it from there.
        if (m_eCurrent != kCameraType_Target) RequestSwap(kCameraType_Target, kSwapType_CopyCurrent, m_eCurrent);
        return;
    case kRequestTypeCamera_Intro:
        if (!m_pIntro) return;
        // The intro has been started in an earlier pass, so it must not start again; if another
        // camera became current meanwhile, the view blends back to it.
        if (m_pIntro->TestFlag(kIntroFlag_Playing) || m_pIntro->TestFlag(kIntroFlag_Finished)) {
            if (m_eCurrent != kCameraType_Intro) RequestSwap(kCameraType_Intro, kSwapType_Blend, m_eCurrent);
            return;
        }
        m_pIntro->StartIntro();
        // A cut goes through RequestSwap even when the intro camera is already current.
        RequestSwap(kCameraType_Intro, kSwapType_Cut, m_eCurrent);
        return;
    case kRequestTypeCamera_IntroStatic:
        if (!m_pIntro) return;
        m_pIntro->PoseAtIntroStart();
        RequestSwap(kCameraType_Intro, kSwapType_Cut, m_eCurrent);
        return;
    // With no winner, only the cameras that requests bring in are left. A camera such as Free View
    // stays current.
    case kNoRequestResult:
        if (m_eCurrent == kCameraType_Target || m_eCurrent == kCameraType_Intro)
            RequestSwap(kCameraType_Tracking, kSwapType_CopyCurrent, m_eCurrent);
        return;
    default: QelAssertFailed(__FILE__, __LINE__, "BadCameraMan::ActOnRequest() - Unknown kRequestTypeCamera_"); return;
    }
}

// Zooming sets the desired z of the camera. The tracking camera has to aim at what it follows
// again after its distance changes.
void BadCameraMan::SetZoom(uint32_t eCamera, float fDistance)
{
    BaseCamera* pCamera = GetCamera(eCamera);
    if (!pCamera) return;
    pCamera->SetDesiredPositionZ(fDistance);
    if (eCamera == kCameraType_Tracking && m_pTracking) m_pTracking->LookAtFollowed();
}

void BadCameraMan::ZoomToLevel(uint32_t eZoomLevel, uint32_t eCamera)
{
    if (eZoomLevel >= kRequestTypeZoom_Num) {
        QelAssertFailed(__FILE__, __LINE__, "ZoomTypeEnum < kZoomType_Num");
        return;
    }
    SetZoom(eCamera, CameraHelpers::GetZoomDistance(eZoomLevel));
}

uint32_t BadCameraMan::GetNearestZoomLevel(uint32_t eCamera) const
{
    const BaseCamera* pCamera = GetCamera(eCamera);
    // A camera that does not exist counts as being at the close level.
    return pCamera ? CameraHelpers::GetNearestZoomLevel(pCamera->GetDesiredPosition().z) : uint32_t{kRequestTypeZoom_Close};
}

// ---- Switches -------------------------------------------------------------------------------------

void BadCameraMan::RequestSwap(uint32_t eTo, uint32_t eSwapType, uint32_t eFrom)
{
    // A switch to the same camera is pointless except for a cut, which still has to bring the
    // blend factor to 1 in ProcessSwap.
    if (eTo == eFrom && eSwapType != kSwapType_Cut) return;
    // SwitchTo uses the new camera without testing it, so a type without a camera is turned away
    // here and the current camera stays.
    if (!GetCamera(eTo)) return;
    SwitchTo(eTo, eSwapType);
}

void BadCameraMan::SwitchToCamera(uint32_t eTo)
{
    RequestSwap(eTo, kSwapType_CopyCurrent, m_eCurrent);
}

void BadCameraMan::SwitchTo(uint32_t eTo, uint32_t eSwapType)
{
    // Must be read before m_eCurrent is overwritten, as both the copy and the pending swap need
    // the old camera.
    const uint32_t eFrom = m_eCurrent;
    BaseCamera* pOld = m_pCamera[eFrom];
    BaseCamera* pNew = m_pCamera[eTo];
    m_eCurrent = eTo;
    if (eSwapType == kSwapType_CopyCurrent) {
        if (eTo == kCameraType_Intro) QelAssertFailed(__FILE__, __LINE__, "eToCamera != kCameraType_Intro");
        // The view is copied before the cameras change their active state, so the new one becomes
        // active already in place.
        if (pOld && pOld != pNew) BaseCamera::CopyViewFrom(*pOld, *pNew);
    }
    // Leaves exactly one camera active.
    for (uint32_t eCamera = 0; eCamera < kCameraType_Num; ++eCamera)
        if (m_pCamera[eCamera]) m_pCamera[eCamera]->SetActive(eCamera == eTo);
    m_eCurrentReplay = IsReplayType(eTo) ? eTo : kCameraType_Num;
    // Replaces a swap that has not been processed yet: Tracking to Target to Free View within one
    // pass leaves only the swap from Target to Free View.
    m_PendingSwap = {eTo, eSwapType, eFrom};
}

void BadCameraMan::ProcessSwap()
{
    if (!HasPendingSwap()) return;
    // Taken before m_eBlendTo changes below, because the factor test needs the camera shown up to
    // now.
    const uint32_t eShown = m_eBlendTo != kCameraType_Num ? m_eBlendTo : m_eCurrent;
    const BaseCamera* pTo = m_pCamera[m_PendingSwap.eTo];
    const BaseCamera* pFrom = m_PendingSwap.eFrom < kCameraType_Num ? m_pCamera[m_PendingSwap.eFrom] : nullptr;
    const BaseCamera* pShown = m_pCamera[eShown];
    // A local camera becomes the blend target and a logical one clears it, but a switch between
    // two logical cameras leaves the target alone.
    if (!(BaseCamera::IsOfKind(pFrom, LogicalCamera::c_class) && BaseCamera::IsOfKind(pTo, LogicalCamera::c_class)))
        m_eBlendTo = BaseCamera::IsOfKind(pTo, LocalCamera::c_class) ? m_PendingSwap.eTo : kCameraType_Num;
    // Skips just one case: neither side of the swap is local while a local camera is shown. The
    // blend under way then keeps its factor.
    if (BaseCamera::IsOfKind(pTo, LocalCamera::c_class) || BaseCamera::IsOfKind(pFrom, LocalCamera::c_class) ||
        !BaseCamera::IsOfKind(pShown, LocalCamera::c_class)) {
        switch (m_PendingSwap.eType) {
        // Only a blend starts from the configured value; a cut and a copied view both use 1.
        case kSwapType_Blend: m_fBlendFactor = ReadBlendInitialSpeed(); break;
        case kSwapType_Cut:
        case kSwapType_CopyCurrent: m_fBlendFactor = 1.0f; break;
        default: QelAssertFailed(__FILE__, __LINE__, "SwapTo() - Unknown camera swap type!"); break;
        }
    }
    // Empties the record so that the next pass does not set the factor again.
    m_PendingSwap = PendingSwap();
}

// ---- Messages -------------------------------------------------------------------------------------

void BadCameraMan::OnEnterHotSeat()
{
    // Moves the one-shot bit from "next" to "now"; GraphicalUpdate clears "now" at the end of its
    // pass, so later entries have no team zoom until "next" is set again.
    if (m_uHotSeatFlags & kHotSeat_TeamZoomNext) {
        m_uHotSeatFlags &= ~kHotSeat_TeamZoomNext;
        m_uHotSeatFlags |= kHotSeat_TeamZoomNow;
    }
    m_uHotSeatFlags |= kHotSeat_Entered;
    m_live.m_Input.Strip();
}

void BadCameraMan::OnLeaveHotSeat()
{
    m_uHotSeatFlags |= kHotSeat_Left;
    m_live.m_Input.Strip();
}

void BadCameraMan::SetArbitrationResults(int32_t nZoomResult, int32_t nCameraResult, float fShakeSum)
{
    m_nZoomResult = nZoomResult;
    m_nCameraResult = nCameraResult;
    // A zero sum leaves the earlier shake amount as it is, and any other sum replaces it without
    // adding to it.
    if (fShakeSum == 0.0f) return;
    m_fShakeAmount = fShakeSum;
    m_bNewShakePending = true;
}

// Works on the shown camera, which may differ from the current one, and adds to its desired z: at
// 300, a step of -50 asks for 250. A request that is not an in-progress zoom is ignored.
void BadCameraMan::AdjustZoom(int32_t nViewId, float fStep)
{
    const ViewRequest* pRequest = FindInProgress(nViewId);
    if (!pRequest || pRequest->m_eType != kRequestType_Zoom) return;
    if (BaseCamera* pShown = GetShownCamera()) pShown->SetDesiredPositionZ(pShown->GetDesiredPosition().z + fStep);
}

void BadCameraMan::LookAt(int32_t nViewId, uint32_t uPoints, const XVector2f& point1, const XVector2f& point2,
                          const XVector2f& offset, int32_t nLookAtParam, float fTime)
{
    TargetCam* pTarget = TargetOfRequest(nViewId);
    if (!pTarget) return;
    const XVector2f points[2] = {point1, point2};
    // Caps the count at the two points passed in, so a request for 5 frames 2 and does not read
    // past the array.
    pTarget->FramePoints(points, std::min<uint32_t>(uPoints, 2), fTime, nLookAtParam, offset);
}

void BadCameraMan::FramePosition(int32_t nViewId, const XVector2f& point, const XVector3f& params)
{
    if (TargetCam* pTarget = TargetOfRequest(nViewId)) pTarget->KeepInView(point, params.x, params.y, params.z);
}

void BadCameraMan::SnapTo(int32_t nViewId, const XVector3f& eye, const XVector2f& offset)
{
    if (TargetCam* pTarget = TargetOfRequest(nViewId)) pTarget->PlaceAt(eye, offset);
}

void BadCameraMan::StopTracking()
{
    // Clears the flag only; the tracking camera can remain the current one.
    if (m_pTracking) m_pTracking->SetFlag(kTrackingFlag_Enabled, false);
}

void BadCameraMan::SetSceneCamera(IXCamera* pSceneCamera)
{
    // Null, or an object that is not an XCamera, leaves no scene camera, and the cameras keep
    // their views and projection.
    m_pSceneCamera = QelDynamicCast<XCamera>(pSceneCamera);
    if (!m_pSceneCamera) return;
    // Filled before the loop, which passes its address to each camera.
    m_BaseProjection = m_pSceneCamera->GetFrustum();
    for (const QelPtr<BaseCamera>& pCamera : m_pCamera) {
        if (!pCamera) continue;
        // Every camera starts from the scene camera's view, so whichever is current begins where
        // the scene was seen from.
        BaseCamera::CopyViewFromXCamera(*pCamera, *m_pSceneCamera);
        pCamera->SetBaseProjection(&m_BaseProjection);
    }
}

// ---- Enabled flags --------------------------------------------------------------------------------

bool BadCameraMan::TestEnabled(uint32_t eFlag) const
{
    // An unknown flag is reported and counts as disabled.
    if (eFlag < kEnabled_Num) return m_abEnabled[eFlag];
    QelAssertFailed(__FILE__, __LINE__, "eFlag < kEnabled_Num");
    return false;
}

void BadCameraMan::SetEnabled(uint32_t eFlag, bool bEnabled)
{
    if (eFlag < kEnabled_Num) {
        m_abEnabled[eFlag] = bEnabled;
        return;
    }
    QelAssertFailed(__FILE__, __LINE__, "eFlag < kEnabled_Num");
}

void BadCameraMan::SetAllEnabled(bool bEnabled)
{
    for (bool& bFlag : m_abEnabled) bFlag = bEnabled;
}
