#pragma once
// A desktop program cannot go on without its display. When the X server goes away (closed, killed,
// the session ended), Xlib's own answer is exit(1) from inside the call that found the connection
// broken: on whatever thread made it, in the middle of a frame, with the workers running. exit then
// runs the static destructors under those workers, and one that destroys an event a worker still
// waits on waits with it for ever: the program hung, and a later SIGTERM only set a flag that
// nobody read any more.
//
// Once SDL's video runs on X11, a lost connection instead says so on stderr and ends the process at
// once with Xlib's status, 1, without running destructors or exit handlers (`_Exit`). Nothing is
// left half written: saves are written whole or not at all (port/steam's remote storage), and
// stdout and stderr are flushed first. A Wayland session is left to SDL.

namespace port {

inline constexpr int kLostDisplayStatus = 1;

// Installs the handler for every X connection of the process, when Xlib is loaded (SDL loads it
// while starting its X11 video driver); nothing happens otherwise.
void EndWhenXDisplayIsLost();

}  // namespace port
