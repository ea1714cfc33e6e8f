// The sentry gun: its targets by alliance, the head's rotation, the turret from rest through
// scanning, locking and firing to the end of its ammunition, the choice between candidates, the
// rounds that meet land, its reactions to stories, the restore of its run, and its servo and HUD.

#include "Grubs/Payloads/tests/PayloadManTestSupport.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Payloads/SentryGunPayload.h"
#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/tests/HudTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace PayloadTest {
namespace {

// Plays a gun in a small payload world and reads the outcome from its live data, its trigger and
// the list of failed checks. Place builds a tuning tree, creates the gun and begins its play,
// Creature puts bodies before its sensor, and RunWhile steps the time by 33 ms until the state
// changes. A gun goes from folded through booting, scanning and locking to tracking, so a test has
// to walk it along that path before it can expect a round. The manager starts last in the set-up,
// once match, rules, turn, round and kind exist. The derived fixture adds the sounds.
class SentryGunPayloadTest : public PayloadManTest
{
protected:
    // A gun 2 x 2 whose head is 2 above its centre; instant booting and tracking unless a test
    // says otherwise.
    static std::string Tuning(const std::string& overrides = "")
    {
        // The overrides stand before the defaults because the first value given for a key is the
        // one that counts: with "FlopAngle = 150;" in front, the later FlopAngle = 90 has no
        // effect. At 3000 degrees a second one update of 33 ms allows a turn of 99 degrees, more
        // than booting or tracking needs here, and that is what makes both instant.
        return overrides +
               " CollisionShape = Box; CollisionWidth = 2; CollisionHeight = 2; ScanningRange = 40; PivotOffsetY = 2; "
               "TrackingOffsetY = 0; AmmoPerTurn = 3; PlatformMesh = \"\"; BarrelMesh = \"\"; SparkMesh = \"\"; "
               "TravelTimeReplay = false; ShowHeadDelayMillisec = 100; TargetLockDelay = 100; BootingSpeed = 3000; "
               "ScanningSpeed = 90; TrackingSpeed = 3000; FlopSpeed = 90; ScanningAngle = 30; FiringError = 0; "
               "FlopAngle = 90; LandGouge = 3; StaticAspects = \"<SentryGun>\"; ExplosionEffect = Boom;";
    }

    void SetUp() override
    {
        PayloadManTest::SetUp();
        GrubsTest::BuildConsistentSpec(4, 1, 1);
        MatchSpec::OpenRound();
        MatchSpec::SetGravityFactor(0, kGravity);
        // The rules give the stories told below their effect: Zap asks for 30 shock damage and
        // Mend for 50 health, while Pulse and Storm carry a flag. InitialHealth is both the health
        // a gun starts with and the ceiling for Mend.
        UseRules("Rule { When = \"Payload SentryGunRound\"; InitialHealth = 80; Shock-Damage = 7; }\n"
                 "Rule { When = \"Pulse\"; EMP = 1; } Rule { When = \"Storm\"; Lightning = 1; }\n"
                 "Rule { When = \"Zap\"; Shock-Damage = 30; }\n"
                 "Rule { When = \"Mend\"; Health-Buff = 50; }\n");
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        round = new BaseRoundStats();
        // The gun loads its ammunition for a numbered turn. Starting at 3 lets a test move on to 4
        // and see it load again.
        round->SetGameTurns(3);
        UseKind(SentryGunPayload::c_class);
        StartManager();
    }
    void TearDown() override
    {
        // The bodies are released while the world they belong to still stands; the base class
        // takes that down last.
        for (AvatarHandle& body : bodies) body.Release();
        turn = nullptr;
        round = nullptr;
        PayloadManTest::TearDown();
    }

    // At the default point the box, 2 high around y 9, stands exactly on the ground at y 8 and its
    // head is at y 11. The tree goes into the fixture's list so that it outlives this call, and
    // play is begun by hand after the creation.
    SentryGunPayload& Place(int32_t nTeam, const std::string& overrides = "", XVector2f vAt = {10.0f, 9.0f})
    {
        trees.push_back(KindTree("kPayload_SentryGun", Tuning(overrides)));
        PayloadParams record = Record(trees.back(), vAt);
        record.m_OwnerTeam = nTeam;
        record.m_Facing = 1;
        auto* pGun = static_cast<SentryGunPayload*>(manager->CreatePayload(record));
        EXPECT_NE(pGun, nullptr);
        pGun->OnPlayBegins();
        return *pGun;
    }

    // A moving creature of the alliance (0 to 3) at the point, as the sentry sensor sees it.
    AvatarHandle& Creature(uint32_t uAlliance, XVector2f vAt)
    {
        bodies.push_back(MakeBody(kAS_Circle, vAt, 1.0f));
        AvatarHandle& body = bodies.back();
        // The token table keeps the names it is given: literals only.
        static const char* const kTokens[] = {"Alliance1Grub", "Alliance2Grub", "Alliance3Grub", "Alliance4Grub"};
        // The token's number is one more than the index: alliance 0 is seen as Alliance1Grub. An
        // index above 3 would read past the table.
        body.SetResponse(g_uSentryGunSensor, StaticToken::Get(kTokens[uAlliance]));
        CollisionResponseTables::Grub(body.GetIdent()).m_uFlags |= kGCR_Moving;
        return body;
    }

    // Updates until the gun leaves the state, at most the count; answers the last time.
    uint32_t RunWhile(SentryGunPayload& gun, int32_t nState, uint32_t uFrom, uint32_t uMax = 30)
    {
        // If the gun is in another state to begin with, no update runs and uFrom comes back
        // unchanged. Running into the limit is not reported, so callers check the state
        // afterwards; the default of 30 updates covers 990 ms.
        uint32_t uNow = uFrom;
        for (uint32_t i = 0; i < uMax && gun.GetState() == nState; ++i) Step(gun, uNow += 33);
        return uNow;
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseRoundStats> round;
    std::vector<QelPtr<Datum>> trees;
    std::deque<AvatarHandle> bodies;  // references stay as bodies are added
};

TEST_F(SentryGunPayloadTest, ATeamsGunSensesEveryAllianceButItsOwnAndAGunWithoutATeamAllFour)
{
    const struct
    {
        int32_t nTeam;
        uint32_t uMask;
    } cases[] = {{0, 14}, {1, 13}, {2, 11}, {3, 7}, {-1, 15}, {4, 15}, {7, 15}};
    // Bit n of the mask stands for alliance n, and a team clears its own: team 1 gives 15 - 2 =
    // 13. A number outside 0 to 3 counts as no team, is stored as -1 and leaves the four bits set.
    for (const auto& c : cases) {
        SentryGunPayload& gun = Place(c.nTeam);
        EXPECT_EQ(gun.GetDataSize(), 297u);
        EXPECT_EQ(gun.GetTrigger().GetIntersectMask() & 0xFu, c.uMask) << c.nTeam;
        EXPECT_EQ(gun.GetSentryLive().m_Team, c.nTeam >= 0 && c.nTeam < 4 ? c.nTeam : -1) << c.nTeam;
        EXPECT_EQ(gun.GetHealth(), 80);
        gun.End();
        // The end gives up both the trigger and the head, so a gun that is out of play senses
        // nothing.
        EXPECT_FALSE(gun.GetTrigger().IsValid());
        EXPECT_FALSE(gun.GetHead().IsValid());
    }
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(SentryGunPayloadTest, TheHeadTurnsAStepAtATimeAndArrivesRatherThanPassItsTarget)
{
    SentryGunPayload& gun = Place(0);
    const struct
    {
        float fHead, fTarget, fSpeed;
        int32_t nResult;
        float fAfter;
    } cases[] = {
        {0.0f, 90.0f, 300.0f, SentryGunPayload::kRotation_Up, 9.9f},
        {90.0f, -90.0f, 300.0f, SentryGunPayload::kRotation_Down, 80.1f},
        {85.0f, 90.0f, 300.0f, SentryGunPayload::kRotation_Arrived, 85.0f},  // a step of 9.9 would pass it
        {30.0f, 30.0f, 300.0f, SentryGunPayload::kRotation_Arrived, 30.0f},
        {80.1f, 90.0f, 300.0f, SentryGunPayload::kRotation_Arrived, 80.1f},   // the step would just reach it
    };
    for (const auto& c : cases) {
        // The angles are written straight into the live data, as no update is to run between the
        // cases. RotateHead itself advances by speed times 33 ms: 300 degrees a second make a step
        // of 9.9.
        auto& live = const_cast<SentryGunPayloadLive&>(gun.GetSentryLive());
        live.m_HeadAngle = c.fHead;
        live.m_TargetAngle = c.fTarget;
        EXPECT_EQ(gun.RotateHead(c.fSpeed), c.nResult) << c.fHead << " to " << c.fTarget;
        // On arrival the head stays where it was and does not snap to the target: from 85 towards
        // 90 it is still at 85. Code that waits for an arrival must not expect the two angles to
        // be equal.
        EXPECT_NEAR(gun.GetSentryLive().m_HeadAngle, c.fAfter, 1e-4f) << c.fHead << " to " << c.fTarget;
    }
}

TEST_F(SentryGunPayloadTest, AtRestItRaisesItsHeadScansLocksAndFiresItsRoundsThenWaitsForTheNextTurn)
{
    SentryGunPayload& gun = Place(0, "", {4.0f, 9.0f});
    // Sliding: the head stays down and nothing is scheduled.
    uint32_t uNow = 1000;
    // The velocity is set again before each update, so that friction or the ground cannot bring
    // the gun to rest during the loop. A show time of 0 means that the delay before the head comes
    // up has not begun.
    for (uint32_t i = 0; i < 5; ++i) {
        gun.GetAvatar().SetVelocity({5.0f, 0.0f});
        Step(gun, uNow += 33);
        EXPECT_EQ(gun.GetState(), SentryGunPayload::kState_Folded);
        EXPECT_EQ(gun.GetSentryLive().m_ShowHeadTime, 0u);
    }
    gun.GetAvatar().SetVelocity({0.0f, 0.0f});
    uNow = RunWhile(gun, SentryGunPayload::kState_Folded, uNow);
    EXPECT_EQ(gun.GetState(), SentryGunPayload::kState_Scanning);  // booted at once, nobody in range

    // An enemy moves into range: locked on, tracked after the lock delay, three rounds, then out.
    const float x = gun.GetAvatarPosition().x;  // wherever the slide left it
    // The enemy is level with the head at y 11 and 20 away, well inside the scanning range of 40.
    // The creature of the gun's own side is much nearer, so a choice by distance alone would pick
    // the wrong one.
    const AvatarHandle& enemy = Creature(1, {x + 20.0f, 11.0f});
    Creature(0, {x + 4.0f, 14.0f});  // its own side is never a candidate
    Step(gun, uNow += 33);
    ASSERT_EQ(gun.GetState(), SentryGunPayload::kState_Locking);
    EXPECT_EQ(gun.GetTarget().GetIdent(), enemy.GetIdent());
    uNow = RunWhile(gun, SentryGunPayload::kState_Locking, uNow);
    ASSERT_EQ(gun.GetState(), SentryGunPayload::kState_Tracking);
    const uint32_t uStories = Archive().GetStoryCount();
    std::vector<uint32_t> ammo;
    // One round goes with each update, so three updates use up AmmoPerTurn. The fourth shows that
    // the count stops at 0 and does not wrap round, as an unsigned number would.
    for (uint32_t i = 0; i < 4; ++i) {
        Step(gun, uNow += 33);
        ammo.push_back(gun.GetSentryLive().m_Ammunition);
    }
    EXPECT_EQ(ammo, (std::vector<uint32_t>{2, 1, 0, 0}));
    EXPECT_EQ(gun.GetState(), SentryGunPayload::kState_OutOfAmmo);
    // Each round's story went with its update.
    EXPECT_EQ(Archive().GetStoryCount(), uStories);
    Step(gun, uNow += 33);
    EXPECT_EQ(gun.GetState(), SentryGunPayload::kState_OutOfAmmo);

    // A new turn number is enough to load the gun again, and it then boots anew before it can
    // fire. The update just before, still in turn 3, left it empty.
    round->SetGameTurns(4);
    Step(gun, uNow += 33);
    EXPECT_EQ(gun.GetSentryLive().m_Ammunition, 3u);
    EXPECT_EQ(gun.GetState(), SentryGunPayload::kState_Booting);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(SentryGunPayloadTest, OfTwoCandidatesAtOneDistanceTheFirstMetWinsAndOneBehindAnObstacleIsLost)
{
    SentryGunPayload& gun = Place(-1, "", {30.0f, 9.0f});
    uint32_t uNow = RunWhile(gun, SentryGunPayload::kState_Folded, 1000);
    ASSERT_EQ(gun.GetState(), SentryGunPayload::kState_Scanning);
    // Both creatures are 15 from the gun at x 30 and at one height, so distance cannot decide
    // between them. The gun has no team, so either alliance may be a target.
    Creature(2, {45.0f, 11.0f});
    Creature(3, {15.0f, 11.0f});
    man->Update();
    AvatarHandle trigger;
    // The order in which the sensor reports the two is not assumed but read from the trigger's own
    // list, through a copy of its handle. The head of the list is saved and put back, otherwise
    // the gun would start its search after the first entry.
    trigger.Copy(gun.GetTrigger());
    trigger.SaveInteractionHead();
    Interaction first;
    ASSERT_TRUE(trigger.NextInteraction(first));
    // The trigger may be either side of the pair, so the creature is whichever side is not the
    // trigger.
    const uint16_t uFirst = first.m_First.GetIdent() == trigger.GetIdent() ? first.m_Second.GetIdent() : first.m_First.GetIdent();
    trigger.RestoreInteractionHead();
    // The gun is updated directly, to choose from the very interactions that were looked at above.
    gun.LogicalUpdate(uNow += 33);
    ASSERT_EQ(gun.GetState(), SentryGunPayload::kState_Locking);
    EXPECT_EQ(gun.GetTarget().GetIdent(), uFirst);

    // A wall between the head and the target while the lock is pending: back to scanning.
    bodies.push_back(MakeBody(kAS_Box, {uFirst == bodies[0].GetIdent() ? 38.0f : 22.0f, 11.0f}, 1.5f));
    bodies.back().SetResponse(g_uSentryGunSensor, StaticToken::Get("Obstacle"));
    Step(gun, uNow += 33);
    EXPECT_FALSE(gun.HasTarget());
    EXPECT_NE(gun.GetState(), SentryGunPayload::kState_Tracking);
}

TEST_F(SentryGunPayloadTest, ARoundWhoseLineMeetsLandCutsTheLandAndHurtsNobody)
{
    // A head folded to 150 degrees, tracking so fast that it counts as aligned at once: the round
    // goes down into the ground in front of the gun.
    SentryGunPayload& gun = Place(0, "FlopAngle = 150;");
    // Booting from 150 to the level 90 takes 60 degrees, less than the 99 of one update, so it
    // counts as arrived and the head is left pointing down. That is why the angle is still above
    // 140 when tracking begins.
    uint32_t uNow = RunWhile(gun, SentryGunPayload::kState_Folded, 1000);
    Creature(1, {30.0f, 11.0f});
    uNow = RunWhile(gun, SentryGunPayload::kState_Scanning, uNow);
    uNow = RunWhile(gun, SentryGunPayload::kState_Locking, uNow);
    ASSERT_EQ(gun.GetState(), SentryGunPayload::kState_Tracking);
    ASSERT_GT(gun.GetSentryLive().m_HeadAngle, 140.0f);
    const uint32_t uStories = Archive().GetStoryCount();
    // The line from the head (10, 11) at 150 degrees meets the ground (y 8) near x 11.7.
    ASSERT_TRUE(landscape().IsPointInLand(11.8f, 7.5f));
    Step(gun, uNow += 33);
    EXPECT_EQ(gun.GetSentryLive().m_Ammunition, 2u);
    EXPECT_FALSE(landscape().IsPointInLand(11.8f, 7.5f));
    EXPECT_EQ(Archive().GetStoryCount(), uStories);
}

TEST_F(SentryGunPayloadTest, PulsesKnockTheHeadDownLightningChangesSidesAndDamageFollowsTheLimits)
{
    // Lightning hands the gun to the team whose turn it is, so the current team must differ from
    // the gun's own for the change from 0 to 2 to show.
    turn->SetCurrentTeam(2);
    const struct
    {
        const char* pszStory;
        float fShockLimit;     // 0: none in the story
        int32_t nShockHeld;    // shock damage already pending
        int32_t nState;        // -1: unchanged
        int32_t nTeam;
        int32_t nShock, nPlain;
    } cases[] = {
        {"Pulse", 0.0f, 0, SentryGunPayload::kState_KnockedDown, 0, 0, 0},
        {"Storm", 0.0f, 0, SentryGunPayload::kState_Booting, 2, 0, 0},
        {"Zap", 50.0f, 40, -1, 0, 50, 0},  // 10 more
        {"Zap", 50.0f, 60, -1, 0, 60, 0},  // none
        {"Zap", 0.0f, 0, -1, 0, 0, 30},    // no limit: all of it, plain
    };
    for (const auto& c : cases) {
        SentryGunPayload& gun = Place(0);
        const_cast<SentryGunPayloadLive&>(gun.GetSentryLive()).m_HeadAngle = 45.0f;
        // The damage already held counts towards the limit of the new story: 40 held and 30 asked
        // under a limit of 50 give 50. Held damage above the limit is kept and not cut back, so 60
        // stays 60.
        gun.SetPendingDamage(c.nShockHeld, true);
        uint32_t uStory = StoryArchive::kNone;
        if (c.fShockLimit != 0.0f) {
            // A limit is part of the story and not of the rule, so this story is put together by
            // hand with its pair of values. The other stories need no more than their word.
            Archive().Enter(StoryArchive::kNone);
            Archive().AddWords(c.pszStory);
            Archive().AddPair("Shock-Limit", c.fShockLimit, "Shock-Range", 0.0f);
            uStory = Archive().Leave();
        } else {
            uStory = Archive().EnterAddLeave(StoryArchive::kNone, c.pszStory);
        }
        EXPECT_TRUE(gun.ApplyStory(uStory));
        // The reference from the archive is given back as soon as the gun has taken the story in;
        // the checks below read the gun alone.
        Archive().Release(uStory);
        if (c.nState >= 0) {
            EXPECT_EQ(gun.GetState(), c.nState) << c.pszStory;
        }
        EXPECT_EQ(gun.GetSentryLive().m_Team, c.nTeam) << c.pszStory;
        // The trigger has to follow a change of sides at once, or the gun would go on sensing its
        // new friends and miss its old ones.
        EXPECT_EQ(gun.GetTrigger().GetIntersectMask() & 0xFu, SentryGunPayload::TargetMask(c.nTeam)) << c.pszStory;
        EXPECT_EQ(gun.GetPendingDamage(true), c.nShock) << c.pszStory << " " << c.nShockHeld;
        EXPECT_EQ(gun.GetPendingDamage(false), c.nPlain) << c.pszStory << " " << c.nShockHeld;
        if (c.nState == SentryGunPayload::kState_KnockedDown) {
            // The head is sent to FlopAngle, here 90, from the 45 set above; it is the target that
            // changes, and later updates turn the head.
            EXPECT_FLOAT_EQ(gun.GetSentryLive().m_TargetAngle, 90.0f);
        }
        gun.End();
    }

    // The buff never lifts the health over its start.
    SentryGunPayload& gun = Place(1);
    gun.SetHealth(60);
    const uint32_t uMend = Archive().EnterAddLeave(StoryArchive::kNone, "Mend");
    gun.ApplyStory(uMend);
    Archive().Release(uMend);
    // 60 and 50 would make 110, so the result is the starting health of 80.
    EXPECT_EQ(gun.GetHealth(), 80);
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(SentryGunPayloadTest, AGunWithoutHealthBlowsUpAndARestoredRunWithBorrowedBodiesIsRefused)
{
    SentryGunPayload& gun = Place(0);
    std::vector<uint8_t> block(gun.GetDataSize());
    ASSERT_EQ(gun.SaveLiveData(block.data()), 297u);
    ASSERT_EQ(gun.RestoreLiveData(block.data()), 297u);
    const struct
    {
        uint32_t uOffset;
        int32_t nValue;
    } faults[] = {
        {offsetof(SentryGunPayloadLive, m_Trigger) + 4, 3},
        {offsetof(SentryGunPayloadLive, m_Head) + 4, 9},
        {offsetof(SentryGunPayloadLive, m_State), 7},
        {offsetof(SentryGunPayloadLive, m_Effects) + 8, 48},
        {offsetof(SentryGunPayloadLive, m_HeadAngle), 0x7FC00000},  // NaN
    };
    // Each fault goes into a fresh copy of a good block, so one refusal answers for one value.
    // Refusal means a result of 0 and exactly one failed check.
    for (const auto& f : faults) {
        std::vector<uint8_t> bad = block;
        std::memcpy(bad.data() + f.uOffset, &f.nValue, sizeof f.nValue);
        EXPECT_EQ(gun.RestoreLiveData(bad.data()), 0u) << f.uOffset;
        EXPECT_EQ(TakeChecks().size(), 1u) << f.uOffset;
    }
    AvatarHandle& other = Creature(1, {40.0f, 20.0f});
    std::vector<uint8_t> borrowed = block;
    const uint16_t uOther = other.GetIdent();
    std::memcpy(borrowed.data() + offsetof(SentryGunPayloadLive, m_Head), &uOther, sizeof uOther);
    // The borrowed ident is well formed, so the block itself is accepted. The wrong owner comes to
    // light in OnPostRestore, which must therefore follow a restore.
    ASSERT_EQ(gun.RestoreLiveData(borrowed.data()), 297u);
    gun.OnPostRestore();
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{"m_HeadAvatar is this sentry gun's"});
    // 100 is more than the health of 80, and the pending damage takes effect in the update.
    gun.AddPendingDamage(100, false);
    Step(gun, 1033);
    EXPECT_FALSE(gun.IsInPlay());
    // The gun ends without releasing the body it had wrongly been given, which still belongs to
    // the creature.
    EXPECT_TRUE(other.IsValid());
}

// The gun with its sounds and a HUD: the sound scope wraps the whole world, as the pool's guns
// make their loops when the manager starts.
class SentryGunPresentationTest : public SentryGunPayloadTest
{
protected:
    static constexpr const char* kServo = "Fracas/Weapons/SentryServo";

    void SetUp() override
    {
        // The events must be known before the base set-up starts the manager, and the scope goes
        // after the base tear-down for the same reason in reverse.
        sound = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{
            {kServo, 0, true},
            {"Fracas/Weapons/SentryFireLoop", 0, true},
            {"Fracas/Weapons/SentryTrack", 100},
            {"Fracas/Weapons/SentryActivate", 100},
            {"Fracas/Weapons/SentryFireStop", 100}});
        SentryGunPayloadTest::SetUp();
    }
    void TearDown() override
    {
        SentryGunPayloadTest::TearDown();
        sound.reset();
    }

    bool IsServoPlaying() const
    {
        const std::vector<std::string> playing = sound->Playing();
        return std::find(playing.begin(), playing.end(), kServo) != playing.end();
    }

    std::unique_ptr<GrubsTest::SoundTestScope> sound;
};

TEST_F(SentryGunPresentationTest, TheServoSoundsWhileTheHeadTurnsAndStopsWhenItRestsOrIsKnockedDown)
{
    // At 90 degrees a second the head turns 2.97 an update, so the 30 degrees take about eleven
    // updates. At the usual 3000 it would arrive without moving, and there would be no servo to
    // hear.
    SentryGunPayload& gun = Place(0, "BootingSpeed = 90; FlopAngle = 60;");  // boots from 60 to 90
    uint32_t uNow = 1000;
    Step(gun, uNow += 33);
    EXPECT_FALSE(IsServoPlaying()) << "folded, the head keeps still";
    uNow = RunWhile(gun, SentryGunPayload::kState_Folded, uNow);
    ASSERT_EQ(gun.GetState(), SentryGunPayload::kState_Booting);
    Step(gun, uNow += 33);
    EXPECT_TRUE(IsServoPlaying()) << "booting turns the head";
    uNow = RunWhile(gun, SentryGunPayload::kState_Booting, uNow, 60);
    ASSERT_EQ(gun.GetState(), SentryGunPayload::kState_Scanning);
    Step(gun, uNow += 33);
    EXPECT_TRUE(IsServoPlaying()) << "the sweep turns it again";

    const uint32_t uPulse = Archive().EnterAddLeave(StoryArchive::kNone, "Pulse");
    gun.ApplyStory(uPulse);
    Archive().Release(uPulse);
    // The silence comes with the story itself, before any further update.
    EXPECT_FALSE(IsServoPlaying()) << "a pulse stops it";
    EXPECT_EQ(gun.GetState(), SentryGunPayload::kState_KnockedDown);
    // The head folds down to the side: turning, so sounding, until it rests.
    Step(gun, uNow += 33);
    EXPECT_TRUE(IsServoPlaying());
    gun.End();
    EXPECT_FALSE(IsServoPlaying()) << "the end stops every loop";
    EXPECT_EQ(TakeChecks(), std::vector<std::string>{});
}

TEST_F(SentryGunPresentationTest, ARoundThatHitsACreatureTakesTheReticleAndPowerBarOffTheHud)
{
    GrubsTest::HudScope hud;
    SentryGunPayload& gun = Place(0, "", {4.0f, 9.0f});
    uint32_t uNow = RunWhile(gun, SentryGunPayload::kState_Folded, 1000);
    const float x = gun.GetAvatarPosition().x;
    Creature(1, {x + 20.0f, 11.0f});
    uNow = RunWhile(gun, SentryGunPayload::kState_Scanning, uNow);
    uNow = RunWhile(gun, SentryGunPayload::kState_Locking, uNow);
    ASSERT_EQ(gun.GetState(), SentryGunPayload::kState_Tracking);

    // The AI's simulated rounds leave the HUD alone.
    for (const bool bSimulated : {true, false}) {
        // Both components are shown anew for each round, since the second round has to find them
        // on. The simulated round comes first and must leave them so.
        hud->ShowComponent(kHudComponent_Reticle, true, false);
        hud->ShowComponent(kHudComponent_Power, true, false);
        const uint32_t uAmmo = gun.GetSentryLive().m_Ammunition;
        g_SimulationMode = bSimulated ? 1 : 0;
        Step(gun, uNow += 33);
        g_SimulationMode = 0;
        // The spent round proves that the gun really fired; without it an untouched HUD would
        // prove nothing.
        ASSERT_EQ(gun.GetSentryLive().m_Ammunition, uAmmo - 1) << bSimulated;
        EXPECT_EQ(hud->IsComponentEnabled(kHudComponent_Reticle), bSimulated);
        EXPECT_EQ(hud->IsComponentEnabled(kHudComponent_Power), bSimulated);
    }
}

}  // namespace
}  // namespace PayloadTest
