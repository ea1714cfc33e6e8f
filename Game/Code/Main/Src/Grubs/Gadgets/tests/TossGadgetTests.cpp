// The toss: the launch delay, the launch record and its mode bytes, a refused placement, the way
// from one toss to the next or to completion, a chained toss, and the saved block.

#include "TossTestSupport.h"

#include "Grubs/Flow/BaseTurnEnder.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

using TossGadgetTest = TossTestBase;

// Drives a toss gadget one update at a time and compares its state, timers, launch records and
// turn marks with worked values. The update after a Fire press enters kTossing, a later one
// launches and enters kTossed, and the next chooses between resetting for another toss and
// completing. The payload is a probe whose records outlive a single gadget, so the tests that
// launch in a loop clear them before each case. State is read between updates, so the number of
// Frame calls before a check is part of what is tested.
TEST_F(TossGadgetTest, TheLaunchDelayCountsDownAndTheTossGoesWhenItIsOver)
{
    const struct
    {
        const char* delay;
        // The tweak is in seconds and the timer in milliseconds: 0.1 becomes 100, then 33 less an
        // update gives 67, 34 and 1. The last step has less than a frame left and must stop at 0,
        // the value that launches.
        std::vector<uint32_t> timers;  // after the press's update, then after each update until the launch
    } cases[] = {
        {"0.1", {100, 67, 34, 1, 0}},  // the fourth update after the press
        {"0", {0, 0}},                 // the next update
        {"-2", {0, 0}},                // a delay that is no positive number is none
    };
    for (const auto& c : cases) {
        LaunchProbePayload::Records().clear();
        auto& gadget = MakeToss<TossGadget>(std::string("LaunchDelay = ") + c.delay + ";");
        PressFire(gadget);
        Frame(gadget);
        ASSERT_EQ(gadget.GetState(), TossGadget::kTossing) << c.delay;
        for (size_t i = 0; i < c.timers.size(); ++i) {
            // Index 0 stands for the press's own update, already run above. Even with no delay
            // that update must not launch; the launch comes with the next one.
            if (i > 0) Frame(gadget);
            EXPECT_EQ(gadget.GetLaunchTimer(), c.timers[i]) << c.delay << " update " << i;
            const bool bLast = i + 1 == c.timers.size();
            EXPECT_EQ(Launches().size(), bLast ? 1u : 0u) << c.delay << " update " << i;
        }
        EXPECT_EQ(gadget.GetState(), TossGadget::kTossed) << c.delay;
        EXPECT_EQ(gadget.GetDeploymentCount(), 1u) << c.delay;
    }
}

TEST_F(TossGadgetTest, TurningRoundDuringTheDelayTossesAtOnceOnTheSideOfThePress)
{
    // Five seconds is far more than the three updates below take, so the countdown cannot be what
    // launches.
    auto& gadget = MakeToss<TossGadget>("LaunchDelay = 5; InitialForwardsSpeed = 4;");
    AimAt(90);
    PressFire(gadget);
    Frame(gadget, 1);
    Frame(gadget, 1);
    EXPECT_TRUE(Launches().empty()) << "the delay runs";
    Frame(gadget, 0);
    ASSERT_EQ(Launches().size(), 1u) << "the turn launches at once";
    // The launching update came in with facing 0, yet the record keeps facing 1, the muzzle on the
    // right and +4. Reading the current facing at launch would mirror all three.
    const PayloadParams& p = Launches()[0];
    EXPECT_EQ(p.m_Facing, 1);
    EXPECT_EQ(p.m_Position.x, kHolderAt.x + kMuzzle.x);
    EXPECT_EQ(p.m_Velocity.x, 4.0f);
}

TEST_F(TossGadgetTest, TheLaunchRecordCarriesThePointTheSpeedAndTheModeBytes)
{
    const struct
    {
        int32_t equip, facing;
        bool mode;
        float speed;
        // The dynamite's direction is the unit vector from the body at (40, 20) to the muzzle at
        // (43, 21): (3, 1) over the root of 10 is (0.948683, 0.316228). Facing 0 turns the sign of
        // x alone.
        XVector2f position, velocity, direction, orientation;
    } cases[] = {
        // The muzzle of the cache, mirrored for facing 0; the level aim's orientation.
        {kEquip_Dynamite, 1, true, 6.0f, {43.0f, 21.0f}, {6.0f, 0.0f}, {0.948683f, 0.316228f}, {1.0f, 0.0f}},
        {kEquip_Dynamite, 0, false, 6.0f, {37.0f, 21.0f}, {-6.0f, 0.0f}, {-0.948683f, 0.316228f}, {-1.0f, 0.0f}},
        // From the body's centre: the velocity's direction, and straight down without a speed.
        {kEquip_Grenade, 1, true, 5.0f, {40.0f, 20.0f}, {5.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}},
        {kEquip_Grenade, 1, false, 0.0f, {40.0f, 20.0f}, {0.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        LaunchProbePayload::Records().clear();
        auto& gadget = MakeToss<TossGadget>("InitialForwardsSpeed = " + std::to_string(c.speed) + ";", c.equip);
        AimAt(90);
        gadget.SetMode(c.mode);
        // Draw one number, then seed again with the same value, so that the launch draws that very
        // number. A further logical draw between the press and the launch would shift the stream
        // and fail the seed check.
        taskManager->SeedLogicalRandom(kSeed);
        const uint32_t uSeed = taskManager->LogicalRandom();
        taskManager->SeedLogicalRandom(kSeed);
        PressFire(gadget);
        Frame(gadget, c.facing);
        // Read between the two updates, because the record must hold the clock as it stands when
        // the launching update begins.
        const uint32_t uLaunchTime = taskMan->GetGameClock();
        Frame(gadget, c.facing);
        ASSERT_EQ(Launches().size(), 1u) << c.equip << " facing " << c.facing;
        const PayloadParams& p = Launches()[0];
        EXPECT_NEAR(p.m_Position.x, c.position.x, 1e-5f);
        EXPECT_NEAR(p.m_Position.y, c.position.y, 1e-5f);
        EXPECT_EQ(p.m_Velocity.x, c.velocity.x);
        EXPECT_EQ(p.m_Velocity.y, c.velocity.y);
        EXPECT_NEAR(p.m_Direction.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(p.m_Direction.y, c.direction.y, 1e-5f);
        EXPECT_NEAR(p.m_Orientation[0], c.orientation.x, 1e-5f);
        EXPECT_NEAR(p.m_Orientation[1], c.orientation.y, 1e-5f);
        EXPECT_EQ(p.m_Facing, c.facing);
        EXPECT_EQ(p.m_Seed, uSeed) << "the payload's seed is the stream's next number";
        EXPECT_EQ(p.m_LaunchTime, uLaunchTime);
        EXPECT_EQ(p.m_Fuse, 3000);
        EXPECT_EQ(p.m_OwnerTeam, 0);
        EXPECT_EQ(p.m_OwnerGrub, 0);
        EXPECT_EQ(p.m_PayloadIndex, 0u);
        EXPECT_EQ(p.m_StoryID, gadget.GetLive().m_StoryId);
        EXPECT_EQ(p.m_pWatcher, &gadget.GetWatcher());
        // One mode sets three bytes, with the lucky one inverted: mode true gives attract 1, lucky
        // 0, kind 1, and mode false gives 0, 1, 0.
        const uint8_t uMode = c.mode ? 1 : 0;
        EXPECT_EQ(p.m_bAttract, uMode) << "mode";
        EXPECT_EQ(p.m_bLucky, uMode ^ 1) << "not mode";
        EXPECT_EQ(p.m_KindByte, uMode) << "mode";
        EXPECT_EQ(gadget.GetLive().m_PayloadsLaunched, 1u) << "the watcher heard of the launch";
    }
}

TEST_F(TossGadgetTest, ARefusedPlacementRejectsWithoutADeploymentAndTheNextPressTriesAgain)
{
    UseSound({{TossGadget::kRejectSound}});
    holder.SetPosition({40.0f, 4.0f});  // in the ground
    auto& gadget = MakeToss<TossGadget>("", kEquip_Dynamite, "CheckForPlacementInLandscape = true;");
    // Stopped beforehand, so that the 1 checked below can come only from the refused toss.
    turn->SetClockRunning(0);
    PressFire(gadget);
    Frame(gadget);
    // The first update accepts the press; this one tests the placement and refuses it. The gadget
    // goes straight back to kReady, and the deployment is not spent.
    Frame(gadget);
    EXPECT_TRUE(Launches().empty());
    EXPECT_EQ(gadget.GetState(), TossGadget::kReady);
    EXPECT_EQ(gadget.GetDeploymentCount(), 0u);
    EXPECT_EQ(turn->GetTurnFlag(BaseGadget::kTurnMark_TargetChosen), 1u) << "the target-chosen mark";
    EXPECT_EQ(turn->GetClockRunning(), 1u) << "the use-complete mark";
    EXPECT_NE(sound->Newest(TossGadget::kRejectSound), nullptr);

    PressFire(gadget);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), TossGadget::kTossing) << "a new press at once";
}

TEST_F(TossGadgetTest, ATossWaitsTheResetDelayWhileDeploymentsAreLeftAndCompletesAfterTheLast)
{
    // With a limit of 2 the same gadget shows both ways out of kTossed: the first toss leads to
    // kResetting, the second to kCompleting.
    auto& gadget = MakeToss<TossGadget>("DeploymentLimit = 2; ResetDelay = 0.1;");
    PressFire(gadget);
    Frame(gadget);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), TossGadget::kTossed);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), TossGadget::kResetting);
    // The update that enters kResetting sets the full 100 and takes nothing off yet. Three more
    // leave 67, 34 and 1, and the fourth ends the wait.
    EXPECT_EQ(gadget.GetResetTimer(), 100u);
    for (uint32_t uLeft : {67u, 34u, 1u}) {
        Frame(gadget);
        EXPECT_EQ(gadget.GetResetTimer(), uLeft);
    }
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), TossGadget::kReady);
    EXPECT_EQ(turn->GetRetreatAsked(), 0u) << "no completion yet";

    PressFire(gadget);
    // One state an update, with no reset wait after the last deployment. The retreat is asked for
    // once over both tosses.
    for (uint32_t uState : {TossGadget::kTossing, TossGadget::kTossed, TossGadget::kCompleting, TossGadget::kDone}) {
        Frame(gadget);
        EXPECT_EQ(gadget.GetState(), uState);
    }
    EXPECT_EQ(gadget.GetDeploymentCount(), 2u);
    EXPECT_EQ(Launches().size(), 2u);
    EXPECT_EQ(turn->GetRetreatAsked(), 1u) << "the last toss completes the use";
}

TEST_F(TossGadgetTest, TheTurnsEndCompletesATossWithDeploymentsLeftAndEndsAReadyGadget)
{
    auto& gadget = MakeToss<TossGadget>("DeploymentLimit = 3;");
    gadget.OnTurnEnding();
    EXPECT_EQ(gadget.GetState(), TossGadget::kDone) << "ready when the turn ends";

    auto& other = MakeToss<TossGadget>("DeploymentLimit = 3;");
    PressFire(other);
    Frame(other);
    // Ending the turn sends a ready gadget to kDone, but must not cut off a toss whose press was
    // already taken: its payload still launches in the next update.
    other.OnTurnEnding();
    EXPECT_EQ(other.GetState(), TossGadget::kTossing) << "a toss under way goes on";
    Frame(other);
    // Signalled after the launch, while the gadget is in kTossed. Two of the three deployments are
    // left, so without the signal it would go on to kResetting.
    ender->Signal(kSignal_Done);
    Frame(other);
    EXPECT_EQ(other.GetState(), TossGadget::kCompleting) << "no further toss after the turn's verdict";
}

TEST_F(TossGadgetTest, AChainedTossFiresOnAltFireAndShowsTheGadgetIconWhileReady)
{
    HudMan& hud = UseHud();
    auto& gadget = MakeToss<ChainedToss>("");
    // ChainedToss makes SetFlag public for this call. The flag goes on before the first update,
    // since it changes both the button that fires and the icon shown while ready.
    gadget.SetFlag(BaseGadget::kFlag_Chained);
    gadget.ReleaseControls();
    Frame(gadget);
    EXPECT_TRUE(hud.IsComponentEnabled(kHudComponent_GadgetIcon)) << "the icon while ready";
    PressFire(gadget);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), TossGadget::kReady) << "Fire is not the chained gadget's";
    gadget.HandleInput(15, Channel("AltFire"), 1.0f);
    Frame(gadget);
    EXPECT_EQ(gadget.GetState(), TossGadget::kTossing);
    EXPECT_FALSE(hud.IsComponentEnabled(kHudComponent_GadgetIcon)) << "the press hides the icon";
}

TEST_F(TossGadgetTest, ASavedBlockRestoresToTheSameBytesAndABadOneIsReset)
{
    // A one-second delay keeps the gadget in kTossing after the press's update, so the saved block
    // holds a toss under way and not just default values.
    auto& gadget = MakeToss<TossGadget>("LaunchDelay = 1;");
    ASSERT_EQ(gadget.GetDataSize(), 241u);
    PressFire(gadget);
    Frame(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    // The flag at offset 4 is one byte in a slot of four. Stray values in the other three would
    // make equal states save as different blocks.
    EXPECT_EQ(block[4 + 1] | block[4 + 2] | block[4 + 3], 0) << "a flag's slot is zero after its byte";
    // The same object under a second name: Reset wipes it, so the state found after the round trip
    // must come from the block.
    TossGadget& copy = gadget;
    copy.Reset();
    ExpectRoundTrip(copy, block, asserts);
    EXPECT_EQ(copy.GetState(), TossGadget::kTossing);

    const struct
    {
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {0, 6, "TossState < kState_Max"},
        {12, 2, "the toss flags are 0 or 1"},
    };
    for (const auto& c : cases) {
        RestoreChanged(copy, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.report;
        // The good block holds kTossing. Finding kReady even when just the flag at offset 12 is
        // bad shows that one bad field discards the whole block.
        EXPECT_EQ(copy.GetState(), TossGadget::kReady) << c.report;
        EXPECT_FALSE(copy.CanToss()) << c.report;
    }
}

}  // namespace
