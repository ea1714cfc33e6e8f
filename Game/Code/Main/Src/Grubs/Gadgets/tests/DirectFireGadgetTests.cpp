// The direct-fire family: the shot test, the automatic fire gadget's bursts, the shotgun's shots
// and the water pistol's squirts.

#include "AngledGadgetTestSupport.h"

#include "Grubs/tests/EffectsTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"
#include "Grubs/tests/WaterTestSupport.h"

#include "Grubs/Gadgets/AutomaticFireGadget.h"
#include "Grubs/Gadgets/DirectFireGadget.h"
#include "Grubs/Gadgets/ShotgunGadget.h"
#include "Grubs/Gadgets/WaterPistolGadget.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/BackgroundMan.h"
#include "Grubs/World/ExplosionMan.h"

#include "XBase/QelmoImpl.h"

#include <cstdio>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// The world with sounds, the activity list and the explosion manager under a grammar that gives
// both rounds their blasts (sounds "Fracas/Weapons/UziHit" and "Fracas/Weapons/ShotgunHit").
class DirectFireTest : public AngledGadgetTestBase
{
protected:
    // Adds the blast rules, sounds, activities, explosions and effects to the angled gadget world.
    // The base comes first because the rest builds on its world, and the grammar is handed to
    // StoryHelper before the explosion manager starts.
    void SetUp() override
    {
        AngledGadgetTestBase::SetUp();
        // With no push and no land gouge a blast leaves the target and the ground as they were, so
        // repeated shots keep hitting the same point.
        const char* pszBlast = "Exp-Range = 2; Exp-Timer = 500; Exp-Shake = 0; Exp-Event = 0; Exp-Style = 1; "
                               "Push-Range-Max = 0; Land-Gouge-Radius = 0;";
        Build(std::string("Rule { When = \"Payload UziRound\"; ") + pszBlast + " Exp-Sound = \"@Fracas/Weapons/UziHit\"; }\n" +
              "Rule { When = \"Payload ShotgunRound\"; " + pszBlast + " Exp-Sound = \"@Fracas/Weapons/ShotgunHit\"; }\n");
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        // The names in braces are the parameters a sound takes; they show up in the recorded
        // one-shots, as in "UziHit at 49 21 Size=1".
        sounds = std::make_unique<GrubsTest::SoundTestScope>(std::vector<GrubsTest::SoundTestEvent>{
            {"Fracas/Weapons/UziHit", 0, false, {"Size"}},
            {"Fracas/Weapons/ShotgunHit", 0, false, {"Size"}},
            {"Fracas/Weapons/UziFireStop"},
            {"Fracas/Weapons/ShotgunFire"},
            {"Fracas/Weapons/ShotgunReload"},
            {"Fracas/Water/Splash", 0, false, {"Size", "Velocity"}},
        });
        activities = new ActivityMan();
        activities->Start();
        explosions = new ExplosionMan();
        explosions->Start();
        effects = std::make_unique<GrubsTest::EffectsScope>(
            std::initializer_list<const char*>{"UziShellsFireFX", "LandDebrisUziFX", "DustyShotgunFX", "BulletHitsFX",
                                              "SplashFXSmall"});
        // Far below the muzzle and the land, so no shot meets water unless a test raises the
        // level.
        turn->SetWaterLevel(-100.0f);
    }
    // Gadgets go first, since one in the middle of a burst still holds an activity and a muzzle
    // effect that belong to the managers released after it.
    void TearDown() override
    {
        gadgets.clear();
        effects.reset();
        explosions = nullptr;
        activities = nullptr;
        sounds.reset();
        AngledGadgetTestBase::TearDown();
    }

    // A body the shot meets as the tail sensor's code.
    AvatarHandle Target(XVector2f at, int32_t nCode = kTailRaycheck_Grub, float fRadius = 1.0f)
    {
        AvatarHandle body = MakeBody(kAS_Circle, at, fRadius);
        Answer(body, nCode);
        bodies.push_back(body);
        return body;
    }

    // The body's code for the tail sensor, and the overlap spans that shots look through rebuilt.
    void Answer(const AvatarHandle& body, int32_t nCode)
    {
        // The response is written straight into the body, so the spans have to be rebuilt
        // afterwards for a shot to meet the body under its new code.
        man->GetBody(body.GetIdent())->m_Responses[g_uTailRaycheckSensor] = nCode;
        man->RebuildOverlapSpans();
    }

    // The one-shots played so far, then none.
    std::vector<std::string> TakeSounds() { return sounds->TakeOneShots(); }

    std::unique_ptr<GrubsTest::SoundTestScope> sounds;
    QelPtr<ActivityMan> activities;
    QelPtr<ExplosionMan> explosions;
    std::unique_ptr<GrubsTest::EffectsScope> effects;
    // Handles of the bodies made by Target, kept so that a test can release them between cases.
    std::vector<AvatarHandle> bodies;
};

TEST_F(DirectFireTest, TheShotMeetsTheFirstBodyOrTheWaterLine)
{
    // The muzzle is at (43, 21); aim 90 is level to the right and aim 0 straight down. A body of
    // radius 1 at x = 50 is met at x = 49, which a range of 5 misses because it ends at x = 48. At
    // 45 degrees the shot falls 3 units to the water at y = 18 and so moves 3 across, to x = 46.
    const struct
    {
        const char* what;
        float aim, range, water;
        int32_t code;  // of a body at (50, 21); -1 none
        bool hit, wet;
        XVector2f at;
    } cases[] = {
        {"nothing above the water", 90, 20, -100, -1, false, false, {0, 0}},
        {"a creature", 90, 20, -100, kTailRaycheck_Grub, true, false, {49, 21}},
        {"an object", 90, 20, -100, kTailRaycheck_Object, true, false, {49, 21}},
        {"a gravestone is passed", 90, 20, -100, kTailRaycheck_Gravestone, false, false, {0, 0}},
        {"out of reach", 90, 5, -100, kTailRaycheck_Grub, false, false, {0, 0}},
        {"the land", 0, 20, -100, -1, true, false, {43, 13.5f}},
        {"into the water straight down", 0, 5, 18, -1, false, true, {43, 18}},
        {"into the water at 45 degrees", 45, 8, 18, -1, false, true, {46, 18}},
        {"from below the water", 90, 5, 30, -1, false, true, {43, 21}},
    };
    for (const auto& c : cases) {
        auto& gadget = MakeAngled<DirectFireGadget>(Item(kEquip_Uzi, "DirectFireMaxRange = " + std::to_string(c.range) + ";"), kEquip_Uzi);
        AimAt(c.aim);
        turn->SetWaterLevel(c.water);
        if (c.code >= 0) Target({50.0f, 21.0f}, c.code);
        DirectFireHit hit;
        // The return value stands for a body or the land only. A shot that ends in water returns
        // false and sets m_bWater, so a caller has to look at both; the position is compared only
        // when one of them is set.
        EXPECT_EQ(gadget.FindHit(Ready(), hit), c.hit) << c.what;
        EXPECT_EQ(hit.m_bWater, c.wet) << c.what;
        if (c.hit || c.wet) {
            EXPECT_NEAR(hit.m_vPosition.x, c.at.x, 0.1f) << c.what;
            EXPECT_NEAR(hit.m_vPosition.y, c.at.y, 0.1f) << c.what;
        }
        // A body left over from this case would stand in the path of the next one.
        for (AvatarHandle& body : bodies) body.Release();
        bodies.clear();
    }
    // A level shot, or one that starts below the line, gives its start.
    EXPECT_EQ(DirectFireGadget::WaterCrossing({1.0f, 5.0f}, {9.0f, 5.0f}, 6.0f).x, 1.0f);
    // This shot slopes down but starts at y = 5, already under the line at 6, so there is no
    // crossing ahead of it to compute.
    EXPECT_EQ(DirectFireGadget::WaterCrossing({1.0f, 5.0f}, {9.0f, 1.0f}, 6.0f).y, 5.0f);
}

TEST_F(DirectFireTest, TheHoldersOwnBodyNeverStopsItsShot)
{
    // The muzzle lies inside the holder's own box, which answers the shot like any creature.
    holder.SetRadius(5.0f);
    // Without this code the holder would not answer the tail sensor and the test would prove
    // nothing.
    Answer(holder, kTailRaycheck_Grub);
    const AvatarHandle body = Target({55.0f, 21.0f});
    // Checks the setup: a plain cast with no exclusions stops at once, at fraction 0, inside the
    // holder. FindHit has to get past that to reach the body at x = 55.
    ASSERT_EQ(man->CastSegment({43.0f, 21.0f}, {73.0f, 21.0f}, g_uTailRaycheckSensor, DirectFireGadget::kShotMask, nullptr), 0.0f)
        << "the muzzle lies in the holder";
    auto& gadget = MakeAngled<DirectFireGadget>(Item(kEquip_Uzi, "DirectFireMaxRange = 30;"), kEquip_Uzi);
    AimAt(90);
    DirectFireHit hit;
    ASSERT_TRUE(gadget.FindHit(Ready(), hit));
    EXPECT_EQ(hit.m_Avatar.GetIdent(), body.GetIdent());
    // FindHit marks the holder as skipped while it casts. A mark that stayed would hide the holder
    // from later casts as well.
    EXPECT_FALSE(man->GetAvatar(holder.GetIdent())->IsSkipped()) << "the mark goes with the shot";

    // A body other than the holder at the muzzle itself: a hit at fraction 0 is none.
    Target({43.0f, 21.0f}, kTailRaycheck_Object, 2.0f);
    // The body at x = 55 is still within range, so this also shows that a shot blocked at its
    // start does not go on to what lies behind.
    EXPECT_FALSE(gadget.FindHit(Ready(), hit));
    EXPECT_FALSE(hit.m_bWater);
}

TEST_F(DirectFireTest, TheMuzzleOffsetsFollowTheFacing)
{
    const auto& uzi = Make<AutomaticFireGadget>();
    const auto& shotgun = Make<ShotgunGadget>();
    // Facing 0 mirrors the x offset to the left, 1 keeps it to the right, and any sideways offset
    // disappears for 2; the height is the same for all three.
    for (int32_t nFacing : {0, 1, 2}) {
        GadgetUpdateRecord record;
        record.m_Facing = nFacing;
        // Starting from 9 makes an output that the call leaves unwritten fail the comparison.
        float x = 9.0f, y = 9.0f;
        uzi.GetMuzzleOffset(record, x, y);
        EXPECT_EQ(x, nFacing == 0 ? -1.25f : nFacing == 1 ? 1.25f : 0.0f);
        EXPECT_EQ(y, 1.87f);
        shotgun.GetMuzzleOffset(record, x, y);
        EXPECT_EQ(x, nFacing == 0 ? -1.8f : nFacing == 1 ? 1.8f : 0.0f);
        EXPECT_EQ(y, 2.8f);
    }
}

// The frame after the press enters the launching state and takes the activity, the muzzle effect
// and the deployment count, but fires nothing. The three bullets then take one frame each, and one
// further frame ends the burst.
TEST_F(DirectFireTest, ABurstShootsUntilItsCountAndExplodesWhereItHits)
{
    Target({50.0f, 21.0f});
    auto& gadget = MakeAngled<AutomaticFireGadget>(
        Item(kEquip_Uzi, "NumBulletsPerShot = 3; DelayBetweenBullets = 0; DirectFireMaxRange = 20;"), kEquip_Uzi);
    AimAt(90);
    PressFire(gadget);
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), AngledGadget::kLaunching);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    ASSERT_NE(gadget.GetActivityId(), -1);
    EXPECT_EQ(activities->GetActivityCount(), 1u) << "the burst is busy";
    EXPECT_EQ(effects->Made("UziShellsFireFX"), 1) << "the muzzle effect";
    EXPECT_NE(gadget.GetFireEffect(), -1);
    // Drops the sounds of the start, so the next list holds the hits alone.
    TakeSounds();
    for (int i = 0; i < 3; ++i) {
        const GadgetUpdateRecord record = Frame(gadget);
        EXPECT_EQ(record.m_bKnockable, 0);
    }
    EXPECT_EQ(gadget.GetBulletsFired(), 3u) << "one shot a frame";
    EXPECT_EQ(explosions->GetNumExplosions(), 3u);
    EXPECT_EQ(explosions->GetRecord(0).m_ActivityId, -1) << "a shot's blast keeps no activity";
    EXPECT_EQ(TakeSounds(), std::vector<std::string>(3, "once Fracas/Weapons/UziHit at 49 21 Size=1"));
    EXPECT_EQ(effects->Made("LandDebrisUziFX"), 3) << "an impact effect a hit";
    // The burst ends in the frame after its last bullet, not with it; the stop sound, the release
    // of the activity and the end of the muzzle effect belong together in this frame.
    Frame(gadget);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"once Fracas/Weapons/UziFireStop at 40 20"});
    EXPECT_EQ(gadget.GetState(), AngledGadget::kFinishing);
    EXPECT_EQ(gadget.GetActivityId(), -1);
    EXPECT_EQ(activities->GetActivityCount(), 0u) << "the activity goes with the burst";
    EXPECT_EQ(gadget.GetFireEffect(), -1) << "and the muzzle effect";
}

// With no bullets to fire, the first launching frame is already the ending one. The deployment
// counts because it is taken when the burst starts, not when a bullet leaves.
TEST_F(DirectFireTest, AnEmptyBurstStillCountsItsDeployment)
{
    auto& gadget = MakeAngled<AutomaticFireGadget>(Item(kEquip_Uzi, "NumBulletsPerShot = 0;"), kEquip_Uzi);
    PressFire(gadget);
    Frame(gadget);
    TakeSounds();
    Frame(gadget);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"once Fracas/Weapons/UziFireStop at 40 20"});
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    EXPECT_EQ(gadget.GetState(), AngledGadget::kFinishing);
    // A negative count is no burst either.
    EXPECT_EQ(MakeAngled<AutomaticFireGadget>(Item(kEquip_Uzi, "NumBulletsPerShot = -5;"), kEquip_Uzi).GetBulletsPerBurst(), 0u);
}

TEST_F(DirectFireTest, AShotIntoTheWaterSplashesByItsKind)
{
    QelPtr<BackgroundMan> background = new BackgroundMan();
    // Straight down from y = 21 with a range of 5 the shot would end at y = 16, so it crosses the
    // line at 18 before it gets to the land at 13.5.
    turn->SetWaterLevel(18.0f);
    {
        auto& gadget = MakeAngled<AutomaticFireGadget>(Item(kEquip_Uzi, "NumBulletsPerShot = 1; DirectFireMaxRange = 5;"), kEquip_Uzi);
        AimAt(0);
        PressFire(gadget);
        Frame(gadget);
        TakeSounds();
        Frame(gadget);
        // The whole list can be compared here, since the burst's stop sound comes a frame later.
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"once Fracas/Water/Splash at 43 18 Size=0.99 Velocity=1"});
        EXPECT_EQ(effects->Made("BulletHitsFX"), 1) << "a bullet's splash (class 3)";
    }
    {
        auto& gadget = MakeAngled<ShotgunGadget>(Item(kEquip_Shotgun, "DirectFireMaxRange = 5;"), kEquip_Shotgun);
        AimAt(0);
        PressFire(gadget);
        Frame(gadget);
        TakeSounds();
        Frame(gadget);
        // Only the first sound is compared, because the shotgun plays its own firing sound in the
        // same frame, after that of the impact.
        EXPECT_EQ(TakeSounds()[0], "once Fracas/Water/Splash at 43 18 Size=0.99 Velocity=1");
        EXPECT_EQ(effects->Made("SplashFXSmall"), 1) << "a small splash (class 0)";
    }
    EXPECT_EQ(explosions->GetNumExplosions(), 0u) << "no blast in the water";
}

TEST_F(DirectFireTest, TheAimStepsTwiceAFrameWhenItMayMoveBetweenShots)
{
    for (const bool bBetween : {true, false}) {
        // Twenty bullets keep the burst going through the frame that is measured.
        auto& gadget = MakeAngled<AutomaticFireGadget>(
            Item(kEquip_Uzi, std::string("NumBulletsPerShot = 20; AllowAimBetweenShots = ") + (bBetween ? "true;" : "false;")),
            kEquip_Uzi);
        AimAt(90);
        PressFire(gadget);
        Frame(gadget);
        ASSERT_EQ(gadget.GetState(), AngledGadget::kLaunching);
        // "AimUpDown" clicked up: each aim step turns the aim by the helper's 10 degrees.
        aim->HandleInput(13, Channel("AimUpDown"), 1.0f);
        const float fBefore = aim->GetAngle(1);
        Frame(gadget);
        // The ordinary step of a frame gives 10 degrees; the second step, taken when aiming
        // between shots is allowed, makes it 20.
        EXPECT_NEAR(aim->GetAngle(1) - fBefore, bBetween ? 20.0f : 10.0f, 1e-3f) << bBetween;
        // Lets go of the direction, so the next round does not start with the aim still turning.
        aim->HandleInput(-1, 0, 0.0f);
    }
}

TEST_F(DirectFireTest, AResetInTheMiddleOfABurstEndsItsActivity)
{
    auto& gadget = MakeAngled<AutomaticFireGadget>(Item(kEquip_Uzi, "NumBulletsPerShot = 20;"), kEquip_Uzi);
    PressFire(gadget);
    Frame(gadget);
    ASSERT_EQ(activities->GetActivityCount(), 1u);
    // The burst has most of its bullets left, so its own ending never runs and the reset has to
    // give the activity back. One left behind would keep the world counted as busy.
    gadget.Reset();
    EXPECT_EQ(activities->GetActivityCount(), 0u);
    EXPECT_EQ(gadget.GetActivityId(), -1);
}

// Each round presses Fire, enters the launching state in one frame, shoots in the next and goes
// straight to reloading. The wait follows the last shot too, after which the gadget finishes
// instead of becoming ready again.
TEST_F(DirectFireTest, TheShotgunReloadsBetweenShotsOfItsLimit)
{
    Target({50.0f, 21.0f});
    auto& gadget = MakeAngled<ShotgunGadget>(
        Item(kEquip_Shotgun, "DeploymentLimit = 2; BetweenShotDelay = 0.5; AllowAimBetweenShots = true; DirectFireMaxRange = 20;"),
        kEquip_Shotgun);
    AimAt(90);
    std::vector<std::vector<std::string>> shots;
    std::vector<uint8_t> replayMarks;
    for (int nShot = 0; nShot < 2; ++nShot) {
        // Cleared before each press, so the value read afterwards tells whether this very shot set
        // it.
        turn->SetStartFlag(0);
        ASSERT_EQ(gadget.GetState(), AngledGadget::kSelected);
        PressFire(gadget);
        Frame(gadget);
        replayMarks.push_back(turn->GetStartFlag());
        ASSERT_EQ(gadget.GetState(), AngledGadget::kLaunching) << nShot;
        TakeSounds();
        Frame(gadget);
        shots.push_back(TakeSounds());
        EXPECT_EQ(gadget.GetDeploymentCount(), static_cast<uint32_t>(nShot + 1)) << "the shot counts";
        ASSERT_EQ(gadget.GetState(), AngledGadget::kReloading);
        // The wait after the press does nothing, the aim included.
        aim->HandleInput(13, Channel("AimUpDown"), 1.0f);
        const float fAim = aim->GetAngle(1);
        Frame(gadget);
        // AllowAimBetweenShots is on and the direction is held, yet the angle stays put: the
        // reload wait takes precedence over aiming.
        EXPECT_EQ(aim->GetAngle(1), fAim) << "no aim during the wait";
        aim->HandleInput(-1, 0, 0.0f);
        AimAt(90);
        // Half a second at 33 ms a frame is about 16 frames; the limit of 30 only keeps a wait
        // that never ends from hanging the test.
        for (int i = 0; i < 30 && gadget.GetState() == AngledGadget::kReloading; ++i) Frame(gadget);
    }
    // The hit sounds before the shot, since the impact is handled first. The reload sound comes in
    // the same frame and only when another shot is left.
    EXPECT_EQ(shots[0], (std::vector<std::string>{"once Fracas/Weapons/ShotgunHit at 49 21 Size=1", "once Fracas/Weapons/ShotgunFire at 40 20",
                                                  "once Fracas/Weapons/ShotgunReload at 40 20"}));
    EXPECT_EQ(shots[1], (std::vector<std::string>{"once Fracas/Weapons/ShotgunHit at 49 21 Size=1", "once Fracas/Weapons/ShotgunFire at 40 20"}))
        << "no reload after the last";
    EXPECT_EQ(replayMarks, (std::vector<uint8_t>{1, 0})) << "the replay shows the first shot";
    // Unlike the automatic fire gadget, whose blasts carry -1 here.
    EXPECT_NE(explosions->GetRecord(0).m_ActivityId, -1) << "the blast keeps its activity";
    EXPECT_EQ(effects->Made("DustyShotgunFX"), 2);
    EXPECT_EQ(effects->Made("UziShellsFireFX"), 0) << "the shotgun has no muzzle effect";
    EXPECT_EQ(gadget.GetState(), AngledGadget::kFinishing);
}

// ---- The water pistol -----------------------------------------------------------------------------

class WaterPistolTest : public DirectFireTest
{
protected:
    WaterTest::WaterScope<> water;
    // The length of the request queue. The tests compare it before and after a step, so they count
    // on requests staying queued.
    uint32_t QueuedDrops() const { return static_cast<uint32_t>(water.water->GetLiveData().m_nNumAddWaterRequests); }
};

// At a FlowRate of 10 a drop is due every 100 ms. Frames are 33 ms long, so three of them (99 ms)
// fall just short and the fourth (132 ms) drops: 33, 165, 297 and so on up to 33 + 14 * 132 =
// 1881. The next would come at 2013, past the 2 second squirt, so the sixteenth drop belongs to
// the second squirt.
TEST_F(WaterPistolTest, ASquirtDropsAtItsRateAndGivesTheHolderItsWaterBack)
{
    // The speed to be given back comes from this statistic; 7.5 is easy to tell from the -1 that
    // stands during a squirt.
    SetStat(kGrubStat_MinWaterDislodgeFlow, 0, 7.5f);
    holder.SetWaterSpeed(7.5f);
    auto& gadget = MakeAngled<WaterPistolGadget>(
        Item(kEquip_WaterPistol, "FlowRate = 10; SquirtDuration = 2; WaterPresure = 4; NozelSize = 3; DeploymentLimit = 2;"),
        kEquip_WaterPistol);
    AimAt(90);
    taskMan->SetTime(0);
    PressFire(gadget);
    std::vector<uint32_t> dropFrames;
    for (int nFrame = 0; nFrame < 120 && dropFrames.size() < 16; ++nFrame) {
        const uint32_t uBefore = QueuedDrops();
        // Read before the frame, because the frame moves the clock on.
        const uint32_t uTime = taskMan->GetGameClock();
        const bool bSquirting = gadget.GetState() == AngledGadget::kLaunching;
        Frame(gadget);
        if (QueuedDrops() > uBefore) dropFrames.push_back(uTime);
        // Checked only when the squirt was running both before and after the frame, which leaves
        // out the frames that start or end it.
        if (bSquirting && gadget.GetState() == AngledGadget::kLaunching) {
            EXPECT_EQ(holder.GetWaterSpeed(), -1.0f) << uTime;
        }
    }
    ASSERT_EQ(dropFrames.size(), 16u);
    EXPECT_EQ(std::vector<uint32_t>(dropFrames.begin(), dropFrames.begin() + 3), (std::vector<uint32_t>{33, 165, 297}))
        << "the first in the first squirting frame, then every fourth frame";
    EXPECT_EQ(dropFrames[14], 1881u);
    EXPECT_EQ(gadget.GetDeploymentCount(), 2u) << "the held Fire started the next squirt";
    EXPECT_EQ(dropFrames[15] - dropFrames[14], 231u) << "as soon as state 1 came back";
    const AddWaterRequest& drop = water.water->GetLiveData().m_AddWater[0];
    // The amount is NozelSize and the speed is WaterPresure; a level aim puts all of it into x.
    EXPECT_EQ(drop.nAmount, 3);
    EXPECT_EQ(drop.vx, 4.0f);

    // The last squirt ends, the look goes, and 100 ms later the use is complete.
    ReleaseFire(gadget);
    // Eighty frames are about 2.6 seconds, enough for what is left of the second squirt.
    for (int i = 0; i < 80 && gadget.GetState() != AngledGadget::kFinishing; ++i) Frame(gadget);
    ASSERT_EQ(gadget.GetState(), AngledGadget::kFinishing);
    Frame(gadget);
    // The clock has already moved past the frame that cleared the look, so that frame's own time
    // is 33 ms earlier.
    const uint32_t uCleared = taskMan->GetGameClock() - 33;
    EXPECT_EQ(gadget.GetResetTime(), uCleared + 100);
    // Still withheld while finishing: the water comes back when the use completes, not when the
    // squirt stops.
    EXPECT_EQ(holder.GetWaterSpeed(), -1.0f);
    while (gadget.GetState() == AngledGadget::kFinishing) Frame(gadget);
    // The frame at +99 ms is not yet past the reset time of +100, so the one at +132 completes the
    // use.
    EXPECT_EQ(taskMan->GetGameClock() - 33, uCleared + 132) << "the first frame later than the reset time";
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse));
    EXPECT_EQ(holder.GetWaterSpeed(), 7.5f) << "the creature's statistic again";
}

// A rate of 0 makes the interval infinite, so a squirt lets out its first drop and no other. The
// two rounds cut the squirt short by a reset and by the end of the turn; both must restore the
// speed.
TEST_F(WaterPistolTest, AUseCutShortGivesTheWaterBackAndABadRateDropsOnce)
{
    // The holder's speed is not set beforehand, so the 2 expected at the end has to come from the
    // statistic and not from a value remembered at the start.
    SetStat(kGrubStat_MinWaterDislodgeFlow, 0, 2.0f);
    for (const bool bTurnEnds : {false, true}) {
        auto& gadget = MakeAngled<WaterPistolGadget>(Item(kEquip_WaterPistol, "FlowRate = 0; SquirtDuration = 1;"),
                                                     kEquip_WaterPistol);
        const uint32_t uBefore = QueuedDrops();
        PressFire(gadget);
        // Ten frames are about a third of a second, well inside the 1 second squirt, and long
        // enough for further drops to show if the interval were finite.
        for (int i = 0; i < 10; ++i) Frame(gadget);
        ASSERT_EQ(gadget.GetState(), AngledGadget::kLaunching);
        EXPECT_EQ(QueuedDrops(), uBefore + 1) << "one drop a squirt";
        EXPECT_EQ(holder.GetWaterSpeed(), -1.0f);
        if (bTurnEnds) {
            // The gadget notices the end of the turn in its next update, hence the frame; a reset
            // acts at once.
            ender->Signal(kSignal_Done);
            Frame(gadget);
            // The old ender is let go before the new one is made, so the two never exist side by
            // side. The new one starts without the signal that ended this turn.
            ender = nullptr;
            ender = new BaseTurnEnder();
        } else {
            gadget.Reset();
        }
        EXPECT_EQ(holder.GetWaterSpeed(), 2.0f) << bTurnEnds;
    }
    // A negative rate is treated like zero. Dividing by it would give a negative interval, which
    // has always passed, and so a drop in every frame.
    EXPECT_EQ(MakeAngled<WaterPistolGadget>(Item(kEquip_WaterPistol, "FlowRate = -3;"), kEquip_WaterPistol).GetDropInterval(),
              std::numeric_limits<float>::infinity());
}

}  // namespace
