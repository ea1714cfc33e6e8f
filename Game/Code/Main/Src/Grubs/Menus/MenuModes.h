#pragma once
// The front end's choices that one menu makes and a later screen reads, process-wide (main
// thread only).

#include <cstdint>

// The versus game mode chosen on the local play menu (a round type): the versus set-up reads it.
inline constexpr uint32_t kFeVersusMode_DeathMatch = 0;
inline constexpr uint32_t kFeVersusMode_Vuzoz = 1;
extern uint32_t g_FeVersusGameMode;

// The leaderboards screen's category, kept between its visits; the local play menu starts it at 0.
extern uint32_t g_LeaderboardCategory;
