// Marshy over the angled gadgets' world with a camera manager, an explosion manager under a
// grammar whose grenade rule has a sound of its own, and an application whose time scale the
// tests read: the chopper's fade in and out, where the soldier may hang and how it follows and
// sways, a use from the press to the blast and the turn's end, every way out of a use leaving the
// normal pace and no request held, the turn's time running out while aiming, the tracks' end
// modes, and the saved block.

#include "AngledGadgetTestSupport.h"

#include "Grubs/tests/CameraViewApp.h"

#include "Grubs/Cameras/CameraMan.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Gadgets/MarshyGadget.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/ExplosionMan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// The camera, activity and explosion managers are real, so a use can be checked by what it leaves
// in them as well as by the gadget's state. Fire, FlyIn and Choose each take a use one stage
// further and build on one another in that order.
class MarshyTest : public AngledGadgetTestBase
{
protected:
    // Every key Marshy reads: the soldier 20 right of and 100 above the cursor, a slow motion of
    // a quarter, a 100 ms wind-up and a 330 ms flight on an arc 30 high, the blast at depth 1.
    static constexpr const char* kMarshyTweaks =
        "MarshyXOffset = 20; MarshyYOffset = 100; MarshyZOffset = 5; Drunk = true; DrunkMaxWobbleRadius = 3; "
        "DrunkMaxOffsetRadius = 4; DrunkWobbleSpeedX = 1; DrunkWobbleSpeedY = 2; DrunkOffsetSpeedX = 3; "
        "DrunkOffsetSpeedY = 4; SwayOnY = 0.01; SwayOnZ = 0.02; SwayBackOnY = 0.005; SwayBackOnZ = 0.01; "
        "SwingAnimSpeed = 2; SlowMotionSpeed = 0.25; WaitTime = 100; TimeToImpact = 330; MaxArcHeight = 30; "
        "ExplosionPositionOnZ = 1; ZoomIncrement = 0.5; ExplosionEffect = \"MarshyBlastFX\"; ResetDelay = 0.5; "
        "SuggestedReplayCam = \"\"; OnCompletion = \"Nothing\";";
    // One name serves both the grenade's rule and the sound bank, so hearing it proves that the
    // blast went through that rule.
    static constexpr const char* kBlastSound = "Fracas/Weapons/MarshyTestBlast";

    void SetUp() override
    {
        AngledGadgetTestBase::SetUp();
        // The rule answers to the grenade's own payload name. In it the sound carries a leading @,
        // which the name given to the bank below does not have.
        Build(std::string("Rule { When = \"Payload MarshyGrenadeRound\"; Exp-Range = 2; Exp-Timer = 500; Exp-Shake = 0; "
                          "Exp-Event = 0; Exp-Style = 1; Push-Range-Max = 0; Land-Gouge-Radius = 0; Exp-Sound = \"@") +
              kBlastSound + "\"; }\n");
        // The story helper is a single shared instance, so it has to be pointed at this fixture's
        // grammar before a blast is told through it.
        StoryHelper::GetInstance().Set(&Archive(), &Reader());
        UseSound({{kBlastSound, 0, false, {"Size"}}});
        // The soldier is a BaseMesh, so its class has to be known before MakeMarshy builds a
        // gadget.
        Qelmo::Get()->RegisterClass(&BaseMesh::c_class);
        app = std::make_unique<GrubsTest::CameraViewApp>(nullptr, 800, 600);
        cameras = new CameraMan();
        activities = new ActivityMan();
        activities->Start();
        explosions = new ExplosionMan();
        explosions->Start();
        // Plenty of time for a whole use; the test of the time running out lowers it to 999.
        turn->SetTurnTime(30000);
        // Below the lowest cursor height used here, -80, so water takes no part in any case.
        turn->SetWaterLevel(-100.0f);
    }

    void TearDown() override
    {
        // The gadgets go first, while the managers whose requests and activities they may hold
        // still exist. The managers then go in the reverse of the order they were made in, and the
        // mesh class only after the last soldier.
        gadgets.clear();
        explosions = nullptr;
        activities = nullptr;
        cameras = nullptr;
        app.reset();
        Qelmo::Get()->UnregisterClass(&BaseMesh::c_class);
        AngledGadgetTestBase::TearDown();
    }

    MarshyGadget& MakeMarshy(const std::string& tweaks = "")
    {
        // The caller's settings are put before the common ones, as with the DeploymentLimit that
        // gives a gadget a second use.
        MarshyGadget& gadget = MakeAngled<MarshyGadget>(Item(kEquip_Marshy, tweaks + " " + kMarshyTweaks), kEquip_Marshy);
        gadget.HandleOwnInput({7, 0, 0.0f});
        return gadget;
    }

    // One logical pass: the tracks, the update, the latches stripped, a drawn frame, 33 ms on.
    void Frame(MarshyGadget& gadget)
    {
        // The tracks, the update and the drawing all see the same clock, because the time moves on
        // only at the end of the pass.
        gadget.LogicalUpdate(taskMan->GetGameClock());
        GadgetUpdateRecord record = Ready();
        gadget.Update(record);
        gadget.HandleOwnInput({-1, 0, 0.0f});
        gadget.HandleInput(-1, 0, 0.0f);
        gadget.GraphicalUpdate(taskMan->GetGameClock());
        taskMan->SetTime(taskMan->GetGameClock() + 33);
    }
    // Runs until the state changes, whichever state follows, so callers check where they arrived.
    // The default limit of 500 frames is 16.5 seconds of game time and keeps a stuck state from
    // hanging the test.
    void RunWhile(MarshyGadget& gadget, int32_t nState, uint32_t uMaxFrames = 500)
    {
        for (uint32_t i = 0; i < uMaxFrames && gadget.GetState() == nState; ++i) Frame(gadget);
    }

    void Fire(MarshyGadget& gadget)
    {
        // The press has to be followed by a frame at once: the update in it acts on the press
        // before the same frame strips it.
        gadget.HandleOwnInput({15, Channel("Fire"), 1.0f});
        Frame(gadget);
    }
    // Fired and flown in to aiming.
    void FlyIn(MarshyGadget& gadget)
    {
        Fire(gadget);
        RunWhile(gadget, MarshyGadget::kMarshy_Approach);
        RunWhile(gadget, MarshyGadget::kMarshy_DropIn);
        // Aiming has to be reached before the target helper is touched below, as the gadget itself
        // starts the helper on its way in.
        ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Aim);
        // The helper's camera request is never picked up here: its tracking starts at once.
        target->SetState(TargetHelper::kState_Track);
    }
    // The point chosen: the frame after it confirms.
    void Choose(MarshyGadget& gadget, const XVector2f& point)
    {
        // The point goes in before the finished state, so the frame that sees the choice reads
        // this point and not an older one.
        target->SetTargetAndCursor(point);
        target->SetState(TargetHelper::kState_Finished);
        Frame(gadget);
    }
    void CancelTarget()
    {
        // A press followed by releases, given to the target helper. The gadget notices in a later
        // frame, so callers run a few frames after this.
        target->HandleInput(13, Channel("TargetCancel"), 1.0f);
        target->HandleInput(14, Channel("TargetCancel"), 0.0f);
        target->HandleInput(16, Channel("TargetCancel"), 0.0f);
    }

    // Nothing of a use is left: the normal pace, no camera request, no trail.
    void ExpectNothingHeld(const MarshyGadget& gadget, const char* pszCase, bool bSlots = true)
    {
        // Exactly 1, not nearly: the pace has to be set back, not scaled back by a factor that
        // could leave a rounding error.
        EXPECT_EQ(app->GetTimeScale(), 1.0f) << pszCase;
        // For the ids here -1 means that nothing is held. They show only what the gadget
        // remembers; the loop below shows what the camera manager still has.
        EXPECT_EQ(gadget.GetMarshyLive().m_CamZoomReqId, -1) << pszCase;
        EXPECT_EQ(gadget.GetMarshyLive().m_CamTypeReqId, -1) << pszCase;
        EXPECT_EQ(gadget.GetApproachRequest(), -1) << pszCase;
        EXPECT_EQ(gadget.GetTrailEffect(), -1) << pszCase;
        // After a bad block the gadget forgets its ids without releasing the requests, so the
        // manager's slots may rightly still be active.
        if (!bSlots) return;
        // Looks through every slot, so a request whose id was overwritten, and which the gadget no
        // longer knows, is found as well.
        for (int32_t n = 0; n < static_cast<int32_t>(kMaxRequests); ++n)
            EXPECT_FALSE(cameras->GetRequest(n).IsActive()) << pszCase << ": camera request " << n;
    }

    std::unique_ptr<GrubsTest::CameraViewApp> app;
    QelPtr<CameraMan> cameras;
    QelPtr<ActivityMan> activities;
    QelPtr<ExplosionMan> explosions;
};

TEST_F(MarshyTest, TheChopperFadesInOverFiftyFramesAndTheSoldierDropsInOnTheFiftyFirst)
{
    MarshyGadget& gadget = MakeMarshy();
    ASSERT_NE(gadget.GetSoldier(), nullptr);
    // The frame inside Fire only enters the approach and adds nothing to the fade, so the count of
    // fifty starts after it.
    Fire(gadget);
    ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Approach);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u);
    EXPECT_NE(gadget.GetApproachRequest(), -1) << "the approach camera";
    float fExpected = 0.0f;
    // The expected fade is summed step by step like the gadget's own, so the two round alike and
    // can be compared exactly; n * 0.02f would differ in the last bits.
    for (int n = 1; n <= 50; ++n) {
        Frame(gadget);
        fExpected += 0.02f;
        ASSERT_EQ(gadget.GetMarshyLive().m_Fade, fExpected) << "frame " << n;
        ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Approach) << "frame " << n;
    }
    // This is why a fifty-first frame is needed: the soldier drops in only when the fade reaches
    // 1, and rounding leaves the sum of fifty steps a little short.
    EXPECT_LT(gadget.GetMarshyLive().m_Fade, 1.0f) << "fifty float steps stay just below 1";
    EXPECT_EQ(gadget.GetSoldier()->GetLive().m_Position[0], -999.9f) << "the soldier waits far away";
    // One more step would pass 1, and the fade is held there, so it is exactly 1 from here on.
    Frame(gadget);
    EXPECT_EQ(gadget.GetMarshyLive().m_Fade, 1.0f);
    EXPECT_EQ(gadget.GetState(), MarshyGadget::kMarshy_DropIn);
    EXPECT_TRUE(gadget.GetSoldier()->GetLive().m_Visible) << "the soldier drops in";
    EXPECT_FLOAT_EQ(gadget.GetSoldier()->GetLive().m_Rotation[1], 3.1415927f) << "facing the player";
}

TEST_F(MarshyTest, TheSoldierHangsWithinItsBoundsAndClimbsSlowerTheFurtherItGoes)
{
    MarshyGadget& gadget = MakeMarshy();
    FlyIn(gadget);
    // A reference to the gadget's live block, so it shows the new position after each restore and
    // each step below.
    const MarshyLive& ld = gadget.GetMarshyLive();
    // Taken once, before the cases change the block, so each is measured against the same depth.
    const float fDepth = ld.m_FollowDepth;
    // With factor 1 the soldier jumps to its goal. With factor 0 it goes a share of the way: from
    // (120, 100) to (220, 200) the share 0.085 moves it 8.5 each way, to (128.5, 108.5). In the
    // last case the goal, -80 + 100 = 20, is raised to 65; half way from 40 would be 52.5, which
    // is raised to 65 too.
    const struct
    {
        XVector2f cursor;
        float factor;
        XVector2f from;
        XVector2f expected;
    } cases[] = {
        // Straight to the goal: the offset's 20 across and 100 up.
        {{200.0f, 100.0f}, 1.0f, {0.0f, 100.0f}, {220.0f, 200.0f}},
        // The height's goal is held to 65 .. 550, the position to x in -10 .. 1000.
        {{200.0f, -80.0f}, 1.0f, {0.0f, 100.0f}, {220.0f, 65.0f}},
        {{200.0f, 900.0f}, 1.0f, {0.0f, 100.0f}, {220.0f, 550.0f}},
        {{-500.0f, 100.0f}, 1.0f, {0.0f, 100.0f}, {-10.0f, 200.0f}},
        {{5000.0f, 100.0f}, 1.0f, {0.0f, 100.0f}, {1000.0f, 200.0f}},
        // Factor 0: max(0.12 - |dy| / 200 x 0.07, 0.05): dy 100 gives 0.085, dy 400 the floor 0.05.
        {{200.0f, 100.0f}, 0.0f, {120.0f, 100.0f}, {120.0f + 0.085f * 100.0f, 100.0f + 0.085f * 100.0f}},
        {{200.0f, 450.0f}, 0.0f, {220.0f, 150.0f}, {220.0f, 150.0f + 0.05f * 400.0f}},
        // A part step stays at least 65 high.
        {{200.0f, -80.0f}, 0.5f, {220.0f, 40.0f}, {220.0f, 65.0f}},
    };
    for (const auto& c : cases) {
        MarshyLive block = ld;
        // The 5 is MarshyZOffset, so the soldier starts at the depth it is expected to keep.
        block.m_SoldierPosition = {c.from.x, c.from.y, fDepth + 5.0f};
        std::vector<uint8_t> saved = SaveGadget(gadget);
        // The live block lies at the front of the saved bytes, so copying over the start changes
        // it and leaves the rest of the save as it was.
        std::memcpy(saved.data(), &block, sizeof block);
        // The restore answers how many bytes it read; the full size shows that nothing of the save
        // was left over.
        ASSERT_EQ(gadget.RestoreLiveData(saved.data()), saved.size());
        target->SetTargetAndCursor(c.cursor);
        // Called directly and not through Frame, so exactly one step with a known factor is taken.
        gadget.FollowCursor(c.factor);
        EXPECT_NEAR(ld.m_SoldierPosition.x, c.expected.x, 1e-3f) << c.cursor.x << "," << c.cursor.y << " f " << c.factor;
        EXPECT_NEAR(ld.m_SoldierPosition.y, c.expected.y, 1e-3f) << c.cursor.x << "," << c.cursor.y << " f " << c.factor;
        EXPECT_FLOAT_EQ(ld.m_SoldierPosition.z, fDepth + 5.0f) << "the depth is the camera's mid distance and the offset";
    }
}

TEST_F(MarshyTest, WithoutCursorMovementTheSoldierSwaysBackToHangingStraight)
{
    MarshyGadget& gadget = MakeMarshy();
    FlyIn(gadget);
    BaseMesh& soldier = *gadget.GetSoldier();
    // A jump in height sways nothing.
    target->SetTargetAndCursor({90.0f, 50.0f});
    Frame(gadget);
    EXPECT_EQ(soldier.GetLive().m_Rotation[2], 0.0f);
    // Moving right sways it; the swing plays backwards at its speed.
    for (int n = 1; n <= 3; ++n) {
        // Five units to the right each frame. The size of the move does not scale the sway: each
        // frame adds the fixed steps SwayOnY and SwayOnZ.
        target->SetTargetAndCursor({90.0f + 5.0f * static_cast<float>(n), 50.0f});
        Frame(gadget);
    }
    // Three frames of SwayOnZ, 3 x 0.02 = 0.06, leaning to the negative side for a move to the
    // right.
    EXPECT_NEAR(soldier.GetLive().m_Rotation[2], -0.06f, 1e-5f);
    // Three frames of SwayOnY, 3 x 0.01 = 0.03, on top of the half turn that faces the player.
    EXPECT_NEAR(soldier.GetLive().m_Rotation[1], 3.1415927f + 0.03f, 1e-5f);
    EXPECT_EQ(gadget.GetMarshyLive().m_TrackSpeed[MarshyGadget::kAnim_Swing], 2.0f);
    EXPECT_EQ(gadget.GetMarshyLive().m_TrackDirection[MarshyGadget::kAnim_Swing], MarshyGadget::kBackward);
    // Still: back by 0.01 in z a frame until within it, then straight.
    for (int n = 0; n < 10; ++n) Frame(gadget);
    // Both axes need about six frames, 0.06 / 0.01 and 0.03 / 0.005, so ten are enough. The
    // comparison is exact because the last part step is set to straight, which keeps rounding
    // errors from building up over a long aim.
    EXPECT_EQ(soldier.GetLive().m_Rotation[2], 0.0f);
    EXPECT_EQ(soldier.GetLive().m_Rotation[1], 3.1415927f);
    EXPECT_EQ(soldier.GetLive().m_Rotation[0], 0.0f);
}

TEST_F(MarshyTest, AUseThrowsTheGrenadeInSlowMotionBlastsTheTargetAndEndsTheTurnAfterTheFadeOut)
{
    MarshyGadget& gadget = MakeMarshy();
    FlyIn(gadget);
    EXPECT_TRUE(target->GetLive().m_WobbleOn) << "the drunk cursor";
    Choose(gadget, {60.0f, 20.0f});
    ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_WindUp);
    // The value is SlowMotionSpeed. It scales only the application's pace: the tests' clock still
    // moves 33 ms a frame, so the waits below keep their frame counts.
    EXPECT_EQ(app->GetTimeScale(), 0.25f) << "slow motion from the confirmation";
    EXPECT_NE(gadget.GetMarshyLive().m_CamTypeReqId, -1);
    EXPECT_EQ(gadget.GetMarshyLive().m_GrenadeTarget.x, 60.0f);
    // "WaitTime" 100 ms: three frames of 33 wait, the fourth throws.
    const uint32_t uConfirmed = gadget.GetMarshyLive().m_ThrowTime;
    RunWhile(gadget, MarshyGadget::kMarshy_WindUp);
    ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Flight);
    // The field is set at the confirmation and again at the throw, which is why the first value
    // was kept. After three frames 99 ms have passed, not yet 100; the fourth makes it 132.
    EXPECT_GT(gadget.GetMarshyLive().m_ThrowTime, uConfirmed + 100);
    EXPECT_NE(gadget.GetMarshyLive().m_ActivityId, -1) << "the grenade is of interest";
    const XVector3f start = gadget.GetMarshyLive().m_SoldierPosition;
    // The grenade leaves from the soldier's depth, and its flight brings it to the blast's depth.
    EXPECT_EQ(gadget.GetMarshyLive().m_GrenadeStart.z, start.z);
    RunWhile(gadget, MarshyGadget::kMarshy_Flight);
    ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Detonate);
    // Reaching the state does not yet blast: the explosion is made by the next frame, so none may
    // exist here.
    EXPECT_EQ(explosions->GetNumExplosions(), 0u);
    Frame(gadget);
    ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Withdraw) << "no use left";
    // An assertion that stops the test, because the record at index 0 is read next.
    ASSERT_EQ(explosions->GetNumExplosions(), 1u);
    EXPECT_EQ(explosions->GetRecord(0).m_X, 60.0f);
    EXPECT_EQ(explosions->GetRecord(0).m_Y, 20.0f);
    const std::vector<std::string> played = sound->TakeOneShots();
    // Only the start of each line is compared, so whatever the sound log adds after the position
    // does not matter. A count of exactly 1 also catches a blast played twice.
    EXPECT_EQ(std::count_if(played.begin(), played.end(),
                            [](const std::string& line) { return line.rfind(std::string("once ") + kBlastSound + " at 60 20", 0) == 0; }),
              1)
        << "the grenade's own rule, at the target";
    EXPECT_EQ(ender->GetSignal(), kSignal_None) << "the chopper fades out first";
    // The slow motion outlasts the blast and is given back only by the end of the fade-out.
    EXPECT_EQ(app->GetTimeScale(), 0.25f);
    // 100 steps of 0.01 down from 1, held at 0.
    uint32_t uFrames = 0;
    // The frames are counted here by hand, as RunWhile does not tell how many it ran. 1 / 0.01
    // makes 100 steps; up to two more are allowed for rounding and for the frame that changes the
    // state.
    for (; uFrames < 200 && gadget.GetState() == MarshyGadget::kMarshy_Withdraw; ++uFrames) Frame(gadget);
    EXPECT_GE(uFrames, 100u);
    EXPECT_LE(uFrames, 102u);
    EXPECT_EQ(gadget.GetMarshyLive().m_Fade, 0.0f);
    EXPECT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Done);
    // The signal comes with the end of the fade-out, so the turn cannot pass on while the chopper
    // is still in view.
    EXPECT_EQ(ender->GetSignal(), kSignal_Done);
    EXPECT_FALSE(gadget.GetSoldier()->GetLive().m_Visible);
    ExpectNothingHeld(gadget, "after the fade-out");
}

TEST_F(MarshyTest, ACancelWhileAimingWithdrawsWithoutABlast)
{
    MarshyGadget& gadget = MakeMarshy();
    FlyIn(gadget);
    CancelTarget();
    // The helper may need a frame or more to pass the cancel on. Stopping as soon as the aim is
    // left keeps the fade-out whole for the check after it.
    for (int n = 0; n < 3 && gadget.GetState() == MarshyGadget::kMarshy_Aim; ++n) Frame(gadget);
    ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Withdraw);
    RunWhile(gadget, MarshyGadget::kMarshy_Withdraw);
    EXPECT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Done);
    EXPECT_EQ(explosions->GetNumExplosions(), 0u);
    EXPECT_EQ(ender->GetSignal(), kSignal_Done) << "the turn ends after the fade-out";
    // A cancel gives back the camera requests taken on the way in, although no slow motion was
    // ever begun.
    ExpectNothingHeld(gadget, "cancelled");
}

TEST_F(MarshyTest, EveryWayOutOfAUseLeavesTheNormalPaceAndNoRequestOrTrail)
{
    // The ways differ in what is held when they are taken: the approach has its own camera
    // request, the wind-up adds the slow motion and the flight adds the grenade.
    enum Way
    {
        kRecover,
        kResetInWindUp,
        kResetInFlight,
        kTurnEndInFlight,
        kTurnEndInApproach,
    };
    const struct
    {
        const char* name;
        Way way;
    } cases[] = {
        {"a use with uses left", kRecover},
        {"a reset while winding up", kResetInWindUp},
        {"a reset in flight", kResetInFlight},
        {"the turn's end in flight", kTurnEndInFlight},
        {"the turn's end on the approach", kTurnEndInApproach},
    };
    for (const auto& c : cases) {
        // A limit of 2 leaves one use after the throw, which sends the gadget to recover instead
        // of withdrawing and ending the turn.
        MarshyGadget& gadget = MakeMarshy(c.way == kRecover ? "DeploymentLimit = 2;" : "");
        if (c.way == kTurnEndInApproach) {
            Fire(gadget);
            // Taken straight after the press, while the approach camera's request is held and the
            // slow motion has not begun.
            gadget.OnTurnEnding();
        } else {
            FlyIn(gadget);
            Choose(gadget, {60.0f, 20.0f});
            if (c.way == kResetInWindUp) {
                // The reset comes right after the confirmation, when the pace is already slow but
                // nothing has been thrown.
                gadget.Reset();
            } else {
                RunWhile(gadget, MarshyGadget::kMarshy_WindUp);
                ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Flight) << c.name;
                if (c.way == kResetInFlight) gadget.Reset();
                if (c.way == kTurnEndInFlight) gadget.OnTurnEnding();
                if (c.way == kRecover) {
                    RunWhile(gadget, MarshyGadget::kMarshy_Flight);
                    // The flight ends in the detonating state; this one frame makes the blast and
                    // picks the state that follows.
                    Frame(gadget);
                    ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Recover) << c.name;
                    RunWhile(gadget, MarshyGadget::kMarshy_Recover);
                    EXPECT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Done) << c.name;
                    // This way is the first case, so the ender has had no signal from another one.
                    EXPECT_EQ(ender->GetSignal(), kSignal_None) << "a use left: the turn goes on";
                }
            }
        }
        // After a reset or the turn's end no frame is run before this check, so everything has to
        // be given back within that call and not in some later update.
        ExpectNothingHeld(gadget, c.name);
        EXPECT_FALSE(gadget.GetSoldier()->GetLive().m_Visible) << c.name;
    }
}

TEST_F(MarshyTest, WhenTheTurnTimeRunsOutWhileAimingTheGadgetWaits)
{
    MarshyGadget& gadget = MakeMarshy();
    FlyIn(gadget);
    // Marked busy by hand, so that the check below can tell that the gadget itself cleared the
    // mark.
    turn->SetBusy(1);
    turn->SetTurnTime(999);
    // Several frames, to show that the gadget goes on waiting and does not leave the aim a frame
    // late.
    for (int n = 0; n < 5; ++n) Frame(gadget);
    EXPECT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Aim);
    EXPECT_EQ(turn->GetBusy(), 0) << "the deployments-exhausted mark is cleared";
    // The same finished state that makes Choose confirm a point; with the time run out it has to
    // be ignored.
    target->SetState(TargetHelper::kState_Finished);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Aim) << "nor is a choice taken";
}

TEST_F(MarshyTest, TheTracksLoopTurnAroundOrHoldAtTheirEnds)
{
    MarshyGadget& gadget = MakeMarshy();
    Fire(gadget);
    // Half a second at speed 1 moves a track by 0.5. Forward from 0.8 gives 1.3, which a loop
    // wraps to 0.3, a ping-pong holds at 1 while turning around, and a clamp holds at 1 with its
    // direction kept. Backward from 0.2 gives -0.3, wrapped to 0.7 or held at 0.
    const struct
    {
        int32_t mode, direction;
        float time, length, speed;
        uint32_t ms;
        float expected;
        int32_t direction_after;
    } cases[] = {
        {MarshyGadget::kTrack_Loop, MarshyGadget::kForward, 0.8f, 1.0f, 1.0f, 500, 0.3f, MarshyGadget::kForward},
        {MarshyGadget::kTrack_Loop, MarshyGadget::kBackward, 0.2f, 1.0f, 1.0f, 500, 0.7f, MarshyGadget::kBackward},
        {MarshyGadget::kTrack_PingPong, MarshyGadget::kForward, 0.8f, 1.0f, 1.0f, 500, 1.0f, MarshyGadget::kBackward},
        {MarshyGadget::kTrack_PingPong, MarshyGadget::kBackward, 0.2f, 1.0f, 2.0f, 500, 0.0f, MarshyGadget::kForward},
        {MarshyGadget::kTrack_Clamp, MarshyGadget::kForward, 0.8f, 1.0f, 1.0f, 500, 1.0f, MarshyGadget::kForward},
        {MarshyGadget::kTrack_Clamp, MarshyGadget::kBackward, 0.2f, 1.0f, 1.0f, 500, 0.0f, MarshyGadget::kBackward},
        // A stopped track does not wrap.
        {MarshyGadget::kTrack_Loop, MarshyGadget::kForward, 1.5f, 1.0f, 0.0f, 500, 1.5f, MarshyGadget::kForward},
    };
    for (const auto& c : cases) {
        MarshyLive block = gadget.GetMarshyLive();
        // Only the first track is set up and checked; the others keep what the gadget had.
        block.m_TrackAnim[0] = MarshyGadget::kAnim_Idle;
        block.m_TrackPlaying[0] = 1;
        block.m_TrackMode[0] = c.mode;
        block.m_TrackDirection[0] = c.direction;
        block.m_TrackTime[0] = c.time;
        block.m_TrackLength[0] = c.length;
        block.m_TrackSpeed[0] = c.speed;
        // The time passed is taken from this field, so with 10000 here the call below sees exactly
        // the case's milliseconds, whatever the task clock says.
        block.m_LastTrackTime = 10000;
        std::vector<uint8_t> saved = SaveGadget(gadget);
        std::memcpy(saved.data(), &block, sizeof block);
        ASSERT_EQ(gadget.RestoreLiveData(saved.data()), saved.size());
        // Only the tracks are moved: a full frame would also run the state's update, which may
        // start or change tracks.
        gadget.UpdateTracks(10000 + c.ms);
        EXPECT_NEAR(gadget.GetMarshyLive().m_TrackTime[0], c.expected, 1e-5f) << c.mode << " " << c.direction;
        EXPECT_EQ(gadget.GetMarshyLive().m_TrackDirection[0], c.direction_after) << c.mode << " " << c.direction;
    }
}

TEST_F(MarshyTest, TheBlockRestoresToItsOwnBytesAndABadOneResetsTheGadgetAtTheNormalPace)
{
    MarshyGadget& gadget = MakeMarshy();
    // Pins the size of the saved block, so a change to its layout cannot slip by unnoticed.
    EXPECT_EQ(gadget.GetDataSize(), 433u);
    FlyIn(gadget);
    // The wind-up is saved because it holds the slow motion and a camera request, which a bad
    // block must not leave behind.
    Choose(gadget, {60.0f, 20.0f});
    ASSERT_EQ(gadget.GetState(), MarshyGadget::kMarshy_WindUp);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ExpectRoundTrip(gadget, block, asserts);
    EXPECT_EQ(gadget.GetState(), MarshyGadget::kMarshy_WindUp);

    // A NaN passes through ordinary range comparisons without being caught by them, so the
    // soldier's position needs the check for finite values.
    const float fNaN = std::nanf("");
    // One field is made bad in each case, just outside what it may hold: -2 is below the -1 that
    // stands for no activity. The 4 added for the track animation passes over the first entry, so
    // the check has to cover more than track 0.
    const struct
    {
        const char* name;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"state", offsetof(MarshyLive, m_State), 10, "!\"Unknown BombDrop State!\""},
        {"track animation", offsetof(MarshyLive, m_TrackAnim) + 4, 5, "(0 <= nIndex) && (nIndex < size)"},
        {"track mode", offsetof(MarshyLive, m_TrackMode), 3, "(0 <= nIndex) && (nIndex < size)"},
        {"zoom request", offsetof(MarshyLive, m_CamZoomReqId), 20, "m_Ld.m_tCamReqId < kMaxRequests"},
        {"soldier", offsetof(MarshyLive, m_SoldierPosition), std::bit_cast<uint32_t>(fNaN), "_finite(m_Ld.m_Values)"},
        {"activity", offsetof(MarshyLive, m_ActivityId), static_cast<uint32_t>(-2), "m_Ld.m_ActivityId >= -1"},
    };
    for (const auto& c : cases) {
        // The good block itself is left unchanged, so the cases do not add up.
        RestoreChanged(gadget, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.name;
        // A refused block leaves the gadget ready for a new use, not in the wind-up that the rest
        // of the block describes.
        EXPECT_EQ(gadget.GetState(), MarshyGadget::kMarshy_Ready) << c.name;
        // The requests a bad block names may be another's: only the ids are dropped.
        ExpectNothingHeld(gadget, c.name, false);
        // Back to the use for the next case.
        ASSERT_EQ(gadget.RestoreLiveData(block.data()), block.size());
        // The second half of a restore, run once the block's values are in place.
        gadget.OnPostRestore();
        // The bad block before this set the pace to 1. It is slowed again by hand so that the next
        // case has a slow motion to undo; otherwise its check of the pace could pass without the
        // reset doing anything.
        app->SetTimeScale(0.25f);
    }
}

}  // namespace
