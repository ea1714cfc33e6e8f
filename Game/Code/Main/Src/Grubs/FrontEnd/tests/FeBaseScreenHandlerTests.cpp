// The base screen handler: what it does with its screen's events, its end with its item, the
// visit metrics and the focus test.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/tests/AnalyticsDoubles.h"

#include "Grubs/Game/GameApp.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiKillImpl.h"

#include "XBase/QelClassManager.h"

namespace FeTest {


namespace {

// Milliseconds as the handlers see them. A handler notes the time when it is made, so a test has
// to set this before constructing the one it measures.
uint32_t g_HandlerNow = 0;

uint32_t HandlerClock()
{
    return g_HandlerNow;
}

// A handler that logs its initialisation and its end.
class CountingHandler : public FeBaseScreenHandler
{
public:
    using FeBaseScreenHandler::FeBaseScreenHandler;
    ~CountingHandler() override { LogCall("handler deleted"); }
    void Initialise() override { LogCall("initialised for " + std::to_string(GetGuiUser())); }
};

// Hears the "ScreenManagement" announcements: "announced <kind> <item name>".
bool HearAnnouncement(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    if (pEvent->GetKind() != Gui::kEvent_Chat) return false;
    // The chat event carries the real announcement as its data. The cast holds because what is
    // published on the subscribed topic is an item event.
    const auto* pAnnouncement = static_cast<Gui::ItemEventImpl*>(static_cast<Gui::ChatEventImpl*>(pEvent)->GetData());
    const auto it = ItemNames().find(pAnnouncement->GetItem()->GetId());
    LogCall("announced " + std::to_string(pAnnouncement->GetKind()) + " " + (it == ItemNames().end() ? "?" : it->second));
    return true;
}

// Starts a front end with one screen that has a "Back" and one that has none, and subscribes a
// listener that writes the screen announcements into the call log beside the handler's own
// entries, so their order can be compared.
class FeBaseScreenHandlerTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        m_pfnOldClock = FeBaseScreenHandler::SetClock(&HandlerClock);
        AddScreen(writer, "WithBack", {}, {"Back"});
        AddScreen(writer, "Plain");
        Start();
        ItemNames()[Gui::Hash::Of("WithBack")] = "WithBack";
        listener.Assign(new Gui::BaseItemImpl);
        listener->SetHandler(&HearAnnouncement);
        Gui::ChatImpl::Subscribe(kFeScreenManagementTopic, listener.Get());
    }
    void TearDown() override
    {
        // Unsubscribed before the reference is released, so that the topic no longer leads to the
        // listener when it goes.
        Gui::ChatImpl::UnsubscribeAll(listener.Get());
        listener.Release();
        FeBaseScreenHandler::SetClock(m_pfnOldClock);
        FrontEndTest::TearDown();
    }

    // The event lives on the stack and is handled before the function returns, so its effects can
    // be checked straight after the call.
    static void Send(Gui::BaseItemImpl* pItem, int32_t nKind, int32_t nUser = 3)
    {
        Gui::UserEventImpl event(nKind, pItem, nUser);
        pItem->HandleEvent(&event);
    }

    Gui::Ref<Gui::BaseItemImpl> listener;

private:
    FeBaseScreenHandler::Clock m_pfnOldClock = nullptr;
};

TEST_F(FeBaseScreenHandlerTest, AScreenOpensAnimatesAndClosesWithItsBackAndItsAnnouncements)
{
    // The handler is not deleted here: it ends with its screen. pHandler must therefore not be
    // used once the kill has been pumped, and the separate reference to the screen keeps the item
    // available for the later checks.
    auto* pHandler = new CountingHandler(FeGetGuiRootGrid(), Gui::Hash::Of("WithBack"));
    const Gui::Ref<Gui::GridItemImpl> screen = pHandler->GetScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GetParent(), FeGetGuiRootGrid().Get());
    EXPECT_EQ(pHandler->GetGuiUser(), ~0u);
    EXPECT_FALSE(pHandler->HasFocus()) << "no user yet: no selection is read";
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"(0 <= UserIndex) && (UserIndex < kMaxUsers)"});

    // The opening event brings the user. The handler stores it, then initialises, and only then
    // announces itself, so listeners meet a screen that is ready.
    Send(screen.Get(), kGuiEvent_ScreenOpened, 3);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"initialised for 3", "announced 52 WithBack"}));
    const Gui::Ref<Gui::BaseItemImpl> back = screen.FindPath("Back");
    Send(screen.Get(), kGuiEvent_OutStart);
    EXPECT_FALSE(back.IsShown());
    Send(screen.Get(), kGuiEvent_InEnd);
    EXPECT_TRUE(back.IsShown());

    CallLog().clear();
    // Queued twice, yet the log shows a single closing announcement and a single deletion.
    screen.QueueKill();
    screen.QueueKill();
    Gui::CoreImpl::Pump();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"announced 53 WithBack", "handler deleted"}));
    // A second kill event after the handler went reaches nothing and deletes nothing.
    Gui::ItemEventImpl killed(Gui::kEvent_KillFinal, screen.Get());
    screen->HandleEvent(&killed);
    EXPECT_TRUE(FeBaseScreenHandler::OnGuiEvent(nullptr, screen.Get(), &killed)) << "no handler: announced only";
    EXPECT_EQ(Logged("handler deleted").size(), 1u);
}

TEST_F(FeBaseScreenHandlerTest, BackGoesBackAndAScreenWithoutBackStillOpensAndCloses)
{
    // Going back needs a screen to return to, so a plain one is put at the bottom of the stack
    // first.
    const Gui::Ref<Gui::GridItemImpl> under = MakeScreen("Plain");
    FeGoToScreenItem(under, nullptr, 0.0f, 0);
    FinishChange();
    auto* pHandler = new FeBaseScreenHandler(FeGetGuiRootGrid(), Gui::Hash::Of("Plain"));
    FeGoToScreenItem(pHandler->GetScreen(), pHandler, 0.0f, 0);
    FinishChange();
    ASSERT_EQ(FeGetScreenDepth(), 2);
    // These events would show or hide "Back". On a screen without one they must pass without a
    // reported condition.
    for (int32_t nKind : {kGuiEvent_ScreenOpened, kGuiEvent_OutStart, kGuiEvent_InEnd})
        Send(pHandler->GetScreen().Get(), nKind);
    EXPECT_TRUE(TakeConditions().empty());

    Send(pHandler->GetScreen().Get(), kGuiEvent_BackActivated, 1);
    EXPECT_TRUE(FeIsTransitioning());
    FinishChange();
    EXPECT_EQ(FeGetScreenDepth(), 1);
    Gui::CoreImpl::Pump();  // the screen left is killed; its handler goes with it
    EXPECT_EQ(FeGetScreenEntry(1).m_Screen.Get(), under.Get());
}

TEST_F(FeBaseScreenHandlerTest, AVisitIsRecordedInWholeSecondsBothAddedUpAndAsTheLongest)
{
    auto* pHandler = new FeBaseScreenHandler(FeGetGuiRootGrid(), Gui::Hash::Of("Plain"));
    // No GameApp exists yet, so the visit has nowhere to go and is dropped.
    pHandler->RecordVisit("Nowhere");
    EXPECT_TRUE(Logged("metric").empty()) << "no application: nothing, silently";
    EXPECT_TRUE(TakeConditions().empty());

    GameApp app;
    QelClassManager::RegisterClass(&GrubsTest::FakeAnalytics::c_class);
    QelClassManager::RegisterStaticClasses();
    g_HandlerNow = 1000;
    auto* pTimed = new FeBaseScreenHandler(FeGetGuiRootGrid(), Gui::Hash::Of("Plain"));
    // 1999 ms is cut down to 1 whole second, not rounded up to 2.
    g_HandlerNow += 1999;
    pTimed->RecordVisit("X");
    // One visit gives two metrics with the same value. They differ in the last number, 0 for the
    // running total and 1 for the longest visit.
    EXPECT_EQ(Logged("metric"), (std::vector<std::string>{"metric 0 X_TotalTime TimeOnCustomiseScreens 1 0",
                                                          "metric 0 X_LongestVisit TimeOnCustomiseScreens 1 1"}));
    Qelmo::Get()->UnregisterClass(&GrubsTest::FakeAnalytics::c_class);
    QelClassManager::UnregisterClass(&GrubsTest::FakeAnalytics::c_class);
}

}  // namespace
}  // namespace FeTest
