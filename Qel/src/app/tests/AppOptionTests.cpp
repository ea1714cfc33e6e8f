/*
 * Checks how option text becomes application settings and how changed options get back to disk. A
 * command line or a cleaned config file is split into words, and each word into a key and a value
 * that the application applies. The option store is a separate path: LoadConfigFile gives it its
 * file name but no entries, and later changes are written to that file, at once or when the last
 * hold is released. Switched-off entries stay in the file as comment words, which loading passes
 * over.
 */
#include "app/tests/AppTestSupport.h"

#include "app/ConfigFileText.h"
#include "app/XCmdLine.h"

#include "XBase/QelAssertCapture.h"

#include <filesystem>

namespace QelTest {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;
using QelHelp::Qel3dAppBase;

// Leading white space goes and a line break between words becomes one space, while other spacing
// is kept. A "//" drops just the word attached to it: alone it removes only itself, so "// /H:768"
// leaves /H:768 in force, and before a quote it removes the whole quoted word, spaces included.
TEST(ConfigFileTextTest, CleaningJoinsLinesAndDropsCommentWords)
{
    const struct
    {
        const char* text;
        const char* cleaned;
    } cases[] = {
        {"/W:1024\r\n/H:768\r\n", "/W:1024 /H:768 "},
        {"\r\n\t/W:1", "/W:1"},
        {"/W:1024\r\n// /H:768", "/W:1024  /H:768"},
        {"///H:768 /W:1", " /W:1"},
        {"//\"/CONFIG:a b\" /FS", " /FS"},
        {"a  b", "a  b"},
        {"\"/URL:http://host/x\" /W:1", "\"/URL:http://host/x\" /W:1"},  // "//" inside quotes stays
    };
    for (const auto& c : cases) EXPECT_EQ(CleanConfigText(c.text), c.cleaned) << c.text;
}

// Options not given keep 800, 600 and 60. Log names are matched by case, so "warn" selects nothing
// and the mask becomes 0. The refresh rate is kept in eight bits: 300 - 256 = 44.
TEST_F(AppTest, CommandLineOptionsSetTheDisplayMembersAndTheLogMask)
{
    const struct
    {
        const char* text;
        uint32_t uWidth;
        uint32_t uHeight;
        uint32_t uLogMask;
        uint8_t uRefresh;
    } cases[] = {
        {"/W:1024 /H:768 \"/LOG:WARN\"", 1024, 768, 54, 60},
        {"/LOG:ALL", 800, 600, 63, 60},
        {"/LOG:ERROR", 800, 600, 20, 60},
        {"/LOG:warn", 800, 600, 0, 60},
        {"/w:1024 /h:768 /W", 0, 600, 63, 60},  // lower-case keys are not the engine's; "/W" alone is 0
        {"/REFRESH:75", 800, 600, 63, 75},
        {"/REFRESH:300", 800, 600, 63, 44},
    };
    for (const auto& c : cases) {
        // The mask is global, so a case without a log option would otherwise see what the previous
        // case set.
        SetLogMask(kLogMask_All);
        TestApp testApp;
        XCmdLine cmdLine;
        cmdLine.Split(c.text);
        testApp.ParseCommandLine(cmdLine);
        EXPECT_EQ(testApp.GetWidth(), c.uWidth) << c.text;
        EXPECT_EQ(testApp.GetHeight(), c.uHeight) << c.text;
        EXPECT_EQ(GetLogMask(), c.uLogMask) << c.text;
        const XDisplayMode mode = testApp.GetDisplayModeRecord();
        EXPECT_EQ(mode.nRefreshRate, c.uRefresh) << c.text;
        EXPECT_EQ(mode.nSecondRefreshRate, c.uRefresh) << c.text;
    }
}

TEST_F(AppTest, WindowFullScreenAndVsyncOptions)
{
    TestApp testApp;
    XCmdLine cmdLine;
    cmdLine.Split("/FS /VSYNC:0");
    testApp.ParseCommandLine(cmdLine);
    EXPECT_EQ(testApp.GetDisplayModeRecord().bFullScreen, 1);
    EXPECT_EQ(testApp.GetDisplayModeRecord().nVerticalSync, 0);
    // Parsed into the same application, so /WIN has to undo the earlier /FS and not merely match
    // the default.
    cmdLine.Split("/WIN");
    testApp.ParseCommandLine(cmdLine);
    EXPECT_EQ(testApp.GetDisplayModeRecord().bFullScreen, 0);
}

TEST_F(AppTest, ParsingSplitsEachWordAtItsFirstColon)
{
    TestApp testApp;
    XCmdLine cmdLine;
    cmdLine.Split("\"/CONFIG:root:/My Config.cfg\" /NOSOUND /X:");
    testApp.ParseCommandLine(cmdLine);
    // Later colons stay in the value, the quotes are gone but the space they protected remains,
    // and "/X:" gives the same empty value as a word with no colon.
    EXPECT_EQ(testApp.options, (Options{{"/CONFIG", "root:/My Config.cfg"}, {"/NOSOUND", ""}, {"/X", ""}}));
}

TEST_F(AppTest, AConfigFileAppliesItsWordsAndSkipsSwitchedOffOnes)
{
    const struct
    {
        const char* file;
        Options options;
    } cases[] = {
        {"/W:1024\r\n// /H:768\r\n", {{"/W", "1024"}, {"/H", "768"}}},
        {"/W:1024\r\n///H:768\r\n", {{"/W", "1024"}}},
        {"", {}},
        {"\"/URL:http://host/x y\"\n", {{"/URL", "http://host/x y"}}},
    };
    for (const auto& c : cases) {
        WriteHostFile("Default.cfg", c.file);
        // Options pile up in the application's list, so each file gets a fresh one.
        TestApp testApp;
        testApp.LoadConfigFile("Default.cfg");
        EXPECT_EQ(testApp.options, c.options) << c.file;
        // The store takes the file name even when the file is empty, so later changes know where
        // to go.
        EXPECT_STREQ(testApp.GetConfigStore().GetFile().CStr(), "Default.cfg");
    }
    TestApp testApp;
    testApp.LoadConfigFile("Missing.cfg");
    EXPECT_TRUE(testApp.options.empty());
}

TEST_F(AppTest, TheOptionStoreWritesItsEntriesInOrderAndReadsThemBack)
{
    {
        TestApp testApp;
        // Comes before the first change because it names the file the store writes to.
        testApp.LoadConfigFile("Options.cfg");
        EXPECT_EQ(testApp.SetOptionUnsigned("/W", 1280), S_OK);
        EXPECT_EQ(testApp.SetOptionInt("/H", 720), S_OK);
        EXPECT_EQ(testApp.SetOptionEmpty("/WIN"), S_OK);
        EXPECT_EQ(testApp.DisableOption("/WIN"), S_OK);
        // Each change has already reached the disk here. Switching an option off keeps its place
        // and puts one more slash before its key.
        EXPECT_EQ(ReadHostFile("Options.cfg"), "/W:1280\r\n/H:720\r\n//WIN\r\n");
        // Switching off an option that is already off, or one the store does not hold, answers 1
        // and not an error.
        EXPECT_EQ(testApp.DisableOption("/WIN"), 1);
        EXPECT_EQ(testApp.DisableOption("/FS"), 1);

        EXPECT_EQ(testApp.SetOption("/CONFIG", "root:/My Config.cfg"), S_OK);
        EXPECT_EQ(testApp.SetOptionFloat("/SCALE", 0.5f), S_OK);
        // A word containing a space is quoted as a whole, key included, so that it splits back
        // into one word.
        EXPECT_EQ(ReadHostFile("Options.cfg"),
                  "/W:1280\r\n/H:720\r\n//WIN\r\n\"/CONFIG:root:/My Config.cfg\"\r\n/SCALE:0.500000\r\n");
    }

    TestApp reader;
    reader.LoadConfigFile("Options.cfg");
    // /WIN is missing because "//WIN" reads back as a comment word.
    EXPECT_EQ(reader.options,
              (Options{{"/W", "1280"}, {"/H", "720"}, {"/CONFIG", "root:/My Config.cfg"}, {"/SCALE", "0.500000"}}));
    EXPECT_EQ(reader.GetConfigStore().GetCount(), 0u);  // loading never fills the store
}

// The key ends up with a single leading slash: one is added to "FS", and the marking slashes are
// taken off "//WIN" and "///H:100", which also sets disabled. The split is at the first colon.
TEST_F(AppTest, NewStoreEntriesAreParsedFromTheKeyText)
{
    const struct
    {
        const char* keyText;
        const char* key;
        const char* value;
        bool disabled;
    } cases[] = {
        {"/W", "/W", "", false},
        {"//WIN", "/WIN", "", true},
        {"///H:100", "/H", "100", true},
        {"\"/LOG\"", "/LOG", "", false},
        {"/CONFIG:root:/x.cfg", "/CONFIG", "root:/x.cfg", false},
        {"FS", "/FS", "", false},
    };
    for (const auto& c : cases) {
        const QelConfigEntry entry = QelConfigEntry::Parse(c.keyText);
        EXPECT_STREQ(entry.key.CStr(), c.key) << c.keyText;
        EXPECT_STREQ(entry.value.CStr(), c.value) << c.keyText;
        EXPECT_EQ(entry.disabled, c.disabled) << c.keyText;
    }
}

TEST_F(AppTest, TheStoreKeepsNineteenOptionsAndAWriteFailureIsAnswered)
{
    {
        TestApp testApp;
        testApp.LoadConfigFile("Many.cfg");
        // Keys /K0 to /K18 fill the store. The limit asserted below allows an entry while the
        // count is under kMaxConfigLines - 1, so the twentieth key, with 19 in use, is refused.
        for (int i = 0; i < 19; ++i) EXPECT_EQ(testApp.SetOptionInt(("/K" + std::to_string(i)).c_str(), i), S_OK);
        QelAssertCapture capture;
        EXPECT_EQ(testApp.SetOptionInt("/K19", 19), E_OUTOFMEMORY) << "the key that did not fit is answered";
        EXPECT_TRUE(capture.Saw("m_uNumUsedLines < kMaxConfigLines-1"));
        EXPECT_EQ(testApp.GetConfigStore().GetCount(), 19u);
        const std::string text = ReadHostFile("Many.cfg");
        EXPECT_NE(text.find("/K18:18\r\n"), std::string::npos);
        EXPECT_EQ(text.find("/K19"), std::string::npos);
    }

    TestApp unwritable;
    unwritable.LoadConfigFile("NoSuchFolder/Options.cfg");
    // The folder does not exist, so the write fails and the caller gets a negative HRESULT.
    EXPECT_LT(unwritable.SetOptionInt("/W", 1), 0);
}

// A held store writes the file once at the release; a write that cannot finish keeps the old file
// whole and answers the failure.
TEST_F(AppTest, HeldOptionChangesAreWrittenOnceAndAFailedWriteKeepsTheOldFile)
{
    TestApp testApp;
    testApp.LoadConfigFile("Held.cfg");
    ASSERT_EQ(testApp.SetOptionInt("/W", 800), S_OK);
    testApp.HoldOptionWrites();
    EXPECT_EQ(testApp.SetOptionInt("/W", 1920), S_OK);
    EXPECT_EQ(testApp.SetOptionInt("/H", 1080), S_OK);
    // Holds are counted. With two taken, the first release writes nothing and still answers S_OK;
    // the second writes all the changes together.
    testApp.HoldOptionWrites();
    EXPECT_EQ(testApp.DisableOption("/W"), S_OK);
    EXPECT_EQ(testApp.ReleaseOptionWrites(), S_OK);
    EXPECT_EQ(ReadHostFile("Held.cfg"), "/W:800\r\n") << "nothing is written while a hold is left";
    EXPECT_EQ(testApp.ReleaseOptionWrites(), S_OK);
    // Switching /W off kept its held value, so 1920 is written behind the mark, not the 800 from
    // before the hold.
    EXPECT_EQ(ReadHostFile("Held.cfg"), "//W:1920\r\n/H:1080\r\n");
    // New text goes to a file beside the real one first, and a finished write leaves none behind.
    EXPECT_FALSE(std::filesystem::exists("Held.cfg.tmp"));
    {
        QelAssertCapture capture;
        // A release without a hold is refused, so the count cannot drop below zero.
        EXPECT_EQ(testApp.ReleaseOptionWrites(), E_FAIL);
        EXPECT_TRUE(capture.Saw("m_uOptionHolds > 0"));
    }

    // The file beside it cannot be made: the old file stays as it was.
    std::filesystem::create_directory("Held.cfg.tmp");
    // A directory now has the temporary file's name, so the write fails before Held.cfg is
    // touched.
    EXPECT_LT(testApp.SetOptionInt("/H", 720), 0);
    EXPECT_EQ(ReadHostFile("Held.cfg"), "//W:1920\r\n/H:1080\r\n");
}

}  // namespace
}  // namespace QelTest
