// Speed of what the HUD, the game cameras and the render passes ask of a camera every frame:
// projecting points to the screen, and rebuilding the look-at view after the eye has moved.

#include "XS/XCamera.h"

#include "XBase/QelPtr.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr XCameraFrustum kBenchCameraFrustum = {-0.64f, 0.64f, -0.48f, 0.48f, 1.0f, 1000.0f, false};

QelPtr<XCamera> MakeBenchCamera()
{
    QelPtr<XCamera> camera = new XCamera;
    camera->SetPosition(7.0f, 10.0f, 4.0f);
    camera->SetTarget(0.0f, 0.0f, 0.0f);
    camera->SetUpDirection(0.0f, 1.0f, 0.0f);
    camera->SetFrustum(kBenchCameraFrustum);
    return camera;
}

// 1000 points through one camera per iteration; the counter "per_point" is the time per point.
void BM_CameraProject(benchmark::State& state)
{
    QelPtr<XCamera> camera = MakeBenchCamera();
    std::vector<XVector3f> points(1000);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {static_cast<float>(i % 37) - 18.0f, static_cast<float>(i % 11), static_cast<float>(i % 23) - 11.0f};
    XVector3f screen{};
    for (auto _ : state) {
        for (const XVector3f& point : points) {
            camera->Project(point, &screen);
            benchmark::DoNotOptimize(screen);
        }
    }
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(points.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_CameraProject)->Unit(benchmark::kMicrosecond);

// Nanoseconds per look-at rebuild: the eye moves, then the view is asked for.
void BM_CameraRebuildView(benchmark::State& state)
{
    QelPtr<XCamera> camera = MakeBenchCamera();
    float fX = 7.0f;
    for (auto _ : state) {
        fX = fX > 8.0f ? 7.0f : fX + 0.001f;
        camera->SetPosition(fX, 10.0f, 4.0f);
        benchmark::DoNotOptimize(camera->GetViewMatrix());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CameraRebuildView);

}  // namespace
