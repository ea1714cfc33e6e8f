#pragma once
// Which creatures overlap a body substantially: an explorer sensor whose handler runs while a
// body carrying it is queried (PhysicsMan::QueryExplorer) and remembers, in that body's own list,
// every creature it overlaps by more than a quarter of their combined extents on both axes.
// Creature code empties its body's list, queries, and reads the list back; the creature contact
// handler lets creatures that overlap this way pass through each other.
//
// One list of 16 creature idents per avatar slot (0xFFFF free), filled from the front and emptied
// as a whole. The lists live for the whole run, outside every live block.

#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/Postmaster.h"

#include <cstdint>

// What a body is to the explorer.
enum GrubOverlapExplorerMask : int32_t
{
    kGOEM_Grub = 0,
    kGOEM_ActiveGrub = 1,
};
GRUBS_SENSOR_MASK_NAME(GrubOverlapExplorerMask);

class GrubOverlapExplorer
{
public:
    static constexpr uint32_t kMaxOverlaps = 16;
    static constexpr uint16_t kFree = 0xFFFF;

    // The explorer's sensor definition: its mask and id ("uSensorID < kPMSensorsMax" and nothing
    // else for an id of 50 or more), then OnContact for the tokens "Grub" (0) and "ActiveGrub"
    // (1). A sensor not registered as an explorer is reported.
    static void Setup(uint32_t uSensorID);
    static uint32_t GetSensorID();

    // The handler: the querying body (the record's subject) remembers a creature that overlaps
    // it by more than a quarter on both axes, measured between current positions. Never consumes.
    static bool OnContact(Penetration& record);

    // Appends uOther to uSubject's list; a full list reports and keeps what it has. The same
    // ident may be stored twice.
    static void AddOverlap(uint32_t uSubject, uint32_t uOther);

    // The avatar's list emptied; whether its list holds anything; whether it holds the other's
    // ident. A handle without a slot is reported and has no list.
    static void Reset(const AvatarHandle& avatar);
    static bool HasOverlaps(const AvatarHandle& avatar);
    static bool IsOverlapping(const AvatarHandle& avatar, const AvatarHandle& other);
};
