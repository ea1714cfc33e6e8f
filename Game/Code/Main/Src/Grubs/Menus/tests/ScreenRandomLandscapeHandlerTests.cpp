// The random landscape screen on the shipped record and texts (the staged run folder's
// "FrontEnd.gui" and English table) over the landscape generator of the landscape tests (a memory
// storage with four mask types: one, two, one and no variants): the option buttons, templates,
// regenerate and tune, the one rebuild a pump, "Continue" and its commit to the match, and
// leaving; in a network match (a double of the match that keeps what is sent and hands the test's
// messages over) the owner's stream of transfers and its choice, a receiver, and the time-out.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"
#include "Grubs/Flow/tests/TallyTestAnalytics.h"
#include "Grubs/Landscape/tests/RandomLandscapeTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Landscape/LandGen.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Menus/RandomLandPreviewTransfer.h"
#include "Grubs/Menus/ScreenRandomLandscapeHandler.h"
#include "Grubs/Online/INetworkMatch.h"
#include "Grubs/Editor/IUserLandscapeData.h"
#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/Users/UserMan.h"

#include "Grubs/Landscape/LandGenData.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelmoImpl.h"
#include "app/QelTaskAppBase.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Beside the generator tests' own support, whose namespace this is.
namespace RandomLandscapeTest {
namespace {

using Screen = ScreenRandomLandscapeHandler;

// The callback's tallies are globals because the screen takes a plain function pointer; SetUp
// clears both, since they outlive a test in the same process.
int g_nClosed = 0;
void* g_pClosedWith = nullptr;
// Registered through Screen::SetCloseCallback by the tests that expect a leave. It keeps the
// context as well as the count, so a test can check that the pointer it registered is the one
// handed back.
void CountClose(void* pContext)
{
    ++g_nClosed;
    g_pClosedWith = pContext;
}

// The network match as one player sees it: what the screen sends is kept (and, with echo, comes
// back to it from its own code, as a match message does); the test hands over other messages.
class MatchDouble : public QelObject<INetworkMatch, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(MatchDouble)
        QEL_INTERFACE_ENTRY(INetworkMatch)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    // One message in either direction. The sender is compared with the owner's code, so the code
    // put here decides whether the screen follows the message or drops it.
    struct Message
    {
        std::string name;
        std::vector<uint8_t> bytes;
        uint64_t sender = 0;
    };

    // Turned off by a test to play a match that is lost while the screen is up.
    bool IsOpen() override { return open; }
    // Ownership follows from the two codes, so JoinMatch sets the owner's code alone: 41 makes
    // this player the owner, 77 makes it a receiver.
    bool IsOwner() override { return ownCode == ownerCode; }
    uint64_t GetOwnerCode() override { return ownerCode; }
    void JoinLandscapeExchange() override { ++joins; }
    void LeaveLandscapeExchange() override { ++leaves; }
    // Keeps a copy in sent for the test and puts the same message into inbox under this player's
    // own code. The owner's test needs that echo, because the screen closes on its own choice
    // coming back and not on the press.
    void SendToAll(const char* pszMessage, const char* pszField, std::span<const uint8_t> Bytes) override
    {
        if (pszField && std::string(pszField) != RandomLandPreviewTransfer::kField) ADD_FAILURE() << pszField;
        sent.push_back({pszMessage, {Bytes.begin(), Bytes.end()}, ownCode});
        inbox.push_back(sent.back());
    }
    // Hands over the oldest message of the given name and leaves those of other names in their
    // places. The outputs stay untouched when there is none.
    bool TakeMessage(const char* pszMessage, std::vector<uint8_t>& Bytes, uint64_t& uSenderCode) override
    {
        for (auto it = inbox.begin(); it != inbox.end(); ++it) {
            if (it->name != pszMessage) continue;
            Bytes = it->bytes;
            uSenderCode = it->sender;
            // The contents are copied out before this, as the erase ends the life of both the
            // message and the iterator; the loop is left at once for the same reason.
            inbox.erase(it);
            return true;
        }
        return false;
    }
    bool HasMessage(const char* pszMessage) override
    {
        return std::any_of(inbox.begin(), inbox.end(), [&](const Message& m) { return m.name == pszMessage; });
    }

    // Counts messages and not transfers: one sent in three chunks would count three times.
    size_t CountSent(const char* pszMessage) const
    {
        return std::count_if(sent.begin(), sent.end(), [&](const Message& m) { return m.name == pszMessage; });
    }
    // The settings of the last transfer sent.
    void ReadLastSent(PreviewLandData& data, uint32_t& uRespawn) const
    {
        // Replays every transfer message since the match began through a fresh receiver, so data
        // ends with the settings of the last one and a transfer in several chunks is joined as the
        // real receiver would join it.
        RandomLandPreviewTransfer receiver;
        RandomLandPreviewTransfer::Land land;
        bool bLand = false;
        for (const Message& m : sent)
            if (m.name == RandomLandPreviewTransfer::kMessage) receiver.Receive(m.bytes, data, land, bLand);
        // Fit for transfers of settings alone; a landscape carried along fails the calling test.
        EXPECT_FALSE(bLand);
        uRespawn = receiver.GetRespawnMask();
    }

    bool open = true;
    // The same code as the fixture's gamer, so an untouched double describes this player as the
    // owner of its own match.
    uint64_t ownCode = 41;
    uint64_t ownerCode = 41;
    int joins = 0;
    int leaves = 0;
    std::vector<Message> sent;
    // Tests also push to this directly, with a sender of their choosing, to play the other
    // players.
    std::deque<Message> inbox;
};

// The landscape editor's reader as the screen sees it: a file is a user landscape when it begins
// with "LAND"; what the screen asks of it is counted.
class UserLandDouble : public QelObject<IUserLandscapeData, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(UserLandDouble)
        QEL_INTERFACE_ENTRY(IUserLandscapeData)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    void Clear() override { read.clear(); }
    bool Read(std::span<const uint8_t> File) override
    {
        // The whole file is kept, even one that is refused, so a test can compare what the screen
        // read with what was stored.
        read.assign(File.begin(), File.end());
        // The size is tested first, so that a file under four bytes is refused without reading
        // past its end. "LAND and the rest" passes and "JUNK" does not.
        return read.size() >= 4 && std::equal(read.begin(), read.begin() + 4, "LAND");
    }
    // "Snow" is the theme SetUp adds, while the round starts on "Test", so a theme taken from the
    // file shows as a change.
    uint32_t GetThemeHash() override { return themeHash; }
    bool IsCavern() override { return true; }
    // Reports a land when it has objects. The default one is empty and gives false; the transfer
    // test fills Objects to have something to send.
    bool GetLand(RandomLandPreviewTransfer::Land& Out) override
    {
        Out = land;
        return !land.Objects.empty();
    }
    bool SetLand(const RandomLandPreviewTransfer::Land&) override { return false; }
    void ConvertTo(PreviewLandData&) override { ++conversions; }
    void PlaceAll() override { ++placements; }

    std::vector<uint8_t> read;
    RandomLandPreviewTransfer::Land land;
    uint32_t themeHash = QelScript::HashName("Snow");
    int conversions = 0;
    int placements = 0;
};

// Time for the screens under TestClock. It moves when a test changes it, so a time-out can be met
// to the millisecond; being 32 bits wide it also wraps as a tick count does.
uint32_t g_uNow = 0;
uint32_t TestClock()
{
    return g_uNow;
}

// Builds all that the screen reaches through globals: the round's record, the generator's world,
// options, scheme values, a signed-in user and the GUI. A test calls JoinMatch first if it wants a
// match, then Open, then mixes Press with Pump or Settle. A press changes the working settings, a
// pump starts the rebuild, and Settle runs it to its end. TearDown takes the parts down again, the
// screen first.
class RandomLandscapeScreenTest : public FeTest::FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // Trades the process's match record for the fixture's image; the same call in TearDown
        // trades them back, so what a test commits does not reach the next one.
        MatchSpec::Swap(*m_pOutsideSpec);
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        world.emplace();
        world->WithoutRenderer();
        // The screen's checks read the generator's progress and choices, never its land: its
        // previews are of the game's small size, three fifths of the pixels of the large.
        world->WithPlainEdgeLayers();
        GameOptions::Create();
        GameOptions::SetTrue("UseSmallLandscape");
        // A second theme, so that a theme can be chosen.
        std::string more = "Themes { Header { Version = 1; } Snow { Type = Theme; Theme {"
                                 " CrustMappedPath = \"common:/Crusts/Test\"; } } }";
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(more.data(), static_cast<uint32_t>(more.size()));
        // Makes "Snow" the second theme group after "Test". The regenerate test relies on this
        // order: index 0 is "Test" and index 1 is "Snow".
        world->groups->LoadScriptLibrary(pStream, "scripts:/Scripts/More.txt");
        SchemeValueMapping::Initialise();
        UserMan::Initialise();
        peep = UserMan::CreateGamerPeep(Sibling(gamer, 0));
        UserMan::SetPrincipal(peep);
        // The events sent by the tests carry this number, which ties a press to the signed-in
        // player.
        nGuiUser = UserMan::MapUserToGui(peep);
        // Two teams of three grubs, the ranges the commit test walks when it checks the
        // placements.
        GrubsTest::BuildConsistentSpec(2, 3, 1);
        MatchSpec::SetThemeHash(0, QelScript::HashName("Test"));
        // A known seed to start from, so a test can tell a round that was committed to from one
        // left alone.
        MatchSpec::SetLandSeed(0, 1234);
        MatchSpec::OpenRound();
        // Fixes the front end's random stream, so that the variants, seeds and themes drawn are
        // the same on each run.
        FeSeedRandom(7);
        // The round logic runs the screen inside the logical pass.
        Property::g_Mode = Property::kMode_Logical;
        g_nClosed = 0;
        g_pClosedWith = nullptr;
        Screen::SetCloseCallback(nullptr, nullptr);
        // Comes last, so that reports raised while setting up are not counted against the test.
        asserts.Clear();
    }

    void TearDown() override
    {
        Property::g_Mode = Property::kMode_Outside;
        FeBaseScreenHandler::SetClock(nullptr);
        // Cleared before the screen is killed below, so a screen left open by a test does not call
        // back into it, perhaps with a context from a stack frame that has ended.
        Screen::SetCloseCallback(nullptr, nullptr);
        // Catches a screen that is still open, as after a failed assertion. A test that saw its
        // screen close must have set pScreen to null, or this would read a handler that is gone.
        if (pScreen && pScreen->GetScreen()) pScreen->GetScreen().QueueKill();
        // QueueKill only marks the screen; this frame carries the kill out, while the users, the
        // scheme values and the match are still there for the closing screen.
        Pump();
        pScreen = nullptr;
        UserMan::Shutdown();
        SchemeValueMapping::Shutdown();
        // Drops the one count on the double and so destroys it; the pointer is stale from here on
        // and is cleared next.
        if (match) Qelmo::Get()->RemoveInstance(CLSID_NetworkMatch);
        match = nullptr;
        world.reset();
        GameOptions::Release();
        // The global would otherwise still point at land data of the world that has just been
        // taken down.
        g_LandData = nullptr;
        MatchSpec::Swap(*m_pOutsideSpec);
        FrontEndTest::TearDown();
    }

    // Made under the GUI root and opened, as the stack opens it; the first preview built.
    Screen& Open()
    {
        const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
        // The factory returns the base handler. The cast holds because the name asked for is this
        // screen's own.
        pScreen = static_cast<Screen*>(FeScreenFactory::Create(root, Gui::Hash::Of(Screen::kScreenName)));
        EXPECT_NE(pScreen, nullptr);
        Gui::UserEventImpl opened(kGuiEvent_ScreenOpened, pScreen->GetScreen().Get(), nGuiUser);
        testing::internal::CaptureStdout();
        pScreen->GetScreen()->HandleEvent(&opened);
        // Ends the capture before Settle, whose pumps start their own: the test library allows one
        // capture of the output at a time.
        testing::internal::GetCapturedStdout();
        Settle();
        return *pScreen;
    }

    // The generator's run to its end, then the screen's pumps that follow it.
    void Settle()
    {
        // Three rounds, because a pump can start new work. With a change pending, the first round
        // finds the generator idle and its pump starts the rebuild, the second runs the rebuild
        // and its pump takes the result, and the third clears up what that left.
        for (int i = 0; i < 3; ++i) {
            // The bound turns a generator that does not finish into failed checks later on instead
            // of a hung test.
            for (int n = 0; n < 1000 && world->generator->IsBusy(); ++n) world->generator->LogicalUpdate(0);
            Pump();
        }
    }
    // One GUI frame; the generator's seed lines are kept from the test's output.
    static void Pump()
    {
        testing::internal::CaptureStdout();
        Gui::CoreImpl::Pump();
        testing::internal::GetCapturedStdout();
    }

    // Gives an empty reference when no screen is open or the path finds nothing, so callers can
    // test the result without checking for a screen first.
    Gui::Ref<Gui::BaseItemImpl> At(const char* pszPath) const
    {
        return pScreen && pScreen->GetScreen() ? pScreen->GetScreen().FindPath(pszPath) : Gui::Ref<Gui::BaseItemImpl>();
    }

    void Send(int32_t nKind, const char* pszPath)
    {
        const Gui::Ref<Gui::BaseItemImpl> item = At(pszPath);
        ASSERT_TRUE(item) << pszPath;
        Gui::UserEventImpl event(nKind, item.Get(), nGuiUser);
        Gui::BaseItemImpl* pItem = pScreen->GetScreen().Get();
        // Calls the screen's handler directly with the item as the source. The item's own state is
        // passed by, so a test can press a button that is hidden or inactive and see whether the
        // screen itself refuses it.
        pItem->GetHandler()(pItem, &event);
    }
    void Press(const char* pszPath) { Send(kGuiEvent_Activated, pszPath); }
    // A back event comes from a controller and not from a button, but it still needs a source
    // item; "Continue" stands on the screen in every test.
    void Back() { Send(kGuiEvent_BackActivated, "Continue"); }

    // Reads the picture's name from the button's child item. A missing child gives an empty
    // string, which fails the comparison instead of crashing.
    std::string Icon(const char* pszButton) const
    {
        const Gui::Ref<Gui::IconItemImpl> icon(At((std::string(pszButton) + ".Image").c_str()));
        return icon ? icon->GetIconName().GetChars() : "";
    }
    std::string Text(const char* pszButton) const
    {
        const Gui::Ref<Gui::TextItemImpl> text(At((std::string(pszButton) + ".TextDescriptive").c_str()));
        return text ? text.GetText().GetChars() : "";
    }
    // Looks the key up in the loaded table, so the expected texts follow the shipped wording and
    // need not be repeated here.
    static std::string English(const char* pszKey)
    {
        Gui::Text text;
        text.SetFromId(Gui::Hash::Of(pszKey));
        return text.GetChars();
    }
    // An item that cannot be found counts as not selectable.
    bool Selectable(const char* pszPath) const
    {
        const Gui::Ref<Gui::BaseItemImpl> item = At(pszPath);
        return item && item->AreAnyFlags(Gui::kBaseFlag_Active);
    }

    // This player in a network match whose owner has the code.
    MatchDouble& JoinMatch(uint64_t uOwnerCode)
    {
        // Call this before Open, as the screen joins the exchange and settles whether it is the
        // chooser while it opens.
        match = new MatchDouble();
        match->ownerCode = uOwnerCode;
        // The object manager holds the only count.
        Qelmo::Get()->RegisterInstance(CLSID_NetworkMatch, match);
        return *match;
    }

    // Two landscapes of the player's: "Broken" (which the reader refuses) and "Hill". The dialog
    // lists the drive's host folder; the screen reads the file through the storage.
    static constexpr std::pair<const char*, const char*> kUserLandscapes[] = {{"UserLandscapes/Hill.gul", "LAND and the rest"},
                                                                              {"UserLandscapes/Broken.gul", "JUNK"}};
    void AddUserLandscapes()
    {
        // The copy in the memory storage, which is the one read after the confirm. The names and
        // bytes must match those ChooseUserLandscape writes to the host folder, hence the shared
        // table.
        for (const auto& [pszPath, pszBytes] : kUserLandscapes) world->storage->files[std::string("root:/") + pszPath] = pszBytes;
    }
    // "LoadButton", the row and the confirm pressed, then the pumps that take the result.
    void ChooseUserLandscape(Screen& screen, const char* pszRow)
    {
        {
            // Lives for the inner block alone: the folder is needed while "LoadButton" builds the
            // list, and the drive is back as it was before the row and the confirm are pressed.
            GrubsTest::ScriptsDriveScope root("root");
            for (const auto& [pszPath, pszBytes] : kUserLandscapes) root.Write(pszPath, pszBytes);
            Press("LoadButton");
        }
        const Gui::Ref<Gui::GridItemImpl> popup = screen.GetLoadDialog().GetPopup();
        ASSERT_TRUE(popup);
        // The row goes first, as the confirm takes whichever row is selected. Rows are named by
        // their place in the sorted list: "Button0" is "Broken" and "Button1" is "Hill".
        for (const char* pszName : {pszRow, "ButtonConfirm"}) {
            Gui::BaseItemImpl* pChild = popup->FindById(Gui::Hash::Of(pszName));
            ASSERT_NE(pChild, nullptr) << pszName;
            Gui::UserEventImpl pressed(kGuiEvent_Activated, pChild, nGuiUser);
            pChild->HandleEvent(&pressed);
        }
        // The list closes for a refused file too; the error is shown in a dialog of its own.
        EXPECT_FALSE(screen.GetLoadDialog().IsOpen());
        Settle();
    }

    // Optional, so that it can be made after the front end has started and destroyed at a chosen
    // point of TearDown instead of with the fixture.
    std::optional<GeneratorScope> world;
    // Not owned here; valid from JoinMatch until the instance is removed from the object manager.
    MatchDouble* match = nullptr;
    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(41, "Ann");
    uint32_t peep = 0;
    int32_t nGuiUser = 0;
    // Belongs to the GUI and dies with the screen's item, so tests clear it as soon as the screen
    // has closed.
    Screen* pScreen = nullptr;

private:
    std::unique_ptr<MatchSpecImage> m_pOutsideSpec = std::make_unique<MatchSpecImage>();
};

// The backdrop stands behind the preview as the screen opens, for the player who chooses
// (offline, the match's owner) as for one who watches, in the look of the match's cavern flag.
TEST_F(RandomLandscapeScreenTest, EveryPlayerSeesTheBackdropFromTheFirstFrame)
{
    const struct
    {
        const char* pszPlayer;
        // Empty for no match at all. This player is 41, so 41 gives the owner and 77 a receiver.
        std::optional<uint64_t> ownerCode;
        bool bCavern;
    } cases[] = {
        {"offline", std::nullopt, false},
        {"the owner", 41, true},
        {"a receiver", 77, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszPlayer);
        // A new manager for each case, so that the request count below starts from nothing.
        QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
        // An empty entry is enough for the backdrop's mesh to be found and an instance made.
        grm->resources[RandomLandPreviewScene::kBackground] = {};
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
        if (c.ownerCode) JoinMatch(*c.ownerCode);
        MatchSpec::SetRoundFlag28(0, c.bCavern);

        Screen& screen = Open();
        const auto* pBackdrop = static_cast<const GrubsTest::FakeMeshInstance*>(screen.GetPreviewScene().GetBackground());
        ASSERT_NE(pBackdrop, nullptr);
        EXPECT_TRUE(pBackdrop->placement.active);
        // Row 3 of the matrix holds the position, so this element is the depth.
        EXPECT_FLOAT_EQ(pBackdrop->placement.matrix.m[3][2], RandomLandPreviewScene::kBackgroundDepth);
        const float* pTint = c.bCavern ? RandomLandPreviewScene::kCavernTint : RandomLandPreviewScene::kSkyTint;
        EXPECT_EQ(pBackdrop->colour, std::vector<float>(pTint, pTint + 4));
        // One request for the whole opening, though Open pumps several frames: the mesh is fetched
        // once and kept.
        EXPECT_EQ(grm->requests[RandomLandPreviewScene::kBackground], 1);

        // Each case closes its own screen, and does so before the match and the resource manager
        // are withdrawn, since the screen uses both.
        pScreen->GetScreen().QueueKill();
        Settle();
        pScreen = nullptr;
        if (match) Qelmo::Get()->RemoveInstance(CLSID_NetworkMatch);
        match = nullptr;
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
        asserts.Clear();
    }
}

TEST_F(RandomLandscapeScreenTest, TheObjectOptionsCycleTheirLevelsWithTheirIconsTextsAndRespawnBits)
{
    const struct
    {
        const char* button;
        std::vector<std::string> icons;
        std::vector<std::string> texts;
        uint32_t respawn;
    } cases[] = {
        {"O_MinesButton",
         {"MineFew", "MineSome", "MineMany", "MineNone"},
         {"Gui.RLG.Objects.Mines.Few", "Gui.RLG.Objects.Mines.Some", "Gui.RLG.Objects.Mines.Lots", "Gui.RLG.Objects.Mines.None"},
         Screen::kRespawn_Mines},
        {"O_BarrelsButton",
         {"BarrelFew", "BarrelSome", "BarrelMany", "BarrelNone"},
         {"Gui.RLG.Objects.Barrels.Few", "Gui.RLG.Objects.Barrels.Some", "Gui.RLG.Objects.Barrels.Lots",
          "Gui.RLG.Objects.Barrels.None"},
         Screen::kRespawn_Barrels},
        {"O_PhysicsButton",
         {"DynamicFew", "DynamicSome", "DynamicMany", "DynamicNone"},
         {"Gui.RLG.Objects.Physics.Few", "Gui.RLG.Objects.Physics.Some", "Gui.RLG.Objects.Physics.Lots",
          "Gui.RLG.Objects.Physics.None"},
         Screen::kRespawn_Physics},
        {"O_WaterButton",
         {"WaterOff", "WaterOn", "WaterOff", "WaterOn"},
         {"Gui.RLG.Objects.Water.Off", "Gui.RLG.Objects.Water.On", "Gui.RLG.Objects.Water.Off", "Gui.RLG.Objects.Water.On"},
         Screen::kRespawn_All},
    };
    // Water starts on, so the first press turns it off. Its two states are listed twice to fill
    // the same four presses as the other options.
    MatchSpec::SetDynamicWater(0, true);
    Screen& screen = Open();
    EXPECT_EQ(Icon("O_MinesButton"), "MineNone") << "the match's own levels show first";
    EXPECT_EQ(Icon("O_WaterButton"), "WaterOn");
    for (const auto& c : cases) {
        // The levels run 0, 1, 2, 3 and round again. The match starts with none, so the first
        // press gives "Few" (1) and the fourth comes back to "None" (0).
        for (size_t press = 0; press < c.icons.size(); ++press) {
            Press(c.button);
            EXPECT_EQ(Icon(c.button), c.icons[press]) << c.button << " press " << press;
            EXPECT_EQ(Text(c.button), English(c.texts[press].c_str())) << c.button << " press " << press;
            // Looks at the option's own bits and lets others be set too. For water the bits are
            // all of them, so a change of water must have every kind of object placed again.
            EXPECT_EQ(screen.GetRespawnMask() & c.respawn, c.respawn) << c.button;
            EXPECT_TRUE(screen.IsRebuildPending());
            // Needed before the next press: the generator must be idle for the press to count, and
            // the mask must be empty for the next check to show that press alone.
            Settle();
            EXPECT_EQ(screen.GetRespawnMask(), 0u) << "the objects were placed again";
        }
    }
    for (const auto& entry : asserts.Entries()) ADD_FAILURE() << entry.condition;
}

TEST_F(RandomLandscapeScreenTest, TemplatesAndTuneDrawAnotherVariantAndSeed)
{
    Screen& screen = Open();
    // Mask type 1 has two variants: pressing it again always draws the other.
    Press("T_Island2Button");
    EXPECT_EQ(screen.GetWorkingData().m_LandType, 1u);
    EXPECT_EQ(screen.GetVariantCount(), 2u);
    for (int i = 0; i < 6; ++i) {
        Settle();
        const uint32_t uVariant = screen.GetWorkingData().m_MaskVariant;
        const uint32_t uSeed = screen.GetWorkingData().m_Seed;
        Press("T_Island2Button");
        // With two variants, drawing the other one means 0, 1, 0, 1 and so on; a plain random draw
        // would repeat the same one about half the time.
        EXPECT_NE(screen.GetWorkingData().m_MaskVariant, uVariant) << i;
        EXPECT_NE(screen.GetWorkingData().m_Seed, uSeed) << i;
        EXPECT_LT(screen.GetWorkingData().m_MaskVariant, 2u);
    }
    // Mended: a type with no variants takes variant 0 and no redraw loop.
    Settle();
    Press("T_Cavern2Button");
    EXPECT_EQ(screen.GetWorkingData().m_LandType, 3u);
    EXPECT_EQ(screen.GetWorkingData().m_MaskVariant, 0u);
    EXPECT_TRUE(screen.GetWorkingData().m_bCavern);
    // Pressed with no pump in between. The rebuild is pending but the generator has not started,
    // so the press is still taken.
    Press("T_Cavern2Button");
    EXPECT_EQ(screen.GetWorkingData().m_MaskVariant, 0u);
    // Tune keeps the template, draws again and turns by 45 degrees, 0 after 315.
    Settle();
    // Back to the type with two variants, as the loop below expects each tune to find a different
    // one.
    Press("T_Island2Button");
    Settle();
    std::vector<uint32_t> angles;
    // Nine steps of 45 degrees: the eighth would make 360 and has to give 0, and the ninth shows
    // that the turn begins again at 45.
    for (int i = 0; i < 9; ++i) {
        const uint32_t uVariant = screen.GetWorkingData().m_MaskVariant;
        Press("L_TuneButton");
        EXPECT_NE(screen.GetWorkingData().m_MaskVariant, uVariant);
        EXPECT_EQ(screen.GetWorkingData().m_LandType, 1u);
        angles.push_back(screen.GetTuneAngle());
        Settle();
    }
    EXPECT_EQ(angles, (std::vector<uint32_t>{45, 90, 135, 180, 225, 270, 315, 0, 45}));
}

TEST_F(RandomLandscapeScreenTest, RegenerateDrawsInItsFixedOrder)
{
    Screen& screen = Open();
    for (const uint32_t uSeed : {3u, 99u}) {
        FeSeedRandom(uSeed);
        // A second generator with the same seed repeats the screen's draws one by one. A draw
        // added, dropped or moved in the screen shifts the values after it and fails the checks
        // below.
        RandomGenerator twin;
        twin.Seed(uSeed);
        Press("RegenButton");
        const PreviewLandData& data = screen.GetWorkingData();
        EXPECT_EQ(data.m_Seed, twin.Next()) << uSeed;
        // The low two bits pick one of the four mask types, so a draw of 7 gives type 3.
        const uint32_t uMask = twin.Next() & 3;
        EXPECT_EQ(data.m_LandType, uMask);
        // The number of variants of each mask type in the test's storage.
        const uint32_t uVariants[] = {1, 2, 1, 0};
        // Drawn even for a type without variants, so that the later draws stay in step. With type
        // 3 the value is used up and the variant is 0; with type 1 an odd draw gives variant 1.
        const uint32_t uVariantDraw = twin.Next();
        EXPECT_EQ(data.m_MaskVariant, uVariants[uMask] ? uVariantDraw % uVariants[uMask] : 0u);
        // Types 0 and 1 are the islands, 2 and 3 the caverns.
        EXPECT_EQ(data.m_bCavern, uMask >= 2);
        // Two theme groups, both choosable: the first draw is taken.
        const uint32_t uTheme = twin.Next() % 2;
        EXPECT_EQ(data.m_ThemeHash, QelScript::HashName(uTheme == 0 ? "Test" : "Snow"));
        EXPECT_EQ(data.m_bHasWater, (twin.Next() & 1) == 0);
        // The four amounts each take two bits of a draw of their own, in this order: magnets,
        // mines, physics objects, barrels.
        EXPECT_EQ(data.GetMagnetQuantity(), twin.Next() & 3);
        EXPECT_EQ(data.GetMineQuantity(), twin.Next() & 3);
        EXPECT_EQ(data.GetPhysicsObjectQuantity(), twin.Next() & 3);
        EXPECT_EQ(data.GetBarrelQuantity(), twin.Next() & 3);
        EXPECT_EQ(screen.GetRespawnMask(), Screen::kRespawn_All);
        EXPECT_EQ(screen.GetTuneAngle(), 0u);
        // Lets the rebuild end, as the press for the second seed would otherwise meet a busy
        // generator.
        Settle();
    }
}

TEST_F(RandomLandscapeScreenTest, ChoicesWaitForTheGeneratorAndManyChangesRebuildOnce)
{
    Screen& screen = Open();
    EXPECT_TRUE(Selectable("Continue")) << "the first preview is ready";
    Press("O_MinesButton");
    Press("O_BarrelsButton");
    Press("T_Island2Button");
    // The three presses above came without a frame between them; this pump turns them into a
    // single rebuild and starts the generator.
    Pump();
    EXPECT_FALSE(screen.IsRebuildPending());
    EXPECT_EQ(screen.GetCommittedData().GetMineQuantity(), 1u) << "every change went into the one rebuild";
    EXPECT_EQ(screen.GetCommittedData().m_LandType, 1u);
    // The rest of the test needs a generator at work, so it stops here if there is none.
    ASSERT_TRUE(world->generator->IsBusy());
    // The button's state is brought up to date by the frame after the one that started the
    // rebuild.
    Pump();
    EXPECT_FALSE(Selectable("Continue")) << "not while the generator runs";
    const uint32_t uSeed = screen.GetWorkingData().m_Seed;
    // Sent straight to the screen's handler, so it is the screen's own check for a busy generator
    // that has to refuse these, not the inactive button.
    for (const char* pszButton : {"O_MinesButton", "RegenButton", "T_Island1Button", "Continue"}) Press(pszButton);
    EXPECT_EQ(screen.GetWorkingData().GetMineQuantity(), 1u) << "ignored while busy";
    EXPECT_EQ(screen.GetWorkingData().m_Seed, uSeed);
    // "Continue" was among the ignored presses, so the screen must not be closing.
    EXPECT_FALSE(screen.GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending));
    Settle();
    EXPECT_TRUE(Selectable("Continue"));
}

TEST_F(RandomLandscapeScreenTest, ContinueCommitsTheSettingsAndPlacementsToTheRoundAndReports)
{
    QelHelp::QelTaskAppBase app;
    // Lets the screen's reports reach an analytics double that writes them to the call log, where
    // they are compared below.
    Qelmo::Get()->RegisterClass(&FlowTest::TallyTestAnalytics::c_class);
    MatchSpec::SetGrubFlag6(0, 1, 2, true);  // left out of this round
    Screen& screen = Open();
    Press("T_Cavern1Button");
    Settle();
    // Two presses from "None" give level 2, "Some". The committed mine value and the "Mines_Some"
    // report both come from it.
    Press("O_MinesButton");
    Press("O_MinesButton");
    Settle();
    // From here the log holds the reports of "Continue" and nothing from the opening.
    GrubsTest::CallLog().clear();
    // Read now, because the screen and its data are gone after the pump that follows the press.
    const uint32_t uSeed = screen.GetCommittedData().m_Seed;
    const uint32_t uVariant = screen.GetCommittedData().m_MaskVariant;
    Press("Continue");
    EXPECT_TRUE(screen.GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending));
    Pump();
    pScreen = nullptr;
    EXPECT_FALSE(Screen::IsCancelled());
    EXPECT_EQ(g_nClosed, 0);
    EXPECT_EQ(MatchSpec::GetLandSeed(0), uSeed);
    EXPECT_EQ(MatchSpec::GetLandKind(0), 2u);
    EXPECT_EQ(MatchSpec::GetLandMask(0), uVariant);
    EXPECT_TRUE(MatchSpec::GetRoundFlag28(0)) << "a cavern";
    // The preview holds a level from 0 to 3, while the round holds a scheme value; the commit
    // translates one to the other through the mapping.
    EXPECT_EQ(MatchSpec::GetMines(0), SchemeValueMapping::GetMapping<kSchemeValue_Mines>().GetValue(2));
    EXPECT_EQ(MatchSpec::GetThemeHash(), QelScript::HashName("Test")) << "the round record holds the choice";
    // The preview works on land data of its own, so closing has to point the global back at the
    // generator's data for the match.
    EXPECT_EQ(g_LandData, static_cast<LandData*>(&g_LandGenData)) << "the match's own land data again";
    for (uint32_t t = 0; t < 2; ++t)
        for (uint32_t u = 0; u < 3; ++u)
            EXPECT_EQ(MatchSpec::GetPlacementMode(0, t, u), t == 1 && u == 2 ? 2u : 1u) << t << " " << u;
    const std::vector<std::string> expected = {
        "count 41 GeneratedLandscape RandomLand_GenerationType/Offline",
        "count 41 Mask_WideCavern RandomLand_Mask/Offline",
        "count 41 Theme_Test RandomLand_Theme/Offline",
        "count 41 Water_Off RandomLand_Water/Offline",
        "count 41 Barrels_None RandomLand_Barrels/Offline",
        "count 41 Objects_None RandomLand_Objects/Offline",
        "count 41 Mines_Some RandomLand_Mines/Offline",
    };
    EXPECT_EQ(GrubsTest::CallLog(), expected);
    Qelmo::Get()->UnregisterClass(&FlowTest::TallyTestAnalytics::c_class);
    QelClassManager::UnregisterClass(&FlowTest::TallyTestAnalytics::c_class);
}

TEST_F(RandomLandscapeScreenTest, BackClosesASubMenuAndOnTheMainMenuLeavesOnceWithoutCommitting)
{
    // Used for its address alone, to prove that the context is passed through.
    int nContext = 0;
    Screen::SetCloseCallback(&CountClose, &nContext);
    Screen& screen = Open();
    const uint32_t uSeed = MatchSpec::GetLandSeed(0);
    Press("L_TemplateButton");
    EXPECT_EQ(screen.GetSubMenu(), Screen::kSubMenu_Templates);
    EXPECT_TRUE(At("T_Island1Button")->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_FALSE(At("O_MinesButton")->AreAnyFlags(Gui::kBaseFlag_Shown));
    // Leaves a rebuild pending, so the two backs below also show that a changed preview does not
    // hold up leaving or reach the round.
    Press("T_Island2Button");
    Back();
    EXPECT_EQ(screen.GetSubMenu(), Screen::kSubMenu_Main);
    EXPECT_FALSE(At("T_Island1Button")->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_FALSE(screen.GetScreen().AreAnyFlags(Gui::kBaseFlag_KillPending));
    EXPECT_EQ(g_nClosed, 0);
    // The sub-menu is closed now, so this second back leaves the screen.
    Back();
    EXPECT_TRUE(Screen::IsCancelled());
    // Called during the back event itself, with no pump between.
    EXPECT_EQ(g_nClosed, 1);
    EXPECT_EQ(g_pClosedWith, &nContext);
    // Dropped once used, so that the kill which follows cannot call it a second time.
    EXPECT_EQ(Screen::GetCloseCallback(), nullptr);
    Settle();
    pScreen = nullptr;
    EXPECT_EQ(g_nClosed, 1) << "called once";
    EXPECT_EQ(MatchSpec::GetLandSeed(0), uSeed) << "nothing committed";
}

// The game shutting down kills the screen from outside, after the scheme tables have gone: a
// screen killed without a choice commits nothing and counts as left, so a round still alive
// gives up.
TEST_F(RandomLandscapeScreenTest, AScreenKilledBeforeAChoiceCommitsNothingAndCountsAsLeft)
{
    Screen& screen = Open();
    FeSeedRandom(3);
    Press("RegenButton");
    Settle();
    const uint32_t uSeed = MatchSpec::GetLandSeed(0);
    // If the two seeds were equal, the check at the end would pass even for a screen that had
    // committed.
    ASSERT_NE(screen.GetCommittedData().m_Seed, uSeed) << "the preview differs from the round";
    // Taken away before the kill, so a commit attempted while closing would need tables that are
    // no longer there.
    SchemeValueMapping::Shutdown();
    asserts.Clear();
    screen.GetScreen().QueueKill();
    Pump();
    pScreen = nullptr;
    EXPECT_FALSE(Screen::IsUp());
    EXPECT_TRUE(Screen::IsCancelled());
    EXPECT_EQ(MatchSpec::GetLandSeed(0), uSeed) << "nothing committed";
    for (const auto& entry : asserts.Entries()) ADD_FAILURE() << entry.condition;
}

TEST_F(RandomLandscapeScreenTest, AnAbortedPreviewLeavesAtTheNextPump)
{
    Screen::SetCloseCallback(&CountClose, nullptr);
    Open();
    // A static flag, so code that has no pointer to the screen can ask it to leave. The next pump
    // takes the request and clears it, which keeps it from closing a later screen.
    Screen::s_AbortPreview = true;
    Pump();
    EXPECT_FALSE(Screen::s_AbortPreview);
    EXPECT_TRUE(Screen::IsCancelled());
    EXPECT_EQ(g_nClosed, 1);
    Settle();
    pScreen = nullptr;
    EXPECT_FALSE(Screen::IsUp());
}

TEST_F(RandomLandscapeScreenTest, TheOwnerStreamsEveryChangeIgnoresItsEchoAndClosesOnItsChoice)
{
    // Set before Open, where the time-out is worked out from the clock.
    FeBaseScreenHandler::SetClock(&TestClock);
    g_uNow = 5000;
    MatchDouble& net = JoinMatch(41);
    Screen::SetCloseCallback(&CountClose, nullptr);
    Screen& screen = Open();
    EXPECT_EQ(net.joins, 1);
    EXPECT_TRUE(screen.IsChooser());
    EXPECT_EQ(screen.GetTimeOut(), 5000u + Screen::kChooseMilliseconds);
    EXPECT_FALSE(At("Back")->AreAnyFlags(Gui::kBaseFlag_Shown)) << "no way back in a network match";

    Press("O_MinesButton");
    ASSERT_EQ(net.CountSent(RandomLandPreviewTransfer::kMessage), 1u) << "one transfer a change";
    uint32_t uRespawn = 0;
    PreviewLandData sent;
    net.ReadLastSent(sent, uRespawn);
    EXPECT_EQ(sent.GetMineQuantity(), 1u);
    EXPECT_EQ(sent.m_Seed, screen.GetWorkingData().m_Seed);
    EXPECT_EQ(uRespawn & Screen::kRespawn_Mines, Screen::kRespawn_Mines);
    // The pumps take the echoed transfer out of the inbox. Were it followed, the owner would be
    // applying its own older settings over newer ones.
    Settle();
    EXPECT_FALSE(screen.GetTransfer().IsReceiving()) << "its own transfer came back and was ignored";
    Press("RegenButton");
    Settle();
    net.ReadLastSent(sent, uRespawn);
    EXPECT_EQ(sent.m_Seed, screen.GetWorkingData().m_Seed);
    EXPECT_EQ(uRespawn, Screen::kRespawn_All);

    // No sub-menu is open, so offline this same event would leave the screen.
    Back();
    EXPECT_FALSE(Screen::IsCancelled()) << "back does not leave a network match";
    const uint32_t uSeed = screen.GetCommittedData().m_Seed;
    // Sends the choice and locks the screen, but does not close it; that waits until the message
    // comes back.
    Press("Continue");
    EXPECT_EQ(net.CountSent(RandomLandPreviewTransfer::kChosenMessage), 1u);
    EXPECT_TRUE(screen.IsLocked());
    // Between the choice and the close the settings must stand still, or this player would commit
    // something other than what the others were shown.
    const uint32_t uMines = screen.GetWorkingData().GetMineQuantity();
    Press("O_MinesButton");
    EXPECT_EQ(screen.GetWorkingData().GetMineQuantity(), uMines) << "locked";
    // The pumps take the returned choice from the inbox, and the screen commits and closes.
    Settle();
    pScreen = nullptr;
    EXPECT_FALSE(Screen::IsUp()) << "closed on its own choice coming back";
    EXPECT_FALSE(Screen::IsCancelled());
    EXPECT_EQ(g_nClosed, 0);
    EXPECT_EQ(MatchSpec::GetLandSeed(0), uSeed);
    EXPECT_EQ(net.leaves, 1);
}

TEST_F(RandomLandscapeScreenTest, AReceiverFollowsOnlyTheOwnersSoundTransfersAndNeverSends)
{
    MatchDouble& net = JoinMatch(77);
    Screen& screen = Open();
    EXPECT_FALSE(screen.IsChooser());
    EXPECT_EQ(screen.GetTimeOut(), Screen::kNoTimeOut);

    PreviewLandData owners;
    owners = screen.GetWorkingData();
    owners.m_Seed = 999;
    owners.SetMineQuantity(3);
    // Turned over, so that its arrival shows whichever way the match began.
    owners.m_bHasWater = !owners.m_bHasWater;
    // A large objects block makes the transfer three chunks.
    RandomLandPreviewTransfer::Land land;
    land.Objects.assign(120000, 0x5A);
    std::vector<uint8_t> transfer;
    ASSERT_TRUE(RandomLandPreviewTransfer::Build(owners, &land, Screen::kRespawn_Mines | Screen::kRespawn_Physics, transfer));
    // The pumps below are counted for three chunks; this stops the test if the chunk size no
    // longer gives that many.
    ASSERT_EQ(RandomLandPreviewTransfer::CountChunks(transfer.size()), 3u);
    PreviewLandData strangers;
    strangers = owners;
    strangers.m_Seed = 555;
    std::vector<uint8_t> stranger;
    // A sound transfer in itself, so its sender is the one reason to drop it.
    ASSERT_TRUE(RandomLandPreviewTransfer::Build(strangers, nullptr, 0, stranger));

    PreviewLandData before;
    before = screen.GetWorkingData();
    // Queued ahead of the owner's chunks, so it also shows that a dropped message does not disturb
    // the transfer behind it. Four messages are waiting and four pumps follow, one message a pump.
    net.inbox.push_back({RandomLandPreviewTransfer::kMessage, stranger, 55});
    for (uint32_t i = 0; i < 3; ++i) {
        const auto chunk = RandomLandPreviewTransfer::GetChunk(transfer, i);
        net.inbox.push_back({RandomLandPreviewTransfer::kMessage, {chunk.begin(), chunk.end()}, 77});
    }
    Pump();
    EXPECT_EQ(screen.GetWorkingData().m_Seed, before.m_Seed) << "another player's transfer is dropped";
    Pump();
    EXPECT_TRUE(screen.GetTransfer().IsReceiving());
    EXPECT_EQ(screen.GetWorkingData().m_Seed, before.m_Seed) << "not before the last chunk";
    // The next two pumps bring the last chunks and apply them, so the one report expected below
    // comes from the landscape they carry.
    asserts.Clear();
    Pump();
    Pump();
    EXPECT_EQ(screen.GetWorkingData().m_Seed, 999u);
    EXPECT_EQ(screen.GetWorkingData().GetMineQuantity(), 3u);
    EXPECT_EQ(screen.GetWorkingData().m_bHasWater, owners.m_bHasWater);
    EXPECT_EQ(screen.GetRespawnMask(), Screen::kRespawn_Mines | Screen::kRespawn_Physics);
    EXPECT_TRUE(screen.IsRebuildPending());
    EXPECT_EQ(asserts.Entries().size(), 1u) << "the land cannot be shown without user landscape data: said once";
    Settle();
    EXPECT_EQ(screen.GetCommittedData().m_Seed, 999u) << "the preview was rebuilt from the owner's settings";

    // A bad length from the owner keeps the preview.
    const std::vector<uint8_t> shortTotal = {3, 0, 0, 0};
    // It comes from the owner's code and so passes the check of the sender; its contents are what
    // must be refused, leaving no transfer half open.
    net.inbox.push_back({RandomLandPreviewTransfer::kMessage, shortTotal, 77});
    Settle();
    EXPECT_EQ(screen.GetWorkingData().m_Seed, 999u);
    EXPECT_FALSE(screen.GetTransfer().IsReceiving());

    for (const char* pszButton : {"O_MinesButton", "RegenButton", "T_Island2Button"}) {
        Press(pszButton);
        // The wait keeps the generator idle for the next press, so a busy generator cannot be the
        // reason why nothing is sent.
        Settle();
    }
    EXPECT_EQ(net.CountSent(RandomLandPreviewTransfer::kMessage), 0u) << "a player who does not own the match never sends";

    net.inbox.push_back({RandomLandPreviewTransfer::kChosenMessage, {}, 55});
    Settle();
    EXPECT_TRUE(Screen::IsUp()) << "only the owner chooses";
    net.inbox.push_back({RandomLandPreviewTransfer::kChosenMessage, {}, 77});
    // Taken while the screen is still there; the owner's choice closes it during the pumps below.
    const uint32_t uSeed = screen.GetCommittedData().m_Seed;
    Settle();
    pScreen = nullptr;
    EXPECT_FALSE(Screen::IsUp());
    EXPECT_FALSE(Screen::IsCancelled());
    // A receiver commits the preview it has followed to its own round, so every player ends with
    // the owner's settings.
    EXPECT_EQ(MatchSpec::GetLandSeed(0), uSeed);
}

TEST_F(RandomLandscapeScreenTest, TheOwnerChoosesWhenItsTimeRunsOutAndALostMatchLeaves)
{
    FeBaseScreenHandler::SetClock(&TestClock);
    // The clock wraps while the owner chooses.
    g_uNow = 0xFFFFFFFFu - 1000;
    MatchDouble& net = JoinMatch(41);
    Screen::SetCloseCallback(&CountClose, nullptr);
    Screen& screen = Open();
    // The sum wraps: the clock stands at 2^32 - 1001, so adding the allowed time leaves that time
    // less 1001. The time-out is then a far smaller number than the clock, and a plain "now >=
    // time-out" would choose at once.
    EXPECT_EQ(screen.GetTimeOut(), Screen::kChooseMilliseconds - 1001);
    // One millisecond short of the time-out, with the clock already past its wrap.
    g_uNow += Screen::kChooseMilliseconds - 1;
    Pump();
    EXPECT_EQ(net.CountSent(RandomLandPreviewTransfer::kChosenMessage), 0u);
    g_uNow += 1;
    net.inbox.clear();
    // The choice is sent once and the screen is locked; the match goes before its echo arrives.
    Pump();
    EXPECT_EQ(net.CountSent(RandomLandPreviewTransfer::kChosenMessage), 1u);
    EXPECT_TRUE(screen.IsLocked());
    // Switched off with the choice, so later frames do not send it again.
    EXPECT_EQ(screen.GetTimeOut(), Screen::kNoTimeOut);
    // Takes away the echo of the choice, which would otherwise close the screen as chosen before
    // the loss of the match is seen.
    net.inbox.clear();
    net.open = false;
    Pump();
    EXPECT_TRUE(Screen::IsCancelled());
    EXPECT_EQ(g_nClosed, 1);
    Settle();
    pScreen = nullptr;
    EXPECT_EQ(g_nClosed, 1);
    EXPECT_FALSE(Screen::IsUp());
}

// "LoadButton" lists the player's landscapes; the chosen one is read whole and kept as the round's
// landscape (its theme, a cavern, no water), and Continue says the choice was a loaded one. A file
// the reader refuses, or no reader at all, shows the error and keeps the landscape as it was.
TEST_F(RandomLandscapeScreenTest, ALoadedUserLandscapeIsKeptAndOneThatCannotBeReadShowsTheError)
{
    AddUserLandscapes();
    Screen& screen = Open();
    const auto choose = [&](const char* pszRow) { ChooseUserLandscape(screen, pszRow); };
    // The seed stands for the landscape as it was; an attempt that fails must leave it alone.
    const uint32_t uSeedBefore = screen.GetWorkingData().m_Seed;

    // Without the editor's reader nothing can be loaded: reported once, the error shown.
    choose("Button1");  // "Hill" after "Broken"
    EXPECT_STREQ(screen.GetLoadDialog().GetFileName().CStr(), "Hill");
    EXPECT_TRUE(screen.GetDialog().GetScreen()) << "the error is shown";
    EXPECT_FALSE(screen.GetWorkingData().m_bKeepLandscape);
    EXPECT_EQ(screen.GetWorkingData().m_Seed, uSeedBefore);
    // Reported once a program: an earlier test in this process may have had the report.
    EXPECT_LE(asserts.Count(), 1u);
    for (const auto& entry : asserts.Entries())
        EXPECT_NE(entry.condition.find("no user landscape data"), std::string::npos) << entry.condition;
    // The error dialog has to be gone before the next attempt, or the next check could be looking
    // at the old one.
    screen.GetDialog().GetScreen().QueueKill();
    Settle();

    // The object manager holds the only count, and lets it go however the test ends.
    auto* reader = new UserLandDouble;
    Qelmo::Get()->RegisterInstance(CLSID_UserLandscapeData, reader);
    // A guard and not a call at the end, as a fatal assertion returns from the test early and the
    // instance would then stay registered for later tests.
    struct Unregister
    {
        ~Unregister() { Qelmo::Get()->RemoveInstance(CLSID_UserLandscapeData); }
    } unregister;
    choose("Button0");  // "Broken": the reader refuses it
    EXPECT_EQ(std::string(reader->read.begin(), reader->read.end()), "JUNK");
    EXPECT_TRUE(screen.GetDialog().GetScreen());
    EXPECT_FALSE(screen.GetWorkingData().m_bKeepLandscape);
    // A refused file must not get as far as placing objects.
    EXPECT_EQ(reader->placements, 0);
    screen.GetDialog().GetScreen().QueueKill();
    Settle();

    choose("Button1");
    EXPECT_EQ(std::string(reader->read.begin(), reader->read.end()), "LAND and the rest") << "read whole";
    const PreviewLandData& loaded = screen.GetWorkingData();
    EXPECT_TRUE(loaded.m_bKeepLandscape);
    // The cavern and the theme come from the reader's answers. The double says cavern and "Snow",
    // both unlike the round that SetUp made.
    EXPECT_TRUE(loaded.m_bCavern);
    EXPECT_FALSE(loaded.m_bHasWater);
    EXPECT_EQ(loaded.m_ThemeHash, QelScript::HashName("Snow"));
    EXPECT_EQ(reader->placements, 1);
    EXPECT_EQ(reader->conversions, 1);
    // The theme's own name may stand beside the mark, so the text is searched for it and not
    // compared whole.
    const std::string theme = Gui::Ref<Gui::TextItemImpl>(At("ThemeText")).GetText().GetChars();
    EXPECT_NE(theme.find(English("Gui.RMG.Custom")), std::string::npos) << theme << ": marked as the player's own";
    Press("Continue");
    Settle();
    pScreen = nullptr;
    // Static, so the answer is still there for the match after the screen has gone.
    EXPECT_TRUE(Screen::IsCustomLandscape());
    EXPECT_LE(asserts.Count(), 1u) << "the missing reader was reported once";
}

// In a network match the loaded landscape's land goes to the others with the first transfer after
// the load, and never again with the later ones.
TEST_F(RandomLandscapeScreenTest, TheLoadedLandGoesWithTheFirstTransferOnly)
{
    AddUserLandscapes();
    auto* reader = new UserLandDouble;
    reader->land.Layers[0] = {1, 2, 3};
    // GetLand reports a land when Objects is not empty; the single 9 is also the mark looked for
    // at the receiving end.
    reader->land.Objects = {9};
    Qelmo::Get()->RegisterInstance(CLSID_UserLandscapeData, reader);
    struct Unregister
    {
        ~Unregister() { Qelmo::Get()->RemoveInstance(CLSID_UserLandscapeData); }
    } unregister;
    MatchDouble& net = JoinMatch(41);
    Screen& screen = Open();
    ASSERT_TRUE(screen.IsChooser());
    // Marks the end of what was sent while opening, so the transfers counted below are those of
    // the load and the press.
    const size_t nBefore = net.sent.size();
    ChooseUserLandscape(screen, "Button1");
    ASSERT_TRUE(screen.GetWorkingData().m_bKeepLandscape);
    // A second change after the load, which gives a later transfer to compare with the first.
    Press("O_WaterButton");
    Settle();

    // Each whole transfer sent since the load, and whether it carried the land.
    std::vector<bool> carried;
    // One receiver for the whole run, since a transfer may arrive in several messages and the
    // parts are joined inside it.
    RandomLandPreviewTransfer receiver;
    for (size_t i = nBefore; i < net.sent.size(); ++i) {
        if (net.sent[i].name != RandomLandPreviewTransfer::kMessage) continue;
        PreviewLandData data;
        RandomLandPreviewTransfer::Land land;
        // Made anew for each message, so that a land seen in one transfer cannot be counted for
        // the next.
        bool bLand = false;
        // Skips the chunks that do not complete a transfer, so each entry in the list stands for a
        // whole one.
        if (receiver.Receive(net.sent[i].bytes, data, land, bLand) != RandomLandPreviewTransfer::Step::kApplied) continue;
        carried.push_back(bLand);
        if (bLand) {
            EXPECT_EQ(land.Objects, std::vector<uint8_t>{9});
        }
    }
    // Two entries also mean two transfers: one for the load, with the land, and one for the water
    // button, with settings alone.
    EXPECT_EQ(carried, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace RandomLandscapeTest
