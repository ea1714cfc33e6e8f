// The HUD's creature and team elements at work, as the graphical pass runs them every rendered
// frame: the team health panels, the power bar with its self-harm test, the reticle, the health
// numbers, the selection arrow and the name plates of 16 creatures in four teams, over recording
// instances; and the self-harm test alone, a full-length path over a flat landscape. Neither
// allocates after the first frame (allocations_per_frame).

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/FlatLandscape.h"
#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Hud/HudPowerBar.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"

#include "QelScript/Datum.h"

#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

template <class T>
QelPtr<T> MakeElementsBenchObject()
{
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
}

// Four teams of four named creatures, 100 health each, on a flat landscape; the round and turn
// statistics (team 0's creature 0), a view of 1280 x 720 and the instances' manager.
struct ElementsBenchWorld
{
    ElementsBenchWorld()
    {
        MatchSpec::Begin();
        MatchSpec::OpenMatch();
        MatchSpec::SetNumTeams(4);
        for (uint32_t t = 0; t < 4; ++t) {
            MatchSpec::SetName(t, ("Team" + std::to_string(t)).c_str());
            MatchSpec::SetColourIndex(t, t);
            MatchSpec::SetIsShownInHud(t, true);
            MatchSpec::SetNumGrubs(t, 4);
            for (uint32_t u = 0; u < 4; ++u) {
                MatchSpec::SetGrubName(t, u, ("Grub" + std::to_string(t) + "." + std::to_string(u)).c_str());
                MatchSpec::SetGrubClass(t, u, "Soldier");
            }
        }
        MatchSpec::SetNumRounds(1);
        for (uint32_t t = 0; t < 4; ++t) MatchSpec::SetNumRoundTeamGrubs(0, t, 4);
        MatchSpec::LockMatch();
        MatchSpec::OpenRound();
        GrubsTest::BuildFlatLandscape(landscape, 2048, 512, 100);
        postmaster->Start();
        physics->Start();
        round = new BaseRoundStats();
        turn = new BaseTurnStats();
        turn->SetCurrentTeam(0);
        turn->SetCurrentGrub(0);
        tracker = GrubTracker::Create();
        tracker->Start();
        for (int i = 0; i < 16; ++i) {
            grubs.push_back(new Grub());
            grubs.back()->CreateAvatar(kAS_Box);
            grubs.back()->GetAvatar().SetPosition({100.0f + 50.0f * static_cast<float>(i), 210.0f});
            grubs.back()->SetHealth(100);
            tracker->AddGrub(grubs.back());
            round->SetGrubValue(static_cast<uint32_t>(i / 4), static_cast<uint32_t>(i % 4), 100);
        }
        for (uint32_t t = 0; t < 4; ++t) {
            round->SetTeamHealth(t, 400);
            round->SetReserved(t, 400);
        }
        GrubsTest::AddHudResources(*grm);
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    }
    ~ElementsBenchWorld()
    {
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
        grubs.clear();
        MatchSpec::Kill();
    }

    BaseLandscape landscape;
    QelPtr<Postmaster> postmaster = MakeElementsBenchObject<Postmaster>();
    QelPtr<PhysicsMan> physics = MakeElementsBenchObject<PhysicsMan>();
    QelPtr<BaseRoundStats> round;
    QelPtr<BaseTurnStats> turn;
    QelPtr<GrubTracker> tracker;
    std::vector<QelPtr<Grub>> grubs;
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    const QelPtr<XCamera> view =
        GrubsTest::MakeViewCamera({500, 300, 500}, {500, 300, 0}, {-0.4f, 0.4f, -0.225f, 0.225f, 1.0f, 5000.0f, false});
    GrubsTest::CameraViewApp app{view, 1280, 720};
};

// The shipped settings file's entry.
QelPtr<QelScript::Datum> ShippedHudSettings()
{
    std::ifstream file(std::string(QEL_CONTENT_DIR) + "/scripts/Scripts/HUD.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string bytes = text.str();
    return QelScript::Datum::Parse(bytes.c_str(), static_cast<uint32_t>(bytes.size()), "HUD.txt");
}

// The frame's allocations are counted; the recording doubles' own (each float parameter keeps
// every value set) are not the elements': their records are emptied after each frame, outside
// the count, so their storage does not grow.
template <class Frame>
void RunFrames(benchmark::State& state, Frame frame, GrubsTest::FakeGraphicalResourceManager* pRecords = nullptr)
{
    const auto Forget = [pRecords] {
        if (!pRecords) return;
        for (const auto& pMesh : pRecords->made)
            for (auto& [name, pUniform] : pMesh->floatUniforms) pUniform->values.clear();
    };
    frame();
    Forget();
    uint64_t nMostAllocations = 0;
    for (auto _ : state) {
        const uint64_t nBefore = GuiBenchAllocationCount();
        frame();
        nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
        Forget();
    }
    state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
}

constexpr uint32_t kBenchComponents[] = {kHudComponent_TeamHealth, kHudComponent_Power,     kHudComponent_Reticle,
                                         kHudComponent_GrubHealth, kHudComponent_GrubSelect, kHudComponent_GrubName};

void BM_HudElementsFrame(benchmark::State& state)
{
    ElementsBenchWorld world;
    uint32_t uReal = 0;
    for (uint32_t c : kBenchComponents) uReal |= 1u << c;
    GrubsTest::RecordingHudElements rows(0, uReal);
    QelPtr<HudMan> hud = MakeElementsBenchObject<HudMan>();
    hud->Start();
    QelScript::Datum::AddPoolRef();
    if (const QelPtr<QelScript::Datum> pSettings = ShippedHudSettings())
        for (uint32_t c : kBenchComponents) hud->GetElement(static_cast<int32_t>(c))->LoadSettings(*pSettings);
    for (uint32_t c : kBenchComponents) hud->ShowComponent(static_cast<int32_t>(c), true, true);
    hud->ShowGrubSelect(3, true);
    for (int32_t i = 0; i < 16; i += 3) hud->ShowGrubHealthChange(i, 10 + i, 0);
    auto* pPower = dynamic_cast<HudPowerBar*>(hud->GetElement(kHudComponent_Power));
    if (pPower) pPower->SetAim({100.0f, 210.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    uint32_t uClock = 0;
    RunFrames(
        state,
        [&] {
            uClock += 16;
            benchmark::DoNotOptimize(hud->GraphicalUpdate(uClock));
        },
        world.grm);
    hud->OnKill();
    QelScript::Datum::ReleasePoolRef();
}
BENCHMARK(BM_HudElementsFrame);

// The longest path the test follows: a shot along the ground that leaves the distance unhit.
void BM_HudPowerBarSelfHarm(benchmark::State& state)
{
    ElementsBenchWorld world;
    HudPowerBar bar;
    bar.SetAim({100.0f, 210.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    HudPowerBar::ShotTuning tuning;
    tuning.bUsable = true;
    tuning.fGravityFactor = 1.0f;
    tuning.fWindFactor = 1.0f;
    tuning.fMass = 1.0f;
    tuning.fMaxShotPower = 50.0f;
    tuning.halfExtents = {1.0f, 1.0f};
    bool bHit = false;
    RunFrames(state, [&] { bHit = bar.WouldHarmShooter(tuning); });
    state.counters["hit"] = bHit ? 1.0 : 0.0;
}
BENCHMARK(BM_HudPowerBarSelfHarm);

}  // namespace
