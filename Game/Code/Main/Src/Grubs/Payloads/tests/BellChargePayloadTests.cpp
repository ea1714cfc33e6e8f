// The bell charge: its countdown from the first slowing contact, the hidden and still charge
// between its blast and its reset, and its slow sinking in water.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/BellChargePayload.h"
#include "Grubs/World/ExplosionMan.h"

#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Steps a thrown charge to exact times and checks when its countdown starts, when it explodes and
// when it leaves play. The fixture puts turn stats and an explosion manager beside the payload
// manager, and Throw creates a tuned charge from them. The tests drive time through Step, then
// read the charge's live data and the growth of the explosion count.
class BellChargePayloadTest : public PayloadManTest
{
protected:
    void SetUp() override
    {
        PayloadManTest::SetUp();
        turn = new BaseTurnStats();
        // Far below the throw height of 40, so a charge starts dry until a test raises the water.
        turn->SetWaterLevel(-100.0f);
        UseKind(BellChargePayload::c_class);
        StartManager();
        explosions = new ExplosionMan();
        explosions->Start();
        TakeChecks();  // no theme in the test world
    }
    void TearDown() override
    {
        trees.clear();
        explosions = nullptr;
        turn = nullptr;
        PayloadManTest::TearDown();
    }

    BellChargePayload& Throw(const std::string& tuning)
    {
        // Zero gravity keeps falling out of the timing, and the reset delay of 100 is what the
        // expected reset times below rest on.
        trees.push_back(KindTree("kPayload_BellCharge",
                                 tuning + " GravityFactor = 0; ResetDelay = 100; TrailEffect = \"\"; TrailLocator = \"\";"));
        auto* pBell = static_cast<BellChargePayload*>(manager->CreatePayload(Record(trees.back(), {32.0f, 40.0f}, {30.0f, 0.0f})));
        EXPECT_NE(pBell, nullptr);
        return *pBell;
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<ExplosionMan> explosions;
    std::vector<QelPtr<Datum>> trees;
};

TEST_F(BellChargePayloadTest, ItGoesOffItsDelayAfterItLandsThenLiesHiddenAndStillUntilItsReset)
{
    // Two delays show that the blast time follows the tuning: 1033 + 1300 = 2333, then 1033 + 2800
    // = 3833.
    for (const int32_t nDelay : {1300, 2800}) {
        BellChargePayload& bell = Throw("BlastDelay = " + std::to_string(nDelay) + ";");
        EXPECT_EQ(bell.GetDataSize(), 169u);
        Step(bell, 1033);
        EXPECT_EQ(bell.GetBellLive().m_BlastTime, BellChargePayload::kNone) << "no countdown before it lands";
        // Starts the countdown with no contact made, counting from the last stepped time.
        bell.PreEmptSpeech();
        const uint32_t uBlast = 1033 + static_cast<uint32_t>(nDelay);
        EXPECT_EQ(bell.GetBellLive().m_BlastTime, uBlast);
        const uint32_t uExplosions = explosions->GetNumExplosions();
        Step(bell, uBlast - 1);
        EXPECT_EQ(explosions->GetNumExplosions(), uExplosions);
        Step(bell, uBlast);
        EXPECT_EQ(explosions->GetNumExplosions(), uExplosions + 1u) << nDelay;
        EXPECT_EQ(bell.GetBellLive().m_BlastTime, BellChargePayload::kNone) << "it goes off once";
        EXPECT_EQ(bell.GetBellLive().m_ResetTime, uBlast + 100u);
        // In play, still and out of the physics' steps until its reset.
        EXPECT_TRUE(bell.IsInPlay());
        EXPECT_FALSE(bell.GetAvatar().IsUpdated());
        EXPECT_FLOAT_EQ(bell.GetAvatar().GetVelocity().x, 0.0f);
        // The blast comes at its exact time, but the reset only once its time has passed: with a
        // blast at 2333 the charge is still in play at 2433 and gone at 2434.
        Step(bell, uBlast + 100u);
        EXPECT_TRUE(bell.IsInPlay());
        EXPECT_EQ(explosions->GetNumExplosions(), uExplosions + 1u);
        Step(bell, uBlast + 101u);
        EXPECT_FALSE(bell.IsInPlay());
    }
    TakeChecks();  // the explosions' reports in a world without their rules
}

TEST_F(BellChargePayloadTest, InWaterItSinksAtHalfGravityWithoutItsCountdown)
{
    BellChargePayload& bell = Throw("BlastDelay = 1000;");
    // Above the charge's height of 40, so the next step finds it under water.
    turn->SetWaterLevel(42.0f);
    Step(bell, 1033);
    EXPECT_TRUE(bell.IsInWater());
    // The tuning set gravity to 0, so this 0.5 comes from the water, which also stops the sideways
    // speed of 30.
    EXPECT_FLOAT_EQ(bell.GetLive().m_GravityFactor, 0.5f);
    EXPECT_FLOAT_EQ(bell.GetAvatar().GetVelocity().x, 0.0f);
    EXPECT_EQ(bell.GetBellLive().m_BlastTime, BellChargePayload::kNone);
    bell.End();
    TakeChecks();
}

}  // namespace
}  // namespace PayloadTest
