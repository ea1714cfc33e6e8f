// The video settings screen on the shipped GUI records and texts (the staged run folder's
// "FrontEnd.gui" and English table) over a display double: the mode list and its groups, the values
// read at opening, accepting with the keep question (kept, refused, unanswered), the start-up
// options written, the recommended defaults and the failures that must not pass for success.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Menus/ScreenVideoSettingsHandler.h"
#include "Grubs/Menus/VideoSystem.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/World/AntiAliasing.h"
#include "Grubs/tests/EquipDataTestSupport.h"

#include "port/gl/GlFunctions.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace VideoScreenTest {

using Settings = ScreenVideoSettingsHandler::VideoSettings;

// Drives the video settings screen with simulated presses over a replaceable display service, a
// hand-set clock and a start-up file of its own, then compares the display request, the
// application's switches and the written file. The usual path is Open, then Step or Press to make
// a change pending, Press("Accept"), a pump, Answer on the question, and two more pumps before the
// outcome is read. What the screen reads at opening has to be set before Open. The rules test and
// the engine test do without the fixture: one calls static functions, the other asks the game's
// own service with a replaced glGetString.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Both refresh rates and both bit counts get the same value, and fields not named here are zero.
// Without the last arguments the mode is 32 bits, without vertical sync, in a window.
XDisplayMode Display(int32_t nWidth, int32_t nHeight, int32_t nRefresh, int32_t nBits = 32, int32_t nVSync = 0,
                     uint8_t bFullScreen = 0)
{
    XDisplayMode mode{};
    mode.nWidth = nWidth;
    mode.nHeight = nHeight;
    mode.nRefreshRate = mode.nSecondRefreshRate = nRefresh;
    mode.nFirstBitCount = mode.nSecondBitCount = nBits;
    mode.nVerticalSync = nVSync;
    mode.bFullScreen = bFullScreen;
    return mode;
}

// Answers from its public members, so a test shapes the display by writing them. Installed by
// pointer, it shows a change at the screen's next call.
class FakeVideoSystem final : public IVideoSystem
{
public:
    std::vector<VideoMode> GetDisplayModes() override { return modes; }
    XDisplayMode GetCurrentDisplay() override { return current; }
    XDisplayMode GetDesktopDisplay() override { return desktop; }
    int32_t GetAAMode() override { return nAAMode; }
    uint32_t GetAAModeMask() override { return uAAMask; }
    // The request is recorded even when it is refused, and a negative answer leaves the mode
    // alone: with nAAAnswer at -1, asking for 1 adds 1 to aaRequests and nAAMode stays 0.
    int32_t SetAAMode(int32_t nMode) override
    {
        aaRequests.push_back(nMode);
        if (nAAAnswer >= 0) nAAMode = nMode;
        return nAAAnswer;
    }
    VideoRecommendation GetRecommended() override { return recommended; }

    // Width, height, bits, refresh rate. Of the eight entries one is a duplicate (1920x1080 at 60
    // Hz), one has 16 bits (1280x720) and one is 600 wide, which leaves five for the screen to
    // list.
    std::vector<VideoMode> modes = {{1680, 1050, 32, 60}, {1920, 1080, 32, 59}, {1920, 1080, 32, 60},
                                    {1920, 1080, 32, 60}, {1024, 768, 32, 60},  {1280, 1024, 32, 75},
                                    {1280, 720, 16, 60},  {600, 450, 32, 60}};
    XDisplayMode current = Display(1920, 1080, 60, 32, 1, 0);
    XDisplayMode desktop = Display(1920, 1080, 60);
    int32_t nAAMode = 0;
    // One bit for each mode number: 0x3 offers modes 0 and 1, 0x1 only mode 0.
    uint32_t uAAMask = 0x3;
    int32_t nAAAnswer = 0;
    std::vector<int32_t> aaRequests;
    VideoRecommendation recommended;
};

uint32_t g_uNow = 1000;
// SetClock takes a plain function, so the time it returns lives outside the fixture. Being
// unsigned and 32 bits wide, it wraps as the timeout test needs.
uint32_t Clock()
{
    return g_uNow;
}

class ScreenVideoSettingsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // The channels are registered before the navigation actions are bound to them; the mode
        // list test later asks for the channel bound to "Next".
        InputSystem::Initialise();
        for (const char* pszChannel : {"Select", "Cancel", "Next", "Prior"}) InputSystem::RegisterChannel(pszChannel);
        FeBindNavigationActions();
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        // The service is a member of the fixture, so TearDown has to uninstall it before the
        // fixture goes.
        VideoSystem::Install(&video);
        g_uNow = 1000;
        FeBaseScreenHandler::SetClock(&Clock);
        // Per process: the tests run side by side.
        configFile = testing::TempDir() + "ScreenVideoSettings-" + std::to_string(::getpid()) + ".cfg";
        // Process numbers come round again, and a file left by an earlier run would upset the
        // tests that expect none to exist.
        std::filesystem::remove(configFile);
        app = std::make_unique<GameApp>();
        // Nothing is there to load yet; the path matters because accepted settings are written to
        // it.
        app->LoadConfigFile(configFile.c_str());
        asserts.Clear();
    }

    void TearDown() override
    {
        screen = nullptr;
        // The screens go while the display service, the clock and the application are still in
        // place; those are taken away only afterwards.
        FrontEndTest::TearDown();
        VideoSystem::Install(nullptr);
        FeBaseScreenHandler::SetClock(nullptr);
        app.reset();
        std::filesystem::remove(configFile);
        InputSystem::Shutdown();
        // Bound again with the input system down, so the channels bound in SetUp are not left over
        // for later tests.
        FeBindNavigationActions();
    }

    // Some tests open the screen twice, to see it read changed values. The call log and the sounds
    // are emptied last, so a test finds only what it caused itself.
    void Open()
    {
        // The blank screen underneath gives FeGoBack somewhere to return to.
        PushScreens({"BlankScreen"});
        screen = static_cast<ScreenVideoSettingsHandler*>(FeGoToScreen(H("ScreenVideoSettings"), 0.0f, 0));
        ASSERT_NE(screen, nullptr);
        FinishChange();
        Gui::CoreImpl::Pump();
        CallLog().clear();
        sound->TakeOneShots();
    }

    Gui::BaseItemImpl* Item(const char* pszPath) const { return screen->GetScreen().FindPath(pszPath).Get(); }
    // The path must name an existing text item: neither the lookup nor the cast is checked.
    std::string Text(const char* pszPath) const
    {
        return static_cast<Gui::TextItemImpl*>(Item(pszPath))->GetText().GetChars();
    }
    FeMultiStateButton* Choice(const char* pszName) const { return static_cast<FeMultiStateButton*>(Item(pszName)); }
    bool Enabled(const char* pszPath) const { return Item(pszPath)->AreAnyFlags(Gui::kBaseFlag_Active); }
    // The shown rows' texts, top first.
    std::vector<std::string> Rows() const
    {
        // Bounded by the rows there are and by the buttons that can show them; an empty mode list
        // gives an empty vector.
        std::vector<std::string> rows;
        for (int32_t i = 0; i < screen->GetRowCount() && i < ScreenVideoSettingsHandler::kVisibleRows; ++i)
            rows.push_back(Text(("Button" + std::to_string(i) + ".TextDescriptive").c_str()));
        return rows;
    }
    // The event goes straight to the screen's root, without moving the focus to the item first.
    void Press(const char* pszItem, int32_t nUser = 0)
    {
        Gui::UserEventImpl pressed(kGuiEvent_Activated, Item(pszItem), nUser);
        screen->GetScreen()->HandleEvent(&pressed);
    }
    // The multi-state button steps to its next choice, as a press does.
    void Step(const char* pszName) { Choice(pszName)->Activate(0); }
    // "ButtonA" is Yes and "ButtonB" is No. The question has a root of its own, so the event goes
    // there and not to the screen, and the reference held here keeps that root alive if the answer
    // closes it.
    void Answer(const char* pszButton)
    {
        const Gui::Ref<Gui::GridItemImpl> dialog = screen->GetDialog().GetScreen();
        ASSERT_TRUE(dialog);
        Gui::UserEventImpl pressed(kGuiEvent_Activated, dialog->FindById(H(pszButton)), 0);
        dialog->HandleEvent(&pressed);
    }
    static void Pumps(int32_t nCount)
    {
        for (int32_t i = 0; i < nCount; ++i) Gui::CoreImpl::Pump();
    }
    // Tells only that a display change was asked for; which mode it was stands in
    // GetDisplayModeRecord.
    bool DisplayRequested() const { return (app->GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayModePending) != 0; }
    // The focus is an index among the root's items, to be compared with what IndexOf finds for a
    // name.
    int32_t FocusOf(int32_t nUser) const { return screen->GetScreen()->GetUserIndex(nUser); }
    int32_t IndexOf(const char* pszItem) const { return screen->GetScreen()->FindIndexById(H(pszItem)); }

    FakeVideoSystem video;
    std::unique_ptr<GameApp> app;
    std::string configFile;
    ScreenVideoSettingsHandler* screen = nullptr;
};

TEST(ScreenVideoSettingsRulesTest, AspectGroupsAndDefinesAreReadAsTheScreenShowsThem)
{
    // Group 0 is 16/10, 1 is 16/9, 2 is 4/3 and 3 takes the rest. 1366x768 is about 1.7786 against
    // 1.7778 and still counts as 16/9, so the match has a tolerance, while 1280x1024 at 1.25 falls
    // to the rest. A height of zero must land there too.
    const struct
    {
        uint32_t uWidth;
        uint32_t uHeight;
        int32_t nGroup;
    } groups[] = {{1680, 1050, 0}, {1920, 1200, 0}, {1920, 1080, 1}, {1366, 768, 1}, {1024, 768, 2},
                  {1600, 1200, 2}, {1280, 1024, 3}, {2560, 1080, 3}, {800, 0, 3}};
    for (const auto& c : groups)
        EXPECT_EQ(ScreenVideoSettingsHandler::AspectGroupOf(c.uWidth, c.uHeight), c.nGroup) << c.uWidth << "x" << c.uHeight;

    // The first define of a name wins: with "=3" ahead of "=1" the shadows read 3. A missing one
    // gives the default passed in, and a value is not limited to a range, as the 5 shows.
    const struct
    {
        std::vector<XString> defines;
        int32_t nShadows;
        int32_t nOcclusion;
    } defines[] = {
        {{}, 2, 1},
        {{"-DOTHER=7", "-DSHADOW_QUALITY=3", "-DSHADOW_QUALITY=1", "-DAMBIENT_OCCLUSION=0"}, 3, 0},
        {{"-DAMBIENT_OCCLUSION=5"}, 2, 5},
    };
    for (const auto& c : defines) {
        EXPECT_EQ(ScreenVideoSettingsHandler::ReadDefine(c.defines, "-DSHADOW_QUALITY", 2), c.nShadows);
        EXPECT_EQ(ScreenVideoSettingsHandler::ReadDefine(c.defines, "-DAMBIENT_OCCLUSION", 1), c.nOcclusion);
    }
}

// Modes of 16 bits or less and narrower than 640 never appear, a mode listed twice appears once,
// and the applied 1920 x 1080 at 60 Hz is found in its group (not the 59 Hz one), the desktop's
// row named so.
TEST_F(ScreenVideoSettingsTest, TheModeListGroupsTheUsableModesAndFindsTheAppliedOne)
{
    Open();
    // Lists a group in the screen's own order, with the refresh rate, since two modes may differ
    // in nothing else.
    const auto Sizes = [&](int32_t nGroup) {
        std::vector<std::string> sizes;
        for (const XDisplayMode& mode : screen->GetGroup(nGroup))
            sizes.push_back(std::to_string(mode.nWidth) + "x" + std::to_string(mode.nHeight) + "@" +
                            std::to_string(mode.nSecondRefreshRate));
        return sizes;
    };
    EXPECT_EQ(Sizes(0), std::vector<std::string>{"1680x1050@60"});
    EXPECT_EQ(Sizes(1), (std::vector<std::string>{"1920x1080@59", "1920x1080@60"}));
    EXPECT_EQ(Sizes(2), std::vector<std::string>{"1024x768@60"});
    EXPECT_EQ(Sizes(3), std::vector<std::string>{"1280x1024@75"});
    EXPECT_EQ(screen->GetAspectGroup(), 1);
    // The index counts within the group: the 59 Hz mode is row 0 and the applied 60 Hz one row 1.
    EXPECT_EQ(screen->GetSelectedResolution(), 1);
    EXPECT_EQ(Text("AspectRatio.TextDescriptive"), "16/9");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1920x1080, 59Hz, ", "1920x1080, 60Hz, Desktop"}));
    EXPECT_EQ(Text("SizeCaption"), "1920x1080, 60Hz");
    EXPECT_FALSE(Enabled("Accept")) << "nothing is pending";

    // "Next" and the aspect button step through the groups, wrapping.
    Press("AspectRatio");
    EXPECT_EQ(Text("AspectRatio.TextDescriptive"), "4/3");
    EXPECT_EQ(Rows(), std::vector<std::string>{"1024x768, 60Hz, "});
    // The "Next" channel arrives as an input event on the root, not as a press of an item, and
    // must move the group just as the button does: from 2 to 3 here, after which the button wraps
    // to 0.
    Gui::InputEventImpl next(Gui::kEvent_InputPressReleased, screen->GetScreen().Get(), 0,
                             FeGetNavigationChannel(kFeChannel_Next), 0, 0.0f);
    screen->GetScreen()->HandleEvent(&next);
    EXPECT_EQ(Text("AspectRatio.TextDescriptive"), "Other");
    Press("AspectRatio");
    EXPECT_EQ(Text("AspectRatio.TextDescriptive"), "16/10");
    // Three steps through the groups leave a single cue in the list.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Fracas/Frontend/FE_HighlightShift"});
}

TEST_F(ScreenVideoSettingsTest, WithOneGroupFilledTheAspectStaysAndWithNoModesThePendingDisplayStays)
{
    // Both modes are 4/3, so groups 0, 1 and 3 are empty and stepping over them ends at group 2
    // again.
    video.modes = {{1024, 768, 32, 60}, {800, 600, 32, 60}};
    video.current = Display(1024, 768, 60);
    Open();
    EXPECT_EQ(screen->GetAspectGroup(), 2);
    Press("AspectRatio");
    EXPECT_EQ(screen->GetAspectGroup(), 2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1024x768, 60Hz, ", "800x600, 60Hz, "}));

    // The handler goes with its screen, so the pointer is dropped before the way back and set anew
    // by the second Open.
    screen = nullptr;
    FeGoBack(0.0f, 0);
    FinishChange();
    Pumps(2);
    video.modes.clear();
    video.current = Display(1366, 768, 60);
    Open();
    EXPECT_EQ(screen->GetRowCount(), 0);
    // Any step makes the screen gather its pending values, the selected resolution among them.
    // With an empty list no index is in range, so the check reports it and the display part keeps
    // 1366, while the changed shadows still enable "Accept".
    Step("ShadowQuality");
    EXPECT_TRUE(TakeConditions() == std::vector<std::string>{"(uint32)m_nSelectedResolution < rDisplaySettings.size()"});
    EXPECT_EQ(screen->GetPending().Display.nWidth, 1366) << "the pending display is kept";
    EXPECT_TRUE(Enabled("Accept"));
}

// The values at opening: shadows and ambient occlusion from the shader defines, the water and the
// landscape shader from the application (the shader choice reads inverted), anti-aliasing from
// its service, which also decides whether it can be chosen.
TEST_F(ScreenVideoSettingsTest, TheChoicesShowTheAppliedValues)
{
    app->Switches().m_ShaderDefines = {"-DSHADOW_QUALITY=3", "-DAMBIENT_OCCLUSION=0"};
    app->Switches().m_WaterComplexity = GameSwitches::kWaterComplexity_Low;
    app->Switches().m_FastLandscapeShader = 1;
    video.nAAMode = 1;
    // The last two arguments are vertical sync and full screen, both on. Each of these buttons has
    // "on" as its entry 0, which is why the table below expects 0 for them.
    video.current = Display(1920, 1080, 60, 32, 1, 1);
    Open();
    const struct
    {
        const char* pszChoice;
        uint32_t uEntry;
    } choices[] = {{"WindowMode", 0}, {"VSync", 0},           {"AAMode", 1},          {"ShadowQuality", 3},
                   {"AmbientOcclusion", 0}, {"WaterComplexity", 0}, {"ShaderMode", 0}};
    for (const auto& c : choices) EXPECT_EQ(Choice(c.pszChoice)->GetEntry(), c.uEntry) << c.pszChoice;
    EXPECT_EQ(Text("ShaderMode.TextValue"), "Fast");
    EXPECT_TRUE(Enabled("AAMode"));

    screen = nullptr;
    FeGoBack(0.0f, 0);
    FinishChange();
    Pumps(2);
    // Only the bit of mode 0 is left, so the button has no second choice to step to.
    video.uAAMask = 0x1;
    app->Switches().m_ShaderDefines.clear();
    Open();
    EXPECT_FALSE(Enabled("AAMode")) << "without FXAA there is nothing to choose";
    EXPECT_EQ(Choice("ShadowQuality")->GetEntry(), 2u) << "medium without a define";
    EXPECT_EQ(Choice("AmbientOcclusion")->GetEntry(), 1u);
}

// A new resolution and shadows accepted: the display request carries the chosen mode, the question
// opens with the focus on "Back", and Yes writes every start-up option once, whole.
TEST_F(ScreenVideoSettingsTest, AcceptedAndKeptSettingsAreRequestedAndWrittenToTheStartUpOptions)
{
    Open();
    // Row 0 is the 59 Hz mode. The size stays the same, so only the refresh rate tells the new
    // mode from the applied one.
    Press("Button0");
    // Without a define the shadows start at 2, and one step makes them 3, written to the file as
    // "High".
    Step("ShadowQuality");
    Step("WindowMode");
    EXPECT_TRUE(Enabled("Accept"));
    EXPECT_EQ(Text("SizeCaption"), "1920x1080, 59Hz");
    Press("Accept");

    const XDisplayMode requested = app->GetDisplayModeRecord();
    EXPECT_TRUE(DisplayRequested());
    EXPECT_EQ(requested.nWidth, 1920);
    EXPECT_EQ(requested.nHeight, 1080);
    EXPECT_EQ(requested.nRefreshRate, 59);
    EXPECT_EQ(requested.nSecondRefreshRate, 59);
    EXPECT_EQ(requested.nFirstBitCount, 32);
    EXPECT_EQ(requested.nSecondBitCount, 32);
    EXPECT_EQ(requested.nVerticalSync, 1);
    EXPECT_EQ(requested.bFullScreen, 1) << "one step from the window is full screen";
    EXPECT_EQ(app->Switches().m_ShadowQuality, 3);
    // Ambient occlusion was left at its default of 1 and gets no define, although the file names
    // it further down.
    ASSERT_EQ(app->Switches().m_ShaderDefines.size(), 1u);
    EXPECT_STREQ(app->Switches().m_ShaderDefines[0].CStr(), "-DSHADOW_QUALITY=3");
    ASSERT_TRUE(screen->IsConfirming());
    const Gui::Ref<Gui::GridItemImpl> dialog = screen->GetDialog().GetScreen();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(static_cast<Gui::TextItemImpl*>(dialog.FindPath("Title").Get())->GetText().GetChars(), std::string("Keep Settings?"));
    EXPECT_EQ(FocusOf(0), IndexOf("Back"));
    EXPECT_FALSE(std::filesystem::exists(configFile)) << "nothing is kept before the answer";

    Pumps(1);
    Answer("ButtonA");
    Pumps(2);
    EXPECT_FALSE(screen->IsConfirming());
    // The order is part of the check. Anti-aliasing, shadows and water are written as words, the
    // rest as numbers, and "/FS" has no value.
    EXPECT_EQ(ReadFile(configFile), "/W:1920\r\n/H:1080\r\n/REFRESH:59\r\n/VSYNC:1\r\n/AA:None\r\n/ShadowQuality:High\r\n"
                                    "/AmbientOcclusion:1\r\n/WaterComplexity:High\r\n/FastLandscapeShader:0\r\n/FS\r\n");
    EXPECT_FALSE(Enabled("Accept")) << "what is shown is applied";

    // A window kept next: "/FS" stays, switched off, and "/WIN" comes.
    Step("WindowMode");
    Press("Accept");
    Pumps(1);
    Answer("ButtonA");
    Pumps(2);
    EXPECT_EQ(ReadFile(configFile), "/W:1920\r\n/H:1080\r\n/REFRESH:59\r\n/VSYNC:1\r\n/AA:None\r\n/ShadowQuality:High\r\n"
                                    "/AmbientOcclusion:1\r\n/WaterComplexity:High\r\n/FastLandscapeShader:0\r\n//FS\r\n/WIN\r\n");
    EXPECT_TRUE(TakeConditions().empty());
}

// No (or the dialog's back) and silence both bring the old settings back without writing; the
// silence counts 20 s on the wrapping clock, and an answer after it changes nothing.
TEST_F(ScreenVideoSettingsTest, RefusedOrUnansweredSettingsGoBackAndNothingIsWritten)
{
    Open();
    // The water starts at High, entry 1, and the step wraps to Low, entry 0.
    Step("WaterComplexity");
    Press("Accept");
    EXPECT_EQ(app->Switches().m_WaterComplexity, GameSwitches::kWaterComplexity_Low);
    Pumps(1);
    Answer("ButtonB");
    Pumps(2);
    EXPECT_FALSE(screen->IsConfirming());
    EXPECT_EQ(app->Switches().m_WaterComplexity, GameSwitches::kWaterComplexity_High);
    EXPECT_EQ(Choice("WaterComplexity")->GetEntry(), 1u);
    // After a refusal the pending values must equal the applied ones, or "Accept" would stay
    // enabled for settings the player has just turned down.
    EXPECT_TRUE(screen->GetPending() == screen->GetApplied());
    EXPECT_FALSE(Enabled("Accept"));

    // 5001 ms before the clock wraps to zero. Adding 20000 gives 14999, smaller than the start,
    // yet the unsigned difference is exactly 20000. That is not past the limit; one more
    // millisecond is.
    g_uNow = 0xFFFFFFFFu - 5000u;
    Press("Button0");
    Press("Accept");
    ASSERT_TRUE(screen->IsConfirming());
    EXPECT_EQ(app->GetDisplayModeRecord().nSecondRefreshRate, 59);
    g_uNow += 20000u;  // past the wrap, at the deadline: still waiting
    Pumps(3);
    EXPECT_TRUE(screen->IsConfirming());
    g_uNow += 1u;
    Pumps(1);
    EXPECT_FALSE(screen->IsConfirming());
    EXPECT_EQ(app->GetDisplayModeRecord().nSecondRefreshRate, 60) << "the old mode is asked for again";
    EXPECT_EQ(screen->GetApplied().Display.nSecondRefreshRate, 60);
    EXPECT_EQ(FocusOf(0), IndexOf("Back"));
    // The question may already have gone with the timeout. If its root is still there, a Yes must
    // not bring the reverted settings back.
    if (screen->GetDialog().GetScreen()) Answer("ButtonA");
    Pumps(3);
    EXPECT_FALSE(std::filesystem::exists(configFile)) << "a revert and a late answer write nothing";
}

// Accept with nothing changed asks nothing; with only the shadows changed the display request
// goes out again for the unchanged mode and the question comes; a refused anti-aliasing leaves
// "Accept" enabled.
TEST_F(ScreenVideoSettingsTest, AcceptAsksOnlyAboutAChange)
{
    Open();
    Press("Accept");
    EXPECT_FALSE(screen->IsConfirming());
    EXPECT_FALSE(screen->GetDialog().GetScreen());
    EXPECT_FALSE(DisplayRequested());

    Step("ShadowQuality");
    Press("Accept");
    // The shadows alone send a display request, so a request does not mean that the mode differs.
    EXPECT_TRUE(DisplayRequested());
    EXPECT_EQ(app->GetDisplayModeRecord().nWidth, 1920);
    EXPECT_EQ(app->GetDisplayModeRecord().nSecondRefreshRate, 60);
    EXPECT_TRUE(screen->IsConfirming());
    Pumps(1);
    Answer("ButtonA");
    Pumps(2);

    // From here the service refuses. The step asks for mode 1, the applied value stays 0, and the
    // question still comes; a Yes then keeps the mode in force, not the one asked for.
    video.nAAAnswer = -1;
    Step("AAMode");
    Press("Accept");
    EXPECT_EQ(video.aaRequests, std::vector<int32_t>{1});
    EXPECT_EQ(screen->GetApplied().AAMode, 0);
    Pumps(1);
    Answer("ButtonA");
    Pumps(2);
    EXPECT_TRUE(Enabled("Accept")) << "the refused mode is still pending";
    EXPECT_NE(ReadFile(configFile).find("/AA:None\r\n"), std::string::npos) << "and it is not kept";
}

// The reset takes the card's recommendation, keeps the water as it is and switches the fast
// landscape shader off.
TEST_F(ScreenVideoSettingsTest, ResetAppliesTheRecommendedValues)
{
    // Low water and the fast shader both differ from what the application starts with, so the test
    // can tell a value that was kept from one that was reset.
    app->Switches().m_WaterComplexity = GameSwitches::kWaterComplexity_Low;
    app->Switches().m_FastLandscapeShader = 1;
    video.recommended.Display = Display(1680, 1050, 60, 32, 1, 1);
    video.recommended.ShaderDefines = {"-DSHADOW_QUALITY=1"};
    video.recommended.nAAMode = 1;
    Open();
    Press("PCReset");
    const Settings& applied = screen->GetApplied();
    EXPECT_EQ(applied.Display.nWidth, 1680);
    EXPECT_EQ(applied.Display.bFullScreen, 1);
    EXPECT_EQ(applied.ShadowQuality, 1);
    EXPECT_EQ(applied.AmbientOcclusion, 1) << "no define: on";
    EXPECT_EQ(applied.AAMode, 1);
    EXPECT_EQ(applied.WaterComplexity, GameSwitches::kWaterComplexity_Low);
    EXPECT_EQ(applied.FastLandscapeShader, 0);
    EXPECT_EQ(app->Switches().m_FastLandscapeShader, 0);
    // The recommended 1680x1050 is 16/10, so the list has to leave the 16/9 group it opened on.
    EXPECT_EQ(screen->GetAspectGroup(), 0);
    EXPECT_EQ(Text("SizeCaption"), "1680x1050, 60Hz");
    EXPECT_EQ(Choice("ShaderMode")->GetEntry(), 1u);
    // A reset is applied through the same question as "Accept", so it can be refused as well.
    EXPECT_TRUE(screen->IsConfirming());
}

// A store with no room left for the screen's keys: each key that did not fit is reported by name,
// the settings stay applied, and the player is told they were not saved.
TEST_F(ScreenVideoSettingsTest, KeysThatDoNotFitAreReportedAndThePlayerIsTold)
{
    // Twelve options stored beforehand leave room for seven of the ten the screen writes: "/W" to
    // "/AmbientOcclusion" fit, and the last three do not.
    for (int i = 0; i < 12; ++i) ASSERT_EQ(app->SetOptionInt(("/K" + std::to_string(i)).c_str(), i), S_OK);
    Open();
    Step("ShadowQuality");
    Press("Accept");
    Pumps(1);
    Answer("ButtonA");
    Pumps(2);
    std::vector<std::string> reports;
    // Other conditions may have been collected on the way; only those starting with the screen's
    // name are compared.
    for (const std::string& condition : TakeConditions())
        if (condition.find("ScreenVideoSettings") == 0) reports.push_back(condition);
    EXPECT_EQ(reports, (std::vector<std::string>{"ScreenVideoSettings: the start-up option /WaterComplexity was not stored",
                                                 "ScreenVideoSettings: the start-up option /FastLandscapeShader was not stored",
                                                 "ScreenVideoSettings: the start-up option /WIN was not stored"}));
    EXPECT_EQ(screen->GetApplied().ShadowQuality, 3);
    // The message uses the same dialog as the question, so the title tells which of the two is
    // open.
    const Gui::Ref<Gui::GridItemImpl> dialog = screen->GetDialog().GetScreen();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(static_cast<Gui::TextItemImpl*>(dialog.FindPath("Title").Get())->GetText().GetChars(), std::string("Error"));
    const std::string file = ReadFile(configFile);
    EXPECT_NE(file.find("/ShadowQuality:High\r\n"), std::string::npos) << "what fitted is written";
}

// Without a double the screen reads the game's own services: the anti-aliasing offers what it
// prepared (only "none" without a render context) and refuses the rest, and the recommendation is
// what start-up detected of the card, or the options' own defaults before there is one.
class CardApp : public GameApp
{
public:
    using GameApp::ApplyRendererOptions;
};

// Replaces glGetString: the vendor and renderer match the card in the script the test writes, and
// other names get a null pointer.
const GLubyte* AnswerSoftCard(GLenum eName)
{
    const char* pszText = eName == GL_VENDOR ? "Mesa" : eName == GL_RENDERER ? "softpipe" : nullptr;
    return reinterpret_cast<const GLubyte*>(pszText);
}

TEST(VideoSystemTest, TheEngineAnswersTheAntiAliasingAndTheCardsRecommendation)
{
    // The first half asks the service without an application, so none may be left over from
    // another test.
    ASSERT_EQ(GameApp::Get(), nullptr);
    IVideoSystem& engine = VideoSystem::Get();
    const VideoRecommendation undetected = engine.GetRecommended();
    EXPECT_EQ(undetected.Display.nWidth, 1024);
    EXPECT_EQ(undetected.Display.nHeight, 768);
    EXPECT_EQ(undetected.Display.nSecondRefreshRate, 60);
    EXPECT_EQ(undetected.Display.bFullScreen, 0);
    EXPECT_TRUE(undetected.ShaderDefines.empty());
    EXPECT_EQ(undetected.nAAMode, AntiAliasing::kMode_Fxaa);
    EXPECT_EQ(engine.GetAAModeMask(), 0u) << "no service, nothing offered";
    EXPECT_LT(engine.SetAAMode(AntiAliasing::kMode_Off), 0);

    CardApp app;
    // A copy of the driver's functions with one entry changed. The table is local, so the previous
    // one has to be put back before this test returns.
    port::gl::GlFunctions table = port::gl::DriverGlFunctions();
    table.glGetString = &AnswerSoftCard;
    const port::gl::GlFunctions* pPrevious = port::gl::SetGlFunctions(&table);
    {
        // The script exists only inside this block. The recommendation is read after it has gone,
        // so it has to come from what the application kept.
        GrubsTest::ScriptsDriveScope scripts;
        scripts.Write("Scripts/GFXRendererOptions.txt",
                      "Cards { Mesa = Mesa { Soft { CardName = softpipe; Default { Size { X = 800; Y = 600; } } VSYNC = 0; "
                      "AntiAlias = Off; CGCompilerOption = \"-DSHADOW_QUALITY=1\"; } } }");
        app.ApplyRendererOptions();
    }
    port::gl::SetGlFunctions(pPrevious);
    // The reference dates from before the application existed and now gives other answers, so the
    // service looks for the application at each call.
    const VideoRecommendation card = engine.GetRecommended();
    EXPECT_EQ(card.Display.nWidth, 800);
    EXPECT_EQ(card.Display.nHeight, 600);
    EXPECT_EQ(card.Display.nVerticalSync, 0);
    // The script says nothing about a window, and a detected card gets full screen, whereas the
    // defaults without an application gave a window.
    EXPECT_EQ(card.Display.bFullScreen, 1);
    ASSERT_EQ(card.ShaderDefines.size(), 1u);
    EXPECT_STREQ(card.ShaderDefines[0].CStr(), "-DSHADOW_QUALITY=1");
    EXPECT_EQ(card.nAAMode, AntiAliasing::kMode_Off);

    EXPECT_EQ(engine.GetAAModeMask(), 1u << AntiAliasing::kMode_Off);
    EXPECT_LT(engine.SetAAMode(AntiAliasing::kMode_Fxaa), 0) << "the filter was never prepared";
    // The refused request must not have changed the mode in force.
    EXPECT_EQ(engine.GetAAMode(), AntiAliasing::kMode_Off);
    EXPECT_EQ(engine.SetAAMode(AntiAliasing::kMode_Off), 0);
}

}  // namespace VideoScreenTest
}  // namespace FeTest
