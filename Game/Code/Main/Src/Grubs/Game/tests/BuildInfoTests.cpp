// The build information texts, the crash comment and the helpers' singleton.
#include "Grubs/Game/BuildInfo.h"
#include "Grubs/Game/Spurious.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name is taken from right after the colon, so a space there stays part of it. It is cut to 31
// characters: with the leading space that leaves 30 of the 40 letters, without it 31.
TEST(BuildInfoTest, TheTextsKeysGiveTheirValuesAndAMissingKeyLeavesItsValue)
{
    const std::string longName(40, 'n');
    const struct
    {
        std::string text;
        float version;
        std::string name;
        int32_t changelist;
    } cases[] = {
        {"", 0.0f, "MS#1", 0},
        {"Version: 1.5\r\nName: Harbour\r\nChangelist 812\r\n", 1.5f, " Harbour", 812},
        {"Name: Dock\nVersion:2", 2.0f, " Dock", 0},
        {"Changelist 7", 0.0f, "MS#1", 7},
        {"Name: " + longName + "\r\n", 0.0f, " " + longName.substr(0, 30), 0},
        {"Name:" + longName, 0.0f, longName.substr(0, 31), 0},  // no line end: cut at the buffer
        {"Name:End", 0.0f, "End", 0},
    };
    for (const auto& c : cases) {
        // A new record for each case, so that a key missing from the text shows the default and
        // not the value of the case before.
        BuildInfo info;
        ParseBuildInfoText(c.text.data(), c.text.size(), info);
        EXPECT_EQ(info.m_Version, c.version) << c.text;
        EXPECT_EQ(std::string(info.m_Name), c.name) << c.text;
        EXPECT_EQ(info.m_Changelist, c.changelist) << c.text;
    }
}

TEST(BuildInfoTest, TheStoreBuildNumberIsTheWholeTextAsANumber)
{
    EXPECT_EQ(ParseStoreBuildNumber("1234", 4), 1234);
    EXPECT_EQ(ParseStoreBuildNumber("1234", 2), 12) << "only the bytes given";
    EXPECT_EQ(ParseStoreBuildNumber("build", 5), 0);
}

TEST(BuildInfoTest, TheCrashCommentKeeps127Characters)
{
    const std::string summary(200, 'r');
    SetCrashComment(summary.c_str());
    EXPECT_EQ(std::string(GetCrashComment()), summary.substr(0, 127));
    // The shorter text must replace the long one completely, with nothing of the 127 characters
    // left behind it.
    SetCrashComment("no renderer options");
    EXPECT_STREQ(GetCrashComment(), "no renderer options");
}

TEST(SpuriousTest, ASecondTeardownIsReportedAndLeavesThePointerEmpty)
{
    QelAssertCapture capture;
    Spurious::Create();
    EXPECT_NE(Spurious::GetInstance(), nullptr);
    // A second Create is reported, and a single Destroy is still enough to empty the pointer. The
    // pointer is shared by the whole program, so the test also has to end with it empty.
    Spurious::Create();
    EXPECT_TRUE(capture.Saw("c_pTheInstance == 0"));
    Spurious::Destroy();
    EXPECT_EQ(Spurious::GetInstance(), nullptr);
    capture.Clear();
    Spurious::Destroy();
    EXPECT_TRUE(capture.Saw("c_pTheInstance != 0"));
    EXPECT_EQ(Spurious::GetInstance(), nullptr);
}

}  // namespace
