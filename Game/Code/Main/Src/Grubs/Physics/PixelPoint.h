#pragma once
// The world point of a (fractional) landscape pixel: column times the pixel width, and the rows
// counted up from the bottom row (H - 1) times the pixel height. Inline: every record a hook
// writes on the land takes one.

#include "Landscape/BaseLandscape.h"
#include "XMath/XVector2.h"

inline XVector2f PhysicsPixelPoint(const BaseLandscape& landscape, float fColumn, float fRow)
{
    return {fColumn * landscape.GetUnitsPerPixelX(), (static_cast<float>(landscape.GetMaxRow()) - fRow) * landscape.GetUnitsPerPixelY()};
}
