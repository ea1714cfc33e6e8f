// The albatross's flight: its take-off, steering, drop and explosion, the computer's pilot and
// its camera request.

#include "Grubs/Payloads/tests/AnimalTestSupport.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Match/MatchSpec.h"

#include <cstring>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Flies albatrosses and runs bisons launched through the payload manager, and checks their live
// data, bodies and explosions after each call. A case reaches a state by presses, by steps 33 ms
// apart that count on from time 1000, or by Poke, which rewrites some bytes of a saved run and
// restores it. The bison cases call Ram directly with a point and a flag for the ground check, so
// they need no real collision. Bodies, explosions and the simulation flag are shared within a
// case, so payloads are ended and the flag is put back before the next payload is judged.
class FlyingChargingTest : public AnimalPayloadTest
{
protected:
    // The tree is stored in m_trees before the record is built from it, so each bird has its own
    // tuning. The cast relies on the PayloadID written here; another kind in that text would make
    // the returned reference wrong. Team -1 is the default, and the computer's case passes team 0.
    AlbatrossPayload& Bird(int32_t nTeam = -1, XVector2f vAt = {16.0f, 8.5f})
    {
        m_trees.push_back(Tree("PayloadID = \"kPayload_Albatross\"; " + std::string(kAnimalTuning), ""));
        PayloadParams record = Record(m_trees.back(), vAt);
        record.m_Facing = kRight;
        record.m_OwnerTeam = nTeam;
        return *static_cast<AlbatrossPayload*>(manager->CreatePayload(record));
    }

    // A new value of a field of the bird's run, as a restore would bring it.
    template <class T>
    void Poke(AlbatrossPayload& bird, uint32_t uOffset, T value)
    {
        // The size of T decides how many bytes change, so callers name the type: Poke<int32_t> at
        // offset 20 replaces bytes 20 to 23. The offset plus that size must stay within the saved
        // block.
        Snapshot snapshot = Save(bird);
        std::memcpy(&snapshot.payload[uOffset], &value, sizeof value);
        Restore(bird, snapshot);
    }
};

TEST_F(FlyingChargingTest, TheAlbatrossTakesOffStraightUpTurnsByItsRateAndWrapsAtPi)
{
    AlbatrossPayload& bird = Bird();
    // Pins the size of the saved run, whose layout the fixed offsets 20, 32 and 36 given to Poke
    // depend on.
    EXPECT_EQ(bird.GetDataSize(), 241u);
    PayloadControlRecord controls;
    Press(bird);
    ASSERT_TRUE(bird.IsFlying());
    // Heading 0 means straight up, so the direction is (0, 1) and sideways travel comes only from
    // a turn.
    EXPECT_EQ(bird.GetAlbatrossLive().m_Heading, 0.0f);
    EXPECT_EQ(bird.GetAlbatrossLive().m_FlyDirection.y, 1.0f);
    EXPECT_EQ(bird.GetLive().m_GravityFactor, 0.0f);

    // Level 2 of "WalkLeftRight" turns it by TurnRate x pi x 0.033 a call.
    bird.ApplyInput(13, SteerChannel(), 1.0f);
    bird.HandleInput(controls);
    // 0.1037 is 1 x 3.1416 x 0.033, one call's turn at a rate of 1.
    EXPECT_NEAR(bird.GetAlbatrossLive().m_Heading, 0.1037f, 1e-4f);
    const uint8_t kWithdrawn[4] = {0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(controls.m_Permissions, kWithdrawn, 4), 0) << "the creature's controls in the air";
    // 3.2037 lies beyond pi, so a full turn is taken off: 3.2037 - 6.2832 = -3.0795. The next
    // check shows that -pi itself belongs to the range and stays as it is.
    EXPECT_NEAR(AlbatrossPayload::WrapHeading(3.1f + 0.1037f), -3.0795f, 1e-4f);
    EXPECT_EQ(AlbatrossPayload::WrapHeading(-3.1415927f), -3.1415927f);

    // It flies along its heading without gravity.
    const XVector2f before = bird.GetAvatarPosition();
    Step(bird, 1033);
    const XVector2f after = bird.GetAvatarPosition();
    // One 33 ms step at 60 units a second covers 1.98 units, of which cos(0.1037) = 0.9946 goes
    // upwards, about 1.97. A positive heading leans towards +x.
    EXPECT_NEAR(after.y - before.y, 60.0f * 0.033f * std::cos(0.1037f), 0.05f);
    EXPECT_GT(after.x, before.x);
}

TEST_F(FlyingChargingTest, FireDropsTheFlyerThenExplodesItButNotWhileItSinks)
{
    AlbatrossPayload& bird = Bird();
    Press(bird);
    // The second press, made in flight, drops the bird and leaves it in play; it takes a third to
    // explode it.
    Press(bird);
    EXPECT_EQ(bird.GetAlbatrossLive().m_Mode, kAnimalMode_Dropping);
    EXPECT_TRUE(bird.IsInPlay());
    Step(bird, 1033);
    EXPECT_EQ(bird.GetLive().m_GravityFactor, 1.0f);
    Press(bird);
    EXPECT_FALSE(bird.IsInPlay());
    EXPECT_EQ(Explosions(), 1u);

    AlbatrossPayload& sinking = Bird();
    // Offset 20 holds the mode, as the check of m_Mode below confirms. Poking it puts the bird in
    // the sinking mode without any water in the case.
    Poke<int32_t>(sinking, 20, kAnimalMode_Sinking);
    Press(sinking);
    EXPECT_TRUE(sinking.IsInPlay());
    EXPECT_EQ(sinking.GetAlbatrossLive().m_Mode, kAnimalMode_Sinking);
}

TEST_F(FlyingChargingTest, AnyContactInTheAirExplodesTheAlbatrossButTheGroundItLeaves)
{
    // Standing on the ground, it takes off: the step that lifts it still touches the ground.
    AlbatrossPayload& grounded = Bird(-1, {16.0f, 9.0f});
    // Ten steps, 1033 to 1330, let the bird come down and rest before the press. The loop after
    // the press goes on from 1363, so time never runs backwards.
    for (uint32_t i = 1; i <= 10; ++i) Step(grounded, 1000 + 33 * i);
    Press(grounded);
    for (uint32_t i = 11; i <= 20; ++i) Step(grounded, 1000 + 33 * i);
    EXPECT_TRUE(grounded.IsFlying());
    // Ended by hand, which must add no explosion: the count of 2 further down belongs to the two
    // birds of the loop.
    grounded.End();

    for (const int32_t nMode : {kAnimalMode_Flying, kAnimalMode_Dropping}) {
        AlbatrossPayload& bird = Bird();
        Poke<int32_t>(bird, 20, nMode);
        Step(bird, 1033);
        // The partner is another payload, the very contact that the walking bird at the end
        // ignores, so the mode alone makes the difference.
        const AvatarHandle other = Partner("Payload", {30.0f, 20.0f});
        bird.OnInteraction(Contact(bird, other));
        EXPECT_FALSE(bird.IsInPlay()) << nMode;
    }
    EXPECT_EQ(Explosions(), 2u);
    // On the ground a payload's contact is nothing to it.
    AlbatrossPayload& walker = Bird();
    walker.OnInteraction(Contact(walker, Partner("Payload", {30.0f, 20.0f})));
    EXPECT_TRUE(walker.IsInPlay());
}

TEST_F(FlyingChargingTest, AComputersAlbatrossTakesOffUnderOpenSkyAndSteersTowardsTheTarget)
{
    // Names team 0 as a computer's before its birds are launched with that team.
    MatchSpec::SetAIName(0, "Devourer");
    // A roof over x 10 to 20 at y 20 to 24.
    Ground([](float x, float y) { return y < 8.0f || (x > 10.0f && x < 20.0f && y > 20.0f && y < 24.0f); });
    // 15 is under the middle of the roof. 20.5 is half a unit outside its edge at 20, so a look
    // straight up from the bird's centre would miss it and the take-off has to probe to the side
    // as well.
    for (const float x : {15.0f, 20.5f}) {
        AlbatrossPayload& covered = Bird(0, {x, 8.5f});
        Step(covered, 1033);
        EXPECT_FALSE(covered.IsFlying()) << x << ": a probe meets the roof";
        covered.End();
    }
    // Twenty units clear of the roof, one step is enough for the take-off, with no press.
    AlbatrossPayload& bird = Bird(0, {40.0f, 8.5f});
    Step(bird, 1033);
    ASSERT_TRUE(bird.IsFlying());

    const QelPtr<UISettings> settings = new UISettings();
    const struct
    {
        const char* name;
        XVector2f vTarget;
        float fBlend;
    } cases[] = {
        // Right of its climb, in the open: it turns towards +x at 4 % of the rate x 2.
        {"clear", {60.0f, 20.0f}, 0.04f * 2.0f},
        // Behind the ground: 0.1 %.
        {"blocked", {60.0f, 2.0f}, 0.001f * 2.0f},
    };
    for (const auto& c : cases) {
        // Both floats go back to zero so that the turn of the case before does not carry over;
        // otherwise the second heading would start from 0.08 and could not equal 0.002.
        Poke<float>(bird, 32, 0.0f);
        Poke<float>(bird, 36, 0.0f);
        settings->SetTargetPosition(c.vTarget.x, c.vTarget.y);
        // The update is called directly and with the same time in both cases, so the target is
        // what differs between them.
        bird.LogicalUpdate(1066);
        EXPECT_FLOAT_EQ(bird.GetAlbatrossLive().m_AITurn, c.fBlend * 1.0f) << c.name;
        EXPECT_FLOAT_EQ(bird.GetAlbatrossLive().m_Heading, c.fBlend) << c.name;
    }
    // The same press would drop a flying bird that has no computer behind it.
    Press(bird);
    EXPECT_TRUE(bird.IsFlying()) << "nobody presses for the computer";
}

TEST_F(FlyingChargingTest, TheFlightsCameraRequestIsEndedWithTheAlbatross)
{
    // The camera manager has to exist before the press, since the take-off places its request
    // there.
    const QelPtr<CameraMan> cameras = new CameraMan();
    AlbatrossPayload& bird = Bird();
    Press(bird);
    const int32_t nRequest = bird.GetAlbatrossLive().m_CameraRequest;
    ASSERT_NE(nRequest, kInvalidCameraRequestId);
    EXPECT_TRUE(cameras->GetRequest(nRequest).IsActive());

    // A take-off that finds a request still recorded ends it before making its own.
    Poke<int32_t>(bird, 20, kAnimalMode_Walking);
    Press(bird);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"m_Ld.m_tCamTypeReqId == kInvalidCameraRequestId"});
    // Counts over all the slots, so a request left behind shows wherever it sits: 2 would mean
    // that the first was never ended.
    uint32_t uActive = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(kMaxRequests); ++i) uActive += cameras->GetRequest(i).IsActive();
    EXPECT_EQ(uActive, 1u) << "the old request went";
    // Read before End, which resets the field to the invalid id.
    const int32_t nSecond = bird.GetAlbatrossLive().m_CameraRequest;
    bird.End();
    EXPECT_FALSE(cameras->GetRequest(nSecond).IsActive());
    EXPECT_EQ(bird.GetAlbatrossLive().m_CameraRequest, kInvalidCameraRequestId);
    TakeChecks();
}

}  // namespace
}  // namespace PayloadTest

namespace PayloadTest {
namespace {

class BisonTest : public AnimalPayloadTest
{
protected:
    BisonPayload& Bison(XVector2f vAt = {16.0f, 8.5f}) { return LaunchAnimal<BisonPayload>("kPayload_ChargingBison", -1, vAt); }
};

TEST_F(BisonTest, ABisonRamsUntilItsExplosionsAreUsedUpAndThenGoesOff)
{
    BisonPayload& bison = Bison();
    EXPECT_EQ(bison.GetDataSize(), 321u);
    EXPECT_EQ(bison.GetBisonLive().m_State, BisonPayload::kState_Jumping) << "it leaves the launch airborne";
    EXPECT_EQ(bison.GetBisonLive().m_ExplosionsLeft, 2);
    // Each of the two spare explosions pays for one ram that leaves the bison in play and
    // recoiling. The ram point moves from x 20 to 21 so that the two records can be told apart.
    for (uint32_t uRam = 0; uRam < 2; ++uRam) {
        EXPECT_TRUE(bison.Ram(20.0f + static_cast<float>(uRam), 9.0f, true));
        ASSERT_EQ(Explosions(), uRam + 1);
        const ExplosionRecord record = explosions->GetRecord(uRam);
        EXPECT_EQ(record.m_X, 20.0f + static_cast<float>(uRam));
        EXPECT_EQ(record.m_Y, 24.0f) << "15 units above the ram point";
        EXPECT_EQ(bison.GetBisonLive().m_State, BisonPayload::kState_Recoiling);
        EXPECT_GT(bison.GetAvatar().GetImpulse().x, 0.0f) << "the recoil's nudge";
        EXPECT_TRUE(bison.IsInPlay());
    }
    // With no explosion left, the same call ends the bison.
    EXPECT_TRUE(bison.Ram(22.0f, 9.0f, true));
    EXPECT_FALSE(bison.IsInPlay());
    EXPECT_EQ(Explosions(), 3u) << "the third ram is the bison's own detonation";
    EXPECT_FALSE(bison.GetBisonLive().m_Body.HasFlag(kAF_Update)) << "its side bodies leave the step";
}

TEST_F(BisonTest, DuringTheRecoilOnlyTheGroundCheckRams)
{
    BisonPayload& bison = Bison();
    ASSERT_TRUE(bison.Ram(20.0f, 9.0f, true));
    EXPECT_EQ(bison.GetBisonLive().m_RecoilCountdown, 300u);
    // A refused ram returns false and sets off nothing, so the count stays at 1.
    EXPECT_FALSE(bison.Ram(21.0f, 9.0f, false)) << "a horn contact";
    EXPECT_EQ(Explosions(), 1u);
    EXPECT_TRUE(bison.Ram(21.0f, 9.0f, true)) << "a ground-check contact";
    EXPECT_EQ(Explosions(), 2u);
    // The countdown runs out in the updates.
    for (uint32_t i = 0; i < 10; ++i) Step(bison, 1033 + 33 * i);
    EXPECT_EQ(bison.GetBisonLive().m_RecoilCountdown, 0u);
}

TEST_F(BisonTest, TheGroundCheckBodyFollowsTheTravelAheadAndBelow)
{
    // The offset is 2 units along the travel with its height always turned downwards. A move of
    // (3, 4) has length 5 and direction (0.6, 0.8), which gives (1.2, -1.6); (3, -4) gives the
    // same, and no travel gives no offset.
    const struct
    {
        XVector2f vMove;
        XVector2f vOffset;
    } cases[] = {{{0.0f, 0.0f}, {0.0f, 0.0f}}, {{3.0f, 4.0f}, {1.2f, -1.6f}}, {{3.0f, -4.0f}, {1.2f, -1.6f}},
                 {{-3.0f, 4.0f}, {-1.2f, -1.6f}}};
    for (const auto& c : cases) {
        BisonPayload& bison = Bison();
        PayloadControlRecord controls;
        // This first call takes in the starting place, against which the move below is measured.
        bison.HandleInput(controls);
        const XVector2f moved = {16.0f + c.vMove.x, 8.5f + c.vMove.y};
        bison.GetAvatar().SetPosition(moved);
        bison.HandleInput(controls);
        // The bison has not moved since the call before, yet the offset of its last travel must
        // still stand.
        bison.HandleInput(controls);
        const XVector2f body = bison.GetBisonLive().m_Body.GetPosition();
        EXPECT_NEAR(body.x - moved.x, c.vOffset.x, 2e-3f) << c.vMove.x << " " << c.vMove.y;
        EXPECT_NEAR(body.y - moved.y, c.vOffset.y, 2e-3f) << c.vMove.x << " " << c.vMove.y;
        // The horn goes by the facing and not by the travel: it stays 1.5 ahead to the right even
        // in the case that moves left.
        const XVector2f horn = bison.GetBisonLive().m_Horn.GetPosition();
        EXPECT_EQ(horn.x - moved.x, 1.5f) << "facing right";
        EXPECT_EQ(horn.y - moved.y, 0.5f);
        EXPECT_EQ(std::memcmp(controls.m_Permissions, PayloadControlRecord().m_Permissions, 4), 0);
        bison.End();
    }
}

TEST_F(BisonTest, InTheSimulationTheFirstRamDetonates)
{
    BisonPayload& bison = Bison();
    // Set after the launch and put back before the check, as the flag is global and would leak
    // into later cases. The bison still has both spare explosions, yet one ram ends it.
    g_SimulationMode = 1;
    EXPECT_TRUE(bison.Ram(20.0f, 9.0f, true));
    g_SimulationMode = 0;
    EXPECT_FALSE(bison.IsInPlay());
}

TEST_F(BisonTest, ARestoredBlockNamingAnotherOwnersBodiesLeavesThemAlone)
{
    BisonPayload& bison = Bison();
    const AvatarHandle stranger = MakeBody(kAS_Circle, {40.0f, 20.0f}, 1.0f);
    const AvatarHandle own = bison.GetBisonLive().m_Body;
    Snapshot snapshot = Save(bison);
    // Overwrites the whole handle at the start of the block, where the bison keeps its
    // ground-check body.
    std::memcpy(&snapshot.payload[0], &stranger, sizeof stranger);
    Restore(bison, snapshot);
    EXPECT_FALSE(bison.IsInPlay());
    EXPECT_EQ(TakeChecks().size(), 1u);
    EXPECT_EQ(bison.GetBisonLive().m_Body.GetIdent(), own.GetIdent()) << "it keeps the body it made";
    EXPECT_TRUE(stranger.IsValid());
    // The refused bison leaves play without detonating.
    EXPECT_EQ(Explosions(), 0u);
}

}  // namespace
}  // namespace PayloadTest
