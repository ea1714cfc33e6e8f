#pragma once
// The command line of salvo_match and its exit codes. The tool's options come before the script
// and never reach the game: the game is started with a word list of the tool's own making.

#include <cstdint>
#include <string>
#include <vector>

enum MatchExitCode : int
{
    kMatchExit_Verdict = 0,       // the match reached its verdict (and the replay check passed)
    kMatchExit_Usage = 1,
    kMatchExit_ScriptRefused = 2, // before the game started
    kMatchExit_ScriptMisfit = 3,  // the script does not fit the game at run time
    kMatchExit_ReplayMismatch = 4,
    kMatchExit_NoGame = 5,        // the game did not start or reach the front end
    kMatchExit_FrameFailed = 6,   // --render: a frame could not be read back or written; --audio:
                                  // no sound was mixed into the file; --write-spec: the
                                  // specification could not be written
};

// A frame asked for by --frame-at: the script's turn and the pass counted from the turn's start.
struct MatchFrameAt
{
    uint32_t turn = 0;
    uint32_t pass = 0;
    bool operator==(const MatchFrameAt&) const = default;
};

struct MatchOptions
{
    static constexpr uint32_t kMaxIdlePasses = 100000;
    static constexpr uint32_t kDefaultMaxGameMinutes = 180;
    static constexpr uint32_t kMaxGameMinutesLimit = 10000;
    static constexpr uint32_t kDefaultWidth = 1280;
    static constexpr uint32_t kDefaultHeight = 720;
    static constexpr uint32_t kMinSide = 64;
    static constexpr uint32_t kMaxSide = 4096;
    static constexpr uint32_t kMaxFrameEvery = 100000;
    static constexpr uint32_t kMaxFrameAt = 1000;
    static constexpr uint32_t kMaxFrameTurn = 10000;
    static constexpr uint32_t kMaxFramePass = 1000000;
    static constexpr uint32_t kMaxDrawEvery = 100000;

    std::string script;
    std::string runFolder;  // empty: the build's run folder
    // A menus script's folder of the player's files (the save); empty: a fresh one, removed at
    // the end.
    std::string dataHome;
    bool explosions = false;
    bool checkReplay = false;
    uint32_t idlePasses = 0;
    uint32_t maxGameMinutes = kDefaultMaxGameMinutes;
    // Channels the player's binder loses (tests of the input road).
    std::vector<std::string> unbind;
    // Releases the recorded "Fire" early in the first playback that holds it (tests of the check).
    bool corruptReplay = false;
    // The boot movies play (the boot's benchmark; the tool itself always leaves them out).
    bool movies = false;
    // Draws every pass as the program does, headless, at width x height.
    bool render = false;
    uint32_t width = kDefaultWidth;
    uint32_t height = kDefaultHeight;
    // With render: one pass in drawEvery is drawn (1: every pass); the others step the drawing's
    // clock and animations without a picture, so that a long match is checked drawn at a part
    // of the cost.
    uint32_t drawEvery = 1;
    // PNG frames into this folder (empty: none): every frameEvery-th pass of a turn (0: none) and
    // the passes of frameAt.
    std::string framesFolder;
    uint32_t frameEvery = 0;
    std::vector<MatchFrameAt> frameAt;
    // The mixer's output: empty for the environment's (QEL_AUDIO), else "wav:<file>", the WAV
    // file the match is mixed into.
    std::string audio;
    // The match specification the flow takes is written into this file (empty: none), in its
    // stored form (MatchStoredSpec.h).
    std::string writeSpec;
    // The script's turns are played on the stored specification of this file, started as a plain
    // script's match is (a menus script's without its walk; empty: the script's own match).
    std::string spec;
    // Not on the command line: programs that play only the script's first turns (the speed
    // benchmark) stop after this many turn lines; 0 plays the whole match. A run so stopped has
    // no verdict and never ends with 0.
    uint32_t turnLimit = 0;
    // Not on the command line either: programs that time a match's first passes (the drawn
    // frame's benchmark) stop after this many passes of its rounds in play; 0 plays on. A run so
    // stopped never ends with 0.
    uint32_t passLimit = 0;
    // Not on the command line: with render, the passes of the rounds in play are each drawn, those
    // before them one in drawEvery (the drawn frame's benchmark draws its boot and front end
    // sparsely, the passes it times every one).
    bool drawAllInPlay = false;
};

// The options and the script from argv[1..]; false with the reason for a usage error.
bool ParseMatchOptions(int argc, const char* const* argv, MatchOptions& options, std::string& error);

// --frames without --frame-every or --frame-at: only a menus script has frames then (one at
// each 'expect').
bool MatchFramesNeedPasses(const MatchOptions& options);

// The usage text, ending with a line feed.
const char* MatchUsage();
