#pragma once
// The shot search's world: the creature benchmarks' ground and creatures (team 0 a computer team
// of the level "Normal") with the game's own equipment and rules: the staged "scripts" drive (the
// shipped equipment, payload and AI files), the shipped rule grammar, the bazooka's, grenade's
// and cluster bomb's payload classes (for the computer's pools and the match's), the match's
// payload manager with its barrels, the explosion manager, the map of the land (the AI's random
// numbers) and a started computer-player service;
// both teams hold the bazooka and the grenade. Every manager hangs in the task tree, so a snapshot of the tree holds them all. Shared by the
// shot search's tests and benchmarks; the caller keeps the reports.

#include "Grubs/AI/AIInfluenceMap.h"
#include "Grubs/AI/AIInfluenceMapCell.h"
#include "Grubs/AI/AIMan.h"
#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/AI/InfluenceWorkGrid.h"
#include "Grubs/Creatures/benchmarks/BenchGrubWorld.h"
#include "Grubs/Payloads/BazookaPayload.h"
#include "Grubs/Payloads/ClusterBombPayload.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/GrenadePayload.h"
#include "Grubs/Payloads/HomingPayload.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/World/Barrel.h"
#include "Grubs/World/ExplosionMan.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryCompiler.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace AIShotBench {

// The default storage with "scripts" mounted on the staged run folder's, while it lives.
struct StagedScriptsDrive
{
    StagedScriptsDrive()
    {
        search->AddStorage(previous);
        search->SetPrimaryStorage(previous);
        search->MountDrive("scripts", SALVO_RUN_DIR "/commondata", nullptr);
        SetDefaultStorage(search);
    }
    ~StagedScriptsDrive() { SetDefaultStorage(previous); }
    StagedScriptsDrive(const StagedScriptsDrive&) = delete;
    StagedScriptsDrive& operator=(const StagedScriptsDrive&) = delete;

    QelPtr<IXStorage> previous = GetDefaultFileSystemStorage();
    QelPtr<XMultiStorage> search = new XMultiStorage;
};

// The classes the world's pools are made of, known to the object manager while it lives.
struct ShotWorldClasses
{
    ShotWorldClasses()
    {
        for (QelClass* pClass : kClasses) Qelmo::Get()->RegisterClass(pClass);
    }
    ~ShotWorldClasses()
    {
        for (QelClass* pClass : kClasses) Qelmo::Get()->UnregisterClass(pClass);
    }
    ShotWorldClasses(const ShotWorldClasses&) = delete;
    ShotWorldClasses& operator=(const ShotWorldClasses&) = delete;

    static inline QelClass* const kClasses[] = {&AIPayloadMan::c_class,       &AIInfluenceMapCell::c_class, &InfluenceWorkGrid::c_class,
                                                &BazookaPayload::c_class,     &GrenadePayload::c_class,     &ClusterBombPayload::c_class,
                                                &HomingPayload::c_class,      &Barrel::c_class};
};

// The round's story objects, in the order the match logic makes them, over the shipped grammar.
struct ShippedStories
{
    ShippedStories()
    {
        std::ifstream file(QEL_CONTENT_DIR "/common/StoryGrammar.txt", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const QelPtr<QelScript::Datum> pRoot =
            QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "StoryGrammar.txt");
        StoryCompiler compiler;
        bCompiled = pRoot && XSUCCEEDED(compiler.Compile(pRoot, grammar));
        RegisterStoryFunctions(grammar);
        reader = std::make_unique<StoryReader>(&archive, &grammar);
        StoryHelper::GetInstance().Set(&archive, reader.get());
    }
    ~ShippedStories() { StoryHelper::GetInstance().Set(nullptr, nullptr); }
    ShippedStories(const ShippedStories&) = delete;
    ShippedStories& operator=(const ShippedStories&) = delete;

    bool bCompiled = false;
    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
    StoryArchive archive{&lexicon};
    StoryGrammar grammar{&lexicon};
    std::unique_ptr<StoryReader> reader;
};

struct AIShotWorld
{
    // Two teams of uPerTeam creatures on ground uWidth pixels wide.
    AIShotWorld(uint32_t uPerTeam, uint32_t uWidth) : world(0, uPerTeam, uWidth)
    {
        QelScript::Datum::AddPoolRef();
        root = new TaskObject();
        world.taskMan->SetRoot(root);
        for (TaskObject* pManager : {static_cast<TaskObject*>(world.physics.operator->()), static_cast<TaskObject*>(world.grubs.operator->()),
                                     static_cast<TaskObject*>(world.teams.operator->())})
            world.taskMan->AddChild(root, pManager);
        EquipData::Load();
        MatchSpec::SetAIName(0, "Normal");
        MatchSpec::SetTurnTime(0, 60);
        world.turn->SetTurnStory(-1);
        world.round->SetRoundStory(-1);
        for (uint32_t t = 0; t < 2; ++t) {
            world.round->SetTeamHealth(t, 100 * static_cast<int32_t>(uPerTeam));
            for (const uint32_t uEquip : {kEquip_Bazooka, kEquip_Grenade}) {
                world.teams->SetAmmo(static_cast<int32_t>(t), uEquip, 255);
                world.teams->SetDelay(static_cast<int32_t>(t), uEquip, 0);
            }
        }
        payloads = new PayloadMan();
        payloads->Start();
        world.taskMan->AddChild(root, payloads);
        explosions = new ExplosionMan();
        world.taskMan->AddChild(root, explosions);
        map = new AIInfluenceMap();
        map->Start();
        world.taskMan->AddChild(root, map);
        map->LogicalUpdate(0);
        ai = new AIMan();
        world.taskMan->AddChild(root, ai);
        ai->Start();
        world.physics->Update();
    }
    ~AIShotWorld()
    {
        Property::SetMode(Property::kMode_Outside);
        ai->OnKill();
        ai = nullptr;
        map = nullptr;
        explosions = nullptr;
        payloads->OnKill();
        payloads = nullptr;
        EquipData::Release();
        world.taskMan->SetLocked(false);
        world.taskMan->ClearRoot();
        root = nullptr;
        QelScript::Datum::ReleasePoolRef();
    }
    AIShotWorld(const AIShotWorld&) = delete;
    AIShotWorld& operator=(const AIShotWorld&) = delete;

    Grub& GrubAt(uint32_t n) { return *world.grubs->GetGrubByIndex(n); }

    // Creature n stood on the ground at x.
    void Stand(uint32_t n, float x)
    {
        const float fGround = world.landscape.FindLandBelow(x, world.landscape.GetWorldHeight(), world.landscape.GetWorldHeight());
        GrubAt(n).GetAvatar().SetPosition({x, fGround + GrubAt(n).GetAvatar().GetHalfSize().y});
        GrubAt(n).GetAvatar().SetVelocity({0.0f, 0.0f});
    }

    AIProcessor& Processor() { return ai->GetProcessor(); }
    AIShotMan& Shots() { return Processor().GetShotMan(); }
    AISimulationManager& Simulation() { return Processor().GetSimulation(); }

    // A candidate of the equipment from the current creature at the target creature, its speed
    // found by the power solver along the aim (degrees from up, to the right), a thrown one on the
    // fuse helper's first fuse; false when no speed carries it there.
    static constexpr uint32_t kThrowFuse = 3000;
    bool AimAt(uint32_t uEquip, uint32_t uTarget, float fAimAngle)
    {
        AIShotMan& shots = Shots();
        shots.NewCandidate(uEquip);
        ShotRecord& shot = shots.GetCurrentShot();
        shot.vSource = world.grubs->GetCurrentGrub()->GetAvatar().GetPosition();
        shot.vTarget = GrubAt(uTarget).GetAvatar().GetPosition();
        shot.nTargetGrub = static_cast<int32_t>(uTarget);
        shot.uNode = 0xFFFFFFFFu;
        shot.bFollowBlast = uEquip == kEquip_Bazooka;
        shot.uFuseTime = kThrowFuse;
        const QelPtr<const QelScript::Datum> pTree = EquipData::Get(static_cast<int32_t>(uEquip));
        AIShotMan::PowerSolution solution;
        if (!pTree || !AIShotMan::SolvePower(shot.vSource, shot.vTarget, fAimAngle, 1, pTree->GetChild("Payload"),
                                             pTree->GetChild("Gadget"), solution))
            return false;
        shot.uFacing = solution.uFacing;
        shot.fAimAngle = solution.fAimAngle;
        shot.fPower = solution.fPower;
        shot.vLaunchVelocity = solution.vVelocity;
        return true;
    }

    // The current candidate flown and scored inside one think step's bracket, as an equipment's
    // test runs it: every payload in play joins the simulation and the physics' collision stage
    // pauses while the candidate flies.
    void FlyCandidate()
    {
        InThinkStep([this] {
            Shots().StartSimulation();
            Shots().UpdateTest(Shots().GetCurrentShot().EquipID);
        });
    }

    // The work done inside one think step's bracket, as an equipment's test runs.
    template <typename Work>
    void InThinkStep(Work work)
    {
        Property::SetMode(Property::kMode_Outside);
        Property::SetMode(Property::kMode_Simulation);
        AISimulationManager& simulation = Simulation();
        simulation.BeginSimulation();
        simulation.CommitSnapshot();
        payloads->RegisterInPlayForSimulation();
        world.physics->SetPhysicsPaused(true);
        work();
        world.physics->SetPhysicsPaused(false);
        simulation.EndSimulation();
        Property::SetMode(Property::kMode_Outside);
    }

    StagedScriptsDrive drive;
    ShotWorldClasses classes;
    ShippedStories stories;
    GrubBench::BenchGrubWorld world;
    QelPtr<TaskObject> root;
    QelPtr<PayloadMan> payloads;
    QelPtr<ExplosionMan> explosions;
    QelPtr<AIInfluenceMap> map;
    QelPtr<AIMan> ai;
};

}  // namespace AIShotBench
