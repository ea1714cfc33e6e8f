// The magnet: its force by distance and polarity, its life in turns, its health and the damaged
// mark, the field on the bodies in its range, and the restore of its run.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/ElectromagnetPayload.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/PhysicsMan.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

class ElectromagnetPayloadTest : public PayloadManTest
{
protected:
    // ForceAtMaxRange and MaxRange fix the strength: 0.01 x 100 x 100 = 100, divided by the
    // squared distance. MaxForce caps the result, MinAttractRange cuts the pull off close by, and
    // Tolerance sets how strongly a repelling magnet pushes sideways.
    static constexpr const char* kMagnetTuning =
        "MaxRange = 100; MinAttractRange = 5; ForceAtMaxRange = 0.01; MaxForce = 2; Tolerance = 4; "
        "AttractEffect = \"\"; RepelEffect = \"\"; SparkEffect = \"\"; PreEmptSpeech = \"\"; "
        "RedMagnetRedValue = 1; RedMagnetGreenValue = 0; RedMagnetBlueValue = 0; "
        "BlueMagnetRedValue = 0; BlueMagnetGreenValue = 0; BlueMagnetBlueValue = 1;";

    void SetUp() override
    {
        PayloadManTest::SetUp();
        // The first rule answers the magnet's own story with its health and its life in turns,
        // which the tests read back as 40 and 2. The second turns a "Storm" story into the
        // lightning that recharges a magnet.
        UseRules("Rule { When = \"Payload ElectromagnetRound\"; InitialHealth = 40; TurnLifeSpan = 2; }\n"
                 "Rule { When = \"Storm\"; Lightning = 1; }\n");
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        UseKind(ElectromagnetPayload::c_class);
        round = new BaseRoundStats();
        // Turn 5 becomes the launch turn of the magnets, so their power is counted from there and
        // not from 0.
        round->SetGameTurns(5);
        StartManager();
        m_pTree = KindTree("kPayload_Electromagnet", kMagnetTuning);
    }
    void TearDown() override
    {
        turn = nullptr;
        round = nullptr;
        m_pTree = nullptr;
        PayloadManTest::TearDown();
    }

    ElectromagnetPayload& Place(bool bAttract, bool bInvincible = false, XVector2f vAt = {60.0f, 9.0f})
    {
        PayloadParams record = Record(m_pTree, vAt);
        record.m_bAttract = bAttract ? 1 : 0;
        record.m_bInvincible = bInvincible ? 1 : 0;
        auto* pMagnet = static_cast<ElectromagnetPayload*>(manager->CreatePayload(record));
        EXPECT_NE(pMagnet, nullptr);
        return *pMagnet;
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseRoundStats> round;

private:
    QelPtr<Datum> m_pTree;
};

TEST_F(ElectromagnetPayloadTest, TheForceFallsWithTheSquareOfTheDistanceWithinItsBounds)
{
    ElectromagnetPayload& attract = Place(true);
    // Both magnets stand at the same place. That does not disturb the figures, since ForceAt()
    // gives the force of the one magnet it is called on.
    ElectromagnetPayload& repel = Place(false);
    EXPECT_EQ(attract.GetDataSize(), 197u);
    EXPECT_EQ(attract.GetHealth(), 40);
    EXPECT_EQ(attract.GetHealthCap(), 40);
    // Offsets are added to the place the magnet really has, so the distances hold even if it does
    // not stand exactly where it was asked to.
    const XVector2f a = attract.GetAvatarPosition();
    const XVector2f r = repel.GetAvatarPosition();
    // F = 0.01 x 100^2 / d^2, capped at 2: 1 at 10 units, 0.25 at 20; 4 (capped to 2) at 5.
    const struct
    {
        // The rim is outside the range: the formula would still give 0.01 there, well above the
        // tolerance of the checks, yet 0 is expected. At 3 units the cap would give 2, but an
        // attracting magnet stops pulling inside 5. For a repelling one the sideways factor is 4
        // straight above and 6 at 2 units to the right, where the uncapped force is 100 / 4 = 25.
        bool bAttract;
        XVector2f vOffset;  // the body's place from the magnet
        XVector2f vForce;
    } cases[] = {
        {true, {10.0f, 0.0f}, {-1.0f, 0.0f}},        // pulled in
        {true, {0.0f, 20.0f}, {0.0f, -0.25f}},
        {true, {3.0f, 0.0f}, {0.0f, 0.0f}},          // nearer than MinAttractRange
        {true, {100.0f, 0.0f}, {0.0f, 0.0f}},        // at the rim
        {false, {20.0f, 0.0f}, {0.25f, 0.0f}},       // pushed off; 20 units off the side push
        {false, {0.0f, 20.0f}, {0.25f * 4.0f, 0.25f}},  // straight above: F x Tolerance in +x
        {false, {2.0f, 0.0f}, {2.0f + 25.0f * 6.0f, 0.0f}},  // 2 to the right: the side push of the uncapped F
        {false, {0.0f, 0.0f}, {0.0f, 0.0f}},         // within 1e-10
        {false, {0.0f, 5.0f}, {16.0f, 2.0f}},        // capped F up, the side push uncapped (4 x 4)
    };
    for (const auto& c : cases) {
        const ElectromagnetPayload& magnet = c.bAttract ? attract : repel;
        const XVector2f vAt = c.bAttract ? a : r;
        const XVector2f vForce = magnet.ForceAt({vAt.x + c.vOffset.x, vAt.y + c.vOffset.y});
        EXPECT_NEAR(vForce.x, c.vForce.x, 1e-4f) << c.bAttract << " " << c.vOffset.x << " " << c.vOffset.y;
        EXPECT_NEAR(vForce.y, c.vForce.y, 1e-4f) << c.bAttract << " " << c.vOffset.x << " " << c.vOffset.y;
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(ElectromagnetPayloadTest, AMagnetKeepsItsPowerForItsTurnsUnlessInvincibleOrInTraining)
{
    const struct
    {
        // Launched in turn 5 with a life of 2, the plain magnet still has power in turn 7 and
        // loses it in turn 8. The third case keeps its life span of 2 and yet stays powered, so
        // the game type is weighed when power is asked for and not when the life span is set.
        bool bInvincible;
        uint32_t uGameType;
        uint32_t uLastPoweredTurn;  // 0: never unpowered
    } cases[] = {{false, 0, 7}, {true, 0, 0}, {false, 1, 0}};
    for (const auto& c : cases) {
        MatchSpec::SetGameType(0, c.uGameType);
        round->SetGameTurns(5);
        ElectromagnetPayload& magnet = Place(true, c.bInvincible);
        EXPECT_EQ(magnet.GetMagnetLive().m_LaunchTurn, 5);
        EXPECT_EQ(magnet.GetMagnetLive().m_LifeSpan, c.bInvincible ? -1 : 2);
        for (uint32_t uTurn = 5; uTurn <= 12; ++uTurn) {
            round->SetGameTurns(uTurn);
            // The turn is set before the step, so the step already sees the new turn. The time
            // moves on by 33 ms with each turn.
            Step(magnet, 1000 + uTurn * 33);
            const bool bPowered = c.uLastPoweredTurn == 0 || uTurn <= c.uLastPoweredTurn;
            EXPECT_EQ(magnet.IsPowered(), bPowered) << "turn " << uTurn << " game type " << c.uGameType;
        }
        // Lightning recharges it from the turn it strikes.
        const uint32_t uStorm = Archive().EnterAddLeave(StoryArchive::kNone, "Storm");
        // Turn 12 is the current one by now. The unpowered magnet comes back, and the other two
        // also take 12 as their launch turn.
        EXPECT_TRUE(magnet.ApplyStory(uStorm));
        // The test entered the story and lets it go itself once the magnet has read it.
        Archive().Release(uStorm);
        EXPECT_TRUE(magnet.IsPowered());
        EXPECT_EQ(magnet.GetMagnetLive().m_LaunchTurn, 12);
        magnet.End();
        // The body that senses what is in range belongs to the magnet and must go with it.
        EXPECT_FALSE(magnet.GetRangeBody().IsValid());
    }
    // The game type lies in the shared match specification, so it is put back to 0 for later
    // tests.
    MatchSpec::SetGameType(0, 0);
}

TEST_F(ElectromagnetPayloadTest, DamageShowsOnceBelowTwentyFiveAndAMagnetWithoutHealthGoesOff)
{
    ElectromagnetPayload& magnet = Place(false);
    // From 40 health, 10 damage leaves 30, which is not yet below 25. The next 6 leave 24 and set
    // the mark, and the last 100 use up the rest and take the magnet out of play.
    magnet.AddPendingDamage(10, false);
    Step(magnet, 1033);
    EXPECT_EQ(magnet.GetHealth(), 30);
    EXPECT_EQ(magnet.GetMagnetLive().m_DamagedShown, 0u);
    magnet.AddPendingDamage(6, false);
    Step(magnet, 1066);
    EXPECT_EQ(magnet.GetMagnetLive().m_DamagedShown, 1u);
    magnet.AddPendingDamage(100, false);
    Step(magnet, 1099);
    EXPECT_FALSE(magnet.IsInPlay());
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(ElectromagnetPayloadTest, TheFieldPushesAPayloadInRangeByItsMagnetFactor)
{
    ElectromagnetPayload& magnet = Place(true);
    Step(magnet, 1033);
    const XVector2f vAt = magnet.GetAvatarPosition();
    // A magnetic body of a factor, one of no factor, and one the sensor does not take for
    // magnetic; about 10 units off, so about (-1, 0) times the factor.
    const struct
    {
        float fFactor;
        bool bMagnetic;
    } cases[] = {{0.5f, true}, {0.0f, true}, {0.5f, false}};
    for (const auto& c : cases) {
        AvatarHandle body = MakeBody(kAS_Circle, {vAt.x + 10.0f, vAt.y}, 1.0f);
        // This response makes the magnet's sensor take the body for a magnetic one. The third case
        // leaves it out and must get no push in spite of its factor of 0.5.
        if (c.bMagnetic) body.SetResponse(g_uMagnetSensor, StaticToken::Get("MagneticPayload"));
        // The factor is kept in a table under the body's identifier and not in the body itself.
        CollisionResponseTables::Payload(body.GetIdent()).m_fMagneticStrength = c.fFactor;
        const float fFactor = c.bMagnetic ? c.fFactor : 0.0f;
        // The physics update runs first and the impulse is cleared after it, so what is read below
        // comes from the field alone.
        man->Update();
        body.SetImpulse({0.0f, 0.0f});
        magnet.LogicalUpdate(1066);
        // The expected force is taken at the body's present place, since the physics update may
        // have moved it a little from 10 units. At exactly 10 units a factor of 0.5 would give an
        // impulse of -0.5.
        const XVector2f vForce = magnet.ForceAt(body.GetPosition());
        EXPECT_NEAR(vForce.x, -1.0f, 0.1f);
        EXPECT_FLOAT_EQ(body.GetImpulse().x, vForce.x * fFactor) << c.fFactor << " " << c.bMagnetic;
        EXPECT_FLOAT_EQ(body.GetImpulse().y, vForce.y * fFactor) << c.fFactor << " " << c.bMagnetic;

        // The AI's simulation steps the field of every powered magnet in play.
        body.SetImpulse({0.0f, 0.0f});
        man->Update();
        manager->UpdateMagnetsForSimulation();
        EXPECT_FLOAT_EQ(body.GetImpulse().x, magnet.ForceAt(body.GetPosition()).x * fFactor) << "simulated";
        // The entry is reset while the identifier is still valid; otherwise a later body given the
        // same identifier would inherit the factor.
        CollisionResponseTables::ResetEntries(body.GetIdent());
        body.Release();
    }
}

TEST_F(ElectromagnetPayloadTest, ARestoredRunWithABorrowedRangeBodyOrStrangeEffectsIsRefused)
{
    ElectromagnetPayload& magnet = Place(true);
    std::vector<uint8_t> block(magnet.GetDataSize());
    ASSERT_EQ(magnet.SaveLiveData(block.data()), 197u);
    // The untouched block must restore first, which shows that each refusal below is due to the
    // one value changed.
    ASSERT_EQ(magnet.RestoreLiveData(block.data()), 197u);
    const struct
    {
        // Each fault overwrites four bytes at one place in a fresh copy of the good block. The
        // last value is the bit pattern of a float NaN, written as an integer.
        uint32_t uOffset;
        int32_t nValue;
    } faults[] = {
        {offsetof(ElectromagnetPayloadLive, m_RangeBody) + 4, 3},
        {offsetof(ElectromagnetPayloadLive, m_FieldEffect), 48},
        {offsetof(ElectromagnetPayloadLive, m_SparkleEffect), -2},
        {offsetof(ElectromagnetPayloadLive, m_Strength), 0x7FC00000},  // NaN
    };
    for (const auto& f : faults) {
        std::vector<uint8_t> bad = block;
        std::memcpy(bad.data() + f.uOffset, &f.nValue, sizeof f.nValue);
        EXPECT_EQ(magnet.RestoreLiveData(bad.data()), 0u) << f.uOffset;
        // One report per fault: the restore stops at the bad value, and the list is emptied before
        // the next.
        EXPECT_EQ(TakeChecks().size(), 1u) << f.uOffset;
    }
    AvatarHandle other = MakeBody(kAS_Circle, {40.0f, 20.0f}, 1.0f);
    std::vector<uint8_t> borrowed = block;
    const uint16_t uOther = other.GetIdent();
    std::memcpy(borrowed.data() + offsetof(ElectromagnetPayloadLive, m_RangeBody), &uOther, sizeof uOther);
    // Another body's identifier is a valid one, so the block itself is accepted. Only
    // OnPostRestore() can tell that the body is not this magnet's.
    ASSERT_EQ(magnet.RestoreLiveData(borrowed.data()), 197u);
    magnet.OnPostRestore();
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"m_TriggerAvatar is this magnet's"});
    magnet.End();
    // Having refused the borrowed body, the magnet must not release it when it ends; the test
    // still owns it.
    EXPECT_TRUE(other.IsValid());
    other.Release();
}

}  // namespace
}  // namespace PayloadTest
