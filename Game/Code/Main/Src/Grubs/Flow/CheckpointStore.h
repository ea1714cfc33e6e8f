#pragma once
// The checkpoint ring: three snapshots of the world taken during play, of which the newest is
// the one a player goes back to (the in-game menu's "Checkpoint", a retry from the round-end
// screen). A checkpoint trigger advances the ring when it fires; the round logic clears it when
// the round is set up and when it ends.
//
// One ring for the program, held in memory only: the slots own snapshot buffers and are never
// saved with the task tree.

#include "Grubs/Flow/DataSnapshot.h"

#include <cstdint>

class CheckpointStore
{
public:
    static constexpr uint32_t kSlots = 3;

    // Current slot 2 (the next Advance fills slot 0), no slot valid. The snapshots keep their
    // buffers until they are taken again.
    static void Clear();
    // The next slot (2 wraps to 0) becomes current and valid, and a take of the world into it is
    // queued with every section (DataSnapshot::kFlags_All).
    static void Advance();
    // Queues a restore of the current slot when it is valid and its take did not fail; false
    // (nothing queued) otherwise.
    static bool RestoreCurrent();
    static bool AnyValid();

    static uint32_t GetCurrent();
    static bool IsValid(uint32_t uSlot);
    static DataSnapshot& GetSnapshot(uint32_t uSlot);
};
