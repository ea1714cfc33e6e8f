#pragma once
// The HUD manager's element table: for each component the function that makes its element
// (HudBase.h), or null where the game has no element of that component. The manager walks its
// creation orders over this table whatever it holds; a null row, or a function that answers null,
// is a missing element, which every pass and every forwarding operation skips.
//
// An element's change adds its row to the table (HudElements.cpp). Tests put recording elements
// into rows and put the table back as it was.

#include "Grubs/Hud/HudComponents.h"

class HudBase;
class HudGrubPositions;

// The new element; positions is the manager's block of creature screen positions, for the
// elements that place things at creatures.
using HudElementFactory = HudBase* (*)(HudGrubPositions& positions);

extern HudElementFactory g_HudElements[kHudComponent_Max];
