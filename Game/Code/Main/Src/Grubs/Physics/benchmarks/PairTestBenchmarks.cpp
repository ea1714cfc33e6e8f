// The narrow phase: one pair test of each common kind of pair (with the hook that turns its pixel
// samples into records, where it has one), and a whole sweep of a circle falling 10 units onto the
// ground. Every candidate pair of every pass of every step pays for these; the time per iteration
// is the time per call.

#include "Grubs/Physics/AvatarDescriptor.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/tests/FlatLandscape.h"

#include "Landscape/BaseLandscape.h"
#include "QelScript/Datum.h"
#include "XBase/QelPtr.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A 2048 x 1024 landscape at 0.5 world units per pixel with ground from row 800 (its surface at
// y = 111.5), a started physics manager and the 64-pixel disc shape "Disc" (radius 14 units).
struct PairBench
{
    PairBench()
    {
        GrubsTest::BuildFlatLandscape(*landscape, 2048, 1024, 800);
        QelPtr<IXUnknown> pObject = PhysicsMan::c_class.CreateInstance();
        man = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pObject.operator->()));
        man->Start();
        LoadDisc();
        // Make hands out references: the handles never move.
        handles.reserve(4);
    }

    ~PairBench()
    {
        for (AvatarHandle& handle : handles) handle.Release();
    }

    // The shape file goes through the host file system, as the game's own do, in a scratch folder
    // that is the working folder only while it is written and read.
    void LoadDisc()
    {
        std::vector<uint32_t> pixels(64 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) pixels[y * 64 + x] = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 28 * 28 ? 0xFF000000u : 0u;
        AvatarImage image;
        image.nWidth = 64;
        image.nHeight = 64;
        image.pPixels = pixels.data();
        AvatarDescriptor disc;
        disc.Build(image, 1);

        const std::filesystem::path home = std::filesystem::current_path();
        std::string scratch = (std::filesystem::temp_directory_path() / "pair-bench-XXXXXX").string();
        if (!mkdtemp(scratch.data())) std::abort();
        std::filesystem::create_directories(std::filesystem::path(scratch) / "root:" / "Spans");
        std::filesystem::current_path(scratch);
        disc.Serialise("root:/Spans/Disc.pob", false);
        const std::string text = "Disc { SpanMappedPath = \"root:/Spans/\"; ImageName = Disc; Mass = 4; }";
        QelScript::Datum::AddPoolRef();
        {
            const QelPtr<QelScript::Datum> pTemplate = QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "bench");
            man->AddDescriptor(pTemplate);
        }
        QelScript::Datum::ReleasePoolRef();
        std::filesystem::current_path(home);
        std::filesystem::remove_all(scratch);
    }

    AvatarHandle& Make(int32_t shape, XVector2f pos, float half)
    {
        AvatarHandle& handle = handles.emplace_back();
        handle.Create(shape, -1);
        if (shape == kAS_Circle) handle.SetRadius(half);
        if (shape == kAS_Box) handle.SetHalfSize(half, half);
        if (shape == kAS_Compiled) handle.SetDescriptor("Disc");
        handle.SetFlags(kAF_Active);
        handle.SetUpdateFlag();
        handle.SetPosition(pos);
        return handle;
    }

    PairTestFn Select(const AvatarHandle& subject, const AvatarHandle& partner)
    {
        man->SetSubject(subject.GetIdent());
        man->SetPartner(partner.GetIdent());
        PairTestFn test = nullptr;
        ShapeShifter::SelectPairTest(*man, test);
        return test;
    }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    QelPtr<PhysicsMan> man;
    std::vector<AvatarHandle> handles;
};

// The test of the pair and, when it reports contact with a hook, the hook.
void RunPairTest(benchmark::State& state, PairBench& bench, const AvatarHandle& subject, const AvatarHandle& partner)
{
    const PairTestFn test = bench.Select(subject, partner);
    PairTestState& pair = bench.man->GetPairState();
    if (!test || !test(*bench.man)) state.SkipWithError("the pair does not touch");
    for (auto _ : state) {
        const bool bContact = test(*bench.man);
        if (bContact && pair.m_pPenetrationHook) pair.m_pPenetrationHook(*bench.man);
        benchmark::DoNotOptimize(bContact);
    }
    benchmark::DoNotOptimize(bench.man->GetPenetrationCount());
}

void PairTests_CircleCircle(benchmark::State& state)
{
    PairBench bench;
    // Two immovable bodies never meet: both get a mass.
    AvatarHandle& a = bench.Make(kAS_Circle, {100.0f, 200.0f}, 2.0f);
    AvatarHandle& b = bench.Make(kAS_Circle, {103.0f, 200.0f}, 2.0f);
    a.SetMass(1.0f);
    b.SetMass(1.0f);
    RunPairTest(state, bench, a, b);
}
BENCHMARK(PairTests_CircleCircle);

void PairTests_CircleLandscape(benchmark::State& state)
{
    PairBench bench;
    RunPairTest(state, bench, bench.Make(kAS_Circle, {100.0f, 112.5f}, 2.0f), bench.man->GetLandscapeHandle());
}
BENCHMARK(PairTests_CircleLandscape);

void PairTests_BoxLandscape(benchmark::State& state)
{
    PairBench bench;
    RunPairTest(state, bench, bench.Make(kAS_Box, {100.0f, 112.5f}, 2.0f), bench.man->GetLandscapeHandle());
}
BENCHMARK(PairTests_BoxLandscape);

void PairTests_CompiledLandscape(benchmark::State& state)
{
    PairBench bench;
    RunPairTest(state, bench, bench.Make(kAS_Compiled, {100.0f, 124.0f}, 0.0f), bench.man->GetLandscapeHandle());
}
BENCHMARK(PairTests_CompiledLandscape);

void PairTests_CompiledCompiled(benchmark::State& state)
{
    PairBench bench;
    RunPairTest(state, bench, bench.Make(kAS_Compiled, {100.0f, 300.0f}, 0.0f), bench.Make(kAS_Compiled, {124.0f, 300.0f}, 0.0f));
}
BENCHMARK(PairTests_CompiledCompiled);

// A circle of radius 2 falling 10 units onto the ground over one step.
void PairTests_SweepPair(benchmark::State& state)
{
    PairBench bench;
    AvatarHandle& ball = bench.Make(kAS_Circle, {100.0f, 120.0f}, 2.0f);
    bench.man->GetAvatar(ball.GetIdent())->m_vNewPos = {100.0f, 110.0f};
    const PairTestFn test = bench.Select(ball, bench.man->GetLandscapeHandle());
    if (!test || !bench.man->SweepPair(test)) state.SkipWithError("the sweep finds no contact");
    for (auto _ : state) benchmark::DoNotOptimize(bench.man->SweepPair(test));
}
BENCHMARK(PairTests_SweepPair);

}  // namespace
