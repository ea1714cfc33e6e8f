// A developer start's level file read into the choices of a match.

#include "Grubs/Match/MatchChoices.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wraps a few lines of level text in a Level block, parses it and hands the datum to
// MatchChoices::Read.
class MatchChoicesReadTest : public ::testing::Test
{
protected:
    // The pool reference is held around the whole test, so every datum parsed in it is created and
    // released while the pool is there.
    void SetUp() override { QelScript::Datum::AddPoolRef(); }
    void TearDown() override { QelScript::Datum::ReleasePoolRef(); }

    // The level's text read; the reason when it does not read.
    bool Read(const std::string& body, MatchChoices& out, std::string& error)
    {
        const std::string text = "Level\n{\n" + body + "}\n";
        const QelPtr<QelScript::Datum> pLevel =
            QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "Level.txt");
        EXPECT_TRUE(pLevel) << text;
        // A text that does not parse gives false without touching the null pointer, and leaves the
        // reason as it was.
        return pLevel && MatchChoices::Read(*pLevel, out, error);
    }

    QelAssertCapture asserts;
};

TEST_F(MatchChoicesReadTest, ALevelNamesTheSchemeTheTeamsAndOptionallyTheCreaturesAndTheSeed)
{
    MatchChoices choices;
    std::string error;
    ASSERT_TRUE(Read("Scheme = \"DeathmatchBeginner\"; Grubs = 3; Seed = 77;\n"
                     "Teams { Team = \"RustBuckets\"; Team = \"MudLarks\"; }\n",
                     choices, error))
        << error;
    EXPECT_EQ(choices.scheme, "DeathmatchBeginner");
    ASSERT_EQ(choices.teams.size(), 2u);
    EXPECT_EQ(choices.teams[0].record, "RustBuckets");
    EXPECT_EQ(choices.teams[1].record, "MudLarks");
    // A team given as a plain text is a record name and carries no computer level.
    EXPECT_TRUE(choices.teams[0].computerLevel.empty());
    EXPECT_EQ(choices.grubs, 3u);
    EXPECT_EQ(choices.seed, 77u);

    MatchChoices plain;
    ASSERT_TRUE(Read("Scheme = \"DeathmatchBeginner\";\nTeams { Team = \"A\"; Team = \"B\"; }\n", plain, error));
    // Left out, the creature count reads as 0, while the seed stays without a value, so a seed of
    // 0 can be told from none.
    EXPECT_EQ(plain.grubs, 0u);
    EXPECT_FALSE(plain.seed.has_value());
}

TEST_F(MatchChoicesReadTest, ALevelThatNamesNoMatchSaysWhyAndLeavesTheChoicesAlone)
{
    // Each body breaks one rule. The third has two entries, so it is the kind of the second that
    // is reported and not the number of teams.
    const struct
    {
        const char* body;
        const char* reason;
    } cases[] = {
        {"Teams { Team = \"A\"; Team = \"B\"; }\n", "it names no 'Scheme'"},
        {"Scheme = \"S\";\nTeams { Team = \"A\"; }\n", "its 'Teams' name fewer than two teams"},
        {"Scheme = \"S\";\nTeams { Team = \"A\"; Crew = \"B\"; }\n", "its 'Teams' hold an entry that is not a 'Team' record"},
        {"Scheme = \"S\"; Grubs = many;\nTeams { Team = \"A\"; Team = \"B\"; }\n", "'Grubs' is not a number"},
        {"Scheme = \"S\"; Seed = \"seven\";\nTeams { Team = \"A\"; Team = \"B\"; }\n", "'Seed' is not a number"},
    };
    for (const auto& c : cases) {
        MatchChoices choices;
        // Four of the bodies do name a scheme, "S". Finding "kept" afterwards shows that nothing
        // is handed over before the whole level has been read.
        choices.scheme = "kept";
        std::string error;
        EXPECT_FALSE(Read(c.body, choices, error)) << c.body;
        EXPECT_EQ(error, c.reason) << c.body;
        EXPECT_EQ(choices.scheme, "kept") << c.body;
    }
}

}  // namespace
