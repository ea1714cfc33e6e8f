#pragma once
// The program salvo_match: reads its options and the script, then starts the game headless as
// the program entry does, with a word list of its own (MatchGameWords: the tool's options never
// reach the game, and a non-empty list reads no "Default.cfg").
// Before that it chooses the headless video backend, virtual input and a fixed source for the
// free GUI-user and pad choice, and moves into the run folder. The game's main function makes a
// MatchApp and runs it; it skips the driver check and the single-instance lock (tools run side
// by side) and keeps the crash translator. One match per process.

#include "Match/MatchOptions.h"
#include "Match/MatchScript.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What a run counted over the match's passes (those of its rounds in play).
struct MatchRunFigures
{
    uint32_t turns = 0;        // the turn lines printed
    uint32_t passes = 0;
    uint64_t gameMs = 0;       // the run clock's steps in them
    double wallSeconds = 0.0;  // the wall time of their passes
    // A walk through the menus: the passes and wall seconds from the start until its first
    // 'expect' was met (0 when none was).
    uint32_t firstScreenPasses = 0;
    double firstScreenSeconds = 0.0;
};

// The game's command line: /NOMOVIES (unless the options let the boot movies play) /NOSOUND /NOMUSIC /WIN, and /NORENDER unless the match is
// drawn, which then asks for the window's size (/W: /H:); a walk through the menus names the
// folder of the player's files (-datahome).
std::vector<std::string> MatchGameWords(const MatchOptions& options, const std::string& dataHome = {});

// The exit code (MatchExitCode).
int RunMatchTool(int argc, const char* const* argv);

// One read script through the game: the lines go to pLines (null: standard output); while the
// game runs, what it prints to standard output goes to standard error. Once per process.
int RunMatch(const MatchScript& script, const MatchOptions& options, std::FILE* pLines, MatchRunFigures* pFigures = nullptr);
