/*
 * Checks both ways of filling a command line, splitting one text and taking words that are already
 * separate, and what a read past the last word gives.
 */
#include "app/XCmdLine.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Words(const XCmdLine& cmdLine)
{
    std::vector<std::string> words;
    for (uint32_t i = 0; i < cmdLine.GetArgCount(); ++i) words.push_back(cmdLine.GetArg(i).CStr());
    return words;
}

TEST(XCmdLineTest, SplitsAtWhiteSpaceAndKeepsQuotedRunsWhole)
{
    // A quote opens a run only at the start of a word, so x"y z" splits at its blank and keeps
    // both quotes. An empty quoted run yields no word, and a run without a closing quote reaches
    // to the end of the text.
    const struct
    {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {" \t\r\n ", {}},
        {"/W:1024 /H:768 \"/LOG:WARN\"", {"/W:1024", "/H:768", "/LOG:WARN"}},
        {"\"/CONFIG:root:/My Files/a.cfg\" /FS", {"/CONFIG:root:/My Files/a.cfg", "/FS"}},
        {"/CONFIG:root:/My Files/a.cfg", {"/CONFIG:root:/My", "Files/a.cfg"}},
        {"a \"\" b", {"a", "b"}},
        {"\"unterminated run", {"unterminated run"}},
        {"x\"y z\"", {"x\"y", "z\""}},
    };
    // One object takes all the texts in turn, so each Split must also discard the words before it.
    XCmdLine cmdLine;
    for (const auto& c : cases) {
        cmdLine.Split(c.text);
        EXPECT_EQ(Words(cmdLine), c.words) << c.text;
    }
}

// The host hands main its words already split: they are kept as they are, blanks included.
TEST(XCmdLineTest, SetArgsKeepsTheHostsWordsAsTheyStand)
{
    // The null entry becomes an empty word, which keeps the later indices in step with the host's.
    const char* const args[] = {"/CONFIG:root:/My Files/a.cfg", nullptr, "\"quoted\""};
    XCmdLine cmdLine;
    cmdLine.Split("old words");
    cmdLine.SetArgs(3, args);
    EXPECT_EQ(Words(cmdLine), (std::vector<std::string>{"/CONFIG:root:/My Files/a.cfg", "", "\"quoted\""}));
    cmdLine.SetArgs(0, nullptr);
    EXPECT_EQ(cmdLine.GetArgCount(), 0u);

    QelAssertCapture capture;
    EXPECT_STREQ(cmdLine.GetArg(0).CStr(), "");
    EXPECT_TRUE(capture.Saw("uIndex < m_pImpl->m_Args.size()"));
}

}  // namespace
