/*
 * Drives the application's loop against fakes and compares the calls they record, so both the
 * order of a pass and its step are checked as text. Tick turns elapsed time into a step, updates,
 * pumps messages, applies pending display changes, then renders or skips. StartApp leaves the log
 * empty, and a test that looks at a later pass clears it first. Messages arrive by post, by send
 * or through HandleMessage, and Run repeats passes until Quit or a message stops it.
 */
#include "app/tests/AppTestSupport.h"

#include "app/ApplicationMessages.h"

#include "app/tests/FakeCaptureLink.h"

#include "XBase/DebugTextWriter.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/XTextStream.h"

#include <cfenv>
#include <cstring>

namespace QelTest {
namespace {

using Log = std::vector<std::string>;
using QelHelp::Qel3dAppBase;

// With no fixed step the elapsed time is cut to 150. A nonzero fixed step replaces the elapsed
// time. Scaling drops the fraction, so 15 * 0.5 = 7.5 gives 7, and a result of zero or less
// becomes 1.
TEST_F(AppTest, TickClampsFixesScalesAndNeverStepsByZero)
{
    const struct
    {
        uint32_t uElapsed;
        uint32_t uFixed;
        float fScale;
        uint32_t uStep;
    } cases[] = {
        {10000, 0, 1.0f, 150},      {150, 0, 1.0f, 150},  {151, 0, 1.0f, 150},
        {0xFFFFFFFF, 0, 1.0f, 150},  // a clock that went backwards is a huge unsigned step
        {10000, 33, 1.0f, 33},      {5, 33, 1.0f, 33},    {10000, 500, 1.0f, 500},  // the fixed step is not clamped
        {20, 0, 0.0f, 1},           {15, 0, 0.5f, 7},     {0, 0, 1.0f, 1},
        {20, 0, -1.0f, 1},
    };
    StartApp();
    for (const auto& c : cases) {
        app->SetFixedStep(c.uFixed);
        app->SetTimeScale(c.fScale);
        // The log gathers across ticks; uncleared, it would still hold the previous case's step
        // and the one-entry comparisons would fail.
        AppLog().clear();
        app->Tick(c.uElapsed);
        const std::string step = std::to_string(c.uStep);
        EXPECT_EQ(Logged("UpdateFrame"), Log{"UpdateFrame " + step}) << c.uElapsed << " " << c.fScale;
        EXPECT_EQ(Logged("RenderManager.Render"), Log{"RenderManager.Render " + step}) << c.uElapsed << " " << c.fScale;
    }
    EXPECT_EQ(app->GetFrameCounter(), std::size(cases));
}

TEST_F(AppTest, APausedTaskManagerStepsByZeroAndRenderingGoesOn)
{
    StartApp();
    // A scale of 0 by itself still gives a step of 1, so the 0 expected below comes from the
    // paused task manager.
    app->SetTimeScale(0.0f);
    app->GetTaskManager()->SetPaused(true);
    app->Tick(40);
    EXPECT_EQ(Logged("UpdateFrame"), Log{"UpdateFrame 0"});
    EXPECT_EQ(Logged("RenderManager.Render"), Log{"RenderManager.Render 0"});

    AppLog().clear();
    app->DisableRendering();
    app->Tick(40);
    EXPECT_TRUE(Logged("RenderManager.Render").empty());
}

// A loop that draws one pass in n still updates every pass and steps the render manager's clock
// through the skipped ones; 0 and 1 draw them all.
TEST_F(AppTest, ADrawIntervalDrawsOnePassInItsCountAndSkipsTheOthersWithTheirSteps)
{
    const struct
    {
        uint32_t uInterval;
        Log drawn;
    } cases[] = {
        {0, {"RenderManager.Render 20", "RenderManager.Render 20", "RenderManager.Render 20", "RenderManager.Render 20"}},
        {1, {"RenderManager.Render 20", "RenderManager.Render 20", "RenderManager.Render 20", "RenderManager.Render 20"}},
        {3, {"RenderManager.Skip 20", "RenderManager.Skip 20", "RenderManager.Render 20", "RenderManager.Skip 20"}},
    };
    StartApp();
    // The first case takes the counter from 0 to 4 and two ticks bring it to 6; the second ends at
    // 10 and two more bring it to 12. The interval of 3 then covers passes 13 to 16 and draws pass
    // 15, the multiple of 3.
    for (const auto& c : cases) {
        // Passes 3k+1 to 3k+4: each case starts where the frame count is a multiple of 3.
        while (app->GetFrameCounter() % 3 != 0) app->Tick(20);
        app->SetDrawInterval(c.uInterval);
        // Cleared after the aligning ticks, whose render manager calls would otherwise be counted
        // with the case.
        AppLog().clear();
        Log drawn;
        for (int n = 0; n < 4; ++n) {
            app->Tick(20);
            // Asked after Tick, IsPassDrawn still answers for the pass that has just ended.
            EXPECT_EQ(app->IsPassDrawn(), c.drawn[n] == "RenderManager.Render 20") << c.uInterval << " pass " << n;
        }
        for (const std::string& call : AppLog())
            if (call.starts_with("RenderManager.")) drawn.push_back(call);
        EXPECT_EQ(drawn, c.drawn) << c.uInterval;
        EXPECT_EQ(Logged("UpdateFrame").size(), 4u) << "every pass updates";
    }
    app->DisableRendering();
    EXPECT_FALSE(app->IsPassDrawn());
}

TEST_F(AppTest, APassUpdatesThenPumpsThenTogglesThenRenders)
{
    StartApp();
    PostAppMessage(kMsgAppToggleFullScreen);
    app->Tick(20);
    // The posted toggle is dispatched by the pump and carried out before the same pass renders, so
    // this frame is already drawn full screen.
    EXPECT_EQ(AppLog(), (Log{"UpdateFrame 20", "AudioManager.Update 20", "Dispatch " + std::to_string(kWindowAppMessage + 513),
                             "RenderManager.SetFullScreen 1", "RenderManager.Render 20"}));
    EXPECT_TRUE(app->GetDisplayFlags() & Qel3dAppBase::kDisplayFullScreen);
}

// A toggle only marks itself pending while the pump runs, so a second one in the same pump does
// not undo the first. The mode change is held back one pass when a toggle is pending.
TEST_F(AppTest, TwoAltReturnsInOnePumpToggleOnceAndAModeChangeWaitsForTheToggle)
{
    StartApp();
    PostAltReturn();
    PostAltReturn();
    app->SetDisplayMode(false, 32, 1280, 720, 60, 1);
    app->Tick(20);
    EXPECT_EQ(Logged("RenderManager.Set"), Log{"RenderManager.SetFullScreen 1"});

    AppLog().clear();
    app->Tick(20);
    // The mode was requested with false for full screen, but the toggle ran after that request, so
    // the delayed change is applied with full screen still on.
    EXPECT_EQ(Logged("RenderManager.Set"), (Log{"RenderManager.SetDisplayMode 1280x720", "RenderManager.SetFullScreen 1"}));
    EXPECT_EQ(app->GetDisplayFlags() & (Qel3dAppBase::kDisplayTogglePending | Qel3dAppBase::kDisplayModePending), 0);
}

TEST_F(AppTest, SentApplicationMessagesReachTheApplication)
{
    StartApp();
    Message msg(kMsgAppQuit);
    EXPECT_EQ(SendApplicationMessage(&msg), 0);
    EXPECT_FALSE(app->IsRunning());
    // Destroying the application also ends its registration, so no dead pointer is left for later
    // senders.
    app.reset();
    EXPECT_EQ(GetRegisteredApplication(), nullptr);
}

// Close and quit answer 0 and stop the loop; the other kinds answer 1 and leave it running. The
// toggle sets just its pending bit here, because the switch itself is done by a pass.
TEST_F(AppTest, ApplicationMessagesChangeTheLoopAndTheDisplayBits)
{
    const struct
    {
        uint16_t uKind;
        HRESULT hrResult;
        bool bRunning;
        uint8_t uFlags;
    } cases[] = {
        {kMsgAppClose, 0, false, Qel3dAppBase::kDisplayRenderingEnabled},
        {kMsgAppQuit, 0, false, Qel3dAppBase::kDisplayRenderingEnabled},
        {kMsgAppWindowed, 1, true, Qel3dAppBase::kDisplayRenderingEnabled},
        {kMsgAppFullScreen, 1, true, Qel3dAppBase::kDisplayRenderingEnabled | Qel3dAppBase::kDisplayFullScreen},
        {kMsgAppToggleFullScreen, 1, true, Qel3dAppBase::kDisplayRenderingEnabled | Qel3dAppBase::kDisplayTogglePending},
        {kMsgAppShown, 1, true, Qel3dAppBase::kDisplayRenderingEnabled},
    };
    for (const auto& c : cases) {
        TestApp testApp;
        // The product is the full-screen bit or 0. Only the windowed case starts with the bit set,
        // so that clearing it can be seen.
        testApp.m_uDisplayFlags |= Qel3dAppBase::kDisplayFullScreen * (c.uKind == kMsgAppWindowed);
        Message msg(c.uKind);
        EXPECT_EQ(testApp.HandleMessage(&msg), c.hrResult) << c.uKind;
        EXPECT_EQ(testApp.IsRunning(), c.bRunning) << c.uKind;
        EXPECT_EQ(testApp.GetDisplayFlags(), c.uFlags) << c.uKind;
    }
}

TEST_F(AppTest, ClosingTheWindowEndsTheLoopAfterTheCurrentPass)
{
    StartApp();
    app->onBeforeRun = [] { port::PostMessageA(kTestWindow, port::WM_CLOSE, 0, 0); };
    app->Run();
    // The pump handles the close after the update, and the pass still goes on to render before Run
    // looks at the running state again.
    EXPECT_EQ(app->GetFrameCounter(), 1u);
    EXPECT_EQ(Logged("RenderManager.Render").size(), 1u);
}

TEST_F(AppTest, AQuitMessageStopsThePumpButNotTheLoop)
{
    StartApp();
    // The quit ends the first pass's pump with the close still queued. The second pass dispatches
    // the close, which gives two passes but one dispatch, as the quit itself is not dispatched.
    app->onBeforeRun = [] {
        port::PostQuitMessage(0);
        PostAppMessage(kMsgAppClose);
    };
    app->Run();
    EXPECT_EQ(app->GetFrameCounter(), 2u);
    EXPECT_EQ(Logged("Dispatch").size(), 1u);
}

TEST_F(AppTest, ANestedPumpIsReported)
{
    StartApp();
    // The procedure runs inside the outer pump's dispatch, so this call is the nested one. The
    // in-pump flag must be clear again once the outer pump returns.
    port::SetWindowProcedure(kTestWindow, [](port::HWND, uint32_t, port::WPARAM, port::LPARAM) -> port::LRESULT {
        return QelHelp::QelTaskAppBase::GetTaskApp()->PumpMessages();
    });
    port::PostMessageA(kTestWindow, 1, 0, 0);
    QelAssertCapture capture;
    EXPECT_EQ(app->PumpMessages(), 0u);
    EXPECT_TRUE(capture.Saw("m_bInEventPump == false"));
    EXPECT_FALSE(app->GetStateFlags() & Qel3dAppBase::kStateInEventPump);
}

// The 3-D application's frame puts the floating-point mode back; the task application's frame
// leaves it alone, as the game's frame always has.
TEST_F(AppTest, OnlyThe3dFrameRestoresTheFloatingPointMode)
{
    StartApp();
    std::fesetround(FE_UPWARD);
    feenableexcept(FE_DIVBYZERO);
    app->UpdateFrame(10);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);

    // The qualified call bypasses virtual dispatch and runs the 3-D base's frame itself, which
    // resets rounding to nearest and masks the divide-by-zero trap.
    app->Qel3dAppBase::UpdateFrame(10);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(fegetexcept(), 0);
    // The floating-point mode belongs to the thread, so it is put back even if an expectation
    // above failed; later tests would inherit it.
    std::fesetround(FE_TONEAREST);
    fedisableexcept(FE_ALL_EXCEPT);
}

TEST_F(AppTest, PauseAndResumeNest)
{
    StartApp();
    // Pause answers the depth before the call (0, then 1) and Resume the depth left after it (1,
    // then 0). The task manager is looked at after a Tick, which carries the state over.
    EXPECT_EQ(app->Pause(), 0);
    EXPECT_EQ(app->Pause(), 1);
    app->Tick(20);
    EXPECT_TRUE(app->GetTaskManager()->IsPaused());
    EXPECT_EQ(app->Resume(), 1);
    app->Tick(20);
    EXPECT_TRUE(app->IsPaused());
    EXPECT_TRUE(app->GetTaskManager()->IsPaused());
    EXPECT_EQ(app->Resume(), 0);
    app->Tick(20);
    EXPECT_FALSE(app->IsPaused());
}

TEST_F(AppTest, PausedStepsCountAsPausedTimeAndTheTaskManagerGetsBoth)
{
    StartApp();
    app->SetTime(1000);
    app->UpdateFrame(20);
    EXPECT_EQ(app->GetApplicationTime(), 1020u);
    app->GetTaskManager()->SetPaused(true);
    app->UpdateFrame(30);
    EXPECT_EQ(app->GetApplicationTime(), 1020u);
    EXPECT_EQ(app->GetPausedTime(), 30u);
    // 1020 of application time plus 30 of paused time.
    EXPECT_EQ(app->GetTaskManager()->GetGraphicalTime(), 1050u);
}

// Five passes with a capture tool asking for three frames and a render manager that is not quiet.
TEST_F(AppTest, EachPassWritesTheFrameRateAndServesTheCaptureLink)
{
    StartApp();
    FakeRenderManager::Current()->quiet = false;
    QelPtr<MemoryStream> pText = new MemoryStream;
    XTextStream writer(pText);
    XTextStream* pOldWriter = SetDebugTextWriter(&writer);

    QelPtr<FakeCaptureConnection> pConnection = new FakeCaptureConnection;
    pConnection->SendCommand(3);
    QelPtr<FakeCaptureListener> pListener = new FakeCaptureListener;
    pListener->pWaiting = static_cast<FakeCaptureConnection*>(pConnection);
    app->GetFrameCapture().SetListener(pListener);

    int nPasses = 0;
    app->onUpdateFrame = [this, &nPasses] {
        // Quitting inside the fifth update does not cut that pass short, so five frame-rate lines
        // are still written.
        if (++nPasses == 5) app->Quit();
    };
    app->Run();
    // The writer lives on this stack frame, so the old one must be back before the test returns.
    SetDebugTextWriter(pOldWriter);

    std::string text = pText->Bytes();
    size_t uLines = 0;
    for (size_t at = 0; (at = text.find("FPS: ", at)) != std::string::npos; at += 5) ++uLines;
    EXPECT_EQ(uLines, 5u);

    const std::vector<uint8_t>& bytes = pConnection->outbound;
    uint32_t uPackets = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); ++uPackets) {
        uint32_t uSize = 0;
        std::memcpy(&uSize, bytes.data() + at, 4);
        // Each packet starts with its own size, which counts the size field too. A size of 0 would
        // never advance the walk, so the check must end the test.
        ASSERT_GE(uSize, 20u);
        at += uSize;
    }
    EXPECT_EQ(uPackets, 3u);
    const std::string packets(bytes.begin(), bytes.end());
    EXPECT_NE(packets.find("Task.Update"), std::string::npos);
    EXPECT_NE(packets.find("ARM.Update"), std::string::npos);
    // Profiling goes off by itself once the three requested frames are sent, although two more
    // passes follow.
    EXPECT_FALSE(app->GetFrameProfiler().IsProfilingEnabled());
    app->GetFrameCapture().SetListener(nullptr);
}

}  // namespace
}  // namespace QelTest
