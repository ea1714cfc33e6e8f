// The scheme editor on the shipped GUI records and texts (the staged run folder's "FrontEnd.gui"
// and English table), over the platform layer's recording target (the rename keyboard), real
// save data with the real save manager, and a small scheme list: new schemes and their names,
// renaming, saving, deleting and leaving, the option pages and the weapon page.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"
#include "Grubs/Menus/tests/NewsTickerTestSupport.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/SaveTestSupport.h"

#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Hud/HudEquipMapping.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Editor/ILandscapeEditor.h"
#include "Grubs/FrontEnd/FePickList.h"
#include "Grubs/Menus/ScreenCustomiseHandler.h"
#include "Grubs/Menus/ScreenSchemeHandler.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/Portal.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/XMemStorage.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace SchemeEditorTest {

using PlatformTest::RecordingTarget;
using QelPlatform::DataPageImpl;
using QelPlatform::Handle;

// One code serves as both the login's and the gamer's, so the pages SetUp posts for them refer to
// each other, and FindGamer looks the gamer up by it.
constexpr uint64_t kGamerCode = 0x5C4E;

// Reads the loaded English table, so it works between SetUp's ParseMain and TearDown's Done.
// Expectations compare with the table's own text rather than with words written into the tests.
std::string Localised(const char* pszKey)
{
    return Gui::TextLibImpl::Lookup(pszKey);
}

// A scheme file's body: every key the pages write, and the weapons the tests step.
std::string SchemeBody(const std::string& name, bool bDefault = false)
{
    // The values are the starting points the tests step from: TurnTime 45 goes to 60 and then 90,
    // RetreatTime 3 to 5, WeaponCrateChance 20 to 25, Bazooka ammo 9 to 255. Changing one here
    // moves the expected numbers in those tests. Shotgun is left out on purpose of the weapon page
    // test, which needs a weapon the scheme lacks.
    return "Name = \"" + name + "\"; GameType = deathmatch; Hidden = 0; Default = " + (bDefault ? "1" : "0") + "; TurnTime = 45; RoundTime = 10;"
           " RoundsToWin = 2; GrubHealth = 100; RetreatTime = 3; ArtilleryMode = off; SuddenDeathType = both;"
           " WaterRiseRate = normal; FallDamage = on; NumRopeSwings = 5; NumTeleportGunSwings = 5; SelectGrub = on;"
           " TeleportIn = off; RestrictedGirders = off; WeaponCrateChance = 20; UtilityCrateChance = 20;"
           " HealthCrateChance = 20; HealthInCrate = medium; CoinChance = 10; Mines = few; MineFuse = 3;"
           " DudMines = off; Barrels = few; PhysicsObjects = few; DynamicWater = off;"
           " GrappleRope { ammo = 255; delay = 0; retreat = 0; }"
           " Bazooka { ammo = 9; delay = 0; } Girder { ammo = 0; delay = 9; } SentryGun { ammo = 0; delay = 12; }"
           " PobjectSpawner { ammo = 0; delay = 0; } PassTurn { ammo = 255; delay = 0; } Surrender { ammo = 255; delay = 0; }"
           " Grenade { ammo = 255; delay = 2; } Hammer { ammo = 1; delay = 0; }";
}

// Builds everything the editor leans on: GUI records, texts, platform layer, one signed-in gamer
// with a save, equipment groups and a list of two shipped schemes. The scheme being edited is
// static state of ScreenSchemeHandler, so a test first sets it with SetSchemeToEdit or
// CreateNewScheme and then calls Open. The helpers read the raw screen pointer, which is valid
// while the editor is open.
class ScreenSchemeTest : public FePopupTest
{
protected:
    // The order matters: records and texts are parsed before the front end starts, the gamer
    // exists before its save and its user, and the scheme files are written before the list that
    // names them is loaded.
    void SetUp() override
    {
        FePopupTest::SetUp();
        const std::string gui = ReadStagedFile("DataPC/FrontEnd.gui");
        ASSERT_FALSE(gui.empty()) << "the staged GUI file is missing";
        ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(gui.data()), gui.size()));
        const std::string texts = ReadStagedFile("DataPC/language/AllTextEng.bin");
        Gui::TextLibImpl::Init();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(texts.data()), texts.size()));
        FeStartup();

        // The layer serves its configuration from memory while it starts; the test's scripts
        // drive comes back for the rest.
        const QelPtr<IXStorage> pScripts = GetDefaultFileSystemStorage();
        // pScripts holds the storage that was the default before the layer started. Without
        // putting it back below, the Scripts files written later would not be found through the
        // default storage.
        layer.emplace();
        layer->StartRunning();
        SetDefaultStorage(pScripts);
        // The layer's start took the reports over for a while: they are collected here from now on.
        reports.emplace();
        InputSystem::Initialise();
        // The channels are registered before the navigation actions are bound. ChangeTeam is also
        // looked up by name in the customise hub's test, and that lookup needs it registered here.
        for (const char* pszChannel : {"Select", "Cancel", "IncreaseAmmo", "IncreaseDelay", "ChangeTeam"}) InputSystem::RegisterChannel(pszChannel);
        FeBindNavigationActions();
        UserMan::Initialise();
        // The login goes in before the gamer, whose page names it through the same LoginCode.
        // FromWorker pumps after each page, so the login has been handled when the gamer's page
        // arrives.
        FromWorker("BridgeInsertLogin", [](DataPageImpl& page) {
            page.Set("LoginCode", kGamerCode);
            page.Set("LoginName", "Sandy");
        });
        FromWorker("PortalInsertGamer", [](DataPageImpl& page) {
            page.Set("Result", uint32_t{kResult_Running});
            page.Set("GamerCode", kGamerCode);
            page.Set("LoginCode", kGamerCode);
            page.Set("GamerName", "Sandy");
        });
        gamer = Platform::GetPortal().FindGamer(kGamerCode);
        ASSERT_TRUE(gamer);
        saves.emplace();
        // The gamer's save holds a single team, "Owners". The customise hub's test expects that
        // name on the screen, and expects the team change to open nothing because there is no
        // second team.
        saves->AddGamer(gamer, {"Owners"});
        saveMan.emplace();
        peep = UserMan::CreateGamerPeep(Sibling(gamer, 0));
        // The presses carry the GUI index and the scheme calls take the user itself, so both are
        // kept. A negative index means the user has no place in the GUI, and every press below
        // would be sent for nobody.
        nGuiUser = UserMan::MapUserToGui(peep);
        ASSERT_GE(nGuiUser, 0);

        groups = new ResourceGroupMan();
        // The names passed here are the ones that end up unavailable: the weapon page test finds
        // Grenade disabled with an empty box, while Bazooka, which is not named, can be edited.
        std::string enabled = GrubsTest::EquipEnabledGroups({"Hammer", "Grenade"});
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(enabled.data(), static_cast<uint32_t>(enabled.size()));
        groups->LoadScriptLibrary(pStream, "groups");
        // The delays are written in seconds and the editor gives them in milliseconds: 0.4 is read
        // back as 400 and 3 as 3000. The tooltip test's clock steps are chosen around these two
        // values.
        scripts.Write("Scripts/HUD.txt", "HUD { EquipToolTipShowDelay = 0.4; EquipToolTipHideDelay = 3; }");
        // The two shipped schemes differ in two ways. Beginner's name is a text key that shows as
        // its translation, and it is marked Default; Pro's name is plain text and it is not
        // marked.
        scripts.Write("Scripts/Schemes/Beginner.txt", "Scheme { " + SchemeBody("Scheme.Deathmatch.Beginner", true) + " }");
        scripts.Write("Scripts/Schemes/Pro.txt", "Scheme { " + SchemeBody("Pro") + " }");
        // The order in the list gives the indices the tests count on: Beginner is 0 and Pro is 1,
        // so the first scheme a user adds gets index 2.
        scripts.Write("Scripts/Schemes/SchemeList.txt",
                      "SchemeList { Header { Version = 1; }\n"
                      " DeathmatchBeginner { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/Beginner.txt\"; }\n"
                      " DeathmatchPro { Type = Scheme; SchemeFile = \"scripts:/Scripts/Schemes/Pro.txt\"; }\n}\n");
        SchemeMan::LoadSchemeList();
        // The platform's count may not start at zero, so its value here is the base that Coda
        // subtracts.
        uCodaAtStart = Platform::GetInviteCodaCount();
        // The blank screen lies under the editor, so that going back or killing the top screen
        // leaves something to return to.
        PushScreens({"BlankScreen"});
        reports->Clear();
    }

    // The front end goes down first, while the schemes, users, saves and platform that its screens
    // work with still exist. The rest follows roughly in the reverse of SetUp: the save manager
    // before the saves it works on, the report capture before the layer it was started after, the
    // texts last.
    void TearDown() override
    {
        screen = nullptr;
        FePopupTest::TearDown();
        SchemeMan::Shutdown();
        groups = nullptr;
        UserMan::Shutdown();
        saveMan.reset();
        saves.reset();
        InputSystem::Shutdown();
        // Binds once more now that the input system is down, so the bindings made in SetUp with
        // its channels do not stay behind for the next test.
        FeBindNavigationActions();
        reports.reset();
        layer.reset();
        Gui::TextLibImpl::Done();
    }

    // Plays the platform worker's part: a page of the given kind is created, filled by the
    // callback and posted to the game's side, and one pump hands it over before the call returns.
    // A failed ASSERT leaves just this helper, not the test that called it.
    static void FromWorker(const char* pszKind, const std::function<void(DataPageImpl&)>& fill)
    {
        Handle<DataPageImpl> page = Platform::GetMatron().GetImpl()->CreatePage(pszKind);
        ASSERT_TRUE(page) << pszKind;
        fill(*page);
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(page);
        Platform::Pump();
    }

    // The editor opened on the working scheme the test prepared.
    ScreenSchemeHandler& Open()
    {
        // A change time of zero lets Settle finish the opening at once. The test of the warning
        // that waits for the end of the change goes to the screen itself with 0.3 instead.
        screen = static_cast<ScreenSchemeHandler*>(FeGoToScreen(H("ScreenScheme"), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(screen, nullptr);
        Settle();
        return *screen;
    }
    // A copy of the list's scheme, as the customise hub opens it.
    void EditListScheme(uint32_t uIndex)
    {
        // The second argument says whether saving must create a new scheme. It is true for a
        // scheme of the shipped list, which an edit may not replace, and false for the user's own,
        // which replaces itself.
        ScreenSchemeHandler::SetSchemeToEdit(SchemeMan::CloneScheme(kRoundType_Deathmatch, uIndex),
                                             SchemeMan::IsListScheme(kRoundType_Deathmatch, uIndex));
    }
    // The player's own scheme of the name, added to the list.
    void AddUserScheme(const std::string& name)
    {
        const std::string text = "Scheme { " + SchemeBody(name) + " }";
        // Adds the scheme to the list in memory. A test that needs it in the save as well calls
        // SaveUserSchemes afterwards, as the deleting test does.
        SchemeMan::AddUserScheme(peep, QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "user"));
    }
    // Compares stored names, not shown ones, so the shipped Beginner is found by its text key.
    // Gives -1 when no deathmatch scheme has the name, which the deleting test uses to see that a
    // scheme is gone.
    int32_t IndexOf(const std::string& name) const
    {
        for (uint32_t i = 0; i < SchemeMan::GetNumSchemes(kRoundType_Deathmatch); ++i)
            if (name == SchemeMan::GetSchemeName(kRoundType_Deathmatch, i).CStr()) return static_cast<int32_t>(i);
        return -1;
    }
    std::vector<std::string> ListNames() const
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < SchemeMan::GetNumSchemes(kRoundType_Deathmatch); ++i)
            names.push_back(SchemeMan::GetSchemeName(kRoundType_Deathmatch, i).CStr());
        return names;
    }

    Gui::BaseItemImpl* Item(const char* pszName) const { return screen->GetScreen()->FindById(H(pszName)); }
    // The text on the screen, which differs from the scheme's stored name when that name is a text
    // key.
    std::string NameShown() const
    {
        return static_cast<Gui::TextItemImpl*>(Item("TextSchemeName"))->GetText().GetChars();
    }
    // The result says that the event was used up, not that something happened: while the editor
    // saves, a press still gives true and changes nothing.
    bool Press(const char* pszItem) const
    {
        Gui::UserEventImpl event(kGuiEvent_Activated, Item(pszItem), nGuiUser);
        return screen->GetScreen()->HandleEvent(&event);
    }
    // Sent without a source item, as a back press belongs to the screen rather than to a button.
    bool Back() const
    {
        Gui::UserEventImpl event(kGuiEvent_BackActivated, nullptr, nGuiUser);
        return screen->GetScreen()->HandleEvent(&event);
    }
    // Pumps the GUI, the platform and the save manager until the condition holds (at most 60 passes).
    bool Until(const std::function<bool()>& done)
    {
        // The condition is tested before each pass and once more after the last, so a condition
        // that already holds costs no pass and one reached by the sixtieth still counts. The limit
        // counts passes, not time, so a condition that never comes true ends in false instead of a
        // hang.
        for (int32_t i = 0; i < 60; ++i) {
            if (done()) return true;
            EndClips();
            Update();
            Platform::Pump();
            // The save manager is advanced by hand because no game loop runs here; without this a
            // save would stay pending and the editor would wait for it until the passes run out.
            if (SaveGameMan* pSaves = SaveGameMan::GetInstance()) pSaves->LogicalUpdate(0);
            Pumps(1);
        }
        return done();
    }
    std::string DialogBody() const
    {
        const Gui::Ref<Gui::GridItemImpl> dialog = screen->GetDialog().GetScreen();
        // Gives "-" both when there is no dialog and when the dialog has been answered, so a test
        // can tell "nothing open" from an open dialog with an empty body.
        return dialog && screen->GetDialog().GetResult() == FeStandardDialog::kResult_Open ? ShownText(dialog, "Body") : "-";
    }
    // The open dialog's button is pressed, and the editor's step sees it.
    void Answer(const char* pszButton)
    {
        // The reference keeps the dialog alive through the press, even if answering it takes it
        // off the screen.
        const Gui::Ref<Gui::GridItemImpl> dialog = screen->GetDialog().GetScreen();
        ASSERT_TRUE(dialog);
        // The opening clips are ended and pumped through first, so that the button is pressed on a
        // dialog that has finished opening. The pumps after the wait let the editor act on the
        // result.
        EndClips();
        Pumps(2);
        Gui::UserEventImpl pressed(kGuiEvent_Activated, dialog->FindById(H(pszButton)), nGuiUser);
        dialog->HandleEvent(&pressed);
        Until([&] { return screen->GetDialog().GetResult() != FeStandardDialog::kResult_Open; });
        Pumps(2);
    }

    // The keyboard's last request, and the player typing an answer into it. The counts and texts
    // are read once the worker has handed on every page the editor sent.
    static std::string KeyboardDefault(uint32_t* pMaxLen = nullptr)
    {
        PlatformTest::PlatformLayerScope::WaitForWorkerCaughtUp();
        XString text;
        // Each match overwrites the one before, so the last request's text remains. With no
        // request the text is empty and pMaxLen is left untouched.
        for (const RecordingTarget::Delivery& delivery : RecordingTarget::Last()->GetDeliveries())
            if (delivery.uKind == QelPlatform::CodeOf("OskOpenReq")) {
                delivery.page->Get("Default", text);
                if (pMaxLen) delivery.page->Get("MaxLen", *pMaxLen);
            }
        return text.CStr();
    }
    static size_t KeyboardsOpened()
    {
        PlatformTest::PlatformLayerScope::WaitForWorkerCaughtUp();
        // Counts every request since the recording began, not the keyboards open now. A test with
        // several renames therefore takes the count before a press and waits for it to grow.
        size_t uCount = 0;
        for (const RecordingTarget::Delivery& delivery : RecordingTarget::Last()->GetDeliveries())
            uCount += delivery.uKind == QelPlatform::CodeOf("OskOpenReq") ? 1 : 0;
        return uCount;
    }
    void Type(const std::string& text)
    {
        // Any request of the test satisfies this wait, including an earlier one. From the second
        // rename on, the caller has to wait for the new request itself before typing.
        ASSERT_TRUE(Until([] { return KeyboardsOpened() > 0; }));
        // The pages follow the keyboard's exchange: first the opening is acknowledged, then the
        // typed text arrives. The text ends the rename step or, when it is refused, opens a
        // dialog, and the wait accepts either.
        FromWorker("OskOpenAck", [](DataPageImpl& page) { page.Set("Result", uint32_t{kResult_Running}); });
        FromWorker("OskDataSyn", [&](DataPageImpl& page) { page.Set("Input", XString(text.c_str())); });
        Until([&] { return !screen->IsStepPending() || screen->GetDialog().GetResult() == FeStandardDialog::kResult_Open; });
        // The keyboard the editor let go of closes.
        for (int32_t i = 0; i < 3; ++i) Platform::Pump();
        // The closing is acknowledged after the pumps have let the editor's request to close go
        // out. The keyboard is then free to open again for the next rename.
        FromWorker("OskKillAck", [](DataPageImpl& page) { page.Set("Result", uint32_t{kResult_Success}); });
        for (int32_t i = 0; i < 3; ++i) Platform::Pump();
    }

    // How far the editor has raised the invite count: 1 while there are unsaved changes, 0
    // otherwise. The difference is unsigned, so one lowering too many shows as a huge number and
    // fails the comparison.
    uint32_t Coda() const { return Platform::GetInviteCodaCount() - uCodaAtStart; }

    // Optionals, so that each of these begins and ends at an exact point of SetUp and TearDown
    // instead of with the fixture object.
    std::optional<PlatformTest::PlatformLayerScope> layer;
    std::optional<QelAssertCapture> reports;
    std::optional<GrubsTest::TestSaves> saves;
    std::optional<GrubsTest::TestSaveManager> saveMan;
    QelPtr<ResourceGroupMan> groups;
    QelPlatform::Gamer gamer;
    uint32_t peep = kInvalidPeep;
    int32_t nGuiUser = 0;
    uint32_t uCodaAtStart = 0;
    ScreenSchemeHandler* screen = nullptr;
};

// What each observer call saw.
struct Told
{
    // The scheme's name copied during the call, or "<empty>" when the observer was handed an
    // invalid scheme, as happens after abandoning and deleting.
    std::string name;
    int32_t nAction;
    // The small number the test passed as the context pointer, used to tell several registrations
    // of the same function apart.
    int32_t nContext;
};
// Global because the observer is a plain function with no object of its own. It outlives a test,
// so each test that reads it clears it first.
std::vector<Told> g_Told;
void Observe(const Scheme& scheme, ScreenSchemeHandler::eAction eAction, void* pContext)
{
    g_Told.push_back({scheme.IsValid() ? scheme.GetName().CStr() : "<empty>", eAction,
                      static_cast<int32_t>(reinterpret_cast<intptr_t>(pContext))});
}

// ---- New schemes --------------------------------------------------------------------------------

TEST_F(ScreenSchemeTest, ANewSchemeTakesItsRoundsRulesAndTheFirstFreeNumberedName)
{
    struct Case
    {
        uint32_t uRoundType;
        bool bShippedDefault;
        bool bChanged;
        bool bDynamicWater;
    };
    // A scheme not marked Default has its limits cut from 5 to 2 and its girders restricted in
    // deathmatch, Vuzoz and classic rounds. The mark protects it in deathmatch but not in classic,
    // and racing leaves it alone. Dynamic water comes on just for the unmarked deathmatch scheme.
    const Case cases[] = {
        {kRoundType_Deathmatch, false, true, true}, {kRoundType_Vuzoz, false, true, false},
        {kRoundType_Classic, true, true, false},    {kRoundType_Deathmatch, true, false, false},
        {kRoundType_Racing, false, false, false},
    };
    for (const Case& c : cases) {
        const std::string text = "Scheme { " + SchemeBody("X", c.bShippedDefault) + " }";
        Scheme scheme(nullptr, QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "s"),
                      Scheme::kSource_Copy, 0, Scheme::kDefaultID);
        ScreenSchemeHandler::ApplyRoundRules(scheme, c.uRoundType);
        SCOPED_TRACE(c.uRoundType);
        EXPECT_EQ(scheme.GetNumRopeSwings(), c.bChanged ? 2 : 5);
        EXPECT_EQ(scheme.GetNumTeleportGunSwings(), c.bChanged ? 2 : 5);
        EXPECT_EQ(scheme.GetRestrictedGirders(), c.bChanged);
        EXPECT_EQ(scheme.GetDynamicWater(), c.bDynamicWater);
    }

    // Each name is taken once the scheme is saved.
    std::vector<std::string> names;
    // The user starts with no schemes of their own, so the numbers run from 1. Skipping the
    // UpdateUserScheme call in the loop would leave number 1 free for the second round as well.
    for (int32_t i = 0; i < 3; ++i) {
        ScreenSchemeHandler::CreateNewScheme(kRoundType_Deathmatch);
        EXPECT_TRUE(ScreenSchemeHandler::IsEditSchemeNew());
        EXPECT_TRUE(ScreenSchemeHandler::GetEditScheme().IsEditable());
        names.push_back(ScreenSchemeHandler::GetEditScheme().GetName().CStr());
        SchemeMan::UpdateUserScheme(peep, ScreenSchemeHandler::GetEditScheme());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"My Scheme 1", "My Scheme 2", "My Scheme 3"}));
}

// ---- Opening --------------------------------------------------------------------------------------

TEST_F(ScreenSchemeTest, ANewSchemeHidesDeleteAndWrapsThePadWhileAUserSchemeOffersIt)
{
    // Index 0 is the shipped Beginner scheme, so its copy counts as new and there is nothing of
    // the user's to delete.
    EditListScheme(0);
    Open();
    EXPECT_EQ(NameShown(), Localised("Scheme.Deathmatch.Beginner"));
    EXPECT_FALSE(Item("DeleteScheme")->AreAnyFlags(Gui::kBaseFlag_Shown));
    const Gui::Ref<Gui::FormItemImpl> form(screen->GetScreen());
    // With the delete button hidden, the pad's links join the last button to the first in both
    // directions. A link still leading to the hidden button would put the selection where it
    // cannot be seen.
    EXPECT_EQ(form.GetLink(Gui::kNavLink_Down, H("ObjectOptions")), H("EditName"));
    EXPECT_EQ(form.GetLink(Gui::kNavLink_Up, H("EditName")), H("ObjectOptions"));
    EXPECT_TRUE(screen->CanSave());
    EXPECT_EQ(screen->GetToolTipShowDelay(), 400u);
    EXPECT_EQ(screen->GetToolTipHideDelay(), 3000u);
    // Leaves the first editor before the next scheme is set, so that the second Open builds the
    // screen afresh.
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();

    AddUserScheme("Mine");
    ScreenSchemeHandler::SetSchemeToEdit(SchemeMan::CloneScheme(kRoundType_Deathmatch, IndexOf("Mine")), false);
    Open();
    EXPECT_EQ(NameShown(), "Mine");
    EXPECT_TRUE(Item("DeleteScheme")->AreAnyFlags(Gui::kBaseFlag_Shown));
}

TEST_F(ScreenSchemeTest, AtTwentySchemesANewOneWarnsAtTheEndOfTheChangeEditsButNeverSaves)
{
    // Twenty of the user's own schemes is the limit; the two shipped ones in the same list do not
    // count, as the count of 20 at the end shows.
    for (int32_t i = 0; i < 20; ++i) AddUserScheme("Own" + std::to_string(i));
    ScreenSchemeHandler::CreateNewScheme(kRoundType_Deathmatch);
    ScreenSchemeHandler::AddObserver(&Observe, reinterpret_cast<void*>(intptr_t{7}));
    g_Told.clear();
    // A change that takes time, unlike the one in Open, so that the state before its end can be
    // seen: saving is already ruled out, but the dialog is not yet up.
    screen = static_cast<ScreenSchemeHandler*>(FeGoToScreen(H("ScreenScheme"), 0.3f, static_cast<uint32_t>(nGuiUser)));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->CanSave());
    EXPECT_EQ(DialogBody(), "-") << "the warning waits for the end of the change";
    Settle();
    EXPECT_EQ(DialogBody(), Localised("Gui.CreateScheme.Error"));
    Answer("ButtonA");

    ASSERT_TRUE(Press("GameOptions"));
    Settle();
    const Gui::Ref<FeMultiStateButton> turns(screen->GetSubMenu().FindPath("GameOpButton2"));
    ASSERT_TRUE(turns);
    turns->Activate(nGuiUser);
    EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().GetTurnTime(), 60) << "the working scheme still changes";
    // The turn time went from 45 to 60, yet the editor stays idle and the invite count is not
    // raised: a scheme that cannot be saved has no unsaved changes to guard.
    EXPECT_EQ(screen->GetSaveState(), ScreenSchemeHandler::kSaveState_Idle);
    EXPECT_EQ(Coda(), 0u);
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();

    // Leaving saves nothing and asks nothing. The observer hears of an abandoned edit with an
    // empty scheme, and the user still has 20 schemes.
    EXPECT_TRUE(Back());
    ASSERT_TRUE(Until([] { return !g_Told.empty(); }));
    EXPECT_EQ(g_Told[0].nAction, ScreenSchemeHandler::kAction_Abandoned);
    EXPECT_EQ(g_Told[0].name, "<empty>");
    EXPECT_EQ(SchemeMan::CountUserSchemes(peep), 20u);
}

// ---- Renaming -----------------------------------------------------------------------------------

TEST_F(ScreenSchemeTest, ARenameIsCheckedAndARefusedNameOpensTheKeyboardAgainWithTheOldName)
{
    AddUserScheme("Mine");
    ScreenSchemeHandler::SetSchemeToEdit(SchemeMan::CloneScheme(kRoundType_Deathmatch, IndexOf("Mine")), false);
    Open();
    struct Case
    {
        std::string typed;
        const char* pszRefusal;  // null: accepted
    };
    // Sixteen accented letters of two bytes each, 32 bytes in all. Accepting it shows that the
    // limit of 16 counts characters and not bytes; with one more letter it has 17 and is refused.
    const std::string accented16 = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                                   "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    // The one real change stands last, because every earlier case expects the name to be "Mine"
    // still and the invite count to be 0. The scheme's own name and an empty text are accepted
    // without a dialog but change nothing.
    const Case cases[] = {
        {accented16 + "e", "Gui.EditScheme.InvalidName"},
        {" Lead", "Gui.EditScheme.InvalidName"},
        {"Trail\t", "Gui.EditScheme.InvalidName"},
        {"50%", "Gui.EditScheme.InvalidName"},
        {"a\"b", "Gui.EditScheme.InvalidName"},
        {"Pro", "Gui.EditScheme.DuplicateName"},
        {Localised("Scheme.Deathmatch.Beginner"), "Gui.EditScheme.DuplicateName"},
        {"Mine", nullptr},
        {"", nullptr},
        {accented16, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t uOpened = KeyboardsOpened();
        ASSERT_TRUE(Press("EditName"));
        ASSERT_TRUE(Until([&] { return KeyboardsOpened() > uOpened; }));
        uint32_t uMaxLen = 0;
        EXPECT_EQ(KeyboardDefault(&uMaxLen), "Mine");
        EXPECT_EQ(uMaxLen, 16u);
        Type(c.typed);
        if (c.pszRefusal) {
            EXPECT_EQ(DialogBody(), Localised(c.pszRefusal));
            Answer("ButtonA");
            // One request came from the press and a second must follow the refusal, hence more
            // than uOpened + 1. Typing nothing into the second one ends the rename with the old
            // name kept.
            ASSERT_TRUE(Until([&] { return KeyboardsOpened() > uOpened + 1; })) << "the keyboard opens again";
            EXPECT_EQ(KeyboardDefault(), "Mine");
            Type("");
        }
        EXPECT_FALSE(screen->IsStepPending());
        // Comparing addresses picks out the last case, the only one that changes the name; its
        // results are checked after the loop.
        if (&c != &cases[std::size(cases) - 1]) {
            EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().GetName().CStr(), std::string("Mine"));
            EXPECT_EQ(Coda(), 0u) << "no change yet";
        }
    }
    EXPECT_EQ(NameShown(), accented16);
    EXPECT_EQ(screen->GetSaveState(), ScreenSchemeHandler::kSaveState_Changed);
    EXPECT_EQ(Coda(), 1u);
}

// Mended: a copy of a shipped scheme, whose name is a text key, offers its translation on the
// keyboard; taking it unchanged is the scheme's own name, not another's.
TEST_F(ScreenSchemeTest, AShippedSchemesShownNameTakenBackIsItsOwnName)
{
    EditListScheme(static_cast<uint32_t>(IndexOf("Scheme.Deathmatch.Beginner")));
    Open();
    ASSERT_TRUE(Press("EditName"));
    // The first rename of this test, so the total count can be compared directly. It must still be
    // 1 after the typing, since a refusal would have opened the keyboard again.
    ASSERT_TRUE(Until([&] { return KeyboardsOpened() == 1; }));
    const std::string shown = Localised("Scheme.Deathmatch.Beginner");
    EXPECT_EQ(KeyboardDefault(), shown);
    Type(shown);
    EXPECT_FALSE(screen->IsStepPending()) << "no dialog";
    EXPECT_EQ(KeyboardsOpened(), 1u);
    // The stored name is still the text key, not the translation that was typed back. Writing the
    // translation would tie the name to one language and count as a change.
    EXPECT_STREQ(ScreenSchemeHandler::GetEditScheme().GetName().CStr(), "Scheme.Deathmatch.Beginner");
    EXPECT_EQ(screen->GetSaveState(), ScreenSchemeHandler::kSaveState_Idle);
    EXPECT_EQ(Coda(), 0u);
}

// ---- Saving, leaving, deleting -------------------------------------------------------------------------

TEST_F(ScreenSchemeTest, SavingAnEditedCopyAddsAUserSchemeAndAnEditedUserSchemeReplacesItself)
{
    // A renamed copy of a shipped scheme: a new user scheme; the shipped one is unchanged.
    EditListScheme(static_cast<uint32_t>(IndexOf("Pro")));
    ScreenSchemeHandler::AddObserver(&Observe, reinterpret_cast<void*>(intptr_t{1}));
    ScreenSchemeHandler::AddObserver(&Observe, reinterpret_cast<void*>(intptr_t{2}));
    // The same function with the same context as the first call is reported and not added, while
    // the second call's other context made it a separate observer. That is why two calls are
    // expected later, with contexts 1 and 2 in order.
    ScreenSchemeHandler::AddObserver(&Observe, reinterpret_cast<void*>(intptr_t{1}));
    EXPECT_TRUE(reports->Saw("Same observer function added twice"));
    g_Told.clear();
    Open();
    ASSERT_TRUE(Press("EditName"));
    Type("Fast");
    ASSERT_TRUE(Press("GameOptions"));
    Settle();
    Gui::Ref<FeMultiStateButton>(screen->GetSubMenu().FindPath("GameOpButton2"))->Activate(nGuiUser);
    // The rename and the turn time step are two changes, but the count goes up just with the
    // first, when the editor passes from idle to changed.
    EXPECT_EQ(Coda(), 1u) << "raised once for every change";
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();

    // Back on an editor with changes starts the save instead of leaving at once. The invite count
    // goes down as the save starts, not when it ends.
    EXPECT_TRUE(Back());
    EXPECT_EQ(screen->GetSaveState(), ScreenSchemeHandler::kSaveState_Saving);
    EXPECT_EQ(Coda(), 0u);
    // While saving nothing reacts.
    EXPECT_TRUE(Press("EditName"));
    EXPECT_EQ(KeyboardsOpened(), 1u);
    EXPECT_TRUE(Back());
    ASSERT_TRUE(Until([] { return g_Told.size() == 2; }));
    EXPECT_EQ(g_Told[0].name, "Fast");
    EXPECT_EQ(g_Told[0].nAction, ScreenSchemeHandler::kAction_Saved);
    EXPECT_EQ(g_Told[0].nContext, 1);
    EXPECT_EQ(g_Told[1].nContext, 2);
    // The observers are dropped once they have been told, so a caller has to add itself again for
    // each edit. The working scheme is emptied along with them.
    EXPECT_EQ(ScreenSchemeHandler::GetObserverCount(), 0u);
    EXPECT_FALSE(ScreenSchemeHandler::GetEditScheme().IsValid());
    EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().GetID(), Scheme::kInvalidID);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Scheme.Deathmatch.Beginner", "Pro", "Fast"}));
    EXPECT_EQ(SchemeMan::GetScheme(kRoundType_Deathmatch, IndexOf("Pro")).GetTurnTime(), 45) << "the shipped scheme";
    EXPECT_EQ(SchemeMan::GetScheme(kRoundType_Deathmatch, IndexOf("Fast")).GetTurnTime(), 60);
    // One scheme is in the save: the shipped two are in the list but do not belong to the user.
    EXPECT_EQ(SaveGameHelper::GetSchemeCount(gamer), 1u) << "written into the save";
    Settle();

    // The user scheme edited again replaces itself.
    ScreenSchemeHandler::SetSchemeToEdit(SchemeMan::CloneScheme(kRoundType_Deathmatch, IndexOf("Fast")), false);
    Open();
    ASSERT_TRUE(Press("GameOptions"));
    Settle();
    Gui::Ref<FeMultiStateButton>(screen->GetSubMenu().FindPath("GameOpButton2"))->Activate(nGuiUser);
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();
    EXPECT_TRUE(Back());
    // No observer is registered for the second edit, so its end is seen from the editor no longer
    // being on top and the change being over.
    ASSERT_TRUE(Until([] { return FeGetTopScreenId() != H("ScreenScheme") && !FeIsTransitioning(); }));
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Scheme.Deathmatch.Beginner", "Pro", "Fast"}));
    // The second edit starts from the saved 60, and one step takes it to 90. The list still has
    // three names, so the scheme was replaced and not added again.
    EXPECT_EQ(SchemeMan::GetScheme(kRoundType_Deathmatch, IndexOf("Fast")).GetTurnTime(), 90);
    EXPECT_EQ(Coda(), 0u);
}

TEST_F(ScreenSchemeTest, AnUnrenamedCopyOfAShippedSchemeAsksBeforeLeavingUnsaved)
{
    // The copy keeps the shipped scheme's name, which is what makes Back ask even though nothing
    // has been changed.
    EditListScheme(0);
    ScreenSchemeHandler::AddObserver(&Observe, nullptr);
    g_Told.clear();
    Open();
    EXPECT_TRUE(Back());
    EXPECT_EQ(DialogBody(), Localised("Gui.EditScheme.DuplicateOfDefaultName"));
    const Gui::Ref<Gui::GridItemImpl> dialog = screen->GetDialog().GetScreen();
    EXPECT_EQ(ShownText(dialog, "ButtonA.TextDescriptive"), Localised("Gui.EditScheme.RenameButton"));
    EXPECT_EQ(ShownText(dialog, "ButtonB.TextDescriptive"), Localised("Gui.Scheme.ExitNoSave"));
    // ButtonB is the choice to leave without saving. The edit then counts as abandoned and the
    // list keeps its two shipped schemes.
    Answer("ButtonB");
    ASSERT_TRUE(Until([] { return !g_Told.empty(); }));
    EXPECT_EQ(g_Told[0].nAction, ScreenSchemeHandler::kAction_Abandoned);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Scheme.Deathmatch.Beginner", "Pro"}));
}

TEST_F(ScreenSchemeTest, DeletingAsksThenTheSchemeIsGoneFromTheSaveOnceItIsWritten)
{
    AddUserScheme("Doomed");
    // Written to the save first and settled, so that the scheme is really there to be removed and
    // the final count of 0 means something.
    ASSERT_EQ(SchemeMan::SaveUserSchemes(peep), S_OK);
    saveMan->Settle();
    ScreenSchemeHandler::SetSchemeToEdit(SchemeMan::CloneScheme(kRoundType_Deathmatch, IndexOf("Doomed")), false);
    ScreenSchemeHandler::AddObserver(&Observe, nullptr);
    g_Told.clear();
    Open();
    ASSERT_TRUE(Press("DeleteScheme"));
    EXPECT_EQ(DialogBody(), Localised("Gui.EditScheme.ConfirmDelete"));
    Answer("ButtonB");
    // Index 2 comes right after the two shipped schemes, so the cancelled dialog left the list as
    // it was.
    EXPECT_EQ(IndexOf("Doomed"), 2) << "cancelled";
    ASSERT_TRUE(Press("DeleteScheme"));
    Answer("ButtonA");
    ASSERT_TRUE(Until([] { return !g_Told.empty(); }));
    EXPECT_EQ(g_Told[0].nAction, ScreenSchemeHandler::kAction_Deleted);
    EXPECT_EQ(g_Told[0].name, "<empty>");
    EXPECT_EQ(IndexOf("Doomed"), -1);
    EXPECT_EQ(SaveGameHelper::GetSchemeCount(gamer), 0u);
}

TEST_F(ScreenSchemeTest, AnEditorKilledWithUnsavedChangesLowersTheInviteCount)
{
    AddUserScheme("Mine");
    ScreenSchemeHandler::SetSchemeToEdit(SchemeMan::CloneScheme(kRoundType_Deathmatch, IndexOf("Mine")), false);
    Open();
    ASSERT_TRUE(Press("EditName"));
    Type("Other");
    EXPECT_EQ(Coda(), 1u);
    // Kills the screen without a back press, so neither the save nor the question before leaving
    // gets a turn. The editor still has to take back the invite count it raised and let go of the
    // working scheme.
    FeKillScreens(1);
    Pumps(2);
    EXPECT_EQ(Coda(), 0u);
    EXPECT_FALSE(ScreenSchemeHandler::GetEditScheme().IsValid());
    // The handler went with its screen, so the pointer is no longer to be used.
    screen = nullptr;
}

// ---- The option pages ----------------------------------------------------------------------------

TEST_F(ScreenSchemeTest, OptionRowsShowTheSchemesChoicesAndWriteTheirKeys)
{
    AddUserScheme("Mine");
    const Scheme mine = SchemeMan::CloneScheme(kRoundType_Deathmatch, IndexOf("Mine"));
    // Written straight into the copy's data to get a value that is not among the turn time
    // choices, as a hand-edited file could hold.
    QelScript::SetNumber("TurnTime", mine.FindDatum(""), uint32_t{25});
    ScreenSchemeHandler::SetSchemeToEdit(mine, false);
    Open();
    ASSERT_TRUE(Press("GameOptions"));
    Settle();
    const Gui::Ref<Gui::GridItemImpl> page = screen->GetSubMenu();
    ASSERT_TRUE(page);
    EXPECT_EQ(screen->GetPageType(), ScreenSchemeHandler::kPage_Game);
    // The page has a fixed set of buttons that show different rows as it scrolls, so the number
    // names a button and not a row: button 2 is the turn time at first and row 11 after the jump
    // to row 9.
    const auto button = [&](int32_t i) { return Gui::Ref<FeMultiStateButton>(page.FindPathF("GameOpButton%d", i)); };
    const Gui::Ref<Gui::TextItemImpl> header(page.FindPath("TextHeader"));
    EXPECT_EQ(header->GetFontSize(), 44.0f);
    EXPECT_STREQ(header->GetText().GetChars(), Localised("Gui.GameOptions.Header").c_str());
    reports->Clear();
    // 25 seconds is no choice: the first one shows, nothing is written.
    EXPECT_EQ(button(2)->GetEntry(), 0u);
    // Reads the key itself, to show that displaying the first choice did not overwrite the 25 that
    // was there.
    uint32_t uTurn = 0;
    QelScript::ToNumber("TurnTime", ScreenSchemeHandler::GetEditScheme().FindDatum(""), uTurn);
    EXPECT_EQ(uTurn, 25u);
    EXPECT_EQ(screen->GetSaveState(), ScreenSchemeHandler::kSaveState_Idle);

    // The row asks the opposite of what its key stores: stepping the movement to off switches
    // artillery mode on.
    button(5)->Activate(nGuiUser);  // creatures may move: off
    EXPECT_TRUE(ScreenSchemeHandler::GetEditScheme().GetArtilleryMode());
    button(4)->Activate(nGuiUser);  // retreat 3 -> 5
    EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().GetRetreatTime(), 5);
    EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().GetRopeRetreatTime(), 0) << "its own key";
    EXPECT_EQ(screen->GetSaveState(), ScreenSchemeHandler::kSaveState_Changed);

    // Scrolled to row 9: buttons 0 to 5 show rows 9 to 14; button 0 steps the rope's retreat.
    screen->JumpTo(9);
    screen->Update();
    EXPECT_STREQ(Gui::Ref<Gui::TextItemImpl>(button(0)->FindById(H("TextDescriptive")))->GetText().GetChars(),
                 Localised("Gui.GameOptions.RopeRetreat").c_str());
    // The rope's retreat steps from 0 to 3 and the general one stays at the 5 set earlier. The two
    // rows use the same kind of value, so a mix-up of their keys would show here.
    button(0)->Activate(nGuiUser);
    EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().GetRopeRetreatTime(), 3);
    EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().GetRetreatTime(), 5);
    button(2)->Activate(nGuiUser);  // row 11: teleport-gun shots 5 -> infinite
    EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().GetNumTeleportGunSwings(), 255);
    EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().GetNumRopeSwings(), 5);
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();
    EXPECT_FALSE(screen->GetSubMenu());
    EXPECT_EQ(screen->GetPageType(), ScreenSchemeHandler::kPage_None);

    // The object page, on the same buttons, from its first row.
    ASSERT_TRUE(Press("ObjectOptions"));
    Settle();
    const Gui::Ref<Gui::GridItemImpl> objects = screen->GetSubMenu();
    ASSERT_TRUE(objects);
    // The game page was left scrolled to row 9. The object page uses the same buttons, so its head
    // has to be back at 0 or they would show the wrong rows.
    EXPECT_EQ(screen->GetTargetHead(), 0);
    EXPECT_STREQ(Gui::Ref<Gui::TextItemImpl>(objects.FindPath("TextHeader"))->GetText().GetChars(),
                 Localised("Gui.CrateObjOptions.Header").c_str());
    const Gui::Ref<FeMultiStateButton> weapons(objects.FindPath("GameOpButton0"));
    EXPECT_EQ(weapons->GetEntry(), 4u) << "20 per cent";
    // One step on from entry 4 leads from 20 to 25 per cent.
    weapons->Activate(nGuiUser);
    EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().GetWeaponCrateChance(), 25);
    // Still 1 after changes on two pages: the count is raised per editor with unsaved changes, not
    // per change or per page.
    EXPECT_EQ(Coda(), 1u);
}

// ---- The weapon page ----------------------------------------------------------------------------------

TEST_F(ScreenSchemeTest, WeaponValuesStepThroughTheirCyclesAndWrapToNothing)
{
    AddUserScheme("Mine");
    ScreenSchemeHandler::SetSchemeToEdit(SchemeMan::CloneScheme(kRoundType_Deathmatch, IndexOf("Mine")), false);
    Open();
    ASSERT_TRUE(Press("WeaponOptions"));
    Settle();
    const Gui::Ref<Gui::GridItemImpl> page = screen->GetSubMenu();
    ASSERT_TRUE(page);
    HudEquipMapping places;
    // The weapon's slot in the HUD's mapping is also the number of its button on the page and the
    // argument the editor's step functions take.
    const auto position = [&](kEquip eEquip) { return static_cast<uint32_t>(places.GetEntry(0, eEquip).Slot); };
    const auto button = [&](kEquip eEquip) {
        return static_cast<GadgetButton*>(page.FindPathF("WeaponButton%02u", position(eEquip)).Get());
    };
    // Reads the weapon's entry in the working scheme, not the button, so the steps are checked on
    // what would be saved.
    const auto value = [&](kEquip eEquip, const char* pszKey) {
        uint32_t uValue = 0;
        QelScript::ToNumber(pszKey, ScreenSchemeHandler::GetEditScheme().FindDatum(EquipTable::GetName(eEquip)), uValue);
        return uValue;
    };
    // Steps one weapon and notes the value after every step, so the expected lists hold the
    // results without the starting value. The editor's functions are called directly, with no
    // input event in between.
    const auto steps = [&](kEquip eEquip, bool bAmmo, int32_t nSteps) {
        std::vector<uint32_t> seen;
        for (int32_t i = 0; i < nSteps; ++i) {
            if (bAmmo) screen->IncreaseAmmo(position(eEquip));
            else screen->IncreaseDelay(position(eEquip));
            seen.push_back(value(eEquip, bAmmo ? "ammo" : "delay"));
        }
        return seen;
    };
    reports->Clear();
    EXPECT_EQ(button(kEquip_Bazooka)->GetAmmo(), 9u);
    EXPECT_EQ(button(kEquip_Bazooka)->GetViewMode(), GadgetButton::kView_Editable);
    // From 9 the ammo goes to 255, then 0, then 1, so 255 lies between the highest number and
    // nothing in the cycle.
    EXPECT_EQ(steps(kEquip_Bazooka, true, 3), (std::vector<uint32_t>{255, 0, 1}));
    EXPECT_EQ(button(kEquip_Bazooka)->GetAmmo(), 1u);
    // The cycles end at different heights: the girder runs up to 4, the sentry gun to 2 and the
    // object spawner to 1, each going on to 0 without passing 255.
    EXPECT_EQ(steps(kEquip_Girder, true, 5), (std::vector<uint32_t>{1, 2, 3, 4, 0}));
    EXPECT_EQ(steps(kEquip_SentryGun, true, 3), (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_EQ(steps(kEquip_PobjectSpawner, true, 2), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(steps(kEquip_Girder, false, 2), (std::vector<uint32_t>{0, 1})) << "9 goes to 0";
    EXPECT_EQ(steps(kEquip_SentryGun, false, 1), (std::vector<uint32_t>{0})) << "a hand-edited 12 goes to 0";
    // These two entries are fixed. Stepping the ammo of passing the turn leaves 255, and stepping
    // the delay of surrendering leaves 0.
    EXPECT_EQ(steps(kEquip_PassTurn, true, 2), (std::vector<uint32_t>{255, 255}));
    EXPECT_EQ(steps(kEquip_Surrender, false, 2), (std::vector<uint32_t>{0, 0}));
    // Unavailable: the greyed box, and no input changes it.
    EXPECT_FALSE(screen->IsWeaponEnabled(position(kEquip_Grenade)));
    EXPECT_EQ(button(kEquip_Grenade)->GetViewMode(), GadgetButton::kView_Empty);
    // Starting at 255, an available weapon would have gone on to 0.
    EXPECT_EQ(steps(kEquip_Grenade, true, 1), (std::vector<uint32_t>{255}));
    EXPECT_EQ(reports->Count(), 0u);
    // A weapon the scheme lacks shows 0 and 0 and takes no input.
    ASSERT_LT(position(kEquip_Shotgun), 65u);
    EXPECT_EQ(button(kEquip_Shotgun)->GetAmmo(), 0u);
    screen->IncreaseAmmo(position(kEquip_Shotgun));
    // The step finds no entry for the weapon and reports it. It must not create one either, or a
    // press would add a weapon the scheme does not have.
    EXPECT_TRUE(reports->Saw("pWeapon"));
    EXPECT_EQ(ScreenSchemeHandler::GetEditScheme().FindDatum("Shotgun"), nullptr);
    EXPECT_EQ(Coda(), 1u);
    EXPECT_EQ(screen->GetSaveState(), ScreenSchemeHandler::kSaveState_Changed);
}

TEST_F(ScreenSchemeTest, TheTooltipShowsAfterItsDelayForTheLastWeaponHighlighted)
{
    uint32_t uNow = 1000;
    // The clock is a lambda without captures, so it reaches the test's time through a static
    // pointer. That pointer leads to a local variable, and so the previous clock is put back
    // before the test ends.
    static uint32_t* s_pNow = nullptr;
    s_pNow = &uNow;
    const FeBaseScreenHandler::Clock previous = FeBaseScreenHandler::SetClock([] { return *s_pNow; });
    AddUserScheme("Mine");
    ScreenSchemeHandler::SetSchemeToEdit(SchemeMan::CloneScheme(kRoundType_Deathmatch, IndexOf("Mine")), false);
    Open();
    ASSERT_TRUE(Press("WeaponOptions"));
    Settle();
    const Gui::Ref<Gui::GridItemImpl> page = screen->GetSubMenu();
    Gui::BaseItemImpl* pTip = page->FindById(H("ToolTip"));
    ASSERT_NE(pTip, nullptr);
    EXPECT_FALSE(pTip->AreAnyFlags(Gui::kBaseFlag_Shown));
    // Sends the focus event to the button itself, which is how the page learns which weapon the
    // tooltip is for, without moving the real selection.
    const auto highlight = [&](const char* pszButton) {
        Gui::UserEventImpl gained(Gui::kEvent_FocusGained, page->FindById(H(pszButton)), nGuiUser);
        page->FindById(H(pszButton))->HandleEvent(&gained);
    };
    // The page is queued for a pump explicitly, because a new time alone does not make it look at
    // its delays.
    const auto pump = [&] {
        page.QueuePump();
        Pumps(1);
    };
    // With the delay of 400: the first highlight is at 1000 and the second at 1300. At 1600 the
    // first is 600 old but the second just 300, so nothing shows; at 1750 the second is 450 old
    // and the tooltip appears.
    highlight("WeaponButton00");
    uNow += 300;
    pump();
    highlight("WeaponButton16");
    uNow += 300;
    pump();
    EXPECT_FALSE(pTip->AreAnyFlags(Gui::kBaseFlag_Shown)) << "the second highlight starts the delay again";
    uNow += 150;
    pump();
    EXPECT_TRUE(pTip->AreAnyFlags(Gui::kBaseFlag_Shown));
    const Gui::Vector2 at = page.GetChildLayout(Gui::Ref<Gui::BaseItemImpl>(pTip));
    const Gui::Vector2 button = page.GetChildLayout(page.FindPath("WeaponButton16"));
    // The tooltip lies up and to the left of its weapon by a fixed offset, measured in the page's
    // layout.
    EXPECT_EQ(at.x, button.x - 130.0f);
    EXPECT_EQ(at.y, button.y - 70.0f);
    GadgetButton* pButton = static_cast<GadgetButton*>(page->FindById(H("WeaponButton16")));
    EXPECT_STREQ(static_cast<Gui::FlowItemImpl*>(static_cast<Gui::GridItemImpl*>(pTip)->FindById(H("ItemName")))->GetText().GetChars(),
                 Localised(EquipTable::GetPromptKey(static_cast<int32_t>(pButton->GetEquipment()))).c_str());
    // Going up from Back returns to the weapon highlighted last, so the link is rewritten as the
    // highlight moves.
    EXPECT_EQ(Gui::Ref<Gui::FormItemImpl>(page).GetLink(Gui::kNavLink_Up, H("Back")), H("WeaponButton16"));
    uNow += 3000;
    pump();
    EXPECT_FALSE(pTip->AreAnyFlags(Gui::kBaseFlag_Shown)) << "hidden after the hide delay";

    // Beside the outer columns the offset would put the tooltip past the window's edge: it stops at
    // the edge, on the offset's row.
    const float fEdgeX = (page->GetWidth() - pTip->GetWidth()) * 0.5f;
    for (const char* pszButton : {"WeaponButton13", "WeaponButton14"}) {
        // The position is read with no pump after the highlight: the tooltip is placed when the
        // weapon gains focus, and the delay concerns just its showing.
        highlight(pszButton);
        const Gui::Vector2 edge = page.GetChildLayout(Gui::Ref<Gui::BaseItemImpl>(pTip));
        EXPECT_EQ(edge.x, -fEdgeX) << pszButton;
        EXPECT_EQ(edge.y, page.GetChildLayout(page.FindPath(pszButton)).y - 70.0f) << pszButton;
    }
    FeBaseScreenHandler::SetClock(previous);
}

// ---- The customise hub --------------------------------------------------------------------------------

// The landscape editor as the hub sees it.
class EditorDouble : public QelObject<ILandscapeEditor, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(EditorDouble)
        QEL_INTERFACE_ENTRY(ILandscapeEditor)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    bool IsActive() override { return active; }
    // Notes the user instead of starting anything, so the test can see that one start came and for
    // which GUI user.
    void StartTestPlay(uint32_t uGuiUser) override { started.push_back(uGuiUser); }

    bool active = false;
    std::vector<uint32_t> started;
};

// Uses the scheme editor's whole setup, since the hub lists the same schemes and opens the same
// editor. The hub has its own pointer; the helpers that read screen are not for it.
class ScreenCustomiseTest : public ScreenSchemeTest
{
protected:
    void TearDown() override
    {
        hub = nullptr;
        // The double is registered globally under the class id. It is revoked here, before the
        // shared teardown, so that later tests do not find an editor; tests that registered none
        // skip it.
        if (editor) Qelmo::Get()->RevokeInstance(CLSID_LandscapeEditor, editor);
        ScreenSchemeTest::TearDown();
    }

    ScreenCustomiseHandler& OpenHub()
    {
        hub = static_cast<ScreenCustomiseHandler*>(FeGoToScreen(H("ScreenCustomise"), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(hub, nullptr);
        Settle();
        return *hub;
    }
    bool PressHub(const char* pszItem) const
    {
        Gui::UserEventImpl event(kGuiEvent_Activated, hub->GetScreen()->FindById(H(pszItem)), nGuiUser);
        return hub->GetScreen()->HandleEvent(&event);
    }
    // The open list's entries as "label value extra[ disabled]".
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        // Without an open list the pointer is null and the loop does not run, so the result is
        // empty.
        FePickListImpl* pList = hub->GetPickList() ? hub->GetPickList()->GetImpl() : nullptr;
        for (uint32_t i = 0; pList && i < pList->GetEntryCount(); ++i) {
            const FePickListImpl::Entry& entry = pList->GetEntry(i);
            entries.push_back(std::string(entry.Label.GetChars()) + " " + std::to_string(entry.nValue1) + " " +
                              std::to_string(entry.nValue2) + (entry.bEnabled ? "" : " disabled"));
        }
        return entries;
    }
    // The open list's entry chosen (the rows of a short list are centred), and the list's screen gone.
    void Choose(int32_t nEntry)
    {
        ASSERT_TRUE(hub->GetPickList());
        Settle();
        FePickListImpl* pList = hub->GetPickList()->GetImpl();
        // Finish takes a row on the screen, not an entry. Rows start further down when a short
        // list is centred and move up as it scrolls: with an offset of 3 and no scrolling, entry 2
        // is on row 5.
        const int32_t nRow = nEntry + static_cast<int32_t>(pList->GetRowOffset()) - static_cast<int32_t>(pList->GetScrollPosition());
        pList->Finish(nRow, FePickList::kButtonLeft);
        // The hub acts on the choice after the list's screen has gone. The pumps that follow let
        // it open what comes next, which may be another list.
        Until([] { return FeGetTopScreenId() != H("ScreenPickListNew") && !FeIsTransitioning(); });
        Pumps(2);
        Settle();
    }
    void Register(bool bActive)
    {
        editor = new EditorDouble;
        editor->active = bActive;
        Qelmo::Get()->RegisterInstance(CLSID_LandscapeEditor, editor);
    }

    ScreenCustomiseHandler* hub = nullptr;
    QelPtr<EditorDouble> editor;
};

TEST_F(ScreenCustomiseTest, TheSchemeListOffersCreationWhileThereIsRoomThenOwnSchemesThenShippedOnes)
{
    // One short of the limit of 20, so creating is still offered; the test adds the twentieth
    // later.
    for (int32_t i = 0; i < 19; ++i) AddUserScheme("Own" + std::to_string(i));
    OpenHub();
    ASSERT_TRUE(PressHub("EditSchemeButton"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{Localised("Gui.GameMode.DeathMatch") + " 0 0",
                                                    Localised("Gui.GameMode.Vuzoz") + " 1 0"}));
    Choose(0);
    EXPECT_EQ(hub->GetGameMode(), kRoundType_Deathmatch);
    std::vector<std::string> entries = Entries();
    // One create choice, 19 own schemes and 2 shipped ones. The first value of each entry is the
    // scheme's index in the list, which is why the own schemes run from 2 to 20 although they are
    // shown first, and creating has -1.
    ASSERT_EQ(entries.size(), 22u);
    EXPECT_EQ(entries[0], Localised("Gui.Scheme.CreateScheme") + " -1 0");
    EXPECT_EQ(entries[1], "Own0 2 0") << "own schemes first, in index order";
    EXPECT_EQ(entries[19], "Own18 20 0");
    EXPECT_EQ(entries[20], Localised("Scheme.Deathmatch.Beginner") + " 0 0");
    EXPECT_EQ(entries[21], "Pro 1 0");
    // Ends the list without choosing an entry, after which the hub is on top again.
    hub->GetPickList()->GetImpl()->Finish(-2, FePickList::kButtonNone);
    Until([] { return FeGetTopScreenId() == H("ScreenCustomise") && !FeIsTransitioning(); });

    // At 20 the create choice is disabled, and choosing it warns.
    AddUserScheme("Own19");
    ASSERT_TRUE(PressHub("EditSchemeButton"));
    Choose(0);
    EXPECT_EQ(Entries()[0], Localised("Gui.Scheme.CreateScheme") + " -1 1 disabled");
    // The disabled entry can still be chosen; the hub then stays where it is and explains the
    // limit in a dialog instead of opening the editor.
    Choose(0);
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenCustomise"));
    EXPECT_EQ(ShownText(hub->GetDialog().GetScreen(), "Body"), Localised("Gui.CreateScheme.Error"));
}

TEST_F(ScreenCustomiseTest, OpeningHidesTheNewsTicker)
{
    const ShownNewsTicker ticker(scripts);
    OpenHub();
    EXPECT_FALSE(ticker.IsShown());
}

TEST_F(ScreenCustomiseTest, AChosenSchemeOpensTheEditorOnItsCopyOnceThePickListHasGone)
{
    OpenHub();
    ASSERT_TRUE(PressHub("EditSchemeButton"));
    // The first choice is the game mode and the second the scheme. The user has no schemes of
    // their own here, so entry 2 of the second list is Pro.
    Choose(0);
    Choose(2);  // after the create choice and "Scheme.Deathmatch.Beginner"
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenScheme"));
    EXPECT_TRUE(ScreenSchemeHandler::IsEditSchemeNew()) << "a shipped scheme is saved as a new one";
    EXPECT_TRUE(ScreenSchemeHandler::GetEditScheme().IsEditable());
    EXPECT_STREQ(ScreenSchemeHandler::GetEditScheme().GetName().CStr(), "Pro");
}

TEST_F(ScreenCustomiseTest, TheLandscapeRoadsAndTheTeamChangeActOnlyWhenThereIsSomethingToDo)
{
    OpenHub();
    EXPECT_FALSE(hub->GetScreen()->FindById(H("LandscapeEditorButton"))->AreAnyFlags(Gui::kBaseFlag_Active))
        << "no editor and no shared landscapes";
    EXPECT_STREQ(static_cast<Gui::TextItemImpl*>(hub->GetScreen()->FindById(H("TextTeamName")))->GetText().GetChars(), "Owners");
    // One team: the input is used up and nothing opens.
    Gui::InputEventImpl change(Gui::kEvent_InputPressReleased, hub->GetScreen()->FindById(H("EditSchemeButton")), nGuiUser,
                               static_cast<int32_t>(InputSystem::FindChannel("ChangeTeam")), 0, 0.0f);
    // The event counts as handled although there is no other team to change to, so nothing else
    // reacts to the same input.
    EXPECT_TRUE(hub->GetScreen()->HandleEvent(&change));
    EXPECT_NE(FeGetTopScreenId(), H("ScreenPickListNew"));
    // The hub is left and opened again, so that it looks for the editor once the double is
    // registered.
    FeGoBack(0.0f, static_cast<uint32_t>(nGuiUser));
    Settle();

    Register(false);
    OpenHub();
    EXPECT_TRUE(hub->GetScreen()->FindById(H("LandscapeEditorButton"))->AreAnyFlags(Gui::kBaseFlag_Active));
    ASSERT_TRUE(PressHub("LandscapeEditorButton"));
    // With an editor but no shared landscapes the list has a single road.
    EXPECT_EQ(Entries(), (std::vector<std::string>{Localised("Gui.Customisation.LandscapeEditor") + " 0 0"}));
    Choose(0);
    EXPECT_EQ(editor->started, (std::vector<uint32_t>{static_cast<uint32_t>(nGuiUser)}));

    // While the editor runs the hub takes no presses.
    editor->active = true;
    // The press is used up while the editor is active, but no list opens.
    EXPECT_TRUE(PressHub("EditSchemeButton"));
    EXPECT_FALSE(hub->IsPickListOpen());
}

}  // namespace SchemeEditorTest
}  // namespace FeTest
