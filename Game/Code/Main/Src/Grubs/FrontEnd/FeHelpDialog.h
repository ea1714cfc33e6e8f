#pragma once
// A screen's help pages: standard dialogs of one "Gui.Common.Okay" button, paged with "ButtonA"
// and left with a back event. The pages are the help group named after the screen (its
// "HelpData" data, ResourceGroupMan::ReadHelpDialogByHash). A page with a SeenID marks that
// progress criterion for the player's gamer when it is shown; a sequence whose first page has
// been seen no longer opens by itself (forced, it opens again; the flag counts for the first
// page only).
//
// The pages' texts point into the help group's tree: a group reloaded while the pages are on
// show (the resource groups' generation moved) ends the sequence as the last page would.

#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/Game/ResourceGroupRecords.h"

#include <cstdint>
#include <vector>

class FeHelpDialog : public FeStandardDialog
{
public:
    FeHelpDialog() = default;
    ~FeHelpDialog() override;

    // The screen's pages (ScreenId the Gui::Hash of its name) for the GUI user, from the first;
    // true when a page opened.
    bool ShowNext(Gui::Ref<Gui::GridItemImpl> Parent, uint32_t UserMask, int32_t GuiUser, uint32_t ScreenId, bool bForced);
    bool ShowPage(Gui::Ref<Gui::GridItemImpl> Parent, uint32_t UserMask, int32_t GuiUser, const HelpPage& Page, bool bForced);
    // The next page in the open dialog, or the end of the sequence (result kResult_ButtonA).
    bool AdvancePage();

    // The handler Show installs: the dialog is the item's handler data.
    static bool HandleItemEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);

    int32_t GetCurrentPage() const { return m_CurrentPage; }
    size_t GetPageCount() const { return m_HelpDialogList.size(); }

private:
    void MarkSeen(const HelpPage& Page) const;
    void EndSequence(int32_t nResult);

    int32_t m_CurrentPage = 0;
    int32_t m_PageUser = -1;
    uint8_t m_bForced = 0;
    std::vector<HelpPage> m_HelpDialogList;
    uint32_t m_uGeneration = 0;
};
