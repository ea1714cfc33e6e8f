#pragma once
// The text chat panel of the front end: shown over the network lobby and the screens it opens
// over itself; the pointer's cursor 0 works it, and each new panel starts with an empty outgoing
// slot.

#include "Grubs/Hud/BasePCTextChatDialog.h"

class FePCTextChatDialog : public BasePCTextChatDialog
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FePCTextChatDialog");
    static constexpr int32_t kChatGeneral = 0;
    static constexpr const char* kOverlayScreens[] = {"ScreenNetworkGameLobby", "ScreenVersusPlayerCard",
                                                      "ScreenRandomLandscapeGenerator"};

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;

    // The base screen is the one named; the panel is made anew.
    void Setup(uint32_t uUserMask, int32_t nUserIndex, const char* pszUnused, uint32_t uMaxLength,
               const char* pszBaseScreen) override;
    int32_t GetOverlayScreenCount() const override { return 3; }
    XString GetOverlayScreenName(int32_t nIndex) const override;
};
