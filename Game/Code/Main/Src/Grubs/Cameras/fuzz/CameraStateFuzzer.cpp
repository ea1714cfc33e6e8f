// Restores the camera manager's, the view side's and its cameras' live runs from any bytes, as
// replays and peers hand them over (the input's first 337 bytes for the manager, the next 73 for
// the view side, then 29 for a local camera, 29 for the tracking camera and 93 for a logical
// camera; a short input is filled up with zeros), then plays the rest of the input as a sequence
// of operations on the real view side through the camera manager: requests and their ends,
// look-at, frame and snap-to requests, zoom steps, hot seats, input events of any channel and
// value (the camera channels registered among others), logical and graphical passes over a
// landscape with activities. The seeds are runs the classes wrote themselves.

#include "CameraFuzzWorld.h"

#include "Grubs/Cameras/BadCameraMan.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Cameras/LogicalCamera.h"
#include "Grubs/Cameras/TrackingCamera.h"
#include "Grubs/World/ActivityMan.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kManRun = 337;
constexpr size_t kViewRun = 73;
constexpr size_t kLocalRun = 29;
constexpr size_t kLogicalRun = 93;
constexpr size_t kRuns = kManRun + kViewRun + 2 * kLocalRun + kLogicalRun;
// One operation: its kind, then three parameters.
constexpr size_t kOpBytes = 13;

// The parameters of one operation.
struct Op
{
    uint8_t uKind;
    int32_t nA;
    float fB;
    float fC;
};

Op ReadOp(const uint8_t* p)
{
    Op op{};
    op.uKind = p[0];
    std::memcpy(&op.nA, p + 1, 4);
    std::memcpy(&op.fB, p + 5, 4);
    std::memcpy(&op.fC, p + 9, 4);
    return op;
}

std::string WriteOp(uint8_t uKind, int32_t nA, float fB, float fC)
{
    std::string bytes(kOpBytes, '\0');
    bytes[0] = static_cast<char>(uKind);
    std::memcpy(&bytes[1], &nA, 4);
    std::memcpy(&bytes[5], &fB, 4);
    std::memcpy(&bytes[9], &fC, 4);
    return bytes;
}

// The logical id the operation names: any of -1 to 20.
int32_t RequestIdOf(int32_t nA)
{
    return static_cast<int32_t>(static_cast<uint32_t>(nA) % (kMaxRequests + 2)) - 1;
}

void Play(CameraMan& man, BadCameraMan& view, ActivityMan& activities, const Op& op, uint32_t& uNow)
{
    const int32_t nId = RequestIdOf(op.nA);
    switch (op.uKind % 14) {
    case 0: man.RequestZoom(op.nA); break;
    case 1: man.RequestCamera(op.nA); break;
    case 2: man.RequestShake(op.fB); break;
    case 3: man.EndRequest(nId); break;
    case 4: man.RequestLookAtPositionWithOffset(nId, {op.fB, op.fC}, {op.fC, op.fB}, op.nA, op.fB); break;
    case 5: man.RequestLookAtPositions(nId, {op.fB, 250.0f}, {op.fC, 250.0f}, op.fC); break;
    case 6: man.RequestFramePosition(nId, {op.fB, op.fC}, {op.fB, op.fC, op.fB}); break;
    case 7: man.RequestSnapTo(nId, {op.fB, op.fC, op.fB}, {op.fC, op.fB}); break;
    case 8: man.AdjustZoom(nId, op.fB); break;
    case 9: op.nA & 1 ? man.OnEnterHotSeat() : man.OnLeaveHotSeat(); break;
    case 10: view.HandleInput(static_cast<int8_t>(op.nA & 0xFF), op.nA >> 8, op.fB); break;
    case 11: {
        const uint32_t uOwner = static_cast<uint32_t>(op.nA) % 4;
        const int32_t nActivity = activities.AddActivity(TheCameraFuzzWorld().owners[uOwner]->GetHandle());
        activities.SetActivityType(nActivity, static_cast<int32_t>(static_cast<uint32_t>(op.nA >> 8) % kInterest_Max));
        break;
    }
    case 12: activities.RemoveActivity(static_cast<int32_t>(static_cast<uint32_t>(op.nA) % 64)); break;
    default:
        // A step: the manager's and the view side's passes, as the tree runs them.
        uNow += 33 * (1 + static_cast<uint32_t>(op.nA) % 4);
        TheCameraFuzzWorld().taskMan->SetTime(uNow);
        man.LogicalUpdate(uNow);
        view.LogicalUpdate(uNow);
        man.GraphicalUpdate(uNow);
        view.GraphicalUpdate(uNow);
        break;
    }
}

void CheckView(const CameraMan& man, const BadCameraMan& view)
{
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) {
        const int32_t nViewId = man.GetViewId(i);
        QelFuzzRequire(nViewId >= kInvalidCameraRequestId && nViewId < static_cast<int32_t>(kMaxRequests),
                       "a view id is -1 or names a mirrored record");
        const ViewRequest request = view.GetViewRequest(i);
        QelFuzzRequire(request.m_eState >= kRequestState_New && request.m_eState < kRequestState_Num,
                       "a mirrored state is one the view side makes");
    }
    QelFuzzRequire(view.GetCurrentCamera() != nullptr, "the current camera exists");
    QelFuzzRequire(view.GetBlendFactor() >= 0.0f && view.GetBlendFactor() <= 1.0f, "the blend factor stays in [0, 1]");
    const uint32_t eShown = view.GetShownCameraType();
    QelFuzzRequire(eShown < kCameraType_Num && view.GetCamera(eShown) != nullptr, "the shown camera exists");
}

// Runs written by the classes: a busy table with every kind of request, the view side after a
// hot seat and a camera key, queued components, a tracking camera following an activity and a
// moving view; then a few operations.
std::string CameraFuzzSeed(bool bArbitrated)
{
    QelPtr<ActivityMan> activities = MakeCameraObject<ActivityMan>();
    activities->Start();
    activities->SetActivityType(activities->AddActivity(TheCameraFuzzWorld().owners[1]->GetHandle()), kInterest_High);
    QelPtr<CameraMan> man = MakeCameraObject<CameraMan>();
    man->Start();
    BadCameraMan* view = man->GetViewSide();
    man->RequestZoom(kRequestTypeZoom_Far);
    man->RequestZoom(kRequestTypeZoom_Close);
    const int32_t nTarget = man->RequestCamera(kRequestTypeCamera_Target);
    man->RequestCamera(kRequestTypeCamera_Intro);
    man->RequestShake(2.5f);
    man->EndRequest(man->RequestShake(1.0f));
    man->OnEnterHotSeat();
    view->HandleInput(kInputMessage_Focus, 0, 0.0f);
    if (bArbitrated) {
        man->LogicalUpdate(0);
        man->GraphicalUpdate(0);
        view->GraphicalUpdate(0);
        man->IsRequestFinished(nTarget);
    }
    QelPtr<LocalCamera> local = MakeCameraObject<LocalCamera>();
    local->Start();
    local->QueueDesiredPositionX(300.0f);
    local->QueueDesiredLookAtY(120.0f);
    QelPtr<TrackingCamera> tracking = MakeCameraObject<TrackingCamera>();
    tracking->Start();
    tracking->StartTracking();
    tracking->QueueDesiredLookAtX(350.0f);
    tracking->LogicalUpdate(33);
    QelPtr<LogicalCamera> logical = MakeCameraObject<LogicalCamera>();
    logical->Start();
    logical->SetPosition(500, 200, 300);
    logical->SetDesiredPosition({600, 250, 600});
    logical->SetLookAt(500, 200, 0);
    logical->SetDesiredLookAt({650, 260, 0});
    logical->SetProjection({-0.4f, 0.4f, -0.25f, 0.25f, 1.0f, 5000.0f, false});
    logical->LogicalUpdate(33);

    std::string bytes(kRuns, '\0');
    auto* pOut = reinterpret_cast<uint8_t*>(bytes.data());
    size_t uAt = 0;
    uAt += man->SaveLiveData(pOut + uAt);
    uAt += view->SaveLiveData(pOut + uAt);
    uAt += local->SaveLiveData(pOut + uAt);
    uAt += tracking->SaveLiveData(pOut + uAt);
    logical->SaveLiveData(pOut + uAt);
    bytes += WriteOp(1, kRequestTypeCamera_Target, 0, 0) + WriteOp(11, 0x0602, 0, 0) + WriteOp(13, 0, 0, 0) +
             WriteOp(4, 1, 300.0f, 200.0f) + WriteOp(6, 1, 0.5f, 20.0f) + WriteOp(13, 2, 0, 0) + WriteOp(3, 1, 0, 0) +
             WriteOp(13, 0, 0, 0);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TheCameraFuzzWorld();
    if (QelFuzzSeedsWanted()) {
        QelFuzzWriteSeed("fresh", CameraFuzzSeed(false));
        QelFuzzWriteSeed("arbitrated", CameraFuzzSeed(true));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    CameraFuzzWorld& world = TheCameraFuzzWorld();
    std::vector<uint8_t> block(kRuns, 0);
    for (size_t i = 0; i < size && i < block.size(); ++i) block[i] = pData[i];
    uint32_t uNow = size > 0 ? uint32_t{pData[0]} * 1000u : 0u;
    world.taskMan->SetTime(uNow);

    QelPtr<ActivityMan> activities = MakeCameraObject<ActivityMan>();
    activities->Start();
    QelPtr<CameraMan> man = MakeCameraObject<CameraMan>();
    man->Start();
    BadCameraMan* view = man->GetViewSide();
    QelFuzzRequire(view != nullptr, "the camera manager makes its view side");
    world.ResetScene();
    man->SetSceneCamera(world.scene);
    QelPtr<LocalCamera> local = MakeCameraObject<LocalCamera>();
    local->Start();
    QelPtr<TrackingCamera> tracking = MakeCameraObject<TrackingCamera>();
    tracking->Start();
    QelPtr<LogicalCamera> logical = MakeCameraObject<LogicalCamera>();
    logical->Start();

    const uint8_t* pRun = block.data();
    const bool bTaken = man->RestoreLiveData(pRun) == kManRun;
    man->OnPostRestore();
    view->RestoreLiveData(pRun + kManRun);
    view->OnPostRestore();
    local->RestoreLiveData(pRun + kManRun + kViewRun);
    local->OnPostRestore();
    tracking->RestoreLiveData(pRun + kManRun + kViewRun + kLocalRun);
    tracking->OnPostRestore();
    logical->RestoreLiveData(pRun + kManRun + kViewRun + 2 * kLocalRun);
    if (bTaken) {
        for (int32_t nId : {man->GetZoomWinner(), man->GetCameraWinner(), man->GetScriptCameraRequest(),
                            man->GetScriptZoomRequest()})
            QelFuzzRequire(nId >= kInvalidCameraRequestId && nId < static_cast<int32_t>(kMaxRequests),
                           "a restored id is -1 or names a record");
    }

    man->LogicalUpdate(uNow);
    for (int32_t nId = -1; nId <= static_cast<int32_t>(kMaxRequests); ++nId) {
        man->IsRequestInProgress(nId);
        man->IsRequestFinished(nId);
    }
    man->GraphicalUpdate(uNow);
    view->GraphicalUpdate(uNow);
    CheckView(*man, *view);

    for (size_t uAt = kRuns; uAt + kOpBytes <= size; uAt += kOpBytes) Play(*man, *view, *activities, ReadOp(pData + uAt), uNow);
    CheckView(*man, *view);
    view->OnPreSave();
    const CameraInput fresh;
    QelFuzzRequire(std::memcmp(&view->GetInput(), &fresh, sizeof fresh) == 0, "a saved view side holds no input");

    local->LogicalUpdate(33);
    local->GraphicalUpdate(50);
    tracking->LogicalUpdate(33);
    tracking->GraphicalUpdate(50);
    logical->LogicalUpdate(66);
    return 0;
}
