// The HUD's overlay at work, as the graphical pass runs it every rendered frame: the tracker
// arrows of 8 objects off screen, 20 world texts, and 16 crate labels added at one spot each
// frame (each one lifted over all the others before it, the longest de-overlap there is), over
// recording instances. Nothing allocates after the first frame (allocations_per_frame).

#include "Grubs/Cameras/tests/PlacedEntity.h"
#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"
#include "Grubs/tests/CameraViewApp.h"
#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Hud/HudCrateCollect.h"
#include "Grubs/Hud/HudTrackerArrows.h"
#include "Grubs/Hud/HudWorldTextItems.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/World/ActivityMan.h"

#include "QelScript/Datum.h"

#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Three overlay elements are driven through HudBase over a fake resource manager, with their sizes
// and offsets taken from the small settings tree built here. The team data and the registered
// manager are in place before the elements initialise, and the elements are shut down and
// destroyed before the manager is revoked. One frame runs ahead of the timed loop, so first-use
// allocations stay out of the reported maximum.
QelPtr<QelScript::Datum> OverlaySettings()
{
    static const char kText[] = "HUD {\nTrackerArrowSize { x = 16; y = 16; }\nTrackerTextSize = 8;\nTrackerTextOffset { x = 0; y = -22; }\n"
                                "CrateContentsOffset { x = 0; y = 20; }\nCrateContentsSize = 9;\n}\n";
    // The length leaves out the terminating NUL; sizeof gives the text's size only because kText
    // is an array, and a pointer here would give the pointer's size.
    return QelScript::Datum::Parse(kText, sizeof kText - 1, "HUD.txt");
}

void BM_HudOverlayFrame(benchmark::State& state)
{
    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    MatchSpec::SetNumTeams(2);
    for (uint32_t t = 0; t < 2; ++t) MatchSpec::SetColourIndex(t, t);
    QelPtr<BaseTurnStats> turn = new BaseTurnStats();
    turn->SetCurrentTeam(0);
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    GrubsTest::AddHudResources(*grm);
    grm->resources["GrubsOffScreenArrow"] = {};
    grm->meshUniforms.insert("TeamColour3.TeamcolourNum");
    // Registered ahead of the inner block and revoked after it, so the manager can be found for
    // the whole life of the elements, from Initialise to their destructors.
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    {
        const QelPtr<XCamera> view =
            GrubsTest::MakeViewCamera({0, 0, 300}, {0, 0, 0}, {-100, 100, -50, 50, 1, 1000, true});
        GrubsTest::CameraViewApp app{view, 1280, 720};
        QelPtr<ActivityMan> activities = new ActivityMan();
        activities->Start();
        // The activities are given only handles, so this vector's references keep the entities
        // alive while the frames run.
        std::vector<QelPtr<CameraTest::PlacedEntity>> owners;
        for (int32_t i = 0; i < 8; ++i) {
            const float f = static_cast<float>(i);
            // Odd entities go right and even ones left, all outside the view's x range of -100 to
            // 100: i = 0 gives x = -150, i = 1 gives 160 and i = 7 gives 220.
            owners.push_back(new CameraTest::PlacedEntity({i % 2 ? 150.0f + 10.0f * f : -150.0f - 10.0f * f, -40.0f + 20.0f * f}));
            activities->SetActivityType(activities->AddActivity(owners.back()->GetHandle()), kInterest_High);
        }

        QelScript::Datum::AddPoolRef();
        const QelPtr<QelScript::Datum> pSettings = OverlaySettings();
        HudTrackerArrows arrows;
        HudWorldTextItems texts;
        HudCrateCollect labels;
        HudBase* const elements[] = {&arrows, &texts, &labels};
        for (HudBase* pElement : elements) {
            pElement->Initialise();
            if (pSettings) pElement->LoadSettings(*pSettings);
            pElement->Show(0);
        }
        // The texts run from x = -90 to 81 at y = 30, inside the view, unlike the tracked
        // entities.
        for (int32_t i = 0; i < 20; ++i)
            texts.Add({-90.0f + 9.0f * static_cast<float>(i), 30.0f}, std::to_string(i).c_str(), 0xFFFFFFFFu);

        const auto Forget = [&] {
            for (const auto& pMesh : grm->made)
                for (auto& [name, pUniform] : pMesh->floatUniforms) pUniform->values.clear();
        };
        const auto Frame = [&] {
            // The labels are added again in each frame, ahead of the updates. The sixteenth has
            // fifteen others at its spot, which makes 0 + 1 + ... + 15 = 120 overlapping pairs a
            // frame.
            for (int32_t i = 0; i < 16; ++i) labels.AddLabel({0.0f, 0.0f}, "Grenade x2", 1);
            for (HudBase* pElement : elements) {
                pElement->Show(1);
                pElement->GraphicalUpdate(0);
            }
        };
        Frame();
        // Empties what the warm-up frame recorded, so the first timed frame starts from the same
        // state as the later ones.
        Forget();
        uint64_t nMostAllocations = 0;
        for (auto _ : state) {
            const uint64_t nBefore = GuiBenchAllocationCount();
            Frame();
            nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nBefore);
            // Runs after the count is taken, so the fakes' clean-up cannot change the allocation
            // figure, though its time is still part of the measured iteration.
            Forget();
        }
        state.counters["allocations_per_frame"] = static_cast<double>(nMostAllocations);
        // Read before Shutdown; it shows how many objects the arrows really followed, without
        // which a low allocation count would say little.
        state.counters["tracked"] = static_cast<double>(arrows.GetTrackedCount());
        for (HudBase* pElement : elements) pElement->Shutdown();
        QelScript::Datum::ReleasePoolRef();
    }
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    turn = nullptr;
    MatchSpec::Kill();
}
BENCHMARK(BM_HudOverlayFrame);

}  // namespace
