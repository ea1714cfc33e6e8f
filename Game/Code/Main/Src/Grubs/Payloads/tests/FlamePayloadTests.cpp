// The flame orb: its level flight, what its contacts shove and that it never explodes. The flame
// thrower's flames: how often they burn and push what they touch, their hit limit, who they pass
// by, and steam in water.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Payloads/FlamePayloads.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/World/ExplosionMan.h"

#include "QelScript/StoryReader.h"

#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// A body of its own entity that keeps the fire damage and the push of every story it is told.
class FlameProbe : public PhysicalEntity
{
public:
    bool ApplyStory(uint32_t uStory) override
    {
        StoryReader* pReader = StoryHelper::GetInstance().GetReader();
        Taken taken;
        // The first query names the story, and the following ones go on reading the same one until
        // Reset() lets the reader go.
        pReader->Query(uStory, "Damage-Fire", taken.fDamage);
        pReader->Query("Push-Force", taken.fPush);
        pReader->Query("Push-Delta-x", taken.fSideways);
        pReader->Query("Push-Range", taken.fRange);
        pReader->Reset();
        stories.push_back(taken);
        return true;
    }
    struct Taken
    {
        // A value that no query writes stays at its default, so -1 can be told from a damage or
        // push of 0.
        float fDamage = -1.0f, fPush = -1.0f, fSideways = 0.0f, fRange = -1.0f;
    };
    std::vector<Taken> stories;
};

class FlamePayloadTest : public PayloadManTest
{
protected:
    // Without gravity a flame or orb keeps its height, so the tests need only follow its sideways
    // motion.
    static constexpr const char* kFlameTuning = "GravityFactor = 0; TrailEffect = \"\"; TrailLocator = \"\";";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        // This rule hands each value of a story back as it was told. Damage, push and direction
        // that a story leaves out read as 0, and a missing range as -1.
        UseRules("Rule { Damage-Fire = \"if(has(Damage-Fire), story(Damage-Fire), 0)\"; "
                 "Push-Force = \"if(has(Push-Force), story(Push-Force), 0)\"; "
                 "Push-Delta-x = \"if(has(Push-Delta-x), story(Push-Delta-x), 0)\"; "
                 "Push-Range = \"if(has(Push-Range), story(Push-Range), -1)\"; }\n");
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        GameOptions::Create();
        // Three hits, 2 damage and a push of 0.5. The options are set before any flame is created,
        // and the first shows up as the flame's hits left.
        GameOptions::SetInt("FlameInitialEnergy", 3);
        GameOptions::SetInt("FlameObjectDamage", 2);
        GameOptions::SetFloat("FlameObjectPush", 0.5f);
        // The orb is registered by hand, since UseKind() is given the flame thrower's class.
        // TearDown() has to unregister it again.
        Qelmo::Get()->RegisterClass(&FlameOrbPayload::c_class);
        UseKind(FlameThrowerPayload::c_class);
        StartManager();
        explosions = new ExplosionMan();
        explosions->Start();
        TakeChecks();  // no theme in the test world
    }
    void TearDown() override
    {
        // Probes own bodies in the physics world and the trees feed the payloads, so both go
        // before the base class takes that world down. The options are released last.
        probes.clear();
        trees.clear();
        explosions = nullptr;
        turn = nullptr;
        PayloadManTest::TearDown();
        Qelmo::Get()->UnregisterClass(&FlameOrbPayload::c_class);
        GameOptions::Release();
    }

    FlameThrowerPayload& Flame(XVector2f vVelocity = {60.0f, 0.0f})
    {
        // The list keeps each tuning tree alive until TearDown(), as payloads made from it may
        // still be in play when this returns.
        trees.push_back(KindTree("kPayload_FlameThrower", kFlameTuning));
        auto* pFlame = static_cast<FlameThrowerPayload*>(manager->CreatePayload(Record(trees.back(), {32.0f, 40.0f}, vVelocity)));
        EXPECT_NE(pFlame, nullptr);
        return *pFlame;
    }
    FlameOrbPayload& Orb(int32_t nFacing, int32_t nFuse = 2000)
    {
        trees.push_back(KindTree("kPayload_FlameOrb", "ShotPower = 300; DispersalEffect = \"\"; BlastEffect = \"\"; " +
                                                          std::string(kFlameTuning)));
        PayloadParams record = Record(trees.back(), {32.0f, 40.0f});
        record.m_Facing = nFacing;
        record.m_Fuse = nFuse;
        auto* pOrb = static_cast<FlameOrbPayload*>(manager->CreatePayload(record));
        EXPECT_NE(pOrb, nullptr);
        return *pOrb;
    }
    FlameProbe& Body(int32_t nHealth, const char* pszToken = "Grub")
    {
        FlameProbe* pProbe = new FlameProbe();
        probes.push_back(pProbe);
        pProbe->CreateAvatar(kAS_Circle);
        pProbe->SetHealth(nHealth);
        AvatarHandle& body = pProbe->GetAvatar();
        body.SetRadius(1.0f);
        // The probe lies 8 units from the launch point. The tests build their contacts by hand, so
        // the two need not really touch.
        body.SetPosition({40.0f, 40.0f});
        // This token is what a payload takes the body for on contact, and the tests choose who is
        // burnt, shoved or passed by changing it.
        body.SetResponse(g_uPayloadSensor, StaticToken::Get(pszToken));
        return *pProbe;
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<ExplosionMan> explosions;
    std::vector<QelPtr<FlameProbe>> probes;
    std::vector<QelPtr<Datum>> trees;
};

TEST_F(FlamePayloadTest, AFlameBurnsABodyOnceASecondPushesItEvery200MsAndGoesOutAfterItsHits)
{
    FlameThrowerPayload& flame = Flame({3.0f, 0.0f});
    EXPECT_EQ(flame.GetDataSize(), 169u);
    EXPECT_EQ(flame.GetFlameLive().m_HitsLeft, 3);
    FlameProbe& body = Body(100);
    uint32_t uTime = 1000;
    uint32_t uUpdates = 0;
    // The contact is repeated before every update, so the flame's own timers limit how often it
    // burns and pushes. The bound of 200 stops the loop if the flame never goes out.
    while (flame.IsInPlay() && uUpdates < 200) {
        flame.OnInteraction(Contact(flame, body.GetAvatar()));
        flame.LogicalUpdate(uTime += 33);
        ++uUpdates;
    }
    EXPECT_FALSE(flame.IsInPlay()) << "three burns and the flame is out";
    uint32_t uBurns = 0;
    uint32_t uPushes = 0;
    for (const FlameProbe::Taken& taken : body.stories) {
        uBurns += taken.fDamage > 0.0f;
        uPushes += taken.fPush > 0.0f;
        EXPECT_FLOAT_EQ(taken.fSideways, 0.34f) << "it moves right";
    }
    EXPECT_EQ(uBurns, 3u);
    // Burns at the first update and then every 1000 ms (31 updates): the third in update 63.
    EXPECT_EQ(uUpdates, 63u);
    // Pushes every 200 ms (7 updates): updates 1, 8, 15, ... 57.
    EXPECT_EQ(uPushes, 9u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(FlamePayloadTest, ABodyThatCannotBurnGetsThePayloadsContactAndTheActiveCreatureIsPassed)
{
    const struct
    {
        // A body without health, the active creature and an obstacle get no story and cost no hit.
        // Only the living "Grub" gets one and takes the hits from 3 to 2.
        int32_t nHealth;
        const char* pszToken;
        size_t uStories;
        int32_t nHitsLeft;
    } cases[] = {{0, "Grub", 0, 3}, {100, "ActiveGrub", 0, 3}, {100, "Obstacle", 0, 3}, {100, "Grub", 1, 2}};
    for (const auto& c : cases) {
        FlameThrowerPayload& flame = Flame();
        FlameProbe& body = Body(c.nHealth, c.pszToken);
        flame.OnInteraction(Contact(flame, body.GetAvatar()));
        EXPECT_EQ(body.stories.size(), c.uStories) << c.nHealth << " " << c.pszToken;
        EXPECT_EQ(flame.GetFlameLive().m_HitsLeft, c.nHitsLeft) << c.nHealth << " " << c.pszToken;
        flame.End();
        probes.clear();
    }
    TakeChecks();
}

TEST_F(FlamePayloadTest, AStillFlameLeansTheWayTheBodyGoesOrFaces)
{
    const struct
    {
        // The body's motion comes first: in the first two rows it decides against what the facing
        // alone would give. Only when the body stands still does the facing count, with 0 giving
        // 0.34 and 1 giving -0.34.
        float fBodyVelocityX;
        int32_t nFacing;
        float fSideways;
    } cases[] = {{-1.0f, 0, -0.34f}, {1.0f, 1, 0.34f}, {0.0f, 1, -0.34f}, {0.0f, 0, 0.34f}};
    for (const auto& c : cases) {
        FlameThrowerPayload& flame = Flame({0.0f, 0.0f});
        FlameProbe& body = Body(100);
        body.SetFacing(c.nFacing);
        body.GetAvatar().SetVelocity({c.fBodyVelocityX, 0.0f});
        flame.OnInteraction(Contact(flame, body.GetAvatar()));
        ASSERT_EQ(body.stories.size(), 1u);
        EXPECT_FLOAT_EQ(body.stories[0].fSideways, c.fSideways) << c.fBodyVelocityX << " " << c.nFacing;
        flame.End();
        probes.clear();
    }
}

TEST_F(FlamePayloadTest, AFlameInWaterIsSteam)
{
    FlameThrowerPayload& flame = Flame();
    // The flame flies at height 40, so raising the water to 45 after the launch puts it under at
    // once.
    turn->SetWaterLevel(45.0f);
    uint32_t uTime = 1000;
    for (uint32_t i = 0; i < 5 && flame.IsInPlay(); ++i) Step(flame, uTime += 33);
    EXPECT_FALSE(flame.IsInPlay()) << "under water it goes out";
    TakeChecks();
}

TEST_F(FlamePayloadTest, TheOrbFliesLevelAlongItsFacingAndAnyOtherFacingLeavesItWhereItIs)
{
    const struct
    {
        // Facing 0 flies left and 1 right, at a shot power of 300 a second times 0.033 s, or 9.9 a
        // step. Other values give no speed at all.
        int32_t nFacing;
        float fVelocityX;
    } cases[] = {{0, -300.0f * 0.033f}, {1, 300.0f * 0.033f}, {2, 0.0f}, {7, 0.0f}};
    for (const auto& c : cases) {
        FlameOrbPayload& orb = Orb(c.nFacing);
        EXPECT_EQ(orb.GetDataSize(), 185u);
        EXPECT_FLOAT_EQ(orb.GetAvatar().GetVelocity().x, c.fVelocityX) << c.nFacing;
        EXPECT_FLOAT_EQ(orb.GetAvatar().GetVelocity().y, 0.0f) << c.nFacing;
        orb.End();
    }
    TakeChecks();
}

TEST_F(FlamePayloadTest, TheOrbShovesWhatItMeetsAlongItsWayAndNeverExplodes)
{
    const struct
    {
        const char* pszToken;
        bool bLeaves;
        // Landscape ends the orb without a story, a creature is shoved with a range of 8, and an
        // obstacle with a range of 0. Another payload is passed and the orb flies on.
        float fRange;  // -1: no story
    } cases[] = {{"Landscape", true, -1.0f}, {"Grub", true, 8.0f}, {"Obstacle", true, 0.0f}, {"Payload", false, -1.0f}};
    const uint32_t uExplosions = explosions->GetNumExplosions();
    for (const auto& c : cases) {
        FlameOrbPayload& orb = Orb(0);
        FlameProbe& body = Body(100, c.pszToken);
        // Counted before the contact, so a story the orb entered and failed to release would show
        // as a higher count afterwards.
        const uint32_t uStories = Archive().GetStoryCount();
        orb.OnInteraction(Contact(orb, body.GetAvatar()));
        EXPECT_EQ(orb.IsInPlay(), !c.bLeaves) << c.pszToken;
        if (c.fRange < 0.0f) {
            EXPECT_TRUE(body.stories.empty()) << c.pszToken;
        } else {
            ASSERT_EQ(body.stories.size(), 1u) << c.pszToken;
            EXPECT_FLOAT_EQ(body.stories[0].fRange, c.fRange) << c.pszToken;
            EXPECT_FLOAT_EQ(body.stories[0].fSideways, -1.0f) << "along the orb's way";
        }
        EXPECT_LE(Archive().GetStoryCount(), uStories) << "its stories are let go";
        if (orb.IsInPlay()) orb.End();
        probes.clear();
    }
    // At the end of its fuse it only disperses.
    FlameOrbPayload& orb = Orb(1, 100);
    uint32_t uTime = 1000;
    for (uint32_t i = 0; i < 6 && orb.IsInPlay(); ++i) Step(orb, uTime += 33);
    EXPECT_FALSE(orb.IsInPlay());
    // The count was taken before the first case, so this covers the orbs that ended on contact as
    // well as the one whose fuse ran out.
    EXPECT_EQ(explosions->GetNumExplosions(), uExplosions);
    TakeChecks();
}

}  // namespace
}  // namespace PayloadTest
