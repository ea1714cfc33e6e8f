// The random commentary lines: keys by comment id and variant, drawn from the logical stream.

#include "Grubs/tests/GuiTextTestSupport.h"

#include "Grubs/Hud/HudRandComment.h"

#include "app/TaskManager.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives each test its own task manager, in a logical update and with a fixed seed, so that draws
// are permitted and come out the same on every run.
class HudRandCommentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        tasks->SeedLogicalRandom(99);
    }
    void TearDown() override { tasks = nullptr; }

    QelPtr<TaskManager> tasks;
};

// The table holds five lines for the prefix while id 16 has four variants, so "Five" would show up
// if a draw went past the id's own count.
TEST_F(HudRandCommentTest, AnIdYieldsOnlyItsOwnVariants)
{
    const GrubsTest::ScopedTextTable table({{"Com.WeaponsCrateDrop.1", "One"},
                                            {"Com.WeaponsCrateDrop.2", "Two"},
                                            {"Com.WeaponsCrateDrop.3", "Three"},
                                            {"Com.WeaponsCrateDrop.4", "Four"},
                                            {"Com.WeaponsCrateDrop.5", "Five"}});
    std::set<std::string> texts;
    // With 200 draws over four variants, a line that can be drawn is practically certain to
    // appear, and the fixed seed makes the result repeatable.
    for (int i = 0; i < 200; ++i) {
        XString text;
        texts.insert(HudRandComment::GetText(text, 16).CStr());
    }
    EXPECT_EQ(texts, (std::set<std::string>{"One", "Two", "Three", "Four"}));
}

TEST_F(HudRandCommentTest, KeysJoinThePrefixAndTheVariantAndBadIdsOrChoicesGiveNothing)
{
    // The choice counts from 0 and the key's number from 1, so choice 2 ends in ".3". The prefix
    // belongs to the id: 22 starts with "Comm." where 20 starts with "Com.".
    EXPECT_STREQ(HudRandComment::GetKey(20, 2).CStr(), "Com.TurnStart.3");
    EXPECT_STREQ(HudRandComment::GetKey(22, 0).CStr(), "Comm.Ability.Thief.1");
    EXPECT_STREQ(HudRandComment::GetKey(0, 16).CStr(), "Com.LandDeath.17");
    QelAssertCapture capture;
    EXPECT_STREQ(HudRandComment::GetKey(20, 10).CStr(), "");
    EXPECT_TRUE(capture.Saw("uStrChoice < kuNumStrings[uID]"));
    // The string starts out filled, so an empty answer for id 24 cannot be mistaken for a string
    // nobody touched.
    XString text("stale");
    EXPECT_STREQ(HudRandComment::GetText(text, 24).CStr(), "");
    EXPECT_TRUE(capture.Saw("uID < kNumComments"));
    // A key the table lacks gives the empty text, with no report.
    const size_t uReports = capture.Count();
    const GrubsTest::ScopedTextTable table({{"Other", "x"}});
    EXPECT_STREQ(HudRandComment::GetText(text, 20).CStr(), "");
    EXPECT_EQ(capture.Count(), uReports);
}

// ChooseKey and GetText must take the same draws from the stream. If one of them drew an extra
// number, the two lists would drift apart after the first entry.
TEST_F(HudRandCommentTest, AChosenKeyIsTheVariantTheTextWouldHaveBeen)
{
    const GrubsTest::ScopedTextTable table({{"Comm.Ability.Thief.1", "Line 1"},
                                            {"Comm.Ability.Thief.2", "Line 2"},
                                            {"Comm.Ability.Thief.3", "Line 3"},
                                            {"Comm.Ability.Thief.4", "Line 4"}});
    std::vector<std::string> keys, texts;
    for (int i = 0; i < 20; ++i) keys.emplace_back(HudRandComment::ChooseKey(22).CStr());
    // Seeding again with the fixture's 99 rewinds the stream, so text i comes from the same draw
    // as key i.
    tasks->SeedLogicalRandom(99);
    for (int i = 0; i < 20; ++i) {
        XString text;
        texts.emplace_back(HudRandComment::GetText(text, 22).CStr());
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ("Line " + keys[i].substr(std::strlen("Comm.Ability.Thief.")), texts[i]) << i;
    // All four variants have to occur in the 20 draws, or the comparison above would leave some of
    // them untested.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 4u);
    QelAssertCapture capture;
    EXPECT_STREQ(HudRandComment::ChooseKey(24).CStr(), "");
    EXPECT_TRUE(capture.Saw("uID < kNumComments"));
}

TEST_F(HudRandCommentTest, DrawingOutsideALogicalUpdateIsReported)
{
    // Replaces the logical type from SetUp with 0. Only the presence of a report is checked, not
    // how many a draw makes.
    tasks->SetUpdateType(0);
    QelAssertCapture capture;
    XString text;
    HudRandComment::GetText(text, 3);
    EXPECT_GE(capture.Count(), 1u);
}

}  // namespace
