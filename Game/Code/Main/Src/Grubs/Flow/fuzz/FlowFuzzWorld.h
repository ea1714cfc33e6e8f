#pragma once
// The match flow fuzzers' live world: the engine's and the game's task managers, a root with the
// flow classes that keep live runs (statistics, team logic, tallies, round settings, the
// knock-out helper), the input registries with
// a few channels and the replay manager. Later flow classes join it as they arrive.

#include "Grubs/Flow/BaseMatchStats.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/DataSnapshot.h"
#include "Grubs/Flow/KnockOutHelper.h"
#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/Flow/StatsMan.h"
#include "Grubs/Flow/TallyMan.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/TurnLogic.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Users/InputSystem.h"

#include "app/TaskManager.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

struct FlowFuzzWorld
{
    FlowFuzzWorld()
    {
        QelFuzzSilenceChecks();
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        tasks->SeedLogicalRandom(99);
        taskMan = new TaskMan();
        root = new TaskObject();
        taskMan->SetRoot(root);
        TaskObject* const objects[] = {new BaseMatchStats(), new BaseRoundStats(), new BaseTurnStats(),
                                       new StatsMan(),       new TeamLogic(),      new TallyMan(),
                                       new UISettings(),     new KnockOutHelper(),    new TurnLogic()};
        for (TaskObject* pObject : objects) taskMan->AddChild(root, pObject);
        InputSystem::Initialise();
        for (const char* pszName : {"Fire", "Aim", "Walk"}) InputSystem::RegisterChannel(pszName);
        replay = new ReplayMan();
    }

    void Run(uint32_t uPasses)
    {
        for (uint32_t i = 0; i < uPasses; ++i) taskMan->LogicalUpdate(0);
    }

    // The data buffer of a take with these flags, behind its header size (4 bytes, little-endian).
    std::string TakeSeed(uint16_t Flags)
    {
        DataSnapshot snapshot;
        snapshot.QueueTake(Flags);
        DataSnapshot::ProcessToDos();
        std::string seed(4, '\0');
        for (int i = 0; i < 4; ++i) seed[i] = static_cast<char>(snapshot.GetHeaderSize() >> (8 * i));
        seed.append(reinterpret_cast<const char*>(snapshot.GetSnapData()), snapshot.GetSnapSize());
        return seed;
    }

    QelPtr<TaskManager> tasks;
    QelPtr<TaskMan> taskMan;
    QelPtr<TaskObject> root;
    QelPtr<ReplayMan> replay;
};

inline FlowFuzzWorld& TheFlowFuzzWorld()
{
    static FlowFuzzWorld s_world;
    return s_world;
}
