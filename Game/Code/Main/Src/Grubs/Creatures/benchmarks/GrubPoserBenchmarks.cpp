// One walking creature's poser update, as the creature makes it once per logical frame for each
// of up to 16 creatures: meshless (argument 0), and on a test mesh of 60 clips whose names include
// the creature's control and body clips.

#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/AvatarHandle.h"

#include "QelScript/Datum.h"
#include "app/TaskManager.h"

#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kBenchGrubClass = R"(Classes {
    Grub { Type = GrubClass; GrubClass { Name = Grub; Desc = D; MeshResource = GrubMesh;
           ElectrocutedMeshResource = GrubZap; ShortName = SD; } }
})";

std::vector<GrubsTest::FakeClip> BenchClips(uint32_t uCount)
{
    std::vector<GrubsTest::FakeClip> clips;
    for (const char* pszName : {"Base", "PoseBlend", "EmoteBlend", "HeadRotX", "HeadRotY", "EyesUD", "EyesLR",
                                "LeftArmRotY", "LeftArmRotX", "RightArmRotY", "RightArmRotX", "Walk", "WalkTail",
                                "Fall", "Jump", "Die", "Blink", "Teeth"})
        clips.push_back({pszName, 1.0f});
    while (clips.size() < uCount) clips.push_back({"Extra" + std::to_string(clips.size()), 1.0f});
    return clips;
}

struct BenchPoserWorld
{
    explicit BenchPoserWorld(uint32_t uClips)
    {
        const QelPtr<QelScript::Datum> pFile =
            QelScript::Datum::Parse(kBenchGrubClass, static_cast<uint32_t>(std::strlen(kBenchGrubClass)), "bench");
        groups->AddGroups(pFile);
        taskManager->SetUpdateType(kUpdateTypeLogical);
        std::vector<uint8_t> block(stats->GetDataSize());
        stats->SaveLiveData(block.data());
        std::memcpy(&block[64], "Grub", 5);
        const float fScale = 1.0f;
        std::memcpy(&block[64 + 512 + 256], &fScale, 4);
        stats->RestoreLiveData(block.data());
        // One round of one team of one creature, as the team logic numbers it; a mission chooses
        // its first alliance without a draw.
        MatchSpec::SetNumTeams(1);
        MatchSpec::SetNumGrubs(0, 1);
        MatchSpec::SetNumAlliances(1);
        MatchSpec::SetNumAllianceTeams(0, 1);
        MatchSpec::SetAllianceTeam(0, 0, 0);
        MatchSpec::SetMissionName("Mission");
        MatchSpec::SetNumRounds(1);
        g_Ms.CurrentRound = 0;
        MatchSpec::SetNumRoundTeamGrubs(0, 0, 1);
        teams->Start();
        if (uClips) {
            grm->resources["GrubMesh"] = BenchClips(uClips);
            grm->descriptors["GrubMesh"] = new GrubsTest::FakeDescriptor;
            Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
        }
        poser->Start();
        poser->Setup(0);
        poser->SetIdle(false);
        poser->SetBodyState(kBodyState_Walk);
    }
    ~BenchPoserWorld()
    {
        poser = nullptr;
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    }

    QelPtr<TaskMan> taskMan = new TaskMan();
    QelPtr<TaskManager> taskManager = new TaskManager();
    QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    QelPtr<GrubStats> stats = new GrubStats();
    QelPtr<TeamLogic> teams = new TeamLogic();
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    QelPtr<GrubPoser> poser = new GrubPoser();
    AvatarHandle avatar;
};

void GrubPoser_Update(benchmark::State& state)
{
    BenchPoserWorld world(static_cast<uint32_t>(state.range(0)));
    uint32_t uClock = 0;
    for (auto _ : state) {
        uClock += 33;
        world.taskMan->SetTime(uClock);
        world.poser->Update(world.avatar, {0.0f, 0.0f}, {0.0f, 1.0f}, 1, true);
    }
    benchmark::DoNotOptimize(world.poser->GetPoserLive().m_BodyCursor.m_fTime);
}
BENCHMARK(GrubPoser_Update)->Arg(0)->Arg(60);

}  // namespace
