#pragma once
// What the four crate kinds decide for themselves: what a crate holds and how its contents are
// drawn, how high a dropped crate or barrel starts, the kinds' story phrases and the weapon
// crate's mesh. The crate payload classes call it; it keeps no state of a crate.
//
// Weapon and utility crates draw from a table each: a constant weight per equipment id, and for
// the current round the ids that may be drawn (weight above 0, holdable in a cavern when the land
// is one, not unlimited for the round's first team, allowed into crates by the round) with the
// running sum of their weights. A table is built on demand: by a crate's start, and by
// HasContents and the draw whenever it is not built or was built for another round. A kind's
// kill hook invalidates it.
//
// Draws take one value of the logical generator; they run only inside a logical update.

#include "XBase/XString.h"

#include <cstdint>

namespace CrateContents {

enum eCrateKind : uint32_t
{
    kCrate_Weapon,
    kCrate_Utility,
    kCrate_Health,
    kCrate_Coin,
};

inline constexpr uint32_t kCoinQuantity = 10;
// How far above its drop position a crate, and a barrel, starts.
inline constexpr float kCrateRaise = 3.0f;
inline constexpr float kBarrelRaise = 5.0f;

inline constexpr const char* kSourceWords = "Source Crate";
inline constexpr const char* kTargetWords = "Target Crate";
inline constexpr const char* kMissionCrateMesh = "3DMissionCrate";

// The contents of a drop and its height, as the payload manager's drop record holds them.
struct CrateDrop
{
    float m_Y;
    uint32_t m_Contents;  // an equipment id; 0 is nothing
    uint32_t m_Quantity;
};

// The constant weight of an equipment id in the weapon or utility table (0 beyond the ids and for
// the other kinds).
float GetWeight(eCrateKind eKind, uint32_t uEquip);

// Builds the weapon or utility table for the current round.
void BuildTable(eCrateKind eKind);
// The kind's kill hook: the next use builds the table again.
void InvalidateTable(eCrateKind eKind);
bool IsTableBuilt(eCrateKind eKind);
// Whether the weapon or utility table (built when needed) has an entry that can be drawn.
bool HasContents(eCrateKind eKind);
// The first enabled id whose running sum exceeds r x total, else the last enabled id; nothing
// when none is enabled. The table is built when needed.
uint32_t Draw(eCrateKind eKind, float r);

// Fills what the caller did not give: a weapon or utility drawn with the logical generator, the
// round's health-in-crate value, or 10 coins; then the finish step.
void CompleteDrop(eCrateKind eKind, CrateDrop& drop);
// The weapon crate reports a drop without contents or quantity; every crate starts 3 units up.
void FinishDrop(eCrateKind eKind, CrateDrop& drop);

// The weapon crate's mesh: the payload's "PayloadMesh" tweak, or the mission crate for a dud.
XString WeaponCrateMesh(const char* pszPayloadMesh, bool bDud);

}  // namespace CrateContents
