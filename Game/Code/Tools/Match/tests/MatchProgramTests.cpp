// The program's answers before any game starts: usage errors exit 1, a refused script exits 2
// with the file, the line and the reason on stderr, and neither prints on stdout.

#include "MatchRunSupport.h"

namespace {

using MatchRunTest::MatchRun;
using MatchRunTest::RunFolder;

TEST(MatchProgram, RefusesBeforeTheGameStarts)
{
    const RunFolder folder;
    const std::string header = "scheme DeathmatchBeginner\nseed 1\nteams RustBuckets MudLarks\ngrubs 2\nturn MudLarks 1\n";
    const std::string refused = folder.Write("refused.match", header + "  power 2\n").string();
    const std::string missing = (folder.Path() / "missing.match").string();
    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string firstLine;
    } cases[] = {
        {{}, 1, "salvo_match: no script given"},
        {{"--idle-passes", "-3", refused}, 1, "salvo_match: --idle-passes takes 0 to 100000"},
        {{"--frobnicate", refused}, 1, "salvo_match: unknown option --frobnicate"},
        {{refused, refused}, 1, "salvo_match: one script only"},
        {{refused}, 2, "salvo_match: " + refused + ":6: 'power' takes a charge from 0 to 1 (at most three decimals)"},
        {{"--check-replay", missing}, 2, "salvo_match: " + missing + ":0: cannot be read: No such file or directory"},
    };
    for (const auto& c : cases) {
        const MatchRun run = folder.Run(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
