// The creature select gadget over the helpers' world (team 1's three creatures, all selectable;
// the holder is creature 2): the deployment at the first press and the completion after the
// release, the wait while jumping, the turn time running out, a reset and the turn's end, and the
// restored block.

#include "HelperTestSupport.h"

#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Gadgets/GrubSelectGadget.h"
#include "Grubs/Gadgets/GrubSelectHelper.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/World/ActivityMan.h"

#include "app/TaskManager.h"

#include <string>
#include <vector>

namespace {

using namespace GadgetTest;

class GrubSelectGadgetTest : public HelperTestBase
{
protected:
    void SetUp() override
    {
        HelperTestBase::SetUp();
        taskMan = new TaskMan();
        taskManager = new TaskManager();
        taskMan->SetTime(1000);
        teams = new TeamLogic();
        teams->Start();
        // All three creatures of team 1 get a turn, which leaves the helper a real choice between
        // them.
        for (int32_t i = 0; i < 3; ++i) teams->SetGrubHasTurn(1, i, true);
        activities = new ActivityMan();
        ender = new BaseTurnEnder();
        turn->SetTurnTime(30000);
        UseSound({{"Fracas/Frontend/FE_HighlightShift"}, {GrubSelectGadget::kSound}});
        helper = &MakeHelper<GrubSelectHelper>();
        // The position given here is the one expected in the completion sound, "at 4 6".
        body = MakeBody(kAS_Circle, {4.0f, 6.0f}, 1.0f);
        asserts.Clear();
    }

    void TearDown() override
    {
        // The gadgets go first, as they hold the helper and copies of the body. The body is
        // released while the base's world still stands, then the managers go in the reverse of the
        // order in which SetUp made them.
        gadgets.clear();
        helpers.clear();
        body.Release();
        ender = nullptr;
        activities = nullptr;
        teams = nullptr;
        taskManager = nullptr;
        taskMan = nullptr;
        HelperTestBase::TearDown();
    }

    GrubSelectGadget& MakeSelect(const std::string& tweaks = "")
    {
        GrubSelectGadget* pGadget = new GrubSelectGadget();
        gadgets.push_back(pGadget);
        // The helper is handed over before Start and Equip. All gadgets of a test share this one
        // helper, so a test that makes several has to end one choice before it opens the next.
        pGadget->SetGrubSelectHelper(helper);
        pGadget->Start();
        AvatarHandle copy;
        copy.Copy(body);
        // Each gadget is equipped with its own copy of the handle, and the fixture keeps body for
        // the next one. The OnCompletion key is what makes a completed gadget show kFlag_Finished,
        // which the tests use to tell completing from merely stopping.
        Equip(*pGadget, Equipment(tweaks + " OnCompletion = \"Deselect\";", "GrubSelect"), kEquip_GrubSelect, copy);
        return *pGadget;
    }

    // One frame of the holder's record; the helper's latches stripped after it.
    GadgetUpdateRecord Step(GrubSelectGadget& gadget, bool bJumping = false, bool bTouching = true)
    {
        GadgetUpdateRecord record;
        record.m_Time = taskMan->GetGameClock();
        record.m_bTouching = bTouching ? 1 : 0;
        record.m_bJumping = bJumping ? 1 : 0;
        record.m_bMayMove = 1;
        gadget.Update(record);
        // The latches are stripped after the update, so a press sent before Step is seen by
        // exactly one frame. The clock then moves on 33 ms, and the caller gets the record as the
        // update left it.
        Send(*helper, "Fire", -1);
        taskMan->SetTime(taskMan->GetGameClock() + 33);
        return record;
    }

    // The first press opens a choice; the frame sees it.
    GadgetUpdateRecord Open(GrubSelectGadget& gadget)
    {
        // Event 13 with the value 1 is the press of the key, and 14 is its release.
        Send(*helper, "Fire", 13, 1.0f);
        return Step(gadget);
    }

    // The confirming press, its frame, the release.
    void Confirm(GrubSelectGadget& gadget, bool bJumping = false, bool bTouching = true)
    {
        // The release is sent after the frame, so the gadget has not seen it when this returns. A
        // caller that expects completion needs one more Step.
        Send(*helper, "Fire", 13, 1.0f);
        Step(gadget, bJumping, bTouching);
        Send(*helper, "Fire", 14);
    }

    QelPtr<TaskMan> taskMan;
    QelPtr<TaskManager> taskManager;
    QelPtr<TeamLogic> teams;
    QelPtr<ActivityMan> activities;
    QelPtr<BaseTurnEnder> ender;
    GrubSelectHelper* helper = nullptr;
    AvatarHandle body;
};

TEST_F(GrubSelectGadgetTest, TheFirstPressCountsTheDeploymentAndTheReleasedChoiceCompletes)
{
    GrubSelectGadget& gadget = MakeSelect();
    EXPECT_EQ(helper->GetState(), GrubSelectHelper::kState_Waiting) << "the helper waits for the first press";
    Step(gadget);
    EXPECT_EQ(gadget.GetState(), GrubSelectGadget::kGrubSelect_Waiting);
    EXPECT_EQ(gadget.GetDeploymentCount(), 0u);

    const GadgetUpdateRecord opened = Open(gadget);
    EXPECT_EQ(gadget.GetState(), GrubSelectGadget::kGrubSelect_Selecting);
    EXPECT_EQ(gadget.GetDeploymentCount(), 1u) << "counted when the choice opens";
    EXPECT_EQ(opened.m_bControllable + opened.m_bCanJump + opened.m_ValueB, 0) << "the holder stands while it chooses";
    EXPECT_EQ(turn->GetClockRunning(), 1);
    EXPECT_EQ(turn->GetActionFlag(1), 1);
    // The sounds of opening the choice are taken away here, so that the last check finds only the
    // completion sound.
    sound->TakeOneShots();

    Confirm(gadget);
    EXPECT_EQ(gadget.GetState(), GrubSelectGadget::kGrubSelect_Selecting) << "until the confirming key is released";
    EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_InUse));
    Step(gadget);
    EXPECT_EQ(gadget.GetState(), GrubSelectGadget::kGrubSelect_Done);
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse)) << "completed";
    EXPECT_TRUE(gadget.HasFlag(BaseGadget::kFlag_Finished)) << "by its completion, deselected";
    EXPECT_EQ(sound->TakeOneShots(), std::vector<std::string>{"once Fracas/Utilities/GrubSelect at 4 6"});
}

TEST_F(GrubSelectGadgetTest, AJumpingHolderWaitsUnlessItMayDeployWhileJumpingOrCanAct)
{
    const struct
    {
        const char* what;
        // The last flag, acting, reaches the record as m_bTouching. Only a holder that jumps, may
        // not deploy while jumping and cannot act is kept waiting; changing one of the three lets
        // the choice complete.
        bool jumping, whileJumping, acting;
        uint32_t state;
    } cases[] = {
        {"standing", false, false, true, GrubSelectGadget::kGrubSelect_Done},
        {"jumping", true, false, false, GrubSelectGadget::kGrubSelect_Selecting},
        {"jumping, allowed while jumping", true, true, false, GrubSelectGadget::kGrubSelect_Done},
        {"jumping, yet able to act", true, false, true, GrubSelectGadget::kGrubSelect_Done},
    };
    for (const auto& c : cases) {
        GrubSelectGadget& gadget = MakeSelect(std::string("CanDeployWhileJumping = ") + (c.whileJumping ? "true;" : "false;"));
        Open(gadget);
        Confirm(gadget, c.jumping, c.acting);
        Step(gadget, c.jumping, c.acting);
        EXPECT_EQ(gadget.GetState(), c.state) << c.what;
        // The second case ends with its choice still open, so the reset frees the shared helper
        // for the gadget of the next case.
        gadget.Reset();
    }
}

TEST_F(GrubSelectGadgetTest, TheTurnTimeRunningOutCompletesAnOpenChoiceAtOnce)
{
    GrubSelectGadget& gadget = MakeSelect();
    Open(gadget);
    // The time left is 999 of the 30000 from SetUp, so it counts as run out before it reaches
    // zero. No confirming press or release is sent, which leaves the time as the only cause of the
    // completion.
    turn->SetTurnTime(999);
    Step(gadget);
    EXPECT_EQ(helper->GetState(), GrubSelectHelper::kState_Choosing) << "the choice is still open";
    EXPECT_EQ(gadget.GetState(), GrubSelectGadget::kGrubSelect_Done);
    EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_InUse));
}

TEST_F(GrubSelectGadgetTest, AResetOrTheTurnsEndStopsTheChoiceWithoutCompleting)
{
    const struct
    {
        const char* what;
        bool turnEnds;
    } cases[] = {
        {"a reset", false},
        {"the turn's end", true},
    };
    for (const auto& c : cases) {
        // The turn ender is shared by the cases, so each starts with its signal cleared; a
        // leftover done signal would stop the choice as soon as it opened.
        ender->Signal(kSignal_None);
        GrubSelectGadget& gadget = MakeSelect();
        Open(gadget);
        // The mark is put to 0 after the choice opens, so that reading 1 below shows that the stop
        // itself set it.
        turn->SetTurnFlag(BaseGadget::kTurnMark_TargetChosen, 0);
        sound->TakeOneShots();
        if (c.turnEnds) {
            // A reset acts within the call, while the turn's end is only a signal that the gadget
            // notices in its next update, hence the extra Step.
            ender->Signal(kSignal_Done);
            Step(gadget);
        } else {
            gadget.Reset();
        }
        // The state is the same done state that a completion leaves. The missing sound and the
        // clear kFlag_Finished show that nothing was completed.
        EXPECT_EQ(gadget.GetState(), GrubSelectGadget::kGrubSelect_Done) << c.what;
        EXPECT_EQ(helper->GetState(), GrubSelectHelper::kState_Idle) << c.what;
        EXPECT_EQ(turn->GetTurnFlag(BaseGadget::kTurnMark_TargetChosen), 1) << c.what;
        EXPECT_TRUE(sound->TakeOneShots().empty()) << c.what << ": no completion sound";
        EXPECT_FALSE(gadget.HasFlag(BaseGadget::kFlag_Finished)) << c.what << ": no completion";
    }
}

TEST_F(GrubSelectGadgetTest, TheRestoredBlockIsCheckedAndSavesAgainAsItCame)
{
    GrubSelectGadget& gadget = MakeSelect();
    // The choice is opened before saving, so that the block holds the selecting state and the
    // copy, made waiting, has to take it from there.
    Open(gadget);
    const std::vector<uint8_t> block = SaveGadget(gadget);
    ASSERT_EQ(block.size(), 221u);
    GrubSelectGadget& copy = MakeSelect();
    ExpectRoundTrip(copy, block, asserts);
    EXPECT_EQ(copy.GetState(), GrubSelectGadget::kGrubSelect_Selecting);

    std::vector<uint8_t> bad = block;
    // The state is at the front of the block, and 3 is no longer below kGrubSelect_Max.
    bad[0] = 3;
    copy.RestoreLiveData(bad.data());
    // Clearing between the two calls shows that the report comes from OnPostRestore and not from
    // RestoreLiveData. The bad state then becomes done, so no choice is resumed from it.
    asserts.Clear();
    copy.OnPostRestore();
    EXPECT_TRUE(asserts.Saw("m_State < kGrubSelect_Max"));
    EXPECT_EQ(copy.GetState(), GrubSelectGadget::kGrubSelect_Done);
}

}  // namespace
