// The bunker buster: the holes it bores within its limit, the land it cannot bore, the bodies
// that set it off where it touches them, and its boring while the AI simulates.

#include "Grubs/Payloads/tests/SkyDropTestSupport.h"

#include "Grubs/Payloads/BunkerBusterPayload.h"

#include "Landscape/SpanArray.h"

#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Drops bunker busters and hands them made-up contacts, so each bore or blast follows from a
// chosen touch and not from flight. Drop sets the limit and the starting point, and Touch builds
// the contact and passes it straight to OnInteraction. The tests then compare the bomb's live
// data, the land at the touched point and the growth of the explosion count.
class BunkerBusterPayloadTest : public SkyDropTest
{
protected:
    void SetUp() override
    {
        SkyDropTest::SetUp();
        StartWorld(BunkerBusterPayload::c_class);
    }

    BunkerBusterPayload& Drop(int32_t nLimit, XVector2f vAt = {32.0f, 8.5f})
    {
        // The limit goes in as MaxNumBounces. Gravity of 0.75 differs from the 0 held while
        // boring, so a later reading shows that the tuned value came back.
        trees.push_back(KindTree("kPayload_BunkerBuster", "MaxNumBounces = " + std::to_string(nLimit) +
                                                              "; BurrowEffect = \"\"; BurrowGougeRadius = 2; "
                                                              "GravityFactor = 0.75; TrailEffect = \"\"; BlastEffect = \"\";"));
        auto* pBomb = static_cast<BunkerBusterPayload*>(manager->CreatePayload(Record(trees.back(), vAt, {3.0f, -20.0f})));
        EXPECT_NE(pBomb, nullptr);
        return *pBomb;
    }

    // A contact at the point with a body the bunker buster's sensor sees as the token; the land
    // is no body of its own.
    void Touch(BunkerBusterPayload& bomb, const char* pszToken, XVector2f vPoint)
    {
        AvatarHandle partner;
        // For land the partner handle stays as constructed, with no body behind it; other tokens
        // get a body one unit above the point.
        if (std::string(pszToken) != "Landscape") partner = Body(g_uPayloadBunkerBusterSensor, pszToken, {vPoint.x, vPoint.y + 1.0f});
        Interaction contact = Contact(bomb, partner);
        // Set last, so that the bomb acts at the chosen point, which may differ from its own
        // position.
        contact.m_vPoint = vPoint;
        bomb.OnInteraction(contact);
    }
};

TEST_F(BunkerBusterPayloadTest, ItBoresOnItsLandContactsUpToItsLimitAndExplodesOnTheNext)
{
    // With a limit of 0 the loop is skipped and the first contact explodes; with 3 there are three
    // bores and the fourth contact explodes.
    for (const int32_t nLimit : {0, 3}) {
        BunkerBusterPayload& bomb = Drop(nLimit);
        EXPECT_EQ(bomb.GetDataSize(), 169u);
        const uint32_t uBefore = Explosions();
        for (int32_t i = 0; i < nLimit; ++i) {
            // Read afresh on each pass, because the step at the end of the last one may have moved
            // the bomb.
            const XVector2f at = bomb.GetAvatarPosition();
            Touch(bomb, "Landscape", {at.x, at.y - 1.0f});
            ASSERT_TRUE(bomb.IsInPlay()) << nLimit << " contact " << i;
            EXPECT_EQ(bomb.GetBusterLive().m_Burrowing, 1u);
            // The drop gave it a sideways speed of 3, so boring has turned it straight down its
            // own column; with gravity and wind at 0, neither alters the bore speed.
            EXPECT_EQ(bomb.GetAvatar().GetVelocity().x, 0.0f);
            EXPECT_EQ(bomb.GetAvatar().GetVelocity().y, BunkerBusterPayload::kBoreSpeed);
            EXPECT_EQ(bomb.GetLive().m_GravityFactor, 0.0f);
            EXPECT_EQ(bomb.GetLive().m_WindFactor, 0.0f);
            EXPECT_EQ(landscape().IsPointInLand(at.x, at.y - 1.0f), 0) << "a hole where it bores";
            // Its gravity comes back with the next update.
            Step(bomb, 1033 + 33 * static_cast<uint32_t>(i));
            EXPECT_EQ(bomb.GetBusterLive().m_Burrowing, 0u);
            EXPECT_EQ(bomb.GetLive().m_GravityFactor, 0.75f);
        }
        EXPECT_EQ(Explosions(), uBefore);
        // Clear of the holes bored near x = 32.
        Touch(bomb, "Landscape", {40.0f, 7.0f});
        EXPECT_FALSE(bomb.IsInPlay()) << nLimit;
        // The contact that explodes is counted too, giving 1 for a limit of 0 and 4 for a limit of
        // 3.
        EXPECT_EQ(bomb.GetBusterLive().m_LandContacts, static_cast<uint32_t>(nLimit) + 1u);
        EXPECT_EQ(Explosions(), uBefore + 1u);
    }
    TakeChecks();  // the explosions' reports in a world without their rules
}

TEST_F(BunkerBusterPayloadTest, LandItCannotBoreSetsItOffAtOnce)
{
    // Land that cannot be destroyed from x = 19 to 21, and then the whole landscape made so.
    SpanArray& spans = landscape().GetSpanArray();
    for (int32_t x = 38; x <= 42; ++x) spans.SetSpanKind(x, 48, 63, true);
    spans.CommitUpdateLines();
    // Stops here if the hard strip did not take, since the blasts below would then prove nothing
    // about it.
    ASSERT_TRUE(landscape().IsPointIndestructible(20.0f, 7.5f));
    for (const bool bWholeLand : {false, true}) {
        landscape().SetIndestructible(bWholeLand);
        // A limit of 3 rules out the limit as the cause of a blast on the first contact. The
        // second pass drops at x = 50, outside the hard strip, so there only the whole-land
        // setting can set the bomb off.
        BunkerBusterPayload& bomb = Drop(3, {bWholeLand ? 50.0f : 20.0f, 8.5f});
        const uint32_t uBefore = Explosions();
        Touch(bomb, "Landscape", {bWholeLand ? 50.0f : 20.0f, 7.5f});
        EXPECT_FALSE(bomb.IsInPlay()) << bWholeLand;
        EXPECT_EQ(Explosions(), uBefore + 1u) << bWholeLand;
        EXPECT_NE(landscape().IsPointInLand(bWholeLand ? 50.0f : 20.0f, 7.5f), 0) << "no hole";
    }
    landscape().SetIndestructible(false);
    TakeChecks();
}

TEST_F(BunkerBusterPayloadTest, ACreatureOrAnObstacleSetsItOffWhereItTouchesAndAPayloadIsPassed)
{
    const struct
    {
        const char* token;
        bool bExplodes;
    } cases[] = {{"Grub", true}, {"ActiveGrub", true}, {"Obstacle", true}, {"Payload", false}};
    for (const auto& c : cases) {
        BunkerBusterPayload& bomb = Drop(3, {30.0f, 20.0f});
        const uint32_t uBefore = Explosions();
        // Half a unit right of the bomb and 0.75 below it, so a blast at the touch can be told
        // from one at the bomb's own position of 30, 20.
        Touch(bomb, c.token, {30.5f, 19.25f});
        EXPECT_EQ(bomb.IsInPlay(), !c.bExplodes) << c.token;
        EXPECT_EQ(Explosions(), uBefore + (c.bExplodes ? 1u : 0u)) << c.token;
        // Bodies do not use up the limit, whether they set the bomb off or are passed.
        EXPECT_EQ(bomb.GetBusterLive().m_LandContacts, 0u) << c.token;
        if (c.bExplodes) {
            const ExplosionRecord blast = LastExplosion();
            EXPECT_EQ(blast.m_X, 30.5f) << c.token;
            EXPECT_EQ(blast.m_Y, 19.25f) << c.token;
        } else {
            // A passed payload leaves the bomb in play, so it is ended by hand before the next
            // case.
            bomb.End();
        }
    }
    TakeChecks();
}

TEST_F(BunkerBusterPayloadTest, InTheAIsSimulationItCutsNoHoleYetCountsAndDrillsAsInPlay)
{
    BunkerBusterPayload& bomb = Drop(1);
    // The simulation is switched on after the drop, so the bomb is created in normal play and only
    // its contacts are simulated.
    g_SimulationMode = 1;
    man->SetSimulationRunning(true);
    const XVector2f at = bomb.GetAvatarPosition();
    Touch(bomb, "Landscape", {at.x, at.y - 1.0f});
    EXPECT_TRUE(bomb.IsInPlay());
    EXPECT_EQ(bomb.GetBusterLive().m_LandContacts, 1u);
    EXPECT_EQ(bomb.GetAvatar().GetVelocity().y, BunkerBusterPayload::kBoreSpeed);
    EXPECT_NE(landscape().IsPointInLand(at.x, at.y - 1.0f), 0) << "the simulation leaves the land";
    // The same point serves again because the land there was left whole. This second contact
    // exceeds the limit of 1, so the bomb leaves play.
    Touch(bomb, "Landscape", {at.x, at.y - 1.0f});
    EXPECT_FALSE(bomb.IsInPlay());
    TakeChecks();
}

}  // namespace
}  // namespace PayloadTest
