/*
 * Arbitrates between competing camera and zoom requests, sums shakes, and mirrors all of them to a
 * view-side object. Each request takes a slot in the m_live table; LogicalUpdate picks the winners
 * and passes their values on directly, while changes to requests travel as queued messages that
 * GraphicalUpdate delivers in order. m_ViewIds links each slot to the view side's own id and is
 * filled on delivery. Restoring replaces the table, after which the queue is dropped and the
 * mirror rebuilt. The script hooks use the same request calls and keep their ids in m_live.
 */
#include "Grubs/Cameras/CameraMan.h"

#include "Grubs/Cameras/BadCameraMan.h"

#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameUnit.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Value.h"
#include "XBase/QelAssert.h"

#include <cstdio>
#include <cstring>
#include <iterator>

GRUBS_IMPLEMENT_TASK_CLASS(CameraMan, BaseManager, XEntityClass, &CLSID_CameraMan);

namespace {

// Outlives the manager, so creating it again does not repeat the log line.
bool g_bNoViewSideReported = false;

// Must hold before an id indexes m_Request or m_ViewIds.
bool IsCameraRequestId(int32_t nReqId)
{
    return nReqId >= 0 && nReqId < static_cast<int32_t>(kMaxRequests);
}

// For restored fields, which may properly name no request.
bool IsCameraIdOrNone(int32_t nReqId)
{
    return nReqId == kInvalidCameraRequestId || IsCameraRequestId(nReqId);
}

CameraRequestMessage MakeCameraMessage(int32_t eKind, int32_t nReqId = kInvalidCameraRequestId)
{
    CameraRequestMessage message;
    message.m_eKind = eKind;
    message.m_ReqId = nReqId;
    return message;
}

// A look-at message: the points, the offset and the parameter, the time in seconds.
CameraRequestMessage MakeLookAtMessage(int32_t nReqId, int32_t nPoints, const XVector2f& point1, const XVector2f& point2,
                                   const XVector2f& offset, int32_t nLookAtParam, float fTime)
{
    CameraRequestMessage message = MakeCameraMessage(kCameraMsg_LookAt, nReqId);
    message.m_nPoints = nPoints;
    message.m_Point1 = point1;
    message.m_Point2 = point2;
    // m_Extra is shared between message kinds: here x and y carry the offset, for a frame message
    // it carries the parameters, and for a snap the eye. Deliver has to unpack each kind the way
    // it was packed.
    message.m_Extra = {offset.x, offset.y, 0.0f};
    message.m_nLookAtParam = nLookAtParam;
    message.m_fValue = fTime;
    return message;
}

// The look-at parameter sent when the caller gives none.
constexpr int32_t kDefaultLookAtParam = 3;

}  // namespace

CameraMan::CameraMan()
{
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
    m_live.m_ZoomWinner = m_live.m_CameraWinner = kInvalidCameraRequestId;
    m_live.m_ScriptCameraRequest = m_live.m_ScriptZoomRequest = kInvalidCameraRequestId;
    for (int32_t& nViewId : m_ViewIds) nViewId = kInvalidCameraRequestId;
    // Room for two messages per slot, such as a request and its end, before the queue has to grow.
    m_Messages.reserve(2 * kMaxRequests);
    m_pViewSide = CreateGameObjectOfKind<BadCameraMan>(CLSID_BadCameraMan);
    // The manager works on without a view side: slots are taken and winners chosen as usual, and
    // Deliver drops the messages.
    if (!m_pViewSide && !g_bNoViewSideReported) {
        g_bNoViewSideReported = true;
        LogGameInfo("CameraMan : no view side {D868CE39-BC68-4CA0-BE79-E031C8D8CEB6}; camera messages are dropped\n");
    }
}

CameraMan::~CameraMan()
{
    // Clears the pointer only while it names this object, so destroying an older manager does not
    // unregister a newer one.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void CameraMan::Start()
{
    // Done before the test for a view side, since the winners, script ids and view ids need their
    // reset in either case.
    m_live.m_ZoomWinner = m_live.m_CameraWinner = kInvalidCameraRequestId;
    m_live.m_ScriptCameraRequest = m_live.m_ScriptZoomRequest = kInvalidCameraRequestId;
    for (int32_t& nViewId : m_ViewIds) nViewId = kInvalidCameraRequestId;
    if (!m_pViewSide) return;
    m_pViewSide->Start();
    if (TaskMan* pTaskMan = TaskMan::GetInstance()) pTaskMan->AddChild(this, m_pViewSide);
}

// ---- Arbitration --------------------------------------------------------------------------------

uint32_t CameraMan::LogicalUpdate(uint32_t)
{
    const uint32_t uNow = GameClock();
    auto& requests = m_live.m_Request;
    // Winners are chosen anew in each step, so a request keeps its win only by beating the others
    // again.
    m_live.m_ZoomWinner = m_live.m_CameraWinner = kInvalidCameraRequestId;

    float fShakeSum = 0.0f;
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) {
        CameraRequest& request = requests[i];
        if (!request.IsActive()) continue;
        // 0xFFFFFFFF means no deadline. The comparison is strict: a deadline of 1000 is passed in
        // the first step whose clock reads 1001 or more.
        if (request.m_uTimeOut != 0xFFFFFFFF && request.m_uTimeOut < uNow) {
            request.m_eState = kRequestState_Finished;
            request.m_uTimeOut = 0xFFFFFFFF;
        }
        // A finished request no longer competes, but its slot stays taken until EndRequest frees
        // it.
        if (request.m_eState == kRequestState_Finished) continue;
        if (request.m_eType == kRequestType_Shake) {
            // Counted once, in the step after it was taken.
            if (request.m_eState == kRequestState_New) {
                request.m_eState = kRequestState_InProgress;
                // Shakes add up instead of competing: two new ones with amounts 0.5 and 0.25 send
                // 0.75 in this step and nothing in the next.
                fShakeSum += request.GetShakeAmount();
            }
            continue;
        }
        // Zoom and camera requests wait until they win; strictly greater, so that among equal
        // values the lowest id keeps the win.
        request.m_eState = kRequestState_Waiting;
        // A reference, so the line below updates the right winner in place; shakes have already
        // been skipped.
        int32_t& nWinner = request.m_eType == kRequestType_Zoom ? m_live.m_ZoomWinner : m_live.m_CameraWinner;
        // The value doubles as the priority. Camera requests with values 2, 5 and 5 in slots 0, 1
        // and 2 make slot 1 the winner.
        if (nWinner == kInvalidCameraRequestId || request.GetIntValue() > requests[nWinner].GetIntValue()) nWinner = i;
    }

    int32_t nZoomResult = kNoRequestResult;
    int32_t nCameraResult = kNoRequestResult;
    if (m_live.m_ZoomWinner != kInvalidCameraRequestId) {
        nZoomResult = requests[m_live.m_ZoomWinner].GetIntValue();
        // Promoted only after the scan; doing it during the scan would leave beaten candidates
        // marked as in progress.
        requests[m_live.m_ZoomWinner].m_eState = kRequestState_InProgress;
    }
    if (m_live.m_CameraWinner != kInvalidCameraRequestId) {
        nCameraResult = requests[m_live.m_CameraWinner].GetIntValue();
        requests[m_live.m_CameraWinner].m_eState = kRequestState_InProgress;
    }
    // Sent in every step, with kNoRequestResult where nobody competes. The view side gets the
    // winning values here, not slot ids.
    if (m_pViewSide) m_pViewSide->SetArbitrationResults(nZoomResult, nCameraResult, fShakeSum);
    return kUpdateIntervalMs;
}

// ---- Messages to the view side ------------------------------------------------------------------

uint32_t CameraMan::GraphicalUpdate(uint32_t)
{
    // Delivery must keep the order of queueing: a request has to reach the view side before the
    // look-ats that use its view id, and the end of an old request before a new one in the same
    // slot. Nothing called from Deliver may queue a message, since m_Messages must not grow during
    // this loop.
    for (const CameraRequestMessage& message : m_Messages) Deliver(message);
    m_Messages.clear();
    return 0;
}

// Handles the kinds in three groups: those without a slot, those that create a mirrored request,
// and those that act on one. Each group is tested before the next because it needs fewer
// preconditions.
void CameraMan::Deliver(const CameraRequestMessage& message)
{
    if (!m_pViewSide) return;
    const int32_t eKind = message.m_eKind;
    // Hot-seat messages carry no request id, so they must be handled before the id check.
    if (eKind == kCameraMsg_EnterHotSeat) return m_pViewSide->OnEnterHotSeat();
    if (eKind == kCameraMsg_LeaveHotSeat) return m_pViewSide->OnLeaveHotSeat();
    if (eKind == kCameraMsg_Ignored) return;
    // Relies on kCameraMsg_EnterHotSeat being the lowest and kCameraMsg_SnapTo the highest kind; a
    // new kind has to lie between them and get its own case.
    if (eKind < kCameraMsg_EnterHotSeat || eKind > kCameraMsg_SnapTo) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        return;
    }
    if (!IsCameraRequestId(message.m_ReqId)) {
        QelAssertFailed(__FILE__, __LINE__, "pIter->m_ReqId != ~0u");
        return;
    }
    // A reference into m_ViewIds: the three request kinds store the view side's id through it, and
    // the end of a request clears it.
    int32_t& nViewId = m_ViewIds[message.m_ReqId];
    switch (eKind) {
    case kCameraMsg_RequestCamera: nViewId = m_pViewSide->AddCameraRequest(message.m_eCameraKind); return;
    case kCameraMsg_RequestZoom: nViewId = m_pViewSide->AddZoomRequest(message.m_eZoomLevel); return;
    case kCameraMsg_RequestShake: nViewId = m_pViewSide->AddShakeRequest(message.m_fValue); return;
    default: break;
    }
    // The rest address a mirrored request; without one there is nothing to act on.
    if (nViewId == kInvalidCameraRequestId) return;
    switch (eKind) {
    case kCameraMsg_AdjustZoom: m_pViewSide->AdjustZoom(nViewId, message.m_fValue); return;
    case kCameraMsg_LookAt:
        m_pViewSide->LookAt(nViewId, static_cast<uint32_t>(message.m_nPoints), message.m_Point1, message.m_Point2,
                            {message.m_Extra.x, message.m_Extra.y}, message.m_nLookAtParam, message.m_fValue);
        return;
    case kCameraMsg_Frame: m_pViewSide->FramePosition(nViewId, message.m_Point1, message.m_Extra); return;
    case kCameraMsg_EndRequest:
        m_pViewSide->EndViewRequest(nViewId);
        // Without this, later messages for the slot would still address the ended view request.
        nViewId = kInvalidCameraRequestId;
        return;
    case kCameraMsg_SnapTo: m_pViewSide->SnapTo(nViewId, message.m_Extra, message.m_Point1); return;
    default: return;
    }
}

// ---- Requests -----------------------------------------------------------------------------------

int32_t CameraMan::TakeSlot(int32_t eType, uint32_t uValue, CameraRequestMessage message)
{
    // The lowest free slot is taken, which also matters to the arbitration, where the lower id
    // wins a tie. The message is passed by value so that the slot can be written into it before it
    // is queued.
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) {
        if (m_live.m_Request[i].IsActive()) continue;
        m_live.m_Request[i] = CameraRequest::Make(eType, uValue);
        message.m_ReqId = i;
        Queue(message);
        return i;
    }
    // With a full table nothing is stored or queued, and the caller gets the invalid id.
    QelAssertFailed(__FILE__, __LINE__, "i < kMaxRequests");
    return kInvalidCameraRequestId;
}

// The level is stored as given. It must be a valid zoom level, because IsUsableRun refuses a table
// holding any other when it is restored.
int32_t CameraMan::RequestZoom(int32_t eZoomLevel)
{
    CameraRequestMessage message = MakeCameraMessage(kCameraMsg_RequestZoom);
    message.m_eZoomLevel = eZoomLevel;
    return TakeSlot(kRequestType_Zoom, static_cast<uint32_t>(eZoomLevel), message);
}

int32_t CameraMan::RequestCamera(int32_t eCameraKind)
{
    CameraRequestMessage message = MakeCameraMessage(kCameraMsg_RequestCamera);
    message.m_eCameraKind = eCameraKind;
    return TakeSlot(kRequestType_Camera, static_cast<uint32_t>(eCameraKind), message);
}

// The slot keeps values as integers, so the amount is converted by FromFloat for the table, while
// the message carries it as a float.
int32_t CameraMan::RequestShake(float fAmount)
{
    CameraRequestMessage message = MakeCameraMessage(kCameraMsg_RequestShake);
    message.m_fValue = fAmount;
    return TakeSlot(kRequestType_Shake, CameraRequest::FromFloat(fAmount), message);
}

// Covers both an id out of range and a slot that is free, and tests the range first so that the
// table is not indexed with a bad id. The text names the caller's condition in the report.
bool CameraMan::CheckActive(int32_t nReqId, const char* pszText) const
{
    if (IsCameraRequestId(nReqId) && m_live.m_Request[nReqId].IsActive()) return true;
    QelAssertFailed(__FILE__, __LINE__, pszText);
    return false;
}

// The slot is free at once, but the view side learns of it at the next GraphicalUpdate. A new
// request may take the slot in between; the queue's order keeps the two apart.
void CameraMan::EndRequest(int32_t nReqId)
{
    if (!CheckActive(nReqId, "m_Ld.m_Request[uReqId].IsActive()")) return;
    m_live.m_Request[nReqId] = CameraRequest::Free();
    Queue(MakeCameraMessage(kCameraMsg_EndRequest, nReqId));
}

// Works for any active zoom request, winner or not. The step goes to the view side alone: the
// value in the table, and with it the arbitration, stays as it was.
void CameraMan::AdjustZoom(int32_t nReqId, float fStep)
{
    if (!CheckActive(nReqId, "IsActive()")) return;
    if (m_live.m_Request[nReqId].m_eType != kRequestType_Zoom) {
        QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_Request[uReqId].GetType() == kRequestType_Zoom");
        return;
    }
    CameraRequestMessage message = MakeCameraMessage(kCameraMsg_AdjustZoom, nReqId);
    message.m_fValue = fStep;
    Queue(message);
}

// Tells who won in the last LogicalUpdate, so a new request cannot steer the camera before a step
// has run. The look-at, frame and snap calls of any other request are dropped silently and not
// kept for later.
bool CameraMan::IsCameraWinner(int32_t nReqId) const
{
    return IsCameraRequestId(nReqId) && nReqId == m_live.m_CameraWinner;
}

void CameraMan::RequestLookAtPosition(int32_t nReqId, const XVector2f& point, float fTime)
{
    if (!IsCameraWinner(nReqId)) return;
    Queue(MakeLookAtMessage(nReqId, 1, point, {}, {}, kDefaultLookAtParam, fTime));
}

void CameraMan::RequestLookAtPositionWithOffset(int32_t nReqId, const XVector2f& point, const XVector2f& offset,
                                                int32_t nLookAtParam, float fTime)
{
    if (!IsCameraWinner(nReqId)) return;
    // A negative parameter is sent as 0, not as the default that the calls without a parameter
    // use.
    Queue(MakeLookAtMessage(nReqId, 1, point, {}, offset, nLookAtParam < 0 ? 0 : nLookAtParam, fTime));
}

void CameraMan::RequestLookAtPositions(int32_t nReqId, const XVector2f& point1, const XVector2f& point2, float fTime)
{
    if (!IsCameraWinner(nReqId)) return;
    Queue(MakeLookAtMessage(nReqId, 2, point1, point2, {}, kDefaultLookAtParam, fTime));
}

void CameraMan::RequestFramePosition(int32_t nReqId, const XVector2f& point, const XVector3f& params)
{
    if (!IsCameraWinner(nReqId)) return;
    CameraRequestMessage message = MakeCameraMessage(kCameraMsg_Frame, nReqId);
    message.m_Point1 = point;
    message.m_Extra = params;
    Queue(message);
}

void CameraMan::RequestSnapTo(int32_t nReqId, const XVector3f& eye, const XVector2f& lookAtOffset)
{
    if (!IsCameraWinner(nReqId)) return;
    CameraRequestMessage message = MakeCameraMessage(kCameraMsg_SnapTo, nReqId);
    // The eye needs three coordinates, so it travels in m_Extra and the two-dimensional look-at
    // offset in m_Point1.
    message.m_Point1 = lookAtOffset;
    message.m_Extra = eye;
    Queue(message);
}

// Waiting behind a stronger request counts as in progress. A request still new does not, so the
// answer is false until the first LogicalUpdate after it was made.
bool CameraMan::IsRequestInProgress(int32_t nReqId)
{
    if (!CheckActive(nReqId, "IsActive()")) return false;
    const int32_t eState = m_live.m_Request[nReqId].m_eState;
    return eState == kRequestState_Waiting || eState == kRequestState_InProgress;
}

// Asking has an effect: the first question starts the countdown, and LogicalUpdate marks the
// request finished once it has run out. Asked first at clock 5000, the deadline is 5000 +
// kFinishTimeOutMs, and further questions do not push it back. A bad or free id answers true, so a
// caller that polls does not wait forever.
bool CameraMan::IsRequestFinished(int32_t nReqId)
{
    if (!CheckActive(nReqId, "IsActive()")) return true;
    CameraRequest& request = m_live.m_Request[nReqId];
    // The state is tested too, because LogicalUpdate clears the deadline on finishing and a later
    // question would otherwise set a new one.
    if (request.m_uTimeOut == 0xFFFFFFFF && request.m_eState != kRequestState_Finished)
        request.m_uTimeOut = GameClock() + kFinishTimeOutMs;
    return request.m_eState == kRequestState_Finished;
}

void CameraMan::OnEnterHotSeat()
{
    Queue(MakeCameraMessage(kCameraMsg_EnterHotSeat));
}

void CameraMan::OnLeaveHotSeat()
{
    Queue(MakeCameraMessage(kCameraMsg_LeaveHotSeat));
}

// Bypasses the queue, as SetSceneCamera does, and so takes effect ahead of messages still waiting
// for GraphicalUpdate.
void CameraMan::StopTracking()
{
    if (m_pViewSide) m_pViewSide->StopTracking();
}

void CameraMan::SetSceneCamera(IXCamera* pSceneCamera)
{
    if (m_pViewSide) m_pViewSide->SetSceneCamera(pSceneCamera);
}

// Returns a copy, and a free request for an id out of range, so the caller needs no check of its
// own.
CameraRequest CameraMan::GetRequest(int32_t nReqId) const
{
    return IsCameraRequestId(nReqId) ? m_live.m_Request[nReqId] : CameraRequest::Free();
}

// Stays invalid between taking a slot and the GraphicalUpdate that delivers the request.
int32_t CameraMan::GetViewId(int32_t nReqId) const
{
    return IsCameraRequestId(nReqId) ? m_ViewIds[nReqId] : kInvalidCameraRequestId;
}

// ---- Saved state --------------------------------------------------------------------------------

bool CameraMan::IsUsableRun(const CameraManLive& run)
{
    for (uint32_t i = 0; i < kMaxRequests; ++i) {
        const CameraRequest& request = run.m_Request[i];
        // Relies on kRequestType_Zoom being the first type and kRequestType_None the last; None is
        // accepted, since free slots are part of a normal table.
        if (request.m_eType < kRequestType_Zoom || request.m_eType > kRequestType_None) return false;
        if (request.m_eState < kRequestState_New || request.m_eState >= kRequestState_Num) return false;
        const int32_t nValue = request.GetIntValue();
        if (request.m_eType == kRequestType_Zoom && (nValue < 0 || nValue >= kRequestTypeZoom_Num)) return false;
        if (request.m_eType == kRequestType_Camera && (nValue < 0 || nValue >= kRequestTypeCamera_Num)) return false;
    }
    // Only the range is checked. A script id that names a free slot passes here and is caught by
    // CheckActive when it is used.
    return IsCameraIdOrNone(run.m_ZoomWinner) && IsCameraIdOrNone(run.m_CameraWinner) && IsCameraIdOrNone(run.m_ScriptCameraRequest) &&
           IsCameraIdOrNone(run.m_ScriptZoomRequest);
}

// The run comes from replays and peers: one whose types, states, values or ids the manager would
// never make is refused whole, leaving the table as it was.
uint32_t CameraMan::RestoreLiveData(const uint8_t* pIn)
{
    // A null pointer skips the check and is left to the base class.
    if (pIn) {
        CameraManLive run;
        // Copied into a local first: the bytes need not be aligned for the struct, and m_live
        // stays untouched until the run has been accepted.
        std::memcpy(&run, pIn, sizeof run);
        if (!IsUsableRun(run)) {
            QelAssertFailed(__FILE__, __LINE__, "IsUsableRun(run) && \"CameraMan: refused a restored request table\"");
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

void CameraMan::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    // The queued messages refer to slots of the table just replaced and would act on whatever
    // requests occupy them now.
    m_Messages.clear();
    MirrorTable();
}

// Rebuilds the view side from the table alone, so its requests are all dropped first to avoid
// duplicates. Look-ats, zoom steps and snaps are not in the table and are not repeated. Finished
// requests are mirrored as well, as they still hold their slots.
void CameraMan::MirrorTable()
{
    for (int32_t& nViewId : m_ViewIds) nViewId = kInvalidCameraRequestId;
    if (!m_pViewSide) return;
    m_pViewSide->DropAllRequests();
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) {
        const CameraRequest& request = m_live.m_Request[i];
        switch (request.m_eType) {
        case kRequestType_Zoom: m_ViewIds[i] = m_pViewSide->AddZoomRequest(request.GetIntValue()); break;
        case kRequestType_Camera: m_ViewIds[i] = m_pViewSide->AddCameraRequest(request.GetIntValue()); break;
        case kRequestType_Shake: m_ViewIds[i] = m_pViewSide->AddShakeRequest(request.GetShakeAmount()); break;
        // Free slots keep the invalid view id set above, so messages for them find nothing to act
        // on.
        default: break;
        }
    }
}

// ---- Script hooks -------------------------------------------------------------------------------

void CameraMan::SetCinematicBars(bool bOn)
{
    // The bars are display only, so a simulating run leaves the HUD alone.
    if (IsSimulating()) return;
    if (HudMan* pHud = HudMan::GetInstance()) pHud->ShowComponent(kHudComponent_EfmvBars, bOn, false);
}

void CameraMan::SetGameActionsBlocked(bool bBlocked)
{
    if (bBlocked) {
        UserMan::BlockGameInput();
    } else {
        UserMan::UnblockGameInput();
    }
}

// Meant to be polled: a script repeats the call until request_finished is true. The first locking
// call makes a new request, which is not yet in progress, so it answers false; once LogicalUpdate
// has seen the request, the next call answers true. Unlocking is answered true at once.
HRESULT CameraMan::ScriptLockCameraHook(QelScript::Stack& stack)
{
    static const uint32_t c_uLockCamera = QelScript::HashName("lock_camera");
    static const uint32_t c_uRequestFinished = QelScript::HashName("request_finished");
    bool bLock = false;
    const HRESULT hr = stack[c_uLockCamera].GetBool(bLock);
    if (XFAILED(hr)) return hr;

    // References into m_live, so that new and cleared ids are part of the saved state.
    int32_t& nCamera = m_live.m_ScriptCameraRequest;
    int32_t& nZoom = m_live.m_ScriptZoomRequest;
    bool bResult = true;
    if (!bLock) {
        // The zoom is ended without a warning when there is none, because a script may lock the
        // camera and never set a target.
        if (nZoom != kInvalidCameraRequestId) {
            EndRequest(nZoom);
            nZoom = kInvalidCameraRequestId;
        }
        if (nCamera == kInvalidCameraRequestId) {
            LogGameInfo("ScriptLockCamera : +++ WARNING +++\n\tattempting to withdraw target camera request with an invalid "
                "request id\n");
        } else {
            SetCinematicBars(false);
            EndRequest(nCamera);
            nCamera = kInvalidCameraRequestId;
        }
    } else {
        // The request is made once; repeated locking calls find its id and only ask for progress.
        if (nCamera == kInvalidCameraRequestId) {
            SetCinematicBars(true);
            nCamera = RequestCamera(kRequestTypeCamera_Target);
        }
        // If no slot was to be had, the result stays true and the script is not kept waiting.
        if (nCamera != kInvalidCameraRequestId) bResult = IsRequestInProgress(nCamera);
    }
    // Input is blocked only once the camera request is in progress, whereas an unlocking call
    // always releases it.
    if (bResult) SetGameActionsBlocked(bLock);
    stack[c_uRequestFinished].SetBool(bResult);
    return S_OK;
}

HRESULT CameraMan::ScriptSetCameraTargetHook(QelScript::Stack& stack)
{
    static const uint32_t c_uX = QelScript::HashName("x");
    static const uint32_t c_uY = QelScript::HashName("y");
    static const uint32_t c_uZoom = QelScript::HashName("zoom");
    static const uint32_t c_uTime = QelScript::HashName("time");
    float x = 0.0f, y = 0.0f, fTime = 0.0f;
    uint32_t uZoom = 0;
    // All four parameters are read before anything is changed, so a missing one leaves the camera
    // and the zoom as they were.
    HRESULT hr = stack[c_uX].GetFloat(x);
    if (XSUCCEEDED(hr)) hr = stack[c_uY].GetFloat(y);
    if (XSUCCEEDED(hr)) hr = stack[c_uZoom].GetUint(uZoom);
    if (XSUCCEEDED(hr)) hr = stack[c_uTime].GetFloat(fTime);
    if (XFAILED(hr)) return hr;

    int32_t& nCamera = m_live.m_ScriptCameraRequest;
    // The id is tested first, because IsRequestInProgress would report an invalid one as an error,
    // while a script that has not locked the camera just gets the warning.
    if (nCamera == kInvalidCameraRequestId || !IsRequestInProgress(nCamera)) {
        LogGameInfo("ScriptSetCameraTarget : +++ WARNING +++\n\tattempt to set camera pos without first locking/requesting "
            "the target camera\n");
        return S_OK;
    }
    // Dropped if the script's request is waiting behind another camera; the zoom below is
    // requested all the same.
    RequestLookAtPosition(nCamera, {x, y}, fTime);
    int32_t& nZoom = m_live.m_ScriptZoomRequest;
    // The old zoom is ended before the new one is taken, so the script holds at most one zoom
    // slot.
    if (nZoom != kInvalidCameraRequestId) EndRequest(nZoom);
    // 0 is Close, 1 is Mid and anything larger, such as 7, is Far, so the level is in range
    // whatever the script passes.
    nZoom = RequestZoom(uZoom > 1 ? kRequestTypeZoom_Far : static_cast<int32_t>(uZoom));
    return S_OK;
}

// Shows nothing: the call succeeds or fails with reading the text parameter.
HRESULT CameraMan::ScriptPrintTextHook(QelScript::Stack& stack)
{
    static const uint32_t c_uDebugText = QelScript::HashName("DebugText");
    QelScript::Text text;
    return stack[c_uDebugText].GetText(text);
}

HRESULT CameraMan::ScriptPrintValueHook(QelScript::Stack& stack)
{
    static const uint32_t c_uDebugText = QelScript::HashName("DebugText");
    static const uint32_t c_uValue = QelScript::HashName("Value");
    QelScript::Text text;
    float fValue = 0.0f;
    HRESULT hr = stack[c_uDebugText].GetText(text);
    if (XSUCCEEDED(hr)) hr = stack[c_uValue].GetFloat(fValue);
    if (XFAILED(hr)) return hr;
    // A debug aid: formatted, and shown nowhere.
    (void)FormatDebugValue(text.CStr(), fValue);
    return S_OK;
}

// Replaces the first "%f" by hand instead of using the script's text as a format, where other
// specifiers would read arguments that do not exist. "speed %f" with 1.5 becomes "speed 1.500000";
// a second "%f" stays as it is, and null text counts as empty.
std::string CameraMan::FormatDebugValue(const char* pszText, float fValue)
{
    std::string text = pszText ? pszText : "";
    const size_t nAt = text.find("%f");
    if (nAt == std::string::npos) return text;
    // The largest float prints as 39 digits, a point and six decimals, 47 characters with a sign,
    // so the buffer holds every value.
    char szValue[64];
    std::snprintf(szValue, sizeof szValue, "%f", static_cast<double>(fValue));
    return text.replace(nAt, 2, szValue);
}

HRESULT CameraMan::ScriptLockCameraHookThunk(QelScript::Stack& stack)
{
    // Lists the names that ScriptLockCameraHook looks up, the result included; the two must be
    // changed together, and the same goes for the thunks below.
    static const uint32_t c_names[] = {QelScript::HashName("lock_camera"), QelScript::HashName("request_finished")};
    return CallFlowScriptHook(stack, "ScriptLockCameraHookThunk", "CameraMan", c_names, std::size(c_names),
                              &CameraMan::ScriptLockCameraHook);
}

HRESULT CameraMan::ScriptSetCameraTargetHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("x"), QelScript::HashName("y"), QelScript::HashName("zoom"),
                                       QelScript::HashName("time")};
    return CallFlowScriptHook(stack, "ScriptSetCameraTargetHookThunk", "CameraMan", c_names, std::size(c_names),
                              &CameraMan::ScriptSetCameraTargetHook);
}

HRESULT CameraMan::ScriptPrintTextHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("DebugText")};
    return CallFlowScriptHook(stack, "ScriptPrintTextHookThunk", "CameraMan", c_names, std::size(c_names),
                              &CameraMan::ScriptPrintTextHook);
}

HRESULT CameraMan::ScriptPrintValueHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {QelScript::HashName("DebugText"), QelScript::HashName("Value")};
    return CallFlowScriptHook(stack, "ScriptPrintValueHookThunk", "CameraMan", c_names, std::size(c_names),
                              &CameraMan::ScriptPrintValueHook);
}
