#pragma once
// The crate sensor's handlers: whenever the physics step finds a crate's body against another
// body, the handler of the other body's token decides which bot hears of it: the crate
// interaction bot (dust and settling), the crate destruction bot (what blows crates up), the
// crate collection bot (pick-ups) and the sound bot (impacts above 0.3). The collection check
// also decides whether a creature may take the crate at all.
//
// They run inside the physics step, in the AI's simulation too: they keep no state, draw nothing
// from any random stream and forward in contact order only, so a match, its replay and every
// peer see the same crates taken. The crate is the record's subject (A).

#include <cstdint>

class CratePayload;
class Grub;
struct Penetration;

// "Landscape" and "Obstacle".
bool OnCrateObstacle(Penetration& record);
// "PayloadObstacle": a payload in the way.
bool OnCratePayloadObstacle(Penetration& record);
// "Destroy": what destroys crates.
bool OnCrateDestroy(Penetration& record);
// "Collect": the turn's creature (or another body that collects).
bool OnCrateCollect(Penetration& record);
// "Grub": any creature; also a creature that may not take the crate. The creature hears of the
// contact too (with itself as the first side), as of any body it stands on or runs into.
bool OnCrateGrub(Penetration& record);

// Whether the crate may be taken by the creature (null: a body that is no creature). No crate is
// reported and answers false; a crate reserved for another team than the turn's, or a turn whose
// ender has decided (redo, done, abort), refuses.
bool CanCollectCrate(const CratePayload* pCrate, const Grub* pGrub);
