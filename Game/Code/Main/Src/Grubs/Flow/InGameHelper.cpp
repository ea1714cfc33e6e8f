/*
 * Ties the in-game menu to the HUD, the match clock and the replay pop-up. OpenForPeep makes the
 * changes that go with an open menu and OnMenuClosed takes them back. InGameMenu::Close reaches
 * OnMenuClosed through a stored function pointer, while Shutdown calls it directly.
 */
#include "Grubs/Flow/InGameHelper.h"

#include "Grubs/Flow/InGameMenu.h"
#include "Grubs/Flow/InGameTime.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/ReplayPopUp.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

int32_t g_InGameMenuLock = 0;

void InGameHelper::SetMenuLock(bool bRelease)
{
    if (!bRelease) {
        ++g_InGameMenuLock;
        return;
    }
    if (g_InGameMenuLock > 0) --g_InGameMenuLock;
    else QelAssertFailed(__FILE__, __LINE__, "g_InGameMenuLock >= 0");
}

void InGameHelper::OpenForPeep(uint32_t uPeep)
{
    if (InGameMenu::IsOpen() || g_InGameMenuLock != 0) return;
    // Over a running replay pop-up the menu hides it and belongs to the pop-up's peep.
    if (ReplayPopUpIsActive()) {
        ReplayPopUpShow(false);
        if (IsTempUserTokenValid()) uPeep = GetTempUserToken();
    }
    HudMan* pHud = HudMan::GetInstance();
    if (pHud) {
        pHud->CloseEquipPanel();
        pHud->ShowComponent(kHudComponent_HotSeat, false, false);
    }
    InGameMenu::Open(UserMan::MapUserToGui(uPeep));
    // Open can refuse, for instance without screens, and the match must not pause with no menu to
    // resume it. Online the HUD stays and the match runs on.
    if (!InGameMenu::IsOpen() || MatchSpec::GetIsNetworkGame()) return;
    if (pHud) pHud->HideAllComponents();
    // The mode comes first because Pause reads it to decide about the HUD proxy and the particles.
    InGameTime::SetMode(InGameTime::kMode_Full);
    InGameTime::Pause();
}

void InGameHelper::OnMenuClosed()
{
    HudMan* pHud = HudMan::GetInstance();
    if (!MatchSpec::GetIsNetworkGame()) {
        if (pHud) pHud->RestoreHiddenComponents();
        // Shutdown comes through here whether or not a menu was open, and a Resume without a pause
        // would be reported.
        if (InGameTime::IsPaused()) InGameTime::Resume();
    }
    if (ReplayPopUpIsActive()) ReplayPopUpShow(true);
    // A menu opened in the hot seat took its card away: it comes back at once.
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (pHud && pTurn && pTurn->GetInHotSeat()) pHud->ShowComponent(kHudComponent_HotSeat, true, true);
}

void InGameHelper::ReturnToPauseScreen()
{
    Gui::BaseItemImpl* pScreen = InGameMenu::GetPauseScreen();
    if (!pScreen) return;
    FeKillScreensAbove(pScreen->GetId());
    pScreen->SetFlags(Gui::kBaseFlag_Shown, 0);
}

void InGameHelper::CloseMenu()
{
    if (!InGameMenu::GetPauseScreen() || !InGameMenu::IsOpen()) return;
    ReturnToPauseScreen();
    InGameMenu::Close();
}

void InGameHelper::Shutdown()
{
    // Destroy drops the menu's close callback without running it, so the undoing has to happen
    // here, first.
    OnMenuClosed();
    InGameMenu::Destroy();
}
