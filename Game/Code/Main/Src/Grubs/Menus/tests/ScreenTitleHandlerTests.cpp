// The title screen: its camera, pulse and logo headless, and the road from a key press through the
// platform's portal and storage to the main menu, with the ways that road starts again.

#include "Grubs/FrontEnd/tests/FeDialogTestSupport.h"
#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/tests/AnalyticsDoubles.h"
#include "Grubs/tests/RenderDoubles.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Menus/PlayableIntroHelper.h"
#include "Grubs/Menus/ScreenMainHandler.h"
#include "Grubs/Menus/ScreenTitleHandler.h"
#include "Grubs/Online/PresenceHelper.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"

#include "app/InputMessages.h"
#include "port/gl/GlFunctions.h"

#include "XBase/QelClassManager.h"
#include "XBase/SystemDescription.h"

#include <optional>

namespace FeTest {
namespace {

using Step = ScreenTitleHandler::SignInStep;

constexpr uint64_t kGamerCode = 0x1234;
// The title text as laid out: a = 255, r, g, b.
constexpr uint8_t kLaidOut[4] = {255, 0x40, 0x80, 0xC0};

uint32_t g_TitleFadeNow = 0;
uint32_t TitleFadeClock()
{
    return g_TitleFadeNow;
}

ScreenTitleHandler::LocalTime g_LocalTime{23, 45};
ScreenTitleHandler::LocalTime TitleTestTime()
{
    return g_LocalTime;
}

// "ScreenTitle": "Start" (a grid) holding the text "Title" and the mesh "Panel", and the creatures
// "GrubMesh1" to "GrubMesh4" laid out as plain ones.
void AddTitleScreen(Gui::DataFileWriter& writer)
{
    Gui::DataFileWriter::Record& record = writer.AddItem(H("ScreenTitle"), FeBaseScreen::g_TypeId);
    record.U32(H("ScreenTitle")).U32(0x3 | Gui::kBaseFlag_FormShowAll).Byte(255).Byte(255);
    record.Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed).U32(5);
    record.U32(Gui::GridItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, "Start", 0x3);
    record.U32(2);
    record.U32(Gui::TextItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, "Title", 0x2);
    WriteLength(record, "Font");
    record.U32(Gui::Hash::kSeed).Byte(15);
    record.Colour(kLaidOut[0], kLaidOut[1], kLaidOut[2], kLaidOut[3]).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(0);
    record.U32(Gui::MeshItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    WriteItemBase(record, "Panel", 0x1);
    record.Float(1.0f).Float(1.0f);
    WriteLength(record, "FE_TitlePanel");
    WriteLength(record, "");
    record.U32(0);
    for (int i = 1; i <= 4; ++i) {
        record.U32(FeGrubItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
        WriteItemBase(record, ("GrubMesh" + std::to_string(i)).c_str(), 0x1);
        record.Float(1.0f).Float(1.0f);
        WriteLength(record, "Plain");
        record.Float(0.0f);
    }
    record.U32(0).U32(0);
    WriteScreenFields(record, {});
}

class ScreenTitleTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // The users are off until the user manager gives them out, as the game starts them.
        for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Gui::CoreImpl::Enable(u, false);
        // The logo's cue beside the interface cues.
        std::vector<GrubsTest::SoundTestEvent> events{{"Fracas/Frontend/FE_HalberdLogo"}};
        for (uint32_t uCue = 0; uCue < kFeCueCount; ++uCue)
            if (uCue != kFeCue_Back2) events.push_back({FeGetSoundCueName(uCue)});
        GrubsTest::SoundTestScope::Options options;
        options.bSoundMan = false;
        sound.reset();
        sound = std::make_unique<GrubsTest::SoundTestScope>(events, options);

        InputSystem::Initialise();
        GrubsTest::LocalUsers::LoadDefaultControls();
        translator = new RawInputTranslator();
        UserMan::SetCounterSource([] { return int64_t{0}; });
        UserMan::Initialise();
        GameOptions::Create();
        ScreenTitleHandler::SetLocalClock(&TitleTestTime);
        m_pfnOldFadeClock = FadeMan::SetClock(&TitleFadeClock);
        g_TitleFadeNow = 0;
        g_LocalTime = {23, 45};
        AddTitleScreen(writer);
        AddScreen(writer, "ScreenMain");
        LogRows({"ScreenMain"});
        ItemNames()[H("ScreenTitle")] = "ScreenTitle";
        // Last: the layer serves its files over the storage the sound and the scripts set up.
        layer = std::make_unique<PlatformTest::PlatformLayerScope>();
    }
    void TearDown() override
    {
        layer.reset();
        FrontEndTest::TearDown();
        FadeMan::SetClock(m_pfnOldFadeClock);
        ScreenTitleHandler::SetLocalClock(nullptr);
        ScreenTitleHandler::SetIntroBuilder(&PlayableIntroHelper::Start);
        GameOptions::Release();
        UserMan::Shutdown();
        UserMan::SetCounterSource(nullptr);
        translator = nullptr;
        InputSystem::Shutdown();
        // A test that bound the front end's navigation to the channels leaves it bound to none.
        FeBindNavigationActions();
    }

    static ScreenTitleHandler& Title()
    {
        EXPECT_NE(ScreenTitleHandler::c_pTheInstance, nullptr);
        return *ScreenTitleHandler::c_pTheInstance;
    }
    static Gui::Colour TitleColour()
    {
        const Gui::Ref<Gui::TextItemImpl> text(Title().GetScreen().FindPath("Start.Title"));
        return text ? text->GetColour() : Gui::Colour();
    }
    static bool IsTitleShown()
    {
        return Title().GetScreen().FindPath("Start.Title").IsShown();
    }
    // One pass of the game: the platform, the screen stack, the GUI's pumps.
    static void Frame(int32_t nCount = 1)
    {
        for (int32_t i = 0; i < nCount; ++i) {
            Platform::Pump();
            FeScreenManagerUpdate();
            Gui::CoreImpl::Pump();
        }
    }
    // A key goes down for a pass, then up for a pass.
    static void PressKey()
    {
        SetKey(1.0f);
        Frame();
        SetKey(0.0f);
        Frame();
    }
    static void SetKey(float fValue)
    {
        InputSource* pKeyboard = InputSystem::FindSource("Keyboard");
        ASSERT_NE(pKeyboard, nullptr);
        uint32_t uIndex = 0;
        ASSERT_EQ(pKeyboard->FindActionByName("Space", uIndex), S_OK);
        pKeyboard->SetValue(uIndex, fValue);
    }
    // A page from the target, routed by one pump.
    template <class Fill>
    static void Post(const char* pszKind, const Fill& fill)
    {
        QelPlatform::Handle<QelPlatform::DataPageImpl> page = Platform::GetMatron().GetImpl()->CreatePage(pszKind);
        ASSERT_TRUE(page) << pszKind;
        fill(*page);
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(page);
        Platform::Pump();
    }
    // The target logs the player in and brings the player's gamer through the portal; the save is
    // there.
    void InsertGamer()
    {
        Post("BridgeInsertLogin", [](QelPlatform::DataPageImpl& page) {
            page.Set("LoginCode", kGamerCode);
            page.Set("LoginName", XString("Player"));
        });
        Post("PortalInsertGamer", [](QelPlatform::DataPageImpl& page) {
            page.Set("Result", uint32_t{kResult_Running});
            page.Set("GamerCode", kGamerCode);
            page.Set("LoginCode", kGamerCode);
            page.Set("GamerName", XString("Player"));
        });
        gamer = Platform::GetPortal().FindGamer(kGamerCode);
        ASSERT_TRUE(gamer);
        // A new player's save, as the save manager makes it.
        const std::string main = "MainData { IntroCompleted = 0; ProgressLocks; SiblingList { } }";
        SaveData::AddGamer(gamer);
        SaveData::SetMainData(gamer, QelScript::Datum::Parse(main.data(), static_cast<uint32_t>(main.size()), "title"));
    }
    // The layer runs with the player's gamer, the front end shows the title and the key goes down
    // and up: the sign-in has begun.
    void StartAndPress()
    {
        layer->StartRunning();
        InsertGamer();
        Start();
        // The layer's start ended the fixture's capture.
        signInAsserts.emplace();
        Frame();
        ASSERT_EQ(Title().GetSignInStep(), Step::kWaitStart);
        PressKey();
        ASSERT_EQ(Title().GetSignInStep(), Step::kWaitPortal);
    }

    GrubsTest::TestSaves saves;
    std::unique_ptr<PlatformTest::PlatformLayerScope> layer;
    std::optional<QelAssertCapture> signInAsserts;

    // The reports of an intro that did not start.
    size_t IntroReports() const
    {
        const std::string prefix = "PlayableIntroHelper: the playable intro does not start: ";
        size_t uReports = 0;
        for (const QelAssertCapture::Entry& entry : signInAsserts->Entries())
            uReports += entry.condition.compare(0, prefix.size(), prefix) == 0;
        return uReports;
    }
    QelPtr<RawInputTranslator> translator;
    QelPlatform::Gamer gamer;

private:
    FadeMan::Clock m_pfnOldFadeClock = nullptr;
};

// Headless: the camera rests at its offset, the invitation pulses over 38 frames between its laid-out
// colour and nearly white in the middle (counters 18 and 19 alike), and the logo's cue plays at the
// fifth pump.
TEST_F(ScreenTitleTest, TheTitleRestsPulsesAndPlaysItsLogo)
{
    GrubsTest::FakeGameRendering rendering;
    rendering.descriptors["ThemeSkylight"] = new GrubsTest::FakeDescriptor;
    Start();
    EXPECT_EQ(rendering.ImageOf("ThemeSkylight"), "Skylight_RandomLandscape") << "the sky texture shows the front end's picture";
    const XVector3f& offset = Title().GetOffset();
    EXPECT_EQ(Components(offset), (Vector3{-360.0f, -84.0f, -3685.0f}));
    EXPECT_EQ(Title().GetSignInStep(), Step::kWaitPlatform) << "no platform layer: the sign-in waits";

    std::map<int32_t, Gui::Colour> colours;
    for (int32_t nPump = 1; nPump <= 38; ++nPump) {
        Gui::CoreImpl::Pump();
        colours[Title().GetPulseCounter()] = TitleColour();
        if (nPump == 4) {
            EXPECT_TRUE(Sounds().empty());
        } else if (nPump == 5) {
            EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_HalberdLogo"});
        }
    }
    ASSERT_EQ(colours.size(), 38u) << "a 38-frame cycle";
    EXPECT_EQ(colours[0], Gui::Colour::FromArgb(kLaidOut[0], kLaidOut[1], kLaidOut[2], kLaidOut[3]));
    EXPECT_EQ(colours[18], colours[19]) << "the middle of the cycle";
    for (int i = 1; i < 4; ++i) {
        EXPECT_GE(colours[18].Bytes[i], 240) << "nearly white, byte " << i;
        for (const auto& [nCounter, colour] : colours) EXPECT_LE(colour.Bytes[i], colours[18].Bytes[i]) << nCounter;
    }
    EXPECT_TRUE(Sounds().empty()) << "the logo's cue plays once";
    EXPECT_EQ(Title().GetLogoState(), 6) << "headless the panel's clip never ends";
}

// The four creatures wait in their classes, waving; the press that claims the game makes them cheer.
TEST_F(ScreenTitleTest, TheCreaturesWaveUntilStartIsPressed)
{
    const char* const classes[] = {"Soldier", "Scout", "Heavy", "Scientist"};
    const auto Moods = [] {
        std::vector<std::string> moods;
        for (uint32_t i = 0; i < ScreenTitleHandler::kCreatureCount; ++i) {
            const Gui::Ref<FeGrubItemImpl>& creature = Title().GetCreature(i);
            moods.push_back(creature ? creature->GetPendingMood().GetChars() : "-");
        }
        return moods;
    };
    StartAndPress();
    for (uint32_t i = 0; i < ScreenTitleHandler::kCreatureCount; ++i) {
        SCOPED_TRACE(i);
        const Gui::Ref<FeGrubItemImpl>& creature = Title().GetCreature(i);
        ASSERT_TRUE(creature);
        EXPECT_STREQ(creature->GetClass().CStr(), classes[i]);
        EXPECT_STREQ(creature->GetVictoryDance().CStr(), "PressStart");
    }
    EXPECT_EQ(Moods(), std::vector<std::string>(4, "PressStartEnd")) << "the press";
    Title().Reset();
    EXPECT_EQ(Moods(), std::vector<std::string>(4, "PressStart")) << "waiting again";
}

// A press signs the player in, the description of the machine goes out where it changed, the camera
// flies out over 45 passes under the UI lock with the fade from half-way, and a player who saw the
// intro reaches the main menu.
class TitleCardApp : public GameApp
{
public:
    using GameApp::ApplyRendererOptions;
};

const GLubyte* AnswerTitleCard(GLenum eName)
{
    const char* pszText = eName == GL_VENDOR ? "Mesa" : eName == GL_RENDERER ? "softpipe" : nullptr;
    return reinterpret_cast<const GLubyte*>(pszText);
}

TEST_F(ScreenTitleTest, APressSignsInFliesOutAndOpensTheMainMenu)
{
    TitleCardApp app;
    port::gl::GlFunctions table = port::gl::DriverGlFunctions();
    table.glGetString = &AnswerTitleCard;
    const port::gl::GlFunctions* pPrevious = port::gl::SetGlFunctions(&table);
    app.ApplyRendererOptions();
    port::gl::SetGlFunctions(pPrevious);
    QelClassManager::RegisterClass(&GrubsTest::FakeAnalytics::c_class);
    QelClassManager::RegisterStaticClasses();
    const QelPtr<FadeMan> fades = new FadeMan();
    PresenceHelper::SetPresenceMode(0);
    StartAndPress();
    SaveGameHelper::SetIntroCompleted(gamer);
    SaveGameHelper::WriteSystemSpec(gamer, "OS", GetOsDescription().CStr());
    SaveGameHelper::WriteSystemSpec(gamer, "TotalRamGB", "0");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_Select"});

    Frame();
    EXPECT_EQ(Title().GetSignInStep(), Step::kFinishSignIn);
    Frame();
    EXPECT_EQ(Title().GetSignInStep(), Step::kSettle);
    EXPECT_TRUE(Title().GetGamer() == gamer);
    EXPECT_TRUE(UserMan::GetPeepGamer(Title().GetPeep()) == gamer)
        << "the peep plays the gamer before the save is read (no pad binding gave it one)";
    EXPECT_EQ(PresenceHelper::GetPresenceMode(), 1u) << "the front end's presence";
    EXPECT_FALSE(IsTitleShown());
    Frame();
    EXPECT_FALSE(Title().IsFlyingOut()) << "two passes settle";
    CallLog().clear();
    Frame();
    ASSERT_TRUE(Title().IsFlyingOut());
    EXPECT_TRUE(Platform::IsUiLocked());

    std::vector<std::string> expected;
    const std::string code = std::to_string(kGamerCode);
    if (!GetCpuBrand().IsEmpty()) expected.push_back("metric " + code + " " + GetCpuBrand().CStr() + " PC_CPU 1 0");
    expected.push_back("metric " + code + " " + std::to_string(GetTotalRamGb()) + " PC_TotalRamGB 1 0");
    expected.push_back("metric " + code + " Mesa softpipe PC_GfxCard 1 0");
    expected.push_back("metric " + code + " 00:00 LocalPlayTime 1 0");
    expected.push_back("metric " + code + " TotalSessionCount Session 1 0");
    EXPECT_EQ(Logged("metric"), expected) << "the unchanged system sends nothing; 23:45 is the hour 00:00";
    EXPECT_STREQ(SaveGameHelper::ReadSystemSpec(gamer, "TotalRamGB").CStr(), std::to_string(GetTotalRamGb()).c_str());
    EXPECT_STREQ(SaveGameHelper::ReadSystemSpec(gamer, "GfxCard").CStr(), "Mesa softpipe");

    for (int32_t nPass = 2; nPass <= 45; ++nPass) {
        Frame();
        EXPECT_EQ(fades->IsFadeFinished(), Title().GetFlyOutFrames() <= 22.5f) << "pass " << nPass;
    }
    EXPECT_EQ(Components(Title().GetOffset()), (Vector3{-360.0f, -84.0f, -3685.0f + 1000.0f}));
    EXPECT_TRUE(Title().IsFlyingOut()) << "the fade still runs";
    EXPECT_TRUE(Platform::IsUiLocked());
    g_TitleFadeNow += 1000;
    fades->GraphicalUpdate(0);
    ScreenTitleHandler& title = Title();
    Frame();
    EXPECT_FALSE(title.IsFlyingOut());
    EXPECT_EQ(title.GetSignInStep(), Step::kIdle);
    EXPECT_TRUE(UserMan::GetPeepGamer(title.GetPeep()) == gamer) << "the player's peep plays the gamer";
    // The change to the main menu runs its own fades.
    for (int32_t i = 0; i < 60; ++i) {
        g_TitleFadeNow += 33;
        fades->GraphicalUpdate(0);
        Frame();
    }
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenMain"));
    EXPECT_FALSE(Platform::IsUiLocked()) << "the fly-out's lock went back once, and the change's after it";
    EXPECT_FALSE(signInAsserts->Saw("g_UiLock"));
    EXPECT_FALSE(signInAsserts->Saw("!g_UiLock"));
    EXPECT_EQ(IntroReports(), 0u) << "a player who played the intro is not sent to it";

    Qelmo::Get()->UnregisterClass(&GrubsTest::FakeAnalytics::c_class);
    QelClassManager::UnregisterClass(&GrubsTest::FakeAnalytics::c_class);
}

// Without the intro's mission in reach, a new player goes to the main menu after one report of
// why the intro did not start.
TEST_F(ScreenTitleTest, ANewPlayerWhoseIntroCannotStartGoesToTheMainMenu)
{
    PlayableIntroHelper::ResetReport();
    StartAndPress();
    Frame(4 + 50);
    FinishChange();
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenMain"));
    EXPECT_EQ(IntroReports(), 1u);
    EXPECT_TRUE(GameState::Get()->IsState(GameState::kGameState_FrontEnd));
    EXPECT_FALSE(Platform::IsUiLocked());
}

// A stand-in for the intro's match: it starts, and gives the mission's other team a peep of its
// own, as the intro's builder does.
bool StartStandInIntro(uint32_t)
{
    PlayableIntroHelper::QueuedPeeps() = {UserMan::CreatePeep()};
    return true;
}

// A new player's intro runs as a match; when the game comes back to the front end the intro is
// recorded in the save and the save is written (the next start goes straight to the main menu),
// the peep the intro gave its other team is signed out, and the main menu opens.
TEST_F(ScreenTitleTest, TheEndOfANewPlayersIntroIsSavedAndOpensTheMainMenu)
{
    ScreenTitleHandler::SetIntroBuilder(&StartStandInIntro);
    StartAndPress();
    Frame(4 + 50);
    GameState& state = *GameState::Get();
    ASSERT_TRUE(state.IsState(GameState::kGameState_InMatch)) << "the intro started";
    state.Update();
    const std::vector<uint32_t> queued = PlayableIntroHelper::QueuedPeeps();
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_TRUE(UserMan::IsPeepActive(queued[0]));
    EXPECT_FALSE(SaveGameHelper::GetIntroCompleted(gamer));

    GrubsTest::TestSaveManager saveMan;
    state.Set(GameState::kGameState_FrontEnd);
    state.Update();
    EXPECT_TRUE(SaveGameHelper::GetIntroCompleted(gamer));
    EXPECT_TRUE(saveMan.IsBusy()) << "the save is written with the intro in it";
    EXPECT_FALSE(UserMan::IsPeepActive(queued[0])) << "the intro's other peep is signed out";
    FinishChange();
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenMain"));
    saveMan.Settle();
}

// For the script editor the title takes the default player at once and runs no step.
TEST_F(ScreenTitleTest, TheScriptEditorSkipsTheTitle)
{
    GameOptions::SetTrue("ScriptEditor");
    Start();
    EXPECT_EQ(Title().GetSignInStep(), Step::kIdle);
    EXPECT_TRUE(UserMan::IsPeepActive(Title().GetPeep()));
    EXPECT_EQ(UserMan::GetPrincipal(), Title().GetPeep());
    EXPECT_FALSE(Title().GetBackground());
    Frame(3);
    EXPECT_EQ(Title().GetPulseCounter(), 0) << "no camera step";
    EXPECT_FALSE(UserMan::IsDiscovering());
}

TEST_F(ScreenTitleTest, LosingTheBridgeWhileWaitingForStartLeavesTheUsersAlone)
{
    layer->StartRunning();
    Start();
    Frame();
    ASSERT_EQ(Title().GetSignInStep(), Step::kWaitStart);
    SetKey(1.0f);
    Frame();
    const uint32_t uFlags = UserMan::GetFlags(0);
    PlatformTest::PlatformLayerScope::Answer("BridgeStopRst", kResult_Failure);
    Frame();
    EXPECT_EQ(Title().GetSignInStep(), Step::kWaitPlatform);
    EXPECT_EQ(UserMan::GetFlags(0), uFlags) << "the users are not touched";
    EXPECT_TRUE(UserMan::IsDiscovering());
}

TEST_F(ScreenTitleTest, AFailedPortalResetsTheUsersAndAsksForStartAgain)
{
    StartAndPress();
    const uint32_t uPeep = Title().GetPeep();
    ASSERT_TRUE(UserMan::IsPeepActive(uPeep));
    layer->LosePortal();
    Frame();
    EXPECT_EQ(Title().GetSignInStep(), Step::kWaitPlatform);
    EXPECT_EQ(Title().GetPeep(), kInvalidPeep);
    EXPECT_FALSE(UserMan::IsPeepActive(uPeep));
    EXPECT_TRUE(IsTitleShown());
    Frame();
    EXPECT_EQ(Title().GetSignInStep(), Step::kWaitStart);
    EXPECT_TRUE(UserMan::IsDiscovering()) << "start must be pressed again";
}

// The program's own road, on the front end the content build staged: key messages through the
// raw input translator, the keyboard's default controls and the user manager reach the GUI user of
// the player who pressed Return on the title; on the main menu that user's focus starts on Local
// Play, the arrows walk the column round past the disabled online entries, and Return opens local
// play.
TEST_F(ScreenTitleTest, TheShippedMenusAnswerTheKeyboardFromTheTitleOn)
{
    const std::string file = ReadStagedFile("DataPC/FrontEnd.gui");
    ASSERT_FALSE(file.empty()) << "the content build stages the front end's GUI file";
    layer->StartRunning();
    InsertGamer();
    ASSERT_TRUE(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    FeStartup();
    // The row this fixture's other tests log is the menu's own here.
    FeScreenFactory::SetCreator(H("ScreenMain"), &ScreenMainHandler::Create);
    FeBindNavigationActions();
    signInAsserts.emplace();
    uint32_t uTime = 0;
    // One logical pass with the key's message (none for 0), as the game runs them.
    const auto pass = [&](uint32_t uKey, bool bDown) {
        if (uKey != 0) {
            KeyboardMessage key(uKey, bDown);
            translator->HandleMessage(&key);
        }
        translator->LogicalUpdate(uTime += 33);
        UserMan::Update();
        Frame();
    };
    const auto press = [&](uint32_t uKey) {
        pass(uKey, true);
        pass(uKey, false);
    };
    constexpr uint32_t kReturn = 28, kUp = 200, kDown = 208;

    pass(0, false);
    ASSERT_EQ(Title().GetSignInStep(), Step::kWaitStart);
    press(kReturn);
    for (int32_t i = 0; i < 60 && FeGetTopScreenId() != H("ScreenMain"); ++i) pass(0, false);
    FinishChange();
    ASSERT_EQ(FeGetTopScreenId(), H("ScreenMain"));
    const int32_t nUser = UserMan::MapUserToGui(UserMan::GetPrincipal());
    ASSERT_GE(nUser, 0);
    pass(0, false);
    const auto focus = [&] {
        const Gui::Ref<Gui::BaseItemImpl> item = Gui::CoreImpl::GetFocusItem(nUser);
        return item ? item->GetId() : 0u;
    };
    EXPECT_EQ(focus(), H("LocalPlayButton")) << "the screen's first entry has the player's focus";

    const struct
    {
        uint32_t uKey;
        const char* pszFocus;
    } steps[] = {{kDown, "CustomisationButton"}, {kUp, "LocalPlayButton"}, {kUp, "HelpAndOptionsButton"},
                 {kDown, "LocalPlayButton"}};
    for (const auto& step : steps) {
        press(step.uKey);
        EXPECT_EQ(focus(), H(step.pszFocus)) << "after key " << step.uKey << " the focus is on " << step.pszFocus;
    }
    press(kReturn);
    FinishChange();
    EXPECT_EQ(FeGetTopScreenId(), H("ScreenSinglePlayerGame")) << "Return on Local Play opens local play";
}

}  // namespace
}  // namespace FeTest
