#pragma once
// Keeps the HUD running while the match is held in in-game time: the in-game time code
// (Grubs/Flow/InGameTime.h) makes one proxy a round as a top-level task, keeps it disabled, and
// enables it only while it holds the tree in full mode, when every other top-level task (the HUD
// manager's branch with them) is disabled. Its updates then forward to the HUD manager's, unless
// the manager itself is disabled; with no manager at all they forward nothing.

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Hud/HudClassIds.h"

class HudProxy : public BaseEntity
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // The manager's logical update; answers 33 whether or not it ran.
    uint32_t LogicalUpdate(uint32_t uGameTime) override;
    // The manager's graphical update; answers 0 whether or not it ran.
    uint32_t GraphicalUpdate(uint32_t uClock) override;
};
