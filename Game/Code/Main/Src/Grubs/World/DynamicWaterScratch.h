#pragma once
// The dynamic water's scratch: per-droplet forces, densities and neighbour masks, the sort's
// cell buckets, the body map and the cells the sorts changed since the query copy was
// published. One set per manager, outside the live run: the sort and the step rebuild it.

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
    // Avatar slots by cell (PhysicsMan::RasteriseObstacles); valid only at the cells of the
    // droplets being sorted, which are zeroed before each rasterisation.
    uint16_t bodyMap[kPocketCells];
    // The cells of grids A the sorts changed since the last publication, while they are listed
    // (false after a reset or a restore, or when the list overflows: the next publication copies
    // the whole grids).
    static constexpr uint32_t kMaxChangedCells = 4 * kMaxWaterDroplets;
    uint32_t changedCells[kMaxChangedCells];
    uint32_t uChangedCells;
    bool bChangesListed;
};
