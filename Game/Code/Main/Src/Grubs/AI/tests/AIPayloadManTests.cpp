// The computer players' payload pools: made once by the game's payload classes under the manager,
// allocation and recycling, the launch from an equipment tree into the running simulation, the
// step of a simulated flight (first contact, the grenade's proximity, bomblets, the end of the
// flight) and the end of every payload still in play when the simulation ends.

#include "Grubs/AI/AIPayloadMan.h"
#include "Grubs/AI/AISimData.h"
#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Payloads/GoatPayloads.h"
#include "Grubs/Payloads/tests/PayloadManTestSupport.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <set>
#include <string>
#include <vector>

namespace {

using PayloadTest::PayloadManTest;
using QelScript::Datum;

// A started pool manager in the payload manager's world (the projectile family's classes known),
// with the physics simulating.
class AIPayloadManTest : public PayloadManTest
{
protected:
    void SetUp() override
    {
        PayloadManTest::SetUp();
        pools = new AIPayloadMan();
        taskMan->AddChild(root, pools);
        pools->Start();
        startChecks = TakeChecks();
        man->BeginSimulation();
        g_SimulationMode = 1;
        // The think step's simulation pass, in which launches announce their live ranges.
        Property::SetMode(Property::kMode_Simulation);
    }

    void TearDown() override
    {
        Property::SetMode(Property::kMode_Outside);
        pools->EndPayloadsInPlay();
        g_SimulationMode = 0;
        if (man->IsSimulationRunning()) man->EndSimulation();
        pools->OnKill();
        pools = nullptr;
        trees.clear();
        PayloadManTest::TearDown();
    }

    HRESULT Launch(const char* pszKind, XVector2f vAt = {16.0f, 24.0f}, uint32_t uLaunchTime = 1000)
    {
        trees.push_back(KindTree(pszKind));
        PayloadParams record = Record(trees.back(), vAt);
        record.m_LaunchTime = uLaunchTime;
        return pools->CreatePayload(record);
    }

    std::vector<BasePayload*> InPlay(kPayload Kind) const
    {
        std::vector<BasePayload*> payloads;
        for (uint32_t i = 0; i < pools->GetPoolSize(Kind); ++i)
            if (pools->GetPoolEntry(Kind, i)->IsInPlay()) payloads.push_back(pools->GetPoolEntry(Kind, i));
        return payloads;
    }

    QelPtr<AIPayloadMan> pools;
    std::vector<QelPtr<Datum>> trees;
    std::vector<std::string> startChecks;
};

TEST_F(AIPayloadManTest, PoolsAreMadeOnceByTheGamesClassesAsDisabledChildrenOfTheManager)
{
    const struct
    {
        kPayload Kind;
        uint32_t uCount;
        bool bRecycle;
    } cases[] = {
        {kPayload_Bazooka, 1, true},       {kPayload_Grenade, 1, true},     {kPayload_AirStrike, 5, false},
        {kPayload_ClusterBomb, 6, false},  {kPayload_PodBomb, 6, false},    {kPayload_Dynamite, 1, true},
        {kPayload_NapalmStrike, 5, false}, {kPayload_Explosion, 1, true},   {kPayload_Armageddon, 0, false},
        {kPayload_Goat, 0, true},  // in the table, its class not in the program
    };
    for (const auto& c : cases) {
        ASSERT_EQ(pools->GetPoolSize(c.Kind), c.uCount) << c.Kind;
        if (c.uCount == 0) continue;
        EXPECT_EQ(pools->IsRecycling(c.Kind), c.bRecycle) << c.Kind;
        for (uint32_t i = 0; i < c.uCount; ++i) {
            BasePayload* pPayload = pools->GetPoolEntry(c.Kind, i);
            EXPECT_EQ(pPayload->GetKind(), c.Kind);
            EXPECT_EQ(pPayload->GetHandle(), static_cast<uint32_t>(c.Kind) * 43 + i);
            EXPECT_TRUE(pPayload->IsDisabled()) << "the task manager never updates it";
            EXPECT_FALSE(pPayload->IsInPlay());
            EXPECT_EQ(taskMan->FindParent(pPayload), pools.operator->());
        }
    }
    EXPECT_EQ(std::count(startChecks.begin(), startChecks.end(),
                         "AIPayloadMan: the class of 'kPayload_Goat' is not in the program; its pool stays empty"),
              1)
        << "once per kind";
    EXPECT_EQ(pools->GetCurrentKind(), static_cast<uint32_t>(kPayload_Max));
    BasePayload* pNone = nullptr;
    EXPECT_EQ(pools->Allocate(kPayload_Goat, pNone), E_FAIL) << "an empty pool";
    EXPECT_EQ(pNone, nullptr);
}

// The AI's pools beside the match's, made in the order of a round with a computer team (the AI
// service starts before the match's payload manager).
class AIPayloadNodeIdTest : public PayloadManTest
{
protected:
    struct Ids
    {
        std::vector<int32_t> ai, match;
    };

    // The input node ids of the timed payloads of both managers, pool by pool.
    Ids StartBoth()
    {
        pools = new AIPayloadMan();
        taskMan->AddChild(root, pools);
        pools->Start();
        manager = new PayloadMan();
        manager->Start();
        Ids ids;
        for (uint32_t Kind = 0; Kind < kPayload_Max; ++Kind) {
            for (uint32_t i = 0; i < pools->GetPoolSize(Kind); ++i) ids.ai.push_back(NodeId(*pools->GetPoolEntry(Kind, i)));
            for (uint32_t i = 0; i < manager->GetPoolSize(Kind); ++i) ids.match.push_back(NodeId(*manager->GetPoolEntry(Kind, i)));
        }
        std::erase(ids.ai, 0);
        std::erase(ids.match, 0);
        return ids;
    }

    void KillBoth()
    {
        manager->OnKill();
        manager = nullptr;
        pools->OnKill();
        pools = nullptr;
        taskMan->KillChildren(root);
    }

    static int32_t NodeId(BasePayload& payload)
    {
        if (!payload.GetClass()->IsKindOf(&TimeBombPayload::c_class)) return 0;
        return static_cast<TimeBombPayload&>(payload).GetNodeId();
    }

    QelPtr<AIPayloadMan> pools;
};

// A simulated payload that took a live payload's key would take the player's presses meant for
// the live one (the second registration is refused), and the ids must not depend on what the
// process played before, or peers and replays would hash different runs.
TEST_F(AIPayloadNodeIdTest, TheAIsPoolsRegisterTheirInputNodesApartFromTheMatchsTheSameEveryMatch)
{
    UseKind(GoatPayload::c_class);
    // The counters as a new process has them.
    TimeBombPayload::ResetNodeIds();
    AnimalPayload::ResetNodeIds();
    const Ids first = StartBoth();
    std::vector<std::string> checks = TakeChecks();
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "g_Links.Search(Key, 0) == Linker::kResult_KeyNotFound"), 0);
    ASSERT_FALSE(first.ai.empty());
    ASSERT_FALSE(first.match.empty());
    std::set<int32_t> all(first.ai.begin(), first.ai.end());
    all.insert(first.match.begin(), first.match.end());
    EXPECT_EQ(all.size(), first.ai.size() + first.match.size()) << "every key once";
    EXPECT_EQ(*std::min_element(first.match.begin(), first.match.end()), 1) << "the match's count from 1";
    EXPECT_GT(*std::min_element(first.ai.begin(), first.ai.end()), AIPayloadMan::kNodeIdsAfter);
    // The animals' counters: the match's goat and the AI's each under a key of its own.
    EXPECT_TRUE(Linker::IsRegistered("GoatPayload", 1));
    EXPECT_TRUE(Linker::IsRegistered("GoatPayload", AIPayloadMan::kNodeIdsAfter + 1));
    KillBoth();

    const Ids second = StartBoth();
    checks = TakeChecks();
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "g_Links.Search(Key, 0) == Linker::kResult_KeyNotFound"), 0);
    EXPECT_EQ(second.ai, first.ai);
    EXPECT_EQ(second.match, first.match);
    KillBoth();
}

TEST_F(AIPayloadManTest, AFullPoolFailsUnlessItRecyclesItsFirstLaunch)
{
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Launch("kPayload_AirStrike", {16.0f + i, 24.0f}), S_OK) << i;
    EXPECT_EQ(Launch("kPayload_AirStrike"), E_FAIL) << "a sixth while five fly";
    EXPECT_EQ(InPlay(kPayload_AirStrike).size(), 5u);
    EXPECT_EQ(pools->GetFirstPayload(), pools->GetPoolEntry(kPayload_AirStrike, 0));

    ASSERT_EQ(Launch("kPayload_Bazooka", {16.0f, 24.0f}, 1000), S_OK);
    BasePayload* pFirst = InPlay(kPayload_Bazooka).at(0);
    ASSERT_EQ(Launch("kPayload_Bazooka", {30.0f, 24.0f}, 2000), S_OK);
    ASSERT_EQ(InPlay(kPayload_Bazooka).size(), 1u);
    EXPECT_EQ(InPlay(kPayload_Bazooka)[0], pFirst) << "the old one ended and flies again";
    EXPECT_EQ(pFirst->GetLaunchTime(), 2000u);
    EXPECT_EQ(pFirst->GetAvatarPosition().x, 30.0f);
    EXPECT_EQ(pools->GetCurrentKind(), static_cast<uint32_t>(kPayload_Bazooka));
    EXPECT_TRUE(pFirst->IsDisabled());
    EXPECT_TRUE(man->IsAddedToSimulation(pFirst->GetAvatar().GetIdent())) << "its body is simulated";
}

TEST_F(AIPayloadManTest, OnlyAPayloadOfTheCurrentKindsPoolIsOwned)
{
    EXPECT_FALSE(pools->OwnsPayload(pools->GetPoolEntry(kPayload_Bazooka, 0))) << "no kind is current";
    ASSERT_EQ(Launch("kPayload_Grenade"), S_OK);
    EXPECT_TRUE(pools->OwnsPayload(pools->GetPoolEntry(kPayload_Grenade, 0)));
    EXPECT_FALSE(pools->OwnsPayload(pools->GetPoolEntry(kPayload_Bazooka, 0)));
    EXPECT_FALSE(pools->OwnsPayload(nullptr));
}

TEST_F(AIPayloadManTest, ALaunchThatNamesNoKindIsReportedAndFails)
{
    const QelPtr<Datum> pUnknown = KindTree("kPayload_Nonesuch");
    EXPECT_EQ(pools->CreatePayload(Record(pUnknown)), E_FAIL);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"Enum != kPayload_Max"});
    const QelPtr<Datum> pNoChild = Parse("Item { Gadget { } }");
    EXPECT_EQ(pools->CreatePayload(Record(pNoChild)), E_FAIL);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"Child != 0"});
    const QelPtr<Datum> pNoKind = Parse("Item { Payload { } }");
    EXPECT_EQ(pools->CreatePayload(Record(pNoKind)), E_FAIL);
    EXPECT_FALSE(ScriptFailures().empty()) << "the reader names the missing PayloadID";
    EXPECT_EQ(pools->GetCurrentKind(), static_cast<uint32_t>(kPayload_Max));
    EXPECT_EQ(pools->GetFirstPayload(), nullptr);
}

// Positions set by hand before each step: the grenade comes closer, then moves away inside the
// radius and goes off that step, recorded at the step's time + 33.
TEST_F(AIPayloadManTest, AGrenadeMovingAwayInsideTheProximityRadiusGoesOff)
{
    ASSERT_EQ(Launch("kPayload_Grenade", {16.0f, 30.0f}), S_OK);
    BasePayload& grenade = *pools->GetFirstPayload();
    AISimData record;
    record.m_vTargetPosition = {16.0f, 25.0f};
    record.m_fProximityRadius = 10.0f;
    record.m_fLastDistanceSq = FLT_MAX;
    const float afY[] = {30.0f, 26.0f, 28.0f};
    for (uint32_t n = 0; n < 3; ++n) {
        record.m_uSimTime = 33 * (n + 1);
        grenade.GetAvatar().SetPosition({16.0f, afY[n]});
        EXPECT_EQ(pools->UpdateSimPayloads(record), n == 2) << "step " << n;
    }
    EXPECT_EQ(record.m_uFuseTime, 99u + 33u);
    EXPECT_FALSE(grenade.IsInPlay());
    EXPECT_FLOAT_EQ(record.m_fLastDistanceSq, 9.0f);
    EXPECT_EQ(pools->GetFirstPayload(), nullptr) << "the flight is over";
    TakeChecks();
    ScriptFailures();
}

TEST_F(AIPayloadManTest, BombletsAreEndedAsSoonAsTheyAreInPlayAndTheFirstFliesOn)
{
    ASSERT_EQ(Launch("kPayload_ClusterBomb", {16.0f, 30.0f}), S_OK);
    ASSERT_EQ(Launch("kPayload_ClusterBomb", {20.0f, 30.0f}), S_OK);
    ASSERT_EQ(Launch("kPayload_ClusterBomb", {24.0f, 30.0f}), S_OK);
    BasePayload* pBomb = pools->GetFirstPayload();
    AISimData record;
    record.m_vEndPosition = pBomb->GetAvatarPosition();
    record.m_uSimTime = 33;
    EXPECT_FALSE(pools->UpdateSimPayloads(record)) << "the bomb was stepped";
    EXPECT_EQ(InPlay(kPayload_ClusterBomb), std::vector<BasePayload*>{pBomb});
    EXPECT_EQ(record.m_vEndPosition.x, 16.0f);

    pools->EndPayloadsInPlay();
    EXPECT_TRUE(InPlay(kPayload_ClusterBomb).empty());
    EXPECT_EQ(pools->GetFirstPayload(), nullptr);
    EXPECT_TRUE(pools->UpdateSimPayloads(record)) << "nothing flies";
}

// A candidate cut off mid-flight: the world simulation ends its payload before the physics puts
// the world back, so nothing flies on in the real match and the physics sees no body made or lost.
TEST_F(AIPayloadManTest, TheSimulationsEndEndsAPayloadCutOffMidFlight)
{
    g_SimulationMode = 0;
    man->EndSimulation();
    AISimulationManager simulation;
    simulation.BeginSimulation();
    simulation.CommitSnapshot();
    TakeChecks();
    ASSERT_EQ(Launch("kPayload_Bazooka", {16.0f, 30.0f}), S_OK);
    BasePayload* pShell = pools->GetFirstPayload();
    AISimData record;
    for (uint32_t n = 1; n <= 3; ++n) {
        record.m_uSimTime = 33 * n;
        man->SimulateStep();
        pools->UpdateSimPayloads(record);
    }
    ASSERT_TRUE(pShell->IsInPlay());
    simulation.EndSimulation();
    EXPECT_FALSE(pShell->IsInPlay());
    EXPECT_TRUE(pShell->IsDisabled());
    EXPECT_FALSE(IsSimulating());
    const std::vector<std::string> checks = TakeChecks();
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "!\"Avatar created or destroyed during the simulation\""), 0);
    ScriptFailures();
}

}  // namespace
