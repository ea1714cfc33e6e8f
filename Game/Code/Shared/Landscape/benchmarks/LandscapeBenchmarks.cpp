// The span work of craters, circle tests and the water copy on a full-size landscape: 2048 x 1024
// pixels at 0.5 world units per pixel, a hilly ground with caves (1 to 4 spans a column), no
// renderer. The craters are held against the same craters in a one-byte-a-pixel bitmap of the
// same land, the form many artillery games keep their landscape in.

#include "Landscape/BaseLandscape.h"
#include "Landscape/ILandscape3D.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1024;
// 50 pixels.
constexpr float kCraterRadius = 25.0f;

int GroundTop(int x)
{
    return 520 + static_cast<int>(150.0 * std::sin(x * 0.01) + 60.0 * std::sin(x * 0.037));
}

// Elliptic caves below the ground, a few to each stretch of columns.
bool IsLand(int x, int y)
{
    const int top = GroundTop(x);
    if (y < top) return false;
    for (int layer = 0; layer < 3; ++layer) {
        const double cx = (x % 300) - 150.0 + layer * 40.0;
        const double cy = y - (top + 60.0 + layer * 90.0);
        if ((cx / (70.0 - layer * 15.0)) * (cx / (70.0 - layer * 15.0)) + (cy / 18.0) * (cy / 18.0) < 1.0) return false;
    }
    return true;
}

// The bitmap baseline: 1 for land, 0 for air, a row after another. A crater clears each of its
// rows with one memset.
class Bitmap
{
public:
    Bitmap() : m_Land(size_t(kWidth) * kHeight), m_Pixels(m_Land.size())
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) m_Land[size_t(y) * kWidth + x] = IsLand(x, y) ? 1 : 0;
        Restore();
    }

    void Restore() { std::memcpy(m_Pixels.data(), m_Land.data(), m_Land.size()); }

    void Gouge(int cx, int cy, int radius)
    {
        for (int dy = -radius; dy <= radius; ++dy) {
            const int y = cy + dy;
            if (y < 0 || y >= kHeight) continue;
            const int half = static_cast<int>(std::sqrt(static_cast<float>(radius * radius - dy * dy)));
            const int x0 = std::max(cx - half, 0);
            const int x1 = std::min(cx + half, kWidth - 1);
            if (x0 <= x1) std::memset(&m_Pixels[size_t(y) * kWidth + x0], 0, size_t(x1 - x0 + 1));
        }
    }

    const uint8_t* Pixels() const { return m_Pixels.data(); }

private:
    std::vector<uint8_t> m_Land;
    std::vector<uint8_t> m_Pixels;
};

struct Setup
{
    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    std::vector<uint8_t> packed;
    std::vector<float> surfaceX, surfaceY;
    Bitmap bitmap;

    Setup()
    {
        SetLandscape3DFactory(nullptr);
        landscape->SetScale(0.5f);
        landscape->CreateLandscape(0, kWidth, kHeight, false, false, false);
        SpanArray& spans = landscape->GetSpanArray();
        spans.Reset(kHeight);
        for (int x = 0; x < kWidth; ++x) {
            spans.StartLine(static_cast<uint32_t>(x));
            bool open = false;
            for (int y = 0; y < kHeight; ++y) {
                const bool land = IsLand(x, y);
                if (land && !open) spans.StartSpan(static_cast<uint16_t>(y));
                if (!land && open) spans.EndSpan(static_cast<uint16_t>(y - 1));
                open = land;
            }
            if (open) spans.EndSpan(kHeight - 1);
        }
        packed.resize(spans.GetPackedSize());
        spans.Pack(packed.data(), static_cast<uint32_t>(packed.size()));

        std::mt19937 random(2024);
        for (int i = 0; i < 1024; ++i) {
            const int column = 60 + static_cast<int>(random() % (kWidth - 120));
            surfaceX.push_back(landscape->PixelToWorldX(column));
            surfaceY.push_back(landscape->PixelToWorldY(GroundTop(column)));
        }
    }

    void Restore() { landscape->GetSpanArray().Unpack(packed.data(), static_cast<uint32_t>(packed.size())); }
};

Setup& GetSetup()
{
    static Setup setup;
    return setup;
}

void BM_Gouge(benchmark::State& state)
{
    Setup& setup = GetSetup();
    setup.Restore();
    size_t i = 0;
    uint64_t nodes = 0;
    for (auto _ : state) {
        // Craters add spans; put the landscape back now and then so the count stays typical.
        if (i % 256 == 0) {
            state.PauseTiming();
            setup.Restore();
            state.ResumeTiming();
        }
        setup.landscape->Gouge(setup.surfaceX[i % 1024], setup.surfaceY[i % 1024], kCraterRadius);
        nodes += setup.landscape->GetSpanArray().GetNumNodes();
        ++i;
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
    setup.Restore();
}
BENCHMARK(BM_Gouge);

// The bitmap crater at the pixel centre and radius that Gouge works out.
void GougeBitmap(Setup& setup, size_t i)
{
    const BaseLandscape& landscape = *setup.landscape;
    setup.bitmap.Gouge(landscape.WorldToPixelX(setup.surfaceX[i % 1024]),
                       landscape.WorldToPixelY(setup.surfaceY[i % 1024]),
                       static_cast<int>(kCraterRadius * landscape.GetPixelsPerUnitX()));
}

void BM_GougeBitmap(benchmark::State& state)
{
    Setup& setup = GetSetup();
    setup.bitmap.Restore();
    size_t i = 0;
    for (auto _ : state) {
        if (i % 256 == 0) {
            state.PauseTiming();
            setup.bitmap.Restore();
            state.ResumeTiming();
        }
        GougeBitmap(setup, i);
        ++i;
    }
    benchmark::DoNotOptimize(setup.bitmap.Pixels());
}
BENCHMARK(BM_GougeBitmap);

// The span crater over the bitmap crater, timed in turns within one run so that both see the same
// machine: each iteration puts both landscapes back and times 256 craters of each.
void BM_GougeToBitmapRatio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Setup& setup = GetSetup();
    Clock::duration spanTime{}, bitmapTime{};
    size_t first = 0;
    for (auto _ : state) {
        setup.Restore();
        setup.bitmap.Restore();
        const Clock::time_point start = Clock::now();
        for (size_t i = first; i < first + 256; ++i)
            setup.landscape->Gouge(setup.surfaceX[i % 1024], setup.surfaceY[i % 1024], kCraterRadius);
        const Clock::time_point middle = Clock::now();
        for (size_t i = first; i < first + 256; ++i) GougeBitmap(setup, i);
        bitmapTime += Clock::now() - middle;
        spanTime += middle - start;
        benchmark::DoNotOptimize(setup.bitmap.Pixels());
        first += 256;
    }
    const double craters = 256.0 * static_cast<double>(state.iterations());
    state.counters["gouge_ns"] = std::chrono::duration<double, std::nano>(spanTime).count() / craters;
    state.counters["bitmap_ns"] = std::chrono::duration<double, std::nano>(bitmapTime).count() / craters;
    state.counters["ratio"] = static_cast<double>(spanTime.count()) / static_cast<double>(bitmapTime.count());
    setup.Restore();
}
BENCHMARK(BM_GougeToBitmapRatio);

void CircleTest(benchmark::State& state, float lift)
{
    Setup& setup = GetSetup();
    setup.Restore();
    size_t i = 0;
    int clear = 0;
    for (auto _ : state) {
        clear += setup.landscape->IsCircleClear(setup.surfaceX[i % 1024], setup.surfaceY[i % 1024] + lift, 10.0f);
        ++i;
    }
    benchmark::DoNotOptimize(clear);
    state.counters["nodes"] = setup.landscape->GetSpanArray().GetNumNodes();
    state.counters["clear"] = benchmark::Counter(clear, benchmark::Counter::kAvgIterations);
}

void BM_IsCircleClearTouchingGround(benchmark::State& state)
{
    CircleTest(state, 5.0f);
}
BENCHMARK(BM_IsCircleClearTouchingGround);

void BM_IsCircleClearOpenSky(benchmark::State& state)
{
    CircleTest(state, 60.0f);
}
BENCHMARK(BM_IsCircleClearOpenSky);

// The copy the landscape manager makes for the water thread every logical frame.
void BM_CopyToWaterCopy(benchmark::State& state)
{
    Setup& setup = GetSetup();
    setup.Restore();
    SpanArray& spans = setup.landscape->GetSpanArray();
    for (auto _ : state) {
        spans.CopyTo(&setup.landscape->GetWaterSpanArray());
        benchmark::ClobberMemory();
    }
    state.counters["nodes"] = spans.GetNumNodes();
}
BENCHMARK(BM_CopyToWaterCopy);

}  // namespace
