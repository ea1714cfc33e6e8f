// The poison cloud: its wait and its life, who inside its trigger is told "Poisonous", the stories
// it leaves behind (none), the restore of its run, and the clouds a poisonous object puffs out.
// The poison bomb: its detonation, its releases of poison and its blast.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PoisonPayloads.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/World/ExplosionMan.h"

#include "QelScript/StoryReader.h"
#include "app/TaskManager.h"

#include <cstring>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// A body of its own entity that counts the "Poisonous" stories it is told.
class PoisonProbe : public PhysicalEntity
{
public:
    // The story comes as an identifier, so the shared reader is set to it, asked for the word and
    // reset again for its next user. The answer is true with or without the word; only the count
    // tells the two apart.
    bool ApplyStory(uint32_t uStory) override
    {
        StoryReader* pReader = StoryHelper::GetInstance().GetReader();
        pReader->Setup(uStory);
        if (pReader->HasWord("Poisonous")) ++poisoned;
        pReader->Reset();
        return true;
    }
    uint32_t poisoned = 0;
};

class PoisonPayloadTest : public PayloadManTest
{
protected:
    // These keys go in front of the defaults, because the first key of a name is the one read.
    // Without GravityFactor = 0 the default of 1 would let the cloud fall away from the bodies
    // placed around it.
    static constexpr const char* kCloudTuning =
        "GravityFactor = 0; PoisonRadius = 10; TrailEffect = \"\"; TrailLocator = \"\";";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        UseKind(PoisonPayload::c_class);
        StartManager();
    }
    void TearDown() override
    {
        // The probes have bodies in the physics world, so they go before the base takes that world
        // down.
        probes.clear();
        trees.clear();
        turn = nullptr;
        PayloadManTest::TearDown();
    }

    PoisonPayload& Cloud(const std::string& timing, XVector2f vAt = {32.0f, 40.0f})
    {
        // The fixture holds on to each tree until TearDown, so the tuning lasts as long as the
        // cloud launched from it.
        trees.push_back(KindTree("kPayload_Poison", timing + " " + kCloudTuning));
        auto* pCloud = static_cast<PoisonPayload*>(manager->CreatePayload(Record(trees.back(), vAt)));
        EXPECT_NE(pCloud, nullptr);
        return *pCloud;
    }

    // A body of its own entity at the point, a creature of alliance 1 to the trigger, or
    // something else to it when the token is null.
    PoisonProbe& Body(XVector2f vAt, const char* pszToken = "Alliance1Grub")
    {
        PoisonProbe* pProbe = new PoisonProbe();
        probes.push_back(pProbe);
        // The avatar has to exist before its handle can be given a radius, flags and a position.
        pProbe->CreateAvatar(kAS_Circle);
        AvatarHandle& body = pProbe->GetAvatar();
        body.SetRadius(1.0f);
        body.SetFlags(kAF_Active);
        body.SetUpdateFlag();
        body.SetPosition(vAt);
        // The cloud tells creatures from other bodies by this response to the trigger sensor, not
        // by the class of the entity. A null token leaves the response as it was created.
        if (pszToken) body.SetResponse(g_uTriggerSensor, StaticToken::Get(pszToken));
        return *pProbe;
    }

    QelPtr<BaseTurnStats> turn;
    std::vector<QelPtr<PoisonProbe>> probes;
    std::vector<QelPtr<Datum>> trees;
};

TEST_F(PoisonPayloadTest, TheCloudWaitsThenPoisonsWhoIsInsideInEveryUpdateOfItsLife)
{
    const struct
    {
        const char* pszTiming;
        uint32_t uWaitingUpdates;  // updates in play before the one that activates
        uint32_t uActiveUpdates;   // updates that poison, the last of which ends the cloud
    } cases[] = {
        {"ActivationDelay = 0; LifeTime = 0.02;", 0, 1},  // 19 ms: one update clears it
        {"ActivationDelay = 0.066; LifeTime = 0.1;", 1, 4},
        {"ActivationDelay = 0.05; LifeTime = 0;", 1, 1},
    };
    // At 33 ms an update, a delay of 0.066 s leaves the cloud waiting after one update and
    // activates it in the second. Of its 100 ms of life three updates use 99, so a fourth is
    // needed and poisons too. A delay of 0 still takes the activating update, and a life of 0
    // still gives one update of poison.
    for (const auto& c : cases) {
        PoisonPayload& cloud = Cloud(c.pszTiming);
        EXPECT_EQ(cloud.GetDataSize(), 173u);
        EXPECT_EQ(cloud.GetState(), PoisonPayload::kState_Waiting);
        // 0x1FF keeps the low nine bits of the mask, and 9 is 8 + 1, so just bits 3 and 0 of them
        // are set.
        EXPECT_EQ(cloud.GetAvatar().GetCollideMask() & 0x1FF, 9u) << "only land and obstacles stop it";
        EXPECT_EQ(cloud.GetAvatar().GetIntersectMask() & 0x1FF, 0u);
        ASSERT_TRUE(cloud.GetTrigger().IsValid());
        EXPECT_FLOAT_EQ(cloud.GetTrigger().GetRadius(), 10.0f);
        // Two units from the cloud's centre at (32, 40), well within the trigger's radius of 10.
        PoisonProbe& creature = Body({34.0f, 40.0f});
        // Counted with the cloud in play, so its own story is included; this is why the expected
        // count is one lower once the cloud has ended.
        const uint32_t uStories = Archive().GetStoryCount();

        uint32_t uTime = 1000;
        for (uint32_t i = 0; i < c.uWaitingUpdates; ++i) {
            Step(cloud, uTime += 33);
            EXPECT_EQ(cloud.GetState(), PoisonPayload::kState_Waiting) << c.pszTiming;
            EXPECT_FALSE(cloud.GetTrigger().IsUpdated()) << "the trigger senses nothing yet";
        }
        // Step runs the physics before the payload's update. The trigger switched on in this
        // update can therefore sense bodies only in the next step, which is where the poisoning
        // starts.
        Step(cloud, uTime += 33);
        EXPECT_EQ(cloud.GetState(), PoisonPayload::kState_Active) << c.pszTiming;
        EXPECT_EQ(creature.poisoned, 0u) << "inside while the cloud waited: not poisoned before activation";
        for (uint32_t i = 1; i <= c.uActiveUpdates; ++i) {
            EXPECT_TRUE(cloud.IsInPlay()) << c.pszTiming << " " << i;
            Step(cloud, uTime += 33);
            EXPECT_EQ(creature.poisoned, i) << c.pszTiming;
            // At its end the cloud lets its own story go too.
            EXPECT_EQ(Archive().GetStoryCount(), uStories - (cloud.IsInPlay() ? 0u : 1u)) << "no story outlives its update";
        }
        EXPECT_FALSE(cloud.IsInPlay()) << c.pszTiming;
        EXPECT_FALSE(cloud.GetTrigger().IsValid());
        EXPECT_EQ(cloud.GetState(), PoisonPayload::kState_Inactive);
        // The next case puts its creature at the same point, so this one leaves the world first.
        probes.clear();
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(PoisonPayloadTest, OnlyCreaturesAreToldAndEveryBodyIsTakenOffTheList)
{
    PoisonPayload& cloud = Cloud("ActivationDelay = 0; LifeTime = 1;");
    PoisonProbe& creature = Body({30.0f, 40.0f}, "Alliance4Grub");
    PoisonProbe& other = Body({34.0f, 40.0f}, nullptr);
    // This body answers the trigger as a creature does but comes from MakeBody, not from a probe,
    // so it has no count to check. The cloud must cope with it and still take it off the list.
    AvatarHandle nobody = MakeBody(kAS_Circle, {32.0f, 38.0f}, 1.0f);
    nobody.SetResponse(g_uTriggerSensor, StaticToken::Get("Alliance2Grub"));
    Step(cloud, 1033);
    ASSERT_EQ(cloud.GetState(), PoisonPayload::kState_Active);
    Step(cloud, 1066);
    Step(cloud, 1099);
    // Three updates have run, but the first only activated the cloud, which leaves two that
    // poison.
    EXPECT_EQ(creature.poisoned, 2u);
    EXPECT_EQ(other.poisoned, 0u) << "a body that is no creature to the trigger";
    Interaction left;
    AvatarHandle trigger;
    trigger.Copy(cloud.GetTrigger());
    EXPECT_FALSE(trigger.NextInteraction(left)) << "the cloud emptied its list";
    nobody.Release();
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(PoisonPayloadTest, ARestoredRunWithAnUnknownStateLeavesPlayAndABorrowedTriggerIsRefused)
{
    PoisonPayload& cloud = Cloud("ActivationDelay = 0; LifeTime = 1;");
    Step(cloud, 1033);
    std::vector<uint8_t> block(cloud.GetDataSize());
    ASSERT_EQ(cloud.SaveLiveData(block.data()), 173u);

    // The same run and the same world again give the same bytes.
    ASSERT_EQ(cloud.RestoreLiveData(block.data()), 173u);
    // A restore has two parts: RestoreLiveData takes in the bytes, and OnPostRestore then
    // completes the run from them. Saving again must give the same bytes, so nothing in the run
    // may change on the way.
    cloud.OnPostRestore();
    std::vector<uint8_t> again(block.size());
    cloud.SaveLiveData(again.data());
    EXPECT_EQ(again, block);

    std::vector<uint8_t> borrowed = block;
    const uint32_t uKey = 7;
    // The four bytes at offset 4 belong to the saved trigger handle. With another key in them the
    // cloud no longer counts as the trigger's owner, and the whole block is refused.
    std::memcpy(borrowed.data() + 4, &uKey, sizeof uKey);
    EXPECT_EQ(cloud.RestoreLiveData(borrowed.data()), 0u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"m_TriggerAvatar owned"});

    // The identifier is noted now because the cloud's handle to the trigger is of no use once the
    // cloud has ended.
    const uint16_t uTrigger = cloud.GetTrigger().GetIdent();
    std::vector<uint8_t> unknown = block;
    const int32_t nState = 3;
    std::memcpy(unknown.data() + offsetof(PoisonPayloadLive, m_State), &nState, sizeof nState);
    // The cloud's RestoreLiveData accepts a state it does not know and answers the full size.
    // OnPostRestore is what finds it, reports it and takes the cloud out of play. The bomb
    // differs: it refuses such a block at once.
    ASSERT_EQ(cloud.RestoreLiveData(unknown.data()), 173u);
    cloud.OnPostRestore();
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"PoisonPayload : Unhandled state in ChangeState()"});
    EXPECT_FALSE(cloud.IsInPlay());
    EXPECT_FALSE(man->GetAvatar(uTrigger)->GetFlags() & kAF_InUse) << "its own trigger went";
}

TEST_F(PoisonPayloadTest, APoisonousObjectPuffsThePoisonGunsCloudsWhileTheManagerLives)
{
    storage->files["scripts:/scripts/equip/PoisonGun.txt"] =
        std::string("PoisonGun { Payload { PayloadID = kPayload_Poison; ActivationDelay = 0; LifeTime = 1; ") +
        kCloudTuning + " " + kDefaultTuning + " } }";
    EquipData::Load();
    TakeChecks();  // the other items' files are missing
    // SetUp started the manager before any equipment was loaded, so it is replaced by one that
    // starts with the gun's tuning in place.
    manager->OnKill();
    manager = nullptr;
    StartManager();
    QelPtr<TaskManager> tasks = new TaskManager();
    tasks->SetUpdateType(kUpdateTypeLogical);
    // A fixed seed gives the same logical random numbers in every run.
    tasks->SeedLogicalRandom(5);

    std::string text = PhysicsTest::ShapeTemplateText("Vat", "VatShape", 4.0f);
    // 21 is the length of "Contents_Type = Water". The text must contain exactly that, because
    // replace throws when find has come back with npos.
    text.replace(text.find("Contents_Type = Water"), 21, "Contents_Type = Poison");
    StoreShape("VatShape", PhysicsTest::BoxImage(16, 3.0f, 3.0f));
    man->AddDescriptor(PhysicsTest::ParseTemplate(text));
    QelPtr<PhysicsObject> pVat = new PhysicsObject();
    pVat->Start();
    ASSERT_TRUE(pVat->Spawn(32.0f, 24.0f, 0.0f, "Vat", kPOMaterial_Wood, -1.0f, false, true));
    TakeChecks();  // no mesh
    pVat->AddPendingDamage(10, false);
    // AddPendingDamage only queues the 10; UpdateDamage works it off, and that is when the vat
    // puffs out its cloud.
    pVat->UpdateDamage(5000);
    auto* pCloud = static_cast<PoisonPayload*>(manager->GetPoolEntry(kPayload_Poison, 0));
    ASSERT_TRUE(pCloud->IsInPlay());
    // The cloud's tuning is the very tree of the loaded gun, not a copy and not something from the
    // vat's template.
    EXPECT_EQ(pCloud->GetGadgetDatum(), EquipData::Get(kEquip_PoisonGun).operator->());
    EXPECT_EQ(pCloud->GetState(), PoisonPayload::kState_Waiting);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
    pCloud->End();

    // Without the manager a puff has no cloud: reported once, nothing launched.
    manager->OnKill();
    // The test still holds the manager object here, so OnKill alone is enough to stop the puffs.
    pVat->AddPendingDamage(10, false);
    pVat->UpdateDamage(6000);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"pDatum"});
    manager = nullptr;
    // The loaded equipment is static state and would otherwise stay for the tests that follow.
    EquipData::Release();
}

}  // namespace
}  // namespace PayloadTest

namespace PayloadTest {
namespace {

class PoisonBombPayloadTest : public PayloadManTest
{
protected:
    // The units differ: ActivationDelay and PoisonGap are in seconds, BlastDelay and ResetDelay in
    // milliseconds. So a gap of 0.2 becomes a timer of 200, while a blast delay of 500 is added to
    // the time as it stands.
    static constexpr const char* kBombTuning =
        "GravityFactor = 0; ActivationDelay = 0.1; PoisonGap = 0.2; BlastDelay = 500; ResetDelay = 100; "
        "TrailEffect = \"\"; TrailLocator = \"\"; BlastEffect = \"\"; ChainedPayloads = 1;";
    // With a delay of 10 s the released clouds wait through the whole test. They neither poison
    // anyone nor end by themselves, so Clouds() can count them.
    static constexpr const char* kCloudKeys =
        "PoisonRadius = 5; ActivationDelay = 10; LifeTime = 1; TrailEffect = \"\"; TrailLocator = \"\";";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        explosions = new ExplosionMan();
        explosions->Start();
        // The bomb launches payloads of a second kind, so the cloud's class has to be registered
        // too before the manager starts.
        Qelmo::Get()->RegisterClass(&PoisonPayload::c_class);
        UseKind(PoisonBombPayload::c_class);
        StartManager();
    }
    void TearDown() override
    {
        trees.clear();
        explosions = nullptr;
        turn = nullptr;
        PayloadManTest::TearDown();
        // SetUp registered this class itself, so it is taken out here by hand, once the base's
        // teardown is over.
        Qelmo::Get()->UnregisterClass(&PoisonPayload::c_class);
    }

    // The test's tuning stands before kBombTuning and the first key of a name is read, so a test's
    // ActivationDelay = 0.03 wins over the 0.1 there.
    PoisonBombPayload& Throw(const std::string& tuning, XVector2f vVelocity = {0.0f, 0.0f})
    {
        // The second "Payload" is the poison: its own kind, not the bomb's.
        trees.push_back(Tree("PayloadID = kPayload_PoisonBomb; " + tuning + " " + kBombTuning + " " + kKindTuning,
                             std::string("PayloadID = kPayload_Poison; ") + kCloudKeys + " " + kKindTuning));
        auto* pBomb = static_cast<PoisonBombPayload*>(manager->CreatePayload(Record(trees.back(), {32.0f, 40.0f}, vVelocity)));
        EXPECT_NE(pBomb, nullptr);
        return *pBomb;
    }
    // A contact of the bomb with a body of the token on the bomb's own list, as a step leaves it.
    AvatarHandle Touch(const PoisonBombPayload& bomb, const char* pszToken, XVector2f vAt)
    {
        AvatarHandle partner = Partner(pszToken, vAt);
        Penetration record;
        MakePenetration(*man, bomb.GetAvatar().GetIdent(), {0.0f, -1.0f}, record, vAt, partner.GetIdent());
        // The contact goes straight onto the bomb's list without a physics step, which the physics
        // reports; callers clear those reports. They also release the partner, and must keep it
        // until the bomb's update has read the contact.
        man->AppendInteraction(bomb.GetAvatar().GetIdent(), record, &ReplaceInteraction, 0);
        return partner;
    }
    uint32_t Clouds() const
    {
        // This counts all clouds now in play, whichever bomb released them, so a test that throws
        // several bombs has to end the clouds in between.
        uint32_t uCount = 0;
        for (uint32_t i = 0; i < manager->GetPoolSize(kPayload_Poison); ++i)
            uCount += manager->GetPoolEntry(kPayload_Poison, i)->IsInPlay();
        return uCount;
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<ExplosionMan> explosions;
    std::vector<QelPtr<Datum>> trees;
};

TEST_F(PoisonBombPayloadTest, AStillBombGoesOffOnceReleasesPoisonAndLiesUntilItsReset)
{
    const struct
    {
        const char* pszBelow;
        bool bGoesOff;
    } cases[] = {{"DetonateBelowSpeed = 0.5;", true}, {"DetonateBelowSpeed = 0;", false}};
    // A resting bomb has speed 0, which is below 0.5 but not below 0, so the second case never
    // goes off by lying still. Speed comes from the distance between two updates, hence the two
    // steps before the check.
    for (const auto& c : cases) {
        const uint32_t uExplosions = explosions->GetNumExplosions();
        PoisonBombPayload& bomb = Throw(c.pszBelow);
        EXPECT_EQ(bomb.GetDataSize(), 181u);
        Step(bomb, 1033);
        Step(bomb, 1066);  // the first update stored the place it lies at

        EXPECT_EQ(explosions->GetNumExplosions(), uExplosions + (c.bGoesOff ? 1u : 0u)) << c.pszBelow;
        if (!c.bGoesOff) {
            EXPECT_EQ(Clouds(), 0u);
            bomb.End();
            continue;
        }
        // The explosion's chained cloud and the bomb's own release.
        EXPECT_EQ(Clouds(), 2u);
        // The bomb went off in the update at 1066, and the reset delay of 100 is added to that.
        EXPECT_EQ(bomb.GetBombLive().m_ResetTime, 1166u);
        // Going off by lying still sets no blast time; in these tests only PreEmptSpeech does.
        EXPECT_EQ(bomb.GetBombLive().m_BlastTime, PoisonBombPayload::kNever);
        Step(bomb, 1099);
        Step(bomb, 1132);
        // An update exactly at the reset time does not end the bomb yet; the time has to be past
        // it, which the update at 1199 is.
        Step(bomb, 1166);
        EXPECT_TRUE(bomb.IsInPlay()) << "it lies until its reset";
        EXPECT_EQ(explosions->GetNumExplosions(), uExplosions + 1u) << "still, it does not go off again";
        Step(bomb, 1199);
        EXPECT_FALSE(bomb.IsInPlay());
        EXPECT_EQ(bomb.GetBombLive().m_State, PoisonBombPayload::kState_Inactive);
        // The clouds would wait for 10 s, and the second case expects to count none, so they are
        // ended by hand.
        for (uint32_t i = 0; i < manager->GetPoolSize(kPayload_Poison); ++i) {
            BasePayload* pCloud = manager->GetPoolEntry(kPayload_Poison, i);
            if (pCloud->IsInPlay()) pCloud->End();
        }
    }
    TakeChecks();
}

TEST_F(PoisonBombPayloadTest, ContactsOfOneFrameReleasePoisonOnceAndThenNotBeforeTheGap)
{
    // A speed limit of 0 rules out the detonation by lying still, which would release poison of
    // its own and spoil the count.
    PoisonBombPayload& bomb = Throw("DetonateBelowSpeed = 0; ActivationDelay = 0.03;", {0.0f, 0.0f});
    // As a float 0.03 lies slightly under its decimal value, so times 1000 it is cut to 29 instead
    // of 30.
    EXPECT_EQ(bomb.GetBombLive().m_ActivationTimer, 29u) << "0.03 s is just below 0.03";
    std::vector<AvatarHandle> partners;
    partners.push_back(Touch(bomb, "Obstacle", {30.0f, 38.0f}));
    partners.push_back(Touch(bomb, "Obstacle", {34.0f, 38.0f}));
    partners.push_back(Touch(bomb, "Barrel", {32.0f, 37.0f}));
    TakeChecks();  // appended outside a step on purpose
    // LogicalUpdate is called without a physics step, so the contacts on the list are just those
    // the test put there.
    bomb.LogicalUpdate(1033);
    EXPECT_EQ(bomb.GetBombLive().m_State, PoisonBombPayload::kState_Active) << "29 ms: one update arms it";
    EXPECT_EQ(Clouds(), 1u) << "three contacts in one frame, one release";
    EXPECT_EQ(bomb.GetBombLive().m_PoisonGapTimer, 200u);
    Interaction left;
    AvatarHandle body;
    body.Copy(bomb.GetAvatar());
    EXPECT_FALSE(body.NextInteraction(left)) << "the bomb emptied its list";

    // The gap of 200 ms runs down by 33 an update. Six updates make 198 and leave 2, so their
    // contacts release nothing; the seventh, after the loop, clears the rest and releases poison
    // in that same update.
    uint32_t uTime = 1033;
    for (uint32_t i = 0; i < 6; ++i) {
        partners.push_back(Touch(bomb, "Obstacle", {30.0f + static_cast<float>(i), 38.0f}));
        TakeChecks();
        bomb.LogicalUpdate(uTime += 33);
        EXPECT_EQ(Clouds(), 1u) << "within the gap: " << i;
    }
    partners.push_back(Touch(bomb, "Obstacle", {36.0f, 38.0f}));
    TakeChecks();
    bomb.LogicalUpdate(uTime += 33);
    EXPECT_EQ(Clouds(), 2u) << "the gap is over";
    for (AvatarHandle& partner : partners) partner.Release();
    bomb.End();
    TakeChecks();
}

TEST_F(PoisonBombPayloadTest, ItsBlastIsDueAfterItsDelayAndAnUnknownStateIsRefused)
{
    PoisonBombPayload& bomb = Throw("DetonateBelowSpeed = 0;");
    // PreEmptSpeech takes no time as an argument: the blast is set from the task manager's clock,
    // 2000 + 500 = 2500.
    taskMan->SetTime(2000);
    bomb.PreEmptSpeech();
    EXPECT_EQ(bomb.GetBombLive().m_BlastTime, 2500u);
    const uint32_t uExplosions = explosions->GetNumExplosions();
    Step(bomb, 2467);
    EXPECT_EQ(explosions->GetNumExplosions(), uExplosions);
    // The blast goes off in an update exactly at its time, whereas the reset needs a later one.
    Step(bomb, 2500);
    EXPECT_EQ(explosions->GetNumExplosions(), uExplosions + 1u);

    std::vector<uint8_t> block(bomb.GetDataSize());
    ASSERT_EQ(bomb.SaveLiveData(block.data()), 181u);
    const int32_t nState = 3;
    // The state is the first field of the bomb's block, so it is overwritten at offset 0.
    std::memcpy(block.data(), &nState, sizeof nState);
    EXPECT_EQ(bomb.RestoreLiveData(block.data()), 0u);
    // Only the last report is compared, since the blast before it may have left others.
    EXPECT_EQ(TakeChecks().back(), "0 && \"PoisonBombPayload : Unhandled state in ChangeState()\"");
    bomb.End();
}

}  // namespace
}  // namespace PayloadTest
