#pragma once
// The requests through which game code creates and removes dynamic water. They are queued on the
// main thread and consumed by the next preparation, in the order add-water, fill-area, remove.

#include <cstdint>

struct AddWaterRequest
{
    float x, y;                // centre, world units
    int32_t nAmount;           // droplets to make; 0 turns the request into a fill-area request
    float fSpreadX, fSpreadY;  // width and height of the area, world units
    float vx, vy;              // simulation units per sub-step
};

struct FillAreaRequest
{
    float fLeft, fBottom, fRight, fTop;  // world units
    float vx, vy;
};

// A remove slot: a box, or a circle when the size value is not 0. A maximum of 0 marks the slot
// free; the removed count runs until the owner takes it.
struct RemoveWaterRequest
{
    float x, y;
    float fWidth, fHeight;
    float fAngle;
    float fSizeValue;
    int32_t uMaxNumParticlesToRemove;
    int32_t nRemoved;
};

static_assert(sizeof(AddWaterRequest) == 28 && sizeof(FillAreaRequest) == 24 && sizeof(RemoveWaterRequest) == 32);
