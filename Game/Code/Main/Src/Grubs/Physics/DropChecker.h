#pragma once
// Where a payload may appear: before a gadget releases a payload (and when the AI plans a shot)
// the place in the launch record is tested with a temporary body of the payload's collision shape
// ("Payload" child of the equipment's data: "CollisionShape" "Circle", "Box" or "SpanArray" with
// "CollisionRadius", "CollisionWidth"/"CollisionHeight" or "CollisionDesc") against everything
// solid, through the location explorer's codes. A payload placed in the landscape
// ("CheckForPlacementInLandscape") searches a free place near the given one from which the active
// creature can be seen; any other steps back along its launch direction, at most 10 times, and
// then takes the fallback place (the callers pass their creature's position).
//
// The temporary body never takes part in a step and is destroyed before the check returns; the
// handle passed in is left invalid. Equipment that cannot be checked (an id outside 0 .. 70, a
// payload value that does not read, an unknown shape) is reported and the record is left as it
// is: the answer is true.

#include "Grubs/Physics/AvatarHandle.h"

#include "XMath/XVector2.h"

#include <cstdint>

struct PayloadParams;

class DropChecker
{
public:
    // Location explorer codes that block a place: creatures, the active one, the landscape, the
    // cavern borders, dynamite, magnets, charms, plug holes, sentry guns, barrels, crates,
    // objects and escaping payloads (not mines, gravestones or triggers).
    static constexpr uint32_t kPlaceMask = 0x4BBFF;
    static constexpr uint32_t kPlaceMaskWithoutActiveGrub = 0x4BBFD;
    static constexpr uint32_t kLandscapeMask = 0x4;
    // The temporary body collides with explorer codes 0 to 8.
    static constexpr uint32_t kBodyCollideMask = 0x1FF;
    // Step of the free-place search, as a fraction of the payload's size.
    static constexpr float kSearchStep = 0.12f;
    // The step back: half a unit along the launch direction, at most this many times.
    static constexpr float kStepBack = 0.5f;
    static constexpr int32_t kMaxStepBacks = 10;

    // The launch record's facing (0 mirrors the search), position (written) and velocity (its
    // direction; straight down when zero) are used. Answers whether the record's place is
    // acceptable; a search that finds nothing answers false with its last candidate in the
    // record.
    static bool CheckDropPosition(int32_t EquipID, AvatarHandle& avatar, PayloadParams& record, float fFallbackX,
                                  float fFallbackY);

    // The active creature's position (the tracker's entry at the turn's current creature); false
    // when there is none.
    static bool GetActiveGrubPosition(XVector2f& out);
};
