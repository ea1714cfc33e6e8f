/*
 * Checks how the log sorts reports into kinds and limits how many of a kind it keeps. Reports that
 * differ only in quoted names or numbers share a kind. The first kKeptOfAKind of each kind stay in
 * order of arrival and the rest are only counted; Take hands over the kept ones, then a counting
 * line for the kind that overflowed, and leaves the log empty.
 */
#include "Content/ContentReportLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The counting line repeats this heading and puts its count after the three dots, so the expected
// text further down relies on this layout.
std::string Report(const std::string& reason)
{
    return "ContentCheck::RuleGrammar : *** FAILURE ***\n\t..." + reason + "\n";
}

TEST(ContentReportLog, ReportsDifferingOnlyInQuotedNamesAndNumbersAreOneKind)
{
    const struct
    {
        const char* a;
        const char* b;
        bool bSameKind;
    } cases[] = {
        {"a 'Payload BazookaRound' explosion lacks 'Exp-Timer'", "a 'Payload BarrelRound Exp-InWater' explosion lacks 'Exp-Range'",
         true},
        {"line 11, the mesh \"Grub_Soldier\" has no clip", "line 204, the mesh \"Grub_Heavy\" has no clip", true},
        {"a 'Payload BazookaRound' explosion lacks 'Exp-Timer'", "a 'Payload BazookaRound' explosion lacks its sound", false},
        {"'Shock-Damage' must be above 0 at the centre", "'Shock-Damage' must fall to 0 at Exp-Range", false},
        // An apostrophe inside a word quotes nothing.
        {"bundles:/In-Game.bdl does not hold the anchor's mesh 'PhysObj_Anchor_Wood'",
         "bundles:/In-Game.bdl does not hold the anchor's mesh 'PhysObj_Anchor_Oak'", true},
        {"the anchor's mesh 'A' is missing", "the anchor's shape 'A' is missing", false},
    };
    // Only whether two kinds are equal is checked, so the form of a kind may change freely.
    for (const auto& c : cases)
        EXPECT_EQ(ContentReportLog::KindOf(Report(c.a)) == ContentReportLog::KindOf(Report(c.b)), c.bSameKind)
            << c.a << " / " << c.b;
}

// A fault in the grammar fails one check for every payload before a second check runs: the second
// check's reports stay, and the first's beyond the kept ones are counted.
TEST(ContentReportLog, OneKindsFloodNeverHidesAnotherKindsReports)
{
    const uint32_t kKept = ContentReportLog::kKeptOfAKind;
    ContentReportLog log;
    // The names run from P0 upwards inside the quotes, so all are one kind, 12 beyond the limit.
    for (uint32_t i = 0; i < kKept + 12; ++i)
        log.Add(Report("'Push-Delta-y' of a 'Payload P" + std::to_string(i) + "' explosion must fall to 0"));
    log.Add(Report("a 'Payload Barrel' explosion lacks 'Exp-Timer'"));
    log.Add("XSUCCEEDED(hrGrammar) failed");
    EXPECT_FALSE(log.IsEmpty());

    const std::vector<std::string> reports = log.Take();
    // The kept flood, the two later reports and one counting line.
    ASSERT_EQ(reports.size(), kKept + 3);
    EXPECT_EQ(reports.front(), Report("'Push-Delta-y' of a 'Payload P0' explosion must fall to 0"));
    EXPECT_EQ(reports[kKept - 1],
              Report("'Push-Delta-y' of a 'Payload P" + std::to_string(kKept - 1) + "' explosion must fall to 0"));
    EXPECT_EQ(reports[kKept], Report("a 'Payload Barrel' explosion lacks 'Exp-Timer'"));
    EXPECT_EQ(reports[kKept + 1], "XSUCCEEDED(hrGrammar) failed");
    // The example in the counting line is the first report of its kind.
    EXPECT_EQ(reports.back(), "ContentCheck::RuleGrammar : *** FAILURE ***\n\t...and 12 more like: 'Push-Delta-y' of a "
                              "'Payload P0' explosion must fall to 0");

    // The next step starts a log of its own: its kinds are counted afresh.
    EXPECT_TRUE(log.IsEmpty());
    // This text was already added once before Take: had its count survived, the last of these
    // would pass the limit.
    for (uint32_t i = 0; i < kKept; ++i) log.Add("XSUCCEEDED(hrGrammar) failed");
    EXPECT_EQ(log.Take(), std::vector<std::string>(kKept, "XSUCCEEDED(hrGrammar) failed")) << "no count for none beyond";
    EXPECT_TRUE(log.Take().empty());
}

}  // namespace
