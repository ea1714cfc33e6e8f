// The local play menu: its rows (the titled campaigns, the team row with several teams), the screens
// the rows open, the team choice, the game modes of "Versus" with the versus set-up behind the pick
// list, and the leaderboards' access request.

#include "Grubs/FrontEnd/tests/FePickListTestSupport.h"
#include "Grubs/Menus/tests/NewsTickerTestSupport.h"
#include "Grubs/Menus/tests/MenuTestSupport.h"
#include "Grubs/tests/SaveTestSupport.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Menus/MenuModes.h"
#include "Grubs/Menus/ScreenSinglePlayerHandler.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/XMemStorage.h"

#include <optional>
#include <string>
#include <vector>

namespace FeTest {
namespace {

using Record = Gui::DataFileWriter::Record;

// Two campaigns with their own screens, one without a title (no row) and one plain campaign.
const char* const kLocalPlayCampaigns = R"(Campaigns {
    GrubOps { Type = Campaign; CampaignData { Type = Challenge; } CampaignGuiData { SetTitle = "Gui.Ops"; }
              CampaignGroupDisplayData { } CampaignToyData { ToyGID = ""; } }
    Untitled { Type = Campaign; CampaignData { Type = Story; } CampaignGuiData { SetTitle = ""; }
               CampaignGroupDisplayData { } CampaignToyData { ToyGID = ""; } }
    BarrageCampaign { Type = Campaign; CampaignData { Type = Story; } CampaignGuiData { SetTitle = "Gui.Barrage"; }
                      CampaignGroupDisplayData { } CampaignToyData { ToyGID = ""; } }
    Moon { Type = Campaign; CampaignData { Type = Story; } CampaignGuiData { SetTitle = "Gui.Moon"; }
           CampaignGroupDisplayData { } CampaignToyData { ToyGID = ""; } }
})";

// The test screens stand in for the real destinations. SetUp adds each one to the data file and
// puts its hash in ItemNames. A row that opens a screen outside this list would have no record to
// open here.
constexpr const char* kLocalPlayTargets[] = {"ScreenLocalPlayGrubOps", "ScreenLocalPlayCampaign", "ScreenCampaign",
                                   "ScreenVersusDeathMatch", "ScreenLeaderboardsALT"};

void WriteLocalPlayBase(Record& record, const char* pszName, uint32_t uFlags)
{
    // The name goes in as its hash, and the tests' FindById(H(...)) lookups rely on the same hash.
    // The values carry no tags, so a field added, dropped or resized here shifts everything
    // written after it.
    record.U32(H(pszName)).U32(uFlags).Byte(255).Byte(255).Float(200.0f).Float(40.0f).U32(Gui::Hash::kSeed);
}

// A front-end button with its "TextDescriptive".
void WriteLocalPlayButton(Record& record, const char* pszName)
{
    record.U32(FeButtonItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteLocalPlayBase(record, pszName, 0x7);
    // The text item is written whole inside the button's own record, between the button's base
    // fields and its closing ones. Its name makes paths such as "Button0.TextDescriptive" work in
    // TextUnder.
    record.U32(1).U32(Gui::TextItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteLocalPlayBase(record, "TextDescriptive", 0x3);
    record.U32(4).Bytes("Font", 4).U32(Gui::Hash::kSeed).Byte(15);
    record.Colour(255, 255, 255, 255).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(0);
    record.U32(0);
    record.U32(0).Byte(0).U32(0).Byte(1);
}

// "ScreenSinglePlayerGame": the column, top to bottom, and the profile button, laid out.
void AddLocalPlay(Gui::DataFileWriter& writer)
{
    // The order counts twice: the buttons are written in it, and the positions below follow it one
    // for one. "ButtonProfile" has to stay last, because the column loop stops one short of the
    // end.
    const char* const items[] = {"Versus", "ArrowUp", "Button0", "Button1", "Button2", "Button3", "ArrowDown",
                                 "Leaderboards", "ButtonProfile"};
    Record& record = writer.AddItem(H("ScreenSinglePlayerGame"), FeBaseScreen::g_TypeId);
    record.U32(H("ScreenSinglePlayerGame")).U32(0x3 | Gui::kListFlag_FocusChildren | Gui::kBaseFlag_FormShowAll);
    record.Byte(255).Byte(255).Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed).U32(static_cast<uint32_t>(std::size(items)));
    for (const char* pszItem : items) WriteLocalPlayButton(record, pszItem);
    record.U32(static_cast<uint32_t>(std::size(items)));
    float fY = 200.0f;
    // The eight column items step down by 50 from 200: "Versus" at 200, "ArrowUp" at 150,
    // "Button0" at 100, and so on to "Leaderboards" at -150. The profile button then gets its own
    // place, left of the column and level with "Versus".
    for (size_t i = 0; i + 1 < std::size(items); ++i, fY -= 50.0f) record.Float(0.0f).Float(fY).Float(0.0f);
    record.Float(-300.0f).Float(200.0f).Float(0.0f);
    record.U32(0);
    ScreenFields fields;
    fields.initialFocus = "Versus";
    WriteScreenFields(record, fields);
}

class ScreenSinglePlayerTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        InputSystem::Initialise();
        // The channels are registered between starting the input system and binding the navigation
        // actions. ChangeTeam() later looks its channel up by this name, so the spelling must
        // match.
        for (const char* pszChannel : {"Select", "Cancel", "ChangeTeam"}) InputSystem::RegisterChannel(pszChannel);
        FeBindNavigationActions();
        UserMan::Initialise();
        groups = new ResourceGroupMan();
        std::string text = kLocalPlayCampaigns;
        // The stream is made over the bytes of a local string that lives until SetUp returns, so
        // the text is still there while the library is loaded from it.
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Campaigns.txt"), S_OK);
        AddLocalPlay(writer);
        AddScreen(writer, "Bottom");
        for (const char* pszScreen : kLocalPlayTargets) AddScreen(writer, pszScreen);
        AddPickListScreen(writer);
        StartWithDialogs({0});
        Gui::TextTableWriter texts;
        // Each key's text is the key in angle brackets, so "Gui.Ops" shows as "<Gui.Ops>". A row
        // that showed the bare key instead of looking it up would fail the comparisons.
        for (const char* pszKey : {"Gui.Ops", "Gui.Barrage", "Gui.Moon", "Gui.LocalPlay.SelectTeam",
                                   "Gui.GameMode.DeathMatch", "Gui.GameMode.Vuzoz"})
            texts.Add(pszKey, (std::string("<") + pszKey + ">").c_str());
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        ItemNames()[H("ScreenSinglePlayerGame")] = "ScreenSinglePlayerGame";
        for (const char* pszScreen : kLocalPlayTargets) ItemNames()[H(pszScreen)] = pszScreen;
        ItemNames()[H("ScreenPickListNew")] = "ScreenPickListNew";
        // The versus set-up's own handler is another screen's business.
        FeScreenFactory::SetCreator(H("ScreenVersusDeathMatch"), &LoggingHandler::Create);
    }
    void TearDown() override
    {
        FePopupTest::TearDown();
        layer.reset();
        // The scheme and the game type are kept outside the fixture, and the "Versus" test changes
        // both. Without this reset a following test would start with vuzoz, while the cancelled
        // pick expects to find deathmatch.
        UserMatchParameters::SetScheme(Scheme());
        UserMatchParameters::SetGameType(kRoundType_Deathmatch);
        SchemeMan::Shutdown();
        groups = nullptr;
        UserMan::Shutdown();
        InputSystem::Shutdown();
        // SetUp bound the actions while this fixture's channels were registered. They are bound
        // again after the input system has shut down, so that the bindings don't outlast the
        // channels.
        FeBindNavigationActions();
    }

    // The player's gamer with the teams, playing the first, then "Bottom" and the menu over it.
    ScreenSinglePlayerHandler& Open(const std::vector<std::string>& teams)
    {
        // The gamer is saved once per test. A second Open in the same test would keep the first
        // call's teams and ignore its own argument.
        if (!bGamerSaved) saves.AddGamer(gamer, teams, 0);
        bGamerSaved = true;
        // The event helpers send their events as this user, so Open has to run before Activate,
        // ChangeTeam or Pick. Until then nGuiUser is just 0.
        nGuiUser = UserMan::MapUserToGui(UserMan::CreateGamerPeep(Sibling(gamer, 0)));
        FeGoToScreen(H("Bottom"), 0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        auto* pMenu = static_cast<ScreenSinglePlayerHandler*>(
            FeGoToScreen(H("ScreenSinglePlayerGame"), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(pMenu, nullptr);
        Settle();
        Pumps(2);
        // Opening the two screens may leave entries in the log, so it is emptied to let a test see
        // only what follows its own actions.
        CallLog().clear();
        return *pMenu;
    }
    void Settle()
    {
        // The loop is capped at 100 rounds, so a transition that does not end fails the
        // expectation below instead of hanging the run.
        for (int32_t i = 0; i < 100 && FeIsTransitioning(); ++i) {
            EndClips();
            Update();
            Pumps(1);
        }
        EXPECT_FALSE(FeIsTransitioning());
    }
    // The schemes of the list, by round type: "deathmatch" or "vuzoz".
    void LoadSchemes(const std::vector<std::pair<std::string, std::string>>& schemes)
    {
        // This is the shared tail of each scheme file, and its last brace closes the "Scheme {"
        // opened in the loop. The pair DmOne and deathmatch gives a file DmOne.txt with that name
        // and game type, plus an entry ListDmOne in the scheme list.
        const std::string times = "Hidden = 0; Default = 0; TurnTime = 60; RoundTime = 20; RoundsToWin = 1; TeleportIn = off; }";
        std::string list = "SchemeList { Header { Version = 1; }\n";
        for (const auto& [name, type] : schemes) {
            scripts.Write("Scripts/Schemes/" + name + ".txt", "Scheme { Name = \"" + name + "\"; GameType = " + type + "; " + times);
            list += "List" + name + " { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/" + name + ".txt\"; }\n";
        }
        scripts.Write("Scripts/Schemes/SchemeList.txt", list + "}\n");
        SchemeMan::LoadSchemeList();
    }

    // This is whatever screen is on top of the stack at the time of the call. While the pick list
    // is open it returns the pick list, which is why PickButtons and Pick use it too, and why
    // Activate needs the menu back on top.
    static Gui::Ref<Gui::GridItemImpl> Menu() { return FeGetScreenEntry(FeGetScreenDepth()).m_Screen; }
    void Activate(const char* pszItem)
    {
        // The event goes straight to the screen with the item as its source, without passing
        // through the button. The screen must report it as handled, even when the press is
        // expected to do nothing.
        const Gui::Ref<Gui::GridItemImpl> menu = Menu();
        Gui::UserEventImpl event(kGuiEvent_Activated, menu->FindById(H(pszItem)), nGuiUser);
        EXPECT_TRUE(menu->HandleEvent(&event)) << pszItem;
    }
    void ChangeTeam()
    {
        const Gui::Ref<Gui::GridItemImpl> menu = Menu();
        Gui::InputEventImpl event(Gui::kEvent_InputPressReleased, menu.Get(), nGuiUser,
                                  static_cast<int32_t>(InputSystem::FindChannel("ChangeTeam")), 0, 0.0f);
        EXPECT_TRUE(menu->HandleEvent(&event)) << "the input is used up";
    }
    static std::string TextUnder(const char* pszPath)
    {
        const Gui::Ref<Gui::TextItemImpl> text(Menu().FindPath(pszPath));
        // A missing text item gives "-", so a wrong path can be told from an item whose text is
        // empty.
        return text ? text->GetText().GetChars() : "-";
    }
    static bool Shown(const char* pszItem) { return Menu()->FindById(H(pszItem))->AreAnyFlags(Gui::kBaseFlag_Shown); }
    static uint32_t Link(const char* pszItem, Gui::NavLink eLink)
    {
        return Gui::Ref<Gui::FormItemImpl>(Menu()).GetLink(eLink, H(pszItem));
    }
    static bool IsPickListOpen() { return FeGetTopScreenId() == H("ScreenPickListNew"); }
    // The open pick list's shown row buttons, top first.
    static std::vector<std::string> PickButtons()
    {
        std::vector<std::string> buttons;
        // Buttons that are missing or hidden are left out, so an index into the result is a place
        // among the shown rows and not necessarily the number in the button's name.
        for (int32_t r = 0; r <= 4; ++r) {
            const std::string button = "Button" + std::to_string(r);
            const Gui::Ref<Gui::BaseItemImpl> item = Menu().GetChildById(H(button.c_str()));
            if (item && item.IsShown()) buttons.push_back(button);
        }
        return buttons;
    }
    // Their texts.
    static std::vector<std::string> PickRows()
    {
        std::vector<std::string> rows;
        for (const std::string& button : PickButtons())
            rows.push_back(Gui::Ref<Gui::TextItemImpl>(Menu().FindPath((button + ".TextDescriptive").c_str()))->GetText().GetChars());
        return rows;
    }
    void SettleList() const
    {
        // The number of rounds is fixed and nothing is checked, unlike Settle. That lets it serve
        // both when a list should open or close and when a test expects that no list appears.
        for (int i = 0; i < 40; ++i) {
            EndClips();
            Update();
            Gui::CoreImpl::Pump();
        }
    }
    // The player clicks the open list's row (or backs out with row -1), and the list goes.
    void Pick(int32_t nRow)
    {
        const Gui::Ref<Gui::GridItemImpl> popup = Menu();
        ASSERT_TRUE(IsPickListOpen());
        // A negative row sends the back event to the list itself. Any other row presses the button
        // with that number through its own Activate, so the press takes the button's path to the
        // list.
        if (nRow < 0) {
            Gui::UserEventImpl back(kGuiEvent_BackActivated, popup.Get(), nGuiUser);
            popup->HandleEvent(&back);
        } else {
            const Gui::Ref<FeButtonItemImpl> button(popup.GetChildById(H(("Button" + std::to_string(nRow)).c_str())));
            ASSERT_TRUE(button);
            button->Activate(nGuiUser);
        }
        SettleList();
    }

    // The rows the buttons show, top first (the shown buttons only).
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        // Three buttons are read, and "Button3" is left out although the screen has one. With more
        // than three rows the result is the part of the list now in view, which is how the team
        // test sees its scrolling.
        for (const char* pszButton : {"Button0", "Button1", "Button2"})
            if (Shown(pszButton)) rows.push_back(TextUnder((std::string(pszButton) + ".TextDescriptive").c_str()));
        return rows;
    }

    // The code needs more than 32 bits. If it were cut short on the way to the access request, it
    // would arrive as 0x34567890 and the leaderboards test would notice.
    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x1234567890ull, "Player");
    GrubsTest::TestSaves saves;
    QelPtr<ResourceGroupMan> groups;
    // Only the leaderboards test fills this in. For the others it stays empty, and the reset in
    // TearDown does nothing.
    std::optional<PlatformTest::PlatformLayerScope> layer;
    int32_t nGuiUser = 0;
    bool bGamerSaved = false;
};

// The titled campaigns make the rows, with the team in use on the profile; with one team there is
// no team row, so no arrow, and "ChangeTeam" opens nothing but is used up. The links run round the
// column and skip what is hidden.
TEST_F(ScreenSinglePlayerTest, TheRowsAreTheTitledCampaignsAndOneTeamHasNoTeamRow)
{
    ScreenSinglePlayerHandler& menu = Open({"Red"});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"<Gui.Ops>", "<Gui.Barrage>", "<Gui.Moon>"}));
    EXPECT_EQ(menu.GetRowCount(), 3);
    EXPECT_EQ(TextUnder("ButtonProfile.TextDescriptive"), "Red");
    EXPECT_FALSE(Shown("ArrowUp"));
    EXPECT_FALSE(Shown("ArrowDown"));
    const struct
    {
        const char* pszItem;
        Gui::NavLink eLink;
        const char* pszTo;
    } links[] = {{"Versus", Gui::kNavLink_Up, "Leaderboards"},   {"Versus", Gui::kNavLink_Down, "Button0"},
                 {"Button2", Gui::kNavLink_Down, "Leaderboards"}, {"Leaderboards", Gui::kNavLink_Down, "Versus"},
                 {"Button0", Gui::kNavLink_Left, "ButtonProfile"}, {"ButtonProfile", Gui::kNavLink_Right, "Versus"}};
    // With three rows the arrows are hidden. Down from "Versus" therefore passes "ArrowUp" and
    // lands on "Button0", and down from "Button2" goes directly to "Leaderboards".
    for (const auto& link : links) EXPECT_EQ(Link(link.pszItem, link.eLink), H(link.pszTo)) << link.pszItem << " " << link.pszTo;
    ChangeTeam();
    SettleList();
    EXPECT_FALSE(IsPickListOpen());
}

TEST_F(ScreenSinglePlayerTest, OpeningHidesTheNewsTicker)
{
    // The ticker has to be up before the menu opens, otherwise the expectation would hold without
    // the menu having hidden anything.
    const ShownNewsTicker ticker(scripts);
    Open({"Red"});
    EXPECT_FALSE(ticker.IsShown());
}

TEST_F(ScreenSinglePlayerTest, TheTeamRowAndChangeTeamPickTheTeamTheProfileShows)
{
    Open({"Red", "Green"});
    // The second team adds a fourth row below the three campaigns, out of view at first. The check
    // after the loop makes sure it has reached "Button2", since pressing that button too early
    // would open a campaign.
    for (int32_t i = 0; i < 3; ++i) {
        Activate("ArrowDown");
        Pumps(40);
    }
    ASSERT_EQ(Rows().back(), "<Gui.LocalPlay.SelectTeam>");
    Activate("Button2");
    SettleList();
    ASSERT_TRUE(IsPickListOpen());
    EXPECT_EQ(Menu().GetUserMask(), 1u << nGuiUser) << "for the player's GUI user";
    // The player's own name heads the list, ahead of the teams given to Open. That puts "Green",
    // the second team, at row 2.
    EXPECT_EQ(PickRows(), (std::vector<std::string>{"Player", "Red", "Green"}));
    Pick(2);
    EXPECT_EQ(TextUnder("ButtonProfile.TextDescriptive"), "Green");

    ChangeTeam();
    SettleList();
    ASSERT_TRUE(IsPickListOpen());
    Pick(-1);
    EXPECT_FALSE(IsPickListOpen());
    EXPECT_EQ(TextUnder("ButtonProfile.TextDescriptive"), "Green") << "a cancelled choice changes nothing";
}

// Each titled campaign's row opens its selection screen, the plain campaign "ScreenCampaign", for
// the user whose press it was.
TEST_F(ScreenSinglePlayerTest, ARowOpensItsCampaignsScreen)
{
    // The order is that of the campaign script with "Untitled" passed over, so row 1 is
    // BarrageCampaign and row 2 is Moon, the plain one.
    const char* const screens[] = {"ScreenLocalPlayGrubOps", "ScreenLocalPlayCampaign", "ScreenCampaign"};
    Open({"Red"});
    for (int32_t i = 0; i < 3; ++i) {
        Activate(("Button" + std::to_string(i)).c_str());
        Settle();
        EXPECT_EQ(FeGetTopScreenId(), H(screens[i])) << "row " << i;
        // Going back puts the menu on top again, where the next round's Activate looks for its
        // button.
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        Pumps(2);
    }
}

// "Versus" offers the modes the scheme list holds schemes of; a chosen mode becomes the match's game
// type with the save's last scheme of it current, and the set-up opens once the pick list has left
// the top of the stack. A cancelled list changes nothing.
TEST_F(ScreenSinglePlayerTest, VersusOffersTheListedModesAndOpensTheSetUpAfterThePickList)
{
    // Two vuzoz schemes must still give a single vuzoz row, and having both shows which of them
    // becomes current when the save names none.
    LoadSchemes({{"DmOne", "deathmatch"}, {"VzOne", "vuzoz"}, {"VzTwo", "vuzoz"}});
    ScreenSinglePlayerHandler& menu = Open({"Red"});
    Activate("Versus");
    SettleList();
    ASSERT_TRUE(IsPickListOpen());
    EXPECT_EQ(PickRows(), (std::vector<std::string>{"<Gui.GameMode.DeathMatch>", "<Gui.GameMode.Vuzoz>"}));
    Pick(-1);
    EXPECT_FALSE(menu.IsStepPending()) << "cancelled";
    EXPECT_FALSE(menu.IsPickListOpen());
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenSinglePlayerGame"));
    EXPECT_EQ(UserMatchParameters::GetGameType(), static_cast<uint32_t>(kRoundType_Deathmatch));

    Activate("Versus");
    SettleList();
    ASSERT_EQ(PickButtons().size(), 2u);
    const Gui::Ref<FeButtonItemImpl> vuzoz(Menu().GetChildById(H(PickButtons()[1].c_str())));
    ASSERT_TRUE(vuzoz);
    // The button is pressed directly because Pick would also settle the list. The test needs the
    // moment right after the press, when mode and scheme are already set but the list is still on
    // top.
    vuzoz->Activate(nGuiUser);
    EXPECT_EQ(UserMatchParameters::GetGameType(), static_cast<uint32_t>(kRoundType_Vuzoz));
    EXPECT_STREQ(UserMatchParameters::GetScheme().GetName().CStr(), "VzOne") << "no saved vuzoz scheme: the first";
    Pumps(1);
    EXPECT_TRUE(IsPickListOpen()) << "the set-up waits for the list to go";
    // Two waits are needed: the first lets the pick list go, the second sees the transition to the
    // set-up through to its end.
    SettleList();
    Settle();
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenVersusDeathMatch"));
}

// A single mode still brings up the pick list with its one row; the menu does not go on to the
// set-up by itself.
TEST_F(ScreenSinglePlayerTest, OnlyTheModesWithSchemesAreOffered)
{
    LoadSchemes({{"DmOne", "deathmatch"}});
    Open({"Red"});
    Activate("Versus");
    SettleList();
    ASSERT_TRUE(IsPickListOpen());
    EXPECT_EQ(PickRows(), std::vector<std::string>{"<Gui.GameMode.DeathMatch>"});
}

// "Leaderboards" asks once for access with the gamer's 64-bit code; meanwhile nothing reacts. A
// refusal leaves the player on the menu without a word; a granted access opens the leaderboards at
// category 0.
TEST_F(ScreenSinglePlayerTest, LeaderboardsAskForAccessAndNothingReactsMeanwhile)
{
    layer.emplace();
    layer->StartRunning();
    ScreenSinglePlayerHandler& menu = Open({"Red"});
    // Any value other than 0 would do. A refusal must leave the 5 alone, and a granted access must
    // replace it with 0.
    g_LeaderboardCategory = 5;
    const char* const pszKind = ScreenSinglePlayerHandler::kAccessRequest;
    struct Case
    {
        QelResult answer;
        const char* pszTop;
        uint32_t uCategory;
    };
    size_t uSent = 0;
    // The refusal comes first because it leaves the menu on top, ready for the second request. The
    // granted one moves on to another screen.
    for (const Case& c : {Case{kResult_Failure, "ScreenSinglePlayerGame", 5}, Case{kResult_Success, "ScreenLeaderboardsALT", 0}}) {
        Activate("Leaderboards");
        ASSERT_TRUE(PlatformTest::PlatformLayerScope::WaitForDelivery(pszKind, uSent));
        ++uSent;
        EXPECT_EQ(LastGamerCode(pszKind), 0x1234567890ull);
        // These presses come while the first request is unanswered. Activate expects each to be
        // handled, so they are used up, and the pumps after them give a wrongly started request or
        // screen time to show.
        Activate("Leaderboards");
        Activate("Versus");
        Activate("Button0");
        Pumps(3);
        EXPECT_EQ(PlatformTest::PlatformLayerScope::DeliveriesOf(pszKind), uSent) << "one request at a time";
        EXPECT_FALSE(IsPickListOpen()) << "no game modes while the request is out";
        EXPECT_EQ(FeGetTopScreenId(), H("ScreenSinglePlayerGame")) << "no row while the request is out";

        AnswerRequest(pszKind, c.answer);
        EXPECT_TRUE(PumpUntil([&] { return !menu.IsRequestPending(); }));
        Settle();
        EXPECT_EQ(FeGetTopScreenId(), H(c.pszTop));
        EXPECT_EQ(g_LeaderboardCategory, c.uCategory);
    }
}

}  // namespace
}  // namespace FeTest
