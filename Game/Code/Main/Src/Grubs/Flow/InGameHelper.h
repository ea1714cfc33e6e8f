#pragma once
// The in-game helper's menu lock: while g_InGameMenuLock is not 0 a player cannot open the
// in-game menu. The round logic and the replay pop-up raise and lower it; it never goes below 0.

#include <cstdint>

extern int32_t g_InGameMenuLock;

class InGameHelper
{
public:
    // Release: one lower (a release at 0 is reported, "g_InGameMenuLock >= 0", and keeps 0);
    // otherwise one higher.
    static void SetMenuLock(bool bRelease);
};
