// The creature toys' pose step, on test meshes of 40 clips: four creature toys in the front end's
// manager, one of them electrocuted over and over and one with an extra looping clip, each update
// the toys' logical walk (electrocution, pose step, mood). The counter gives the time per logical
// update.

#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/FrontEnd/ToyGrub.h"
#include "Grubs/FrontEnd/ToyGrubPoser.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"

#include "app/TaskManager.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

// Builds a script of four creature toys and their moods as text, loads it into a resource group
// manager and times the toys' logical updates. Each toy names a mood and the shared "Grub" class,
// whose mesh names lead to the clips held by the fake resource manager. Selecting the toy group
// "Bench", the Background of all four, brings the toys into ToyMan's slots. Every iteration then
// moves the game clock on by 33 and walks those slots. The classes, the logical mode and the fake
// manager must be in place before the toys are made, and are withdrawn after them.
std::string CreatureBenchToy(const std::string& name, const std::string& mood)
{
    return name + " { Type = FeToy; Toy { ToyType = Grub; Background = Bench; "
                  "ToyPosition { AttachTo = NOTHING; Locator = \"\"; Position { x = 0; y = 0; z = 0; } "
                  "Scale { x = 1; y = 1; z = 1; } Movable = false; } MoodInfo { DefaultMoodGID = " +
           mood + "; } Grub { GrubGID = Grub; HeadGID = DEFAULT; EyesGID = DEFAULT; MouthGID = DEFAULT; "
                  "TrinketGID = DEFAULT; UseLighting = true; } } }\n";
}

// The names here must agree with the rest of the set-up: GrubMesh and GrubZap are keys of the fake
// manager, Clip7 and Clip3 are among its clips, and "Idler" is both a toy and the target the
// waving one gestures at.
std::string CreatureBenchGroups()
{
    return "Groups {\n" + CreatureBenchToy("Zapped", "Zap") + CreatureBenchToy("Looper", "Loop") +
           CreatureBenchToy("Waver", "Wave") + CreatureBenchToy("Idler", "Idle") +
           R"(Grub { Type = GrubClass; GrubClass { Name = Grub; Desc = D; MeshResource = GrubMesh;
                     ElectrocutedMeshResource = GrubZap; ShortName = SD; } }
    Zap { Type = Mood; Moods { Action { Do = "PlayAnim Electrocuted"; Do = "Pause 1500"; } } }
    Loop { Type = Mood; Moods { StartAction { Do = "PlayLoopingAnim Clip7"; } } }
    Wave { Type = Mood; Moods { Action { Do = "SetTarget Idler"; Do = "GestureAtTarget Clip3"; Do = "Pause 500"; } } }
    Idle { Type = Mood; Moods { StartAction { Do = Exit; } } }
    })";
}

void BM_ToyGrubPoser_Update(benchmark::State& state)
{
    // One array serves both registration and removal, so the two cannot drift apart.
    QelClass* const apClasses[] = {&ToyMan::c_class,   &ToyBase::c_class,      &ToyPositioned::c_class,
                                   &ToyMoody::c_class, &ToyGrubPoser::c_class, &ToyGrub::c_class};
    for (QelClass* pClass : apClasses) Qelmo::Get()->RegisterClass(pClass);
    // Saved here and restored after the inner block, so the objects in it are also destroyed in
    // logical mode.
    const uint32_t uMode = Property::g_Mode;
    Property::g_Mode = Property::kMode_Logical;
    {
        const QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
        std::vector<GrubsTest::FakeClip> clips;
        // Clip0 to Clip38 make 39; "Electrocuted" is the fortieth.
        for (int i = 0; i < 39; ++i) clips.push_back({"Clip" + std::to_string(i), 1.0f});
        clips.push_back({"Electrocuted", 0.95f});
        grm->resources["GrubMesh"] = clips;
        // The mesh for electrocution carries the clip under the same name and length as the main
        // mesh.
        grm->resources["GrubZap"] = {{"Electrocuted", 0.95f}};
        grm->descriptors["GrubMesh"] = new GrubsTest::FakeDescriptor;
        grm->descriptors["GrubZap"] = new GrubsTest::FakeDescriptor;
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));

        const QelPtr<TaskMan> tasks = new TaskMan();
        const QelPtr<TaskManager> taskManager = new TaskManager();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        // A fixed seed gives every run the same sequence of logical random numbers.
        taskManager->SeedLogicalRandom(99);
        const QelPtr<TaskObject> root = new TaskObject();
        tasks->SetRoot(root);
        const QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
        // Declared before the stream made over it, so the text outlives that stream.
        std::string text = CreatureBenchGroups();
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Bench.txt");
        ToyMan* pToys = ToyMan::CreateForFrontEnd();
        pToys->SelectToyGroup("Bench");

        double seconds = 0.0;
        for (auto _ : state) {
            // The clock moves before the timer starts, so its cost is left out and each update
            // sees a later time than the last.
            tasks->SetTime(tasks->GetGameClock() + 33);
            const auto start = std::chrono::steady_clock::now();
            // Slots may be empty or hold a disabled toy; both are passed over, but the walk over
            // all kMaxToys slots is part of the measured time.
            for (uint32_t i = 0; i < ToyMan::kMaxToys; ++i)
                if (ToyBase* pToy = pToys->GetToy(i); pToy && !pToy->IsDisabled()) pToy->LogicalUpdate(tasks->GetGameClock());
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        // Read while the toys still exist, ahead of ToyMan::Kill.
        state.counters["creatures"] = static_cast<double>(ToyGrub::GetCreatureCount());
        // A mean: 0.02 s over 1000 iterations gives 20 us for all the toys together, not for one.
        state.counters["us_per_update"] = seconds * 1e6 / static_cast<double>(state.iterations());
        // The toys go first, while the tasks, the groups and the resource manager they were built
        // on are still there.
        ToyMan::Kill();
        tasks->ClearRoot();
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
    }
    Property::g_Mode = uMode;
    for (QelClass* pClass : apClasses) Qelmo::Get()->UnregisterClass(pClass);
}
BENCHMARK(BM_ToyGrubPoser_Update);

}  // namespace
