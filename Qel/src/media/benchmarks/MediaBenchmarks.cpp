// Curves run per animated attribute per frame and per particle per module: CurveEvaluate times
// one evaluation of a Hermite, a weighted (root-finding), a step and a cycling curve of 4, 64 and
// 1024 keys (the key count shows the binary search) and counts every operator new made while
// evaluating (it must stay 0). PfxArchiveRead times reading an effect of 4 emitters and 8 modules
// from a memory stream.

#include "media/XAnimChannel.h"
#include "media/XAnimCurve.h"
#include "media/XPfxBasicEmission.h"
#include "media/XPfxDragModule.h"
#include "media/XPfxEffect.h"
#include "media/XPfxEmitter.h"
#include "media/XPfxGravityModule.h"
#include "media/XPfxSizeLifeModule.h"

#include "XBase/QelObjectFile.h"
#include "XBase/QelPtr.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "../tests/MediaEngine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<uint64_t> g_nMediaAllocations{0};

void* MediaBenchAllocate(std::size_t nBytes)
{
    g_nMediaAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(nBytes ? nBytes : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t nBytes)
{
    return MediaBenchAllocate(nBytes);
}

void* operator new[](std::size_t nBytes)
{
    return MediaBenchAllocate(nBytes);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

enum CurveKind
{
    kHermiteCurve,
    kWeightedCurve,
    kStepCurve,
    kCyclingCurve,
};

XAnimCurve MakeBenchCurve(CurveKind eKind, int nKeys)
{
    XAnimCurve curve;
    curve.uFlags = eKind == kWeightedCurve ? XAnimCurve::kIsWeighted : 0;
    curve.ePostInfinity = eKind == kCyclingCurve ? kInfinityCycleRelative : kInfinityConstant;
    for (int k = 0; k < nKeys; ++k) {
        const float t = static_cast<float>(k);
        const float fOut = eKind == kStepCurve ? 0.0f : 1.0f;
        // Weighted handles at 0.4 and 0.5 of the segment: not linear, so the root finder runs.
        const float fHandle = eKind == kWeightedCurve ? 1.2f : 1.0f;
        curve.keys.push_back({t, (k % 3) * 0.5f, fHandle, 0.25f, fOut * fHandle, eKind == kStepCurve ? 0.0f : 0.75f});
    }
    return curve;
}

void CurveEvaluate(benchmark::State& state)
{
    const auto eKind = static_cast<CurveKind>(state.range(0));
    const int nKeys = static_cast<int>(state.range(1));
    const XAnimCurve curve = MakeBenchCurve(eKind, nKeys);
    const float fSpan = static_cast<float>(nKeys - 1) * (eKind == kCyclingCurve ? 3.0f : 1.0f);
    XAnimSegmentCache cache;
    float t = 0.37f;
    const uint64_t nBefore = g_nMediaAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateAnimCurve(&curve, t, cache));
        t += 0.6180339f;
        if (t > fSpan) t -= fSpan;
    }
    state.counters["allocations"] = static_cast<double>(g_nMediaAllocations.load() - nBefore);
}
BENCHMARK(CurveEvaluate)
    ->ArgNames({"kind", "keys"})
    ->ArgsProduct({{kHermiteCurve, kWeightedCurve, kStepCurve, kCyclingCurve}, {4, 64, 1024}});

void StartMediaEngineForBenchmarks()
{
    static const bool s_bStarted = [] {
        MediaTest::StartMediaEngine();
        return true;
    }();
    (void)s_bStarted;
}

QelPtr<XAnimChannel> BenchChannel()
{
    QelPtr<XAnimChannel> pChannel = MediaTest::New<XAnimChannel>();
    float* pKeys = pChannel->EditKeyArray(24);
    for (int n = 0; n < 24; ++n) pKeys[n] = static_cast<float>(n % 6);
    return pChannel;
}

// An effect of four emitters, each with a basic emission (three channels) and a size-over-life
// module (one channel): eight modules in all.
std::string BenchEffectArchive()
{
    QelPtr<XPfxEffect> pEffect = MediaTest::New<XPfxEffect>();
    for (int n = 0; n < 4; ++n) {
        QelPtr<XPfxEmitter> pEmitter = MediaTest::New<XPfxEmitter>();
        pEmitter->SetMaxParticles(256);
        QelPtr<XPfxBasicEmission> pEmission = MediaTest::New<XPfxBasicEmission>();
        pEmission->SetEmissionRateCurve(BenchChannel());
        pEmission->SetMinVelocityCurve(BenchChannel());
        pEmission->SetMaxVelocityCurve(BenchChannel());
        QelPtr<XPfxSizeLifeModule> pSize = MediaTest::New<XPfxSizeLifeModule>();
        pSize->SetSizeLifeCurve(BenchChannel());
        pEmitter->AppendEmissionModule(pEmission);
        pEmitter->AppendModule(pSize);
        pEffect->AppendEmitter(pEmitter);
    }
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    pWriter->WriteObject(static_cast<XContainer*>(pEffect), "root");
    return MediaTest::StreamBytes(pStream);
}

void PfxArchiveRead(benchmark::State& state)
{
    StartMediaEngineForBenchmarks();
    const std::string bytes = BenchEffectArchive();
    for (auto _ : state) {
        IXSerializable* pRoot = nullptr;
        QelReadObjectFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), &pRoot);
        if (pRoot) pRoot->Release();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(PfxArchiveRead)->Unit(benchmark::kMicrosecond);

}  // namespace
