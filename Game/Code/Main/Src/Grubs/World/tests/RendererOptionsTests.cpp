// The renderer options: the card lookup over small trees of known cards with the driver's texts
// and the desktop given, and detection end to end through a driver table that answers as the test
// says and a settings file on a scripts drive of the test's own.
#include "Grubs/World/RendererOptions.h"

#include "Grubs/tests/EquipDataTestSupport.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "port/gl/GlFunctions.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using GFXRendererOptions::RendererOptions;

// Both constants feed the default arguments of Apply and the driver answers of the detection test,
// and Card quotes kCard inside the tree. The lookup compares the texts exactly, so a change of one
// character here has to reach the literal "Mesa" in the trees below as well.
constexpr const char* kVendor = "Mesa";
constexpr const char* kCard = "llvmpipe (LLVM 15.0.6, 256 bits)";

class RendererOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pool reference is taken before a test parses its first tree, and TearDown gives it
        // back. The failure list outlives a single test, so it is emptied at both ends and the
        // counts below start from zero.
        QelScript::Datum::AddPoolRef();
        QelScript::ClearFailures();
    }
    void TearDown() override
    {
        // Optional children are looked for, never asked for: no check fires.
        EXPECT_EQ(asserts.Count(), 0u);
        QelScript::ClearFailures();
        QelScript::Datum::ReleasePoolRef();
    }

    // The options after the lookup of the card in the tree, on a desktop of the size given.
    static RendererOptions Apply(const std::string& tree, int32_t nDesktopWidth = 1920, int32_t nDesktopHeight = 1080,
                                 const char* pszVendor = kVendor, const char* pszCard = kCard)
    {
        RendererOptions options;
        // The driver's texts and the desktop size have to be in place before ApplyCardSettings,
        // which matches the entries against the texts and picks a resolution by the desktop's
        // aspect.
        options.TakeSystem({pszVendor, pszCard, nDesktopWidth, nDesktopHeight});
        const QelPtr<QelScript::Datum> pTree = QelScript::Datum::Parse(tree.data(), static_cast<uint32_t>(tree.size()), "test");
        EXPECT_TRUE(pTree) << tree;
        options.ApplyCardSettings(pTree);
        return options;
    }

    // A tree with one Mesa card entry of the body given.
    static std::string Card(const std::string& body)
    {
        // The vendor name sits on the outer node and the card name inside the entry. With the body
        // "VSYNC = 0;" the result is Cards { MesaVendor = "Mesa" { Soft { CardName = "llvmpipe
        // (LLVM 15.0.6, 256 bits)"; VSYNC = 0; } } }.
        return std::string("Cards { MesaVendor = \"Mesa\" { Soft { CardName = \"") + kCard + "\"; " + body + " } } }";
    }

    // The text ends in a space so that several blocks can be joined with + in the order the lookup
    // should meet them. The four numbers are written as given, so cases can pass an aspect of 16:0
    // or a width that is too large.
    static std::string Resolution(int nAspectX, int nAspectY, int nWidth, int nHeight)
    {
        return "Resolution { Aspect { X = " + std::to_string(nAspectX) + "; Y = " + std::to_string(nAspectY) +
               "; } Size { X = " + std::to_string(nWidth) + "; Y = " + std::to_string(nHeight) + "; } } ";
    }

    // It captures for the whole life of the fixture and is counted in TearDown, so each test here
    // also claims that no assertion fired, without saying so itself.
    QelAssertCapture asserts;

    // Copies the options into standard strings, in their stored order, so that a test can compare
    // the whole list with one EXPECT_EQ.
    static std::vector<std::string> Options(const RendererOptions& options)
    {
        std::vector<std::string> texts;
        for (const XString& option : options.GetCompilerOptions()) texts.emplace_back(option.CStr());
        return texts;
    }
};

TEST_F(RendererOptionsTest, BeforeDetectionTheDefaultsStandAndWithoutAMatchTheDesktopSizeFullScreen)
{
    // Nothing has been applied to this object, so the values below are those of construction
    // alone. Note that it is windowed at 1024 by 768, while a lookup without a match goes full
    // screen at the desktop size.
    const RendererOptions fresh;
    const XDisplayMode& display = fresh.GetDisplay();
    EXPECT_EQ(display.nWidth, 1024);
    EXPECT_EQ(display.nHeight, 768);
    EXPECT_EQ(display.nRefreshRate, 60);
    EXPECT_EQ(display.nSecondRefreshRate, 60);
    EXPECT_EQ(display.nFirstBitCount, 24);
    EXPECT_EQ(display.nSecondBitCount, 32);
    EXPECT_EQ(display.nVerticalSync, 1);
    EXPECT_EQ(display.bFullScreen, 0);
    EXPECT_EQ(display.bOption1, 0);
    EXPECT_EQ(display.bOption2, 0);
    EXPECT_TRUE(fresh.IsAntiAliasingOn());
    EXPECT_FALSE(fresh.IsCardFound());
    EXPECT_EQ(fresh.GetShadowQuality(), 2);
    EXPECT_TRUE(fresh.IsAmbientOcclusionOn());

    // A vendor or card that differs in case only is another one; a desktop that answers 0 keeps
    // that side's default.
    const std::string tree = Card(Resolution(16, 9, 1280, 720) + "VSYNC = 0; AntiAlias = Off;");
    // The tree holds 1280 by 720, VSYNC 0 and AntiAlias Off, each different from what is expected
    // here. A single value leaking out of the unmatched entry would therefore show.
    for (const char* pszVendor : {"mesa", "Intel"}) {
        const RendererOptions options = Apply(tree, 1920, 1080, pszVendor);
        EXPECT_FALSE(options.IsCardFound()) << pszVendor;
        EXPECT_EQ(options.GetWidth(), 1920);
        EXPECT_EQ(options.GetHeight(), 1080);
        EXPECT_TRUE(options.IsFullScreen());
        EXPECT_EQ(options.GetVerticalSync(), 1);
        EXPECT_TRUE(options.IsAntiAliasingOn());
    }
    // Here the vendor matches and only the card's case differs, so the card comparison is tested
    // by itself.
    EXPECT_FALSE(Apply(tree, 1920, 1080, kVendor, "LLVMPIPE (LLVM 15.0.6, 256 bits)").IsCardFound());
    const RendererOptions noDesktop = Apply(tree, 0, 0, "Intel");
    EXPECT_EQ(noDesktop.GetWidth(), 1024);
    EXPECT_EQ(noDesktop.GetHeight(), 768);
}

TEST_F(RendererOptionsTest, TheSizeIsTheFirstResolutionForTheDesktopsAspectThenTheDefaultThenTheDesktop)
{
    // bReported says whether the lookup must record a script failure. An aspect that does not fit,
    // or one with Y 0, is passed over silently, while a size that is malformed or out of range is
    // reported.
    const struct
    {
        const char* what;
        std::string body;
        int32_t nDesktopWidth, nDesktopHeight;
        int32_t nWidth, nHeight;
        bool bReported;
    } cases[] = {
        {"16:9 entry", Resolution(4, 3, 1024, 768) + Resolution(16, 9, 1280, 720) + Resolution(16, 9, 1600, 900),
         1920, 1080, 1280, 720, false},
        {"4:3 entries and a default", Resolution(4, 3, 1024, 768) + "Default { Size { X = 800; Y = 600; } }", 1920, 1080,
         800, 600, false},
        {"4:3 entries only", Resolution(4, 3, 1024, 768), 1920, 1080, 1920, 1080, false},
        {"4:3 desktop", Resolution(16, 9, 1280, 720) + Resolution(4, 3, 1024, 768), 1600, 1200, 1024, 768, false},
        {"Aspect.Y 0", Resolution(16, 0, 1280, 720), 1920, 1080, 1920, 1080, false},
        {"16:10 is no 16:9", Resolution(16, 10, 1280, 800), 1920, 1080, 1920, 1080, false},
        {"names without case", "resolution { aspect { x = 16; y = 9; } size { x = 1366; y = 768; } }", 1920, 1080, 1366,
         768, false},
        {"malformed width", "Resolution { Aspect { X = 16; Y = 9; } Size { X = wide; Y = 720; } }", 1920, 1080, 1920, 1080,
         true},
        {"width beyond the largest", Resolution(16, 9, 16385, 720), 1920, 1080, 1920, 1080, true},
        {"height 0 in the default", "Default { Size { X = 800; Y = 0; } }", 1920, 1080, 1920, 1080, true},
        {"largest size", Resolution(16, 9, 16384, 9216), 1920, 1080, 16384, 9216, false},
    };
    // An aspect fits by ratio, not by size: a 1600 by 1200 desktop is 4:3 and takes the 1024 by
    // 768 entry. A bad size is dropped as a whole, so with the width "wide" the good height 720 is
    // not used either and the desktop's 1920 by 1080 stands. The largest width accepted is 16384;
    // 16385 is refused.
    for (const auto& c : cases) {
        // Failures add up across lookups, so without this a reported case would make the silent
        // ones after it fail.
        QelScript::ClearFailures();
        const RendererOptions options = Apply(Card(c.body), c.nDesktopWidth, c.nDesktopHeight);
        EXPECT_TRUE(options.IsCardFound()) << c.what;
        EXPECT_EQ(options.GetWidth(), c.nWidth) << c.what;
        EXPECT_EQ(options.GetHeight(), c.nHeight) << c.what;
        EXPECT_EQ(QelScript::GetFailureCount() != 0, c.bReported) << c.what;
    }
}

TEST_F(RendererOptionsTest, TheFirstMatchingCardEntrySetsVerticalSyncAntiAliasingAndSafeCompilerOptions)
{
    // Each entry carries its own VSYNC, so the result names the entry that was taken: 5 would mean
    // the vendor was ignored, 7 the card name, and 3 that a later match overrode the first. The
    // wanted entry matches only through its second card name, whose key is in lower case.
    const std::string tree = std::string("Cards {\n") +
                             "  Other = \"Intel\" { Soft { CardName = \"" + kCard + "\"; VSYNC = 5; } }\n"
                             "  MesaVendor = \"Mesa\" {\n"
                             "    Old { CardName = \"softpipe\"; VSYNC = 7; }\n"
                             "    Soft { CardName = \"llvmpipe\"; cardname = \"" + kCard + "\"; vsync = 0; AntiAlias = Off;\n"
                             "      CGCompilerOption = \"-DSHADOW_QUALITY=1\"; CGCompilerOption = \"-DFAST\";\n"
                             "      CGCompilerOption = \"-DAMBIENT_OCCLUSION=0\"; CGCompilerOption = \"-I/tmp\";\n"
                             "      CGCompilerOption = \"-DX=1 -o /tmp/x\"; }\n"
                             "    Again { CardName = \"" + kCard + "\"; VSYNC = 3; CGCompilerOption = \"-DLATE\"; }\n"
                             "  }\n"
                             "}\n";
    const RendererOptions options = Apply(tree);
    EXPECT_TRUE(options.IsCardFound());
    EXPECT_EQ(options.GetVerticalSync(), 0);
    EXPECT_FALSE(options.IsAntiAliasingOn());
    // The accepted options keep the order of the file, and an unsafe one is skipped without ending
    // the list: "-DAMBIENT_OCCLUSION=0" is still taken after it in the first entry, while "-DLATE"
    // from the second match is absent.
    EXPECT_EQ(Options(options), (std::vector<std::string>{"-DSHADOW_QUALITY=1", "-DFAST", "-DAMBIENT_OCCLUSION=0"}));
    // Shadow quality and ambient occlusion follow from the definitions in the accepted options:
    // "-DSHADOW_QUALITY=1" turns the default 2 into 1.
    EXPECT_EQ(options.GetShadowQuality(), 1);
    EXPECT_FALSE(options.IsAmbientOcclusionOn());
    // This one is an ASSERT because the next lines read failures 0 and 1 by index. The quotes in
    // the searched texts make sure that the whole option is reported, not just its beginning.
    ASSERT_EQ(QelScript::GetFailureCount(), 2u);
    EXPECT_NE(std::strstr(QelScript::GetFailure(0).CStr(), "'-I/tmp'"), nullptr);
    EXPECT_NE(std::strstr(QelScript::GetFailure(1).CStr(), "'-DX=1 -o /tmp/x'"), nullptr);

    // "AntiAlias" compares exactly: only "Off" switches it off.
    for (const char* pszValue : {"off", "OFF", "No", "0"})
        EXPECT_TRUE(Apply(Card(std::string("AntiAlias = ") + pszValue + ";")).IsAntiAliasingOn()) << pszValue;
    // A malformed vertical sync is reported and the value before stays.
    QelScript::ClearFailures();
    EXPECT_EQ(Apply(Card("VSYNC = often;")).GetVerticalSync(), 1);
    EXPECT_NE(QelScript::GetFailureCount(), 0u);
}

// A safe option is -D, a name that starts with a letter or underscore, and optionally = with a
// whole number that may carry a sign. So "-D_X9=-12" passes, while "-D9X" fails on its first name
// character, "-DX=" on the missing number and "-DX=1.5" on the point.
TEST_F(RendererOptionsTest, OnlyPlainDefinitionsAreSafeCompilerOptions)
{
    const struct
    {
        const char* option;
        bool bSafe;
    } cases[] = {
        {"-DSHADOW_QUALITY", true}, {"-DSHADOW_QUALITY=3", true}, {"-D_X9=-12", true}, {"-Dx=+4", true},
        {"-D", false},              {"-D9X", false},              {"-DX=", false},     {"-DX=1.5", false},
        {"-DX=a", false},           {"-DX Y", false},             {"-DX=1;", false},   {"-I/usr/include", false},
        {"-o", false},              {"", false},                  {"DX", false},       {"-dX", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RendererOptions::IsSafeCompilerOption(c.option), c.bSafe) << c.option;
    EXPECT_FALSE(RendererOptions::IsSafeCompilerOption(nullptr));
}

// The answers are globals because the table entry is a plain function pointer, which cannot carry
// state of its own. A test sets both before it calls Detect.
const char* g_pszVendorAnswer = nullptr;
const char* g_pszCardAnswer = nullptr;

// Stands in for glGetString. Names other than GL_VENDOR and GL_RENDERER get null, as do these two
// while their answer is unset.
const GLubyte* AnswerDriverText(GLenum eName)
{
    const char* pszText = eName == GL_VENDOR ? g_pszVendorAnswer : eName == GL_RENDERER ? g_pszCardAnswer : nullptr;
    return reinterpret_cast<const GLubyte*>(pszText);
}

TEST_F(RendererOptionsTest, DetectReadsTheDriversTextsAndTheShippedFormOfTheSettingsFile)
{
    // A local copy of the driver's table in which one entry is replaced, so the other functions
    // stay as they were.
    port::gl::GlFunctions table = port::gl::DriverGlFunctions();
    table.glGetString = &AnswerDriverText;
    // The table is a local of this test, so the previous one has to go back before the test
    // returns. The checks in between are EXPECTs, which let a failing test run on to that call.
    const port::gl::GlFunctions* pPrevious = port::gl::SetGlFunctions(&table);
    GrubsTest::ScriptsDriveScope scripts;
    // The size comes from a Default block, so the expected 800 by 600 does not depend on the
    // aspect of the desktop the test happens to run on.
    scripts.Write("Scripts/GFXRendererOptions.txt",
                  Card("Default { Size { X = 800; Y = 600; } } VSYNC = 0; CGCompilerOption = \"-DSHADOW_QUALITY=1\";"));

    g_pszVendorAnswer = kVendor;
    g_pszCardAnswer = kCard;
    RendererOptions options;
    EXPECT_TRUE(options.Detect());
    EXPECT_STREQ(options.GetVendor().CStr(), kVendor);
    EXPECT_STREQ(options.GetCardName().CStr(), kCard);
    EXPECT_EQ(options.GetWidth(), 800);
    EXPECT_EQ(options.GetHeight(), 600);
    EXPECT_TRUE(options.IsFullScreen());
    EXPECT_EQ(options.GetVerticalSync(), 0);
    EXPECT_EQ(Options(options), (std::vector<std::string>{"-DSHADOW_QUALITY=1"}));

    // A driver without answers gives empty texts, which match no card.
    g_pszVendorAnswer = nullptr;
    g_pszCardAnswer = nullptr;
    // A fresh object, so nothing from the first detection can linger. The file is still there with
    // VSYNC = 0, and the 1 expected below shows that its entry was not applied.
    RendererOptions unknown;
    EXPECT_FALSE(unknown.Detect());
    EXPECT_STREQ(unknown.GetVendor().CStr(), "");
    EXPECT_STREQ(unknown.GetCardName().CStr(), "");
    EXPECT_EQ(unknown.GetVerticalSync(), 1);

    // Without the file the defaults stay (the loader reports the missing file).
    scripts.Remove("Scripts/GFXRendererOptions.txt");
    // The driver answers again, which leaves the missing file as the only reason for Detect to
    // return false.
    g_pszVendorAnswer = kVendor;
    g_pszCardAnswer = kCard;
    RendererOptions withoutFile;
    EXPECT_FALSE(withoutFile.Detect());
    EXPECT_TRUE(withoutFile.IsAntiAliasingOn());
    port::gl::SetGlFunctions(pPrevious);
}

}  // namespace
