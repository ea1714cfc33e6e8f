#pragma once
// The game's main function and its start-up checks. The program entry calls GameMain once:
//
//   1. CheckFramebufferObjects: without framebuffer objects the game shows why and ends;
//   2. CheckShaderLimits: low shader limits only warn (a box and "OglInfo.txt");
//   3. the single-instance lock (5 tries, 1 s apart): a second copy in the same run folder shows
//      "Salvo is already running." and ends;
//   4. the crash translator and the quit signals are installed;
//   5. GameApp is made, started, run, exited and destroyed, on every way out.

#include "XBase/QelTypes.h"

#include <cstdint>

void GameMain();

HRESULT CheckFramebufferObjects();
HRESULT CheckShaderLimits();

// The single-instance lock of this run folder; false (after the box) when another copy holds it
// or no lock can be made.
bool TakeSingleInstance();
// The pause between two tries (1000 ms; tests shorten it).
using SingleInstanceSleep = void (*)(uint32_t uMilliseconds);
SingleInstanceSleep SetSingleInstanceSleep(SingleInstanceSleep pfnSleep);
