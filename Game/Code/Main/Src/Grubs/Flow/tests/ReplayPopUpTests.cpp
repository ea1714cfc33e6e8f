// The replay pop-up over a recorded turn of a small test world: the clock it holds, the fades and
// the menu lock around the playback, the kept game state coming back, restart, skip and back,
// and a run with nothing to play.

#include "ReplayTestSupport.h"

#include "Grubs/Flow/InGameHelper.h"
#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/Flow/ReplayPopUp.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiHash.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

uint32_t g_uPopUpNow = 0;
uint32_t PopUpTestClock()
{
    return g_uPopUpNow;
}

// One pass of the pop-up's log: the step it ended in, the game clock and the menu lock.
struct PopUpPass
{
    char cStep;
    uint32_t uClock;
    int32_t nLock;
};

// The replay tests' world with a fade manager on a clock that moves 33 ms a pass.
class ReplayPopUpTest : public FlowTest::ReplayWorldTest
{
protected:
    void SetUp() override
    {
        ReplayWorldTest::SetUp();
        world = new ::FlowTest::ReplayWorld(peep);
        taskMan->AddChild(root, world);
        g_uPopUpNow = 0;
        m_pfnOldClock = FadeMan::SetClock(&PopUpTestClock);
        fade = new FadeMan();
        g_InGameMenuLock = 0;
    }

    void TearDown() override
    {
        fade = nullptr;
        FadeMan::SetClock(m_pfnOldClock);
        world = nullptr;
        g_InGameMenuLock = 0;
        ReplayWorldTest::TearDown();
    }

    // A pass of the frame: the fade's real time and its update, then the logical pass.
    PopUpPass Pass()
    {
        g_uPopUpNow += 33;
        fade->GraphicalUpdate(0);
        taskMan->LogicalUpdate(0);
        return {ReplayPopUpGetStep(), taskMan->GetGameClock(), g_InGameMenuLock};
    }

    // Passes until the pop-up is in the step (or idle, for 0); every pass is logged.
    void PassUntil(char cStep, uint32_t uLimit = 400)
    {
        for (uint32_t i = 0; i < uLimit && ReplayPopUpGetStep() != cStep; ++i) passes.push_back(Pass());
        ASSERT_EQ(ReplayPopUpGetStep(), cStep);
    }

    // Records a turn of scripted stick values; answers the world's sum at its end.
    uint32_t RecordTurn()
    {
        Run(1);
        EXPECT_EQ(replay->Begin(ReplayMan::kMode_Record), S_OK);
        Run(1);
        for (float fValue : {0.5f, 1.0f, 0.0f, 0.25f, 0.75f}) {
            stick->SetValue(0, fValue);
            Run(1);
        }
        replay->End();
        return world->Sum();
    }

    // The pop-up screen's event for the button of that name.
    static bool Press(const char* pszButton)
    {
        Gui::BaseItemImpl button;
        button.SetId(Gui::Hash::Of(pszButton));
        Gui::ItemEventImpl event(InGameMenu::kEvent_ButtonPressed, &button);
        return ReplayPopUpHandler(nullptr, &event);
    }

    // Every pass from the first in the step to the last in the other: the clock did not move.
    void ExpectClockStands(char cFrom, char cTo) const
    {
        bool bIn = false;
        uint32_t uClock = 0;
        for (const PopUpPass& pass : passes) {
            if (pass.cStep == cFrom && !bIn) {
                bIn = true;
                uClock = pass.uClock;
            }
            if (!bIn) continue;
            EXPECT_EQ(pass.uClock, uClock) << "in step " << pass.cStep;
            if (pass.cStep == cTo) return;
        }
        ADD_FAILURE() << "no passes from " << cFrom << " to " << cTo;
    }

    QelPtr<::FlowTest::ReplayWorld> world;
    QelPtr<FadeMan> fade;
    std::vector<PopUpPass> passes;

private:
    FadeMan::Clock m_pfnOldClock = nullptr;
};

TEST_F(ReplayPopUpTest, ARunHoldsTheClockAroundThePlaybackAndBringsTheGameStateBack)
{
    const uint32_t uRecorded = RecordTurn();
    Run(4);  // the match moves on before the pop-up opens
    const uint32_t uBefore = world->Sum();
    const uint32_t uClockBefore = taskMan->GetGameClock();

    ReplayPopUpStart(peep);
    EXPECT_TRUE(ReplayPopUpIsActive());
    EXPECT_TRUE(ReplayPopUpIsClockHeld());
    passes.push_back(Pass());
    EXPECT_EQ(passes.back().uClock, uClockBefore) << "the clock stands from the start";
    EXPECT_EQ(passes.back().nLock, 1) << "the fade out locks the menu";
    EXPECT_EQ(std::string(fade->GetShapeLayers().CStr()), "PostProcess:Fade");
    EXPECT_EQ(fade->GetDuration(), 500u);
    EXPECT_EQ(fade->GetCurrentColour().a, 0.0f) << "from clear";

    PassUntil('C');  // the fade is over and the playback began (its snapshot restored)
    EXPECT_TRUE(replay->IsPlayingBack());
    EXPECT_TRUE(IsTempUserTokenValid());
    PassUntil('D');
    EXPECT_EQ(std::string(fade->GetShapeLayers().CStr()), "PostProcess:Popup1");
    PassUntil('G');
    ExpectClockStands('C', 'F');
    EXPECT_EQ(std::count_if(passes.begin(), passes.end(), [](const PopUpPass& pass) { return pass.cStep == 'E'; }), 16)
        << "the settling wait counts logical passes, not wall-clock time";
    EXPECT_FALSE(ReplayPopUpIsClockHeld());
    EXPECT_EQ(g_InGameMenuLock, 0);

    // The turn plays again from its recorded input (its first pass ran with step F); then the
    // turn logic ends the playback.
    const uint32_t uPlayStart = taskMan->GetGameClock();
    for (int i = 0; i < 4; ++i) passes.push_back(Pass());
    EXPECT_EQ(taskMan->GetGameClock(), uPlayStart + 4 * 33) << "the clock runs while the replay plays";
    EXPECT_EQ(world->Sum(), uRecorded);
    replay->End();
    PassUntil('J');
    EXPECT_EQ(g_InGameMenuLock, 1);
    PassUntil('K');
    ExpectClockStands('H', 'J');
    EXPECT_EQ(world->Sum(), uBefore) << "the game state the pop-up kept is back";
    EXPECT_EQ(taskMan->GetGameClock(), uClockBefore);
    PassUntil(0);
    EXPECT_FALSE(ReplayPopUpIsActive());
    EXPECT_FALSE(ReplayPopUpIsClockHeld());
    EXPECT_FALSE(IsTempUserTokenValid());
    EXPECT_EQ(g_InGameMenuLock, 0);
    EXPECT_TRUE(fade->IsFadeFinished());
    EXPECT_LT(fade->GetCurrentColour().a, 0.01f) << "faded in";

    // The lock rose and fell once per fade.
    int nRises = 0;
    for (size_t i = 1; i < passes.size(); ++i) nRises += passes[i].nLock > passes[i - 1].nLock ? 1 : 0;
    EXPECT_EQ(nRises + (passes.front().nLock > 0 ? 1 : 0), 2);
}

TEST_F(ReplayPopUpTest, RestartPlaysAgainWithoutTheKeptStateAndBackSkips)
{
    const uint32_t uRecorded = RecordTurn();
    Run(3);
    const uint32_t uBefore = world->Sum();
    ReplayPopUpStart(peep);
    PassUntil('G');
    for (int i = 0; i < 4; ++i) Pass();
    EXPECT_EQ(world->Sum(), uRecorded);

    EXPECT_TRUE(Press("ReplayReStart"));
    EXPECT_TRUE(ReplayPopUpIsClockHeld()) << "a stop holds the clock";
    PassUntil('I');
    passes.push_back(Pass());
    EXPECT_EQ(passes.back().cStep, 'B') << "restart goes back to the playback, not to the kept state";
    PassUntil('G');
    for (int i = 0; i < 4; ++i) Pass();
    EXPECT_EQ(world->Sum(), uRecorded) << "the turn plays again from its own start";

    Gui::BaseEventImpl back(InGameMenu::kEvent_Back);
    EXPECT_TRUE(ReplayPopUpHandler(nullptr, &back));
    PassUntil('I');
    passes.push_back(Pass());
    EXPECT_EQ(passes.back().cStep, 'J') << "back skips";
    PassUntil('K');
    EXPECT_EQ(world->Sum(), uBefore);
    PassUntil(0);
    EXPECT_EQ(g_InGameMenuLock, 0);

    // Saving is taken without effect; other buttons are not the pop-up's.
    EXPECT_TRUE(Press("ReplaySave"));
    EXPECT_FALSE(Press("SomethingElse"));
}

TEST_F(ReplayPopUpTest, WithoutAReplayManagerARunFadesStraightBack)
{
    replay = nullptr;
    const uint32_t uBefore = world->Sum();
    ReplayPopUpStart(peep);
    {
        QelAssertCapture asserts;
        ReplayPopUpStart(peep);
        EXPECT_TRUE(asserts.Saw("g_pump == 0"));
    }
    PassUntil('K');
    EXPECT_EQ(world->Sum(), uBefore);
    PassUntil(0);
    EXPECT_FALSE(ReplayPopUpIsClockHeld());
    EXPECT_EQ(g_InGameMenuLock, 0);

    QelAssertCapture asserts;
    EXPECT_EQ(GetTempUserToken(), kInvalidPeep);
    EXPECT_TRUE(asserts.Saw("g_TempUserToken.IsValid()"));
}

}  // namespace
