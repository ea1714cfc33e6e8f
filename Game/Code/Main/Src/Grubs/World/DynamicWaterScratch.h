#pragma once
// The dynamic water's scratch: per-droplet forces, densities and neighbour masks, and the sort's
// cell buckets. One set per manager, outside the live run: the sort and the step rebuild it.

#include "Grubs/World/DynamicWaterMan.h"

struct DynamicWaterMan::Scratch
{
    XVector2f forces[kMaxWaterDroplets];
    float densities[kMaxWaterDroplets];
    uint8_t masks[kMaxWaterDroplets];
    // The sort's buckets, one per occupied cell in the order the cells were first met (the
    // cells' list places), and each place's cell.
    uint16_t buckets[kMaxWaterDroplets][kMaxDropletsPerCell];
    uint32_t occupiedCells[kMaxWaterDroplets];
    // How many of those cells the last sort counted, while they are the only cells of count
    // grid A above 0 (false after a reset or a restore: the next sort clears the whole grid).
    uint32_t uCountedCells;
    bool bCountsListed;
};
