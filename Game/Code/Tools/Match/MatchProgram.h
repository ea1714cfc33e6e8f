#pragma once
// The program salvo_match: reads its options and the script, then starts the game headless as
// the program entry does, with a word list of its own (/NORENDER /NOMOVIES /NOSOUND /NOMUSIC
// /WIN: the tool's options never reach the game, and a non-empty list reads no "Default.cfg").
// Before that it chooses the headless video backend, virtual input and a fixed source for the
// free GUI-user and pad choice, and moves into the run folder. The game's main function makes a
// MatchApp and runs it; it skips the driver check and the single-instance lock (tools run side
// by side) and keeps the crash translator. One match per process.

// The exit code (MatchExitCode).
int RunMatchTool(int argc, const char* const* argv);
