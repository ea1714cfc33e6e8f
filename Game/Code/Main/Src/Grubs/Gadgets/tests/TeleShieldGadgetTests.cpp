// The tele-shield over a round of real creatures (team 0's creatures 0, the holder, and 1; team
// 1's 2 and 3): the choice among the team in play, the refusal of a shielded creature, the shield
// and the hand-over of the turn with its timing, the ways a choice is given up, and the restored
// block.

#include "TeamUtilityTestSupport.h"

#include "Grubs/Gadgets/TeleShieldGadget.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

// SetUpWorld leaves the gadget equipped, in Ready and with the controls handed over, so a test can
// begin with input. The empty tweaks name no DeploymentLimit, so Load adds a limit of 1.
class TeleShieldTest : public TeamUtilityTest<TeleShieldGadget>
{
protected:
    void SetUp() override
    {
        SetUpWorld(kEquip_Teleshield, "",
                   {{"Fracas/HUD/WP_Reject"},
                    {TeleShieldGadget::kHighlightSound},
                    {TeleShieldGadget::kSelectSound},
                    {TeleShieldGadget::kTeleportSound},
                    {TeleShieldGadget::kPlaceSound}});
    }

    const TeleShieldLive& Live() const { return gadget->GetTeleShieldLive(); }

    // Fire in Ready: the choice opens on the holder.
    void Open()
    {
        // Press and release both arrive before the frame; the press is latched, so the Update in
        // Frame still sees it.
        Tap("Fire");
        Frame();
        // A failed ASSERT leaves Open but not the test that called it.
        ASSERT_EQ(gadget->GetState(), TeleShieldGadget::kTeleShield_Choosing);
    }
};

TEST_F(TeleShieldTest, TheChoiceStepsThroughTheTeamInPlayAndRefusesAShieldedCreature)
{
    EXPECT_EQ(gadget->GetState(), TeleShieldGadget::kTeleShield_Ready);
    EXPECT_EQ(Live().m_ChosenGrub, 0) << "the holder first";
    Open();
    EXPECT_EQ(Live().m_bChoiceValid, 1) << "the holder may shield itself";
    EXPECT_EQ(activities->GetActivityCount(), 1u) << "the choice keeps the world busy";
    // Both flags at once: 1 + 1 = 2.
    EXPECT_EQ(turn->GetActionFlag(0) + turn->GetActionFlag(1), 2) << "acted";
    // Throws away the sounds of the opening, so the next check sees those of the step alone.
    OneShots();

    // Frozen is how a shielded creature shows. The choice may still rest on it, but it is marked
    // as not valid.
    Creature(1).SetFrozen(true);
    Tap("FuseNext");
    Frame();
    EXPECT_EQ(Live().m_ChosenGrub, 1);
    EXPECT_EQ(Live().m_bChoiceValid, 0) << "shielded already";
    EXPECT_FLOAT_EQ(Live().m_fTargetX, 60.0f);
    EXPECT_EQ(OneShots(), std::vector<std::string>{"once Fracas/Frontend/FE_HighlightShift at 60 60"});
    Tap("Fire");
    Frame();
    EXPECT_EQ(gadget->GetState(), TeleShieldGadget::kTeleShield_Choosing) << "refused";
    EXPECT_EQ(gadget->GetDeploymentCount(), 0u);
    const std::vector<std::string> refused = OneShots();
    ASSERT_EQ(refused.size(), 1u);
    // Tests the start of the text, so where the sound was played is left open.
    EXPECT_EQ(refused[0].rfind("once Fracas/HUD/WP_Reject", 0), 0u) << refused[0];

    Tap("FuseNext");
    Frame();
    EXPECT_EQ(Live().m_ChosenGrub, 0) << "round the team again, never to the other team";
    teams->SetGrubAlive(0, 1, false);
    Tap("FuseNext");
    Frame();
    EXPECT_EQ(Live().m_ChosenGrub, 0) << "no other creature in play: the choice stays";
}

TEST_F(TeleShieldTest, AValidFireShieldsTheChosenCreatureAndHandsItTheTurn)
{
    Open();
    Tap("FuseNext");
    Frame();
    ASSERT_EQ(Live().m_ChosenGrub, 1);
    OneShots();
    Tap("Fire");
    Frame();
    EXPECT_EQ(gadget->GetState(), TeleShieldGadget::kTeleShield_Placing);
    EXPECT_EQ(gadget->GetDeploymentCount(), 1u);
    // The turn passes in the frame of Fire itself, well before the shield: creature 1 is already
    // active while it is still unfrozen.
    EXPECT_EQ(turn->GetCurrentGrub(), 1u);
    EXPECT_TRUE(Creature(1).IsActive());
    EXPECT_FALSE(Creature(0).IsActive());
    EXPECT_FALSE(Creature(1).IsFrozen()) << "not before the shielding step";

    // From Fire: the shield flares 500 ms, holds 1000 ms, and each immediate state takes a frame.
    const uint32_t uTaken = 33 + FramesUntil(TeleShieldGadget::kTeleShield_Finish);
    // Time moves in steps of 33 ms, so a wait ends on a whole frame: 500 ms takes 16 frames, or
    // 528 ms. The bounds come to 1632 and 1731 ms. A gadget that is stuck runs through the 200
    // frames of FramesUntil, 6600 ms, and fails the upper one.
    EXPECT_GE(uTaken, 1500u + 4 * 33u);
    EXPECT_LE(uTaken, 1500u + 7 * 33u);
    EXPECT_TRUE(Creature(1).IsFrozen());
    EXPECT_FALSE(Creature(0).IsFrozen());
    Frame();
    EXPECT_EQ(gadget->GetState(), TeleShieldGadget::kTeleShield_Idle) << "its one deployment used";
    EXPECT_FALSE(gadget->HasFlag(BaseGadget::kFlag_InUse)) << "completed";
    EXPECT_EQ(activities->GetActivityCount(), 0u);
    EXPECT_FALSE(asserts.Saw("XSUCCEEDED(Result)")) << "every key read";
}

TEST_F(TeleShieldTest, WithADeploymentLeftTheGadgetIsReadyAgainInTheTurn)
{
    // Reset comes before Load, which clears the tweak cache and replaces the tree the gadget was
    // equipped from.
    gadget->Reset();
    Load("DeploymentLimit = 2;");
    Equip();
    Open();
    // Fires on the first choice, so the holder shields itself and the turn stays with creature 0.
    Tap("Fire");
    Frame();
    FramesUntil(TeleShieldGadget::kTeleShield_Finish);
    Frame();
    // One of two deployments is used, so Finish leads back to Ready and the gadget stays in use,
    // where a limit of 1 led to Idle.
    EXPECT_EQ(gadget->GetState(), TeleShieldGadget::kTeleShield_Ready);
    EXPECT_TRUE(gadget->HasFlag(BaseGadget::kFlag_InUse));
}

TEST_F(TeleShieldTest, AChoiceIsGivenUpWithoutADeployment)
{
    enum Way { kTimeUp, kStopFlag, kTurnEnding, kReset };
    const struct
    {
        const char* what;
        Way way;
    } cases[] = {
        {"the turn time used up", kTimeUp},
        {"the stop flag", kStopFlag},
        {"the turn ending", kTurnEnding},
        {"a reset", kReset},
    };
    for (const auto& c : cases) {
        // Each case starts afresh: the turn time and the stop flag are put back because earlier
        // cases change them.
        gadget->Reset();
        turn->SetTurnTime(30000);
        turn->SetDamaged(0, 0);
        Equip();
        Open();
        switch (c.way) {
        case kTimeUp: turn->SetTurnTime(0); break;
        case kStopFlag: turn->SetDamaged(0, 1); break;
        case kTurnEnding: gadget->OnTurnEnding(); break;
        case kReset: gadget->Reset(); break;
        }
        // A single frame has to be enough to give the choice up, and to end the activity that kept
        // the world busy.
        Frame();
        EXPECT_EQ(gadget->GetState(), TeleShieldGadget::kTeleShield_Idle) << c.what;
        EXPECT_EQ(gadget->GetDeploymentCount(), 0u) << c.what;
        EXPECT_EQ(activities->GetActivityCount(), 0u) << c.what;
        EXPECT_FALSE(Creature(0).IsFrozen()) << c.what;
    }
}

TEST_F(TeleShieldTest, EquipPanelIsNotListenedToUntilTheRecordIsReset)
{
    Tap("EquipPanel");
    Frame();
    EXPECT_EQ(gadget->GetState(), TeleShieldGadget::kTeleShield_Ready) << "switched off with the controls";
    // Kind -2 resets the input record, and with it the switching off that came with
    // ReleaseControls; the same tap is heard from then on.
    Send("EquipPanel", -2);
    Tap("EquipPanel");
    Frame();
    EXPECT_EQ(gadget->GetState(), TeleShieldGadget::kTeleShield_Idle) << "the panel takes over";
    EXPECT_EQ(gadget->GetDeploymentCount(), 0u);
}

TEST_F(TeleShieldTest, TheBlockIs265BytesAndARestoredOneCarriesOn)
{
    EXPECT_EQ(gadget->GetDataSize(), 265u);
    Open();
    Tap("Fire");
    Frame();
    // One frame beyond Fire, so the block is taken in the middle of a use and not at rest.
    Frame();
    const std::vector<uint8_t> block = Block(*gadget);
    // The OR is 0 just when all three bytes are.
    EXPECT_EQ(block[49] | block[50] | block[51], 0) << "zero padding";

    // Started but never equipped, so what it shows after the restore comes from the block.
    QelPtr<TeleShieldGadget> copy = new TeleShieldGadget();
    copy->Start();
    ExpectRoundTrip(*copy, block, asserts);
    EXPECT_EQ(copy->GetState(), gadget->GetState());
    EXPECT_EQ(copy->GetTeleShieldLive().m_ChosenGrub, 0);

    const float fNaN = std::nanf("");
    // Each case writes four bytes over a fresh copy of the block, since RestoreChanged takes it by
    // value. 0xFFFFFFFE reads as -2 in a signed field, one below the -1 that stands for no
    // activity.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* report;
    } cases[] = {
        {"a state of 10", 0, 10u, "m_Ld.m_State < kTeleShieldState_Max"},
        {"a chosen creature of 16", 36, 16u, "GrubIndex < kMaxGrubsPerRound"},
        {"an activity of -2", 28, 0xFFFFFFFEu, "m_Ld.m_ActivityId >= -1"},
    };
    for (const auto& c : cases) {
        asserts.Clear();
        RestoreChanged(*copy, block, c.offset, c.value);
        EXPECT_TRUE(asserts.Saw(c.report)) << c.what;
        // One bad field is enough to drop the whole use: the state goes to Idle and the choice to
        // -1, even if the field at fault was the activity.
        EXPECT_EQ(copy->GetState(), TeleShieldGadget::kTeleShield_Idle) << c.what;
        EXPECT_EQ(copy->GetTeleShieldLive().m_ChosenGrub, -1) << c.what;
    }
    asserts.Clear();
    // Offset 40 is the x of the target position. A NaN there is reported and replaced by a finite
    // number.
    RestoreChanged(*copy, block, 40, fNaN);
    EXPECT_TRUE(asserts.Saw("_finite(m_Ld.m_TargetPos)"));
    EXPECT_TRUE(std::isfinite(copy->GetTeleShieldLive().m_fTargetX));
    // TearDown resets the fixture's gadget but knows nothing of this copy, so it is reset here
    // while the world still stands.
    copy->Reset();
}

}  // namespace
