// The charm: the mode a launch gives it and what the mode shows, the story every creature in its
// trigger is told (and let go), the flip by lightning, its damage (gathered, then dropped) and
// health buff, the simulation's quiet charm, and the restore of its run.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/GrubCharmPayload.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/tests/SoundTestSupport.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// A body of its own entity that keeps the charm weight of each "Charm" story it is told.
class CharmProbe : public PhysicalEntity
{
public:
    // Reads the story through the helper's shared reader, which is why the reader is reset on the
    // way out whether or not a weight was found. A story without the word, or without a readable
    // weight, is accepted but leaves no entry.
    bool ApplyStory(uint32_t uStory) override
    {
        StoryReader* pReader = StoryHelper::GetInstance().GetReader();
        pReader->Setup(uStory);
        float fWeight = 0.0f;
        if (pReader->HasWord("Charm") && XSUCCEEDED(pReader->Query("CharmWeight", fWeight))) weights.push_back(fWeight);
        pReader->Reset();
        return true;
    }
    std::vector<float> weights;
};

// Sets up a world in which one charm at a time meets probes and stories. The rules in SetUp give
// each word that Tell uses its effect, and the tuning gives the numbers the cases expect.
class GrubCharmPayloadTest : public PayloadManTest
{
protected:
    // MaxRange comes back as the trigger's radius of 10, and GrubHealth as the size of the weight,
    // 7, whose sign depends on the mode.
    static constexpr const char* kCharmTuning =
        "MaxRange = 10; GrubHealth = 7; SparkEffect = \"\"; RepelEffect = \"\"; AttractEffect = \"\"; PreEmptSpeech = \"\"; "
        "PayloadMeshLucky = \"CharmLucky\"; PayloadMeshUnlucky = \"CharmUnlucky\"; "
        "RedMagnetRedValue = 1; RedMagnetGreenValue = 0; RedMagnetBlueValue = 0; "
        "BlueMagnetRedValue = 0; BlueMagnetGreenValue = 0; BlueMagnetBlueValue = 1;";

    void SetUp() override
    {
        // The sounds outlast the pool's charms: the scope wraps the whole world.
        sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{
            {GrubCharmPayload::kRepelLoop, 0, true}, {GrubCharmPayload::kAttractLoop, 0, true}});
        PayloadManTest::SetUp();
        // The first rule gives a launched charm its 40 health, which is also the ceiling for the
        // buff. The others answer to a single word each, so a case picks an effect by the word it
        // tells.
        UseRules("Rule { When = \"Payload GrubCharmRound\"; InitialHealth = 40; }\n"
                 "Rule { When = \"Storm\"; Lightning = 1; }\n"
                 "Rule { When = \"Zap\"; Shock-Damage = 30; Shock-Limit = 40; }\n"
                 "Rule { When = \"Tonic\"; Health-Buff = 5; Damage-Fire = 12; }\n"
                 "Rule { When = \"Blast\"; Push-Delta-x = 10; Push-Delta-y = 0; ArtificialExplosionPush = 1; }\n");
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        UseKind(GrubCharmPayload::c_class);
        StartManager();
        m_pTree = KindTree("kPayload_GrubCharm", kCharmTuning);
    }
    void TearDown() override
    {
        // The probes own bodies in the physics world, so they go while that world still stands.
        // The sounds go last, as they were made first.
        probes.clear();
        turn = nullptr;
        m_pTree = nullptr;
        PayloadManTest::TearDown();
        sound.reset();
    }

    // The lucky and attract bytes are always set as opposites, so one argument decides the mode.
    GrubCharmPayload& Toss(bool bLucky, XVector2f vAt = {60.0f, 52.0f})
    {
        PayloadParams record = Record(m_pTree, vAt);
        record.m_bLucky = bLucky ? 1 : 0;
        record.m_bAttract = bLucky ? 0 : 1;
        auto* pCharm = static_cast<GrubCharmPayload*>(manager->CreatePayload(record));
        EXPECT_NE(pCharm, nullptr);
        return *pCharm;
    }

    // A creature's body of its own entity at the point.
    CharmProbe& Creature(XVector2f vAt)
    {
        CharmProbe* pProbe = new CharmProbe();
        // The list holds the reference that keeps the probe alive; clearing it lets the probe go,
        // so the returned reference must not be used after that.
        probes.push_back(pProbe);
        pProbe->CreateAvatar(kAS_Circle);
        AvatarHandle& body = pProbe->GetAvatar();
        body.SetRadius(1.0f);
        body.SetFlags(kAF_Active);
        body.SetUpdateFlag();
        body.SetPosition(vAt);
        // This answer to the charm's sensor is what marks the body as a creature for the trigger.
        body.SetResponse(g_uGrubCharmSensor, StaticToken::Get("Grub"));
        return *pProbe;
    }

    // The charm told a story of the rule's word.
    void Tell(GrubCharmPayload& charm, const char* pszWord)
    {
        // The word is added to the base story, and the new story is released as soon as the charm
        // has been told, so a call leaves no story behind.
        const uint32_t uStory = Archive().EnterAddLeave(m_uBaseStory, pszWord);
        charm.ApplyStory(uStory);
        Archive().Release(uStory);
    }

    std::unique_ptr<GrubsTest::SoundTestScope> sound;
    QelPtr<BaseTurnStats> turn;
    std::vector<QelPtr<CharmProbe>> probes;

private:
    QelPtr<Datum> m_pTree;
};

TEST_F(GrubCharmPayloadTest, TheLaunchsLuckyByteSetsTheModeItsLoopMeshAndTheSignOfTheCreaturesWeight)
{
    // A lucky charm repels, so its weight is GrubHealth negated, -7; an unlucky one attracts with
    // +7.
    const struct
    {
        bool lucky;
        const char* loop;
        const char* mesh;
        float weight;
    } cases[] = {
        {true, GrubCharmPayload::kRepelLoop, "CharmLucky", -7.0f},
        {false, GrubCharmPayload::kAttractLoop, "CharmUnlucky", 7.0f},
    };
    for (const auto& c : cases) {
        GrubCharmPayload& charm = Toss(c.lucky);
        EXPECT_EQ(charm.GetDataSize(), 177u);
        EXPECT_EQ(charm.IsLucky(), c.lucky);
        ASSERT_NE(charm.GetLoopSound(), nullptr);
        EXPECT_STREQ(charm.GetLoopSound()->GetSoundId(), c.loop);
        EXPECT_STREQ(charm.GetMeshName().CStr(), c.mesh);
        EXPECT_EQ(charm.GetHealth(), 40);
        ASSERT_TRUE(charm.GetCharmLive().m_Trigger.IsValid());
        EXPECT_FLOAT_EQ(charm.GetCharmLive().m_Trigger.GetRadius(), 10.0f);

        // Three units from the charm, well inside the trigger's radius of 10.
        CharmProbe& creature = Creature({charm.GetAvatarPosition().x + 3.0f, charm.GetAvatarPosition().y});
        // Counted after the launch and before the steps, so any difference later comes from the
        // stories the charm tells.
        const uint32_t uStories = Archive().GetStoryCount();
        Step(charm, 1033);
        Step(charm, 1066);
        ASSERT_FALSE(creature.weights.empty()) << c.lucky;
        // The number of stories is left open, but there must be at least one and every one must
        // carry the same weight.
        for (float fWeight : creature.weights) EXPECT_FLOAT_EQ(fWeight, c.weight) << c.lucky;
        EXPECT_EQ(Archive().GetStoryCount(), uStories) << "every story told is let go";
        charm.End();
        EXPECT_FALSE(charm.GetCharmLive().m_Trigger.IsValid());
        // Removes the creature so that the charm of the next case does not meet it.
        probes.clear();
    }
}

TEST_F(GrubCharmPayloadTest, LightningFlipsTheModeAndInTheSimulationOnlyTheMode)
{
    const struct
    {
        bool simulating;
        const char* loopAfter;
    } cases[] = {
        {false, GrubCharmPayload::kAttractLoop},
        {true, GrubCharmPayload::kRepelLoop},
    };
    for (const auto& c : cases) {
        GrubCharmPayload& charm = Toss(true);
        // Switched on after the toss, so in both cases the launch itself started the repel loop.
        // In the simulation that loop stays although the mode has changed.
        g_SimulationMode = c.simulating ? 1 : 0;
        Tell(charm, "Storm");
        EXPECT_FALSE(charm.IsLucky()) << c.simulating;
        EXPECT_STREQ(charm.GetLoopSound()->GetSoundId(), c.loopAfter) << c.simulating;
        // A second stroke brings the first mode back: lightning toggles the mode and does not set
        // a fixed one.
        Tell(charm, "Storm");
        EXPECT_TRUE(charm.IsLucky()) << c.simulating;
        // Put back before End, so the charm is ended outside the simulation in both cases.
        g_SimulationMode = 0;
        charm.End();
    }
}

TEST_F(GrubCharmPayloadTest, ShockIsHeldToItsLimitAndTheCharmLosesHealthOnlyThroughABuff)
{
    // Shock adds 30 but may lift the gathered damage no higher than 40: 20 pending takes 20 more.
    // With 50 pending the limit is already passed, so nothing is added, and nothing is taken away
    // either.
    const struct
    {
        int32_t pending;
        int32_t added;
    } cases[] = {
        {20, 20},
        {50, 0},
    };
    for (const auto& c : cases) {
        GrubCharmPayload& charm = Toss(true);
        charm.SetPendingDamage(c.pending, true);
        Tell(charm, "Zap");
        EXPECT_EQ(charm.GetPendingDamage(true), c.pending + c.added) << c.pending;
        // The step clears the gathered damage without taking it from the health.
        Step(charm, 1033);
        EXPECT_EQ(charm.GetHealth(), 40) << "the gathered damage is dropped";
        EXPECT_EQ(charm.GetPendingDamage(true), 0);
        charm.End();
    }
    GrubCharmPayload& charm = Toss(false);
    // Below the ceiling of 40, so the buff of 5 has room to show. The same rule also deals 12 fire
    // damage, which would leave less than 30 if it counted.
    charm.SetHealth(30);
    Tell(charm, "Tonic");
    Step(charm, 1033);
    EXPECT_EQ(charm.GetHealth(), 35) << "the buff, not the fire";
    // The first of the three reaches 40 and the other two change nothing; without the ceiling the
    // health would be 50. No step is needed for a buff to count.
    for (int i = 0; i < 3; ++i) Tell(charm, "Tonic");
    EXPECT_EQ(charm.GetHealth(), 40) << "held to the launch's health";
}

TEST_F(GrubCharmPayloadTest, ABlastsPushIsTiltedUpwardsAndKeepsItsLength)
{
    GrubCharmPayload& charm = Toss(true);
    // Cleared so that the impulse read below is the blast's alone.
    charm.GetAvatar().SetImpulse({0.0f, 0.0f});
    Tell(charm, "Blast");
    const XVector2f vImpulse = charm.GetAvatar().GetImpulse();
    // (1, 0) + (0, 1) is 45 degrees up; the length stays 10, times 0.165.
    EXPECT_NEAR(vImpulse.x, 10.0f * 0.165f * std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(vImpulse.y, 10.0f * 0.165f * std::sqrt(0.5f), 1e-4f);
    charm.End();
}

TEST_F(GrubCharmPayloadTest, ARestoredRunWithABorrowedTriggerOrStrangeEffectsIsRefused)
{
    GrubCharmPayload& charm = Toss(true);
    std::vector<uint8_t> block(charm.GetDataSize());
    ASSERT_EQ(charm.SaveLiveData(block.data()), 177u);
    // The unchanged block is accepted first, so each refusal below is due to the one field that
    // was altered.
    ASSERT_EQ(charm.RestoreLiveData(block.data()), 177u);
    const struct
    {
        uint32_t uOffset;
        int32_t nValue;
    } faults[] = {
        {offsetof(GrubCharmPayloadLive, m_Trigger) + 4, 3},
        {offsetof(GrubCharmPayloadLive, m_ModeEffect), 48},
        {offsetof(GrubCharmPayloadLive, m_SpareEffect), -2},
        {offsetof(GrubCharmPayloadLive, m_Lucky), 2},
    };
    for (const auto& f : faults) {
        // A fresh copy each time keeps the faults apart, so each block has one fault and raises
        // one check.
        std::vector<uint8_t> bad = block;
        std::memcpy(bad.data() + f.uOffset, &f.nValue, sizeof f.nValue);
        EXPECT_EQ(charm.RestoreLiveData(bad.data()), 0u) << f.uOffset;
        EXPECT_EQ(TakeChecks().size(), 1u) << f.uOffset;
    }
    AvatarHandle other = MakeBody(kAS_Circle, {40.0f, 20.0f}, 1.0f);
    std::vector<uint8_t> borrowed = block;
    const uint16_t uOther = other.GetIdent();
    // Replaces just the two bytes of the body's ident and leaves the rest of the handle as saved.
    // The restore itself accepts such a block; the owner is compared later, in OnPostRestore.
    std::memcpy(borrowed.data() + offsetof(GrubCharmPayloadLive, m_Trigger), &uOther, sizeof uOther);
    ASSERT_EQ(charm.RestoreLiveData(borrowed.data()), 177u);
    charm.OnPostRestore();
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"m_TriggerAvatar is this charm's"});
    // The borrowed body must outlive the charm's end, which is why the case releases it itself.
    charm.End();
    EXPECT_TRUE(other.IsValid());
    other.Release();
}

}  // namespace
}  // namespace PayloadTest
