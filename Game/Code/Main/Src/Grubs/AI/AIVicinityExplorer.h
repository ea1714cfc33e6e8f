#pragma once
// The handler of the AI's vicinity explorer: what lies around a point, for the movement graph and
// the position scores. The physics' explorer query runs the "AIVicinityExplorer" sensor over the
// querying body's region and calls OnAIVicinityFind for each body it touches whose token the
// query's mask selects (bit n of the mask selects token n of AIVicinityExplorerMask). Each find
// ORs its kind's bit into the vicinity result, and a creature also leaves its id in the creature
// word, so several queries with different regions and masks may run before the result is read:
// the bits gather and the creature word holds the last creature seen.
//
// The result is one process-wide pair (the game thread only), reset before a round of queries.
//
// What a find adds:
// - a creature: kVicinity_Grub and its id (its index in the creature statistics), unless it is
//   the active creature (the one probing) or its id lies outside the statistics' 16 rows;
// - a magnet with strength above 0: kVicinity_MagnetMode when its mode flag is set, else
//   kVicinity_Magnet; an unpowered magnet adds nothing;
// - a crate: its kind's bit, only when it may be taken (not reserved for a team, or reserved for
//   the team whose turn it is);
// - the other kinds: their bit.
// A body whose entity is not of the kind its token says is reported and adds nothing.

#include <cstdint>

struct Penetration;

enum eAIVicinity : uint32_t
{
    kVicinity_HealthCrate = 0x1,
    kVicinity_WeaponCrate = 0x2,
    kVicinity_UtilityCrate = 0x4,
    kVicinity_Mine = 0x8,
    kVicinity_Barrel = 0x10,
    kVicinity_Grub = 0x20,
    kVicinity_MagnetMode = 0x40,
    kVicinity_Magnet = 0x80,
    kVicinity_Flame = 0x100,
    kVicinity_SentryGun = 0x200,
    kVicinity_Object = 0x400,
    kVicinity_CoinCrate = 0x800,
    kVicinity_Dynamite = 0x1000,
    kVicinity_Girder = 0x2000,
    // Not a find: the position scores mark nodes near the chosen shot's explosion with it.
    kVicinity_ExplosionPoint = 0x4000,
    kVicinity_Gravestone = 0x8000,
    kVicinity_GrubCharm = 0x10000,
};

struct AIVicinityResult
{
    uint32_t uFlags = 0;
    int32_t nGrub = -1;  // the last creature found; -1 for none
};

// Applies the token table to the result and lets the contact go on (false).
bool OnAIVicinityFind(Penetration& record);

const AIVicinityResult& GetAIVicinityResult();
// No bits, no creature.
void ResetAIVicinityFind();
