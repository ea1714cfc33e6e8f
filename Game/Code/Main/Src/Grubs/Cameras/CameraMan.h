#pragma once
// The one entry point through which the game asks for camera behaviour. Game code never moves a
// camera: it takes a numbered request (a zoom level, a camera, a shake), polls it and ends it.
// The manager keeps the requests in a table of 20 that is part of the live state, arbitrates it
// once per logical step and hands every change, in the order it was made, to the view side
// (BadCameraMan.h), which acts on it in the graphical pass. The manager makes the view side by its
// class identifier and runs it as its child in the task tree; without that class (a test that does
// not register it) the manager works alone: requests, arbitration and queries are the same, and
// the messages are dropped.
//
// Arbitration: among active requests that are not finished, the largest zoom value and the
// largest camera value win (ties: the lowest id), and become InProgress; the losers are Waiting
// and win again when the winner ends. A request whose time-out has passed is Finished. A shake
// counts once, in the step after it was taken, and the step's shakes reach the view side as one
// shake of their sum; its slot stays taken until it is ended.
//
// Ids: 0-19; kInvalidCameraRequestId (-1) names none and is what a full table answers. Ending or
// asking about an id that is not an active request is reported and changes nothing. The table,
// the two winners and the two ids the script hooks hold are the live run (336 bytes, then the task
// object's flag); a restored run is refused whole unless its types, states, values and ids are
// ones the manager makes. The view side's ids and the message queue stay outside the run: after a
// restore the view side drops its requests and the whole table is mirrored again.
//
// "Now" is GameClock (the AI's test clock while it simulates). Take, end and poll requests from
// logical code: IsRequestFinished writes the table.

#include "Grubs/Cameras/CameraRequest.h"
#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>
#include <string>
#include <vector>

class BadCameraMan;
class IXCamera;

namespace QelScript {
class Stack;
}

inline constexpr GUID CLSID_CameraMan = QelMakeGuid("{B3D27EF6-27FA-43D6-894F-59AE496D3046}");

struct CameraManLive
{
    PropertyArray<CameraRequest, kMaxRequests> m_Request;
    int32_t m_ZoomWinner;
    int32_t m_CameraWinner;
    int32_t m_ScriptCameraRequest;  // held by the lock-camera hook
    int32_t m_ScriptZoomRequest;    // held by the set-camera-target hook
};

static_assert(sizeof(CameraManLive) == 336, "the camera manager's run is the table and four ids");

class CameraMan : public QelLiveLevel<BaseManager, CameraManLive, 336>
{
    using LiveLevel = QelLiveLevel<BaseManager, CameraManLive, 336>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kUpdateIntervalMs = 33;
    // How long a request that nothing acts on is waited for, from the first IsRequestFinished.
    static constexpr uint32_t kFinishTimeOutMs = 6000;

    // Every record free; the view side made by its class identifier (logged once when there is no
    // such class).
    CameraMan();
    ~CameraMan() override;

    static CameraMan* GetInstance() { return c_pTheInstance; }

    // No winners, no script requests, no view ids; the view side started as this manager's child
    // in the task tree.
    void Start() override;
    // Arbitration; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // Hands the queued messages to the view side in order and empties the queue; answers 0.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    void OnPostRestore() override;

    // ---- Requests. Each takes the lowest free slot and answers its id; a full table reports
    // "i < kMaxRequests" and answers kInvalidCameraRequestId.
    int32_t RequestZoom(int32_t eZoomLevel);
    int32_t RequestCamera(int32_t eCameraKind);
    int32_t RequestTarget(int32_t eCameraKind) { return RequestCamera(eCameraKind); }
    int32_t RequestShake(float fAmount);
    void EndRequest(int32_t nReqId);
    // Moves the shown camera along its depth by the step while the zoom request is in progress
    // (the request's level is unchanged).
    void AdjustZoom(int32_t nReqId, float fStep);
    void ChangeZoom(int32_t nReqId, float fStep) { AdjustZoom(nReqId, fStep); }

    // Target camera steering: each is queued only when the id is the camera winner.
    void RequestLookAtPosition(int32_t nReqId, const XVector2f& point, float fTime);
    // A negative look-at parameter is sent as 0.
    void RequestLookAtPositionWithOffset(int32_t nReqId, const XVector2f& point, const XVector2f& offset,
                                         int32_t nLookAtParam, float fTime);
    void RequestLookAtPositions(int32_t nReqId, const XVector2f& point1, const XVector2f& point2, float fTime);
    void RequestFramePosition(int32_t nReqId, const XVector2f& point, const XVector3f& params);
    void RequestSnapTo(int32_t nReqId, const XVector3f& eye, const XVector2f& lookAtOffset);

    // Waiting or InProgress.
    bool IsRequestInProgress(int32_t nReqId);
    // Finished. The first question about a request that has no time-out and is not finished sets
    // its time-out to now + 6000 ms. An id that names no request answers true.
    bool IsRequestFinished(int32_t nReqId);

    void OnEnterHotSeat();
    void OnLeaveHotSeat();
    // The tracking camera stops choosing what to follow.
    void StopTracking();
    void SetSceneCamera(IXCamera* pSceneCamera);

    // ---- State, for the view side's owner and for tests.
    // The record of an id (a free record for an id outside the table).
    CameraRequest GetRequest(int32_t nReqId) const;
    int32_t GetZoomWinner() const { return m_live.m_ZoomWinner; }
    int32_t GetCameraWinner() const { return m_live.m_CameraWinner; }
    int32_t GetScriptCameraRequest() const { return m_live.m_ScriptCameraRequest; }
    int32_t GetScriptZoomRequest() const { return m_live.m_ScriptZoomRequest; }
    BadCameraMan* GetViewSide() const { return m_pViewSide; }
    // The view side's id of the request (-1 when it has none).
    int32_t GetViewId(int32_t nReqId) const;
    uint32_t GetQueuedMessageCount() const { return static_cast<uint32_t>(m_Messages.size()); }

    // ---- Script hooks. Each thunk attaches the hook's names and calls it on the instance; without
    // one it reports "<thunk> : *** FAILURE ***\n...there is no CameraMan instance\n".
    // "lock_camera" (bool) -> "request_finished" (bool).
    HRESULT ScriptLockCameraHook(QelScript::Stack& stack);
    // "x", "y" (floats), "zoom" (unsigned), "time" (float).
    HRESULT ScriptSetCameraTargetHook(QelScript::Stack& stack);
    // "DebugText" (text); debug aids that show nothing.
    HRESULT ScriptPrintTextHook(QelScript::Stack& stack);
    // "DebugText" (text), "Value" (float).
    HRESULT ScriptPrintValueHook(QelScript::Stack& stack);
    static HRESULT ScriptLockCameraHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptSetCameraTargetHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptPrintTextHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptPrintValueHookThunk(QelScript::Stack& stack);
    // The text with its first literal "%f" replaced by the value as "%f" formats it; the text is
    // never a format.
    static std::string FormatDebugValue(const char* pszText, float fValue);

private:
    int32_t TakeSlot(int32_t eType, uint32_t uValue, CameraRequestMessage message);
    // Whether the id names an active request; otherwise the text is reported.
    bool CheckActive(int32_t nReqId, const char* pszText) const;
    bool IsCameraWinner(int32_t nReqId) const;
    void Queue(const CameraRequestMessage& message) { m_Messages.push_back(message); }
    void Deliver(const CameraRequestMessage& message);
    // The view side's copy of every active request, made anew.
    void MirrorTable();
    static bool IsUsableRun(const CameraManLive& run);
    // The cinematic bars of the HUD (unless the AI simulates) and the players' game actions.
    static void SetCinematicBars(bool bOn);
    static void SetGameActionsBlocked(bool bBlocked);

    static inline CameraMan* c_pTheInstance = nullptr;

    QelPtr<BadCameraMan> m_pViewSide;
    int32_t m_ViewIds[kMaxRequests];
    std::vector<CameraRequestMessage> m_Messages;
};
