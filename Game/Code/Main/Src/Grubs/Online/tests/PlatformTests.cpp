// The game's side of the platform layer over the recording target: the start-up chain, and the
// recovery from failures the target reports, with the game state moved by the test.

#include "Grubs/Online/Platform.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"

#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Menus/ScreenRandomLandscapeHandler.h"

#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/SwitchImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;
using Platform::Step;
using PlatformTest::RecordingTarget;
using PlatformTest::TestClock;

class PlatformStartupTest : public ::testing::Test, protected PlatformTest::PlatformLayerScope
{
protected:
    PlatformStartupTest() : m_pProcessState(GameState::Get()) { m_Game.Reset(); }
    ~PlatformStartupTest() override
    {
        Stop();
        // The process's state is the instance again, as it starts.
        if (m_pProcessState) m_pProcessState->Reset();
    }

    void EnterFrontEnd()
    {
        m_Game.Set(GameState::kGameState_FrontEnd);
        m_Game.Update();
    }

    // Pumps until a matron other than the old one runs; false when none came. The old matron
    // must have finished before the new one appeared, so that no two workers run at once.
    ::testing::AssertionResult WaitForNewMatronAfter(const Matron& oldMatron)
    {
        bool bOldFinishedFirst = true;
        const bool bNew = PlatformTest::WaitUntil([&] {
            PlatformTest::StepClockWhileStopping(CurrentWorker());
            Platform::Pump();
            const Matron current = Platform::GetMatron();
            const bool bReplaced = current && !(current == oldMatron);
            if (bReplaced && !oldMatron.GetImpl()->TestState(MethodImpl::kState_Finished)) bOldFinishedFirst = false;
            return bReplaced;
        });
        if (!bNew) return ::testing::AssertionFailure() << "no new matron";
        if (!bOldFinishedFirst) return ::testing::AssertionFailure() << "the new matron ran before the old one finished";
        return ::testing::AssertionSuccess();
    }

    GameState* m_pProcessState;
    GameState m_Game;
};

TEST_F(PlatformStartupTest, StartUpOpensTheMatronBridgePortalAndStorageInTurn)
{
    Start();
    std::vector<Step> steps{Platform::GetStep()};
    const auto note = [&] {
        if (steps.back() != Platform::GetStep()) steps.push_back(Platform::GetStep());
    };
    ASSERT_TRUE(WaitForDelivery("BridgeOpenReq"));
    note();
    EXPECT_TRUE(Platform::IsStartupPending());
    Answer("BridgeOpenAck", kResult_Running);
    note();
    ASSERT_TRUE(WaitForDelivery("PortalOpenReq"));
    EXPECT_FALSE(Platform::IsStartupPending());
    EXPECT_FALSE(Platform::IsPortalRunning());
    Answer("PortalOpenAck", kResult_Running);
    note();
    EXPECT_TRUE(Platform::IsPortalRunning());
    ASSERT_TRUE(WaitForDelivery("StorageOpenReq"));
    ASSERT_TRUE(WaitForDelivery("InviteCheck")) << "the first invitation check";
    note();
    Answer("StorageOpenAck", kResult_Running);
    ASSERT_TRUE(PumpUntil(Step::kRunning));
    note();
    EXPECT_EQ(steps, (std::vector<Step>{Step::kWaitMatron, Step::kWaitBridge, Step::kWaitPortal, Step::kWaitStorage,
                                        Step::kRunning}));
    EXPECT_EQ(Platform::GetStorage().GetResult(), kResult_Running);
    EXPECT_EQ(Platform::GetLastResult(), kResult_Running) << "the scan's last read, the storage";

    // The invitation check waits for ever.
    TestClock::Advance(GopherImpl::kAnswerMilliseconds * 2);
    Platform::Pump();
    EXPECT_EQ(Platform::GetStep(), Step::kRunning);
}

TEST_F(PlatformStartupTest, WithoutAnAutomaticBridgeStartUpEndsOnceTheMatronRuns)
{
    Start("false");
    ASSERT_TRUE(PumpUntil(Step::kRunning));
    EXPECT_FALSE(Platform::GetBridge());
    EXPECT_FALSE(Platform::GetPortal());
    EXPECT_FALSE(Platform::GetStorage());
    EXPECT_EQ(Platform::GetPortal().GetResult(), kResult_Success);
    EXPECT_FALSE(Platform::IsStartupPending());
}

TEST_F(PlatformStartupTest, EachStartForgetsTheLobbyToJoin)
{
    Start("false");
    Platform::SetLobbyToJoin(42);
    EXPECT_EQ(Platform::GetLobbyToJoin(), 42u);
    Stop();
    m_Game.Reset();
    Start("false");
    EXPECT_EQ(Platform::GetLobbyToJoin(), 0u);
}

// Each failure takes the layer down as deep as its level, then, once the player is in the front
// end, resumes at its step or opens the whole layer again.
TEST_F(PlatformStartupTest, AFailureIsRecoveredAtItsLevel)
{
    StartRunning();
    const Matron firstMatron = Platform::GetMatron();
    const Bridge bridge = Platform::GetBridge();

    // The portal's player signed out (level 4): the portal goes, the bridge stays, and the machine
    // waits for a new portal once the player is in the front end.
    Answer("PortalStopRst", kResult_GamerLoggedOut);
    ASSERT_TRUE(PumpUntil(Step::kRestart));
    EXPECT_EQ(Platform::GetRecoveryLevel(), 4u);
    EXPECT_FALSE(Platform::GetPortal());
    EXPECT_FALSE(Platform::GetStorage());
    EXPECT_EQ(Platform::GetBridge(), bridge);
    for (int i = 0; i < 3; ++i) Platform::Pump();
    EXPECT_EQ(Platform::GetStep(), Step::kRestart) << "outside the front end the layer stays down";
    EnterFrontEnd();
    ASSERT_TRUE(PumpUntil(Step::kWaitPortal));
    for (int i = 0; i < 3; ++i) Platform::Pump();
    EXPECT_EQ(Platform::GetStep(), Step::kWaitPortal) << "until a portal is opened";
    Platform::OpenPortal({});
    ASSERT_TRUE(WaitForDelivery("PortalOpenReq", 1));
    Answer("PortalOpenAck", kResult_Running);
    ASSERT_TRUE(WaitForDelivery("StorageOpenReq", 1));
    Answer("StorageOpenAck", kResult_Running);
    ASSERT_TRUE(PumpUntil(Step::kRunning));

    // A failure the registry does not know (level 0): the matron is stopped and finished before
    // the layer opens again from the start, so no two workers run at once.
    Answer("PortalStopRst", 0x00ABCDEF);
    ASSERT_TRUE(WaitForNewMatronAfter(firstMatron));
    EXPECT_EQ(Platform::GetRecoveryLevel(), 0u);
    EXPECT_TRUE(WaitForDelivery("BridgeOpenReq")) << "the whole chain again";
}

// A failure that takes the bridge (level 5) or the matron (level 6) opens the whole layer again
// once the player is in the front end, with the old matron finished before a new one starts, and
// says so once.
TEST_F(PlatformStartupTest, ABridgeOrMatronFailureOpensTheWholeLayerAgain)
{
    const struct
    {
        const char* pszName;
        uint8_t uGroup;
    } cases[] = {{"PlatformTest.BridgeGone", 5}, {"PlatformTest.MatronGone", 6}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.pszName);
        const QelResult Failure = RegisterResult(each.pszName, each.uGroup);
        StartRunning();
        EnterFrontEnd();
        const Matron firstMatron = Platform::GetMatron();
        QelAssertCapture capture;
        Answer("PortalStopRst", Failure);
        ASSERT_TRUE(WaitForNewMatronAfter(firstMatron));
        EXPECT_EQ(Platform::GetRecoveryLevel(), each.uGroup);
        const auto entries = capture.Entries();
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const QelAssertCapture::Entry& entry) {
                                    return entry.condition == "platform: the bridge or the matron failed; the layer starts again";
                                }),
                  1);
        EXPECT_TRUE(WaitForDelivery("BridgeOpenReq")) << "the whole chain again";
        Stop();
        m_Game.Reset();
    }
}

TEST_F(PlatformStartupTest, TheSteamClientGoingAwayEndsTheGameOnce)
{
    StartRunning();
    EnterFrontEnd();
    Answer("MatronStopRst", kResult_Steam_ClientNotRunning);
    ASSERT_TRUE(PumpUntilDown());
    EXPECT_EQ(Platform::GetRecoveryLevel(), 7u);
    EXPECT_EQ(m_Game.GetState(), GameState::kGameState_Exit);
    EXPECT_FALSE(Platform::GetMatron()) << "the layer stays down";
}

TEST_F(PlatformStartupTest, ShutDownEndsOnlyOnceTheGameExits)
{
    StartRunning();
    EnterFrontEnd();
    Platform::Shutdown();
    for (int i = 0; i < 50; ++i) {
        TestClock::Advance(1000);
        Platform::Pump();
    }
    EXPECT_TRUE(Platform::HasPendingWork()) << "the game has not asked to exit";
    m_Game.Set(GameState::kGameState_Exit);
    ASSERT_TRUE(PumpUntilDown());
    EXPECT_FALSE(Platform::GetMatron());
}

// A recovery waiting to resume a later step must not outlive the shut-down: resuming it would
// wait for ever on objects that are stopping, and hold the exit.
TEST_F(PlatformStartupTest, ShutDownInARecoveryWaitingToResumeEndsTheWholeLayer)
{
    StartRunning();
    LosePortal();
    EXPECT_EQ(Platform::GetRecoveryLevel(), 4u);
    m_Game.Set(GameState::kGameState_Exit);
    Platform::Shutdown();
    ASSERT_TRUE(PumpUntilDown()) << "the layer is at step " << static_cast<int>(Platform::GetStep());
    EXPECT_FALSE(Platform::GetMatron());
    EXPECT_FALSE(Platform::GetBridge());
}

// What the target was handed of the kind, oldest first.
std::vector<Handle<DataPageImpl>> Handed(const char* pszKind)
{
    std::vector<Handle<DataPageImpl>> pages;
    for (const RecordingTarget::Delivery& delivery : RecordingTarget::Last()->GetDeliveries())
        if (delivery.uKind == CodeOf(pszKind)) pages.push_back(delivery.page);
    return pages;
}

TEST_F(PlatformStartupTest, GameMessagesAreAnsweredInTheGamesTerms)
{
    StartRunning();
    MatronImpl& matron = *Platform::GetMatron().GetImpl();
    const auto fromWorker = [&](const char* pszKind, const std::function<void(DataPageImpl&)>& fill) {
        Handle<DataPageImpl> page = matron.CreatePage(pszKind);
        ASSERT_TRUE(page) << pszKind;
        if (fill) fill(*page);
        matron.GetSwitch()->PostToGame(page);
    };

    // A translation of an identifier the tables lack answers the identifier itself.
    fromWorker("TranslationReq", [&](DataPageImpl& page) {
        page.Set("TranslationCode", uint32_t{0x80000003});
        PageVector items;
        Handle<DataPageImpl> item = matron.CreatePage("TranslationItem");
        item->Set("Ident", XString("Gui.Nowhere.Missing"));
        items.PushBack(item);
        Docket::Write(Handle<DataPageImpl>(&page), "Items", items);
    });
    fromWorker("VkInputKillReq", nullptr);
    fromWorker("VkInputDataDen", nullptr);
    ASSERT_TRUE(WaitForDelivery("VkInputDataSyn"));
    ASSERT_TRUE(WaitForDelivery("TranslationAck"));
    const Handle<DataPageImpl> translated = Handed("TranslationAck")[0];
    uint32_t uCode = 0;
    translated->Get("TranslationCode", uCode);
    EXPECT_EQ(uCode, 0x80000003u);
    PageVector items;
    ASSERT_TRUE(Docket::Read(translated, "Items", items));
    ASSERT_EQ(items.GetTailSize(), 1u);
    XString value;
    items.At(0)->Get("Value", value);
    EXPECT_STREQ(value.CStr(), "Gui.Nowhere.Missing");
    ASSERT_TRUE(WaitForDelivery("VkInputKillAck"));
    uint32_t uResult = 99;
    Handed("VkInputKillAck")[0]->Get("Result", uResult);
    EXPECT_EQ(uResult, kResult_Success);
    XString input;
    Handed("VkInputDataSyn")[0]->Get("Input", input);
    EXPECT_STREQ(input.CStr(), "") << "no dialog holds a text, and none is made up";

    // Pauses only in a match, once for two requests; one resume ends it.
    m_Game.Set(GameState::kGameState_InMatch);
    m_Game.Update();
    InGameTime::Reset();
    fromWorker("PauseReq", nullptr);
    Platform::Pump();
    EXPECT_FALSE(Platform::IsGamePaused()) << "no loading screen yet: the request waits";
    {
        LoadingScreen loading;
        fromWorker("PauseReq", nullptr);
        Platform::Pump();
        Platform::Pump();
        EXPECT_TRUE(Platform::IsGamePaused());
        EXPECT_TRUE(InGameTime::IsPaused());
        fromWorker("UnPauseReq", nullptr);
        Platform::Pump();
        Platform::Pump();
        EXPECT_FALSE(Platform::IsGamePaused());
        EXPECT_FALSE(InGameTime::IsPaused()) << "two pauses taken as one";
    }
    InGameTime::Reset();
}

TEST_F(PlatformStartupTest, AMainMenuRequestWhileAMatchStartsAbortsTheLandscapePreviewAndWaits)
{
    StartRunning();
    EnterFrontEnd();
    m_Game.Set(GameState::kGameState_InMatch);  // asked for, not yet entered
    ScreenRandomLandscapeHandler::s_AbortPreview = false;
    Handle<DataPageImpl> request = Platform::GetMatron().GetImpl()->CreatePage("MainMenuReq");
    ASSERT_TRUE(request);
    Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(request);
    ASSERT_TRUE(PlatformTest::WaitUntil([] {
        Platform::Pump();
        return ScreenRandomLandscapeHandler::s_AbortPreview;
    }));
    // Still waiting: each pump tells the preview again.
    ScreenRandomLandscapeHandler::s_AbortPreview = false;
    Platform::Pump();
    EXPECT_TRUE(ScreenRandomLandscapeHandler::s_AbortPreview);
    ScreenRandomLandscapeHandler::s_AbortPreview = false;
}

TEST(PlatformLocksTest, TheUiLockAndTheInviteCodasReportMisuse)
{
    QelAssertCapture capture;
    Platform::LockUi();
    EXPECT_TRUE(Platform::IsUiLocked());
    Platform::LockUi();
    Platform::UnlockUi();
    Platform::UnlockUi();
    EXPECT_FALSE(Platform::IsUiLocked());
    Platform::AddInviteCoda();
    Platform::EndInviteCoda();
    Platform::EndInviteCoda();
    EXPECT_EQ(Platform::GetInviteCodaCount(), 0u);
    std::vector<std::string> reports;
    for (const auto& entry : capture.Entries()) reports.push_back(entry.condition);
    EXPECT_EQ(reports, (std::vector<std::string>{"!g_UiLock", "g_UiLock", "g_InviteCodaCount > 0"}));
}

}  // namespace
