// The camera code that runs every logical step (arbitration over a full table) and several times
// per camera per frame (the interpolated landscape offsets, a local camera's update), and the
// frames of the view side and of the crop-to-fit camera, with what they allocate.

#include "Grubs/Cameras/tests/PlacedEntity.h"
#include "Grubs/Game/benchmarks/GameBenchEngine.h"
#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"
#include "Grubs/tests/CameraViewApp.h"

#include "Grubs/Cameras/BadCameraMan.h"
#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/CropToFitCamera.h"
#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Cameras/TrackingCamera.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Cameras/FreeViewCam.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Landscape/LandData.h"
#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/World/ActivityMan.h"

#include "XBase/QelAssert.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Distances 150, 300, 600 and every landscape offset and DefaultCam setting.
struct CameraBenchOptions
{
    CameraBenchOptions()
    {
        GameOptions::Create();
        const char* const levels[3] = {"Close", "Mid", "Far"};
        const char* const keys[8] = {"Width",       "Top",       "Bottom",       "LookAtDist",
                                     "LookAtWidth", "LookAtTop", "LookAtBottom", "LookAtWaterOffsetMult"};
        for (int level = 0; level < 3; ++level) {
            const std::string prefix = std::string("Camera.") + levels[level] + ".";
            GameOptions::SetFloat((prefix + "Distance").c_str(), 150.0f * static_cast<float>(1 << level));
            for (int key = 0; key < 8; ++key)
                GameOptions::SetFloat((prefix + "LandscapeOffsets." + keys[key]).c_str(), 10.0f * static_cast<float>(key + level));
            GameOptions::SetInt((prefix + "DefaultCam.LookDelay").c_str(), 400);
        }
        GameOptions::SetFloat("Camera.DefaultCam.PositionBlendSpeed", 0.12f);
        GameOptions::SetFloat("Camera.DefaultCam.LookAtBlendSpeed", 0.15f);
    }
    ~CameraBenchOptions() { GameOptions::Release(); }
};

// One arbitration over 20 active requests: zooms, cameras and shakes.
void BM_ArbitrateTwentyRequests(benchmark::State& state)
{
    QelPtr<IXUnknown> pObject = CameraMan::c_class.CreateInstance();
    QelPtr<CameraMan> man = static_cast<CameraMan*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
    man->Start();
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) {
        if (i % 3 == 0) man->RequestZoom(i % kRequestTypeZoom_Num);
        if (i % 3 == 1) man->RequestCamera(i % kRequestTypeCamera_Num);
        if (i % 3 == 2) man->RequestShake(0.5f);
    }
    man->GraphicalUpdate(0);
    for (auto _ : state) benchmark::DoNotOptimize(man->LogicalUpdate(0));
}
BENCHMARK(BM_ArbitrateTwentyRequests);

// The offset at a distance between two levels, its tables already read.
void BM_LandscapeOffsetWarmCache(benchmark::State& state)
{
    CameraBenchOptions options;
    float fDistance = 160.0f;
    benchmark::DoNotOptimize(CameraHelpers::GetLandscapeOffsetForDistance(fDistance, CameraHelpers::kLandscapeOffset_Width));
    for (auto _ : state) {
        benchmark::DoNotOptimize(CameraHelpers::GetLandscapeOffsetForDistance(fDistance, CameraHelpers::kLandscapeOffset_Width));
        fDistance = fDistance < 590.0f ? fDistance + 7.0f : 160.0f;
    }
}
BENCHMARK(BM_LandscapeOffsetWarmCache);

// A local camera's graphical update while it blends toward a new view: limits, blends and zoom.
void BM_LocalCameraUpdate(benchmark::State& state)
{
    CameraBenchOptions options;
    QelPtr<LocalCamera> camera = new LocalCamera();
    camera->Start();
    const XCameraFrustum base = {-0.4f, 0.4f, -0.25f, 0.25f, 1.0f, 5000.0f, false};
    camera->SetBaseProjection(&base);
    uint32_t uTime = 0;
    for (auto _ : state) {
        camera->SetDesiredPosition({uTime % 2 ? 300.0f : 700.0f, 250.0f, 300.0f});
        camera->SetDesiredLookAt({uTime % 2 ? 300.0f : 700.0f, 240.0f, 0.0f});
        uTime += 16;
        benchmark::DoNotOptimize(camera->GraphicalUpdate(uTime));
    }
}
BENCHMARK(BM_LocalCameraUpdate);

}  // namespace

namespace {

// The shipped options, a 4000 x 800 landscape with water at 60 and an 1280 x 720 screen showing a
// view from (2000, 400, 300); the engine runs with the program's classes. The statistics report
// that there is no match specification, which is silenced while the world is set up.
class CameraBenchWorld
{
    // Declared first: the world is made and released on the game's drives.
    GameBenchEngine m_engine;

public:
    CameraBenchWorld()
    {
        m_pfnOldSink = QelSetAssertSink([](const QelAssertReport&) {});
        GameOptions::Create();
        GameOptions::Load();
        taskMan = new TaskMan();
        round = new BaseRoundStats();
        round->SetLandscapeSize({4000.0f, 800.0f});
        turn = new BaseTurnStats();
        turn->SetWaterLevel(60.0f);
        scene = GrubsTest::MakeViewCamera({2000, 400, 300}, {2000, 400, 0}, {-1.0f, 1.0f, -0.5625f, 0.5625f, 1.0f, 5000.0f, false});
        app.emplace(scene, 1280, 720);
    }
    ~CameraBenchWorld()
    {
        app.reset();
        GameOptions::Release();
    }

    // The view side of a camera manager made and started here.
    QelPtr<CameraMan> MakeCameraMan()
    {
        QelPtr<IXUnknown> pObject = CameraMan::c_class.CreateInstance();
        QelPtr<CameraMan> man = static_cast<CameraMan*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
        man->Start();
        man->SetSceneCamera(scene);
        return man;
    }
    // Reports count again from here on.
    void Ready() { QelSetAssertSink(m_pfnOldSink); }

    QelPtr<TaskMan> taskMan;
    QelPtr<BaseRoundStats> round;
    QelPtr<BaseTurnStats> turn;
    QelPtr<XCamera> scene;
    std::optional<GrubsTest::CameraViewApp> app;

private:
    QelAssertSink m_pfnOldSink = nullptr;
};

// One frame of the view side: its six cameras' logical and graphical updates with 20 mirrored
// requests, the tracking camera following one of six activities.
void BM_BadCameraManFrame(benchmark::State& state)
{
    CameraBenchWorld world;
    QelPtr<ActivityMan> activities = new ActivityMan();
    activities->Start();
    std::vector<QelPtr<CameraTest::PlacedEntity>> owners;
    for (int i = 0; i < 6; ++i) {
        owners.emplace_back(new CameraTest::PlacedEntity({1500.0f + 200.0f * static_cast<float>(i), 380.0f}));
        activities->SetActivityType(activities->AddActivity(owners.back()->GetHandle()), 2 + i);
    }
    QelPtr<CameraMan> man = world.MakeCameraMan();
    world.Ready();
    BadCameraMan* view = man->GetViewSide();
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) {
        if (i % 3 == 0) man->RequestZoom(i % kRequestTypeZoom_Num);
        if (i % 3 == 1) man->RequestCamera(kRequestTypeCamera_Target);
        if (i % 3 == 2) man->RequestShake(0.5f);
    }
    man->LogicalUpdate(0);
    man->GraphicalUpdate(0);
    view->GetTrackingCamera()->StartTracking();

    uint32_t uTime = 0;
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        uTime += 33;
        world.taskMan->SetTime(uTime);
        const uint64_t nBefore = GuiBenchAllocationCount();
        view->LogicalUpdate(uTime);
        view->GraphicalUpdate(uTime);
        nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
    }
    state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
}
BENCHMARK(BM_BadCameraManFrame);

// The crop-to-fit camera's frame with 49 current activities spread over the landscape: the list
// refreshed, the bounding box and the distance search.
void BM_CropToFitFrame(benchmark::State& state)
{
    CameraBenchWorld world;
    std::vector<QelPtr<CameraTest::PlacedEntity>> owners;
    std::vector<TrackableHandle> handles;
    for (int i = 0; i < 49; ++i) {
        const float x = 100.0f + 79.0f * static_cast<float>(i);
        owners.emplace_back(new CameraTest::PlacedEntity({x, 300.0f + static_cast<float>(i % 7) * 40.0f}));
        handles.push_back(owners.back()->GetHandle());
    }
    QelPtr<CropToFitCamera> camera = new CropToFitCamera();
    camera->Start();
    BaseCamera::CopyViewFromXCamera(*camera, *world.scene);
    world.Ready();

    uint32_t uTime = 0;
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        uTime += 33;
        const uint64_t nBefore = GuiBenchAllocationCount();
        camera->TakeActivityList(handles.data(), static_cast<uint32_t>(handles.size()));
        camera->GraphicalUpdate(uTime);
        nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
    }
    state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
    benchmark::DoNotOptimize(camera->GetDesiredPosition());
}
BENCHMARK(BM_CropToFitFrame);

// One graphical pass of the view side that composes a blended view: the shipped themes loaded and
// the first one current (the twelve post-processing values read each pass), the player holding a
// zoom key and the shown camera blending in from another view, started again every 40 passes.
void BM_ComposeViewFrame(benchmark::State& state)
{
    CameraBenchWorld world;
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("scripts:/Scripts/", "Themes.txt");
    PreviewLandData land;
    land.m_ThemeHash = ResourceGroupMan::GetGroup(kResourceType_Theme, 0)->GetName().GetHash();
    LandData* const pSavedLand = g_LandData;
    g_LandData = &land;
    QelPtr<CameraMan> man = world.MakeCameraMan();
    world.Ready();
    BadCameraMan* view = man->GetViewSide();
    view->GetInput().Apply(kInputMessage_Focus, 0, 0.0f);
    view->GetInput().Apply(15, kCameraInput_ZoomOut, 1.0f);
    view->GetFreeViewCam()->SetPosition(1400.0f, 380.0f, 450.0f);

    uint32_t uTime = 0;
    uint32_t uPass = 0;
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        if (uPass++ % 40 == 0) {
            const uint32_t eFrom = view->GetCurrentCameraType();
            view->RequestSwap(eFrom == kCameraType_FreeView ? kCameraType_Tracking : kCameraType_FreeView, kSwapType_Blend, eFrom);
        }
        uTime += 33;
        world.taskMan->SetTime(uTime);
        const uint64_t nBefore = GuiBenchAllocationCount();
        view->GraphicalUpdate(uTime);
        nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
    }
    state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
    benchmark::DoNotOptimize(g_DofTweaks.DofVal);
    g_LandData = pSavedLand;
    ThemeMan::ResetState();
}
BENCHMARK(BM_ComposeViewFrame);

}  // namespace
