// The poison cloud: its wait and its life, who inside its trigger is told "Poisonous", the stories
// it leaves behind (none), the restore of its run, and the clouds a poisonous object puffs out.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/PoisonPayloads.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/PhysicsObject.h"
#include "Grubs/Physics/Postmaster.h"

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
        probes.clear();
        trees.clear();
        turn = nullptr;
        PayloadManTest::TearDown();
    }

    PoisonPayload& Cloud(const std::string& timing, XVector2f vAt = {32.0f, 40.0f})
    {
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
        pProbe->CreateAvatar(kAS_Circle);
        AvatarHandle& body = pProbe->GetAvatar();
        body.SetRadius(1.0f);
        body.SetFlags(kAF_Active);
        body.SetUpdateFlag();
        body.SetPosition(vAt);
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
        {"ActivationDelay = 0; LifeTime = 0.02;", 0, 1},  // 20 ms: one update clears it
        {"ActivationDelay = 0.066; LifeTime = 0.1;", 1, 4},
        {"ActivationDelay = 0.05; LifeTime = 0;", 1, 1},
    };
    for (const auto& c : cases) {
        PoisonPayload& cloud = Cloud(c.pszTiming);
        EXPECT_EQ(cloud.GetDataSize(), 173u);
        EXPECT_EQ(cloud.GetState(), PoisonPayload::kState_Waiting);
        EXPECT_EQ(cloud.GetAvatar().GetCollideMask() & 0x1FF, 9u) << "only land and obstacles stop it";
        EXPECT_EQ(cloud.GetAvatar().GetIntersectMask() & 0x1FF, 0u);
        ASSERT_TRUE(cloud.GetTrigger().IsValid());
        EXPECT_FLOAT_EQ(cloud.GetTrigger().GetRadius(), 10.0f);
        PoisonProbe& creature = Body({34.0f, 40.0f});
        const uint32_t uStories = Archive().GetStoryCount();

        uint32_t uTime = 1000;
        for (uint32_t i = 0; i < c.uWaitingUpdates; ++i) {
            Step(cloud, uTime += 33);
            EXPECT_EQ(cloud.GetState(), PoisonPayload::kState_Waiting) << c.pszTiming;
            EXPECT_FALSE(cloud.GetTrigger().IsUpdated()) << "the trigger senses nothing yet";
        }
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
        probes.clear();
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(PoisonPayloadTest, OnlyCreaturesAreToldAndEveryBodyIsTakenOffTheList)
{
    PoisonPayload& cloud = Cloud("ActivationDelay = 0; LifeTime = 1;");
    PoisonProbe& creature = Body({30.0f, 40.0f}, "Alliance4Grub");
    PoisonProbe& other = Body({34.0f, 40.0f}, nullptr);
    AvatarHandle nobody = MakeBody(kAS_Circle, {32.0f, 38.0f}, 1.0f);
    nobody.SetResponse(g_uTriggerSensor, StaticToken::Get("Alliance2Grub"));
    Step(cloud, 1033);
    ASSERT_EQ(cloud.GetState(), PoisonPayload::kState_Active);
    Step(cloud, 1066);
    Step(cloud, 1099);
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
    cloud.OnPostRestore();
    std::vector<uint8_t> again(block.size());
    cloud.SaveLiveData(again.data());
    EXPECT_EQ(again, block);

    std::vector<uint8_t> borrowed = block;
    const uint32_t uKey = 7;
    std::memcpy(borrowed.data() + 4, &uKey, sizeof uKey);
    EXPECT_EQ(cloud.RestoreLiveData(borrowed.data()), 0u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"m_TriggerAvatar owned"});

    const uint16_t uTrigger = cloud.GetTrigger().GetIdent();
    std::vector<uint8_t> unknown = block;
    const int32_t nState = 3;
    std::memcpy(unknown.data() + offsetof(PoisonPayloadLive, m_State), &nState, sizeof nState);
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
    manager->OnKill();
    manager = nullptr;
    StartManager();
    QelPtr<TaskManager> tasks = new TaskManager();
    tasks->SetUpdateType(kUpdateTypeLogical);
    tasks->SeedLogicalRandom(5);

    std::string text = PhysicsTest::ShapeTemplateText("Vat", "VatShape", 4.0f);
    text.replace(text.find("Contents_Type = Water"), 21, "Contents_Type = Poison");
    StoreShape("VatShape", PhysicsTest::BoxImage(16, 3.0f, 3.0f));
    man->AddDescriptor(PhysicsTest::ParseTemplate(text));
    QelPtr<PhysicsObject> pVat = new PhysicsObject();
    pVat->Start();
    ASSERT_TRUE(pVat->Spawn(32.0f, 24.0f, 0.0f, "Vat", kPOMaterial_Wood, -1.0f, false, true));
    TakeChecks();  // no mesh
    pVat->AddPendingDamage(10, false);
    pVat->UpdateDamage(5000);
    auto* pCloud = static_cast<PoisonPayload*>(manager->GetPoolEntry(kPayload_Poison, 0));
    ASSERT_TRUE(pCloud->IsInPlay());
    EXPECT_EQ(pCloud->GetGadgetDatum(), EquipData::Get(kEquip_PoisonGun).operator->());
    EXPECT_EQ(pCloud->GetState(), PoisonPayload::kState_Waiting);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
    pCloud->End();

    // Without the manager a puff has no cloud: reported once, nothing launched.
    manager->OnKill();
    pVat->AddPendingDamage(10, false);
    pVat->UpdateDamage(6000);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"pDatum"});
    manager = nullptr;
    EquipData::Release();
}

}  // namespace
}  // namespace PayloadTest
