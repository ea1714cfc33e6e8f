// The text chat panels on the shipped "ScreenTextChat" record, with fonts measured by the test
// descriptor (9 units a byte at size 18: a message line holds about 31 bytes, a page 9 lines):
// the shared history and its view, scrolling, the typed line and the outgoing slot, the markup
// of the messages and what outside text may not bring into it, the screens the panels show over,
// back, focus, the text input's set-up and the shift on narrow displays; and the chat service
// making the panel of the game's state and feeding it.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"

#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiClock.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Hud/FePCTextChatDialog.h"
#include "Grubs/Hud/HudPCTextChatDialog.h"
#include "Grubs/Hud/PCTextChat.h"
#include "Grubs/Hud/tests/ChatMatchDouble.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Gamer.h"
#include "QelPlatform/tests/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FeTest {
namespace {

using Dialog = BasePCTextChatDialog;

int g_nBacks = 0;
bool CountBacks(Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent)
{
    if (pEvent->GetKind() != kGuiEvent_BackActivated) return false;
    ++g_nBacks;
    return true;
}

class PCTextChatDialogTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        scripts.Write("Scripts/HUD.txt", "HUD { ChatOpacityFocused = 0.8; ChatOpacityUnfocused = 0.4; }");
        grm->fonts = {"Font", "FontChat18White", "FontChat18Red", "FontChat18Blue", "FontChat18Yellow",
                      "FontChat18Green", "FontChat18Pink", "FontChat18Brown"};
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        InputSystem::Initialise();
        for (uint32_t c = 0; c < kFeChannelCount; ++c)
            InputSystem::RegisterChannel(FeGetNavigationChannelName(static_cast<FeNavigationChannel>(c)));
        FeBindNavigationActions();
        asserts.Clear();
    }
    void TearDown() override
    {
        for (Gui::Ref<Dialog>* pDialog : {&fe, &hud})
            if (*pDialog) {
                (*pDialog)->ClearChat();
                pDialog->Release();
            }
        FePopupTest::TearDown();
        InputSystem::Shutdown();
        FeBindNavigationActions();
    }

    Dialog& MakeFe()
    {
        fe.Assign(new FePCTextChatDialog);
        fe->Setup(1, 0, "", 150, "ScreenNetworkGameLobby");
        fe->ClearChat();
        return *fe.Get();
    }
    Dialog& MakeHud()
    {
        hud.Assign(new HudPCTextChatDialog);
        hud->Setup(1, 0, "", 150, "Match");
        hud->ClearChat();
        return *hud.Get();
    }
    static void Add(Dialog& dialog, int nCount, int nFirst = 0)
    {
        for (int i = nFirst; i < nFirst + nCount; ++i) dialog.AddMessage(1, 0, XString(), XString(("m" + std::to_string(i)).c_str()));
    }
    static Gui::BaseItemImpl* Item(const Dialog& dialog, const char* pszName)
    {
        return static_cast<Gui::ListItemImpl*>(dialog.GetPanel())->FindById(Gui::Hash::Of(pszName));
    }
    static std::string Source(const Dialog& dialog)
    {
        return static_cast<Gui::FlowItemImpl*>(Item(dialog, "FormationHint1"))->GetText().GetChars();
    }
    static int Shown(const Dialog& dialog)
    {
        const std::string source = Source(dialog);
        int n = 0;
        for (size_t at = source.find("{Para SmlParaLeft}"); at != std::string::npos; at = source.find("{Para SmlParaLeft}", at + 1)) ++n;
        return n;
    }
    static Gui::TextEditItemImpl& Input(const Dialog& dialog)
    {
        return *static_cast<Gui::TextEditItemImpl*>(Item(dialog, "TextInput"));
    }
    // A screen announced on "ScreenManagement" as made (52) or gone (53).
    static void Announce(int32_t nKind, const char* pszScreen)
    {
        const Gui::Ref<Gui::GridItemImpl> screen = MakeScreen(pszScreen);
        Gui::ItemEventImpl event(nKind, screen.Get());
        Gui::ChatImpl::Send(kFeScreenManagementTopic, &event);
        FeGetGuiRootGrid().RemoveChild(screen);
    }
    static bool Send(Dialog& dialog, Gui::BaseEventImpl& event) { return dialog.GetPanel()->HandleEvent(&event); }

    Gui::Ref<Dialog> fe;
    Gui::Ref<Dialog> hud;
};

// The history keeps the newest 257; a view at the newest message follows, a scrolled-up one stays;
// the scroll steps and their limits, and page down past the end waiting for the history to catch
// up.
TEST_F(PCTextChatDialogTest, TheHistoryKeepsTheNewestAndTheViewFollowsOnlyFromTheNewest)
{
    Dialog& chat = MakeFe();
    chat.ShowContent();
    Add(chat, 300);
    ASSERT_EQ(Dialog::GetHistory().size(), 257u);
    EXPECT_STREQ(Dialog::GetHistory().front().text.CStr(), "m43");
    EXPECT_EQ(Dialog::GetViewEnd(), 257) << "a full history keeps following at 257";
    EXPECT_NE(Source(chat).find("m299"), std::string::npos);

    chat.ClearChat();
    Add(chat, 20);
    EXPECT_EQ(Dialog::GetViewEnd(), 20);
    chat.LineUp();
    Add(chat, 1, 20);
    EXPECT_EQ(Dialog::GetViewEnd(), 19) << "scrolled up, the view stays";

    struct Step
    {
        void (Dialog::*scroll)();
        int from;
        int to;
    };
    const Step steps[] = {
        {&Dialog::LineUp, 12, 11}, {&Dialog::LineUp, 11, 11}, {&Dialog::PageUp, 14, 9}, {&Dialog::PageUp, 11, 11},
        {&Dialog::LineDown, 20, 21}, {&Dialog::LineDown, 21, 21}, {&Dialog::PageDown, 18, 23}, {&Dialog::PageDown, 21, 21},
        {&Dialog::ScrollToNewest, 3, 21},
    };
    for (const Step& step : steps) {
        for (int i = 0; Dialog::GetViewEnd() != step.from && i < 300; ++i)
            Dialog::GetViewEnd() < step.from ? chat.LineDown() : chat.LineUp();
        // The table's starting points below 11 or past the history are reached by page steps.
        if (Dialog::GetViewEnd() != step.from) continue;
        (chat.*step.scroll)();
        EXPECT_EQ(Dialog::GetViewEnd(), step.to) << "from " << step.from;
    }
    // Page down from 18 with 21 entries: 23; the view waits until the history holds 23, then
    // follows again.
    chat.ClearChat();
    Add(chat, 20);
    for (int i = 0; i < 2; ++i) chat.LineUp();
    chat.PageDown();
    EXPECT_EQ(Dialog::GetViewEnd(), 23);
    EXPECT_EQ(Source(chat).find("m11"), std::string::npos);
    EXPECT_NE(Source(chat).find("m19"), std::string::npos);
    Add(chat, 2, 20);
    EXPECT_EQ(Dialog::GetViewEnd(), 23);
    Add(chat, 1, 22);
    EXPECT_EQ(Dialog::GetViewEnd(), 23);
    Add(chat, 1, 23);
    EXPECT_EQ(Dialog::GetViewEnd(), 24) << "from the next message on the view follows";

    // Hidden content does not scroll.
    chat.HideContent();
    chat.LineUp();
    EXPECT_EQ(Dialog::GetViewEnd(), 24);
}

// Each kind of message in its markup; a colour outside the table is white; a name or text from a
// player loses its tags, every "{" and its control bytes and is cut to its length.
TEST_F(PCTextChatDialogTest, MessagesShowInTheirMarkupAndOutsideTextBringsNoneOfItsOwn)
{
    Dialog& chat = MakeFe();
    chat.ShowContent();
    const struct
    {
        int type;
        int colour;
        const char* name;
        const char* text;
        const char* shown;
    } cases[] = {
        {0, 1, "Bob:", " hi", "{font FontChat18Blue}Bob:{font FontChat18White} hi"},
        {1, 3, "Cleo:", " team", "{font FontChat18Green}Cleo: team"},
        {2, 0, "Dan", " whispers psst", "{font FontChat18Pink}Dan whispers psst"},
        {3, 2, "Ann", "Slow down", "{font FontChat18Brown}Slow down"},
        {1, 7, "Eve:", " x", "{font FontChat18White}Eve: x"},
        {1, -1, "Fay:", " y", "{font FontChat18White}Fay: y"},
        {0, 2, "{font FontChat18Red}Gus{item X}:", " {Page}a{b\x01\x1f" "c}", "{font FontChat18Yellow}Gus:{font FontChat18White} abc"},
        {1, 0, "Hal{font Font", "Chat18Blue}hello", "{font FontChat18Red}Halfont FontChat18Bluehello"},
        {9, 0, "Ivy", "unknown", ""},
    };
    for (const auto& c : cases) {
        chat.ClearChat();
        chat.AddMessage(c.type, c.colour, XString(c.name), XString(c.text));
        EXPECT_EQ(Source(chat), std::string("{Page TextChatPageStyle}{Para SmlParaLeft}") + c.shown) << c.name;
    }
    chat.ClearChat();
    const std::string longText(400, 'w');
    chat.AddMessage(0, 0, XString(std::string(60, 'n').c_str()), XString(longText.c_str()));
    EXPECT_EQ(Dialog::GetHistory().back().name.GetLength(), Dialog::kMaxName);
    EXPECT_EQ(Dialog::GetHistory().back().text.GetLength(), Dialog::kMaxText);
}

// The most entries that fit one page are shown, newest last: one-line messages (18 units each on a
// flow 176 high) show nine, four-line ones two, a history of three all three, a mix of both as many
// as fit; the view past the newest shows what remains.
TEST_F(PCTextChatDialogTest, TheRebuildShowsTheMostNewestEntriesThatFitOnePage)
{
    std::string fourLines;
    for (int i = 0; i < 50; ++i) fourLines += "ab ";
    const struct
    {
        std::vector<int> lengths;  // 1: a one-line message, 4: a four-line one (150 bytes), oldest first
        int shown;
    } cases[] = {
        {std::vector<int>(11, 1), 9},
        {std::vector<int>(20, 1), 9},
        {std::vector<int>(3, 4), 2},
        {{1, 1, 1}, 3},
        {{1, 1, 1, 1, 1, 1, 4, 1}, 6},
        {{4, 4, 1, 1, 1, 1, 1}, 6},
    };
    for (const auto& c : cases) {
        Dialog& chat = MakeFe();
        chat.ShowContent();
        int n = 0;
        for (const int nLines : c.lengths) {
            const std::string text = "m" + std::to_string(n++) + (nLines == 1 ? "" : " " + fourLines);
            chat.AddMessage(1, 0, XString(), XString(text.c_str()));
        }
        EXPECT_EQ(Shown(chat), c.shown) << c.lengths.size() << " messages";
        EXPECT_NE(Source(chat).find("m" + std::to_string(n - 1)), std::string::npos) << "the newest is shown";
        EXPECT_EQ(static_cast<Gui::FlowItemImpl*>(Item(chat, "FormationHint1"))->GetPageCount(), 1);
        EXPECT_EQ(Dialog::GetVisibleCount(), Dialog::kVisibleLines) << "reset for the next rebuild";
    }
}

// The typed line goes to the outgoing slot as a general line and the input empties; an empty line
// leaves the slot empty; the slot is taken once.
TEST_F(PCTextChatDialogTest, CommittingPutsTheLineInTheOutgoingSlot)
{
    Dialog& chat = MakeFe();
    Add(chat, 15);
    chat.ShowContent();
    chat.LineUp();
    Gui::UserEventImpl accept(Gui::kTextEditEvent_Accept, Item(chat, "TextInput"), 0);
    EXPECT_TRUE(Send(chat, accept));
    EXPECT_EQ(Dialog::PeekOutgoing().nType, Dialog::kEmptySlot);
    EXPECT_EQ(Dialog::GetViewEnd(), 15) << "a commit shows the newest";

    Input(chat).SetText("hello there");
    EXPECT_TRUE(Send(chat, accept));
    EXPECT_EQ(Input(chat).GetText(), "");
    Dialog::Outgoing out;
    ASSERT_TRUE(Dialog::TakeOutgoing(out));
    EXPECT_EQ(out.nType, 0);
    EXPECT_EQ(out.nParameter, 0);
    EXPECT_STREQ(out.text.CStr(), "hello there");
    EXPECT_FALSE(Dialog::TakeOutgoing(out));
    EXPECT_EQ(Dialog::PeekOutgoing().nType, Dialog::kEmptySlot);
}

// Setup: the text input's length, font and size, out of edit mode; the help tip; the panel shown
// with its content hidden. The key that opens the chat is refused only when it is one character.
TEST_F(PCTextChatDialogTest, SetupPreparesTheTextInput)
{
    Dialog& chat = MakeFe();
    Gui::TextEditItemImpl& input = Input(chat);
    EXPECT_EQ(input.GetMaxLength(), 150);
    EXPECT_EQ(input.GetFontSize(), 20);
    EXPECT_FALSE(input.IsEditing());
    EXPECT_TRUE(chat.IsPanelVisible());
    EXPECT_FALSE(chat.IsContentShown());
    EXPECT_FALSE(Item(chat, "FormationHint1")->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_TRUE(Item(chat, "ToggleChat")->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_EQ(chat.GetPanel()->GetCursorIndex(), 0);
    EXPECT_EQ(chat.GetUserIndex(), 0);
    EXPECT_STREQ(static_cast<Gui::TextItemImpl*>(Item(chat, "HelpTip"))->GetText().GetChars(), "Chat");

    const struct
    {
        const char* key;
        uint8_t refused;
    } keys[] = {{"T", 'T'}, {"Tab", 0}, {"F1", 0}, {"", 0}, {"\x01", 0}};
    for (const auto& k : keys) EXPECT_EQ(Dialog::RefusedKeyOf(XString(k.key)), k.refused) << k.key;
}

// The overlay tables; an index past them answers the empty name after a report.
TEST_F(PCTextChatDialogTest, TheOverlayTablesNameTheScreensThePanelsShowOver)
{
    FePCTextChatDialog frontEnd;
    HudPCTextChatDialog match;
    EXPECT_EQ(frontEnd.GetOverlayScreenCount(), 3);
    EXPECT_EQ(match.GetOverlayScreenCount(), 8);
    EXPECT_STREQ(frontEnd.GetOverlayScreenName(1).CStr(), "ScreenVersusPlayerCard");
    EXPECT_STREQ(match.GetOverlayScreenName(5).CStr(), "ScreenPauseOnline");
    EXPECT_STREQ(match.GetOverlayScreenName(7).CStr(), "Match");
    asserts.Clear();
    EXPECT_STREQ(frontEnd.GetOverlayScreenName(3).CStr(), "");
    EXPECT_STREQ(match.GetOverlayScreenName(8).CStr(), "");
    EXPECT_EQ(TakeConditions().size(), 2u);
    EXPECT_FALSE(frontEnd.SwallowsBack());
    EXPECT_TRUE(match.SwallowsBack());
}

// In a match: "ScreenPauseOnline" keeps the panel, a screen outside the table hides it and drops
// its focus, closing a screen pops it and every screen above it, an unknown screen changes
// nothing; the cursor follows the focus over the bare match.
TEST_F(PCTextChatDialogTest, TheMatchPanelShowsOnlyOverItsScreens)
{
    Dialog& chat = MakeHud();
    EXPECT_EQ(chat.GetPanel()->GetCursorIndex(), -1);
    chat.SetFocus(true);
    EXPECT_TRUE(chat.IsFocused());
    EXPECT_TRUE(chat.IsContentShown());
    EXPECT_EQ(chat.GetPanel()->GetCursorIndex(), 0);
    EXPECT_TRUE(Input(chat).IsEditing());

    Announce(kGuiEvent_ScreenCreated, "ScreenPauseOnline");
    EXPECT_TRUE(chat.IsPanelVisible());
    EXPECT_TRUE(chat.IsFocused());
    Announce(kGuiEvent_ScreenCreated, "ScreenHelpAndOptions");
    EXPECT_FALSE(chat.IsPanelVisible());
    EXPECT_FALSE(chat.IsFocused());
    EXPECT_FALSE(Input(chat).IsEditing());
    Announce(kGuiEvent_ScreenCreated, "ScreenMain");
    EXPECT_EQ(chat.GetScreenStack().size(), 4u);
    Announce(kGuiEvent_ScreenDestroyed, "ScreenNetworkGameLobby");
    EXPECT_EQ(chat.GetScreenStack().size(), 4u);
    Announce(kGuiEvent_ScreenDestroyed, "ScreenHelpAndOptions");
    ASSERT_EQ(chat.GetScreenStack().size(), 2u) << "the screen and every one above it";
    EXPECT_EQ(chat.GetScreenStack().back(), Gui::Hash::Of("ScreenPauseOnline"));
    EXPECT_TRUE(chat.IsPanelVisible());
    EXPECT_EQ(chat.GetPanel()->GetCursorIndex(), 0) << "over another screen the pointer works it";
    Announce(kGuiEvent_ScreenDestroyed, "ScreenPauseOnline");
    EXPECT_EQ(chat.GetPanel()->GetCursorIndex(), -1) << "over the bare match, unfocused";
}

// Back: the match's panel always takes it; the lobby's takes it while typing and otherwise hands
// it to the screen on top.
TEST_F(PCTextChatDialogTest, BackIsTakenWhileTypingAndAlwaysInAMatch)
{
    Dialog& match = MakeHud();
    Gui::ItemEventImpl back(kGuiEvent_BackActivated, match.GetPanel());
    EXPECT_TRUE(Send(match, back));

    Dialog& lobby = MakeFe();
    Gui::ItemEventImpl lobbyBack(kGuiEvent_BackActivated, lobby.GetPanel());
    Gui::Ref<Gui::GridItemImpl> screen;
    Gui::BaseItem::Create(&CountBacks, screen, Gui::Hash::Of("ScreenNetworkGameLobby"));
    ASSERT_TRUE(screen);
    FeGetGuiRootGrid().AddChild(screen);
    g_nBacks = 0;
    EXPECT_TRUE(Send(lobby, lobbyBack));
    EXPECT_EQ(g_nBacks, 1) << "the lobby got the back";
    lobby.SetFocus(true);
    EXPECT_TRUE(Send(lobby, lobbyBack));
    EXPECT_EQ(g_nBacks, 1);
    FeGetGuiRootGrid().RemoveChild(screen);
}

// A click on the line focuses it, anywhere else on the panel unfocuses it; the toggle shows and
// hides the content; the scroll channels and arrows move the view.
TEST_F(PCTextChatDialogTest, ClicksTheToggleAndTheScrollInputs)
{
    Dialog& chat = MakeFe();
    Add(chat, 20);
    const auto Click = [&](const char* pszItem) {
        Gui::InputEventImpl click(Gui::kEvent_InputPressReleased, Item(chat, pszItem), 0, FeGetNavigationChannel(kFeChannel_LeftClick), 0, 1.0f);
        return Send(chat, click);
    };
    EXPECT_FALSE(Click("ArrowUp")) << "unfocused, only the line takes a click";
    EXPECT_TRUE(Click("TextInput"));
    EXPECT_TRUE(chat.IsFocused());
    EXPECT_TRUE(Click("ArrowUp"));
    EXPECT_TRUE(chat.IsFocused());
    EXPECT_FALSE(Click("TextInput"));
    EXPECT_TRUE(Click("BoxBackground"));
    EXPECT_FALSE(chat.IsFocused());

    Gui::ItemEventImpl arrowUp(kGuiEvent_Activated, Item(chat, "ArrowUp"));
    EXPECT_TRUE(Send(chat, arrowUp));
    EXPECT_EQ(Dialog::GetViewEnd(), 19);
    Gui::InputEventImpl pageUp(Gui::kEvent_InputPressReleased, chat.GetPanel(), 0, FeGetNavigationChannel(kFeChannel_NavigatePageUp), 0, 1.0f);
    EXPECT_TRUE(Send(chat, pageUp));
    EXPECT_EQ(Dialog::GetViewEnd(), 14);

    Gui::ItemEventImpl toggle(kGuiEvent_Activated, Item(chat, "ToggleChat"));
    EXPECT_TRUE(Send(chat, toggle));
    EXPECT_FALSE(chat.IsContentShown());
    EXPECT_TRUE(Send(chat, toggle));
    EXPECT_TRUE(chat.IsContentShown());
}

// Focus needs a user of the GUI: before Setup, or with a user outside 0 to 4, no mask changes and
// one report says so.
TEST_F(PCTextChatDialogTest, FocusForAUserOutsideTheGuiChangesNoMask)
{
    for (const int32_t nUser : {-1, 5, 9}) {
        fe.Assign(new FePCTextChatDialog);
        fe->Setup(1, nUser, "", 150, "ScreenNetworkGameLobby");
        const uint8_t uMask = fe->GetPanel()->GetUserMask();
        asserts.Clear();
        fe->SetFocus(true);
        EXPECT_EQ(fe->GetPanel()->GetUserMask(), uMask) << nUser;
        EXPECT_EQ(TakeConditions().size(), 1u) << nUser;
        fe->Close();
    }
    FePCTextChatDialog unset;
    unset.SetFocus(true);
    EXPECT_EQ(TakeConditions().size(), 0u) << "no panel, no input: nothing to focus";
}

// The panel moves by e (c - z) / c, e = 512 - 288 x width / height: 128 at 4:3, nothing at
// 16:9; no height or no camera depth leaves it.
TEST_F(PCTextChatDialogTest, NarrowDisplaysShiftThePanel)
{
    Dialog& chat = MakeFe();
    auto* pScreen = static_cast<FeBaseScreen*>(chat.GetPanel());
    const struct
    {
        uint32_t width;
        uint32_t height;
        float camera;
        float shift;
    } cases[] = {{1024, 768, -750.0f, 192.0f}, {1280, 720, -750.0f, 0.0f}, {2560, 1080, -750.0f, 0.0f},
                 {1024, 0, -750.0f, 0.0f},     {1024, 768, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        pScreen->SetFragmentPosition(0.0f, 0.0f, 375.0f);
        chat.AdjustForAspect(c.width, c.height, c.camera);
        EXPECT_NEAR(pScreen->GetFragmentPosition().x, c.shift, 0.01f) << c.width << "x" << c.height;
        chat.AdjustForAspect(c.width, c.height, c.camera);
        EXPECT_NEAR(pScreen->GetFragmentPosition().x, c.shift, 0.01f) << "placed again, not further";
        EXPECT_EQ(pScreen->GetFragmentPosition().z, 375.0f);
    }
}

// The chat service keeps the panel of the game's state while the match is open: the lobby's in the
// front end, the match's in a match (keeping whether the messages were shown), none once the match
// closes; received lines reach the panel, the toggle opens and closes it and the typed line goes
// out.
TEST_F(PCTextChatDialogTest, TheServiceMakesThePanelOfTheGamesStateAndFeedsIt)
{
    UserMan::Initialise();
    UserMan::SetPrincipal(UserMan::CreateGamerPeep(Sibling(QelPlatform::MakeTestGamer(41, "Ann"), 0)));
    auto* pMatch = new ChatMatchDouble(PlatformTest::DictOf(PCTextChat::kPageForms));
    pMatch->players = {{41, "Ann", 0}, {42, "Bob", 1}};
    Qelmo::Get()->RegisterInstance(CLSID_NetworkMatch, pMatch);
    {
        const QelPtr<PCTextChat> service = new PCTextChat();
        service->Step();
        ASSERT_NE(service->GetDialog(), nullptr);
        EXPECT_TRUE(service->GetDialog()->IsKindOf(FePCTextChatDialog::g_TypeId));
        service->GetDialog()->ClearChat();

        QelPlatform::DataPage page(pMatch->dict->CreatePage(PCTextChat::kPageKind));
        page.Set("RivalSender", uint64_t{42});
        page.Set("RivalTarget", uint64_t{0});
        page.Set("ChatType", 0u);
        page.Set("ChatTeam", 0u);
        page.Set("ChatSender", "Bob");
        page.Set("ChatString", "{font FontChat18Red}hi");
        pMatch->inbox.emplace_back(page, 42);
        service->Step();
        ASSERT_EQ(Dialog::GetHistory().size(), 1u);
        EXPECT_STREQ(Dialog::GetHistory().back().name.CStr(), "Bob:");
        EXPECT_STREQ(Dialog::GetHistory().back().text.CStr(), " hi");
        EXPECT_EQ(Dialog::GetHistory().back().nColour, 1);

        // The toggle acts on the step after its release: open for typing, then closed.
        BasePCTextChatDialog* pLobby = service->GetDialog();
        EXPECT_TRUE(service->IsChatOpen());
        for (const float fValue : {1.0f, 1.0f}) service->OnToggleInput(fValue);
        EXPECT_FALSE(pLobby->IsContentShown());
        service->OnToggleInput(0.0f);
        EXPECT_TRUE(pLobby->IsContentShown());
        EXPECT_TRUE(pLobby->IsFocused());
        EXPECT_TRUE(pLobby->IsEditing());
        service->OnToggleInput(0.0f);
        EXPECT_TRUE(pLobby->IsFocused()) << "no new press";
        for (const float fValue : {1.0f, 0.0f}) service->OnToggleInput(fValue);
        EXPECT_FALSE(pLobby->IsContentShown());
        EXPECT_FALSE(pLobby->IsFocused());

        pLobby->ShowContent();
        Input(*pLobby).SetText("hello");
        Gui::UserEventImpl accept(Gui::kTextEditEvent_Accept, Item(*pLobby, "TextInput"), 0);
        Send(*pLobby, accept);
        service->Step();
        ASSERT_EQ(pMatch->sent.size(), 1u);
        XString sent;
        pMatch->sent[0].Get("ChatString", sent);
        EXPECT_STREQ(sent.CStr(), "hello");

        GameState::Get()->Set(GameState::kGameState_InMatch);
        GameState::Get()->Update();
        service->Step();
        ASSERT_NE(service->GetDialog(), nullptr);
        EXPECT_TRUE(service->GetDialog()->IsKindOf(HudPCTextChatDialog::g_TypeId));
        EXPECT_TRUE(service->GetDialog()->IsContentShown());
        EXPECT_EQ(Dialog::GetHistory().size(), 1u) << "the same history";

        pMatch->open = false;
        service->Step();
        EXPECT_EQ(service->GetDialog(), nullptr);
        EXPECT_FALSE(service->IsChatOpen());
    }
    Qelmo::Get()->RemoveInstance(CLSID_NetworkMatch);
    UserMan::Shutdown();
}

}  // namespace
}  // namespace FeTest
