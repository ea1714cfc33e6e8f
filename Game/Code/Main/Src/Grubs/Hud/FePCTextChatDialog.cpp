/*
 * Configures the chat panel before the base class's Setup runs, and answers overlay screen names
 * from its own table first, leaving other indices to the base class.
 */
#include "Grubs/Hud/FePCTextChatDialog.h"

#include "Grubs/Gui/GuiHash.h"

bool FePCTextChatDialog::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || BasePCTextChatDialog::IsKindOf(TypeId);
}

void FePCTextChatDialog::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

void FePCTextChatDialog::Setup(uint32_t uUserMask, int32_t nUserIndex, const char* pszUnused, uint32_t uMaxLength,
                               const char* pszBaseScreen)
{
    ResetScreenStack(Gui::Hash::Of(pszBaseScreen ? pszBaseScreen : ""));
    if (CreatePanel()) {
        GetPanel()->SetCursorIndex(0);
        // The panel gets only the low eight bits (0x1FF becomes 0xFF); the base Setup below still
        // gets the full mask.
        GetPanel()->SetUserMask(uUserMask & 0xFF);
    }
    DiscardOutgoing();
    BasePCTextChatDialog::Setup(uUserMask, nUserIndex, pszUnused, uMaxLength, pszBaseScreen);
}

XString FePCTextChatDialog::GetOverlayScreenName(int32_t nIndex) const
{
    // Indices 0 to 2 read the table; -1 or 3 goes to the base class.
    if (nIndex >= 0 && nIndex < GetOverlayScreenCount()) return XString(kOverlayScreens[nIndex]);
    return BasePCTextChatDialog::GetOverlayScreenName(nIndex);
}
