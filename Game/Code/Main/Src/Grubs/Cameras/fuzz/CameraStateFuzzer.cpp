// Restores the camera manager's, a local camera's and a logical camera's live runs from any bytes,
// as replays and peers hand them over (the input's first 337 bytes, the next 29 and the next 93;
// a short input is filled up with zeros), then runs one arbitration, one graphical pass that hands
// the messages to a view side, the cameras' updates over a landscape, and the manager's queries
// for every id. The seeds are runs the classes wrote themselves.

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Cameras/LogicalCamera.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"

#include "XBase/QelClassManager.h"
#include "XBase/QelmoImpl.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr size_t kManRun = 337;
constexpr size_t kLocalRun = 29;
constexpr size_t kLogicalRun = 93;

// A view side that checks what it is handed: every id it gets back is one it gave out.
class FuzzViewSide : public QelObject<ICameraViewSide, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(FuzzViewSide)
        QEL_INTERFACE_ENTRY(ICameraViewSide)
    QEL_END_INTERFACE_MAP()

    void StartViewSide(TaskMan*) override {}
    void OnEnterHotSeat() override {}
    void OnLeaveHotSeat() override {}
    int32_t AddCameraRequest(int32_t) override { return m_nNext++; }
    int32_t AddZoomRequest(int32_t) override { return m_nNext++; }
    void AdjustZoom(int32_t nViewId, float) override { Check(nViewId); }
    void LookAt(int32_t nViewId, uint32_t, const XVector2f&, const XVector2f&, const XVector2f&, int32_t, float) override
    {
        Check(nViewId);
    }
    void FramePosition(int32_t nViewId, const XVector2f&, const XVector3f&) override { Check(nViewId); }
    int32_t AddShakeRequest(float) override { return m_nNext++; }
    void EndViewRequest(int32_t nViewId) override { Check(nViewId); }
    void SnapTo(int32_t nViewId, const XVector3f&, const XVector2f&) override { Check(nViewId); }
    void SetArbitrationResults(int32_t nZoom, int32_t nCamera, float) override
    {
        QelFuzzRequire(nZoom >= 0 && nZoom <= kNoRequestResult && nCamera >= 0 && nCamera <= kNoRequestResult,
                       "arbitration results are levels, kinds or none");
    }
    void SetSceneCamera(IXCamera*) override {}
    void StopTracking() override {}
    void DropAllRequests() override {}

private:
    void Check(int32_t nViewId) const
    {
        QelFuzzRequire(nViewId >= 0 && nViewId < m_nNext, "the view side is addressed only by ids it gave out");
    }

    int32_t m_nNext = 0;
};

QEL_IMPLEMENT_CLASS(FuzzViewSide, FuzzViewSide, &CLSID_BadCameraMan);

// The camera options of the shipped shape, a 1000 x 500 landscape with water at 20, the view side's
// class and a task manager for the clock.
struct CameraFuzzWorld
{
    CameraFuzzWorld()
    {
        QelFuzzSilenceChecks();
        Qelmo::Get()->RegisterClass(&FuzzViewSide::c_class);
        taskMan = new TaskMan();
        GameOptions::Create();
        const char* const levels[3] = {"Close", "Mid", "Far"};
        const char* const keys[8] = {"Width",       "Top",       "Bottom",       "LookAtDist",
                                     "LookAtWidth", "LookAtTop", "LookAtBottom", "LookAtWaterOffsetMult"};
        const float values[8] = {70, 100, 40, 150, 20, 50, -50, 1};
        for (int level = 0; level < 3; ++level) {
            const std::string prefix = std::string("Camera.") + levels[level] + ".";
            const float scale = static_cast<float>(1 << level);
            GameOptions::SetFloat((prefix + "Distance").c_str(), 150.0f * scale);
            for (int key = 0; key < 8; ++key)
                GameOptions::SetFloat((prefix + "LandscapeOffsets." + keys[key]).c_str(), values[key] * scale);
            GameOptions::SetInt((prefix + "DefaultCam.LookDelay").c_str(), 250 * (level + 1));
        }
        GameOptions::SetFloat("Camera.DefaultCam.PositionBlendSpeed", 0.12f);
        GameOptions::SetFloat("Camera.DefaultCam.LookAtBlendSpeed", 0.15f);
        round = new BaseRoundStats();
        round->SetLandscapeSize({1000.0f, 500.0f});
        turn = new BaseTurnStats();
        turn->SetWaterLevel(20.0f);
    }

    QelPtr<TaskMan> taskMan;
    QelPtr<BaseRoundStats> round;
    QelPtr<BaseTurnStats> turn;
};

CameraFuzzWorld& FuzzWorld()
{
    static CameraFuzzWorld s_world;
    return s_world;
}

template <class T>
QelPtr<T> MakeCameraObject()
{
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
}

// Runs written by the classes: a busy table with every kind of request, queued components and a
// moving view.
std::string CameraFuzzSeed(bool bArbitrated)
{
    QelPtr<CameraMan> man = MakeCameraObject<CameraMan>();
    man->Start();
    man->RequestZoom(kRequestTypeZoom_Far);
    man->RequestZoom(kRequestTypeZoom_Close);
    const int32_t nTarget = man->RequestCamera(kRequestTypeCamera_Target);
    man->RequestCamera(kRequestTypeCamera_Intro);
    man->RequestShake(2.5f);
    man->EndRequest(man->RequestShake(1.0f));
    if (bArbitrated) {
        man->LogicalUpdate(0);
        man->IsRequestFinished(nTarget);
    }
    QelPtr<LocalCamera> local = MakeCameraObject<LocalCamera>();
    local->Start();
    local->QueueDesiredPositionX(300.0f);
    local->QueueDesiredLookAtY(120.0f);
    QelPtr<LogicalCamera> logical = MakeCameraObject<LogicalCamera>();
    logical->Start();
    logical->SetPosition(500, 200, 300);
    logical->SetDesiredPosition({600, 250, 600});
    logical->SetLookAt(500, 200, 0);
    logical->SetDesiredLookAt({650, 260, 0});
    logical->SetProjection({-0.4f, 0.4f, -0.25f, 0.25f, 1.0f, 5000.0f, false});
    logical->LogicalUpdate(33);

    std::string bytes(kManRun + kLocalRun + kLogicalRun, '\0');
    auto* pOut = reinterpret_cast<uint8_t*>(bytes.data());
    man->SaveLiveData(pOut);
    local->SaveLiveData(pOut + kManRun);
    logical->SaveLiveData(pOut + kManRun + kLocalRun);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzWorld();
    if (QelFuzzSeedsWanted()) {
        QelFuzzWriteSeed("fresh", CameraFuzzSeed(false));
        QelFuzzWriteSeed("arbitrated", CameraFuzzSeed(true));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size)
{
    CameraFuzzWorld& world = FuzzWorld();
    std::vector<uint8_t> block(kManRun + kLocalRun + kLogicalRun, 0);
    for (size_t i = 0; i < size && i < block.size(); ++i) block[i] = pData[i];
    world.taskMan->SetTime(size > 0 ? uint32_t{pData[0]} * 1000u : 0u);

    QelPtr<CameraMan> man = MakeCameraObject<CameraMan>();
    man->Start();
    QelPtr<LocalCamera> local = MakeCameraObject<LocalCamera>();
    local->Start();
    QelPtr<LogicalCamera> logical = MakeCameraObject<LogicalCamera>();
    logical->Start();

    const bool bTaken = man->RestoreLiveData(block.data()) == kManRun;
    man->OnPostRestore();
    local->RestoreLiveData(block.data() + kManRun);
    local->OnPostRestore();
    logical->RestoreLiveData(block.data() + kManRun + kLocalRun);
    if (bTaken) {
        for (int32_t nId : {man->GetZoomWinner(), man->GetCameraWinner(), man->GetScriptCameraRequest(),
                            man->GetScriptZoomRequest()})
            QelFuzzRequire(nId >= kInvalidCameraRequestId && nId < static_cast<int32_t>(kMaxRequests),
                           "a restored id is -1 or names a record");
    }

    man->LogicalUpdate(0);
    for (int32_t nId = -1; nId <= static_cast<int32_t>(kMaxRequests); ++nId) {
        man->IsRequestInProgress(nId);
        man->IsRequestFinished(nId);
        man->AdjustZoom(nId, 10.0f);
        man->RequestLookAtPosition(nId, {1.0f, 2.0f}, 0.5f);
        man->EndRequest(nId);
    }
    man->GraphicalUpdate(16);

    local->LogicalUpdate(33);
    local->GraphicalUpdate(50);
    logical->LogicalUpdate(66);
    return 0;
}
