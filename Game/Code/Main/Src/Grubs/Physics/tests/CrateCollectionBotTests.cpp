// The crate collection bot handing a crate to the turn's creature, over a round of real
// creatures: two teams of two, creature 0 (team 0) the turn's. A health crate heals the taker
// and, for a Scientist, each team mate by "ScienceHealthCrateBuff"; a coin crate gives a computer
// team one unit of a bonus item drawn from the logical generator, and a person's team none; a
// booby-trapped crate gives nothing; no bonus is drawn outside the logical update.

#include "Grubs/Creatures/tests/GrubTestSupport.h"

#include "Grubs/Creatures/GrubMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Gui/StaticToken.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/CrateKinds.h"
#include "Grubs/Payloads/PayloadParams.h"
#include "Grubs/Physics/CrateCollectionBot.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What a crate's base and the crate read, a box that hangs where it appears.
constexpr const char* kCrateTuning =
    "PayloadID = \"kPayload_HealthCrate\"; StoryName = Crate; CollisionShape = Box; CollisionRadius = 1; "
    "CollisionWidth = 4; CollisionHeight = 4; CollisionDesc = Crate; Mass = 2; Restitution = 0; "
    "AffectedByMagnets = 0; Friction = 0.5; GravityFactor = 0; WindFactor = 0; AirResistance = 0; Spin = 0; "
    "MinWaterDislodgeFlow = 1; WaterFlowCoefficient = 0; PushWaterCoefficient = 0; UnderwaterFriction = 0; "
    "WaterPushForceCap = 0; HardTimeOut = 0; PayloadMesh = \"\"; PayloadLayerNames = \"\"; PayloadAnim = \"\"; "
    "FlightBehaviour = Fixed; ImpactBehaviour = Bounce; BounceBehaviour = Normal; SettleBehaviour = Normal; "
    "StaticAspects = \"<Crate>\"; LaunchSound = \"\"; BounceAttenuation = 0; BarrierDepthOffset = -4; "
    "WaterSkimAngle = 0; MeshYOffset = 0; ImpactSound = \"\"; BounceSound = \"\"; ExplosionEffect = \"\"; "
    "ChainedPayloads = 0; ChainedMinSpeed = 0; ChainedMaxSpeed = 0; ChainedMinAngle = 0; ChainedMaxAngle = 0; "
    "BecomeFocusedPayload = false; ChainedPayloadsAngleRelativeInv = false; FireCount = 0; FireLifeSpan = 0; "
    "FireSpread = 0; FireIsInteresting = false; PreTeleportDelay = 0; PostTeleportDelay = 0;";

class CrateCollectionBotTest : public GrubTest::GrubWorldTest
{
protected:
    void SetUp() override
    {
        GrubWorldTest::SetUp();
        // The game's rule for the amount the creatures read.
        Build("Rule { Damage-Health = \"if(has(Damage-Health), story(Damage-Health), 0)\"; }\n");
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        baseStory = Archive().EnterAddLeave(StoryArchive::kNone, "Turn");
        grubMan = GrubMan::Create();
        grubMan->Start();
        for (uint32_t n = 0; n < 4; ++n) {
            grubMan->GetGrubByIndex(n)->SetInPlay(true, true);
            grubMan->GetGrubByIndex(n)->SetPosition(false, 20.0f + 30.0f * static_cast<float>(n), 60.0f);
        }
        turn = new BaseTurnStats();
        turn->SetCurrentTeam(0);
        turn->SetCurrentGrub(0);
        grubMan->SelectTurnGrub();
        TweakCache::Clear();
        tree = Parse(std::string("HealthCrate { Payload { ") + kCrateTuning + " } }");
        TweakCache::Add(tree);
        QelPtr<IXUnknown> pObject = CrateCollectionBot::c_class.CreateInstance();
        bot = static_cast<CrateCollectionBot*>(static_cast<IXSerializable*>(pObject.operator->()));
        bot->Start();
        taskManager->SetUpdateType(kUpdateTypeLogical);
        asserts.Clear();
    }

    void TearDown() override
    {
        for (QelPtr<CratePayload>& crate : crates) crate->End();
        crates.clear();
        bot = nullptr;
        tree = nullptr;
        TweakCache::Clear();
        grubMan = nullptr;
        GrubWorldTest::TearDown();
    }

    // A crate of the kind (its answer to the crate bot sensor) at rest by the turn's creature.
    CratePayload& Crate(const char* pszKind, int32_t nContents, uint32_t uQuantity, bool bBoobyTrapped = false)
    {
        QelPtr<IXUnknown> pObject = CrateHealth::c_class.CreateInstance();
        crates.push_back(static_cast<CratePayload*>(static_cast<IXSerializable*>(pObject.operator->())));
        CratePayload& crate = *crates.back();
        crate.SetPayloadID(kPayload_HealthCrate);
        crate.SetHandle(static_cast<uint32_t>(crates.size()));
        crate.Start();
        PayloadParams record;
        PayloadParams::Init(record);
        record.m_Array = tree;
        record.m_StoryID = baseStory;
        record.m_Position = {24.0f, 62.0f};
        record.m_LaunchTime = 1000;
        record.m_bDroppedByPlane = 1;
        record.m_Contents = nContents;
        record.m_Quantity = uQuantity;
        record.m_bBoobyTrapped = bBoobyTrapped ? 1 : 0;
        EXPECT_TRUE(crate.Launch(record));
        crate.GetAvatar().SetResponse(g_uCrateBotSensor, StaticToken::Get(pszKind));
        return crate;
    }

    // The crate taken by the turn's creature, as the bot's update finds the contact.
    void Collect(CratePayload& crate)
    {
        Interaction contact;
        contact.m_First.Copy(crate.GetAvatar());
        contact.m_Second.Copy(Creature(0).GetAvatar());
        bot->HandleInteraction(contact);
    }

    Grub& Creature(uint32_t n) { return *grubMan->GetGrubByIndex(n); }

    // The ammunition of every item of the team.
    std::vector<uint32_t> Ammo(int32_t nTeam) const
    {
        std::vector<uint32_t> ammo;
        for (uint32_t e = 0; e < kEquip_Max; ++e) ammo.push_back(teams->GetAmmo(nTeam, e));
        return ammo;
    }

    QelPtr<GrubMan> grubMan;
    QelPtr<CrateCollectionBot> bot;
    QelPtr<QelScript::Datum> tree;
    std::vector<QelPtr<CratePayload>> crates;
    uint32_t baseStory = StoryArchive::kNone;
};

// The health crate: its quantity to the taker; a Scientist's team mate, and only a team mate, is
// healed by the buff as well; a buff of 0 heals nobody else.
TEST_F(CrateCollectionBotTest, AScientistsHealthCrateHealsEachTeamMateByTheBuff)
{
    const struct
    {
        const char* what;
        const char* pszClass;
        int32_t buff;
        float mate;  // "Damage-Health" creature 1 is told
    } cases[] = {
        {"a Soldier", "Soldier", 10, 0.0f}, {"a Scientist", "Scientist", 10, -10.0f}, {"a Scientist, no buff", "Scientist", 0, 0.0f}};
    for (const auto& c : cases) {
        SetClass(0, c.pszClass);
        GameOptions::GetTree()->MakePath("ScienceHealthCrateBuff")->SetValue(std::to_string(c.buff).c_str());
        float before[4];
        for (uint32_t n = 0; n < 4; ++n) before[n] = Creature(n).GetDamageTotal(5);
        Collect(Crate("CollectHealthCrate", 0, 25));
        EXPECT_FLOAT_EQ(Creature(0).GetDamageTotal(5) - before[0], -25.0f) << c.what;
        EXPECT_FLOAT_EQ(Creature(1).GetDamageTotal(5) - before[1], c.mate) << c.what;
        for (uint32_t n : {2u, 3u}) EXPECT_FLOAT_EQ(Creature(n).GetDamageTotal(5) - before[n], 0.0f) << c.what << " " << n;
    }
    EXPECT_EQ(Checks(), std::vector<std::string>{});
}

// A coin crate: the coins to the taker's team; a computer team gets one unit of the bonus item the
// logical generator's next draw picks (r mod 15), a person's team none; a booby-trapped crate
// gives nothing at all. Outside the logical update no bonus is drawn, and that is reported.
TEST_F(CrateCollectionBotTest, ACoinCrateGivesAComputerTeamOneBonusItemOfTheLogicalDraw)
{
    const struct
    {
        const char* what;
        bool computer;
        bool boobyTrapped;
        bool logical;
        int32_t coins;
        bool bonus;
    } cases[] = {
        {"a person's team", false, false, true, 30, false},
        {"a computer's team", true, false, true, 30, true},
        {"a booby trap", true, true, true, 0, false},
        {"outside the logical update", true, false, false, 30, false},
    };
    for (const auto& c : cases) {
        MatchSpec::SetAIName(0, c.computer ? "Crawler" : "");
        teams->SetCoins(0, 0);
        const std::vector<uint32_t> before = Ammo(0);
        CratePayload& crate = Crate("CollectCoinCrate", 0, 30, c.boobyTrapped);
        taskManager->SeedLogicalRandom(99);
        const uint32_t uDraw = taskManager->LogicalRandom();
        taskManager->SeedLogicalRandom(99);
        taskManager->SetUpdateType(c.logical ? kUpdateTypeLogical : kUpdateTypeGraphical);
        asserts.Clear();
        Collect(crate);
        taskManager->SetUpdateType(kUpdateTypeLogical);
        EXPECT_TRUE(crate.IsCollected()) << c.what;
        EXPECT_EQ(teams->GetCoins(0), c.coins) << c.what;
        std::vector<uint32_t> expected = before;
        if (c.bonus) {
            const uint32_t uItem = CrateCollectionBot::kCoinBonus[uDraw % 15];
            if (expected[uItem] != kAmmoUnlimited) expected[uItem] = std::min<uint32_t>(expected[uItem] + 1, kMaxAmmo);
        }
        EXPECT_EQ(Ammo(0), expected) << c.what;
        if (c.bonus) {
            EXPECT_NE(Ammo(0), before) << c.what << ": one item more";
        }
        EXPECT_EQ(asserts.Saw("TaskManager::GetUpdateType() & g_uLogicalMask"), !c.logical) << c.what;
    }
}

}  // namespace
