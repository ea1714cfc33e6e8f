// The barrel: dropped at random from the payload manager's pool, at rest until hit, destroyed by
// any damage, lit by the physics and going off 2500 ms later, also across a restore; and the bot
// that destroys barrels by what hit them.

#include "Grubs/AI/AIGrubMan.h"
#include "Grubs/AI/AISimulationManager.h"
#include "Grubs/Flow/Property.h"
#include "Grubs/Landscape/tests/LandscapeManTestSupport.h"
#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Physics/BarrelDestructionBot.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/Barrel.h"
#include "Grubs/World/ExplosionMan.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using PayloadTest::PayloadManTest;
using PayloadTest::ProbePayload;
using QelScript::Datum;

uint32_t g_uBarrelNow = 0;

// A started payload manager whose barrel pool is filled, an explosion manager, and a game clock
// the test sets.
class BarrelTest : public PayloadManTest
{
protected:
    void SetUp() override
    {
        PayloadManTest::SetUp();
        Qelmo::Get()->RegisterClass(&Barrel::c_class);
        GetGameHooks().pfnIsNetClockRunning = [] { return true; };
        GetGameHooks().pfnGetNetClock = [] { return g_uBarrelNow; };
        g_uBarrelNow = 1000;
        StartManager();
        explosions = new ExplosionMan();
    }
    void TearDown() override
    {
        explosions = nullptr;
        PayloadManTest::TearDown();
        Qelmo::Get()->UnregisterClass(&Barrel::c_class);
    }

    // A barrel dropped at random at the point.
    Barrel& Dropped(XVector2f at = {20.0f, 30.0f})
    {
        manager->DropRandom(at);
        for (uint32_t i = 0; i < manager->GetPoolSize(kPayload_Barrel); ++i) {
            auto* pBarrel = static_cast<Barrel*>(manager->GetPoolEntry(kPayload_Barrel, i));
            if (pBarrel->IsInPlay() && pBarrel->GetLaunchTime() == g_uBarrelNow && pBarrel->GetAvatarPosition().x == at.x)
                return *pBarrel;
        }
        ADD_FAILURE() << "no barrel was dropped";
        return *static_cast<Barrel*>(manager->GetPoolEntry(kPayload_Barrel, 0));
    }

    QelPtr<ExplosionMan> explosions;
};

TEST_F(BarrelTest, ADroppedBarrelRestsFiveUnitsUpAndAnyDamageBlowsItUp)
{
    EXPECT_EQ(manager->GetPoolSize(kPayload_Barrel), 16u);
    Barrel& barrel = Dropped();
    EXPECT_EQ(barrel.GetAvatarPosition().y, 35.0f);
    EXPECT_EQ(barrel.GetHealth(), 1);
    EXPECT_EQ(barrel.GetState(), 0u);
    EXPECT_EQ(barrel.GetAvatar().GetVelocity().x, 0.0f);
    EXPECT_EQ(barrel.GetAvatar().GetVelocity().y, 0.0f);
    EXPECT_EQ(barrel.GetDataSize(), 165u);

    // Play beginning does not light a barrel.
    manager->NotifyRoundEventB();
    EXPECT_EQ(barrel.GetState(), 0u);
    barrel.LogicalUpdate(9999);
    EXPECT_TRUE(barrel.IsInPlay());

    barrel.AddPendingDamage(1, false);
    const XVector2f vAt = barrel.GetAvatarPosition();
    barrel.LogicalUpdate(10032);
    EXPECT_FALSE(barrel.IsInPlay());
    ASSERT_EQ(explosions->GetNumExplosions(), 1u);
    EXPECT_EQ(explosions->GetRecord(0).m_X, vAt.x);
    EXPECT_EQ(explosions->GetRecord(0).m_Y, vAt.y + 2.75f) << "the blast goes off above the barrel";
    TakeChecks();  // the test grammar has no explosion values
}

TEST_F(BarrelTest, ALitBarrelGoesOff2500msAfterItsFirstLightingAlsoAcrossARestore)
{
    Barrel& barrel = Dropped();
    barrel.Arm();
    g_uBarrelNow = 2000;
    barrel.Arm();
    EXPECT_EQ(barrel.GetState(), 1u);
    EXPECT_EQ(barrel.GetFuseTime(), 3500u) << "a lit barrel keeps its first time";

    barrel.LogicalUpdate(3499);
    ASSERT_TRUE(barrel.IsInPlay());
    std::vector<uint8_t> block(barrel.GetDataSize());
    ASSERT_EQ(barrel.SaveLiveData(block.data()), 165u);
    uint32_t auHead[2] = {};
    std::memcpy(auHead, block.data(), sizeof auHead);
    EXPECT_EQ(auHead[0], 1u);
    EXPECT_EQ(auHead[1], 3500u);

    // A state no barrel has is refused and changes nothing.
    std::vector<uint8_t> bad = block;
    bad[0] = 2;
    EXPECT_EQ(barrel.RestoreLiveData(bad.data()), 0u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"State <= kState_Armed"});
    EXPECT_EQ(barrel.GetState(), 1u);

    ASSERT_EQ(barrel.RestoreLiveData(block.data()), 165u);
    barrel.OnPostRestore();
    ASSERT_TRUE(barrel.IsInPlay());
    barrel.LogicalUpdate(3500);
    EXPECT_FALSE(barrel.IsInPlay());
    EXPECT_EQ(explosions->GetNumExplosions(), 1u);
    EXPECT_EQ(barrel.GetFuseTime(), 0u);
    TakeChecks();
}

TEST_F(BarrelTest, WhileTheAISimulatesALitBarrelTimesByItsClock)
{
    Barrel& barrel = Dropped();
    AIGrubMan device;
    for (int n = 0; n < 15; ++n) device.AdvanceTestClock();
    g_SimulationMode = 1;
    man->SetSimulationRunning(true);
    barrel.Arm();
    man->SetSimulationRunning(false);
    g_SimulationMode = 0;
    EXPECT_EQ(barrel.GetFuseTime(), 15u * 33u + 2500u);
}

// A barrel that the simulation touches joins the AI's snapshot and its hand-updated entities once,
// and comes back as it was hit.
TEST_F(BarrelTest, ABarrelTheSimulationTouchesJoinsTheSnapshotOnce)
{
    Barrel& barrel = Dropped();
    AISimulationManager simulation;
    AvatarHandle body = barrel.GetAvatar();
    man->GetBody(body.GetIdent())->m_Responses[g_uAISensor] = kAI_Barrel;
    Penetration record;
    record.m_Subject = body;
    record.m_Partner = body;
    simulation.ResetCapacity();
    simulation.CommitSnapshot();
    TakeChecks();  // nothing was registered before the commit
    // The filter runs in the think step's simulation pass, where live ranges are announced.
    Property::SetMode(Property::kMode_Simulation);
    EXPECT_TRUE(simulation.FilterInteraction(record, body));
    EXPECT_TRUE(simulation.FilterInteraction(record, body)) << "kept every time";
    Property::SetMode(Property::kMode_Outside);
    ASSERT_EQ(simulation.GetNumEntries(), 1u);
    EXPECT_EQ(simulation.GetEntry(0).pObject, &barrel);
    EXPECT_EQ(simulation.GetNumDynamicPhysEnts(), 1u);
    EXPECT_TRUE(simulation.IsDynamicPhysEnt(&barrel));

    barrel.Arm();
    EXPECT_EQ(barrel.GetState(), 1u);
    simulation.RestoreSnapshot();
    EXPECT_EQ(barrel.GetState(), 0u) << "unlit again";
    EXPECT_TRUE(TakeChecks().empty());
}

// What hit a barrel decides through the destruction bot: a shell that ends on impact goes off
// with it, a blow blows it up, a strike lights it; while the AI simulates only the shell goes. A
// body that is no barrel (a gravestone) is reported, and the shell still goes.
TEST_F(BarrelTest, TheDestructionBotActsOnWhatHitTheBarrel)
{
    QelPtr<IXUnknown> pObject = BarrelDestructionBot::c_class.CreateInstance();
    QelPtr<BarrelDestructionBot> bot = static_cast<BarrelDestructionBot*>(static_cast<IXSerializable*>(pObject.operator->()));
    bot->Start();
    EXPECT_EQ(bot->GetAvatar().GetSensor(), g_uBarrelBotSensor);
    EXPECT_EQ(bot->GetAvatar().GetCollideMask() | bot->GetAvatar().GetIntersectMask(), 0u);
    const QelPtr<Datum> pShell = Tree("");

    const struct
    {
        const char* what;
        BarrelBotMask eHit;
        bool bSimulating;
        bool bShellGoes;
        bool bBarrelStays;
        uint32_t uBarrelState;
    } cases[] = {
        {"a shell", kBarrelBot_DestroyOnImpact, false, true, false, Barrel::kState_Idle},
        {"a blow", kBarrelBot_PersistAfterImpact, false, false, false, Barrel::kState_Idle},
        {"a strike", kBarrelBot_PersistAfterImpactDelayDestroyBarrel, false, false, true, Barrel::kState_Armed},
        {"a shell while the AI simulates", kBarrelBot_DestroyOnImpact, true, true, true, Barrel::kState_Idle},
    };
    float x = 10.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Barrel& barrel = Dropped({x += 8.0f, 30.0f});
        ProbePayload& shell = Make();
        ASSERT_TRUE(shell.Launch(Record(pShell, {x, 40.0f})));
        man->GetBody(shell.GetAvatar().GetIdent())->m_Responses[g_uBarrelBotSensor] = c.eHit;
        Interaction record;
        record.m_First.Copy(barrel.GetAvatar());
        record.m_Second.Copy(shell.GetAvatar());
        g_SimulationMode = c.bSimulating ? 1 : 0;
        bot->HandleInteraction(record);
        g_SimulationMode = 0;
        EXPECT_EQ(!shell.IsInPlay(), c.bShellGoes);
        EXPECT_EQ(barrel.IsInPlay(), c.bBarrelStays);
        EXPECT_EQ(barrel.GetState(), c.uBarrelState);
    }
    TakeChecks();  // the test grammar has no explosion values

    ProbePayload& shell = Make();
    ASSERT_TRUE(shell.Launch(Record(pShell, {60.0f, 40.0f})));
    AvatarHandle stone = MakeBody(kAS_Box, {60.0f, 30.0f}, 1.0f);
    Interaction record;
    record.m_First.Copy(stone);
    record.m_Second.Copy(shell.GetAvatar());
    bot->HandleInteraction(record);
    EXPECT_FALSE(shell.IsInPlay());
    const std::vector<std::string> checks = TakeChecks();
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "pBarrel!=NULL && \"Barrel interaction borked\""), 1);
    stone.Release();
}

TEST_F(BarrelTest, RandomDropsComeDownOnFreeGroundFromACratesHeight)
{
    LoadShape("Crate", PhysicsTest::BoxImage(8, 2.0f, 2.0f));
    ::LandscapeManTest::LandscapeManScope scope;
    const QelPtr<LandscapeMan> land = ::LandscapeManTest::MakeLandscapeMan();
    land->Start();
    land->CreateLandscape(256, 128);
    LandscapeTest::BuildPixels(land->GetLandscape().GetSpanArray(), 256, 128, [](int, int row) { return row >= 96; });
    GetGameHooks().pfnIsNetClockRunning = [] { return true; };
    GetGameHooks().pfnGetNetClock = [] { return g_uBarrelNow; };

    manager->DropStandalone(kSP_Barrel, 3);
    uint32_t uDropped = 0;
    for (uint32_t i = 0; i < manager->GetPoolSize(kPayload_Barrel); ++i) {
        const BasePayload* pBarrel = manager->GetPoolEntry(kPayload_Barrel, i);
        if (!pBarrel->IsInPlay()) continue;
        ++uDropped;
        // 7.2 above the ground's top (15 or 15.5, as the search comes at it), then the barrel's own 5.
        EXPECT_NEAR(pBarrel->GetAvatarPosition().y, 15.25f + 7.2f + 5.0f, 0.26f);
    }
    EXPECT_EQ(uDropped, 3u);

    // A kind outside the table stops the drops with one report.
    manager->DropStandalone(kSP_Max, 4);
    EXPECT_EQ(ScriptFailures(),
              std::vector<std::string>{"PayloadMan::Drop : *** FAILURE ***\n\t...the identifier 'Max' is not a valid equip name\n"});
}

}  // namespace
