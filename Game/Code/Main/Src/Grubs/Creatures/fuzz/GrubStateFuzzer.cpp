// Restores two creatures' live state (with their posers' and their recent-contact tables), the
// creature tracker's, the creature manager's and the creature placer's as a snapshot, a replay or
// a peer hands them over, then runs 30 frames: each creature's update and collision record, a
// state change, an input event for the active creature, the placer's update, and the tracker's
// and the manager's queries. The input is laid over the runs saved from a small world
// (two teams of one creature each, in play, the first one active, over an empty landscape with
// the game's sensors): its first four bytes choose where (modulo the runs' size), the rest are
// the bytes written there, wrapping round. Any input is usable, so the target needs no seeds.
//
// Afterwards every creature's state word is what the run held or one of the 17 states, a creature
// in play remembers at most 8 contacts, every poser's gadget phase is one of the 8, and the
// tracker's and the manager's answers name creatures of the round or none. The input events take
// their kind, channel and value from the input bytes in turn, any of them.

#include "Grubs/Creatures/BaseGrubPlacerLogic.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/World/ActivityMan.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "QelScript/Datum.h"
#include "app/TaskManager.h"

#include "XBase/QelmoImpl.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const char* const kGrubFuzzClass = R"(Classes {
    Grub { Type = GrubClass; GrubClass { Name = Grub; Desc = D; MeshResource = GrubMesh;
           ElectrocutedMeshResource = GrubZap; ShortName = SD; } }
})";

const uint32_t kGrubFuzzStates[] = {kGrubState_Walking,  kGrubState_Blasted,    kGrubState_Drowning,
                                    kGrubState_Dead,     kGrubState_Surrendering, kGrubState_Recovering,
                                    kGrubState_Dying,    kGrubState_Electrocution, kGrubState_Stable};

struct GrubFuzzWorld
{
    GrubFuzzWorld()
    {
        QelFuzzSilenceChecks();
        Property::SetMode(Property::kMode_Logical);
        const QelPtr<QelScript::Datum> pFile =
            QelScript::Datum::Parse(kGrubFuzzClass, static_cast<uint32_t>(std::strlen(kGrubFuzzClass)), "fuzz");
        groups->AddGroups(pFile);
        taskManager->SetUpdateType(kUpdateTypeLogical);
        std::vector<uint8_t> statsBlock(stats->GetDataSize());
        stats->SaveLiveData(statsBlock.data());
        for (uint32_t n = 0; n < 2; ++n) std::memcpy(&statsBlock[64 + 32 * n], "Grub", 5);
        stats->RestoreLiveData(statsBlock.data());

        MatchSpec::SetNumTeams(2);
        MatchSpec::SetNumAlliances(2);
        for (uint32_t t = 0; t < 2; ++t) {
            MatchSpec::SetNumGrubs(t, 1);
            MatchSpec::SetNumAllianceTeams(t, 1);
            MatchSpec::SetAllianceTeam(t, 0, t);
        }
        MatchSpec::SetMissionName("Mission");
        MatchSpec::SetNumRounds(1);
        g_Ms.CurrentRound = 0;
        for (uint32_t t = 0; t < 2; ++t) {
            MatchSpec::SetNumRoundTeamGrubs(0, t, 1);
            MatchSpec::SetHealth(0, t, 0, 100);
            MatchSpec::SetGrubFlag5(0, t, 0, true);
        }
        MatchSpec::SetGravityFactor(0, -9.8f);
        teams->Start();
        GameOptions::Create();
        GameOptions::GetTree()->MakePath("GrubInterest.Human.Stable")->SetValue("Low");
        GameOptions::GetTree()->MakePath("GrubInterest.Human.Stable.Current")->SetValue("High");

        landscape->SetScale(0.5f);
        landscape->CreateLandscape(0, 256, 256, false, false, false);
        SpanArray& spans = landscape->GetSpanArray();
        spans.Reset(256);
        for (uint32_t x = 0; x < 256; ++x) spans.StartLine(x);
        QelPtr<IXUnknown> pPostmaster = Postmaster::c_class.CreateInstance();
        postmaster = static_cast<Postmaster*>(static_cast<IXSerializable*>(pPostmaster.operator->()));
        postmaster->Start();
        QelPtr<IXUnknown> pPhysics = PhysicsMan::c_class.CreateInstance();
        physics = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pPhysics.operator->()));
        physics->Start();
        activities->Start();
        tracker->Start();

        for (int32_t n = 0; n < 2; ++n) {
            QelPtr<IXUnknown> pObject = Grub::c_class.CreateInstance();
            grubs[n] = static_cast<Grub*>(static_cast<IXSerializable*>(pObject.operator->()));
            grubs[n]->Start();
            grubs[n]->Setup(n, n, 0, "Fuzz");
            grubs[n]->SetPosition(false, 40.0f + 30.0f * static_cast<float>(n), 60.0f);
            grubs[n]->SetInPlay(true, true);
            tracker->AddGrub(grubs[n]);
        }
        grubs[0]->SetActive(true);
        for (int i = 0; i < 5; ++i) Step(i);

        physicsBlock.resize(physics->GetDataSize());
        physics->SaveLiveData(physicsBlock.data());
        placer->Start();
        for (const QelPtr<Grub>& grub : grubs) Append(*grub);
        for (const QelPtr<Grub>& grub : grubs) Append(*grub->GetPoser());
        Append(*tracker);
        Append(*manager);
        Append(*placer);
    }

    // The runs in the order Append wrote them; answers the bytes read.
    size_t Restore(const uint8_t* pBlock)
    {
        size_t uRead = 0;
        for (const QelPtr<Grub>& grub : grubs) uRead += grub->RestoreLiveData(pBlock + uRead);
        for (const QelPtr<Grub>& grub : grubs) uRead += grub->GetPoser()->RestoreLiveData(pBlock + uRead);
        uRead += tracker->RestoreLiveData(pBlock + uRead);
        uRead += manager->RestoreLiveData(pBlock + uRead);
        uRead += placer->RestoreLiveData(pBlock + uRead);
        return uRead;
    }

    void Append(const TaskObject& object)
    {
        const size_t uAt = block.size();
        block.resize(uAt + object.GetDataSize());
        object.SaveLiveData(block.data() + uAt);
    }

    void Step(int i)
    {
        uClock += 33;
        taskMan->SetTime(uClock);
        for (const QelPtr<Grub>& grub : grubs) {
            grub->UpdateCollisionInfo();
            grub->Update(uClock);
        }
        if (i % 7 == 3) grubs[i % 2]->ChangeState(kGrubFuzzStates[(i / 7) % std::size(kGrubFuzzStates)]);
        physics->Update();
        placer->LogicalUpdate(uClock);
    }

    QelPtr<TaskMan> taskMan = new TaskMan();
    QelPtr<TaskManager> taskManager = new TaskManager();
    QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    QelPtr<GrubStats> stats = new GrubStats();
    QelPtr<TeamLogic> teams = new TeamLogic();
    QelPtr<ActivityMan> activities = new ActivityMan();
    QelPtr<GrubTracker> tracker = new GrubTracker();
    // Not started: no creatures of its own, no worker.
    QelPtr<GrubMan> manager = GrubMan::Create();
    // Started over the manager without creatures: nothing to place, whatever its states say.
    QelPtr<BaseGrubPlacerLogic> placer = new BaseGrubPlacerLogic();
    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> physics;
    QelPtr<Grub> grubs[2];
    uint32_t uClock = 1000;
    std::vector<uint8_t> physicsBlock;
    std::vector<uint8_t> block;
};

bool IsGrubFuzzAnswer(int32_t n)
{
    return n >= -1 && n < 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static GrubFuzzWorld* s_pWorld = new GrubFuzzWorld();
    GrubFuzzWorld& world = *s_pWorld;
    if (nSize < 5) return 0;

    std::vector<uint8_t> block = world.block;
    QelFuzzOverlay(block, pData, nSize);

    world.physics->RestoreLiveData(world.physicsBlock.data());
    world.physics->OnPostRestore();
    QelFuzzRequire(world.Restore(block.data()) == block.size(), "the whole block restores");
    for (const QelPtr<Grub>& grub : world.grubs) {
        grub->OnPostRestore();
        grub->GetPoser()->OnPostRestore();
        const int32_t nPhase = grub->GetPoser()->GetGadgetPhase();
        QelFuzzRequire(nPhase >= 0 && nPhase <= GrubPoser::kGadgetPhase_Sweep, "a restored gadget phase is one of the 8");
    }
    std::vector<uint32_t> restoredStates;
    for (const QelPtr<Grub>& grub : world.grubs) restoredStates.push_back(grub->GetState());

    for (int i = 0; i < 30; ++i) {
        const size_t k = (4 + 6 * static_cast<size_t>(i)) % nSize;
        float fValue = 0.0f;
        std::memcpy(&fValue, pData + (k + 2) % (nSize - 4), 4);
        world.grubs[0]->HandleInput(static_cast<int8_t>(pData[k]), static_cast<int8_t>(pData[(k + 1) % nSize]), fValue);
        world.Step(i);
        world.manager->Update(world.uClock);
    }

    for (size_t n = 0; n < 2; ++n) {
        const uint32_t uState = world.grubs[n]->GetState();
        QelFuzzRequire(uState == restoredStates[n] || (std::popcount(uState) == 1 && uState < (1u << kGrubStateCount)),
                       "a creature's state is the restored word or one of the 17");
        QelFuzzRequire(world.grubs[n]->GetCanHold(0) >= 0 && world.grubs[n]->GetCanHold(0) <= 2, "can-hold values");
        QelFuzzRequire(!world.grubs[n]->IsInPlay() || world.grubs[n]->GetLive().m_RecentContactCount <= GrubLive::kMaxRecentContacts,
                       "a creature in play remembers at most 8 contacts");
        const int32_t nPhase = world.grubs[n]->GetPoser()->GetGadgetPhase();
        QelFuzzRequire(nPhase >= 0 && nPhase <= GrubPoser::kGadgetPhase_Sweep, "a gadget phase is one of the 8");
    }
    const GrubTracker& tracker = *world.tracker;
    for (int32_t n = -1; n < 17; ++n) {
        QelFuzzRequire(IsGrubFuzzAnswer(tracker.FindNearestEnemyOf(n)) && IsGrubFuzzAnswer(tracker.FindNearestAllyOf(n)) &&
                           IsGrubFuzzAnswer(tracker.FindNearestOtherGrub(n)),
                       "nearest queries answer a creature of the round or none");
    }
    QelFuzzRequire(IsGrubFuzzAnswer(tracker.FindNearestGrubTo({50.0f, 50.0f})), "the nearest to a point");
    const GrubMan& manager = *world.manager;
    QelFuzzRequire(manager.GetNumGrubs() <= GrubMan::kMaxGrubsPerRound, "the manager's count stays in its table");
    for (uint32_t n = 0; n < 20; ++n) QelFuzzRequire(manager.GetGrubByIndex(n) == nullptr, "the manager made no creature");
    QelFuzzRequire(manager.GetCurrentGrub() == nullptr && manager.FindGrubAboutToDie() == -1, "no current creature");

    // The next input starts from the saved world.
    world.Restore(world.block.data());
    return 0;
}
