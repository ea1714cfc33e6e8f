// The versus set-up screen: what opening it shows, the creature limits, the quick settings and what
// Start writes back, removing a player, the start of a match (its checks and what it binds) and
// the screen's return when the front end is back.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"
#include "Grubs/FrontEnd/tests/FePickListTestSupport.h"

#include "Grubs/Flow/ScoreKeeper.h"
#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FeTeamButton.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Menus/ScreenSchemeHandler.h"
#include "Grubs/Menus/ScreenVsGameSetupHandler.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/SaveTestSupport.h"

#include "Grubs/Users/SaveGame.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FeTest {
namespace {

namespace Ump = UserMatchParameters;
using QelScript::Datum;

// AddLobby writes one multi-state button for each name here and takes the array's size into its
// child count, so a name added to this list keeps the layout record consistent by itself.
constexpr const char* kSettingButtons[] = {"Button1", "Button2", "Button3", "Button4", "Button5"};

// A button child of the screen: "BoxButton" and "TextDescriptive", then the extra children (base
// items), then the button's own fields.
void WriteButton(Gui::DataFileWriter::Record& record, uint32_t uType, const char* pszName,
                 const std::vector<const char*>& extra = {})
{
    record.U32(uType).U32(Gui::Hash::kSeed);
    WriteItemBase(record, pszName);
    // The child count goes in front of the children and has to match what is written after it: two
    // fixed children plus the extra ones. A player slot with "BoxChatText" and "TextTeamName"
    // therefore writes 4, while "Start" writes 2.
    record.U32(2 + static_cast<uint32_t>(extra.size()));
    record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, "BoxButton", 0x1);
    record.Float(1.0f).Float(1.0f);
    WriteLength(record, "FE_Button");
    WriteLength(record, "");
    WriteTextItem(record, "TextDescriptive");
    for (const char* pszChild : extra) {
        record.U32(Gui::BaseItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, pszChild, 0x1);
    }
    record.U32(0);
    record.U32(0).Byte(0).U32(0).Byte(0);
}

// Writes a plain child, a type id and the shared base fields with nothing after them. It serves
// the items that the screen looks up by name and shows or hides.
void WriteBaseItem(Gui::DataFileWriter::Record& record, const char* pszName, uint32_t uFlags = 0x1)
{
    record.U32(Gui::BaseItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, pszName, uFlags);
}

// "ScreenNetworkGameLobby" as a writer-made file holds it: every item the screen names.
void AddLobby(Gui::DataFileWriter& writer)
{
    // The record is filed under the hash of the layout's name and the same hash is repeated as its
    // first field. The fields that follow are positional, so their order and widths have to stay
    // as they are for the parser to read the rest.
    Gui::DataFileWriter::Record& record = writer.AddItem(H("ScreenNetworkGameLobby"), FeBaseScreen::g_TypeId);
    record.U32(H("ScreenNetworkGameLobby")).U32(0x3 | Gui::kBaseFlag_FormShowAll).Byte(255).Byte(255);
    record.Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed);
    const std::vector<const char*> bases = {"TextVersusHeader", "GrubBacker1", "GrubBacker2", "GrubBacker3", "GrubBacker4",
                                            "TextBacker1",      "TextBacker2", "AutoSave1",   "AutoSave2",   "AutoSave3",
                                            "AutoSave4"};
    // The number of direct children, which has to equal the items written below: 1 "GameSettings",
    // 5 quick settings, 4 player slots, 4 previews, 3 plain buttons, 1 header text, 11 base items
    // and 2 forts, 31 in all. Grandchildren such as "TextValue" are counted by WriteButton
    // instead. An item added to the loops below without a change here would leave the reader out
    // of step with the record.
    record.U32(static_cast<uint32_t>(1 + std::size(kSettingButtons) + 4 + 4 + 3 + 1 + bases.size() + 2));
    WriteButton(record, FeButtonItemImpl::g_TypeId, "GameSettings");
    for (const char* pszButton : kSettingButtons) WriteButton(record, FeMultiStateButton::g_TypeId, pszButton, {"TextValue"});
    for (const char* pszSlot : {"PlayerSlot01", "PlayerSlot02", "PlayerSlot03", "PlayerSlot04"})
        WriteButton(record, FeTeamButton::g_TypeId, pszSlot, {"BoxChatText", "TextTeamName"});
    // The previews are written as creature items rather than base items because the opening test
    // reads the pending idle action from "GrubMesh1".
    for (const char* pszPreview : {"GrubMesh1", "GrubMesh2", "GrubMesh3", "GrubMesh4"}) {
        record.U32(FeGrubItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, pszPreview, 0x1);
        record.Float(1.0f).Float(1.0f);
        WriteLength(record, "Soldier");
        record.Float(0.0f);
    }
    for (const char* pszButton : {"Start", "FortButton0", "FortButton1"}) WriteButton(record, FeButtonItemImpl::g_TypeId, pszButton);
    WriteTextItem(record, "TextHeader");
    for (const char* pszItem : bases) WriteBaseItem(record, pszItem);
    // The forts need to be mesh items, since the fort match test reads the mesh name that the
    // screen puts on "Fort0".
    for (const char* pszFort : {"Fort0", "Fort1"}) {
        record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, pszFort, 0x1);
        record.Float(1.0f).Float(1.0f);
        WriteLength(record, "");
        WriteLength(record, "");
    }
    record.U32(0).U32(0);
    WriteScreenFields(record, ScreenFields{});
}

// The body of a scheme without its enclosing braces, which SetScheme adds. The opening test
// expects these values as button entries: RoundTime 10 is entry 2 of "Button2", TurnTime 45 entry
// 2 of "Button3", RoundsToWin 2 entry 1 of "Button4" and TeleportIn off entry 1 of "Button5".
const char* const kScheme = " Name = Standard; GameType = deathmatch; TurnTime = 45; RoundTime = 10; RoundsToWin = 2;"
                            " TeleportIn = off;";

// Creatures are named after the team and their index, so Team("Owners", 6) holds "Owners0" to
// "Owners5". The guest test depends on this pattern, because a guest's creatures take the owner's
// names with a number added.
UserTeamData Team(const char* pszName, uint8_t uGrubs, uint8_t uColour = 255)
{
    UserTeamData team;
    team.SetName(pszName);
    team.SetColourIndex(uColour);
    for (uint8_t i = 0; i < uGrubs; ++i) {
        UserGrubEntry grub;
        grub.Name = (std::string(pszName) + std::to_string(i)).c_str();
        grub.SetClass("Soldier");
        team.AddGrub(grub);
    }
    return team;
}

// Counts the calls of TellLater that found the state back in the front end. It outlives a single
// test, so a test that reads it sets it to 0 first.
int32_t g_nTold = 0;
// A state observer. It is told of the change into the match as well, which the test on state
// leaves out, so one round of starting a match and returning adds exactly 1.
void TellLater(void*)
{
    if (GameState::Get()->IsState(GameState::kGameState_FrontEnd)) ++g_nTold;
}

// The fixture brings up one signed-in gamer with a saved team, a deathmatch scheme and a written
// layout, all before a screen exists. A test then changes the match through Ump or the cached
// users, calls Open, and drives the screen by events or by direct calls. Changes made through Ump
// go past the screen, so tests call a refresh such as RefreshSlots before they look at the
// buttons.
class ScreenVsGameSetupTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        // Exchanges the process's match data with the fixture's own image, and TearDown makes the
        // same exchange again to put the first one back. The reset comes after the swap here and
        // before it in TearDown, so both resets act while the test's image is in place.
        MatchSpec::Swap(*m_pOutside);
        Ump::Reset();
        SchemeValueMapping::Initialise();
        InputSystem::Initialise();
        for (const char* pszChannel : {"Select", "Cancel"}) InputSystem::RegisterChannel(pszChannel);
        // The navigation actions are bound once the two channels exist. TearDown binds them again
        // after the input system has shut down, because the set of channels has changed by then
        // too.
        FeBindNavigationActions();
        UserMan::Initialise();
        saves.emplace();
        saves->AddGamer(gamer, {"Owners"});
        // The peep stands for the gamer's first local user, the same identity that the opening
        // test expects as the owner of slot 0. The GUI user mapped from it is what navigation
        // calls and events carry in the tests.
        ownerPeep = UserMan::CreateGamerPeep(Sibling(gamer, 0));
        nGuiUser = UserMan::MapUserToGui(ownerPeep);
        // The cached team has 6 creatures while the match takes 4 of them, so the opening test can
        // tell a trimmed team from one copied whole.
        UserDataCache::AddUser(Team("Owners", 6), UserDataCache::MakePersonToken(ownerPeep));
        // The layer serves its configuration from memory while it starts; the test's own storage
        // comes back for the rest.
        const QelPtr<IXStorage> pStorage = GetDefaultFileSystemStorage();
        layer.emplace();
        layer->StartRunning();
        SetDefaultStorage(pStorage);
        // Signing in goes through the platform layer, so it has to wait until the layer is
        // running.
        SignInOnly({gamer});
        SetScheme(kScheme);
        // The layouts are added to the writer before StartWithDialogs brings the front end up. The
        // writer stays filled afterwards, which lets the arrow test write the same file a second
        // time.
        AddLobby(writer);
        AddPickListScreen(writer);  // and "Pump"
        AddScreen(writer, "Bottom");
        StartWithDialogs({1, 2});
        Gui::TextTableWriter texts;
        // Each key's text is the key itself in angle brackets, so an expectation such as
        // "<Gui.Common.Warning>" proves that the key was looked up. A key left out of this list
        // shows up bare, as "Gui.Scheme.CreateScheme" does in the scheme list test.
        for (const char* pszKey : {"Gui.Common.Yes", "Gui.Common.No", "Gui.Common.Okay", "Gui.Common.Warning",
                                   "Gui.Common.Alliance", "Gui.Versus.NoHumans.Title", "Gui.Versus.NoHumans.Body",
                                   "Gui.PlayerCard.RemovePlayer", "Gui.PlayerCard.RemovePlayer.Body", "Gui.DeathMatch.Header",
                                   "Gui.Vuzoz.Header", "Gui.Versus.NoFreeUser", "Gui.Versus.GuestProfile",
                                   "Gui.Versus.GuestProfile.Body", "Gui.Versus.Profiles", "Gui.Versus.AiProfiles",
                                   "Gui.Versus.AddPlayer"})
            texts.Add(pszKey, (std::string("<") + pszKey + ">").c_str());
        texts.Add("Gui.Common.Guest", guestWord.c_str());
        // The placeholder is filled with the host's team name, which makes the row "Guest of
        // Owners" that the tests pick by its label.
        texts.Add("Gui.Versus.GuestOf", "Guest of #host#");
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        ItemNames()[H("Bottom")] = "Bottom";
        // "Bottom" gets a plain logging handler, so there is a screen under the one being tested
        // for FeGoBack to return to.
        FeScreenFactory::SetCreator(H("Bottom"), &LoggingHandler::Create);
    }
    void TearDown() override
    {
        // The base fixture ends first, while the platform layer, the users and the saves that its
        // screens may still refer to are standing. The cached users then go before the user
        // manager, and the saves after both.
        FePopupTest::TearDown();
        layer.reset();
        // The layer's end asked the process's state to exit; the next test starts afresh.
        if (GameState* pState = GameState::Get()) pState->Reset();
        UserDataCache::RemoveAllUsers();
        UserMan::Shutdown();
        saves.reset();
        InputSystem::Shutdown();
        FeBindNavigationActions();
        // The scheme list (some tests load one) and the value tables.
        SchemeMan::Shutdown();
        Ump::Reset();
        MatchSpec::Swap(*m_pOutside);
    }

    // Exactly these gamers are signed in on this machine, in this order.
    static void SignInOnly(const std::vector<QelPlatform::Gamer>& gamers)
    {
        // The gamers are collected into a separate list before the first sign-out, so the loop
        // does not walk a list that its own calls are changing. The new gamers sign in one by one
        // in the order given, and the add-player list test relies on that order for its rows.
        std::vector<QelPlatform::Gamer> signedIn;
        Platform::CollectSignedInGamers(signedIn);
        for (const QelPlatform::Gamer& old : signedIn) PlatformTest::PlatformLayerScope::SignOut(old.GetGamerCode());
        for (const QelPlatform::Gamer& each : gamers)
            PlatformTest::PlatformLayerScope::SignIn(each.GetGamerCode(), each.GetName().CStr());
    }

    static void SetScheme(const std::string& text)
    {
        // The caller passes only the fields, and the wrapper makes them one "Scheme" node.
        // Ump::Reset is followed by another SetScheme wherever a loop goes on to open the screen
        // again, so that each case starts from a known scheme.
        const std::string scheme = "Scheme {" + text + " }";
        const QelPtr<Datum> pTree = Datum::Parse(scheme.data(), static_cast<uint32_t>(scheme.size()), "scheme");
        // The scheme is marked as a copy with the default id, the same source that the screen
        // gives to a scheme chosen from its list.
        Ump::SetScheme(Scheme(nullptr, pTree, Scheme::kSource_Copy, 0, Scheme::kDefaultID));
    }

    ScreenVsGameSetupHandler& Open()
    {
        // "Bottom" is entered first so that the set-up screen has something beneath it, and each
        // step is settled before the next one. The screen is then asked for as
        // "ScreenVersusDeathMatch", while its items come from the lobby layout that AddLobby
        // writes.
        FeGoToScreen(H("Bottom"), 0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        pScreen = static_cast<ScreenVsGameSetupHandler*>(FeGoToScreen(H("ScreenVersusDeathMatch"), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(pScreen, nullptr);
        Settle();
        // Asserts raised while opening are dropped, so a later asserts.Saw reports only what the
        // test itself caused.
        asserts.Clear();
        return *pScreen;
    }
    // Reads through pScreen, so Open has to come first. The same holds for the helpers below that
    // look up an item or a dialog.
    Gui::Ref<Gui::GridItemImpl> Screen() const { return pScreen->GetScreen(); }
    // A path that finds no item also reads as not shown, so an expectation of false does not by
    // itself prove that the item exists. Paths may reach into a child, as in
    // "PlayerSlot01.BoxChatText".
    bool IsShown(const char* pszItem) const
    {
        const Gui::Ref<Gui::BaseItemImpl> item = Screen().FindPath(pszItem);
        return item && item->AreAnyFlags(Gui::kBaseFlag_Shown);
    }
    // Returns "-" when the path leads to no text item, which keeps a failed lookup apart from a
    // text that is empty.
    std::string TextOf(const char* pszItem) const
    {
        const Gui::Ref<Gui::TextItemImpl> text(Screen().FindPath(pszItem));
        return text ? text->GetText().GetChars() : "-";
    }
    Gui::Ref<FeMultiStateButton> Button(const char* pszName) const { return Gui::Ref<FeMultiStateButton>(Screen().FindPath(pszName)); }
    // Sends the activation to the screen itself with the named child as the item concerned, for
    // the GUI user of the owner. The result says whether the event was taken, not whether it had
    // an effect: while a match is being started it is true and nothing else happens.
    bool Activate(const char* pszItem) const
    {
        Gui::UserEventImpl event(kGuiEvent_Activated, Screen()->FindById(H(pszItem)), nGuiUser);
        return Screen()->HandleEvent(&event);
    }
    // The open dialog's button is pressed, and the screen's pending step sees it.
    void Answer(const char* pszButton)
    {
        // A failed assertion here leaves only this helper, not the calling test, so callers go on
        // to check the outcome themselves.
        const Gui::Ref<Gui::GridItemImpl> dialog = pScreen->GetDialog().GetScreen();
        ASSERT_TRUE(dialog);
        // The dialog's running clips are ended and it is pumped twice before its button is
        // pressed, so the press does not land in the middle of its opening.
        EndClips();
        Pumps(2);
        Gui::UserEventImpl pressed(kGuiEvent_Activated, dialog->FindById(H(pszButton)), nGuiUser);
        dialog->HandleEvent(&pressed);
        // The answer is acted on by the screen's pending step during a pump, not by the press. The
        // loop stops as soon as the step is done and gives up after 20 pumps, so a step that never
        // ends shows as a failed expectation rather than a hang.
        for (int32_t i = 0; i < 20 && pScreen->IsStepPending(); ++i) {
            EndClips();
            Pumps(1);
        }
    }
    // Gives "-" both when there is no dialog and when the dialog is not active. The tables of
    // expected titles use that to say that nothing was asked.
    std::string DialogTitle() const
    {
        const Gui::Ref<Gui::GridItemImpl> dialog = pScreen->GetDialog().GetScreen();
        return dialog && pScreen->GetDialog().IsActive() ? ShownText(dialog, "Title") : "-";
    }
    // A computer team in the colour given (the slots pick a free one for it first).
    static void AddAI(const char* pszName, uint8_t uColour)
    {
        UserTeamData team = Team(pszName, 4, uColour);
        team.SetIsAI(true);
        Ump::AddAITeam(team, "Crawler", UserDataCache::MakeAIToken(0));
        // The team just added sits in the last slot, so its index is the team count less one: 1
        // when only the owner was there. Setting the colour afterwards matters because the colour
        // decides the alliance.
        Ump::GetTeam(static_cast<uint8_t>(Ump::GetNumTeams() - 1))->SetColourIndex(uColour);
    }
    // Lists the counts in slot order, so the owner's comes first: {8, 4} is an owner with 8
    // creatures and one other team with 4.
    static std::vector<uint32_t> Grubs()
    {
        std::vector<uint32_t> counts;
        for (uint8_t i = 0; i < Ump::GetNumTeams(); ++i) counts.push_back(Ump::GetSlotNumGrubs(i));
        return counts;
    }

    // The rows of the add-player list as "# heading" and "label (word 0, word 1, kind)".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (const ScreenVsGameSetupHandler::PickRow& row : pScreen->GetPickRows()) {
            // Heading rows have no entry behind them, so their key must not be used as an index.
            // They are marked with "# " and skipped before the lookup below.
            if (row.bHeading) {
                rows.push_back(std::string("# ") + row.Label.CStr());
                continue;
            }
            const ScreenVsGameSetupHandler::PickEntry& entry = pScreen->GetPickEntries()[static_cast<size_t>(row.nKey)];
            // The longest text possible is two words of 8 hex digits and a kind of 10 decimal
            // digits, 33 characters with the punctuation, so 64 is ample.
            char szWords[64];
            std::snprintf(szWords, sizeof szWords, " (%x, %x, %u)", entry.Words[0], entry.Words[1], entry.Words[2]);
            rows.push_back(row.Label.CStr() + std::string(szWords));
        }
        return rows;
    }
    // The choice of the label is picked.
    void Pick(const std::string& label)
    {
        // Finds the row by its visible label and passes its key straight to the handler's
        // callback, without opening the list on the screen stack. BuildAddPlayerList has to have
        // run first, since it fills the rows read here.
        for (const ScreenVsGameSetupHandler::PickRow& row : pScreen->GetPickRows())
            if (!row.bHeading && label == row.Label.CStr()) {
                pScreen->OnAddPlayerPicked(row.nKey, 0, ScreenVsGameSetupHandler::kPickLeft);
                return;
            }
        // A label that is not in the list fails the test without stopping it, and no player is
        // added.
        ADD_FAILURE() << "no row " << label;
    }
    // Reads the names from the match's slot, not from the cached or saved team, so it shows what
    // the match would be played with.
    static std::vector<std::string> GrubNames(uint8_t uSlot)
    {
        std::vector<std::string> names;
        for (uint8_t i = 0; i < Ump::GetSlotNumGrubs(uSlot); ++i) names.push_back(Ump::GetSlotGrub(uSlot, i)->Name.CStr());
        return names;
    }

    std::string guestWord = "Guest";
    // Held as an optional so that the layer can start in the middle of SetUp and end in the middle
    // of TearDown, instead of living as long as the fixture object.
    std::optional<PlatformTest::PlatformLayerScope> layer;
    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(77, "Hub");
    std::optional<GrubsTest::TestSaves> saves;
    uint32_t ownerPeep = kInvalidPeep;
    int32_t nGuiUser = 0;
    // Null until Open sets it, and replaced by each further Open. A test that has gone back with
    // FeGoBack calls Open again before it uses the screen's helpers.
    ScreenVsGameSetupHandler* pScreen = nullptr;

private:
    // Holds the match data that was in place before the test, from the swap in SetUp to the swap
    // in TearDown. In between, the image made here is the one in use.
    std::unique_ptr<MatchSpecImage> m_pOutside = std::make_unique<MatchSpecImage>();
};

TEST_F(ScreenVsGameSetupTest, OpeningPutsTheOwnersTeamInTheFirstSlotAndShowsTheDeathMatchScreen)
{
    ScreenVsGameSetupHandler& screen = Open();
    EXPECT_EQ(Screen()->GetId(), H("ScreenVersusDeathMatch"));
    ASSERT_EQ(Ump::GetNumTeams(), 1u);
    EXPECT_STREQ(Ump::GetSlotTeamName(0).CStr(), "Owners");
    EXPECT_EQ(Ump::GetSlotNumGrubs(0), 4u);
    EXPECT_TRUE(Ump::GetSlotOwnerData(0) == Sibling(gamer, 0));
    // With one team in the match, its slot and preview are shown together with one more slot, the
    // invitation to add a player. Slots 3 and 4 stay hidden until the slot before them is filled,
    // and the fort items have no place in a deathmatch.
    const struct
    {
        const char* pszItem;
        bool bShown;
    } items[] = {{"PlayerSlot01", true},     {"PlayerSlot02", true},  {"PlayerSlot03", false},
                 {"PlayerSlot04", false},    {"GrubMesh1", true},     {"GrubMesh2", false},
                 {"PlayerSlot01.BoxChatText", false}, {"FortButton0", false}, {"Fort0", false},
                 {"TextBacker1", false},     {"AutoSave1", false},    {"Start", true}};
    for (const auto& item : items) EXPECT_EQ(IsShown(item.pszItem), item.bShown) << item.pszItem;
    EXPECT_FALSE(Screen().FindPath("Button1")->AreAnyFlags(Gui::kBaseFlag_Active));
    EXPECT_EQ(TextOf("PlayerSlot02.TextDescriptive"), "<Gui.Versus.AddPlayer>");
    const Gui::Ref<FeTeamButton> owner(Screen().FindPath("PlayerSlot01"));
    ASSERT_TRUE(owner);
    EXPECT_STREQ(owner->GetTeam().GetName().CStr(), "Owners");
    EXPECT_EQ(owner->GetMaxSlots(), 8u);  // 16 creature places for one team, at most 8 shown
    EXPECT_EQ(TextOf("TextHeader"), "<Gui.DeathMatch.Header>");
    EXPECT_EQ(screen.GetSchemeType(), 0);
    EXPECT_TRUE(screen.IsAnimatingGrubs());
    // Drawn from 300 to 900 by the first idle pump, then counted down once a pump: the settling
    // takes as many pumps as the transition lasts (at most 100), so only the bounds are known.
    const int32_t nCountdown = screen.GetIdleCountdown(0);
    // The lower bound is the smallest draw less the longest settling: 300 - 100 = 200.
    EXPECT_GE(nCountdown, 200);
    EXPECT_LE(nCountdown, 899);
    Pumps(1);
    EXPECT_EQ(screen.GetIdleCountdown(0), nCountdown - 1);
    // The second preview has no team behind it, so its timer is not running and reads -1.
    EXPECT_EQ(screen.GetIdleCountdown(1), -1);
    // The preview plays an idle action of the table when its timer runs out.
    const Gui::Ref<FeGrubItemImpl> preview(Screen().FindPath("GrubMesh1"));
    // With a countdown of n, the first n pumps run it out and draw a new one, and the extra pump
    // takes 1 from the new draw. That is why the lower bound further down is 299 rather than 300.
    Pumps(screen.GetIdleCountdown(0) + 1);
    const std::string action = preview->GetPendingAction().GetChars();
    EXPECT_NE(std::find_if(std::begin(ScreenVsGameSetupHandler::kIdleActions), std::end(ScreenVsGameSetupHandler::kIdleActions),
                           [&](const char* pszName) { return action == pszName; }),
              std::end(ScreenVsGameSetupHandler::kIdleActions))
        << action;
    // Drawn again on the pump it ran out, from 300 to 900, then counted down by the last pump.
    EXPECT_GE(screen.GetIdleCountdown(0), 299);
    EXPECT_LE(screen.GetIdleCountdown(0), 899);
    // The mode is 1 while the teams are being set up. The start of a match changes it to 6, and
    // the return to the front end brings it back to 1.
    EXPECT_EQ(PresenceHelper::GetPresenceMode(), 1u);
    // The quick settings show the scheme's values: 10 minutes, 45 seconds, 2 rounds, teleport off.
    const struct
    {
        const char* pszButton;
        uint32_t uEntry;
    } shown[] = {{"Button1", 0}, {"Button2", 2}, {"Button3", 2}, {"Button4", 1}, {"Button5", 1}};
    for (const auto& button : shown) EXPECT_EQ(Button(button.pszButton)->GetEntry(), button.uEntry) << button.pszButton;
}

// The arrows step along the quick settings as the shipped layout stands them: a row under the
// scheme and over Start, left to right in the links' order, whose ends lead round to each other.
TEST_F(ScreenVsGameSetupTest, TheArrowsWalkTheQuickSettingsAsTheShippedLayoutStandsThem)
{
    // Positions are taken from the shipped layout and kept here, because the links tested below
    // belong to the screen opened from the test's own layout, whose items are not placed as in the
    // shipped one.
    std::map<std::string, Gui::Vector2> at;
    {
        const std::string shipped = ReadStagedFile("DataPC/FrontEnd.gui");
        // Parsing the shipped file puts its layouts in place of the test's own for a while. The
        // end of this block parses the writer's file again, which has to happen before Open, as
        // the remaining steps need the test's layout.
        ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(shipped.data()), shipped.size()));
        Gui::Ref<Gui::GridItemImpl> layout;
        Gui::BaseItem::Create(nullptr, layout, H(ScreenVsGameSetupHandler::kLayoutName));
        ASSERT_TRUE(layout);
        for (const char* pszItem : {"GameSettings", "Button2", "Button3", "Button4", "Button5", "Start"}) {
            const Gui::Ref<Gui::BaseItemImpl> item = layout.FindPath(pszItem);
            ASSERT_TRUE(item) << pszItem;
            at[pszItem] = layout.GetChildLayout(item);
        }
        // The kill is only queued, and the pump carries it out. Both come before the test's file
        // is parsed again, so the shipped layout's items are gone by the time its data is
        // replaced.
        layout.QueueKill();
        Gui::CoreImpl::Pump();
        const std::string file = writer.Write();
        ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    }
    Open();
    const Gui::Ref<Gui::FormItemImpl> form(Screen());
    // Names the direction to be checked between the two positions. Round is for the links that
    // join the ends of the row, where going right leads to an item standing further left.
    enum class Way { Left, Right, Up, Down, Round };
    const struct
    {
        const char* pszFrom;
        Gui::NavLink link;
        const char* pszTo;
        Way way;  // where the item reached stands from the one left
    } steps[] = {
        {"Button2", Gui::kNavLink_Right, "Button3", Way::Right},  {"Button3", Gui::kNavLink_Right, "Button4", Way::Right},
        {"Button4", Gui::kNavLink_Right, "Button5", Way::Right},  {"Button5", Gui::kNavLink_Right, "Button2", Way::Round},
        {"Button5", Gui::kNavLink_Left, "Button4", Way::Left},    {"Button4", Gui::kNavLink_Left, "Button3", Way::Left},
        {"Button3", Gui::kNavLink_Left, "Button2", Way::Left},    {"Button2", Gui::kNavLink_Left, "Button5", Way::Round},
        {"Button2", Gui::kNavLink_Up, "GameSettings", Way::Up},   {"Button3", Gui::kNavLink_Up, "GameSettings", Way::Up},
        {"Button4", Gui::kNavLink_Up, "GameSettings", Way::Up},   {"Button5", Gui::kNavLink_Up, "GameSettings", Way::Up},
        {"Button2", Gui::kNavLink_Down, "Start", Way::Down},      {"Button3", Gui::kNavLink_Down, "Start", Way::Down},
        {"Button4", Gui::kNavLink_Down, "Start", Way::Down},      {"Button5", Gui::kNavLink_Down, "Start", Way::Down},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.pszFrom) + " to " + step.pszTo);
        // The link is looked up by the hash of the item being left and gives the hash of the item
        // reached, so no input event or focus change is involved.
        EXPECT_EQ(form.GetLink(step.link, H(step.pszFrom)), H(step.pszTo));
        const Gui::Vector2 from = at[step.pszFrom];
        const Gui::Vector2 to = at[step.pszTo];
        switch (step.way) {
            case Way::Left: EXPECT_TRUE(to.x < from.x && to.y == from.y); break;
            case Way::Right: EXPECT_TRUE(to.x > from.x && to.y == from.y); break;
            // Up means a larger y here, as y grows towards the top of the screen. Left, right and
            // round steps demand exactly equal heights, because the quick settings form one row.
            case Way::Up: EXPECT_GT(to.y, from.y); break;
            case Way::Down: EXPECT_LT(to.y, from.y); break;
            // Only the height is compared, since the step between the row's two ends runs against
            // the pressed direction.
            case Way::Round: EXPECT_EQ(to.y, from.y); break;
        }
    }
}

TEST_F(ScreenVsGameSetupTest, CreatureCountsFollowTheTeamCountAndAreNeverRaisedAgain)
{
    ScreenVsGameSetupHandler& screen = Open();
    Ump::SetSlotNumGrubs(0, 8);
    // The limit is the 16 creature places divided by the number of teams, rounded down: 8 for two
    // teams, 5 for three and 4 for four. The owner's 8 is cut to 5 and then to 4. Back at two
    // teams the limit is 8 again, yet the owner keeps 4, because the limit only cuts.
    const struct
    {
        const char* name;
        int32_t nAdd;  // computer teams added (-1: the last slot removed)
        std::vector<uint32_t> grubs;
    } steps[] = {
        {"two teams", 1, {8, 4}},
        {"three teams", 1, {5, 4, 4}},
        {"four teams", 1, {4, 4, 4, 4}},
        {"back to two", -2, {4, 4}},
    };
    uint8_t uColour = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.nAdd > 0) {
            // Each new team takes the next colour, 1, 2 and 3, so no two of the added teams ask
            // for the same one.
            UserTeamData team = Team("Bots", 8, uColour++);
            team.SetIsAI(true);
            Ump::AddAITeam(team, "Crawler", UserDataCache::MakeAIToken(0));
            // The new team's count is set to 4 outright, so the expected lists do not depend on
            // how many of its 8 creatures found room when it joined.
            Ump::SetSlotNumGrubs(static_cast<uint8_t>(Ump::GetNumTeams() - 1), 4);
        }
        // Runs only for a negative step and removes the last slot each time: -2 takes four teams
        // down to two.
        for (int32_t i = step.nAdd; i < 0; ++i) screen.RemovePlayer(static_cast<uint8_t>(Ump::GetNumTeams() - 1));
        // Called by hand because the teams were added through Ump, past the screen's own way of
        // adding a player.
        screen.LimitGrubsPerTeam();
        EXPECT_EQ(Grubs(), step.grubs);
    }
}

TEST_F(ScreenVsGameSetupTest, StartWritesTheQuickSettingsAndKeepsAValueTheButtonCannotShow)
{
    // The words the scheme holds after Start, and the round time the save holds ("" none).
    const struct
    {
        const char* name;
        const char* scheme;
        std::vector<std::pair<const char*, uint32_t>> presses;  // button, activations
        const char *pszRoundTime, *pszTurnTime, *pszRoundsToWin, *pszTeleportIn;
        int32_t nSavedRoundTime;  // -1: not checked
    } cases[] = {
        {"unchanged", kScheme, {}, "10", "45", "2", "off", 10},
        {"each button stepped once", kScheme, {{"Button2", 1}, {"Button3", 1}, {"Button4", 1}, {"Button5", 1}}, "20", "60", "3", "on", 20},
        // A round time of 15 is no entry of the button: it shows the first and the scheme keeps
        // its word.
        {"an off-table value kept", " Name = Odd; GameType = deathmatch; TurnTime = 45; RoundTime = 15; RoundsToWin = 1;"
                                    " TeleportIn = on;", {}, "15", "45", "1", "on", -1},
        {"an off-table value the player changed", " Name = Odd; GameType = deathmatch; TurnTime = 45; RoundTime = 15;"
                                                  " RoundsToWin = 1; TeleportIn = on;", {{"Button2", 2}}, "10", "45", "1", "on", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scheme has to be current before the screen opens, since the quick settings take
        // their entries from it.
        SetScheme(c.scheme);
        Open();
        // "Button2" shows entry 2 for a round time of 10 and falls back to entry 0 for 15. The
        // search for "15" in the scheme's text picks out the two off-table cases, as no other
        // value there contains those digits.
        EXPECT_EQ(Button("Button2")->GetEntry(), std::string_view(c.scheme).find("15") != std::string_view::npos ? 0u : 2u);
        for (const auto& [pszButton, uPresses] : c.presses)
            for (uint32_t i = 0; i < uPresses; ++i) Button(pszButton)->Activate(nGuiUser);
        EXPECT_TRUE(Activate("Start"));  // one team: the no-alliance warning, after the settings
        const Scheme& scheme = Ump::GetScheme();
        const struct
        {
            const char* pszKey;
            const char* pszWord;
        } words[] = {{"RoundTime", c.pszRoundTime}, {"TurnTime", c.pszTurnTime}, {"RoundsToWin", c.pszRoundsToWin},
                     {"TeleportIn", c.pszTeleportIn}};
        for (const auto& word : words) {
            // The scheme's words are compared as text, so a value the player did not touch has to
            // come back exactly as it was written, such as "15".
            const Datum* pNode = scheme.FindDatum(word.pszKey);
            ASSERT_NE(pNode, nullptr) << word.pszKey;
            EXPECT_STREQ(pNode->GetValue().CStr(), word.pszWord) << word.pszKey;
        }
        // Start also stores the settings in the owner's save, and does so even though the warning
        // then stops the match.
        const Datum* pLast = SaveGame::GetMainData(gamer)->FindNext("LastDeathMatchScheme");
        ASSERT_NE(pLast, nullptr);
        uint32_t uSavedRoundTime = 0;
        EXPECT_TRUE(XSUCCEEDED(QelScript::ToNumber("?RoundTime", pLast, uSavedRoundTime)));
        // A case marked -1 still has to find a saved round time that reads as a number, but leaves
        // its value open.
        if (c.nSavedRoundTime >= 0) {
            EXPECT_EQ(uSavedRoundTime, static_cast<uint32_t>(c.nSavedRoundTime));
        }
        EXPECT_EQ(DialogTitle(), "<Gui.Common.Warning>");
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        // Takes the teams and settings out of the match, so the next case's Open places the
        // owner's team afresh.
        Ump::Reset();
    }
}

TEST_F(ScreenVsGameSetupTest, OnlyYesRemovesAPlayer)
{
    const struct
    {
        const char* pszAnswer;
        uint32_t uTeams;
    } cases[] = {{"ButtonA", 1}, {"ButtonB", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszAnswer);
        Open();
        AddAI("Bots", 1);
        // The team was added past the screen, so the slots have to be refreshed before the press.
        // Activating an occupied slot asks about removing its team, while a free one opens the
        // add-player list.
        pScreen->RefreshSlots();
        EXPECT_TRUE(Activate("PlayerSlot02"));
        EXPECT_EQ(DialogTitle(), "<Gui.PlayerCard.RemovePlayer>");
        // The question does not hold up the event: the screen returns at once and keeps a pending
        // step that waits for the answer. The team is still in the match at this point.
        EXPECT_TRUE(pScreen->IsStepPending());
        Answer(c.pszAnswer);
        EXPECT_FALSE(pScreen->IsStepPending());
        EXPECT_EQ(Ump::GetNumTeams(), c.uTeams);
        // The invitation stands in the slot after the last team. With two teams left that is slot
        // 3, and with one it moves back to slot 2.
        EXPECT_EQ(IsShown("PlayerSlot03"), c.uTeams == 2);
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
    }
}

TEST_F(ScreenVsGameSetupTest, StartChecksItsTeamsThenBuildsLocksAndAsksForTheMatch)
{
    const struct
    {
        const char* name;
        std::vector<uint8_t> ai;  // colours of the computer teams added
        uint8_t uOwnerColour;
        uint32_t uTakenPeeps;  // peeps taken before Start (guests, extra users)
        const char* pszDialog;
        bool bStarts;
    } cases[] = {
        {"one alliance", {0}, 0, 0, "<Gui.Common.Warning>", false},
        {"two alliances", {1}, 0, 0, "-", true},
        {"three computer teams", {1, 2, 3}, 0, 0, "-", true},
        // The owner and four others hold every local user a computer team could have.
        {"no free user", {1}, 0, 4, "<Gui.Common.Warning>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case begins in the front-end state, so that a match state seen after the press can
        // only come from Start.
        GameState::Get()->Set(GameState::kGameState_FrontEnd);
        GameState::Get()->Update();
        Open();
        // The owner's colour is set after Open because opening is what puts the team into slot 0.
        Ump::GetTeam(0)->SetColourIndex(c.uOwnerColour);
        for (uint8_t uColour : c.ai) AddAI("Bots", uColour);
        std::vector<uint32_t> taken;
        for (uint32_t i = 0; i < c.uTakenPeeps; ++i) taken.push_back(UserMan::CreatePeep());
        // A marker that no successful start leaves behind. If it is still -1 after the press, a
        // refused start has not touched the match kind.
        g_MatchKind = -1;
        EXPECT_TRUE(Activate("Start"));
        EXPECT_EQ(DialogTitle(), c.pszDialog);
        EXPECT_EQ(g_State, c.bStarts ? kState_Match_Lock : kState_Dead);
        EXPECT_EQ(GameState::Get()->IsState(GameState::kGameState_InMatch), c.bStarts);
        // The screen registers one observer when it starts a match, to learn of the return to the
        // front end. A refused start registers none and holds no peeps for computer teams.
        EXPECT_EQ(GameState::Get()->GetObserverCount(), c.bStarts ? 1u : 0u);
        EXPECT_EQ(pScreen->GetAIPeepCount(), c.bStarts ? c.ai.size() : 0u);
        EXPECT_EQ(g_MatchKind, c.bStarts ? kMatchKind_LocalVersus : -1);
        if (c.bStarts) {
            EXPECT_EQ(UserMan::MapUserToTeam(ownerPeep), 0);
            // The owner has team 0, so the computer team at index i plays as team i + 1. With
            // three of them, peeps 0 to 2 map to teams 1 to 3.
            for (uint32_t i = 0; i < c.ai.size(); ++i) EXPECT_EQ(UserMan::MapUserToTeam(pScreen->GetAIPeep(i)), static_cast<int32_t>(i + 1));
            EXPECT_EQ(PresenceHelper::GetPresenceMode(), 6u);
            EXPECT_FALSE(pScreen->IsAnimatingGrubs());
            // Every event is swallowed while the match is being started.
            EXPECT_TRUE(Activate("PlayerSlot02"));
            // The press on the occupied slot was reported as handled, but no question about
            // removing the player came up.
            EXPECT_EQ(DialogTitle(), "-");
            GameState::Get()->Update();
            // Put back by hand so that the next case's check for kState_Dead does not see the lock
            // left by this one.
            g_State = kState_Dead;
        }
        // The peeps taken for this case are given back, or later cases would run short of local
        // users for their computer teams.
        for (uint32_t uPeep : taken) UserMan::RemovePeep(uPeep);
        // Returning to the front end lets the screen release what a successful start took. It
        // comes before FeGoBack, while the screen is still there to be told.
        GameState::Get()->Set(GameState::kGameState_FrontEnd);
        GameState::Get()->Update();
        // A refused start leaves its warning open, and it is answered before the screen is left.
        if (pScreen->GetDialog().IsActive()) Answer("ButtonA");
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        Ump::Reset();
        SetScheme(kScheme);
    }
}

TEST_F(ScreenVsGameSetupTest, BackInTheFrontEndTheScreenReleasesWhatTheStartTookAndCanStartAgain)
{
    ScreenVsGameSetupHandler& screen = Open();
    // Colours 0, 1 and 2 give three alliances, so Start passes its check in both rounds.
    Ump::GetTeam(0)->SetColourIndex(0);
    AddAI("Bots", 1);
    AddAI("Others", 2);
    // A later observer registered after the screen's is told of the same change.
    g_nTold = 0;
    // The second round shows that the first one gave everything back: it needs free peeps again
    // and a single registration of the screen's observer.
    for (int32_t nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound);
        EXPECT_TRUE(Activate("Start"));
        ASSERT_EQ(screen.GetAIPeepCount(), 2u);
        // The peeps are noted now because the screen forgets them on its return, and the test
        // still has to ask whether they are active.
        const uint32_t uFirst = screen.GetAIPeep(0), uSecond = screen.GetAIPeep(1);
        // Added after Start, so it stands behind the screen's observer in the list. The screen's
        // observer removes itself while the change is being announced, and this one must still be
        // reached.
        GameState::Get()->AddObserver(&TellLater, nullptr);
        EXPECT_EQ(GameState::Get()->GetObserverCount(), 2u);
        GameState::Get()->Update();  // in the match
        g_State = kState_Dead;
        GameState::Get()->Set(GameState::kGameState_FrontEnd);
        GameState::Get()->Update();
        // One more for each round, although the observer is told of two changes a round, since
        // TellLater leaves out the one into the match.
        EXPECT_EQ(g_nTold, nRound + 1);
        EXPECT_EQ(screen.GetAIPeepCount(), 0u);
        EXPECT_FALSE(UserMan::IsPeepActive(uFirst));
        EXPECT_FALSE(UserMan::IsPeepActive(uSecond));
        EXPECT_TRUE(screen.IsAnimatingGrubs());
        EXPECT_EQ(PresenceHelper::GetPresenceMode(), 1u);
        // The screen's observer is gone; the teams stay for the next match.
        EXPECT_EQ(GameState::Get()->GetObserverCount(), 1u);
        // Taken off again so that the next round starts with an empty list and the count of 2
        // holds there as well.
        GameState::Get()->RemoveObserver(&TellLater);
        EXPECT_EQ(Ump::GetNumTeams(), 3u);
    }
}


TEST_F(ScreenVsGameSetupTest, TheGamerCodeHashFoldsTheTwoWords)
{
    // The first case traced in 32 bits, low word first: 177573 ^ 0x11111111 = 0x1113A4B4, times 33
    // wraps to 0x33883B34, and ^ 0x22222222 gives 0x11AA1916. In the other two cases the high word
    // is 0, so the last step changes nothing and the expected value is simply the product.
    const struct
    {
        uint64_t uCode;
        uint32_t uHash;
    } cases[] = {{0x2222222211111111ull, 0x11AA1916u}, {0, 177573u * 33u}, {77, (177573u ^ 77u) * 33u}};
    for (const auto& c : cases) EXPECT_EQ(ScreenVsGameSetupHandler::GamerCodeHash(c.uCode), c.uHash) << c.uCode;
}

TEST_F(ScreenVsGameSetupTest, TheAddPlayerListOffersSavedTeamsProfilesGuestsAndComputerTeams)
{
    // The two words of this code differ, so mixing them up would give another hash. Its hash
    // 11aa1916 appears as word 1 of each of Ann's team rows.
    const QelPlatform::Gamer loaded = QelPlatform::MakeTestGamer(0x2222222211111111ull, "Ann");
    // The code splits into a low word of 9 and a high word of 5, and the profile row carries them
    // whole as "(9, 5, 0)" instead of a hash. No save is added for this gamer, so the list offers
    // the profile and not its teams.
    const QelPlatform::Gamer unloaded = QelPlatform::MakeTestGamer(0x500000009ull, "Bob");
    saves->AddGamer(loaded, {"Reds", "Blues", "Greens"});
    UserDataCache::AddUser(Team("AITeam.MudLarks", 4), UserDataCache::MakeAIToken(0));
    const std::string ai = "AITeam.MudLarks (400, ffffffff, 2)";
    // Word 0 of a saved team is 800 in hex plus the team's index, so Ann's three teams run from
    // 800 to 802. The first heading depends on whether the first gamer's save is loaded. The owner
    // is not signed in for the last two cases, and the owner's guest is still offered.
    const struct
    {
        const char* name;
        std::vector<QelPlatform::Gamer> gamers;
        std::vector<std::string> rows;
    } cases[] = {
        // The owner's own team is in the match: the owner offers nothing of its own.
        {"the owner alone", {gamer}, {"# Guest", "Guest of Owners (100, ffffffff, 1)", "# <Gui.Versus.AiProfiles>", ai}},
        {"a loaded save first",
         {loaded, unloaded},
         {"# <Gui.Versus.GuestProfile>", "# Ann", "Reds (800, 11aa1916, 1)", "Blues (801, 11aa1916, 1)",
          "Greens (802, 11aa1916, 1)", "Bob (9, 5, 0)", "# Guest", "Guest of Owners (100, ffffffff, 1)",
          "# <Gui.Versus.AiProfiles>", ai}},
        {"an unloaded profile first",
         {unloaded, loaded},
         {"# <Gui.Versus.Profiles>", "Bob (9, 5, 0)", "# Ann", "Reds (800, 11aa1916, 1)", "Blues (801, 11aa1916, 1)",
          "Greens (802, 11aa1916, 1)", "# Guest", "Guest of Owners (100, ffffffff, 1)", "# <Gui.Versus.AiProfiles>", ai}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SignInOnly(c.gamers);
        Open();
        // Builds the rows without opening the list, which is enough here because Rows reads them
        // from the handler.
        pScreen->BuildAddPlayerList();
        EXPECT_EQ(Rows(), c.rows);
        FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        Ump::Reset();
        SetScheme(kScheme);
    }
}

TEST_F(ScreenVsGameSetupTest, GuestsJoinUpToThreeWithNumberedCreaturesThatGetTheirNamesBackOnce)
{
    Open();
    Ump::GetTeam(0)->SetColourIndex(0);
    for (int32_t i = 0; i < 4; ++i) {
        pScreen->BuildAddPlayerList();
        Pick("Guest of Owners");
        // A guest joins in a pending step and not in the pick itself, so the screen is pumped
        // until the step is done, for 10 pumps at most. Without this the next round would build
        // its list before the guest is in.
        for (int32_t k = 0; k < 10 && pScreen->IsStepPending(); ++k) Pumps(1);
    }
    ASSERT_EQ(Ump::GetNumTeams(), 4u);  // the fourth guest was refused
    EXPECT_TRUE(asserts.Saw("Guest < kMaxGuests"));
    // The number of the guest is added to the creatures' names as well as to the team's, so the
    // owner's "Owners0" becomes "Owners0 1", "Owners0 2" and "Owners0 3" and no two guests share a
    // name.
    const struct
    {
        uint8_t uSlot;
        const char* pszTeam;
        std::vector<std::string> grubs;
    } guests[] = {{1, "Guest 1", {"Owners0 1", "Owners1 1", "Owners2 1", "Owners3 1"}},
                  {2, "Guest 2", {"Owners0 2", "Owners1 2", "Owners2 2", "Owners3 2"}},
                  {3, "Guest 3", {"Owners0 3", "Owners1 3", "Owners2 3", "Owners3 3"}}};
    for (const auto& guest : guests) {
        EXPECT_STREQ(Ump::GetSlotTeamName(guest.uSlot).CStr(), guest.pszTeam);
        EXPECT_TRUE(Ump::IsSlotGuest(guest.uSlot));
        EXPECT_EQ(GrubNames(guest.uSlot), guest.grubs);
    }
    // Two matches of the same set-up: the names come back after the first and stay after the second.
    for (int32_t nMatch = 0; nMatch < 2; ++nMatch) {
        SCOPED_TRACE(nMatch);
        // The owner's names end in a digit themselves, which makes the second call telling:
        // "Owners0 1" becomes "Owners0" the first time, and "Owners0" must then stay whole.
        pScreen->StripGuestSuffixes();
        for (const auto& guest : guests)
            EXPECT_EQ(GrubNames(guest.uSlot), (std::vector<std::string>{"Owners0", "Owners1", "Owners2", "Owners3"}));
    }
}

// Entries whose shown names are text keys other than their keys: what a guest is dressed in and
// the forts the set-up draws and cycles are the keys, which the match and the choosers look up.
TEST_F(ScreenVsGameSetupTest, AGuestsLookAndTheFortsHoldTheEntriesKeysNotTheirShownNames)
{
    const QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    // The look is drawn from these entries, and most kinds have a single candidate, so the outcome
    // is fixed. The hat covers both head and eyes and counts as headgear, and the charm covers
    // nothing and is a trinket. Every shown name differs from its key ("Hat.Name" and "Hat"), so a
    // mix-up of the two cannot pass.
    std::string text =
        "Groups { Header { Version = 1; }"
        " Wave { Type = VictoryDance; VictoryDance { Name = Dance.Name; Desc = D; AnimName = WaveAnim; MappedPath = M; FrontendResource = F; } }"
        " Hat { Type = GrubAttachment; Attachment { Name = Hat.Name; Desc = D; Resource = R; Locator = L; FEToyLocator = T;"
        " CoversHead = true; CoversEyes = true; CoversMouth = false; } }"
        " Vital01 { Type = GrubAttachment; Attachment { Name = Vital.Name; Desc = D; Resource = R; Locator = L; FEToyLocator = T;"
        " CoversHead = true; CoversEyes = false; CoversMouth = false; } }"
        " Charm { Type = GrubAttachment; Attachment { Name = Charm.Name; Desc = D; Resource = R; Locator = L; FEToyLocator = T;"
        " CoversHead = false; CoversEyes = false; CoversMouth = false; } }"
        " Stone { Type = GraveStone; Gravestone { Name = Stone.Name; Desc = D; Resource = R; MappedPath = M; } }"
        " Chirpy { Type = Speech; Speech { Name = Chirpy.Name; Desc = D; SpeechBankName = Chirpy; SoundGroup = Speech; } }"
        " Keep { Type = Fort; Fort { Name = Keep.Name; Desc = D; GameName = FortKeep; FrontendResource = F; MappedPath = M; } }"
        " Tower { Type = Fort; Fort { Name = Tower.Name; Desc = D; GameName = FortTower; FrontendResource = F; MappedPath = M; } }"
        " }";
    const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_EQ(groups->LoadScriptLibrary(pStream, "groups"), S_OK);
    Open();
    pScreen->BuildAddPlayerList();
    Pick("Guest of Owners");
    for (int32_t k = 0; k < 10 && pScreen->IsStepPending(); ++k) Pumps(1);
    ASSERT_EQ(Ump::GetNumTeams(), 2u);
    const UserTeamNames look = Ump::GetTeam(1)->GetAppearance();
    EXPECT_STREQ(look.HeadAttachmentGID.CStr(), "Hat") << "it covers the head first; the vital crown is never drawn";
    EXPECT_STREQ(look.EyesAttachmentGID.CStr(), "");
    EXPECT_STREQ(look.TrinketAttachmentGID.CStr(), "Charm");
    EXPECT_STREQ(look.GravestoneGID.CStr(), "Stone");
    EXPECT_STREQ(look.VictoryDanceAnim.CStr(), "Wave");
    EXPECT_STREQ(look.SpeechBank.CStr(), "Chirpy");
    XString gameName;
    // Either fort may be drawn, so the test does not expect one by name. It asks for the fort's
    // game name instead, a lookup that succeeds for a key and would fail for a shown name such as
    // "Keep.Name".
    EXPECT_EQ(ResourceGroupMan::GetFortGameName(look.FortGID.CStr(), gameName), S_OK) << look.FortGID.CStr();

    // The fort chooser of the set-up steps from one key to the next.
    UserTeamData owners(*Ump::GetTeam(0));
    // The team is edited as a copy and written back with SetTeam. Naming "Keep" first gives the
    // chooser a known place to start from.
    UserTeamNames names = owners.GetAppearance();
    names.FortGID = "Keep";
    owners.SetAppearance(names);
    Ump::SetTeam(0, owners);
    pScreen->CycleFort(0);
    EXPECT_STREQ(Ump::GetTeam(0)->GetAppearance().FortGID.CStr(), "Tower");
    // With two forts, the second step wraps round from the last to the first.
    pScreen->CycleFort(0);
    EXPECT_STREQ(Ump::GetTeam(0)->GetAppearance().FortGID.CStr(), "Keep");
}

// A fort match opened while a deathmatch scheme is current takes a fort scheme, or, with none to
// be had, becomes a deathmatch; the forts' sides follow the alliances, and a team without a known
// fort steps onto the first unlocked one while a locked one is never taken.
TEST_F(ScreenVsGameSetupTest, AFortMatchOpensOnAFortSchemeAndItsFortsFollowTheSidesAndTheLocks)
{
    // "Mill" stands between the other two and asks for progress, so stepping from "Keep" has to
    // pass over it while it is locked.
    const std::string forts =
        "Groups { Header { Version = 1; }"
        " Keep { Type = Fort; Fort { Name = Keep.Name; Desc = D; GameName = FortKeep; FrontendResource = FEFort_Keep; MappedPath = M; } }"
        " Mill { Type = Fort; Fort { Name = Mill.Name; Desc = D; GameName = FortMill; FrontendResource = FEFort_Mill; MappedPath = M;"
        " ProgressRequired = MillEarned; } }"
        " Tower { Type = Fort; Fort { Name = Tower.Name; Desc = D; GameName = FortTower; FrontendResource = FEFort_Tower; MappedPath = M; } }"
        " }";
    const auto File = [&](const char* pszFile, const char* pszName, const char* pszType) {
        scripts.Write(std::string("Scripts/Schemes/") + pszFile,
                      std::string("Scheme { Name = \"") + pszName + "\"; GameType = " + pszType +
                          "; Hidden = 0; Default = 0; TurnTime = 45; RoundTime = 10; RoundsToWin = 2; TeleportIn = off; }");
    };
    File("Beginner.txt", "Scheme.Deathmatch.Beginner", "deathmatch");
    File("Forts.txt", "Scheme.Forts.Beginner", "vuzoz");
    // Declared outside the loop because the fort checks after it still need the last manager.
    QelPtr<ResourceGroupMan> groups;
    // The order matters: the case with a fort scheme comes last, so the screen is left in a fort
    // match for the checks after the loop. In the first case the list has no fort scheme to take
    // and the match turns into a deathmatch.
    const struct
    {
        bool bFortScheme;
        int32_t nSchemeType;
        uint32_t uGameType;
        const char* pszHeader;
    } cases[] = {{false, kRoundType_Deathmatch, kRoundType_Deathmatch, "<Gui.DeathMatch.Header>"},
                 {true, kRoundType_Vuzoz, kRoundType_Vuzoz, "<Gui.Vuzoz.Header>"}};
    for (const auto& c : cases) {
        // Moves off the set-up screen of the previous case before the scheme list and the resource
        // groups under it are replaced.
        FeGoToScreen(H("Bottom"), 0.0f, static_cast<uint32_t>(nGuiUser));
        Settle();
        std::string list = "SchemeList { Header { Version = 1; }\n"
                           " DeathmatchBeginner { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/Beginner.txt\"; }\n";
        if (c.bFortScheme) list += " FortsBeginner { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/Forts.txt\"; }\n";
        scripts.Write("Scripts/Schemes/SchemeList.txt", list + "}\n");
        // The previous list is dropped first, so that the load below reads the file just written.
        SchemeMan::Shutdown();
        // Cleared on a line of its own so that the old manager is released before the new one is
        // constructed. A plain assignment would build the new one while the old one still stood.
        groups = nullptr;
        groups = new ResourceGroupMan();
        std::string text = forts;
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(text.data(), static_cast<uint32_t>(text.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "groups"), S_OK);
        SchemeMan::LoadSchemeList();
        SetScheme(" Name = \"Scheme.Deathmatch.Beginner\"; GameType = deathmatch; TurnTime = 45; RoundTime = 10; RoundsToWin = 2;");
        // Set after the scheme, which leaves a fort match with a deathmatch scheme: the mismatch
        // that opening the screen has to settle.
        Ump::SetGameType(kRoundType_Vuzoz);
        Open();
        EXPECT_EQ(pScreen->GetSchemeType(), c.nSchemeType) << c.bFortScheme;
        EXPECT_EQ(Ump::GetGameType(), c.uGameType) << c.bFortScheme;
        EXPECT_EQ(TextOf("TextHeader"), c.pszHeader);
        // The creature previews give way to the forts in a fort match, so exactly one of the two
        // cases shows them.
        EXPECT_EQ(IsShown("GrubMesh1"), !c.bFortScheme);
    }

    // The owner's team named no fort: the fort match gave it the first one; the fort button steps
    // on, passing the locked one until it is earned.
    EXPECT_STREQ(Ump::GetTeam(0)->GetAppearance().FortGID.CStr(), "Keep");
    EXPECT_TRUE(IsShown("Fort0"));
    // The mesh takes the fort's FrontendResource, not its key or its shown name.
    EXPECT_EQ(Gui::Ref<Gui::MeshItemImpl>(Screen().FindPath("Fort0")).GetMeshName().GetChars(), std::string("FEFort_Keep"));
    // Two presses from "Keep": the first passes the locked "Mill" and lands on "Tower", the second
    // wraps round to "Keep".
    for (const char* pszFort : {"Tower", "Keep"}) {
        ASSERT_TRUE(Activate("FortButton0"));
        EXPECT_STREQ(Ump::GetTeam(0)->GetAppearance().FortGID.CStr(), pszFort);
    }
    // The lock follows the gamer's own progress, so once the criterion is complete the next step
    // from "Keep" lands on "Mill" in its place in the list.
    ProgressTracking::ForceComplete(gamer, ProgressTracking::GetCriteriaIndex("MillEarned"));
    ASSERT_TRUE(Activate("FortButton0"));
    EXPECT_STREQ(Ump::GetTeam(0)->GetAppearance().FortGID.CStr(), "Mill");
    EXPECT_EQ(Gui::Ref<Gui::MeshItemImpl>(Screen().FindPath("Fort0")).GetMeshName().GetChars(), std::string("FEFort_Mill"));

    // A second side shows only for a team of another alliance.
    AddAI("Bots", 1);
    // With colour 0 the computer team is on the owner's side and the second fort stays hidden.
    // With colour 1 it is an opponent and its fort appears together with the button for changing
    // it.
    for (const uint8_t uAlliance : {uint8_t{0}, uint8_t{1}}) {
        UserTeamData bots(*Ump::GetTeam(1));
        UserTeamNames look = bots.GetAppearance();
        look.FortGID = "Tower";
        bots.SetAppearance(look);
        bots.SetColourIndex(uAlliance);
        Ump::SetTeam(1, bots);
        // SetTeam changes only the match's data, so the fort items are brought up to date by this
        // call.
        pScreen->RefreshVuzoz();
        EXPECT_EQ(IsShown("Fort1"), uAlliance == 1) << int{uAlliance};
        EXPECT_EQ(IsShown("FortButton1"), uAlliance == 1) << int{uAlliance};
    }
}

TEST_F(ScreenVsGameSetupTest, AGuestNameKeepsItsNumberWhateverTheLengthOfTheWord)
{
    // The argument counts from 0 and the name from 1, so GuestName(1) ends in 2. A name holds 15
    // characters here: "Gastspielerin" has 13 letters and just fits with " 2", while "Invitado
    // especial" is cut to its first 13 characters so that the number survives.
    const struct
    {
        const char* pszWord;
        const char* pszName;
    } cases[] = {{"Guest", "Guest 2"}, {"Gastspielerin", "Gastspielerin 2"}, {"Invitado especial", "Invitado espe 2"}};
    for (const auto& c : cases) {
        Gui::TextTableWriter texts;
        texts.Add("Gui.Common.Guest", c.pszWord);
        const std::string table = texts.Write();
        // Loading the new table replaces the word that SetUp gave, so each case sees its own.
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        EXPECT_STREQ(ScreenVsGameSetupHandler::GuestName(1).CStr(), c.pszName) << c.pszWord;
    }
}

TEST_F(ScreenVsGameSetupTest, AComputerTeamJoinsAtTheMiddleSkillAndTheListCanBeLeft)
{
    // The cached team has to be there before the list is built, since the computer teams are
    // offered from the cache.
    UserDataCache::AddUser(Team("AITeam.MudLarks", 4), UserDataCache::MakeAIToken(0));
    Open();
    pScreen->BuildAddPlayerList();
    // Leaving the list reports no choice, and the key of -1 must not be used as an index into the
    // entries.
    pScreen->OnAddPlayerPicked(-1, -1, ScreenVsGameSetupHandler::kPickNone);
    EXPECT_EQ(Ump::GetNumTeams(), 1u);
    Pick("AITeam.MudLarks");
    ASSERT_EQ(Ump::GetNumTeams(), 2u);
    EXPECT_TRUE(Ump::IsSlotAI(1));
    // A team taken from the list plays at this skill, whereas the teams that the tests add through
    // AddAI are "Crawler".
    EXPECT_STREQ(Ump::GetTeam(1)->GetAIName(), "Burrower");
    EXPECT_TRUE(IsShown("PlayerSlot03"));
}


TEST_F(ScreenVsGameSetupTest, ATeamEditedOnItsButtonIsCopiedIntoItsSlot)
{
    Open();
    AddAI("Bots", 1);
    pScreen->RefreshSlots();
    const Gui::Ref<FeTeamButton> button(Screen().FindPath("PlayerSlot02"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetMaxSlots(), 8u);  // 16 / 2 teams
    EXPECT_TRUE(button->IsComputerTeam());
    UserTeamData edited = button->GetTeam();
    edited.SetColourIndex(3);
    edited.SetNumGrubs(2);
    // This changes only the button's own copy. The slot in the match still holds the old colour
    // and 4 creatures until the event below is handled.
    button->SetTeam(&edited, true, 8, false, false, false, false);
    // The event is sent from the button and has to reach the screen, which copies the button's
    // team into the slot that belongs to it.
    Gui::UserEventImpl changed(kGuiEvent_TeamChanged, button.Get(), nGuiUser);
    EXPECT_TRUE(button->HandleEvent(&changed));
    EXPECT_EQ(Ump::GetTeam(1)->GetColourIndex(), 3u);
    EXPECT_EQ(Ump::GetSlotNumGrubs(1), 2u);
}


TEST_F(ScreenVsGameSetupTest, TheSchemeListOffersTheBuiltInSchemesFirstAndAChoiceBecomesCurrent)
{
    const QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    // A scheme file; the extra keys come first, where they are found first.
    const auto File = [&](const char* pszFile, const char* pszName, const char* pszExtra) {
        scripts.Write(std::string("Scripts/Schemes/") + pszFile,
                      std::string("Scheme { ") + pszExtra + " Name = \"" + pszName + "\"; GameType = deathmatch; Hidden = 0; Default = 0;"
                                                                        " TurnTime = 45; RoundTime = 10; RoundsToWin = 2; TeleportIn = off; }");
    };
    File("Beginner.txt", "Scheme.Deathmatch.Beginner", "");
    // The extra TurnTime of 20 stands before the common 45 and is the one found, so this scheme
    // plays with 20 seconds and 3 rounds.
    File("Pro.txt", "Scheme.Deathmatch.Pro", "TurnTime = 20; RoundsToWin = 3;");
    scripts.Write("Scripts/Schemes/SchemeList.txt",
                  "SchemeList { Header { Version = 1; }\n"
                  " DeathmatchBeginner { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/Beginner.txt\"; }\n"
                  " DeathmatchPro { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/Pro.txt\"; }\n}\n");
    SchemeMan::LoadSchemeList();
    // The current scheme shares its name with the listed "Pro" but has other values, 45 seconds
    // and 2 rounds. The list can therefore mark row 1 as selected by name, and choosing that row
    // visibly changes the quick settings.
    SetScheme(" Name = \"Scheme.Deathmatch.Pro\"; GameType = deathmatch; TurnTime = 45; RoundTime = 10; RoundsToWin = 2; TeleportIn = off;");
    Open();
    pScreen->BuildSchemeList();
    std::vector<std::string> rows;
    for (const ScreenVsGameSetupHandler::PickRow& row : pScreen->GetPickRows())
        rows.push_back(std::string(row.Label.CStr()) + " " + std::to_string(row.nKey));
    // The create row comes first with the key -1, and the listed schemes use their index from 0.
    // Leaving the list reports -1 too, so the kind of pick is what tells the two apart.
    EXPECT_EQ(rows, (std::vector<std::string>{"Gui.Scheme.CreateScheme -1", "Scheme.Deathmatch.Beginner 0",
                                              "Scheme.Deathmatch.Pro 1"}));
    EXPECT_EQ(pScreen->GetSchemeSelection(), 1);

    pScreen->OnSchemePicked(-1, -1, ScreenVsGameSetupHandler::kPickNone);
    // Leaving the list changes nothing: entry 2 is still the 45 seconds of the current scheme.
    EXPECT_EQ(Button("Button3")->GetEntry(), 2u);
    pScreen->OnSchemePicked(1, 0, ScreenVsGameSetupHandler::kPickLeft);
    EXPECT_STREQ(Ump::GetScheme().GetName().CStr(), "Scheme.Deathmatch.Pro");
    EXPECT_TRUE(Ump::GetScheme().IsEditable());  // a copy: the quick settings never change the listed scheme
    EXPECT_EQ(Button("Button3")->GetEntry(), 0u);  // 20 seconds
    EXPECT_EQ(Button("Button4")->GetEntry(), 2u);  // 3 rounds

    // The create choice makes a new scheme for the editor and listens for its answer: a saved
    // scheme becomes current as a copy of the player's stored one; a deleted current scheme gives
    // way to the type's default.
    pScreen->OnSchemePicked(ScreenVsGameSetupHandler::kCreateSchemeKey, 0, ScreenVsGameSetupHandler::kPickLeft);
    EXPECT_TRUE(ScreenSchemeHandler::IsEditSchemeNew());
    EXPECT_EQ(ScreenSchemeHandler::GetObserverCount(), 1u);
    // As the editor saves it (this list has no default scheme to copy).
    Scheme saved = SchemeMan::CloneScheme(kRoundType_Deathmatch, 0);
    saved.SetName("Mine");
    saved.SetTurnTime(90);
    // The scheme is stored for the owner before the callback is called, because the screen takes
    // its copy from the player's stored schemes.
    SchemeMan::UpdateUserScheme(ownerPeep, saved);
    // The editor's answer is given by calling the observer directly, with the screen as its
    // context.
    ScreenVsGameSetupHandler::SchemeEditScreenClosed(saved, ScreenSchemeHandler::kAction_Saved, pScreen);
    EXPECT_STREQ(Ump::GetScheme().GetName().CStr(), "Mine");
    EXPECT_EQ(Ump::GetScheme().GetSource(), Scheme::kSource_Copy) << "never the stored scheme itself";
    EXPECT_EQ(Button("Button3")->GetEntry(), 4u);  // 90 seconds
    // Index 2 is the player's own scheme, standing after the two built-in ones at 0 and 1. It is
    // deleted while it is still the current scheme.
    SchemeMan::DeleteUserScheme(ownerPeep, SchemeMan::CloneScheme(kRoundType_Deathmatch, 2));
    ScreenVsGameSetupHandler::SchemeEditScreenClosed(Scheme(), ScreenSchemeHandler::kAction_Deleted, pScreen);
    EXPECT_STREQ(Ump::GetScheme().GetName().CStr(), "Scheme.Deathmatch.Beginner");
    // The registration carries a pointer to this test's screen, so it is taken off before the test
    // ends.
    ScreenSchemeHandler::RemoveObserver(&ScreenVsGameSetupHandler::SchemeEditScreenClosed, pScreen);
}


TEST_F(ScreenVsGameSetupTest, AFreeSlotOpensTheAddPlayerListAndItsChoiceJoinsTheMatch)
{
    UserDataCache::AddUser(Team("AITeam.MudLarks", 4), UserDataCache::MakeAIToken(0));
    Open();
    EXPECT_TRUE(Activate("PlayerSlot02"));
    // The list stands on the stack for the screen's user: a guest of the owner, then the computer team.
    const Gui::Ref<Gui::GridItemImpl> list = FeGetScreenEntry(FeGetScreenDepth()).m_Screen;
    ASSERT_TRUE(list);
    // The check on the id comes before the press, so the test cannot go on to press a button of
    // the set-up screen by mistake.
    ASSERT_EQ(list->GetId(), H("ScreenPickListNew"));
    EndClips();
    Pumps(2);
    // With only the owner signed in the list has four rows: the guest heading, the owner's guest,
    // the computer heading and the computer team. "Button3" is the last of them.
    Gui::UserEventImpl chosen(kGuiEvent_Activated, list->FindById(H("Button3")), nGuiUser);
    // The press goes through the list itself and back to the set-up screen, the part of the way
    // that Pick leaves out by calling the handler directly.
    list->HandleEvent(&chosen);
    ASSERT_EQ(Ump::GetNumTeams(), 2u);
    EXPECT_TRUE(Ump::IsSlotAI(1));
    EXPECT_STREQ(Ump::GetSlotTeamName(1).CStr(), "AITeam.MudLarks");
}

}  // namespace
}  // namespace FeTest
