// The camera code that runs every logical step (arbitration over a full table) and several times
// per camera per frame (the interpolated landscape offsets, a local camera's update).

#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Game/GameOptions.h"

#include <benchmark/benchmark.h>

#include <string>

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
