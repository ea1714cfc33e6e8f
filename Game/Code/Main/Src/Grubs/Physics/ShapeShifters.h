#pragma once
// The shape selectors the physics step runs for a pair test, chosen by both bodies' responses to
// the shape shifter sensor (0 creature, 1 landscape or cavern border). A creature meets the
// landscape and the cavern borders as a box a fifth as wide as its own, and other creatures at
// its full width. Only the shapes loaded for that one pair test are narrowed, never the bodies'
// records.

#include "Grubs/Physics/CollisionCheck.h"

#include <cstdint>

class PhysicsMan;

// The shape selector of the pair test table, unchanged: every pair that is not creature against
// landscape.
bool ShapeShifterPlain(PhysicsMan& man, PairTestFn& test);
// The subject is the creature: its half width is narrowed.
bool ShapeShifterGrubOnLandscape(PhysicsMan& man, PairTestFn& test);
// The partner is the creature: its half width is narrowed.
bool ShapeShifterLandscapeOnGrub(PhysicsMan& man, PairTestFn& test);

// The CheckTraits of a check made with the selector: the table's own selector and the three
// above are the physics' own, and the first two load the shapes as the avatars hold them.
uint16_t CheckTraitsOf(ShapeShifterFn pShapeShifter);

// Fills the physics manager's selector table with the three and names the sensor that chooses.
void InstallShapeShifters(uint32_t uShapeShifterSensor);
