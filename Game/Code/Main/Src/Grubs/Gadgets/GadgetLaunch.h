#pragma once
// What the launching kinds share about a launch record: its owner's fields, the logical update its
// seed is drawn in, the payload's facing vector, and the landscape test of the point it starts
// from.

#include "XMath/XVector2.h"

#include <cstdint>

class BaseGadget;
struct PayloadParams;

// A fresh record of the gadget's launch: the gadget's story, the holder's creature id and team,
// the item's data tree with its first "Payload" child, and the gadget's watcher.
void InitGadgetLaunch(BaseGadget& gadget, PayloadParams& params);

// Whether the task manager runs a logical update, the only time the logical stream may be drawn;
// reported ("TaskManager::GetUpdateType() & g_uLogicalMask") when not.
bool IsLogicalGadgetUpdate();

// The next number of the logical random stream (0 outside a logical update, reported).
uint32_t DrawLaunchSeed();

// The payload's facing: the launch offset's direction, else the velocity's, else straight down.
XVector2f LaunchFacing(const XVector2f& vOffset, const XVector2f& vVelocity);

// Whether the landscape holds land in the box of the width and height centred on the point; false
// without a landscape.
bool IsLandInBox(const XVector2f& at, float fWidth, float fHeight);
