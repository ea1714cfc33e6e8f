// The crate sensor's handlers: which bot hears of each contact of a crate, the impact sound's
// threshold, the collection check (reserved crates, the turn's verdict), the swap to a body that
// collects for another team; and the three crate bots acting on what they heard.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/AI/CrateDongles.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/FlowSignals.h"
#include "Grubs/Payloads/CrateKinds.h"
#include "Grubs/Physics/CrateCollectionBot.h"
#include "Grubs/Physics/CrateDestructionBot.h"
#include "Grubs/Physics/CrateInteractionBot.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/SoundInteractionBot.h"

#include "app/TaskManager.h"

#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// A bot made through its class record, as the round makes it, and started.
template <class Bot>
QelPtr<Bot> MakeCrateTestBot()
{
    QelPtr<IXUnknown> pObject = Bot::c_class.CreateInstance();
    QelPtr<Bot> pBot = static_cast<Bot*>(static_cast<IXSerializable*>(pObject.operator->()));
    pBot->Start();
    return pBot;
}

class CrateDonglesTest : public PayloadManTest
{
protected:
    static constexpr const char* kAppendOutsideStep = "c_pTheInstance->m_bCanAppendInteractions";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        LoadShape("Crate", PhysicsTest::BoxImage(16, 2.0f, 2.0f));
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        taskMan->SetTime(1000);
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        UseKind(CrateHealth::c_class);
        StartManager();
        m_pTree = KindTree("kPayload_HealthCrate",
                           "CollisionShape = SpanArray; CollisionDesc = Crate; PreTeleportDelay = 0; PostTeleportDelay = 0;");
        interaction = MakeCrateTestBot<CrateInteractionBot>();
        destruction = MakeCrateTestBot<CrateDestructionBot>();
        collection = MakeCrateTestBot<CrateCollectionBot>();
        sound = MakeCrateTestBot<SoundInteractionBot>();
        partner = MakeBody(kAS_Circle, {24.0f, 30.0f}, 1.0f);
    }
    void TearDown() override
    {
        partner.Release();
        interaction = nullptr;
        destruction = nullptr;
        collection = nullptr;
        sound = nullptr;
        turn = nullptr;
        m_pTree = nullptr;
        tasks = nullptr;
        PayloadManTest::TearDown();
    }

    // A crate at rest at (20, 30), reserved for the team when it is not -1.
    CratePayload& Launch(int32_t nReservedFor = -1)
    {
        PayloadParams record = Record(m_pTree, {20.0f, 30.0f});
        record.m_bDroppedByPlane = 1;
        record.m_bTeamSpecific = nReservedFor >= 0 ? 1 : 0;
        record.m_OwnerTeam = nReservedFor;
        auto* pCrate = static_cast<CratePayload*>(manager->CreatePayload(record));
        EXPECT_NE(pCrate, nullptr);
        return *pCrate;
    }

    // The crate's contact with the partner, whose response to the crate sensor is the token's.
    Penetration Contact(const CratePayload& crate, const char* pszToken, float fSpeed)
    {
        partner.SetResponse(g_uCrateSensor, StaticToken::Get(pszToken));
        Penetration record;
        MakePenetration(*man, crate.GetAvatar().GetIdent(), {1.0f, 0.0f}, record, {22.0f, 30.0f}, partner.GetIdent());
        record.m_fNormalSpeed = fSpeed;
        record.m_fElasticity[0] = record.m_fElasticity[1] = 0.5f;
        return record;
    }

    // The handler on the record as the step would run it; answers its result. Appends outside a
    // step are reported: those reports are taken, any other is kept.
    bool Handle(PenetrationHandlerFn pfnHandler, Penetration& record)
    {
        const bool bResult = pfnHandler(record);
        for (const std::string& check : TakeChecks())
            if (check != kAppendOutsideStep) m_OtherChecks.push_back(check);
        return bResult;
    }

    // Who heard of it, in the order interaction, destruction, collection and sound bot, then the
    // partner itself: "I S", "P" ...
    std::string Heard()
    {
        std::string text;
        const std::pair<char, const AvatarHandle*> owners[] = {{'I', &interaction->GetAvatar()},
                                                                {'D', &destruction->GetAvatar()},
                                                                {'C', &collection->GetAvatar()},
                                                                {'S', &sound->GetAvatar()},
                                                                {'P', &partner}};
        for (const auto& [name, pAvatar] : owners) {
            while (const Interaction* pRecord = man->PopInteraction(Avatar(pAvatar->GetIdent()))) {
                if (!text.empty()) text += ' ';
                text += name;
                lastFirst = pRecord->m_First.GetIdent();
            }
        }
        return text;
    }

    std::vector<std::string> OtherChecks() { return std::exchange(m_OtherChecks, {}); }

    QelPtr<TaskManager> tasks;
    QelPtr<BaseTurnStats> turn;
    QelPtr<CrateInteractionBot> interaction;
    QelPtr<CrateDestructionBot> destruction;
    QelPtr<CrateCollectionBot> collection;
    QelPtr<SoundInteractionBot> sound;
    AvatarHandle partner;
    uint16_t lastFirst = 0xFFFF;

private:
    QelPtr<Datum> m_pTree;
    std::vector<std::string> m_OtherChecks;
};

TEST_F(CrateDonglesTest, EachContactGoesToItsBotAndHardImpactsToTheSoundBot)
{
    CratePayload& crate = Launch();
    const struct
    {
        PenetrationHandlerFn pfnHandler;
        const char* pszToken;
        float fSpeed;
        bool bPartnerMoves;
        const char* pszHeard;
    } cases[] = {
        {&OnCrateObstacle, "Landscape", 0.3f, true, "I"},  // exactly 0.3 is not heard
        {&OnCrateObstacle, "Obstacle", 0.31f, true, "I S"},
        {&OnCratePayloadObstacle, "PayloadObstacle", 0.5f, true, "S"},  // both bodies move: no dust
        {&OnCratePayloadObstacle, "PayloadObstacle", 0.1f, false, "I"},
        {&OnCrateDestroy, "Destroy", 5.0f, true, "D"},
        {&OnCrateGrub, "Grub", 5.0f, true, "I P"},  // the creature hears of it: it may land on the crate
        {&OnCrateCollect, "Collect", 0.0f, true, "C"},  // a free crate, a body that is no creature
    };
    for (const auto& c : cases) {
        if (c.bPartnerMoves) {
            partner.SetUpdateFlag();
        } else {
            partner.ClearUpdateFlag();
        }
        Penetration record = Contact(crate, c.pszToken, c.fSpeed);
        EXPECT_FALSE(Handle(c.pfnHandler, record)) << c.pszToken << " " << c.fSpeed;
        EXPECT_EQ(Heard(), c.pszHeard) << c.pszToken << " " << c.fSpeed;
    }
    EXPECT_EQ(OtherChecks(), std::vector<std::string>{});
}

TEST_F(CrateDonglesTest, AReservedCrateIsTakenOnlyInItsTeamsTurnAndNeverOnceTheTurnIsDecided)
{
    QelPtr<Grub> grub = new Grub();
    QelPtr<BaseTurnEnder> ender = new BaseTurnEnder();
    const struct
    {
        int32_t nReservedFor;
        uint32_t uTurnTeam;
        bool bCreature;
        int32_t nVerdict;
        bool bCollect;
    } cases[] = {
        {-1, 0, true, kSignal_None, true},   {1, 1, true, kSignal_None, true},  {1, 0, true, kSignal_None, false},
        {1, 0, false, kSignal_None, false},  {-1, 0, false, kSignal_Done, true}, {-1, 0, true, kSignal_Done, false},
        {-1, 0, true, kSignal_Redo, false},  {-1, 0, true, kSignal_Stop, true}, {-1, 0, true, kSignal_Abort, false},
    };
    for (const auto& c : cases) {
        CratePayload& crate = Launch(c.nReservedFor);
        turn->SetCurrentTeam(c.uTurnTeam);
        ender->Signal(kSignal_None);
        ender->Signal(c.nVerdict);
        EXPECT_EQ(CanCollectCrate(&crate, c.bCreature ? grub.operator->() : nullptr), c.bCollect)
            << c.nReservedFor << " " << c.uTurnTeam << " " << c.bCreature << " " << c.nVerdict;
        crate.End();
    }
    EXPECT_FALSE(CanCollectCrate(nullptr, nullptr));
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"pCrate != NULL && \"No crate for collection check\""});
}

// A creature that may not take the crate stands on it as on any body: it hears of the contact
// with itself as the first side (a creature blown onto such a crate at a turn's end never landed,
// and the match waited for it), and the physics gets its record back to resolve.
TEST_F(CrateDonglesTest, ACreatureThatMayNotTakeTheCrateHearsOfItAsOfAnyBodyItTouches)
{
    CratePayload& crate = Launch();
    Penetration record = Contact(crate, "Grub", 2.0f);
    const Penetration before = record;
    EXPECT_FALSE(Handle(&OnCrateGrub, record));
    EXPECT_EQ(Heard(), "I P");
    EXPECT_EQ(lastFirst, partner.GetIdent()) << "the creature is its interaction's first side";
    EXPECT_EQ(record.m_Subject.GetIdent(), before.m_Subject.GetIdent()) << "the physics gets its record back";
    EXPECT_EQ(record.m_vNormal.x, before.m_vNormal.x);
    EXPECT_EQ(OtherChecks(), std::vector<std::string>{});
}

TEST_F(CrateDonglesTest, ACrateReservedForAnotherTeamGoesWithItsSidesSwappedToTheBodyThatTouchedIt)
{
    CratePayload& crate = Launch(1);
    turn->SetCurrentTeam(0);
    Penetration record = Contact(crate, "Collect", 0.0f);
    const Penetration before = record;
    EXPECT_FALSE(Handle(&OnCrateCollect, record));
    EXPECT_EQ(Heard(), "P");
    EXPECT_EQ(lastFirst, partner.GetIdent()) << "the body is the interaction's first side";
    EXPECT_EQ(record.m_Subject.GetIdent(), before.m_Subject.GetIdent()) << "the physics gets its record back";
    EXPECT_EQ(record.m_vNormal.x, before.m_vNormal.x);
    EXPECT_EQ(OtherChecks(), std::vector<std::string>{});
}

// The bots act on what the handlers recorded; records of bodies gone since are dropped.
TEST_F(CrateDonglesTest, TheBotsDestroyLandAndCollectCratesAndSkipBodiesThatHaveGone)
{
    CratePayload& crate = Launch();
    Penetration record = Contact(crate, "Grub", 0.0f);
    crate.GetAvatar().SetSpin(0.0f);  // the tuning's spin would move its edge
    Handle(&OnCrateGrub, record);
    interaction->LogicalUpdate(1033);
    EXPECT_TRUE(crate.HasLanded()) << "a still crate lands";
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});

    // A delayed destruction: the partner answers "PersistAfterImpactDelayDestroyCrate".
    partner.SetResponse(g_uCrateBotSensor, StaticToken::Get("PersistAfterImpactDelayDestroyCrate"));
    record = Contact(crate, "Destroy", 1.0f);
    Handle(&OnCrateDestroy, record);
    destruction->LogicalUpdate(1033);
    EXPECT_EQ(crate.GetState(), CratePayload::kState_Destroyed);
    EXPECT_EQ(crate.GetCrateLive().m_DestructionTime, 1000u + CratePayload::kDestructionFuse);

    // Collected in the AI's simulation: taken and ended at once.
    CratePayload& second = Launch();
    record = Contact(second, "Collect", 0.0f);
    Handle(&OnCrateCollect, record);
    man->SetSimulationRunning(true);
    g_SimulationMode = 1;
    collection->LogicalUpdate(1033);
    g_SimulationMode = 0;
    man->SetSimulationRunning(false);
    EXPECT_FALSE(second.IsInPlay());

    // A record whose partner has gone since the step is skipped.
    CratePayload& third = Launch();
    record = Contact(third, "Collect", 0.0f);
    Handle(&OnCrateCollect, record);
    partner.Release();
    collection->LogicalUpdate(1066);
    EXPECT_FALSE(third.IsCollected());
    EXPECT_EQ(OtherChecks(), std::vector<std::string>{});
}

// The texts a crate shows (without a text table each key stands for its text).
TEST_F(CrateDonglesTest, TheContentsTextNamesTheQuantityOrTheUnlimitedSign)
{
    EXPECT_EQ(std::string(CrateCollectionBot::QuantityText(255).CStr()), "\xEF\x80\xAC");
    EXPECT_EQ(std::string(CrateCollectionBot::QuantityText(12).CStr()), "12");
    const struct
    {
        int32_t nKind;
        int32_t nEquip;
        const char* pszText;
    } cases[] = {
        {kCrateBot_CollectHealthCrate, 0, "Com.Crate.Health"},
        {kCrateBot_CollectCoinCrate, 0, "Com.Crate.Coins"},
        {kCrateBot_CollectWeaponCrate, 1, "Com.Crate.Weapon"},
        {kCrateBot_CollectWeaponCrate, 0, "Gui.WeaponPanel.Nothing.Prompt"},  // the name alone
        {kCrateBot_CollectUtilityCrate, 0, "Gui.WeaponPanel.Nothing.Prompt"},
        {kCrateBot_CollectVitalCrate, 0, ""},
        {kCrateBot_DestroyOnImpact, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CrateCollectionBot::ContentsText(c.nKind, c.nEquip, 3).CStr()), c.pszText) << c.nKind;
}

}  // namespace
}  // namespace PayloadTest
