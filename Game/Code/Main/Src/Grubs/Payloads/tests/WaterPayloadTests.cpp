// The water strike's bombs and the water bomb: the water they pour in whole requests, who they
// pass by, the emptied bomb's rest, the AI's simulation and a full request queue.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/WaterPayloads.h"
#include "Grubs/World/DynamicWaterMan.h"

#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Throws one of two water payloads, hands it contacts and reads what it has asked of the water
// from the request queue. A contact marks the water as pending, and the next update turns it into
// requests, so a test has to call Touch, then update, then look at Requests. The queue belongs to
// the fixture's water and keeps its entries until a reset. The flag bStrike picks the kind
// throughout, as the two classes are asked for their state separately.
class WaterPayloadTest : public PayloadManTest
{
protected:
    // Without gravity the payload does not fall onto the land by itself, so the contacts are those
    // that Touch hands over.
    static constexpr const char* kWaterTuning =
        "GravityFactor = 0; WaterSpreadX = 4; WaterSpreadY = 2; WaterSpawnVelocityY = 0.5; BlastEffect = \"\"; "
        "TrailEffect = \"\"; TrailLocator = \"\";";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        // UseKind takes one class, so the other is registered by hand, before the manager starts,
        // and taken out again after the base tear-down.
        Qelmo::Get()->RegisterClass(&WaterStrikePayload::c_class);
        UseKind(WaterBombPayload::c_class);
        StartManager();
    }
    void TearDown() override
    {
        trees.clear();
        turn = nullptr;
        PayloadManTest::TearDown();
        Qelmo::Get()->UnregisterClass(&WaterStrikePayload::c_class);
    }

    BasePayload& Throw(bool bStrike, const std::string& water)
    {
        trees.push_back(KindTree(bStrike ? "kPayload_WaterStrike" : "kPayload_WaterBomb", water + " " + kWaterTuning));
        BasePayload* pPayload = manager->CreatePayload(Record(trees.back(), {32.0f, 40.0f}));
        EXPECT_NE(pPayload, nullptr);
        return *pPayload;
    }
    // A contact of the kind the payload sensor gives the token.
    void Touch(BasePayload& payload, const char* pszToken = "Landscape")
    {
        // The partner lives just for the call, so whatever the contact sets going has to be kept
        // by the payload itself until its update.
        AvatarHandle partner = Partner(pszToken, {32.0f, 37.0f});
        payload.OnInteraction(Contact(payload, partner));
        partner.Release();
    }
    std::vector<int32_t> Requests() const
    {
        std::vector<int32_t> amounts;
        const DynamicWaterLive& live = water.water->GetLiveData();
        for (int32_t i = 0; i < live.m_nNumAddWaterRequests; ++i) amounts.push_back(live.m_AddWater[i].nAmount);
        return amounts;
    }
    static bool Pending(const BasePayload& payload, bool bStrike)
    {
        return bStrike ? static_cast<const WaterStrikePayload&>(payload).IsWaterPending()
                       : static_cast<const WaterBombPayload&>(payload).IsWaterPending();
    }

    WaterTest::WaterScope<> water;
    QelPtr<BaseTurnStats> turn;
    std::vector<QelPtr<Datum>> trees;
};

TEST_F(WaterPayloadTest, TheWaterIsPouredInWholeRequestsAtTheUpdateAfterTheContact)
{
    const struct
    {
        const char* pszWater;
        std::vector<int32_t> requests;
    } cases[] = {
        {"WaterToAdd = 250; WaterSpawnRate = 100;", {100, 100, 100}},  // the last request is whole
        {"WaterToAdd = 50; WaterSpawnRate = 100;", {50}},
        {"WaterToAdd = 0; WaterSpawnRate = 100;", {}},
        {"WaterToAdd = 250; WaterSpawnRate = 0;", {250}},  // no rate: all at once, never a hang
    };
    for (const bool bStrike : {true, false}) {
        for (const auto& c : cases) {
            // The requests of the case before would otherwise still be in the queue and be counted
            // again.
            water.water->Reset();
            BasePayload& payload = Throw(bStrike, c.pszWater);
            EXPECT_EQ(payload.GetDataSize(), bStrike ? 165u : 169u);
            Touch(payload);
            Touch(payload);  // a second contact before the update changes nothing
            EXPECT_TRUE(Pending(payload, bStrike));
            EXPECT_EQ(Requests(), std::vector<int32_t>{}) << "nothing poured at the contact";
            Step(payload, 1033);
            // Requests are counted up to the amount asked and not cut to fit: 250 at 100 a request
            // makes three, 300 in all. An amount below the rate, such as 50, goes as it is.
            EXPECT_EQ(Requests(), c.requests) << bStrike << " " << c.pszWater;
            EXPECT_FALSE(Pending(payload, bStrike));
            if (bStrike) {
                EXPECT_FALSE(payload.IsInPlay()) << "the strike's bomb ends once it has poured";
                continue;
            }
            // The emptied bomb lies 2000 ms, then ends.
            auto& bomb = static_cast<WaterBombPayload&>(payload);
            // The rest is counted from the update that poured, 1033 + 2000 = 3033, and the end
            // time itself still belongs to it: the bomb goes at 3034.
            EXPECT_EQ(bomb.GetEndTime(), 3033u);
            Step(bomb, 3033);
            EXPECT_TRUE(bomb.IsInPlay());
            Step(bomb, 3034);
            EXPECT_FALSE(bomb.IsInPlay());
            EXPECT_EQ(Requests(), c.requests) << "poured once";
        }
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(WaterPayloadTest, TheStrikePassesTheActiveCreatureAndTheBombOnlyInItsGrace)
{
    const struct
    {
        bool bStrike;
        bool bGrace;
        bool bSpills;
    } cases[] = {{true, true, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        BasePayload& payload = Throw(c.bStrike, "WaterToAdd = 10; WaterSpawnRate = 10;");
        // A new payload starts in its grace, so the cases without it must end it before the
        // contact.
        if (!c.bGrace) payload.EndGrace();
        Touch(payload, "ActiveGrub");
        EXPECT_EQ(Pending(payload, c.bStrike), c.bSpills) << c.bStrike << " " << c.bGrace;
        // This contact shows that the earlier one was passed by and did not use the payload up. In
        // the last case the water is pending already and simply stays so.
        Touch(payload, "Grub");
        EXPECT_TRUE(Pending(payload, c.bStrike)) << "any other creature";
        payload.End();
    }
    TakeChecks();
}

TEST_F(WaterPayloadTest, InTheAIsSimulationThereIsNoWaterAndThePayloadEndsAtTheNextUpdate)
{
    for (const bool bStrike : {true, false}) {
        water.water->Reset();
        BasePayload& payload = Throw(bStrike, "WaterToAdd = 250; WaterSpawnRate = 100;");
        g_SimulationMode = 1;
        Touch(payload);
        EXPECT_TRUE(Pending(payload, bStrike));
        // The contact is noted as usual; the difference lies in the update, which ends even the
        // bomb at once, without its rest of 2000 ms.
        payload.LogicalUpdate(1033);
        g_SimulationMode = 0;
        EXPECT_FALSE(payload.IsInPlay()) << bStrike;
        EXPECT_EQ(Requests(), std::vector<int32_t>{}) << bStrike;
    }
    TakeChecks();
}

TEST_F(WaterPayloadTest, AFullQueueEndsThePourAtItsFirstRefusalAndABadRunIsRefused)
{
    water.water->Reset();
    // One unit a request would need four billion requests, so the loop must stop when the queue,
    // with room for 100, turns one away. The amount is also above the signed 32-bit maximum of
    // 2147483647, so it has to be held unsigned.
    BasePayload& payload = Throw(false, "WaterToAdd = 4000000000; WaterSpawnRate = 1;");
    Touch(payload);
    Step(payload, 1033);
    EXPECT_EQ(Requests().size(), 100u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"m_Wld.m_nNumAddWaterRequests < kMaxAddWater"})
        << "one refusal, and the pour ends there";

    std::vector<uint8_t> block(payload.GetDataSize());
    ASSERT_EQ(payload.SaveLiveData(block.data()), 169u);
    // The first byte of the block is the pending flag, for which 0 and 1 are the valid values.
    // With 2 the restore reports the check and returns 0 instead of the size.
    block[0] = 2;
    EXPECT_EQ(payload.RestoreLiveData(block.data()), 0u);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"m_WaterPending <= 1"});
}

}  // namespace
}  // namespace PayloadTest
