// Explosions: the story's values and what each one sets off (shake, toys, sound, cut, water
// disturbance, push), the timed records with their activities, the in-water story, simulation
// mode, a full record table and the saved run.

#include "Grubs/World/ExplosionMan.h"

#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/PhysicsTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"
#include "Grubs/tests/ToyTestSupport.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicalEntity.h"
#include "Grubs/World/ActivityMan.h"

#include "QelScript/StoryHelper.h"

#include "QelScript/tests/StoryTestSupport.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace GrubsTest;

// The sensor whose mask the fixture borrows for explosions; the mask found there is kept and put
// back afterwards.
constexpr uint32_t kExplosionTestSensor = 40;

// A body that counts the explosion stories it applies.
class PushCountingEntity : public PhysicalEntity
{
public:
    bool ApplyStory(uint32_t uStoryId) override
    {
        // Counted before the base class runs, so a story counts whatever the base returns, and the
        // real push still happens.
        ++pushes;
        return PhysicalEntity::ApplyStory(uStoryId);
    }
    int pushes = 0;
};

// One match toy that cheers at explosions, logging its activations.
const char* const kExplosionToys = R"(Toys {
    Cheer { Type = GameToy; Toy { ToyType = Mood; Background = ALLGAME; Tag = Explosion;
            ToyPosition { AttachTo = NOTHING; Locator = Tree; Position { x = 0; y = 0; z = 0; }
                          Scale { x = 1; y = 1; z = 1; } Movable = false; }
            MoodInfo { DefaultMoodGID = Idle; } } }
})";

// Made as a member of the fixture, so the toys exist before SetUp runs.
class ExplosionToys : public ToyScope
{
public:
    ExplosionToys() : ToyScope(kExplosionToys, kMatch, "Orchard", true) {}
};

// A 64 x 32 unit world with ground below y 12, the round's stories, a task manager for the
// clock, the activity list, the camera manager, the turn statistics (water far below), toys,
// the game's sound with the blast and the debris ("Fracas/Weapons/Debris") and the explosion
// manager, started.
class ExplosionManTest : public QelScriptTest::StoryTestOn<PhysicsTest::PhysicsManTest>
{
protected:
    void SetUp() override
    {
        // The mode is a global, so it is reset here and again in TearDown; a test that stopped
        // halfway would otherwise leave it on for the next.
        g_SimulationMode = 0;
        // The toys were made before this point, so whatever they logged on the way is dropped.
        CallLog().clear();
        // Cells are half a unit wide and rows count from the top: ground from row 40 of 64 leaves
        // 24 rows, which is 12 units, so the surface lies at y 12.
        Start(128, 64, PhysicsTest::GroundFrom(40));
        // Read before the registration below, so TearDown restores the value from before this
        // test.
        m_uSavedMaskId = Postmaster::GetSensorMaskIdOf(kExplosionTestSensor);
        PhysicsMan::RegisterExplosionSensor(kExplosionTestSensor);
        // A story takes its values from the rules its words match, the more specific one winning.
        // "Bang Exp-InWater" changes only the timer to 900, "Bang Deep" adds a cut of radius 4 to
        // Bang, and "Hush" has that cut but names no sound.
        UseGrammar("Rule { When = \"Bang\"; Exp-Range = 3; Exp-Timer = 500; Exp-Shake = 0; Exp-Event = 0;\n"
                   "       Exp-Style = 1; Push-Range-Max = 10; Exp-Sound = \"@Fracas/Weapons/Boom\"; }\n"
                   "Rule { When = \"Bang Exp-InWater\"; Exp-Timer = 900; }\n"
                   "Rule { When = \"Deep\"; Land-Gouge-Radius = 4; }\n"
                   "Rule { When = \"Hush\"; Exp-Range = 3; Exp-Timer = 500; Exp-Shake = 0; Exp-Event = 0;\n"
                   "       Exp-Style = 1; Push-Range-Max = 10; Land-Gouge-Radius = 4; }\n");
        sound = std::make_unique<SoundTestScope>(std::vector<SoundTestEvent>{
            {"Fracas/Weapons/Boom", 0, false, {"Size"}}, {"Fracas/Weapons/Debris", 0, false, {"Size"}}});
        taskMan = new TaskMan();
        // The clock starts at 1000, so a record with the 500 ms timer ends at 1500.
        taskMan->SetTime(1000);
        activities = new ActivityMan();
        activities->Start();
        cameras = new CameraMan();  // without a view side, reported
        turn = new BaseTurnStats();
        turn->SetWaterLevel(-100.0f);
        explosions = new ExplosionMan();
        explosions->Start();
        if (BaseSound* pDebris = explosions->GetDebrisSound()) pDebris->SetSoundId("Fracas/Weapons/Debris");
    }

    // Objects go before what they use: the explosion manager first, then the managers around it,
    // then the bodies, while the physics world still stands.
    void TearDown() override
    {
        explosions = nullptr;
        turn = nullptr;
        cameras = nullptr;
        activities = nullptr;
        taskMan = nullptr;
        bodies.clear();
        sound.reset();
        // The helper holds pointers to this fixture's archive and reader, so they are cleared
        // before the base class tears down.
        StoryHelper::GetInstance().Set(nullptr, nullptr);
        // The mask lives in Postmaster, outside the fixture, and would carry over into later
        // tests.
        Postmaster::SetSensorMaskId(kExplosionTestSensor, m_uSavedMaskId);
        g_SimulationMode = 0;
        StoryTestOn<PhysicsManTest>::TearDown();
    }

    void UseGrammar(const std::string& body)
    {
        Build(body);
        // Set again after each build, so the explosion manager looks up in-water stories in the
        // same archive that the test's own stories come from.
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
    }

    // One explosion of a story of the words, with both switches on; the story goes afterwards.
    void Explode(const char* pszWords, XVector2f point, bool bAddActivity = true)
    {
        const uint32_t uStory = Story(pszWords);
        explosions->Explode(point, uStory, "BlastFX", true, bAddActivity);
        // The test gives back its own hold on the story, so a story count taken before and after
        // shows whether the manager released the ones it looked up itself.
        Archive().Release(uStory);
    }

    PushCountingEntity& MakeBody(XVector2f pos)
    {
        bodies.push_back(new PushCountingEntity());
        // The reference stays good when more bodies are added, since the vector holds pointers; it
        // ends when TearDown clears them.
        PushCountingEntity& body = *bodies.back();
        body.CreateAvatar(kAS_Circle);
        body.GetAvatar().SetRadius(1.0f);
        body.GetAvatar().SetMass(1.0f);
        body.GetAvatar().SetPosition(pos);
        // The response is found through the avatar's ident, so the avatar has to be created first.
        Body(body.GetAvatar().GetIdent()).m_Responses[kExplosionTestSensor] = -1;
        return body;
    }

    void Advance(uint32_t uMs)
    {
        // The clock moves before the update, and there is exactly one update however long the
        // step, which the tests on record order depend on.
        taskMan->SetTime(taskMan->GetGameClock() + uMs);
        explosions->LogicalUpdate(taskMan->GetGameClock());
    }

    uint32_t CountLogged(const std::string& entry) const
    {
        uint32_t n = 0;
        for (const std::string& e : CallLog()) n += e == entry ? 1u : 0u;
        return n;
    }

    // Gives the whole saved state as bytes; comparing two of these shows that a refused call
    // changed nothing at all.
    std::vector<uint8_t> Save() const
    {
        std::vector<uint8_t> block(explosions->GetDataSize());
        EXPECT_EQ(explosions->SaveLiveData(block.data()), block.size());
        return block;
    }

    // Stories without a sound are reported; the tests that care hold their own capture.
    QelAssertCapture reports;
    ExplosionToys toys;
    std::unique_ptr<SoundTestScope> sound;
    QelPtr<TaskMan> taskMan;
    QelPtr<ActivityMan> activities;
    QelPtr<CameraMan> cameras;
    QelPtr<BaseTurnStats> turn;
    QelPtr<ExplosionMan> explosions;
    std::vector<QelPtr<PushCountingEntity>> bodies;

private:
    uint32_t m_uSavedMaskId = 0;
};

TEST_F(ExplosionManTest, AShakeNeedsMoreThanTheThresholdAndEndsAfterAHundredMilliseconds)
{
    EXPECT_EQ(explosions->GetDataSize(), 973u);
    const struct
    {
        // The threshold itself, 0.00001, gives no shake; the next value, barely above it, does.
        // The values are text because they are pasted into the rule.
        const char* shake;
        uint32_t shakes;
    } cases[] = {{"0.00001", 0}, {"0.0000101", 1}};
    for (const auto& c : cases) {
        UseGrammar(std::string("Rule { When = \"Bang\"; Exp-Range = 1; Exp-Timer = 10; Exp-Shake = ") + c.shake +
                   "; Exp-Event = 0; Exp-Style = 1; Push-Range-Max = 0; }\n");
        Explode("Bang", {30.0f, 20.0f});
        ASSERT_EQ(explosions->GetShakeCount(), c.shakes) << c.shake;
        // Without a shake there is no request 0 to look at.
        if (c.shakes == 0) continue;
        // Kept now, because the shake's entry is gone by the time the camera request is checked.
        const int32_t nRequest = explosions->GetShakeRequest(0);
        EXPECT_EQ(cameras->GetRequest(nRequest).GetType(), kRequestType_Shake);
        // The shake began at 1000 and ends at 1100. An update at exactly 1100 keeps it, and the
        // one at 1101 removes it.
        Advance(100);
        EXPECT_EQ(explosions->GetShakeCount(), 1u) << "ends only when its end is earlier than now";
        Advance(1);
        EXPECT_EQ(explosions->GetShakeCount(), 0u);
        EXPECT_FALSE(cameras->GetRequest(nRequest).IsActive()) << "the camera request is ended";
    }
}

// The two causes add up: one activation for Exp-Event and one for a cut radius of at least 28. So
// 28 with the event gives 2, and 27 without it gives 0.
TEST_F(ExplosionManTest, ToysCheerForTheEventAndAgainForADeepCut)
{
    const struct
    {
        const char* radius;
        const char* event;
        uint32_t activations;
    } cases[] = {{"28", "1", 2}, {"28", "0", 1}, {"27", "1", 1}, {"27", "0", 0}};
    for (const auto& c : cases) {
        UseGrammar(std::string("Rule { When = \"Bang\"; Exp-Range = 1; Exp-Timer = 10; Exp-Shake = 0; Exp-Event = ") +
                   c.event + "; Exp-Style = 1; Land-Gouge-Radius = " + c.radius +
                   "; Push-Range-Max = 0; }\n");
        // The log grows through the test, so it is emptied to count this case alone.
        CallLog().clear();
        Explode("Bang", {30.0f, 40.0f});
        EXPECT_EQ(CountLogged("Activate Cheer"), c.activations) << c.radius << " " << c.event;
    }
}

TEST_F(ExplosionManTest, TheSoundPlaysWhenNamedAndRestartsTheDebrisOnlyOnLand)
{
    ASSERT_NE(explosions->GetDebrisSound(), nullptr);
    const struct
    {
        // The surface is at y 12, so y 13 is within the range of 3 and y 25 is in the air. The
        // points lie 20 apart in x, so a cut of radius 4 never removes the land under a later row.
        const char* words;
        XVector2f point;
        bool bOnce;
        bool bDebris;
    } cases[] = {
        {"Hush", {10.0f, 13.0f}, false, false},  // no sound: no debris either, though on land
        {"Bang Deep", {30.0f, 13.0f}, true, true},
        {"Bang Deep", {50.0f, 25.0f}, true, false},
    };
    BaseSound& debris = *explosions->GetDebrisSound();
    for (const auto& c : cases) {
        // Debris still playing, or one-shots not yet taken, from the row before would be counted
        // for this one.
        debris.Stop(BaseSound::kStop_Now);
        sound->TakeOneShots();
        // Declared inside the loop, so a report from an earlier row can't satisfy the check of a
        // later one.
        QelAssertCapture asserts;
        Explode(c.words, c.point);
        EXPECT_EQ(asserts.Saw("XSUCCEEDED(Result) && \"Explosion sound hasn't been set in the current story\""), !c.bOnce);
        const std::vector<std::string> once = sound->TakeOneShots();
        EXPECT_EQ(once.size(), c.bOnce ? 1u : 0u) << c.words << " " << c.point.y;
        if (c.bOnce) {
            EXPECT_EQ(once[0], "once Fracas/Weapons/Boom at " + SoundTestScope::Number(c.point.x) + " " +
                                   SoundTestScope::Number(c.point.y) + " Size=1");
        }
        EXPECT_EQ(debris.IsPlaying(), c.bDebris) << c.words << " " << c.point.y;
        if (c.bDebris) {
            // The 3 is the story's Exp-Range, while the blast itself plays with Size 1.
            EXPECT_EQ(sound->Parameter("Fracas/Weapons/Debris", "Size"), 3.0f) << "the debris follows the range";
        }
    }
}

TEST_F(ExplosionManTest, OnlyAStoryWithAGougeRadiusCutsTheLand)
{
    const uint32_t uBefore = landscape().m_GougeCount;
    // Bang has no Land-Gouge-Radius. The point is only half a unit above the ground, so distance
    // is not what prevents the cut.
    Explode("Bang", {30.0f, 12.5f});
    EXPECT_EQ(landscape().m_GougeCount, uBefore);
    Explode("Bang Deep", {30.0f, 12.5f});
    EXPECT_EQ(landscape().m_GougeCount, uBefore + 1);
    // This circle reaches down to y 11.5, below the surface at 12, so it was not clear before. The
    // cut of radius 4 goes down to 8.5 and empties it.
    EXPECT_TRUE(landscape().IsCircleClear(30.0f, 12.5f, 1.0f)) << "the ground under the point is gone";
}

// The two effects are independent. Land debris needs destructible land near the point and the
// caller's switch; the named effect looks only at the style, so it also appears in the air and
// over indestructible land.
TEST_F(ExplosionManTest, DebrisFliesOffDestructibleLandAndTheNamedEffectWantsStyleZero)
{
    EffectsScope fx({"LandDebrisFX", "BlastFX"});
    UseGrammar("Rule { When = \"Blast\"; Exp-Range = 3; Exp-Timer = 500; Exp-Shake = 0; Exp-Event = 0;\n"
               "       Exp-Style = 0; Land-Gouge-Radius = 4; Push-Range-Max = 10; Exp-Sound = \"@Fracas/Weapons/Boom\"; }\n"
               "Rule { When = \"Blast Styled\"; Exp-Style = 1; }\n");
    const struct
    {
        // Only the rule's style differs between the two stories, as "Blast Styled" keeps the rest
        // of Blast. Rows are 10 units apart in x, so cuts of radius 4 don't overlap.
        const char* pszWords;
        XVector2f at;
        bool bDebris;
        bool bIndestructible;
        int32_t nDebris;
        int32_t nBlast;
    } rows[] = {
        {"Blast", {10.0f, 12.5f}, true, false, 1, 1},
        {"Blast", {20.0f, 30.0f}, true, false, 0, 1},  // in the air
        {"Blast Styled", {30.0f, 12.5f}, true, false, 1, 0},
        {"Blast", {40.0f, 12.5f}, false, false, 0, 1},
        {"Blast", {50.0f, 12.5f}, true, true, 0, 1},
    };
    for (const auto& row : rows) {
        landscape().SetIndestructible(row.bIndestructible);
        // Made counts since the scope began, so each row compares the difference.
        const int32_t nDebris = fx.Made("LandDebrisFX");
        const int32_t nBlast = fx.Made("BlastFX");
        const uint32_t uStory = Story(row.pszWords);
        // Called directly, since the Explode helper leaves the debris switch on.
        explosions->Explode(row.at, uStory, "BlastFX", row.bDebris, true);
        Archive().Release(uStory);
        EXPECT_EQ(fx.Made("LandDebrisFX") - nDebris, row.nDebris) << row.pszWords << " at " << row.at.x;
        EXPECT_EQ(fx.Made("BlastFX") - nBlast, row.nBlast) << row.pszWords << " at " << row.at.x;
    }
    landscape().SetIndestructible(false);
}

TEST_F(ExplosionManTest, InSimulationOnlyThePushHappens)
{
    WaterTest::WaterScope<> water;
    PushCountingEntity& body = MakeBody({30.0f, 20.0f});
    // The story asks for everything at once: shake, event, style 0, a cut of 30 and a sound. What
    // stays away below is therefore held back by the simulation mode and not by the story.
    UseGrammar("Rule { When = \"Bang\"; Exp-Range = 3; Exp-Timer = 500; Exp-Shake = 1; Exp-Event = 1;\n"
               "       Exp-Style = 0; Land-Gouge-Radius = 30; Push-Range-Max = 10; Exp-Sound = \"@Fracas/Weapons/Boom\"; }\n");
    const uint32_t uGouges = landscape().m_GougeCount;
    g_SimulationMode = 1;
    // One unit below the body, well within the push range of 10.
    Explode("Bang", {30.0f, 19.0f});
    g_SimulationMode = 0;
    EXPECT_EQ(body.pushes, 1);
    EXPECT_EQ(explosions->GetNumExplosions(), 0u);
    EXPECT_EQ(activities->GetActivityCount(), 0u);
    EXPECT_EQ(explosions->GetShakeCount(), 0u);
    EXPECT_EQ(landscape().m_GougeCount, uGouges);
    EXPECT_EQ(CountLogged("Activate Cheer"), 0u);
    EXPECT_TRUE(sound->TakeOneShots().empty());
    EXPECT_EQ(water.water->GetLiveData().m_PendingPush.fStrength, 0.0f);

    // Outside the simulation the same explosion leaves the water its disturbance.
    Explode("Bang", {30.0f, 19.0f});
    const WaterPush push = water.water->GetLiveData().m_PendingPush;
    EXPECT_FLOAT_EQ(push.x, 30.0f);
    EXPECT_FLOAT_EQ(push.y, 19.0f);
    // The disturbance is a fifth of the push range: 10 * 0.2 = 2.
    EXPECT_FLOAT_EQ(push.fStrength, 10.0f * 0.2f);
}

TEST_F(ExplosionManTest, WaterAroundThePointSwitchesToTheInWaterStoryAndReleasesIt)
{
    WaterTest::LogicalTasks logical;
    WaterTest::WaterScope<> water;
    // Gives the water the same ground as the land before any is filled in.
    landscape().GetSpanArray().CopyTo(&landscape().GetWaterSpanArray());
    water.water->QueueFillArea(10.0f, 14.0f, 20.0f, 20.0f, 0.0f, 0.0f);
    // The fill is only queued until a step is prepared; without this the area would still be dry.
    water.water->PrepareStep(33);
    // Taken after the grammar is built, so at the end the count is equal only if the looked-up
    // stories were given back as well.
    const uint32_t uStories = Archive().GetStoryCount();

    Explode("Bang", {40.0f, 17.0f});  // dry
    EXPECT_EQ(explosions->GetRecord(0).m_EndTime, 1000u + 500u);
    // The water ends at x 20, so this point is half a unit outside it and still counts as in
    // water, while the one at x 40 is 20 units away.
    Explode("Bang", {20.5f, 17.0f});  // within 2 units of the water
    EXPECT_EQ(explosions->GetRecord(1).m_EndTime, 1000u + 900u) << "the in-water story's timer";
    EXPECT_EQ(Archive().GetStoryCount(), uStories) << "the in-water story is released";
}

TEST_F(ExplosionManTest, ARecordEndsAtItsTimeAndTheMovedRecordKeepsItsActivity)
{
    UseGrammar("Rule { When = \"Short\"; Exp-Range = 1; Exp-Timer = 100; Exp-Shake = 0; Exp-Event = 0;\n"
               "       Exp-Style = 1; Push-Range-Max = 0; }\n"
               "Rule { When = \"Long\"; Exp-Range = 1; Exp-Timer = 300; Exp-Shake = 0; Exp-Event = 0;\n"
               "       Exp-Style = 1; Push-Range-Max = 0; }\n");
    // The records end at 1100, 1300 and 1100. The third adds no activity, so there are three
    // records but two activities.
    Explode("Short", {10.0f, 20.0f});
    Explode("Long", {20.0f, 20.0f});
    Explode("Short", {30.0f, 20.0f}, false);
    ASSERT_EQ(explosions->GetNumExplosions(), 3u);
    ASSERT_EQ(activities->GetActivityCount(), 2u);
    EXPECT_TRUE(activities->IsBusy());
    EXPECT_EQ(activities->GetActivity(0).m_Owner, explosions->RecordHandle(0));

    // Both short records end now: the first goes, the last moves into its place and is looked at
    // by the next update.
    Advance(100);
    EXPECT_EQ(explosions->GetNumExplosions(), 2u);
    EXPECT_EQ(explosions->GetRecord(0).m_X, 30.0f);
    Advance(1);
    ASSERT_EQ(explosions->GetNumExplosions(), 1u);
    EXPECT_EQ(explosions->GetRecord(0).m_X, 20.0f);

    // The long record moved to place 0; its activity's owner names it there.
    ASSERT_EQ(activities->GetActivityCount(), 1u);
    // A handle names a place in the table, not an explosion. When the long record moved from place
    // 1 to 0, its activity's owner had to be rewritten, or it would point past the last record.
    const TrackableHandle owner = activities->GetActivity(0).m_Owner;
    EXPECT_EQ(owner, explosions->RecordHandle(0));
    PeekPokeData data{};
    ASSERT_TRUE(Trackable::Peek(owner, MakeFourCC("Pos2"), data));
    EXPECT_EQ(Trackable::ReadVector2(data).x, 20.0f);

    // The clock is now at 1401, past the long record's end at 1300.
    Advance(300);
    EXPECT_EQ(explosions->GetNumExplosions(), 0u);
    EXPECT_FALSE(activities->IsBusy());
}

TEST_F(ExplosionManTest, AFullTableStillCutsAndPushesButKeepsNoRecord)
{
    PushCountingEntity& body = MakeBody({30.0f, 30.0f});
    // The body is 25 units away, outside the push range of 10, so filling the table does not touch
    // its count. Without activities, the list is still empty at the end.
    for (uint32_t i = 0; i < ExplosionMan::kMaxExplosions; ++i) Explode("Bang", {5.0f, 30.0f}, false);
    ASSERT_EQ(explosions->GetNumExplosions(), 40u) << "all 40 places are used";
    const uint32_t uGouges = landscape().m_GougeCount;
    const std::vector<uint8_t> full = Save();
    // Two units below the body, so it is pushed. The gouge count rises although the point is high
    // in the air, as it counts cuts and not removed ground.
    Explode("Bang Deep", {30.0f, 28.0f});
    EXPECT_EQ(body.pushes, 1);
    EXPECT_EQ(landscape().m_GougeCount, uGouges + 1);
    EXPECT_EQ(Save(), full) << "no record, activity or shake";
    EXPECT_EQ(activities->GetActivityCount(), 0u);
}

TEST_F(ExplosionManTest, IndicesBeyondTheRecordsAreRefused)
{
    Explode("Bang", {10.0f, 20.0f});
    const std::vector<uint8_t> before = Save();
    QelAssertCapture asserts;
    // With one record only index 0 is valid, so 1 is the first that must be refused.
    explosions->RemoveExplosion(1);
    EXPECT_TRUE(asserts.Saw("(Index < m_Ld.NumExplosions) && \"Explosion Index out of range\""));
    EXPECT_EQ(Save(), before);

    // Peek and poke reach only live records.
    PeekPokeData data{};
    // A handle can be made for any place, so the check on live records has to come when it is
    // used.
    EXPECT_FALSE(Trackable::Peek(explosions->RecordHandle(1), MakeFourCC("Pos2"), data));
    PeekPokeData poke{};
    Trackable::WriteVector2(poke, {1.0f, 2.0f});
    EXPECT_FALSE(Trackable::Poke(poke, explosions->RecordHandle(7), MakeFourCC("Pos2")));
    EXPECT_EQ(Save(), before);
    PeekPokeData moved{};
    Trackable::WriteVector2(moved, {1.0f, 2.0f});
    EXPECT_TRUE(Trackable::Poke(moved, explosions->RecordHandle(0), MakeFourCC("Pos2")));
    EXPECT_EQ(explosions->GetRecord(0).m_Y, 2.0f);
}

TEST_F(ExplosionManTest, ARestoredRunOutsideTheArraysIsRefused)
{
    Explode("Bang", {10.0f, 20.0f});
    const std::vector<uint8_t> saved = Save();
    const struct
    {
        // The offsets come from the struct, so they follow a change in its layout, unlike the
        // limits next to them.
        size_t offset;
        // Each limit is tried at its edge: 40 records and 20 shakes still fit, and one more would
        // index past the arrays.
        uint32_t value;
        bool bTaken;
    } cases[] = {
        {offsetof(ExplosionManLive, m_NumExplosions), 40, true},
        {offsetof(ExplosionManLive, m_NumExplosions), 41, false},
        {offsetof(ExplosionManLive, m_ShakeCount), 20, true},
        {offsetof(ExplosionManLive, m_ShakeCount), 21, false},
    };
    for (const auto& c : cases) {
        // An accepted row changes the state, so each row first goes back to the saved one.
        ASSERT_EQ(explosions->RestoreLiveData(saved.data()), saved.size());
        std::vector<uint8_t> block = saved;
        // Copied as bytes, because the field need not be aligned inside the block.
        std::memcpy(block.data() + c.offset, &c.value, sizeof c.value);
        QelAssertCapture asserts;
        EXPECT_EQ(explosions->RestoreLiveData(block.data()), c.bTaken ? block.size() : 0u) << c.offset << " " << c.value;
        // The saved run has one record and no shake, so an accepted 40 or 20 must show up as a
        // difference, and a refused count must leave every byte as it was.
        EXPECT_EQ(Save() == saved, !c.bTaken) << "a refused run keeps the state";
    }
}

}  // namespace
