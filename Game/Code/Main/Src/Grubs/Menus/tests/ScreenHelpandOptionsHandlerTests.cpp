// The help and options menu on a writer-made record: the buttons a GUI user without a gamer or a
// network match leaves, the pad's wrap round the rest, the settings list and the screen it opens
// once the list has gone, and the achievements request with the gamer's code.

#include "Grubs/FrontEnd/tests/FePickListTestSupport.h"
#include "Grubs/Menus/tests/NewsTickerTestSupport.h"
#include "Grubs/Menus/tests/MenuTestSupport.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Menus/ScreenHelpandOptionsHandler.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace FeTest {
namespace HelpAndOptionsTest {

constexpr const char* kHelpButtons[] = {"HowToPlayButton",    "ControlsButton", "SettingsButton", "PlayerStatsButton",
                                        "AchievementsButton", "ExtrasButton",   "Back"};
// In the order of the rows in the settings list, so row 2 belongs to ScreenAudioSettings.
constexpr const char* kSettingsScreens[] = {"ScreenGameSettings", "ScreenVideoSettings", "ScreenAudioSettings"};

class ScreenHelpAndOptionsTest : public FePopupTest
{
protected:
    // The input channels are registered before the navigation actions are bound to them, and the
    // screen records are written before the front end starts on them.
    void SetUp() override
    {
        FePopupTest::SetUp();
        InputSystem::Initialise();
        for (const char* pszChannel : {"Select", "Cancel"}) InputSystem::RegisterChannel(pszChannel);
        FeBindNavigationActions();
        UserMan::Initialise();
        AddScreen(writer, "Bottom");
        AddScreen(writer, "ScreenHelpAndOptions", {}, {std::begin(kHelpButtons), std::end(kHelpButtons)});
        for (const char* pszScreen : kSettingsScreens) AddScreen(writer, pszScreen);
        AddPickListScreen(writer);
        StartWithDialogs({0});
        Gui::TextTableWriter texts;
        // Each text is its own key in angle brackets. A row that reads
        // "<Gui.HelpAndOptions.VideoSettings>" therefore shows both which key was used and that it
        // was looked up.
        for (const auto& entry : ScreenHelpandOptionsHandler::kSettingsEntries)
            texts.Add(entry.pszText, (std::string("<") + entry.pszText + ">").c_str());
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        for (const char* pszScreen : {"Bottom", "ScreenHelpAndOptions", "ScreenPickListNew"}) ItemNames()[H(pszScreen)] = pszScreen;
        // The settings screens' own handlers are their screens' business.
        LogRows({std::begin(kSettingsScreens), std::end(kSettingsScreens)});
    }
    // The network flag and the match are shared by the whole program and would otherwise carry
    // over into later tests. The actions are bound again after the input system has shut down, so
    // that they don't keep to the channels of this test.
    void TearDown() override
    {
        FePopupTest::TearDown();
        layer.reset();
        MatchSpec::SetIsNetworkGame(false);
        MatchSpec::Kill();
        UserMan::Shutdown();
        InputSystem::Shutdown();
        FeBindNavigationActions();
    }

    // The kind of user decides which buttons are left, so the user is made and mapped before the
    // menu opens. The bottom screen goes first, which puts the menu at depth 2, where Menu() looks
    // for it.
    ScreenHelpandOptionsHandler& Open(bool bGamer)
    {
        const uint32_t uPeep = bGamer ? UserMan::CreateGamerPeep(Sibling(gamer, 0)) : UserMan::CreatePcPeep();
        nGuiUser = UserMan::MapUserToGui(uPeep);
        FeGoToScreen(H("Bottom"), 0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        auto* pMenu = static_cast<ScreenHelpandOptionsHandler*>(
            FeGoToScreen(H("ScreenHelpAndOptions"), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(pMenu, nullptr);
        Settle();
        Pumps(2);
        return *pMenu;
    }
    static Gui::Ref<Gui::GridItemImpl> Top() { return FeGetScreenEntry(FeGetScreenDepth()).m_Screen; }
    // A fixed depth, unlike Top(), so the menu can still be reached while the list covers it.
    static Gui::Ref<Gui::GridItemImpl> Menu() { return FeGetScreenEntry(2).m_Screen; }
    // Looks at the active flag alone. A disabled button stays visible here, and its shown flag is
    // checked separately.
    static bool Enabled(const char* pszButton) { return Menu()->FindById(H(pszButton))->AreAnyFlags(Gui::kBaseFlag_Active); }
    // Turns the target's hash back into a button name, so that a failure can be read. "-" means no
    // link and "?" a target outside the table.
    static std::string Link(const char* pszItem, Gui::NavLink eLink)
    {
        const uint32_t uTarget = Gui::Ref<Gui::FormItemImpl>(Menu()).GetLink(eLink, H(pszItem));
        for (const char* pszButton : kHelpButtons)
            if (uTarget == H(pszButton)) return pszButton;
        return uTarget ? "?" : "-";
    }
    // The event goes to the menu even when another screen is on top. That is how a press during
    // the wait for the list can be tried at all.
    bool Press(const char* pszButton)
    {
        Gui::UserEventImpl event(kGuiEvent_Activated, Menu()->FindById(H(pszButton)), nGuiUser);
        return Menu()->HandleEvent(&event);
    }
    // Asks the stack what is on top. The menu's own function of the same name tells what the menu
    // believes, and the two differ while a chosen list is still closing.
    static bool IsPickListOpen() { return FeGetTopScreenId() == H("ScreenPickListNew"); }
    void SettleList() const
    {
        for (int i = 0; i < 40; ++i) {
            EndClips();
            Update();
            Gui::CoreImpl::Pump();
        }
    }
    // The shown rows of the open list, top first.
    static std::vector<std::string> PickRows()
    {
        std::vector<std::string> rows;
        for (int32_t r = 0; r <= 4; ++r) {
            const std::string button = "Button" + std::to_string(r);
            // Rows without an entry are absent or hidden and are left out, so three settings give
            // three texts although five buttons are tried.
            const Gui::Ref<Gui::BaseItemImpl> item = Top().GetChildById(H(button.c_str()));
            if (item && item.IsShown())
                rows.push_back(Gui::Ref<Gui::TextItemImpl>(Top().FindPath((button + ".TextDescriptive").c_str()))->GetText().GetChars());
        }
        return rows;
    }
    // The player clicks the open list's row (or backs out with row -1).
    void Pick(int32_t nRow)
    {
        // The handle keeps the list's screen alive through the call, as choosing a row or backing
        // out starts to close it.
        const Gui::Ref<Gui::GridItemImpl> popup = Top();
        ASSERT_TRUE(IsPickListOpen());
        if (nRow < 0) {
            Gui::UserEventImpl back(kGuiEvent_BackActivated, popup.Get(), nGuiUser);
            popup->HandleEvent(&back);
        } else {
            const Gui::Ref<FeButtonItemImpl> button(popup.GetChildById(H(("Button" + std::to_string(nRow)).c_str())));
            ASSERT_TRUE(button);
            button->Activate(nGuiUser);
        }
    }

    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x7700000077ull, "Helper");
    std::optional<PlatformTest::PlatformLayerScope> layer;
    int32_t nGuiUser = 0;
};

// Without a gamer only how to play and the extras stay enabled (the others stay shown), and the
// pad runs round the two; a network match takes the controls away and the pad skips them.
TEST_F(ScreenHelpAndOptionsTest, TheButtonsLeftFollowTheGamerAndTheNetworkMatch)
{
    const struct
    {
        bool bGamer;
        bool bNetworkMatch;
        std::vector<std::string> disabled;
        // Only the links that change are listed. With the controls disabled, for example, Down
        // from HowToPlayButton must reach SettingsButton, and Up from there must come back.
        std::vector<std::array<const char*, 3>> links;  // item, direction, target
    } cases[] = {
        {true, false, {}, {}},
        {false, false, {"ControlsButton", "SettingsButton", "PlayerStatsButton", "AchievementsButton"},
         {{"HowToPlayButton", "down", "ExtrasButton"}, {"ExtrasButton", "up", "HowToPlayButton"}}},
        {true, true, {"ControlsButton"}, {{"HowToPlayButton", "down", "SettingsButton"}, {"SettingsButton", "up", "HowToPlayButton"}}},
    };
    for (const auto& c : cases) {
        // Each case needs its own user and match state. A gamer or a match left over from the case
        // before would change which buttons are enabled.
        UserMan::Shutdown();
        UserMan::Initialise();
        MatchSpec::Kill();
        MatchSpec::SetIsNetworkGame(c.bNetworkMatch);
        if (c.bNetworkMatch) MatchSpec::Begin();
        Open(c.bGamer);
        for (const char* pszButton : kHelpButtons) {
            // Every button is checked in every case, Back included, so one that is disabled
            // without being listed fails as well.
            const bool bDisabled = std::find(c.disabled.begin(), c.disabled.end(), pszButton) != c.disabled.end();
            EXPECT_EQ(Enabled(pszButton), !bDisabled) << pszButton << " gamer " << c.bGamer << " network " << c.bNetworkMatch;
            EXPECT_TRUE(Menu()->FindById(H(pszButton))->AreAnyFlags(Gui::kBaseFlag_Shown)) << pszButton;
        }
        for (const auto& [pszItem, pszWay, pszTarget] : c.links)
            EXPECT_EQ(Link(pszItem, std::string(pszWay) == "up" ? Gui::kNavLink_Up : Gui::kNavLink_Down), pszTarget)
                << pszItem << " " << pszWay;
        // The menu is left before the next case opens it, so that it comes to lie at depth 2
        // again.
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        Pumps(2);
    }
}

// The settings list offers the three screens; the chosen one opens only once the list has left the
// top of the stack, meanwhile the menu swallows presses; backing out opens nothing.
TEST_F(ScreenHelpAndOptionsTest, OpeningHidesTheNewsTicker)
{
    // Made before the menu opens, so that there is a ticker on show for the opening to hide.
    const ShownNewsTicker ticker(scripts);
    Open(false);
    EXPECT_FALSE(ticker.IsShown());
}

TEST_F(ScreenHelpAndOptionsTest, TheSettingsListOpensTheChosenScreenAfterTheListHasGone)
{
    ScreenHelpandOptionsHandler& menu = Open(true);
    EXPECT_TRUE(Press("SettingsButton"));
    SettleList();
    ASSERT_TRUE(IsPickListOpen());
    EXPECT_EQ(PickRows(), (std::vector<std::string>{"<Gui.EditScheme.GameOptions>", "<Gui.HelpAndOptions.VideoSettings>",
                                                    "<Gui.HelpAndOptions.AudioSettings>"}));
    // Backing out must clear the menu's open list and its pending step. Otherwise the second press
    // of the settings button below would be swallowed.
    Pick(-1);
    SettleList();
    EXPECT_FALSE(menu.IsPickListOpen());
    EXPECT_FALSE(menu.IsStepPending());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Bottom", "ScreenHelpAndOptions"})) << "backing out opens nothing";

    EXPECT_TRUE(Press("SettingsButton"));
    SettleList();
    Pick(2);
    // The choice is remembered at once, but the screen isn't opened yet: after one pump the list
    // is still on top of the stack.
    EXPECT_EQ(menu.GetTargetScreen(), H("ScreenAudioSettings"));
    EXPECT_TRUE(menu.IsStepPending());
    Pumps(1);
    EXPECT_TRUE(IsPickListOpen()) << "the screen waits for the list to go";
    EXPECT_TRUE(Press("SettingsButton")) << "swallowed while waiting";
    // The swallowed press returned true, yet the menu has not opened a second list.
    EXPECT_FALSE(menu.IsPickListOpen());
    SettleList();
    Settle();
    EXPECT_FALSE(menu.IsStepPending());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Bottom", "ScreenHelpAndOptions", "ScreenAudioSettings"}));
}

// "AchievementsReq" goes out with the pressing user's gamer code, and with 0 for a user without one.
TEST_F(ScreenHelpAndOptionsTest, TheAchievementsRequestCarriesTheGamerCode)
{
    // The platform layer has to be running before the button is pressed, so that the request can
    // be delivered and its code read.
    layer.emplace();
    layer->StartRunning();
    ScreenHelpandOptionsHandler& menu = Open(true);
    EXPECT_TRUE(Press("AchievementsButton"));
    ASSERT_TRUE(PlatformTest::PlatformLayerScope::WaitForDelivery("AchievementsReq"));
    EXPECT_EQ(LastGamerCode("AchievementsReq"), 0x7700000077ull);
    EXPECT_FALSE(menu.IsStepPending()) << "no answer is awaited";

    // The next user number, wrapped to stay in range: with the last number in use this gives 0. It
    // is passed directly because Press() sends the number of the user who opened the menu.
    menu.ShowAchievements((nGuiUser + 1) % Gui::kMaxUsers);  // a GUI user nobody plays
    ASSERT_TRUE(PlatformTest::PlatformLayerScope::WaitForDelivery("AchievementsReq", 1));
    EXPECT_EQ(LastGamerCode("AchievementsReq"), 0u);
}

}  // namespace HelpAndOptionsTest
}  // namespace FeTest
