#pragma once
// The network time scale: the one way in which the network time's scale (0 while this peer waits
// for another, 1 while it runs freely, a factor near 1 while it follows another peer's match time)
// reaches the game.
//
// A change between zero and non-zero stops or resumes in-game time and arms or cancels the
// network waiting dots, so every stop made here is matched by exactly one resume. The
// application's main loop gets the scale too, but never 0: while the network scale is 0 the loop
// keeps running at normal speed and only in-game time stands still.

namespace NetTime {

// Starts at 1.0. Compares against 0 exactly.
void SetTimeScale(float fScale);

}  // namespace NetTime
