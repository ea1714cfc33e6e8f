// A body's responses from its tag string: a full set-up (reset, both tag tables: about 450
// searches) and an update (the second table alone), for a creature's tags.

#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Gui/StaticToken.h"

#include "Landscape/BaseLandscape.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A small landscape, a started physics manager and one creature-sized box.
struct SensorTagBench
{
    SensorTagBench()
    {
        landscape->CreateLandscape(0, 64, 64, false, false, false);
        QelPtr<IXUnknown> pPostmaster = Postmaster::c_class.CreateInstance();
        postmaster = static_cast<Postmaster*>(static_cast<IXSerializable*>(pPostmaster.operator->()));
        // The one writing phase of the program's tokens, whichever benchmark comes first.
        if (StaticToken::IsWriteEmpty()) {
            StaticToken::BeginWriting();
            Postmaster::RegisterSensors(postmaster.operator->());
            StaticToken::EndWriting();
        }
        postmaster->Start();
        QelPtr<IXUnknown> pObject = PhysicsMan::c_class.CreateInstance();
        man = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pObject.operator->()));
        man->Start();
        body.Create(kAS_Box, -1);
        body.SetHalfSize(2.0f, 4.0f);
    }

    ~SensorTagBench() { body.Release(); }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> man;
    AvatarHandle body;
};

void Postmaster_SetupAvatarSensors(benchmark::State& state)
{
    SensorTagBench bench;
    for (auto _ : state) {
        Postmaster::SetupAvatarSensors("<Alliance2> <Grub>", bench.body);
        benchmark::DoNotOptimize(bench.body.GetResponse(3));
    }
}
BENCHMARK(Postmaster_SetupAvatarSensors)->Unit(benchmark::kMicrosecond);

void Postmaster_UpdateAvatarSensors(benchmark::State& state)
{
    SensorTagBench bench;
    Postmaster::SetupAvatarSensors("<Alliance2> <Grub>", bench.body);
    for (auto _ : state) {
        Postmaster::UpdateAvatarSensors("<ActiveGrub> <Grub>", bench.body);
        benchmark::DoNotOptimize(bench.body.GetResponse(9));
    }
}
BENCHMARK(Postmaster_UpdateAvatarSensors)->Unit(benchmark::kMicrosecond);

}  // namespace
