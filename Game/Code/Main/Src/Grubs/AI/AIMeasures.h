#pragma once
// Measures of a place that the AI's scores and choices weigh, each a float in [0, 1].

// How soon the rising water reaches the height y: with h = y - the water level (at least 0) and
// t = the seconds left on the round clock + h x 20 / the round's water rise rate, 1 - t / 300
// while t < 300, else 0. Water that does not rise (a rate not above 0) never reaches a place
// above it; a place at the water counts by the round clock alone. Out of [0, 1] is reported
// ("(fSuddenDeathRisk >= 0) && (fSuddenDeathRisk <= 1)") and clamped.
float GetSuddenDeathRisk(float y);
