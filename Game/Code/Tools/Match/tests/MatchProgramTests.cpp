// The program's answers before any game starts: usage errors exit 1, a refused script exits 2
// with the file, the line and the reason on stderr, and neither prints on stdout. The game's own
// command line follows from the options.

#include "MatchRunSupport.h"

#include "Match/MatchProgram.h"

namespace {

using MatchRunTest::MatchRun;
using MatchRunTest::RunFolder;

// Each row runs the program in a child process and compares its exit status, the first line of
// stderr and an empty stdout. The rows with a wrong option mostly name the refused script too, yet
// must exit 1 with the option's message: the command line is judged before the script.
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
        {{"--size", "1280x720", refused}, 1, "salvo_match: --size needs --render"},
        {{"--audio", "null", refused}, 1, "salvo_match: --audio takes wav:<file>"},
        {{"--audio", "wav:", refused}, 1, "salvo_match: --audio takes wav:<file>"},
        {{"--render", "--size", "32x720", refused}, 1, "salvo_match: --size takes <width>x<height>, each 64 to 4096"},
        {{"--render", "--size", "1280", refused}, 1, "salvo_match: --size takes <width>x<height>, each 64 to 4096"},
        {{"--frames", "f", "--frame-every", "5", refused}, 1, "salvo_match: --frames needs --render"},
        {{"--render", "--frame-every", "5", refused}, 1, "salvo_match: --frame-every and --frame-at need --frames"},
        {{"--render", "--frames", "f", refused}, 1, "salvo_match: --frames needs --frame-every or --frame-at"},
        {{"--render", "--frames", "f", "--frame-every", "0", refused}, 1, "salvo_match: --frame-every takes 1 to 100000"},
        {{"--render", "--frames", "f", "--frame-at", "0:5", refused},
         1,
         "salvo_match: --frame-at takes <turn>:<pass>, the turn 1 to 10000, the pass 0 to 1000000"},
        {{"--draw-every", "10", refused}, 1, "salvo_match: --draw-every needs --render"},
        {{"--render", "--draw-every", "0", refused}, 1, "salvo_match: --draw-every takes 1 to 100000"},
        {{"--render", "--draw-every", "10", "--frames", "f", "--frame-every", "5", refused},
         1,
         "salvo_match: --frames takes the frames of passes --draw-every leaves undrawn: use one or the other"},
        {{"--render", "--frames", "f", "--frame-at", "3", refused},
         1,
         "salvo_match: --frame-at takes <turn>:<pass>, the turn 1 to 10000, the pass 0 to 1000000"},
        {{refused}, 2, "salvo_match: " + refused + ":6: 'power' takes a charge from 0 to 1 (at most three decimals)"},
        {{"--check-replay", missing}, 2, "salvo_match: " + missing + ":0: cannot be read: No such file or directory"},
    };
    for (const auto& c : cases) {
        const MatchRun run = folder.Run(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Only the first line is compared, so more text may follow it; without a line break, find
        // gives npos and the whole of stderr is taken.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
        EXPECT_EQ(run.out, "");
    }
}

// Compares the whole list of words, order included. Drawing drops /NORENDER and adds the size,
// 640x360 becoming /W:640 and /H:360, while the sound, music and movies stay off in both.
TEST(MatchProgram, OnlyADrawnMatchStartsTheRendererAtItsSize)
{
    MatchOptions headless;
    EXPECT_EQ(MatchGameWords(headless),
              (std::vector<std::string>{"salvo_match", "/NORENDER", "/NOMOVIES", "/NOSOUND", "/NOMUSIC", "/WIN"}));
    MatchOptions drawn;
    std::string error;
    // The 5 handed to the parser below must match the number of words here. The script's name is
    // only parsed: the test writes no such file.
    const char* const argv[] = {"salvo_match", "--render", "--size", "640x360", "x.match"};
    ASSERT_TRUE(ParseMatchOptions(5, argv, drawn, error)) << error;
    EXPECT_EQ(MatchGameWords(drawn), (std::vector<std::string>{"salvo_match", "/NOMOVIES", "/NOSOUND", "/NOMUSIC",
                                                               "/WIN", "/W:640", "/H:360"}));
}

}  // namespace
