// The physics broad phase: one overlap rebuild (spans updated, swept and the checks of every
// listed avatar collected) per 33 ms step, with the avatars drifting a little between steps; the
// whole step (rebuild, prediction, contact graph, level passes, rest and sensing) of bodies
// falling onto, bouncing over and resting on the ground, and the same scene stepped by the peer
// engine (PhysicsPeerWorld.h); one explosion pushing the bodies of
// physical entities through a small rule grammar; and the drop checker's longest free-place search.

#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/DropChecker.h"
#include "Grubs/Physics/PairTests.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/tests/FlatLandscape.h"
#include "Grubs/Physics/benchmarks/PhysicsPeerWorld.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/SpanArray.h"
#include "QelScript/Datum.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryCompiler.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <random>
#include <vector>

namespace {

// A 2048 x 1024 landscape at 0.5 world units per pixel with ground below row 800, and a started
// physics manager with `count` circles and boxes scattered over it.
struct PhysicsBench
{
    explicit PhysicsBench(int count)
    {
        GrubsTest::BuildFlatLandscape(*landscape, 2048, 1024, 800);
        QelPtr<IXUnknown> pPostmaster = Postmaster::c_class.CreateInstance();
        postmaster = static_cast<Postmaster*>(static_cast<IXSerializable*>(pPostmaster.operator->()));
        // The one writing phase of the program's tokens, whichever benchmark comes first: the
        // game's sensors and the explosion sensor's token.
        if (StaticToken::IsWriteEmpty()) {
            StaticToken::BeginWriting();
            Postmaster::RegisterSensors(postmaster.operator->());
            StaticToken::Get("NotBlastable");
            StaticToken::EndWriting();
        }
        postmaster->Start();
        QelPtr<IXUnknown> pObject = PhysicsMan::c_class.CreateInstance();
        man = static_cast<PhysicsMan*>(static_cast<IXSerializable*>(pObject.operator->()));
        man->Start();

        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(10.0f, 1014.0f), y(110.0f, 500.0f), v(-0.6f, 0.6f);
        for (int i = 0; i < count; ++i) {
            AvatarHandle& handle = handles.emplace_back();
            handle.Create(i % 4 ? kAS_Circle : kAS_Box, -1);
            if (i % 4) {
                handle.SetRadius(2.0f);
            } else {
                handle.SetHalfSize(2.0f, 2.0f);
            }
            handle.SetFlags(kAF_Active);
            handle.SetUpdateFlag();
            handle.SetCollideBits(0xFFFFFFFF);
            handle.SetPosition({x(random), y(random)});
            handle.SetVelocity({v(random), v(random)});
        }
    }

    ~PhysicsBench()
    {
        for (AvatarHandle& handle : handles) handle.Release();
    }

    // What a step would do to the positions.
    void Drift()
    {
        for (AvatarHandle& handle : handles) {
            PhysicsAvatar& avatar = *man->GetAvatar(handle.GetIdent());
            avatar.m_vPos.x += avatar.m_vVel.x;
            avatar.m_vPos.y += avatar.m_vVel.y;
            if (avatar.m_vPos.x < 10.0f || avatar.m_vPos.x > 1014.0f) avatar.m_vVel.x = -avatar.m_vVel.x;
            if (avatar.m_vPos.y < 110.0f || avatar.m_vPos.y > 500.0f) avatar.m_vVel.y = -avatar.m_vVel.y;
        }
    }

    std::unique_ptr<BaseLandscape> landscape = std::make_unique<BaseLandscape>();
    QelPtr<Postmaster> postmaster;
    QelPtr<PhysicsMan> man;
    std::vector<AvatarHandle> handles;
};

void PhysicsMan_RebuildOverlapSpans(benchmark::State& state)
{
    PhysicsBench bench(static_cast<int>(state.range(0)));
    const OrderedSpanArray::Statistics before = OrderedSpanArray::GetStatistics();
    for (auto _ : state) {
        bench.Drift();
        bench.man->RebuildOverlapSpans();
        benchmark::DoNotOptimize(bench.man->GetNextCollisionCheck());
    }
    const OrderedSpanArray::Statistics& after = OrderedSpanArray::GetStatistics();
    const double steps = static_cast<double>(state.iterations());
    state.counters["listed"] = static_cast<double>(bench.man->GetUpdateListCount());
    state.counters["checks"] = static_cast<double>(bench.man->GetNextCollisionCheck());
    state.counters["pairs/step"] = static_cast<double>(after.nPairTests - before.nPairTests) / steps;
    state.counters["moves/step"] = static_cast<double>(after.nSortMoves - before.nSortMoves) / steps;
}
// 32 bodies, and a full pool: 548 bodies besides the landscape and the probe.
BENCHMARK(PhysicsMan_RebuildOverlapSpans)->Arg(32)->Arg(548)->Unit(benchmark::kMicrosecond);

// The step's scene: `count` bodies of mass 1, restitution 0.3 and friction 0.5 under gravity, which
// fall onto the ground (y 111.5), bounce, settle, and are thrown up again every 150 steps so that
// some always move. Answers the bodies as the peer builds them.
std::vector<PhysicsPeerWorld::Body> SetUpStepScene(PhysicsBench& bench)
{
    std::vector<PhysicsPeerWorld::Body> bodies;
    for (AvatarHandle& handle : bench.handles) {
        handle.SetMass(1.0f);
        const bool bBox = bench.man->GetAvatar(handle.GetIdent())->GetShapeKind() == kAS_Box;
        if (!bBox) handle.ComputeWorkInertia();
        handle.SetElasticity(0.3f);
        handle.SetFriction(0.5f);
        handle.SetRestThreshold(0.0004f);
        handle.SetCollideBits(AvatarBody::ResponseBit(-1));
        handle.SetPosition({handle.GetPosition().x, handle.GetPosition().y * 0.5f + 60.0f});
        bodies.push_back({bBox, handle.GetPosition(), handle.GetVelocity()});
    }
    return bodies;
}

// The processor time of this thread, in seconds: what the ratio compares, so that other
// processes on a loaded machine count as little as they can.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The logical update of the physics manager (rebuild and step) on the step's scene. The counter
// "peer_ratio" is this step's processor time over the peer's (PhysicsPeerWorld.h) for as many
// steps of the same scene, run after the timed loop in this process.
void PhysicsStep(benchmark::State& state)
{
    PhysicsBench bench(static_cast<int>(state.range(0)));
    PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
    const std::vector<PhysicsPeerWorld::Body> bodies = SetUpStepScene(bench);
    const float fGravity = -30.0f * 0.033f * 0.033f;
    uint32_t uStep = 0;
    const double fStart = ThreadSeconds();
    for (auto _ : state) {
        for (AvatarHandle& handle : bench.handles) {
            handle.AddImpulse({0.0f, fGravity});
            if (uStep % PhysicsPeerWorld::kThrowInterval == PhysicsPeerWorld::kThrowInterval - 1) handle.AddImpulse({0.0f, 1.0f});
        }
        benchmark::DoNotOptimize(bench.man->Update());
        ++uStep;
    }
    const double fOwn = ThreadSeconds() - fStart;
    PhysicsMan::SetShapeShifter(0, 0, nullptr);
    state.counters["levels"] = static_cast<double>(bench.man->GetLevelCount());

    PhysicsPeerWorld peer(bodies);
    const double fPeerStart = ThreadSeconds();
    for (uint32_t i = 0; i < uStep; ++i) peer.Step();
    const double fPeer = ThreadSeconds() - fPeerStart;
    benchmark::DoNotOptimize(peer.HeightSum());
    state.counters["peer_ratio"] = fPeer > 0.0 ? fOwn / fPeer : 0.0;
}
BENCHMARK(PhysicsStep)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);

// The peer's step of the same scene (same seed, bodies, gravity, step, restitution and friction).
void PhysicsPeerStep(benchmark::State& state)
{
    std::vector<PhysicsPeerWorld::Body> bodies;
    {
        PhysicsBench bench(static_cast<int>(state.range(0)));
        bodies = SetUpStepScene(bench);
    }
    PhysicsPeerWorld peer(bodies);
    for (auto _ : state) peer.Step();
    benchmark::DoNotOptimize(peer.HeightSum());
}
BENCHMARK(PhysicsPeerStep)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);

// The AI's simulation on the step's world of 32 bodies: Begin with 4 avatars added, one simulated
// step and End (range 1), or Begin and End alone (range 0); the difference is one simulated step.
void PhysicsMan_Simulation(benchmark::State& state)
{
    PhysicsBench bench(32);
    PhysicsMan::SetShapeShifter(0, 0, &ShapeShifter::SelectPairTest);
    for (AvatarHandle& handle : bench.handles) {
        handle.SetMass(1.0f);
        handle.SetCollideBits(AvatarBody::ResponseBit(-1));
    }
    bench.man->Update();
    const bool bStep = state.range(0) != 0;
    for (auto _ : state) {
        bench.man->BeginSimulation();
        for (size_t i = 0; i < 4; ++i) bench.man->AddToSimulation(bench.handles[i]);
        if (bStep) bench.man->SimulateStep();
        bench.man->EndSimulation();
        benchmark::DoNotOptimize(bench.man->GetUpdateMask());
    }
    PhysicsMan::SetShapeShifter(0, 0, nullptr);
}
BENCHMARK(PhysicsMan_Simulation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A round's story objects with a grammar of the push rules: damage and push falling to 0 at the
// explosion's reach.
struct ExplosionStories
{
    ExplosionStories()
    {
        static const char kGrammar[] =
            "StoryGrammar { Version = 1;"
            " Rule { Exp-Range = 40; Exp-Shock = 50; Exp-Push = 70; }"
            " Rule { Shock-Damage = \"max(0, Exp-Shock * (1 - story(Shock-Range) / Exp-Range))\";"
            "  Push-Strength = \"max(0, Exp-Push * (1 - story(Push-Range) / Exp-Range))\";"
            "  Push-Delta-x = \"story(Push-Delta-x) * Push-Strength\";"
            "  Push-Delta-y = \"story(Push-Delta-y) * Push-Strength\"; } }";
        QelScript::Datum::AddPoolRef();
        {
            const QelPtr<QelScript::Datum> pRoot = QelScript::Datum::Parse(kGrammar, sizeof kGrammar - 1, "bench");
            StoryCompiler compiler;
            compiler.Compile(pRoot, grammar);
        }
        QelScript::Datum::ReleasePoolRef();
        RegisterStoryFunctions(grammar);
        reader = std::make_unique<StoryReader>(&archive, &grammar);
        StoryHelper::GetInstance().Set(&archive, reader.get());
    }
    ~ExplosionStories() { StoryHelper::GetInstance().Set(nullptr, nullptr); }

    StoryAtomPool pool;
    StoryLexicon lexicon{&pool};
    StoryArchive archive{&lexicon};
    StoryGrammar grammar{&lexicon};
    std::unique_ptr<StoryReader> reader;
};

// One explosion among 32 physical entities, every one in reach, each answering its push story.
void ExplosionPush(benchmark::State& state)
{
    PhysicsBench bench(0);
    ExplosionStories stories;
    // An id no catalogue registers; bodies show it -1, as they show every registered sensor.
    constexpr uint32_t kBenchExplosionSensor = 40;
    PhysicsMan::RegisterExplosionSensor(kBenchExplosionSensor);
    std::vector<QelPtr<PhysicalEntity>> entities;
    for (int i = 0; i < 32; ++i) {
        PhysicalEntity& entity = *entities.emplace_back(new PhysicalEntity());
        entity.CreateAvatar(kAS_Circle);
        entity.GetAvatar().SetRadius(2.0f);
        entity.GetAvatar().SetMass(1.0f);
        const float x = 500.0f + static_cast<float>(i % 8) * 4.0f;
        const float y = 300.0f + static_cast<float>(i / 8) * 4.0f;
        entity.GetAvatar().SetPosition({x, y});
        bench.man->GetBody(entity.GetAvatar().GetIdent())->m_Responses[kBenchExplosionSensor] = -1;
    }
    const uint32_t uStory = stories.archive.EnterAddLeave(StoryArchive::kNone, "Payload BenchRound");
    for (auto _ : state) {
        bench.man->ExplosionPush(uStory, {510.0f, 305.0f});
        for (QelPtr<PhysicalEntity>& entity : entities) entity->ClearPendingDamage();
    }
    int pushed = 0;
    for (QelPtr<PhysicalEntity>& entity : entities) pushed += entity->GetAvatar().GetImpulse().x != 0.0f ? 1 : 0;
    state.counters["pushed"] = pushed;
    stories.archive.Release(uStory);
    entities.clear();
}
BENCHMARK(ExplosionPush)->Unit(benchmark::kMicrosecond);

void IgnoreDropBenchReport(const QelAssertReport&) {}

// A "scripts" drive of its own whose grenade is placed in the landscape, a circle of radius 0.5
// searched in steps of 0.12 of a 10 x 10 payload; the other rows have no file (reported, ignored).
struct DropBenchEquipment
{
    DropBenchEquipment()
    {
        m_previousSink = QelSetAssertSink(&IgnoreDropBenchReport);
        std::string pattern = (std::filesystem::temp_directory_path() / "grubs-dropbenchXXXXXX").string();
        if (::mkdtemp(pattern.data())) folder = pattern;
        std::filesystem::create_directories(folder / "scripts/equip");
        std::ofstream(folder / "scripts/equip/defaults.txt") << "defaults { }";
        const std::string grenade = EquipTable::GetName(kEquip_Grenade);
        std::ofstream(folder / ("scripts/equip/" + grenade + ".txt"))
            << grenade << " { Payload { CollisionShape = Circle; CollisionRadius = 0.5; CollisionWidth = 10;"
            << " CollisionHeight = 10; CollisionDesc = \"\"; CheckForPlacementInLandscape = true; } }";
        previous = GetDefaultFileSystemStorage();
        search->AddStorage(previous);
        search->SetPrimaryStorage(previous);
        search->MountDrive("scripts", folder.string().c_str(), nullptr);
        SetDefaultStorage(search);
        EquipData::Load();
    }
    ~DropBenchEquipment()
    {
        EquipData::Release();
        SetDefaultStorage(previous);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        QelSetAssertSink(m_previousSink);
    }

    std::filesystem::path folder;
    QelAssertSink m_previousSink = nullptr;
    QelPtr<IXStorage> previous;
    QelPtr<XMultiStorage> search = new XMultiStorage;
};

// The worst free-place search: a grenade dropped deep in the ground, where all 81 places (45
// above, 36 below) are taken, with no active creature to see.
void DropChecker_CheckDropPosition(benchmark::State& state)
{
    PhysicsBench bench(0);
    DropBenchEquipment equipment;
    PayloadParams record;
    PayloadParams::Init(record);
    record.m_Facing = 1;
    record.m_Velocity = {3.0f, 0.0f};
    bool bFound = true;
    for (auto _ : state) {
        record.m_Position = {500.0f, 50.0f};
        AvatarHandle temporary;
        bFound = DropChecker::CheckDropPosition(kEquip_Grenade, temporary, record, 0.0f, 0.0f);
        benchmark::DoNotOptimize(record.m_Position);
    }
    state.counters["found"] = bFound ? 1.0 : 0.0;
}
BENCHMARK(DropChecker_CheckDropPosition)->Unit(benchmark::kMicrosecond);

}  // namespace
