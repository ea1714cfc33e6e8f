// The wanderer's leaps, hops and turns, and the mole's dig: its start, its steering, its fuse and
// the ways it ends.

#include "Grubs/Payloads/tests/AnimalTestSupport.h"

#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Each test launches a wanderer or a mole from a line of tuning text and then plays the game loop
// by hand: presses, made-up contacts, and ticks at times the test picks. Launch time is taken as
// 1000 ms and a step is 33 ms, which is where 1033 and the fuse values come from. A wanderer
// answers a press only after Land, while DiggingMole hands over a mole already past its first
// press. Explosions, gas releases and gouges are running counts, so later expectations include
// what earlier payloads in the same test caused.
class BurrowerTest : public AnimalPayloadTest
{
protected:
    // The wanderer on the ground: a contact with the land below it.
    void Land(WandererPayload& wanderer)
    {
        // The contact itself puts the wanderer on the ground; its position is not moved. A failed
        // ASSERT here leaves Land alone, not the test that called it.
        const AvatarHandle ground = Partner("Landscape", {16.0f, 4.0f});
        wanderer.OnInteraction(Contact(wanderer, ground));
        ASSERT_TRUE(wanderer.IsOnGround());
    }

    // One press right after launch takes the mole into its dig, so callers start with the full
    // 3000 ms of fuse and no step taken. The state is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    MolePayload& DiggingMole(int32_t eFacing = kRight, XVector2f vAt = {16.0f, 7.5f}, const std::string& tuning = "")
    {
        MolePayload& mole = LaunchAnimal<MolePayload>("kPayload_Mole", 3000, vAt, tuning, eFacing);
        Press(mole);
        EXPECT_EQ(mole.GetMoleLive().m_State, MolePayload::kState_Digging);
        return mole;
    }
};

// The leap is paid for by a landing: a press counts only while IsOnGround holds, and the leap
// clears it.
TEST_F(BurrowerTest, EachPressOnTheGroundGivesTheWandererOneLeapAndOneSetOfChainedPayloads)
{
    WandererPayload& wanderer =
        LaunchAnimal<WandererPayload>("kPayload_Wanderer", -1, {16.0f, 8.5f}, "ChainedPayloads = 2;");
    EXPECT_EQ(wanderer.GetDataSize(), 221u);
    EXPECT_EQ(wanderer.GetWandererLive().m_State, WandererPayload::kState_Walking);
    EXPECT_EQ(wanderer.GetLive().m_GravityFactor, 0.0f) << "a walker holds to the ground by its steps";

    Press(wanderer);
    EXPECT_EQ(GasReleases(), 0u) << "not on the ground yet";
    Land(wanderer);
    Press(wanderer);
    // Two releases come from ChainedPayloads = 2. The press before the landing added none, and the
    // next landing brings the total to 4.
    EXPECT_EQ(GasReleases(), 2u);
    EXPECT_FALSE(wanderer.IsOnGround());
    EXPECT_EQ(wanderer.GetWandererLive().m_State, WandererPayload::kState_Jumping);
    // Walking runs with gravity off, so the leap has to switch it on or the wanderer would never
    // come down.
    EXPECT_EQ(wanderer.GetLive().m_GravityFactor, 1.0f);
    EXPECT_GT(wanderer.GetAvatar().GetImpulse().y, 0.0f);
    Press(wanderer);
    EXPECT_EQ(GasReleases(), 2u) << "in the air";
    Land(wanderer);
    Press(wanderer);
    EXPECT_EQ(GasReleases(), 4u);
}

TEST_F(BurrowerTest, AWandererHopsDownAClearDropAndTurnsAtAWall)
{
    const struct
    {
        const char* name;
        // Height of the land to the right of x = 16.5; to the left it stays at 8. Top 0 makes a
        // drop of 8 units, top 40 a wall of 32.
        float fAheadTop;
        int32_t nState;
        int32_t eFacing;
    } cases[] = {
        {"a drop", 0.0f, WandererPayload::kState_Falling, kRight},
        {"a wall", 40.0f, WandererPayload::kState_Walking, AnimalPayload::kFacing_Left},
    };
    for (const auto& c : cases) {
        Ground([&](float x, float y) { return y < (x > 16.5f ? c.fAheadTop : 8.0f); });
        // Close to the edge, so that the step's segments back to it clear the lip.
        WandererPayload& wanderer = LaunchAnimal<WandererPayload>("kPayload_Wanderer", -1, {16.4f, 8.5f}, "CanTurn = true;");
        // One tick is enough for the decision: the edge is only 0.1 to the right of the start.
        wanderer.OnFuseTick(1033);
        EXPECT_EQ(wanderer.GetWandererLive().m_State, c.nState) << c.name;
        EXPECT_EQ(wanderer.GetFacing(), c.eFacing) << c.name;
        // The second query follows the state as well: 0 once it falls, 2 while it still walks,
        // even after a turn.
        EXPECT_EQ(wanderer.GetSecondQuery(), c.nState == WandererPayload::kState_Falling ? 0.0f : 2.0f) << c.name;
        wanderer.End();
    }
}

// Pi and -pi both point straight down. The sign carries the facing, so a mole that faces left
// starts at -pi.
TEST_F(BurrowerTest, FireDigsTheMoleStraightDownAndASecondPressExplodesIt)
{
    const struct
    {
        int32_t eFacing;
        float fHeading;
    } cases[] = {{kRight, kQelPi}, {AnimalPayload::kFacing_Left, -kQelPi}};
    for (const auto& c : cases) {
        MolePayload& mole = DiggingMole(c.eFacing);
        EXPECT_EQ(mole.GetDataSize(), 245u);
        EXPECT_EQ(mole.GetMoleLive().m_BurrowMode, MolePayload::kBurrow_Digging);
        EXPECT_EQ(mole.GetMoleLive().m_Heading, c.fHeading);
        EXPECT_EQ(mole.GetFuseRemaining(), 3000u) << "the digging time is a new run of the fuse";
        // Bit 0 of the mask is the land's. With it cleared the body passes through, so the dig
        // itself has to notice land it cannot enter.
        EXPECT_EQ(mole.GetAvatar().GetCollideMask() & 1u, 0u) << "the land does not stop it";
        Press(mole);
        EXPECT_FALSE(mole.IsInPlay());
    }
    // One for each facing; the count runs on across the loop.
    EXPECT_EQ(Explosions(), 2u);
}

TEST_F(BurrowerTest, TheMoleSteersByItsTurnRateAndWrapsAtPi)
{
    MolePayload& mole = DiggingMole();
    // Turn for one 33 ms step: 0.5 * pi * 0.033, about 0.0518 radians.
    const float fRate = 0.5f * kQelPi * 0.033f;
    PayloadControlRecord controls;
    // Level 2 of "WalkLeftRight" (0x04) turns it one way, level 0 (0x01) the other.
    mole.ApplyInput(13, SteerChannel(), 1.0f);
    // The steering level is held between calls: one ApplyInput turns the mole on both of the next
    // two HandleInput calls.
    mole.HandleInput(controls);
    // The dig starts at pi, so the first turn already crosses the limit: 3.1416 + 0.0518 wraps to
    // about -3.0898.
    EXPECT_FLOAT_EQ(mole.GetMoleLive().m_Heading, kQelPi + fRate - 6.2831855f);
    mole.HandleInput(controls);
    EXPECT_FLOAT_EQ(mole.GetMoleLive().m_Heading, kQelPi + 2.0f * fRate - 6.2831855f);
    mole.ApplyInput(15, SteerChannel(), -1.0f);
    // An input with channel -1 leaves the held steering alone; the three calls below still turn
    // the mole back.
    mole.ApplyInput(-1, -1, 0.0f);
    for (int32_t i = 0; i < 3; ++i) mole.HandleInput(controls);
    // Three turns back from two turns forward end one turn short of the start, crossing the limit
    // again: about -3.1934 wraps to 3.0898.
    EXPECT_FLOAT_EQ(mole.GetMoleLive().m_Heading, kQelPi - fRate);

    // The range is closed at both ends. If either pi or -pi were wrapped, a starting heading would
    // change its sign and with it the side it stands for. 3.2 goes to about -3.083.
    const struct
    {
        float fIn;
        float fOut;
    } wraps[] = {{kQelPi, kQelPi}, {-kQelPi, -kQelPi}, {3.2f, 3.2f - 6.2831855f}, {-3.2f, -3.2f + 6.2831855f}, {1.0f, 1.0f}};
    for (const auto& w : wraps) EXPECT_EQ(MolePayload::WrapHeading(w.fIn), w.fOut) << w.fIn;
}

// The fuse runs before the press, is set back to 3000 by it, holds through wind-up and leap, and
// runs again once the dig begins.
TEST_F(BurrowerTest, TheLeapingMolesFuseStandsStillUntilItLands)
{
    m_trees.push_back(Tree("PayloadID = \"kPayload_Mole\"; " + std::string(kAnimalTuning), kGasTuning));
    PayloadParams record = Record(m_trees.back(), {16.0f, 8.5f});
    record.m_Fuse = 3000;
    record.m_Facing = kRight;
    // With this byte at 1 the first press leads to the wind-up, not directly to the dig as in
    // DiggingMole.
    record.m_KindByte = 1;
    auto& mole = *static_cast<MolePayload*>(manager->CreatePayload(record));
    uint32_t uTime = 1000;
    Step(mole, uTime += 33);
    EXPECT_EQ(mole.GetFuseRemaining(), 2967u);
    Press(mole);
    EXPECT_EQ(mole.GetMoleLive().m_State, MolePayload::kState_WindUp);
    EXPECT_EQ(mole.GetFuseRemaining(), 3000u);
    Press(mole);
    EXPECT_TRUE(mole.IsInPlay()) << "a press while it leaps does nothing";
    // Five steps, 165 ms in all, outlast the wind-up; the fuse would read 2835 if it ran.
    for (int32_t i = 0; i < 5; ++i) Step(mole, uTime += 33);
    EXPECT_EQ(mole.GetMoleLive().m_State, MolePayload::kState_Leaping);
    EXPECT_EQ(mole.GetFuseRemaining(), 3000u);
    EXPECT_EQ(mole.GetSecondQuery(), 2.0f);

    // Landing on the land starts the dig, down when the land lies below.
    const AvatarHandle ground = Partner("Landscape", {16.0f, 4.0f});
    // The normal points from the mole toward the land, so (0, -1) is land below and gives the
    // heading pi.
    mole.OnInteraction(Contact(mole, ground, kIV_Contact, {0.0f, -1.0f}));
    EXPECT_EQ(mole.GetMoleLive().m_State, MolePayload::kState_Digging);
    EXPECT_EQ(mole.GetMoleLive().m_Heading, kQelPi);
    Step(mole, uTime += 33);
    EXPECT_EQ(mole.GetFuseRemaining(), 2967u);
}

TEST_F(BurrowerTest, ADiggingMoleGougesTwiceAStepAndExplodesAtABodyOrLandItCannotDig)
{
    MolePayload& mole = DiggingMole(kRight, {16.0f, 7.5f}, "BurrowSpeed = 12;");
    // Counted after the press, so that only the step's own gouges are compared.
    const uint32_t uGouges = landscape().m_GougeCount;
    Step(mole, 1033);
    EXPECT_EQ(landscape().m_GougeCount, uGouges + 2u);
    EXPECT_NEAR(mole.GetAvatarPosition().y, 7.5f - 12.0f * 0.033f, 1e-4f);
    // The sine of pi as a float is not exactly zero, so a small sideways drift is allowed.
    EXPECT_NEAR(mole.GetAvatarPosition().x, 16.0f, 1e-3f);

    // A body in its way.
    MolePayload& blocked = DiggingMole(kRight, {30.0f, 7.5f});
    AvatarHandle creature = MakeBody(kAS_Circle, {30.0f, 6.5f}, 1.0f);
    creature.SetResponse(g_uLocationExplorer, StaticToken::Get("Grub"));
    Step(blocked, 1033);
    EXPECT_FALSE(blocked.IsInPlay());
    EXPECT_EQ(Explosions(), 1u);

    // Land that cannot be dug.
    landscape().SetIndestructible(true);
    // The dig still starts in land that cannot be dug, as DiggingMole checks; the first step is
    // what ends it.
    MolePayload& stopped = DiggingMole(kRight, {40.0f, 7.5f});
    Step(stopped, 1033);
    EXPECT_FALSE(stopped.IsInPlay());
    EXPECT_EQ(Explosions(), 2u);
    landscape().SetIndestructible(false);
}

TEST_F(BurrowerTest, AMoleThatBreaksIntoACaveExplodes400MsLaterEvenBackInTheLand)
{
    // A cave between y = 4 and 6.5 under ground that ends at y = 8.
    Ground([](float, float y) { return y < 8.0f && !(y > 4.0f && y < 6.5f); });
    MolePayload& mole = DiggingMole(kRight, {16.0f, 7.5f}, "BurrowSpeed = 12; BurrowFallingCheckDist = 2;");
    uint32_t uTime = 1000;
    Step(mole, uTime += 33);
    // The check looks 2 units ahead: from about y = 7.1 it reaches 5.1, inside the cave, while the
    // mole is still in the land above. The deadline is therefore 1033 + 400, set on the first
    // step.
    ASSERT_EQ(mole.GetMoleLive().m_BreakOutDeadline, 1433u);
    while (mole.IsInPlay() && uTime < 2000) Step(mole, uTime += 33);
    // Steps fall at 1429 and 1462, so the deadline of 1433 is met on the second of them. The bound
    // of 2000 in the loop only keeps a mole that never explodes from hanging the test.
    EXPECT_EQ(uTime, 1462u) << "the first update at or after the deadline";
    EXPECT_LT(mole.GetAvatarPosition().y, 4.0f) << "in the land below the cave by then";
    EXPECT_EQ(Explosions(), 1u);
}

}  // namespace
}  // namespace PayloadTest
