// The main function's start-up checks: the driver's framebuffer objects and shader limits (through
// a table of GL functions that answers as the test says), and the single-instance lock's tries.
#include "Grubs/Game/GameMain.h"

#include "port/gl/GlFunctions.h"
#include "port/win32/SingleInstance.h"
#include "port/window/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One message box as the recorder received it, kept so that a test can check both strings after
// the call.
struct Box
{
    std::string caption;
    std::string text;
};

std::vector<Box> g_Boxes;
std::string g_Extensions;
// When false, AnswerProcAddress returns null for every name, which stands for a driver without the
// limit query.
bool g_bHasProgramQuery = true;
// The answers of glGetProgramivARB, vertex then fragment, in the order of the limit names below.
std::vector<GLint> g_VertexLimits;
std::vector<GLint> g_FragmentLimits;

// A name's position here is its index into both limit vectors, so the two orders must stay the
// same. For example, 0x880D at index 3 is answered with 0 for vertex and 19 for fragment after
// SetUp.
constexpr GLenum kLimitNames[] = {0x88A1, 0x880B, 0x880C, 0x880D, 0x88A5, 0x88A9, 0x88AD};

void RecordBox(const std::string& caption, const std::string& text)
{
    g_Boxes.push_back({caption, text});
}

const GLubyte* AnswerString(GLenum eName)
{
    // The pointer leads into g_Extensions' own buffer, so it holds only until that string is next
    // changed.
    return eName == GL_EXTENSIONS ? reinterpret_cast<const GLubyte*>(g_Extensions.c_str()) : nullptr;
}

void AnswerProgramLimit(GLenum eTarget, GLenum eName, GLint* pnValue)
{
    const std::vector<GLint>& limits = eTarget == 0x8620 ? g_VertexLimits : g_FragmentLimits;
    // An unlisted name, a vector that is too short or a negative entry leaves *pnValue untouched,
    // so the caller keeps whatever it put there.
    for (size_t i = 0; i < std::size(kLimitNames); ++i)
        if (kLimitNames[i] == eName && i < limits.size() && limits[i] >= 0) *pnValue = limits[i];
}

port::PROC AnswerProcAddress(const char* pszName)
{
    if (g_bHasProgramQuery && std::string(pszName) == "glGetProgramivARB")
        return reinterpret_cast<port::PROC>(&AnswerProgramLimit);
    return nullptr;
}

// Puts the fake GL table and the box recorder in place, and runs each test in its own temporary
// working folder, because the shader report is written under the bare name OglInfo.txt.
class DriverCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starting from a copy of the driver's table leaves the entries that are not replaced as
        // they were.
        table = port::gl::DriverGlFunctions();
        table.glGetString = &AnswerString;
        table.wglGetProcAddress = &AnswerProcAddress;
        m_pPrevious = port::gl::SetGlFunctions(&table);
        m_pfnPreviousBox = port::SetMessageBoxRecorder(&RecordBox);
        g_Boxes.clear();
        g_bHasProgramQuery = true;
        // These equal the bracketed requirements in the report expected below, so each test starts
        // on the lowest passing values and a drop from 19 to 18 is enough to fail.
        g_VertexLimits = {105, 0, 0, 0, 7, 92, 9};
        g_FragmentLimits = {750, 750, 22, 19, 22, 88, 9};
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/salvo-driver-XXXXXX";
        folder = mkdtemp(pattern);
        getcwd(previousFolder, sizeof previousFolder);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        // Both variables outrank LANG in the usual locale order, so they are cleared to let LANG
        // alone choose the language.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_GB.UTF-8", 1);
    }

    void TearDown() override
    {
        // Leaves the temporary folder before it is deleted, so the process does not stay in a
        // removed working directory.
        chdir(previousFolder);
        std::system(("rm -rf " + folder).c_str());
        port::SetMessageBoxRecorder(m_pfnPreviousBox);
        port::gl::SetGlFunctions(m_pPrevious);
        unsetenv("LANG");
    }

    static std::string ReadReport()
    {
        std::ifstream file("OglInfo.txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // A member and not a local of SetUp, since SetGlFunctions is given its address and the test
    // body runs after SetUp returns.
    port::gl::GlFunctions table{};
    std::string folder;
    char previousFolder[4096] = {};

private:
    const port::gl::GlFunctions* m_pPrevious = nullptr;
    port::MessageBoxRecorder m_pfnPreviousBox = nullptr;
};

TEST_F(DriverCheckTest, FramebufferObjectsAreFoundAsWholeNamesAndTheirAbsenceIsShownInTheSystemLanguage)
{
    // A null caption means that no box may appear. In the third row both names merely begin with
    // an accepted name, so a plain substring search would pass it wrongly.
    const struct
    {
        const char* extensions;
        const char* lang;
        HRESULT result;
        const char* caption;
    } cases[] = {
        {"GL_ARB_multitexture GL_EXT_framebuffer_object", "en_GB.UTF-8", S_OK, nullptr},
        {"GL_ARB_framebuffer_object", "en_GB.UTF-8", S_OK, nullptr},
        {"GL_ARB_framebuffer_object_sRGB GL_EXT_framebuffer_objects", "en_GB.UTF-8", E_FAIL,
         "OpenGL extension support missing"},
        {"", "de_DE.UTF-8", E_FAIL, "OpenGL-Erweiterung\u00a0unterstützen\u00a0fehlen"},
        {"", "pl_PL.UTF-8", E_FAIL, "OpenGL extension support missing"},  // Polish is not in this box
        {"", "ja_JP.UTF-8", E_FAIL, "欠落しているOpenGL拡張のサポート"},
    };
    for (const auto& c : cases) {
        g_Boxes.clear();
        g_Extensions = c.extensions;
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(CheckFramebufferObjects(), c.result) << c.extensions;
        ASSERT_EQ(g_Boxes.size(), c.caption ? 1u : 0u) << c.extensions;
        if (c.caption) {
            EXPECT_EQ(g_Boxes[0].caption, c.caption);
        }
    }
    // Reads the box left by the last row, so that row has to be a failing one. The extension name
    // stays untranslated inside the Japanese text.
    EXPECT_NE(g_Boxes[0].text.find("\"GL_ARB_framebuffer_object\""), std::string::npos);
}

TEST_F(DriverCheckTest, TheFrenchExtensionTextKeepsItsNoBreakSpaces)
{
    setenv("LANG", "fr_FR.UTF-8", 1);
    g_Extensions = "";
    CheckFramebufferObjects();
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_NE(g_Boxes[0].text.find("\u00a0"), std::string::npos);
}

TEST_F(DriverCheckTest, EnoughShaderLimitsPassAndLowOnesWriteTheReportAndWarn)
{
    EXPECT_EQ(CheckShaderLimits(), S_OK) << "zero vertex ALU, texture and indirection limits are enough";
    EXPECT_TRUE(g_Boxes.empty());
    EXPECT_EQ(access("OglInfo.txt", F_OK), -1);

    // Index 3 is the fragment entry reported as "Max Tex Indirections 18(19)", the only one below
    // its requirement.
    g_FragmentLimits[3] = 18;
    setenv("LANG", "pl_PL.UTF-8", 1);
    EXPECT_EQ(CheckShaderLimits(), E_FAIL);
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0].caption, "Brak obsługi shadera OpenGL");
    // The report stays English although the box is Polish, and it lists all limits, not just the
    // one that failed.
    EXPECT_EQ(ReadReport(),
              "OpenGL information (requirements in brackets)\n\tVertex Shaders:\n"
              "\t\tMax Instructions 105(105)\n\t\tMax ALU Instructions 0(0)\n\t\tMax Tex Instructions 0(0)\n"
              "\t\tMax Tex Indirections 0(0)\n\t\tMax Temporaries 7(7)\n\t\tMax Parameters 92(92)\n"
              "\t\tMax Attributes 9(9)\n\tFragment Shaders:\n"
              "\t\tMax Instructions 750(750)\n\t\tMax ALU Instructions 750(750)\n\t\tMax Tex Instructions 22(22)\n"
              "\t\tMax Tex Indirections 18(19)\n\t\tMax Temporaries 22(22)\n\t\tMax Parameters 88(88)\n"
              "\t\tMax Attributes 9(9)\n");

    // The Polish box from the step before must go first, or the emptiness check below would fail.
    g_Boxes.clear();
    g_bHasProgramQuery = false;
    EXPECT_EQ(CheckShaderLimits(), E_FAIL);
    EXPECT_TRUE(g_Boxes.empty()) << "no query: no box";
}

// Keeps the lock files in a temporary folder through QEL_RUNTIME_DIR and swaps the sleep for a
// recorder, so the retries take no real time and a test can end the "first copy" between two
// tries.
class SingleInstanceRetryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/salvo-single-XXXXXX";
        folder = mkdtemp(pattern);
        setenv("QEL_RUNTIME_DIR", folder.c_str(), 1);
        m_pfnPreviousBox = port::SetMessageBoxRecorder(&RecordBox);
        m_pfnPreviousSleep = SetSingleInstanceSleep(&RecordSleep);
        g_Boxes.clear();
        s_Sleeps.clear();
        // Zero means the lock is never released during a wait, because the count compared with it
        // is at least 1.
        s_uReleaseAt = 0;
    }

    void TearDown() override
    {
        SetSingleInstanceSleep(m_pfnPreviousSleep);
        port::SetMessageBoxRecorder(m_pfnPreviousBox);
        // The locks belong to this process, so they are dropped here to keep them from reaching
        // the next test.
        port::ReleaseSingleInstances();
        unsetenv("QEL_RUNTIME_DIR");
        std::system(("rm -rf " + folder).c_str());
    }

    // Another copy's lock on this run folder, held by this process.
    void HoldTheLock() const
    {
        ASSERT_EQ(port::TryTakeSingleInstance(port::SingleInstanceLockPath("Salvo", folder, ".")).result,
                  port::SingleInstanceResult::kTaken);
    }

    static void RecordSleep(uint32_t uMilliseconds)
    {
        s_Sleeps.push_back(uMilliseconds);
        if (s_Sleeps.size() == s_uReleaseAt) port::ReleaseSingleInstances();
    }

    static inline std::vector<uint32_t> s_Sleeps;
    static inline size_t s_uReleaseAt = 0;
    std::string folder;

private:
    port::MessageBoxRecorder m_pfnPreviousBox = nullptr;
    SingleInstanceSleep m_pfnPreviousSleep = nullptr;
};

TEST_F(SingleInstanceRetryTest, ASecondCopyGivesUpAfterFiveTriesASecondApart)
{
    HoldTheLock();
    EXPECT_FALSE(TakeSingleInstance());
    // Parentheses matter here: this is five elements of 1000, while braces would give the two
    // elements 5 and 1000.
    EXPECT_EQ(s_Sleeps, std::vector<uint32_t>(5, 1000));
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0].caption, "Error");
    EXPECT_EQ(g_Boxes[0].text, "Salvo is already running.");
}

TEST_F(SingleInstanceRetryTest, TheSecondCopyStartsWhenTheFirstEndsDuringItsTries)
{
    HoldTheLock();
    // The second recorded wait drops the lock, so the try after it succeeds: two waits and no box.
    s_uReleaseAt = 2;
    EXPECT_TRUE(TakeSingleInstance());
    EXPECT_EQ(s_Sleeps.size(), 2u);
    EXPECT_TRUE(g_Boxes.empty());
}

TEST_F(SingleInstanceRetryTest, ALockThatCannotBeMadeIsNotReportedAsARunningCopy)
{
    // The runtime folder is made to name a regular file, so no lock file can be created inside it.
    // That is a failure and not a held lock, hence no waits.
    setenv("QEL_RUNTIME_DIR", (folder + "/not-a-folder").c_str(), 1);
    std::ofstream(folder + "/not-a-folder") << "file";
    EXPECT_FALSE(TakeSingleInstance());
    EXPECT_TRUE(s_Sleeps.empty());
    ASSERT_EQ(g_Boxes.size(), 1u);
    // rfind with position 0 tests for a prefix, leaving the reason after the colon unchecked.
    EXPECT_EQ(g_Boxes[0].text.rfind("Salvo could not take its single-instance lock: ", 0), 0u);
}

}  // namespace
