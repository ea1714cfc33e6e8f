// Restores a creature poser's live state as a snapshot, a replay or a peer hands it over, then
// runs 30 updates of the logical and the graphical step. The input is laid over the runs saved
// from a walking poser on a test mesh that is playing an emote and an acting animation: its first
// four bytes choose where (modulo the runs' size), the rest are the bytes written there, wrapping
// round. Any input is usable, so the target needs no seeds.
//
// The test mesh answers only for its own clips (a duration asked of another throws), and after
// the run every clip the poser posed must be one of the mesh's.

#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Game/Trackable.h"
#include "Grubs/Physics/AvatarHandle.h"

#include "QelScript/Datum.h"
#include "app/TaskManager.h"

#include "XBase/QelmoImpl.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstring>
#include <vector>

namespace {

const char* const kFuzzGrubClass = R"(Classes {
    Grub { Type = GrubClass; GrubClass { Name = Grub; Desc = D; MeshResource = GrubMesh;
           ElectrocutedMeshResource = GrubZap; ShortName = SD; } }
})";

void FuzzPokeId(Trackable& entity, const char (&code)[5], const char* pszText)
{
    PeekPokeData data;
    Trackable::WriteUint32(data, static_cast<uint32_t>(Dictionary::Intern(pszText)));
    Trackable::Poke(data, entity.GetHandle(), MakeFourCC(code));
}

struct PoserFuzzWorld
{
    PoserFuzzWorld()
    {
        QelFuzzSilenceChecks();
        Property::SetMode(Property::kMode_Logical);
        const QelPtr<QelScript::Datum> pFile =
            QelScript::Datum::Parse(kFuzzGrubClass, static_cast<uint32_t>(std::strlen(kFuzzGrubClass)), "fuzz");
        groups->AddGroups(pFile);
        taskManager->SetUpdateType(kUpdateTypeLogical);
        std::vector<uint8_t> statsBlock(stats->GetDataSize());
        stats->SaveLiveData(statsBlock.data());
        std::memcpy(&statsBlock[64], "Grub", 5);
        stats->RestoreLiveData(statsBlock.data());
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
        grm->resources["GrubMesh"] = {{"Base", 1.0f},   {"PoseBlend", 0.5f}, {"EmoteBlend", 0.5f}, {"HeadRotX", 2.0f},
                                      {"HeadRotY", 2.0f}, {"Walk", 1.0f},     {"WalkTail", 1.0f},   {"Fall", 0.8f},
                                      {"Die", 1.0f},    {"Happy", 2.0f},     {"HappyMouth", 2.0f}, {"Wave", 1.0f},
                                      {"Blastflight", 0.6f}, {"Dizzy", 0.0f}};
        grm->descriptors["GrubMesh"] = new GrubsTest::FakeDescriptor;
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);

        poser->Start();
        poser->Setup(0);
        poser->SetIdle(false);
        poser->SetBodyState(kBodyState_Walk);
        FuzzPokeId(*poser, "Emot", "Happy");
        FuzzPokeId(*poser, "Anim", "Wave");
        for (int i = 0; i < 10; ++i) Step();
        block.resize(poser->GetDataSize());
        poser->SaveLiveData(block.data());
        mesh = static_cast<GrubsTest::FakeMeshInstance*>(poser->GetMeshInstance().operator->());
    }

    void Step()
    {
        uClock += 33;
        taskMan->SetTime(uClock);
        poser->Update(avatar, {0.0f, 0.0f}, {0.0f, 1.0f}, 1, true);
        poser->ApplyPose();
    }

    QelPtr<TaskMan> taskMan = new TaskMan();
    QelPtr<TaskManager> taskManager = new TaskManager();
    QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    QelPtr<GrubStats> stats = new GrubStats();
    QelPtr<TeamLogic> teams = new TeamLogic();
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    QelPtr<GrubPoser> poser = new GrubPoser();
    AvatarHandle avatar;
    GrubsTest::FakeMeshInstance* mesh = nullptr;
    uint32_t uClock = 0;
    std::vector<uint8_t> block;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static PoserFuzzWorld* s_pWorld = new PoserFuzzWorld();
    PoserFuzzWorld& world = *s_pWorld;
    if (nSize < 5) return 0;

    std::vector<uint8_t> block = world.block;
    QelFuzzOverlay(block, pData, nSize);

    world.mesh->pose.clear();
    world.mesh->steps.clear();
    QelFuzzRequire(world.poser->RestoreLiveData(block.data()) == block.size(), "the whole block restores");
    world.uClock = world.poser->GetPoserLive().m_uLastUpdateTime;
    for (int i = 0; i < 30; ++i) world.Step();

    const int32_t nClips = static_cast<int32_t>(world.mesh->clips.size());
    for (const auto& [nClip, pose] : world.mesh->pose)
        QelFuzzRequire(nClip >= 0 && nClip < nClips, "only the mesh's own clips are posed");
    return 0;
}
