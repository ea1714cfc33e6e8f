// One creature item's draw as the front end makes it every frame: a creature of a class whose
// test mesh has every face and mouth track, wearing three accessories, with its mood changed every
// 30 frames so that faces start and stop, in the identity screen mode. The counters give the time
// per draw and the most heap allocations of a draw after the first build.

#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"
#include "Grubs/tests/MeshDoubles.h"

#include "QelScript/Datum.h"

#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The names here must match the rest of the setup: the class asks for "GrubMesh", and the
// accessories are registered below under their resource name plus "SD". Each accessory covers a
// different part of the head.
const char* const kFeBenchGroups = R"(FeBench {
    Scout { Type = GrubClass; GrubClass { Name = S; Desc = D; MeshResource = GrubMesh; ShortName = SD; } }
    Hat { Type = GrubAttachment; Attachment { Name = H; Desc = D; Resource = Hat; Locator = HatLocator;
          CoversHead = true; CoversEyes = false; CoversMouth = false; FEToyLocator = S; } }
    Glasses { Type = GrubAttachment; Attachment { Name = G; Desc = D; Resource = Glasses; Locator = EyeLocator;
              CoversHead = false; CoversEyes = true; CoversMouth = false; FEToyLocator = S; } }
    Beard { Type = GrubAttachment; Attachment { Name = B; Desc = D; Resource = Beard; Locator = MouthLocator;
            CoversHead = false; CoversEyes = false; CoversMouth = true; FEToyLocator = S; } }
})";

std::vector<GrubsTest::FakeClip> FeBenchClips()
{
    // The list comes to 17 clips: one base clip, then a face and a mouth clip for each of the
    // eight names.
    std::vector<GrubsTest::FakeClip> clips = {{"Base", 1.0f}};
    for (const char* pszFace : {"Curious", "Daft", "EvilGrin", "Happy", "Normal", "Patronising", "Incredulity",
                                "Interested"}) {
        clips.push_back({pszFace, 2.0f});
        // The mouth clip is named after its face, so "Happy" is paired with "HappyMouth", and both
        // get the same length.
        clips.push_back({std::string(pszFace) + "Mouth", 2.0f});
    }
    return clips;
}

void BM_FeGrubItemDraw(benchmark::State& state)
{
    const QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    const QelPtr<QelScript::Datum> pFile =
        QelScript::Datum::Parse(kFeBenchGroups, static_cast<uint32_t>(std::strlen(kFeBenchGroups)), "bench");
    groups->AddGroups(pFile);
    const QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    grm->resources["GrubMesh"] = FeBenchClips();
    // The accessories are known to the manager but have no clips of their own.
    for (const char* pszName : {"HatSD", "GlassesSD", "BeardSD"}) grm->resources[pszName] = {};
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
    const Gui::ScreenMode mode{Gui::ScreenImpl::kBaseLayerName, Gui::Transform3D{}};
    Gui::ScreenImpl::PushMode(mode);
    // A fixed seed makes the random sequence start alike in every run, which keeps results
    // comparable.
    FeSeedRandom(1);
    {
        // The inner scope releases the item before the screen mode is popped and the resource
        // manager is revoked.
        Gui::Ref<FeGrubItemImpl> item(new FeGrubItemImpl);
        item->SetFlags(Gui::kBaseFlag_Shown, 0);
        item->SetSize(80.0f, 100.0f);
        item->SetAppearance("Scout", "Hat", "Glasses", "Beard", "");
        item->SetMood(kFeGrubMood_Positive);
        // This draw happens outside the loop, so the cost of the first build enters neither
        // counter.
        item->Draw(0, Gui::ChildLayout::Identity());

        double seconds = 0.0;
        uint64_t nMostAllocations = 0;
        uint32_t uFrame = 0;
        for (auto _ : state) {
            // The counter is raised first, so the mood is set on frames 30, 60, 90 and so on. It
            // is set before the measurements start, so only its effect on the draw is counted.
            if (++uFrame % 30 == 0) item->SetMood(kFeGrubMood_Positive);
            const uint64_t nAllocationsBefore = GuiBenchAllocationCount();
            const auto start = std::chrono::steady_clock::now();
            // Keeps the compiler from discarding the draw's result as unused.
            benchmark::DoNotOptimize(item->Draw(0, Gui::ChildLayout::Identity()));
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The maximum shows a single bad frame that a mean would hide: 3 allocations in one
            // draw out of 100 are reported as 3, not 0.03.
            nMostAllocations = std::max(nMostAllocations, GuiBenchAllocationCount() - nAllocationsBefore);
        }
        // Total seconds become microseconds per draw: 0.002 s over 1000 iterations gives 2.
        state.counters["us_per_draw"] = seconds * 1e6 / static_cast<double>(state.iterations());
        state.counters["allocations_per_draw"] = static_cast<double>(nMostAllocations);
    }
    Gui::ScreenImpl::PopMode();
    Gui::ScreenImpl::FreeHitRegions();
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
}
BENCHMARK(BM_FeGrubItemDraw);

}  // namespace
