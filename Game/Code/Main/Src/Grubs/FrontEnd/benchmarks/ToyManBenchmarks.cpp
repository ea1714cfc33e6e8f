// The toys' logical update, headless: 128 toys in the front end's manager, 32 of them moody with
// scripts that run every update (targets, a moved check, pauses of up to two updates, moods set
// on each other), the rest locators and cursors that follow their places. The counters give the
// time per logical update and the most heap allocations of an update (0 expected) once every mood
// has drawn an action: a mood's first draw keeps its action count and chance total in its tree.

#include "Grubs/Flow/Property.h"
#include "Grubs/FrontEnd/ToyCamera.h"
#include "Grubs/FrontEnd/ToyCursor.h"
#include "Grubs/FrontEnd/ToyLight.h"
#include "Grubs/FrontEnd/ToyLocator.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include "app/TaskManager.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

std::string ToyBenchEntry(const std::string& name, const char* pszType, const char* pszTag, const std::string& more)
{
    return name + " { Type = FeToy; Toy { ToyType = " + pszType + "; Background = Bench; Tag = " + pszTag +
           "; ToyPosition { AttachTo = NOTHING; Locator = Post; Position { x = 1; y = 2; z = 3; } "
           "Scale { x = 1; y = 1; z = 1; } Movable = true; }" +
           more + " } }\n";
}

std::string ToyBenchGroups()
{
    std::string text = "Groups {\n";
    for (int i = 0; i < 32; ++i)
        text += ToyBenchEntry("Moody" + std::to_string(i), "Mood", "Moodies", " MoodInfo { DefaultMoodGID = Busy; }");
    for (int i = 0; i < 64; ++i) text += ToyBenchEntry("Spot" + std::to_string(i), "Locator", "Spots", "");
    for (int i = 0; i < 32; ++i)
        text += ToyBenchEntry("Glow" + std::to_string(i), "Cursor", "Glows", " CursorInfo { Highlight = true; }");
    text += R"(Busy { Type = Mood; Moods {
        StartAction { Do = "SetTarget Glows"; Do = ContinueIfTargetMoved; }
        Action { PlayChance = 3; Do = "SetTarget Spot7"; Do = "TargetInMoodCheck Busy"; Else = "Pause 0 66"; Else = Continue; Do = "ExitIfTargetMe"; }
        Action { PlayChance = 1; Do = "SetTarget Moody3"; Do = "SetTargetMood Busy"; Do = "Pause 33"; }
    } }
    })";
    return text;
}

void BM_ToyMan_Update(benchmark::State& state)
{
    QelClass* const apClasses[] = {&ToyMan::c_class,    &ToyBase::c_class,   &ToyPositioned::c_class, &ToyMoody::c_class,
                                   &ToyLocator::c_class, &ToyCursor::c_class, &ToyCamera::c_class,     &ToyLight::c_class};
    for (QelClass* pClass : apClasses) Qelmo::Get()->RegisterClass(pClass);
    const uint32_t uMode = Property::g_Mode;
    Property::g_Mode = Property::kMode_Logical;
    {
        const QelPtr<TaskMan> tasks = new TaskMan();
        const QelPtr<TaskManager> taskManager = new TaskManager();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        taskManager->SeedLogicalRandom(99);
        const QelPtr<TaskObject> root = new TaskObject();
        tasks->SetRoot(root);
        const QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
        std::string text = ToyBenchGroups();
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Bench.txt");
        ToyMan* pToys = ToyMan::CreateForFrontEnd();
        pToys->SelectToyGroup("Bench");

        float fHighlight = 0.0f;
        // The tree's logical walk over the toys and the manager.
        auto update = [&] {
            tasks->SetTime(tasks->GetGameClock() + 33);
            fHighlight += 1.0f;
            pToys->SetHighlightPosition(fHighlight, 0.0f, 0.0f);
            for (TaskObject* pObject = root->GetFirstChild(); pObject; pObject = pObject->GetNextSibling())
                if (!pObject->IsDisabled()) pObject->LogicalUpdate(tasks->GetGameClock());
        };
        // The start actions, then the first draws (the longest pause is two updates).
        for (int i = 0; i < 8; ++i) update();

        double seconds = 0.0;
        uint64_t nMostAllocations = 0;
        for (auto _ : state) {
            const uint64_t nAllocationsBefore = GuiBenchAllocationCount();
            const auto start = std::chrono::steady_clock::now();
            update();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const uint64_t nAllocations = GuiBenchAllocationCount() - nAllocationsBefore;
            if (nAllocations > nMostAllocations) nMostAllocations = nAllocations;
        }
        state.counters["toys"] = static_cast<double>(pToys->GetToyCount());
        state.counters["us_per_update"] = seconds * 1e6 / static_cast<double>(state.iterations());
        state.counters["allocations_per_update"] = static_cast<double>(nMostAllocations);
        ToyMan::Kill();
        tasks->ClearRoot();
    }
    Property::g_Mode = uMode;
    for (QelClass* pClass : apClasses) Qelmo::Get()->UnregisterClass(pClass);
}
BENCHMARK(BM_ToyMan_Update);

}  // namespace
