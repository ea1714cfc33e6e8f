// The equipment panel on its shipped screens (the staged "FrontEnd.gui"): the layout's screen made
// under the GUI root when the panel opens and let go when it closes, each button showing its
// equipment with the look the list and filters give it, a press leaving the choice pending for the
// logical update, the shop view's looks and purchases, and the blank screen of a team another
// machine plays.

#include "HudElementTestSupport.h"

#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Gadgets/EquipFilter.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Hud/HudEquipPanel.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>

namespace {

using HudTest::HudElementTest;
using View = HudEquipPanel::eViewMode;

constexpr const char* kScreenPanelSettings = "EquipToolTipShowDelay = 0.5; EquipToolTipHideDelay = 2.25;";

// In one read, as the front end's tests take it: a character at a time, the quarter megabyte was
// a third of a shipped screen test under the sanitizers.
std::string ReadStagedGui()
{
    std::ifstream in(SALVO_RUN_DIR "/DataPC/FrontEnd.gui", std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return in ? bytes : std::string();
}

class HudEquipPanelScreenTest : public HudElementTest
{
protected:
    void SetUp() override
    {
        HudElementTest::SetUp();
        Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});
        for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Gui::CoreImpl::Enable(u, true);
        FeScreenFactory::RegisterItemTypes();
        const std::string gui = ReadStagedGui();
        ASSERT_FALSE(gui.empty()) << "the staged GUI file is missing";
        ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(gui.data()), gui.size()));
        pPanel = Make<HudEquipPanel>(kScreenPanelSettings);
        pPanel->PushFilter(creature);
        asserts.Clear();
    }
    void TearDown() override
    {
        pPanel->Shutdown();
        pPanel.reset();
        Gui::CoreImpl::Pump();
        FeScreenFactory::UnregisterItemTypes();
        Gui::Done();
        HudElementTest::TearDown();
    }
    void MakeAllUsable()
    {
        for (uint32_t e = 1; e < kEquip_Max; ++e) {
            teams->SetAmmo(0, e, 3);
            teams->SetDelay(0, e, 0);
        }
    }
    // The panel's screen, when it is a child of the GUI root.
    Gui::BaseItemImpl* RootScreen() const
    {
        const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
        Gui::BaseItemImpl* pScreen = pPanel->GetScreen();
        return pScreen && root->IndexOf(pScreen) >= 0 ? pScreen : nullptr;
    }
    std::string Text(const char* pszItem) const
    {
        const Gui::Ref<Gui::GridItemImpl> screen(pPanel->GetScreen());
        const Gui::Ref<Gui::TextItemImpl> text(screen.GetChildById(Gui::Hash::Of(pszItem)).Get());
        return text ? std::string(text.GetText().GetChars()) : std::string("<none>");
    }
    void Press(GadgetButton& button) { button.Activate(0); }

    std::unique_ptr<HudEquipPanel> pPanel;
    EquipFilter creature;
};

// Every equipment with a slot in the layout has its button on the layout's screen, showing its
// ammunition and the look GetEquipState gives it; closing lets the screen go.
TEST_F(HudEquipPanelScreenTest, EachLayoutsScreenShowsEveryEquipmentOnItsButton)
{
    MakeAllUsable();
    teams->SetAmmo(0, kEquip_Grenade, 0);
    teams->SetDelay(0, kEquip_Uzi, 2);
    teams->SetAmmo(0, kEquip_Bazooka, 255);
    creature.Set(kEquip_Shotgun, EquipFilter::kState_Refused);
    const struct
    {
        int32_t layout;
        uint32_t screen;
    } layouts[] = {{0, Gui::Hash::Of("ScreenWeaponsPanelBattlegrounds")}, {1, Gui::Hash::Of("ScreenWeaponsPanelALT")}};
    for (const auto& l : layouts) {
        teams->SetEquipPanelType(0, l.layout);
        pPanel->Show(0);
        ASSERT_NE(RootScreen(), nullptr) << l.layout;
        EXPECT_EQ(RootScreen()->GetId(), l.screen);
        uint32_t uPlaced = 0;
        for (int32_t e = 1; e < static_cast<int32_t>(kEquip_Max); ++e) {
            const int32_t nSlot = pPanel->GetMapping(e).Slot;
            if (nSlot < 0) continue;
            ++uPlaced;
            GadgetButton* pButton = pPanel->FindButton(nSlot);
            ASSERT_NE(pButton, nullptr) << l.layout << " slot " << nSlot;
            EXPECT_EQ(pButton, pPanel->FindEquipButton(e));
            EXPECT_EQ(pButton->GetEquipment(), static_cast<uint32_t>(e));
            EXPECT_EQ(pButton->GetAmmo(), static_cast<uint32_t>(teams->GetAmmo(0, static_cast<uint32_t>(e))));
            EXPECT_EQ(pButton->GetViewMode(), pPanel->GetEquipState(e)) << l.layout << " equipment " << e;
        }
        EXPECT_EQ(uPlaced, HudEquipPanel::kButtonCount);
        EXPECT_EQ(pPanel->FindEquipButton(kEquip_Grenade)->GetViewMode(), View::kView_Empty);
        EXPECT_EQ(pPanel->FindEquipButton(kEquip_Uzi)->GetViewMode(), View::kView_Delayed);
        EXPECT_EQ(pPanel->FindEquipButton(kEquip_Uzi)->GetDelay(), 2u);
        EXPECT_EQ(pPanel->FindEquipButton(kEquip_Shotgun)->GetViewMode(), View::kView_Blocked);
        EXPECT_EQ(pPanel->FindEquipButton(kEquip_Bazooka)->GetViewMode(), View::kView_Usable);
        EXPECT_EQ(pPanel->FindEquipButton(kEquip_Hammer), nullptr) << "no slot";
        pPanel->Hide(0);
        EXPECT_EQ(pPanel->GetScreen(), nullptr);
        EXPECT_EQ(FeGetGuiRootGrid()->GetCount(), 0);
    }
    EXPECT_TRUE(asserts.Entries().empty()) << asserts.Entries().front().condition;
}

// The screen is a form: it draws all its buttons and texts at once, before and after the focus
// moves among them, not only the page that holds the focus.
TEST_F(HudEquipPanelScreenTest, EveryButtonIsDrawnWhereverTheFocusIs)
{
    MakeAllUsable();
    for (const int32_t nLayout : {0, 1}) {
        teams->SetEquipPanelType(0, nLayout);
        pPanel->Show(0);
        GadgetButton* pFrom = pPanel->FindButton(0);
        ASSERT_NE(pFrom, nullptr) << nLayout;
        Gui::CoreImpl::SetFocus(0, pFrom);
        auto* pScreen = static_cast<Gui::ListItemImpl*>(pPanel->GetScreen());
        const int32_t nFrom = pScreen->IndexOf(pFrom);
        Gui::UserEventImpl down(Gui::kEvent_NavigateDown, pFrom, 0);
        pFrom->HandleEvent(&down);
        ASSERT_NE(pScreen->GetUserIndex(0), nFrom) << nLayout << ": the focus moved on";
        for (int32_t s = 0; s < static_cast<int32_t>(HudEquipPanel::kButtonCount); ++s) {
            const GadgetButton* pButton = pPanel->FindButton(s);
            ASSERT_NE(pButton, nullptr) << nLayout << " slot " << s;
            EXPECT_TRUE(pButton->AreAnyFlags(Gui::kBaseFlag_Shown)) << nLayout << " slot " << s;
        }
        const Gui::Ref<Gui::GridItemImpl> screen(pPanel->GetScreen());
        for (const char* pszText : {"TextInventory", "TextShop", "CoinAmount"})
            EXPECT_TRUE(screen.GetChildById(Gui::Hash::Of(pszText))->AreAnyFlags(Gui::kBaseFlag_Shown)) << pszText;
        pPanel->Hide(0);
    }
}

// A filter's change while the panel is open shows at the next frame; the first frame after the
// open keeps what the open drew.
TEST_F(HudEquipPanelScreenTest, AFilterChangeRedrawsTheButtonsAtTheNextFrame)
{
    MakeAllUsable();
    pPanel->Show(0);
    GadgetButton* pGirder = pPanel->FindEquipButton(kEquip_Girder);
    ASSERT_NE(pGirder, nullptr);
    EXPECT_EQ(pGirder->GetViewMode(), View::kView_Usable);
    creature.Set(kEquip_Girder, EquipFilter::kState_Refused);
    EXPECT_EQ(pGirder->GetViewMode(), View::kView_Usable) << "not before the frame";
    pPanel->GraphicalUpdate(0);
    EXPECT_EQ(pGirder->GetViewMode(), View::kView_Blocked);
    teams->SetAmmo(0, kEquip_Girder, 0);
    pPanel->GraphicalUpdate(0);
    EXPECT_EQ(pGirder->GetViewMode(), View::kView_Empty) << "the list's change too";
}

// A press on a usable button leaves the choice pending; the logical update hands it to the filter
// and closes the panel. A press on a delayed one chooses nothing.
TEST_F(HudEquipPanelScreenTest, APressedButtonIsTheChoiceOfTheNextLogicalUpdate)
{
    MakeAllUsable();
    teams->SetDelay(0, kEquip_Grenade, 1);
    teams->SetEquipPanelType(0, 1);
    pPanel->Show(0);
    Press(*pPanel->FindEquipButton(kEquip_Grenade));
    EXPECT_EQ(pPanel->GetPendingSelection(), HudEquipPanel::kNoSelection) << "delayed";
    GadgetButton* pJetPack = pPanel->FindEquipButton(kEquip_JetPack);
    ASSERT_NE(pJetPack, nullptr);
    // The focus on a button fills the tooltip's texts.
    teams->SetAmmo(0, kEquip_JetPack, 2);
    pPanel->GraphicalUpdate(0);
    Gui::CoreImpl::SetFocus(0, pJetPack);
    ASSERT_EQ(Gui::CoreImpl::GetFocusItem(0).Get(), pJetPack);
    EXPECT_TRUE(Text("WeaponName").ends_with("(2)")) << Text("WeaponName");
    EXPECT_EQ(Text("CoinCost"), "40");
    EXPECT_EQ(Text("Ammo"), "2");
    EXPECT_EQ(pPanel->GetMapping(kEquip_JetPack).Slot, 0) << "the top row, which has no hot-key";
    Press(*pJetPack);
    EXPECT_EQ(pPanel->GetPendingSelection(), kEquip_JetPack);
    int32_t nTaken = 0;
    EXPECT_FALSE(creature.TakePending(nTaken));
    pPanel->LogicalUpdate(0);
    ASSERT_TRUE(creature.TakePending(nTaken));
    EXPECT_EQ(nTaken, kEquip_JetPack);
    EXPECT_FALSE(pPanel->IsOpen());
    EXPECT_EQ(pPanel->GetScreen(), nullptr);
}

// The panel opens with the focus of the team's user on the button of the held equipment, in
// either layout, whatever the panel held before.
TEST_F(HudEquipPanelScreenTest, ThePanelOpensWithTheFocusOnTheHeldEquipment)
{
    UserMan::Initialise();
    const uint32_t uPeep = UserMan::CreatePcPeep();
    ASSERT_NE(uPeep, kInvalidPeep);
    UserMan::SetTeam(uPeep, 0);
    const int32_t nUser = UserMan::TeamToGuiUser(0);
    ASSERT_GE(nUser, 0);
    MakeAllUsable();
    for (int32_t nLayout : {0, 1}) {
        teams->SetEquipPanelType(0, nLayout);
        for (int32_t nHeld : {static_cast<int32_t>(kEquip_Bazooka), static_cast<int32_t>(kEquip_Grenade),
                              static_cast<int32_t>(kEquip_JetPack)}) {
            pPanel->SetHeldEquip(nHeld);
            pPanel->Show(0);
            for (int32_t i = 0; i < 3; ++i) Gui::CoreImpl::Pump();
            GadgetButton* pHeld = pPanel->FindEquipButton(nHeld);
            ASSERT_NE(pHeld, nullptr) << nLayout << " equipment " << nHeld;
            EXPECT_EQ(Gui::CoreImpl::GetFocusItem(nUser).Get(), pHeld) << nLayout << " equipment " << nHeld;
            pPanel->Hide(0);
        }
    }
    UserMan::Shutdown();
}

// Once the mouse has moved on the menus the GUI is in pointer mode, where a button answers Return
// only under the pointer. Both panel screens are front-end screens: an arrow leaves pointer mode,
// and Return then presses the button the arrows reached, in either layout.
TEST_F(HudEquipPanelScreenTest, AfterAnArrowReturnPressesTheFocusedButtonInPointerMode)
{
    InputSystem::Initialise();
    for (const char* pszChannel : {"Select", "NavigateUp", "NavigateDown", "NavigateLeft", "NavigateRight"})
        InputSystem::RegisterChannel(pszChannel);
    FeBindNavigationActions();
    MakeAllUsable();
    const auto input = [](Gui::BaseItemImpl* pItem, int32_t nKind, const char* pszChannel) {
        const auto nChannel = static_cast<int32_t>(InputSystem::FindChannel(pszChannel));
        Gui::InputEventImpl event(nKind, pItem, 0, nChannel, nKind == Gui::kEvent_InputPressed ? 1 : 0, 1.0f);
        pItem->HandleEvent(&event);
    };
    for (int32_t nLayout : {0, 1}) {
        teams->SetEquipPanelType(0, nLayout);
        pPanel->Show(0);
        FeSetPointerMode(true);
        GadgetButton* pFrom = pPanel->FindEquipButton(kEquip_Bazooka);
        ASSERT_NE(pFrom, nullptr) << nLayout;
        Gui::CoreImpl::SetFocus(0, pFrom);
        input(pFrom, Gui::kEvent_InputPressed, "NavigateDown");
        for (int32_t i = 0; i < 3; ++i) Gui::CoreImpl::Pump();
        Gui::BaseItemImpl* pTo = Gui::CoreImpl::GetFocusItem(0).Get();
        EXPECT_FALSE(FeIsPointerMode()) << nLayout;
        ASSERT_NE(pTo, nullptr) << nLayout;
        ASSERT_NE(pTo, pFrom) << "the arrow moved the focus in layout " << nLayout;
        ASSERT_TRUE(pTo->IsKindOf(GadgetButton::g_TypeId)) << nLayout;
        for (int32_t nKind : {Gui::kEvent_InputPressed, Gui::kEvent_InputReleased, Gui::kEvent_InputPressReleased})
            input(pTo, nKind, "Select");
        EXPECT_EQ(pPanel->GetPendingSelection(), static_cast<int32_t>(static_cast<GadgetButton*>(pTo)->GetEquipment()))
            << nLayout;
        pPanel->Hide(0);
    }
    FeSetPointerMode(false);
    InputSystem::Shutdown();
}

// The shop: the arrow opens it when the match allows it; what is not for sale is an empty button,
// what costs more than the coins is blocked, a press buys one more.
TEST_F(HudEquipPanelScreenTest, TheShopViewShowsWhatIsForSaleAndAPressBuysIt)
{
    MakeAllUsable();
    teams->SetCoins(0, 30);
    teams->SetAmmo(0, kEquip_Grenade, 9);
    pPanel->Show(0);
    const Gui::Ref<Gui::GridItemImpl> screen(pPanel->GetScreen());
    Gui::BaseItemImpl* pArrowRight = screen.GetChildById(Gui::Hash::Of("ArrowRight")).Get();
    ASSERT_NE(pArrowRight, nullptr);
    EXPECT_FALSE(pArrowRight->AreAnyFlags(Gui::kBaseFlag_Shown)) << "no shop in this match";
    EXPECT_EQ(Text("CoinAmount"), "30");
    pPanel->Hide(0);

    pPanel->EnableShop();
    pPanel->Show(0);
    const Gui::Ref<Gui::GridItemImpl> shop(pPanel->GetScreen());
    FeButtonItemImpl* pArrow = static_cast<FeButtonItemImpl*>(shop.GetChildById(Gui::Hash::Of("ArrowRight")).Get());
    ASSERT_TRUE(pArrow && pArrow->AreAnyFlags(Gui::kBaseFlag_Shown));
    Gui::UserEventImpl activated(kGuiEvent_Activated, pArrow, 0);
    pArrow->HandleEvent(&activated);
    ASSERT_TRUE(pPanel->IsShopActive());
    const struct
    {
        int32_t e;
        int32_t view;
        const char* why;
    } looks[] = {
        {kEquip_Bazooka, View::kView_Usable, "20 coins"},
        {kEquip_Armageddon, View::kView_Blocked, "80 coins"},
        {kEquip_Grenade, View::kView_Empty, "full"},
        {kEquip_PassTurn, View::kView_Empty, "free"},
    };
    for (const auto& l : looks) {
        GadgetButton* pButton = pPanel->FindButton(pPanel->GetMapping(l.e).Slot);
        ASSERT_NE(pButton, nullptr) << l.why;
        EXPECT_EQ(pButton->GetViewMode(), l.view) << l.why;
    }
    Press(*pPanel->FindEquipButton(kEquip_Bazooka));
    EXPECT_EQ(teams->GetAmmo(0, kEquip_Bazooka), 4);
    EXPECT_EQ(teams->GetCoins(0), 10);
    EXPECT_EQ(Text("CoinAmount"), "10");
    EXPECT_EQ(pPanel->FindEquipButton(kEquip_Bazooka)->GetViewMode(), View::kView_Blocked) << "10 coins left";
    EXPECT_EQ(pPanel->GetPendingSelection(), HudEquipPanel::kNoSelection) << "the shop chooses nothing";
}

// A team another machine plays (in a network match, a team without a user here): the blank
// screen, which takes no input, and a panel that refuses choices and closes.
TEST_F(HudEquipPanelScreenTest, ATeamPlayedElsewhereSeesTheBlankScreen)
{
    MakeAllUsable();
    MatchSpec::SetIsNetworkGame(true);
    pPanel->Show(0);
    ASSERT_NE(RootScreen(), nullptr);
    EXPECT_EQ(RootScreen()->GetId(), Gui::Hash::Of("BlankScreen"));
    EXPECT_FALSE(pPanel->IsControllable());
    EXPECT_EQ(pPanel->GetScreen()->GetUserMask(), 0u);
    EXPECT_EQ(pPanel->FindButton(0), nullptr);
    EXPECT_FALSE(pPanel->Choose(kEquip_Bazooka));
    EXPECT_FALSE(pPanel->RequestClose());
    pPanel->Hide(0);
    EXPECT_TRUE(pPanel->IsControllable());
    MatchSpec::SetIsNetworkGame(false);
}

// Layout 0's tooltip: a button gaining the focus puts it 130 left of and 70 above the button, with
// its texts where they stand on it and the team's coins where they were; box and texts show after
// the show delay and hide after the hide delay.
TEST_F(HudEquipPanelScreenTest, LayoutZerosToolTipStandsBesideTheFocusedButtonOnItsTimer)
{
    MakeAllUsable();
    teams->SetEquipPanelType(0, 0);
    pPanel->Show(0);
    pPanel->GraphicalUpdate(1000);
    const Gui::Ref<Gui::GridItemImpl> screen(pPanel->GetScreen());
    const Gui::Ref<Gui::BaseItemImpl> tip = screen.GetChildById(Gui::Hash::Of("ToolTip"));
    ASSERT_TRUE(tip);
    const auto Offset = [&](const char* pszText) {
        const Gui::Vector2 text = screen.GetChildLayout(screen.GetChildById(Gui::Hash::Of(pszText)));
        const Gui::Vector2 box = screen.GetChildLayout(tip);
        return std::make_pair(text.x - box.x, text.y - box.y);
    };
    const auto name = Offset("WeaponName"), cost = Offset("CoinCost"), ammo = Offset("Ammo");
    const Gui::Vector2 coins = screen.GetChildLayout(screen.GetChildById(Gui::Hash::Of("CoinAmount")));
    for (const int32_t e : {kEquip_Bazooka, kEquip_Grenade}) {
        GadgetButton* pButton = pPanel->FindEquipButton(e);
        ASSERT_NE(pButton, nullptr);
        Gui::ItemEventImpl focus(Gui::kEvent_FocusGained, pButton);
        pPanel->HandleScreenEvent(focus);
        const Gui::Vector2 place = screen.GetChildLayout(Gui::Ref<Gui::BaseItemImpl>(pButton));
        const Gui::Vector2 box = screen.GetChildLayout(tip);
        EXPECT_FLOAT_EQ(box.x, place.x - 130.0f) << e;
        EXPECT_FLOAT_EQ(box.y, place.y + 70.0f) << e;
        EXPECT_EQ(Offset("WeaponName"), name) << e;
        EXPECT_EQ(Offset("CoinCost"), cost) << e;
        EXPECT_EQ(Offset("Ammo"), ammo) << e;
        EXPECT_EQ(screen.GetChildLayout(screen.GetChildById(Gui::Hash::Of("CoinAmount"))).y, coins.y) << "the team's coins stay";
    }
    EXPECT_EQ(Text("CoinCost"), std::to_string(pPanel->GetMapping(kEquip_Grenade).Cost));
    const struct
    {
        uint32_t uClock;
        bool bShown;
    } frames[] = {{1499, false}, {1500, true}, {3749, true}, {3750, false}, {9000, false}};
    for (const auto& f : frames) {
        pPanel->GraphicalUpdate(f.uClock);
        EXPECT_EQ(tip->AreAnyFlags(Gui::kBaseFlag_Shown), f.bShown) << f.uClock;
        for (const char* pszText : {"WeaponName", "CoinCost", "Ammo"})
            EXPECT_EQ(screen.GetChildById(Gui::Hash::Of(pszText))->AreAnyFlags(Gui::kBaseFlag_Shown), f.bShown)
                << pszText << " at " << f.uClock;
    }
    pPanel->Hide(0);
}

// What the panel writes for the player (the focused button's name, cost, ammunition and purchase
// hint, the team's coins) stands whole on a box the screen shows, never over the bare world: on
// layout 1's own box; on layout 0 the button's texts on the tooltip while it shows, and the coins
// on a box of theirs, the tooltip shown or not.
TEST_F(HudEquipPanelScreenTest, EachLayoutsTextsStandWholeOnABoxItsScreenShows)
{
    MakeAllUsable();
    const char* const texts[] = {"WeaponName", "CoinCost", "Ammo", "Purchase", "CoinAmount"};
    for (const int32_t nLayout : {0, 1}) {
        teams->SetEquipPanelType(0, nLayout);
        pPanel->Show(0);
        pPanel->GraphicalUpdate(1000);
        const Gui::Ref<Gui::GridItemImpl> screen(pPanel->GetScreen());
        ASSERT_TRUE(screen) << nLayout;
        const auto OnABox = [&](const Gui::Ref<Gui::BaseItemImpl>& text) {
            const Gui::Vector2 at = screen.GetChildLayout(text);
            for (int32_t i = 0; i < screen->GetCount(); ++i) {
                const Gui::Ref<Gui::BaseItemImpl> box = screen.GetChildAt(i);
                if (!box->IsKindOf(Gui::MeshItemImpl::g_TypeId) || !box->AreAnyFlags(Gui::kBaseFlag_Shown)) continue;
                const Gui::Vector2 centre = screen.GetChildLayout(box);
                if (std::abs(at.x - centre.x) + text->GetWidth() / 2.0f <= box->GetWidth() / 2.0f &&
                    std::abs(at.y - centre.y) + text->GetHeight() / 2.0f <= box->GetHeight() / 2.0f)
                    return true;
            }
            return false;
        };
        GadgetButton* pButton = pPanel->FindEquipButton(kEquip_Grenade);
        ASSERT_NE(pButton, nullptr);
        Gui::ItemEventImpl focus(Gui::kEvent_FocusGained, pButton);
        pPanel->HandleScreenEvent(focus);
        // Layout 0's tooltip shows from 1500 and is gone by 9000.
        for (const uint32_t uClock : {1000u, 1500u, 9000u}) {
            pPanel->GraphicalUpdate(uClock);
            uint32_t uShown = 0;
            for (const char* pszText : texts) {
                const Gui::Ref<Gui::BaseItemImpl> text = screen.GetChildById(Gui::Hash::Of(pszText));
                ASSERT_TRUE(text) << nLayout << " " << pszText;
                if (!text->AreAnyFlags(Gui::kBaseFlag_Shown)) continue;
                ++uShown;
                EXPECT_TRUE(OnABox(text)) << "layout " << nLayout << ": " << pszText << " at " << uClock;
            }
            EXPECT_GE(uShown, 1u) << "layout " << nLayout << " at " << uClock << ": the coins at least";
        }
        pPanel->Hide(0);
    }
}

// A turn played back shows the blank screen: opened during the playback, or at the first redraw
// after the playback began.
TEST_F(HudEquipPanelScreenTest, APlayedBackTurnSeesTheBlankScreen)
{
    MakeAllUsable();
    MatchSpec::SetReplays(true);
    QelPtr<ReplayMan> replay = new ReplayMan();
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Record), S_OK);
    replay->End();
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Playback), S_OK);
    pPanel->Show(0);
    ASSERT_NE(RootScreen(), nullptr);
    EXPECT_EQ(RootScreen()->GetId(), Gui::Hash::Of("BlankScreen"));
    EXPECT_EQ(pPanel->GetScreen()->GetUserMask(), 0u);
    EXPECT_EQ(pPanel->FindButton(0), nullptr);
    pPanel->Hide(0);
    replay->End();

    pPanel->Show(0);
    ASSERT_NE(RootScreen(), nullptr);
    EXPECT_NE(RootScreen()->GetId(), Gui::Hash::Of("BlankScreen")) << "no playback";
    ASSERT_NE(pPanel->FindButton(0), nullptr);
    ASSERT_EQ(replay->Begin(ReplayMan::kMode_Playback), S_OK);
    creature.Set(kEquip_Bazooka, EquipFilter::kState_Refused);
    pPanel->GraphicalUpdate(0);
    ASSERT_NE(RootScreen(), nullptr);
    EXPECT_EQ(RootScreen()->GetId(), Gui::Hash::Of("BlankScreen"));
    pPanel->Hide(0);
    replay->End();
    replay = nullptr;
}

}  // namespace
