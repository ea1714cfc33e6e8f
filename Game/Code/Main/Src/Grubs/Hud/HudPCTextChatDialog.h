#pragma once
// The text chat panel of a match: based on the match itself ("Match", no screen over it), shown
// over the screens a match may open. Back never passes it. Over the bare match the pointer works
// the panel only while it is focused, so that aiming and clicking in the world are not taken.

#include "Grubs/Hud/BasePCTextChatDialog.h"

class HudPCTextChatDialog : public BasePCTextChatDialog
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("HudPCTextChatDialog");
    static constexpr const char* kBaseScreen = "Match";
    static constexpr const char* kOverlayScreens[] = {"ScreenWeaponsPanelBattlegrounds", "ScreenWeaponsPanelALT",
                                                      "ScreenMissionResults",            "ScreenCrewResults",
                                                      "BlankScreen",                     "ScreenPauseOnline",
                                                      "ScreenRandomLandscapeGenerator",  "Match"};

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;

    void Setup(uint32_t uUserMask, int32_t nUserIndex, const char* pszUnused, uint32_t uMaxLength,
               const char* pszBaseScreen) override;
    void OnShownOverScreen(uint32_t uScreen) override;
    void OnFocusChanged(bool bFocused, uint32_t uScreen) override;
    // "BlankScreen" has none; "ScreenWeaponPanel" is the HUD equipment panel's screen;
    // "ScreenPause" the pause screen under "BlankScreen".
    Gui::BaseItemImpl* FindScreenItem(uint32_t uScreen) const override;
    int32_t GetOverlayScreenCount() const override { return 8; }
    XString GetOverlayScreenName(int32_t nIndex) const override;
    bool SwallowsBack() const override { return true; }

private:
    // The panel and each of its children answer the cursor (0) or none (-1).
    void SetCursor(int32_t nCursor) const;
};
