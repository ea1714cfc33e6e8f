#pragma once
// The front end's choices that one menu makes and a later screen reads, process-wide (main
// thread only). (The versus game mode the local play menu chooses is the match's game type,
// `UserMatchParameters::SetGameType`, which the versus set-up reads.)

#include <cstdint>

// The leaderboards screen's category, kept between its visits; the local play menu starts it at 0.
extern uint32_t g_LeaderboardCategory;
