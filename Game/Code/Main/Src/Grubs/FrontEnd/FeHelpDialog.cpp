/*
 * Pages through a list of help texts inside one open dialog. ShowNext reads the list and opens its
 * first page through ShowPage; events then arrive at HandleItemEvent, which finds the dialog
 * again, and OnGuiEvent either advances, ends the sequence or passes the event to the standard
 * dialog. The page index, the list and the generation noted at reading belong together and are
 * checked before each further page is used.
 */
#include "Grubs/FrontEnd/FeHelpDialog.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssert.h"

namespace {

constexpr uint32_t kHelpButtonA = Gui::Hash::Of("ButtonA");

Gui::Text HelpTextOf(const char* pszText)
{
    Gui::Text text;
    text.FromString(pszText);
    return text;
}

bool IsTrackedPage(const HelpPage& Page)
{
    // A null SeenID and an empty one both mean that the page has no progress criterion.
    return Page.SeenID && *Page.SeenID;
}

}  // namespace

FeHelpDialog::~FeHelpDialog()
{
    FreeSoundGroup();
}

bool FeHelpDialog::ShowNext(Gui::Ref<Gui::GridItemImpl> Parent, uint32_t UserMask, int32_t GuiUser, uint32_t ScreenId,
                            bool bForced)
{
    m_HelpDialogList.clear();
    if (XFAILED(ResourceGroupMan::ReadHelpDialogByHash(ScreenId, m_HelpDialogList, static_cast<uint32_t>(GuiUser))))
        return false;
    // Noted after the read, as the value AdvancePage compares against before it follows the pages'
    // text pointers.
    m_uGeneration = ResourceGroupMan::GetGeneration();
    QELASSERT(m_HelpDialogList.size() > 0);
    if (m_HelpDialogList.empty()) return false;
    m_CurrentPage = 0;
    return ShowPage(std::move(Parent), UserMask, GuiUser, m_HelpDialogList[0], bForced);
}

bool FeHelpDialog::ShowPage(Gui::Ref<Gui::GridItemImpl> Parent, uint32_t UserMask, int32_t GuiUser, const HelpPage& Page,
                            bool bForced)
{
    m_PageUser = GuiUser;
    m_bForced = bForced ? 1 : 0;
    // A page is held back only when it is seen, tracked and not forced; a seen page without a
    // SeenID still opens.
    if (Page.Seen && !bForced && IsTrackedPage(Page)) return false;
    Show(std::move(Parent), UserMask, HelpTextOf(Page.TitleText), HelpTextOf(Page.HelpText), HelpTextOf("Gui.Common.Okay"), Gui::Text(),
         Gui::Text(), true, kHighlight_Default, Page.NarrationID, Page.NarrationBank, &FeHelpDialog::HandleItemEvent);
    if (!Page.Seen) MarkSeen(Page);
    return true;
}

void FeHelpDialog::MarkSeen(const HelpPage& Page) const
{
    if (!IsTrackedPage(Page)) return;
    ProgressTracking::MarkProgress(UserMan::GuiUserToGamer(m_PageUser), ProgressTracking::GetCriteriaIndex(Page.SeenID));
}

void FeHelpDialog::EndSequence(int32_t nResult)
{
    m_CurrentPage = 0;
    m_HelpDialogList.clear();
    m_Result = nResult;
    StartClosing();
}

bool FeHelpDialog::AdvancePage()
{
    // The index moves before the test. With two pages, the first press gives 1 and shows the
    // second page; the next gives 2, which is not below the size, and ends the sequence.
    ++m_CurrentPage;
    // A reloaded group has freed the texts the pages point at.
    if (static_cast<size_t>(m_CurrentPage) >= m_HelpDialogList.size() || !m_Screen ||
        m_uGeneration != ResourceGroupMan::GetGeneration()) {
        EndSequence(kResult_ButtonA);
        return true;
    }
    // The old page's narration is stopped before SetContent hands over the new page's.
    StopNarration();
    const HelpPage& page = m_HelpDialogList[static_cast<size_t>(m_CurrentPage)];
    SetContent(HelpTextOf(page.TitleText), HelpTextOf(page.HelpText), page.NarrationID, page.NarrationBank);
    if (!page.Seen) MarkSeen(page);
    return true;
}

bool FeHelpDialog::HandleItemEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pDialog = reinterpret_cast<FeHelpDialog*>(pItem->GetHandlerData());
    // An item without handler data leaves the event unhandled.
    return pDialog && pDialog->OnGuiEvent(pItem, pEvent);
}

bool FeHelpDialog::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    if (nKind == kGuiEvent_Activated && pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId)) {
        const auto* pUser = static_cast<const Gui::UserEventImpl*>(pEvent);
        if (pUser->GetItem() && pUser->GetItem()->GetId() == kHelpButtonA) {
            // The user who pressed the button is kept before advancing, since that press may be
            // the one that ends the dialog.
            m_User = pUser->GetUser();
            return AdvancePage();
        }
    }
    // A back event ends the whole sequence from whichever page is open, not just that page.
    if (nKind == kGuiEvent_BackActivated) {
        EndSequence(kResult_Back);
        return true;
    }
    return HandleDialogEvent(pItem, pEvent);
}
