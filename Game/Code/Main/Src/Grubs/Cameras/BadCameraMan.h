#pragma once
// The view side of the camera system. It owns one camera of each kind, shows one at a time, and in
// every graphical pass turns the camera manager's arbitration (CameraMan.h) into camera changes:
// which camera is shown, at which distance, how a switch looks (blend, cut, copy), whether a
// shake starts. The camera manager makes it by class identifier, runs it as its child in the task
// tree and hands it every request operation in the order it was made; the view side keeps its
// own copy of the requests (20 records of type, state and value) with its own ids.
//
// Cameras by type (eCameraType, also their index): 0 local spectator, 1 free view, 2 tracking,
// 3 crop to fit, 4 target, 5 intro, 6-10 the replay cameras. A type whose class is not in the
// program is reported at Start ("A camera type has not been created!") and skipped everywhere: a
// switch to it is refused and the current camera stays.
//
// The cameras are not in the task tree: this manager starts, updates, resets and kills them. All
// of them are local cameras, so a Blend swap starts from Camera.BlendInitialSpeed while Cut and
// Copy Current show the new camera at once (Copy Current: it starts from the old one's view).
//
// Between requests the manager chooses the camera itself (BadCameraManDirector.cpp): the player's
// camera input moves the free view and zooms, and a director per shown camera follows the current
// creature, widens to crop to fit and takes the view back from the free view. After every restore
// it enters the replay view (a replay camera with slow motion) while a replay plays back, and
// leaves it otherwise. At the end of each graphical pass it composes the shown view into the
// scene's engine camera (BadCameraManView.cpp): blended after a swap, shaken, with the sound
// listener and the post-processing settings following it.
//
// Live state: the camera input record of the 13 camera channels (72 bytes), then the task flag
// (73). It is reset before each save, so a snapshot never carries a user's held keys. Everything
// else is graphical state and never feeds the simulation.

#include "Grubs/Cameras/CameraRequest.h"
#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyInput.h"

#include "app/IXResourceManagers.h"

#include "XS/XCamera.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include <cstdint>

class BaseCamera;
class CropToFitCamera;
class ReplayCamera;
class FreeViewCam;
class IntroCam;
class TargetCam;
class TrackingCamera;

inline constexpr GUID CLSID_BadCameraMan = QelMakeGuid("{D868CE39-BC68-4CA0-BE79-E031C8D8CEB6}");

enum eCameraType : uint32_t
{
    kCameraType_LocalSpectator = 0,
    kCameraType_FreeView = 1,
    kCameraType_Tracking = 2,
    kCameraType_CropToFit = 3,
    kCameraType_Target = 4,
    kCameraType_Intro = 5,
    kCameraType_ReplayLandscape = 6,
    kCameraType_ReplayZoomIn = 7,
    kCameraType_ReplayZoomOut = 8,
    kCameraType_ReplayVertigo = 9,
    kCameraType_ReplayStaticPos = 10,
    kCameraType_Num = 11,  // none
};

enum eSwapType : uint32_t
{
    kSwapType_Blend = 0,
    kSwapType_Cut = 1,
    kSwapType_CopyCurrent = 2,
    kSwapType_Num = 3,
};

// What the player may do with the camera.
enum eEnabled : uint32_t
{
    kEnabled_UserMove = 0,   // the target camera is not shown
    kEnabled_UserZoom = 1,   // no zoom request wins
    kEnabled_UserInput = 2,  // always set
    kEnabled_Num = 3,
};

// The hot-seat flags: the enter and leave messages set bits 0 and 1, which the director consumes.
enum eHotSeatFlag : uint32_t
{
    kHotSeat_Entered = 1u << 0,
    kHotSeat_Left = 1u << 1,
    kHotSeat_TeamZoomNext = 1u << 2,  // apply the team's zoom at the next entry
    kHotSeat_TeamZoomNow = 1u << 3,
};

// The camera input channels, in the record's slot order.
enum eCameraInput : uint32_t
{
    kCameraInput_Left = 0,
    kCameraInput_Right,
    kCameraInput_Up,
    kCameraInput_Down,
    kCameraInput_ZoomIn,
    kCameraInput_ZoomOut,
    kCameraInput_AxisX,
    kCameraInput_AxisY,
    kCameraInput_PointerDeltaX,
    kCameraInput_PointerDeltaY,
    kCameraInput_Centre,
    kCameraInput_MouseZoomIn,
    kCameraInput_MouseZoomOut,
    kCameraInput_Num,
};

using CameraInput = PropertyInput<kCameraInput_Num>;

struct BadCameraManLive
{
    CameraInput m_Input;
};

static_assert(sizeof(BadCameraManLive) == 72, "the view side's run is the camera input record");

// A mirrored request: the camera manager's type and value with the view side's own state.
struct ViewRequest
{
    int32_t m_eType = kRequestType_None;
    int32_t m_eState = kRequestState_New;
    uint32_t m_uValue = 0;

    bool IsActive() const { return m_eType != kRequestType_None; }
    int32_t GetIntValue() const { return static_cast<int32_t>(m_uValue); }
};

class BadCameraMan : public QelLiveLevel<BaseManager, BadCameraManLive, 72>
{
    using LiveLevel = QelLiveLevel<BaseManager, BadCameraManLive, 72>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kUpdateIntervalMs = 33;
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    // The name the view side registers as a logical input node under.
    static constexpr const char* kInputName = "BadCameraMan";

    BadCameraMan();
    ~BadCameraMan() override;

    // Makes and starts the cameras, shows the tracking camera, makes the camera actions rig and
    // registers the input node.
    void Start() override;
    // The cameras' logical updates; the target camera's pending position to the turn statistics.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The cameras' graphical updates, the mirrored requests' states, the winners acted on, the
    // player's input and the director, the shake, the pending swap and the composed view; answers 0.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    void OnKill() override;
    // The input record is reset: disabled, every value and state 0.
    void OnPreSave() override;
    // No blend, every camera reset; then the replay view is entered while a replay plays back and
    // left otherwise.
    void OnPostRestore() override;

    // ---- The camera manager's messages.
    // The first free record, as {type, state 0, value}; a full table reports "i < kMaxRequests"
    // and answers -1.
    int32_t AddZoomRequest(int32_t eZoomLevel);
    int32_t AddCameraRequest(int32_t eCameraKind);
    int32_t AddShakeRequest(float fAmount);
    // Frees the record; an id outside 0-19 or a free record is reported and changes nothing.
    void EndViewRequest(int32_t nViewId);
    // Frees every record (before a restored table is mirrored again).
    void DropAllRequests();
    void OnEnterHotSeat();
    void OnLeaveHotSeat();
    // The winning zoom level and camera kind (3: none); a shake sum other than 0 replaces the shake
    // amount and starts a new shake.
    void SetArbitrationResults(int32_t nZoomResult, int32_t nCameraResult, float fShakeSum);
    // Each acts only while its record is in progress here; the last three only for a request of the
    // target camera, which they steer.
    void AdjustZoom(int32_t nViewId, float fStep);
    void LookAt(int32_t nViewId, uint32_t uPoints, const XVector2f& point1, const XVector2f& point2,
                const XVector2f& offset, int32_t nLookAtParam, float fTime);
    void FramePosition(int32_t nViewId, const XVector2f& point, const XVector3f& params);
    void SnapTo(int32_t nViewId, const XVector3f& eye, const XVector2f& offset);
    // The tracking camera stops choosing what to follow.
    void StopTracking();

    // Keeps the scene's engine camera, copies its projection as every camera's base projection and
    // gives each camera its view.
    void SetSceneCamera(IXCamera* pSceneCamera);
    XCamera* GetSceneCamera() const { return m_pSceneCamera; }

    // ---- Cameras and switches.
    // The camera's desired distance; the tracking camera then re-frames what it follows.
    void SetZoom(uint32_t eCamera, float fDistance);
    // SetZoom with the level's distance; a level of 3 or more is reported and changes nothing.
    void ZoomToLevel(uint32_t eZoomLevel, uint32_t eCamera);
    // Nothing when to is from, unless the type is Cut; a switch to a type without a camera is
    // refused.
    void RequestSwap(uint32_t eTo, uint32_t eSwapType, uint32_t eFrom);

    uint32_t GetCurrentCameraType() const { return m_eCurrent; }
    BaseCamera* GetCurrentCamera() const { return GetCamera(m_eCurrent); }
    // The camera being blended to, else the current one.
    uint32_t GetShownCameraType() const { return m_eBlendTo != kCameraType_Num ? m_eBlendTo : m_eCurrent; }
    BaseCamera* GetShownCamera() const { return GetCamera(GetShownCameraType()); }
    static bool IsReplayType(uint32_t eCamera);
    // Null for a type without a camera; a type of 11 or more is reported.
    BaseCamera* GetCamera(uint32_t eCamera) const;
    TrackingCamera* GetTrackingCamera() const { return m_pTracking; }
    CropToFitCamera* GetCropToFitCamera() const { return m_pCropToFit; }
    FreeViewCam* GetFreeViewCam() const { return m_pFreeView; }
    TargetCam* GetTargetCam() const { return m_pTarget; }
    IntroCam* GetIntroCam() const { return m_pIntro; }
    // The replay camera of a replay type, or null.
    ReplayCamera* GetReplayCamera(uint32_t eCamera) const;
    // The zoom level nearest to the camera's desired distance (Close without a camera).
    uint32_t GetNearestZoomLevel(uint32_t eCamera) const;
    static const char* GetCameraTypeName(uint32_t eCamera);

    // An index of 3 or more is reported and reads false / changes nothing.
    bool TestEnabled(uint32_t eFlag) const;
    void SetEnabled(uint32_t eFlag, bool bEnabled);
    void SetAllEnabled(bool bEnabled);

    // ---- State the composition and the director read.
    ViewRequest GetViewRequest(int32_t nViewId) const;
    int32_t GetZoomResult() const { return m_nZoomResult; }
    int32_t GetCameraResult() const { return m_nCameraResult; }
    float GetBlendFactor() const { return m_fBlendFactor; }
    uint32_t GetBlendTo() const { return m_eBlendTo; }
    uint32_t GetCurrentReplayCamera() const { return m_eCurrentReplay; }
    bool HasPendingSwap() const { return m_PendingSwap.eTo != kCameraType_Num; }
    uint32_t GetHotSeatFlags() const { return m_uHotSeatFlags; }
    float GetShakeAmount() const { return m_fShakeAmount; }
    bool IsNewShakePending() const { return m_bNewShakePending; }
    // Seconds of the last graphical pass.
    float GetElapsed() const { return m_fElapsed; }
    // Game time before which user camera input does not take the view (kNone: no such time), and
    // the time of the last switch to or from the crop-to-fit camera: the director's.
    uint32_t GetInputIgnoreUntil() const { return m_uInputIgnoreUntil; }
    uint32_t GetLastCropSwitchTime() const { return m_uLastCropSwitchTime; }
    CameraInput& GetInput() { return m_live.m_Input; }
    const CameraInput& GetInput() const { return m_live.m_Input; }
    // The "CameraActions" rig (its clip "Shake" moves the node "Shaker"); null headless.
    IXMeshInstance* GetCameraActions() const { return m_pCameraActions; }

    // ---- The replay view.
    // Every replay camera is asked to start; the landscape replay camera is cut to when the
    // replay's impacts, blasts and deaths are many and spread wide, else the camera the shot's
    // deployment recorded (the tracking camera snapped to it).
    void EnterReplayView();
    // Cut to the tracking camera; every replay camera is asked to stop.
    void LeaveReplayView();
    bool IsReplayViewActive() const { return m_bReplayView; }

    // ---- What the player's input and the director keep.
    uint32_t GetLastUserInputTime() const { return m_uLastUserInputTime; }
    // The play of the shake clip, -1 for none.
    int32_t GetShakePlay() const { return m_nShakePlay; }

    // One message of the logical input routing: enable, disable, reset, clear pressed states, and
    // a camera channel's value or state. Other channels and values that are not finite are ignored;
    // the table from channel to slot is built from the channel names, as the aiming helpers' are.
    void HandleInput(int32_t nKind, int32_t nChannel, float fValue);

private:
    struct PendingSwap
    {
        uint32_t eTo = kCameraType_Num;
        uint32_t eType = kSwapType_Cut;
        uint32_t eFrom = kCameraType_Num;
    };

    void CreateCameras();
    // The first free record as {type, state 0, value}; -1 (reported) when none is free.
    int32_t AddRequest(int32_t eType, uint32_t uValue);
    // The record when the id names one in progress (state 2); null otherwise.
    const ViewRequest* FindInProgress(int32_t nViewId) const;
    // The target camera when the id names its request in progress.
    TargetCam* TargetOfRequest(int32_t nViewId) const;
    void ProcessRequests();
    int32_t NewRequestState(const ViewRequest& request, bool& bTargetInProgress) const;
    void ActOnCameraRequest();
    void ActOnZoomRequest();
    // The camera a zoom goes to: the current one, or the tracking camera for crop to fit.
    uint32_t ZoomCamera() const;
    // The switch itself: the new current camera (its view copied for Copy Current), the cameras'
    // active flags, the current replay camera and the pending swap.
    void SwitchTo(uint32_t eTo, uint32_t eSwapType);
    void ProcessSwap();
    // Copy Current to the camera (nothing when it is already shown).
    void SwitchToCamera(uint32_t eTo);

    // ---- The player's input and the director (BadCameraManDirector.cpp).
    // Held: enabled in the record and level 0 or 2 set; a value counts only while enabled.
    bool IsInputHeld(uint32_t eInput) const;
    float GetInputValue(uint32_t eInput) const;
    void UserControl(uint32_t uNow, uint32_t uElapsedMs);
    void UserMovement(uint32_t uNow, float fElapsedSeconds);
    void UserCentre();
    void UserZoom(uint32_t uNow, uint32_t uElapsedMs);
    // Whether the zoom direction was tapped (released within 250 ms of its press) in this pass;
    // bHeld says whether it has been held longer.
    bool TrackZoomPress(uint32_t uDirection, bool bPressed, uint32_t uNow, bool& bHeld);
    void DollyZoomCamera(BaseCamera& camera, bool bIn, uint32_t uNow, float fElapsedSeconds);
    void DirectActiveCamera(uint32_t uNow);
    void DirectTracking(uint32_t uNow, bool bTurnStarts);
    void DirectCropToFit(uint32_t uNow, bool bTurnStarts);
    void DirectFreeView(uint32_t uNow, bool bTurnStarts);
    // Tracking takes the view at a turn start: the tracking camera turns to the creature, the view
    // switches to it, its depth is put back when bRestoreDepth, and it starts tracking.
    void HandToTrackingAtTurnStart(const XVector2f& creature, bool bRestoreDepth);
    // The landscape replay camera suits replays of many impacts, blasts and deaths spread wide.
    bool LandscapeSuitsReplay() const;

    // ---- The view (BadCameraManView.cpp).
    void ShakeStep();
    void ComposeView();
    // The translation of the rig's "Shaker" node; false without a rig or node.
    bool ReadShakeOffset(XVector3f& offset) const;
    void PlaceListener() const;
    void UpdateDofTweaks(float fDistance) const;

    void RegisterInputNode();
    void UnregisterInputNode();

    QelPtr<XCamera> m_pSceneCamera;
    XCameraFrustum m_BaseProjection{};
    QelPtr<BaseCamera> m_pCamera[kCameraType_Num];
    TrackingCamera* m_pTracking = nullptr;
    CropToFitCamera* m_pCropToFit = nullptr;
    FreeViewCam* m_pFreeView = nullptr;
    TargetCam* m_pTarget = nullptr;
    IntroCam* m_pIntro = nullptr;
    uint32_t m_eCurrentReplay = kCameraType_Num;
    uint32_t m_eBlendTo = kCameraType_Num;
    float m_fBlendFactor = 1.0f;
    PendingSwap m_PendingSwap;
    float m_fElapsed = 0.0f;
    uint32_t m_uLastGraphicalTime = 0;
    uint32_t m_uInputIgnoreUntil = kNone;
    uint32_t m_uLastCropSwitchTime = 0;
    bool m_bRequestsDirty = false;
    ViewRequest m_Request[kMaxRequests];
    float m_fShakeAmount = 0.0f;
    int32_t m_nZoomResult = kNoRequestResult;
    int32_t m_nCameraResult = kNoRequestResult;
    uint32_t m_eCurrent = kCameraType_Tracking;
    bool m_abEnabled[kEnabled_Num] = {true, true, true};
    bool m_bNewShakePending = false;
    uint32_t m_uHotSeatFlags = 0;
    QelPtr<IXMeshInstance> m_pCameraActions;
    bool m_bInputRegistered = false;
    bool m_bReplayView = false;
    uint32_t m_uLastUserInputTime = 0;
    // The game time each zoom direction (0 in, 1 out) was pressed at; kNone while released.
    uint32_t m_auZoomPressTime[2] = {kNone, kNone};
    int32_t m_nShakePlay = -1;
};
