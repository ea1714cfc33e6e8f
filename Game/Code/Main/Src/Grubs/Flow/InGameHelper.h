#pragma once
// The glue between the players and the in-game menu (InGameMenu.h): opening it for a local
// player, undoing that when it closes, and the menu lock. While g_InGameMenuLock is not 0 a
// player cannot open the menu; the round logic and the replay pop-up raise and lower it, and it
// never goes below 0.

#include <cstdint>

extern int32_t g_InGameMenuLock;

class InGameHelper
{
public:
    // Release: one lower (a release at 0 is reported, "g_InGameMenuLock >= 0", and keeps 0);
    // otherwise one higher.
    static void SetMenuLock(bool bRelease);

    // The turn logic's answer to a peep's "UserMenu": nothing while the menu is open or locked;
    // otherwise the HUD's equipment panel closes and its hot-seat card goes, the menu opens for
    // the peep's GUI user and, offline, the HUD hides everything it shows and the match pauses.
    static void OpenForPeep(uint32_t uPeep);
    // Undoes what OpenForPeep did (the hot-seat card comes back while the turn is in the hot
    // seat); the menu runs it when it closes.
    static void OnMenuClosed();
    // The front end's screen stack back to the pause screen, and the pause screen shown.
    static void ReturnToPauseScreen();
    // Closes the menu when it is open.
    static void CloseMenu();
    // OnMenuClosed, then the menu's Destroy: the end of a round.
    static void Shutdown();
};
