#pragma once
// The content tool's command line:
//
//   salvo_content stage <content folder> <run folder>
//       brings the run folder up to date with the content tree (the build's "content" target);
//   salvo_content lint <content folder> <run folder>
//       stages, then checks that everything shipped loads cleanly (the test "content_lint").
//
// Both name each problem with its file on stderr and answer 1 when there is one; 2 is a wrong
// command line. Folders may be relative to the working folder; nothing else depends on it. The
// tool starts the engine as the program does, so the game's readers find their classes and
// services.

int RunContentTool(int argc, const char* const* argv);
