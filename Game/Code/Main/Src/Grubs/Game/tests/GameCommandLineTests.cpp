/*
 * Turns command lines into switches, game options, display settings and shader defines and checks
 * each result. The fixture splits a text into words and hands them to ParseCommandLine; the
 * outcome is read back from the application's switches, from the options tree or from its size and
 * display flags. Some words take their value from a later word, so the parser carries a "follows"
 * mark from word to word. Values stay set from one parse to the next, and tests either renew them
 * between cases or rely on that.
 */
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/BuildInfo.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/tests/EquipDataTestSupport.h"

#include "app/XCmdLine.h"
#include "port/gl/GlFunctions.h"
#include "port/steam/DataHome.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The game application's part of option handling, with the base's handler and the configuration
// file loading recorded.
class SwitchApp : public GameApp
{
public:
    void LoadConfigFile(const char* pszFileName) override { configFiles.push_back(pszFileName); }
    using GameApp::ApplyRendererOptions;

    std::vector<std::string> configFiles;
};

class GameCommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameOptions::Create();
    }
    void TearDown() override
    {
        GameOptions::Release();
    }

    void Parse(const char* pszText)
    {
        XCmdLine words;
        words.Split(pszText);
        app.ParseCommandLine(words);
    }

    static std::string Option(const char* pszPath)
    {
        XString text;
        return XSUCCEEDED(GameOptions::GetText(pszPath, text)) ? text.CStr() : "<none>";
    }

    // Keeps the order of the defines, which the tests compare as well as their text.
    std::vector<std::string> Defines() const
    {
        std::vector<std::string> defines;
        for (const XString& define : app.GetSwitches().m_ShaderDefines) defines.emplace_back(define.CStr());
        return defines;
    }

    SwitchApp app;
};

// Letter case does not matter, and a word longer than the switch, as /AUDIOASSERTIONS, still
// counts, while /AUDIOASSER, one letter short, writes nothing.
TEST_F(GameCommandLineTest, SwitchesWriteTheirGameOptions)
{
    const struct
    {
        const char* line;
        const char* option;
        const char* value;
    } cases[] = {
        {"/audioassert", "?AudioAsserts", "true"},
        {"/AUDIOASSERTIONS", "?AudioAsserts", "true"},
        {"/AUDIOASSER", "?AudioAsserts", "<none>"},
        {"/nomovies", "?ShowMovies", "0"},
        {"/ForceSaveOnBoot", "?ForceSaveOnBoot", "true"},
        {"/NOPLAYABLEINTRO", "?NoPlayableIntro", "true"},
        {"/NoMusic", "?NoMusic", "true"},
        // The developer start's options, from a start-up file; no other '?' word writes the tree.
        {"?AutoExec:true", "?AutoExec", "true"},
        {"?autoexec", "?AutoExec", "true"},
        {"?Level:root:/Levels/Versus.txt", "?Level", "root:/Levels/Versus.txt"},
        {"?FlameMass:0", "?FlameMass", "<none>"},
    };
    for (const auto& c : cases) {
        // A new tree for each case: the third expects no ?AudioAsserts, which the two before it
        // have just written.
        GameOptions::Create();
        Parse(c.line);
        EXPECT_EQ(Option(c.option), c.value) << c.line;
    }
}

// The mark set by +connect_lobby outlasts a switch: /NOSOUND is handled as itself and 42 is then
// taken as the lobby. The first plain word clears the mark whether or not it is a number, so in "7
// 9" the 9 is not looked at. The largest number taken is 18446744073709551615, the limit of 64
// bits; one more gives 0.
TEST_F(GameCommandLineTest, ConnectLobbyTakesTheNextWordAsTheLobbyWhenItIsANumber)
{
    Parse("+connect_lobby /NOSOUND 42");
    EXPECT_EQ(Option("NoSound"), "true");
    EXPECT_EQ(app.GetSwitches().m_LobbyToJoin, 42u);
    EXPECT_EQ(app.GetSwitches().m_bLobbyFollows, 0);

    const struct
    {
        const char* line;
        uint64_t lobby;
    } cases[] = {
        {"+connect_lobby 18446744073709551615", 18446744073709551615ull},
        {"+connect_lobby 18446744073709551616", 0},
        {"+connect_lobby 12x", 0},
        {"+connect_lobby -5", 0},
        {"+CONNECT_LOBBY 7 9", 7},
    };
    for (const auto& c : cases) {
        // The first case leaves the largest number behind, and the refused ones after it must show
        // 0.
        app.Switches() = GameSwitches();
        Parse(c.line);
        EXPECT_EQ(app.GetSwitches().m_LobbyToJoin, c.lobby) << c.line;
        EXPECT_EQ(app.GetSwitches().m_bLobbyFollows, 0) << c.line;
    }
}

TEST_F(GameCommandLineTest, DataHomeTakesTheNextWordWholeAsTheFolderOfThePlayersFiles)
{
    const struct
    {
        const char* line;
        const char* folder;
    } cases[] = {
        {"-datahome /tmp/salvo-home", "/tmp/salvo-home"},
        {"-DATAHOME /NOSOUND saves", "saves"},  // a switch between is handled as a switch
        {"-datahome /tmp/a:b", "/tmp/a:b"},
    };
    for (const auto& c : cases) {
        // No reset is needed between the cases, as each expects a folder different from the one
        // before. The folder is kept whole, so the colon in /tmp/a:b does not split it.
        Parse(c.line);
        EXPECT_EQ(port::steam::GetDataHome(), c.folder) << c.line;
        EXPECT_EQ(app.GetSwitches().m_bDataHomeFollows, 0) << c.line;
    }
    // The folder is held outside the application and would reach later tests.
    port::steam::SetDataHome("");
    EXPECT_NE(port::steam::GetDataHome(), "/tmp/a:b") << "cleared, the environment's folder answers";
}

TEST_F(GameCommandLineTest, RendererSwitchesSetTheirValuesAndShaderDefines)
{
    const struct
    {
        const char* value;
        uint8_t on;
    } occlusion[] = {{"on", 1}, {"1", 1}, {"TRUE", 1}, {"yes", 0}, {"", 0}, {"0", 0}};
    for (const auto& c : occlusion) {
        // Starts with no defines, so the list must hold exactly the one this switch adds.
        app.Switches() = GameSwitches();
        Parse((std::string("/AmbientOcclusion:") + c.value).c_str());
        EXPECT_EQ(app.GetSwitches().m_AmbientOcclusion, c.on) << c.value;
        EXPECT_EQ(Defines(), (std::vector<std::string>{std::string("-DAMBIENT_OCCLUSION=") + (c.on ? "1" : "0")}));
    }

    app.Switches() = GameSwitches();
    // A repeated switch replaces its define where it stands: ShadowQuality ends as 1 for Low but
    // stays ahead of AMBIENT_OCCLUSION, although Low came last. FastLandscapeShader is stored as
    // on or off, so 2 becomes 1.
    Parse("/ShadowQuality:High /AmbientOcclusion:0 /ShadowQuality:Low /AA:fxaa /LOCALE:japan /FastLandscapeShader:2 "
          "/LoadingScreenUpdateTime:120");
    EXPECT_EQ(Defines(), (std::vector<std::string>{"-DSHADOW_QUALITY=1", "-DAMBIENT_OCCLUSION=0"}));
    const GameSwitches& switches = app.GetSwitches();
    EXPECT_EQ(switches.m_ShadowQuality, GameSwitches::kShadowQuality_Low);
    EXPECT_EQ(switches.m_AntiAliasing, GameSwitches::kAntiAliasing_Fxaa);
    EXPECT_EQ(switches.m_Locale, GameSwitches::kLocale_Japan);
    EXPECT_EQ(switches.m_FastLandscapeShader, 1);
    EXPECT_EQ(switches.m_LoadingScreenUpdateTime, 120);

    // Parsed on top of the line before, without a reset. Ultra changes the first define to 4, the
    // occlusion define stays, and the unknown locale Mars leaves Japan in place.
    Parse("/ShadowQuality:Ultra /LOCALE:Mars");
    EXPECT_EQ(Defines(), (std::vector<std::string>{"-DSHADOW_QUALITY=4", "-DAMBIENT_OCCLUSION=0"}));
    EXPECT_EQ(switches.m_Locale, GameSwitches::kLocale_Japan);
}

TEST_F(GameCommandLineTest, AnUnknownWaterComplexityIsReportedAndStaysUndefined)
{
    QelAssertCapture capture;
    Parse("/WaterComplexity:Low");
    EXPECT_EQ(app.GetSwitches().m_WaterComplexity, GameSwitches::kWaterComplexity_Low);
    EXPECT_EQ(capture.Count(), 0u);
    // Unlike an unknown locale, an unknown complexity does not keep the old value: the Low set
    // just before is replaced by Undefined.
    Parse("/WaterComplexity:Medium");
    EXPECT_EQ(app.GetSwitches().m_WaterComplexity, GameSwitches::kWaterComplexity_Undefined);
    EXPECT_TRUE(capture.Saw("false && \"Unknown water complexity setting\""));
}

TEST_F(GameCommandLineTest, ConfigNoRenderAndEngineSwitchesReachTheApplication)
{
    // Only the first colon parts a switch from its value, so root:/Default.cfg arrives whole.
    Parse("/config:root:/Default.cfg /NORENDER /W:640 /win /h:480");
    EXPECT_EQ(app.configFiles, (std::vector<std::string>{"root:/Default.cfg"}));
    EXPECT_EQ(app.GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayRenderingEnabled, 0);
    EXPECT_EQ(app.GetWidth(), 640u);
    EXPECT_EQ(app.GetHeight(), 600u);  // "/h" is not the engine's key
    EXPECT_EQ(app.GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayFullScreen, 0);
}

// Stands in for the driver's glGetString and answers only the vendor and the renderer; any other
// name gets null.
const GLubyte* AnswerCardText(GLenum eName)
{
    const char* pszText = eName == GL_VENDOR ? "Mesa" : eName == GL_RENDERER ? "softpipe" : nullptr;
    return reinterpret_cast<const GLubyte*>(pszText);
}

TEST_F(GameCommandLineTest, TheCardsChoiceIsTheStartDisplayAndTheCommandLineOverridesIt)
{
    // A copy of the driver's table with one entry replaced, so other GL calls still reach the
    // driver. The table is local, which is why the previous one is put back as soon as the options
    // are applied.
    port::gl::GlFunctions table = port::gl::DriverGlFunctions();
    table.glGetString = &AnswerCardText;
    const port::gl::GlFunctions* pPrevious = port::gl::SetGlFunctions(&table);
    GrubsTest::ScriptsDriveScope scripts;
    scripts.Write("Scripts/GFXRendererOptions.txt",
                  "Cards { Mesa = Mesa { Soft { CardName = softpipe; Default { Size { X = 800; Y = 600; } } VSYNC = 0; "
                  "CGCompilerOption = \"-DSHADOW_QUALITY=1\"; } } }");

    app.ApplyRendererOptions();
    port::gl::SetGlFunctions(pPrevious);
    EXPECT_EQ(app.GetWidth(), 800u);
    EXPECT_EQ(app.GetHeight(), 600u);
    EXPECT_NE(app.GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayFullScreen, 0);
    EXPECT_EQ(Defines(), (std::vector<std::string>{"-DSHADOW_QUALITY=1"}));
    EXPECT_STREQ(GetCrashComment(), "softpipe");
    ASSERT_TRUE(app.GetRendererOptions());
    EXPECT_STREQ(app.GetRendererOptions()->GetVendor().CStr(), "Mesa");

    // Follows the card's choice, as at a start: 800 x 600 full screen becomes 640 x 480 in a
    // window, and the card's SHADOW_QUALITY=1 is replaced by 3 instead of being joined by a second
    // define.
    Parse("/WIN /W:640 /H:480 /ShadowQuality:High");
    EXPECT_EQ(app.GetWidth(), 640u);
    EXPECT_EQ(app.GetHeight(), 480u);
    EXPECT_EQ(app.GetDisplayFlags() & QelHelp::Qel3dAppBase::kDisplayFullScreen, 0);
    EXPECT_EQ(Defines(), (std::vector<std::string>{"-DSHADOW_QUALITY=3"}));
}

// The application in the inner block changes its own switches and is then destroyed. What
// GetSwitches answers afterwards must be untouched by it: no -DX=1 among the defines, and a shadow
// quality of 2, not 0.
TEST(GameSwitchesTest, WithoutAnApplicationTheDefaultsAnswer)
{
    {
        SwitchApp app;
        app.Switches().m_ShaderDefines.emplace_back("-DX=1");
        app.Switches().m_ShadowQuality = 0;
    }
    ASSERT_EQ(GameApp::Get(), nullptr);
    const GameSwitches& switches = GameApp::GetSwitches();
    EXPECT_EQ(switches.m_Locale, 0);
    EXPECT_EQ(switches.m_AntiAliasing, 0);
    EXPECT_EQ(switches.m_ShadowQuality, 2);
    EXPECT_EQ(switches.m_AmbientOcclusion, 1);
    EXPECT_EQ(switches.m_WaterComplexity, 1);
    EXPECT_EQ(switches.m_FastLandscapeShader, 0);
    EXPECT_EQ(switches.m_bLobbyFollows, 0);
    EXPECT_EQ(switches.m_LobbyToJoin, 0u);
    EXPECT_TRUE(switches.m_ShaderDefines.empty());
    EXPECT_EQ(switches.m_LoadingScreenUpdateTime, 50);
}

}  // namespace
