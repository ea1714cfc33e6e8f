// One walking creature's poser update, as the creature makes it once per logical frame for each
// of up to 16 creatures: meshless (argument 0), and on a test mesh of 60 clips whose names include
// the creature's control and body clips. Then the tail's placement work of one frame: its three
// probes (each up to 18 rays) over uneven ground, through one query of the candidates around the
// creature, as the placement makes them for a drawn creature whose mesh has its tail locators.

#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"

#include "QelScript/Datum.h"
#include "app/TaskManager.h"

#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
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

// Ground that rises and falls by a few units every few columns.
void BenchUnevenGround(BaseLandscape& landscape)
{
    landscape.SetScale(0.5f);
    landscape.CreateLandscape(0, 256, 256, false, false, false);
    SpanArray& spans = landscape.GetSpanArray();
    spans.Reset(256);
    for (uint32_t x = 0; x < 256; ++x) {
        spans.StartLine(x);
        spans.StartSpan(static_cast<uint16_t>(170 + (x * 7) % 13));
        spans.EndSpan(255);
    }
}

void GrubPoser_TailProbes(benchmark::State& state)
{
    BenchPoserWorld world(60);
    const std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    BenchUnevenGround(*landscape);
    QelPtr<IXUnknown> pPostmaster = Postmaster::c_class.CreateInstance();
    const QelPtr<Postmaster> postmaster = static_cast<Postmaster*>(static_cast<IXSerializable*>(pPostmaster.operator->()));
    postmaster->Start();
    QelPtr<IXUnknown> pPhysics = PhysicsMan::c_class.CreateInstance();
    const QelPtr<PhysicsMan> physics = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pPhysics.operator->()));
    physics->Start();
    physics->RebuildOverlapSpans();
    const XVector2f vRoot = {60.0f, 48.0f};
    uint32_t uContacts = 0;
    for (auto _ : state) {
        const uint32_t* pCandidates = nullptr;
        const uint32_t uCount = physics->BeginNestedQuery({vRoot.x - 3.0f, vRoot.y - 3.0f}, {vRoot.x + 3.0f, vRoot.y + 3.0f}, pCandidates);
        XVector2f c1;
        XVector2f c2;
        XVector2f c3;
        uContacts += world.poser->ProbeTail(c1, 1, 4.0f, vRoot, pCandidates, uCount);
        uContacts += world.poser->ProbeTail(c2, 1, 3.0f, c1, pCandidates, uCount);
        uContacts += world.poser->ProbeTail(c3, 1, 3.0f, c2, pCandidates, uCount);
        physics->EndNestedQuery(uCount);
    }
    benchmark::DoNotOptimize(uContacts);
}
BENCHMARK(GrubPoser_TailProbes);

}  // namespace
