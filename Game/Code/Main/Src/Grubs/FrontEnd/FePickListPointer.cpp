/*
 * Keeps the focus of an open pick list as a row number and turns the pop-up's events into moves of
 * that row or of the list beneath it. Up and down change m_FocusRow alone, while arrow clicks and
 * scroll channels change m_TargetHead through Scroll, whose after-step refreshes the rows, rescues
 * a focus left on a vanished arrow and queues the movement. Focus events from the GUI write the
 * row back, so both sides agree on where the player stands.
 */
#include "Grubs/FrontEnd/FePickListPointer.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

FePickListPointer::FePickListPointer(uint32_t uPopupId, uint32_t uButtons, uint32_t uUser)
    : FePickListImpl(uPopupId, uButtons, uUser, &HandlePointerPopupEvent)
{
}

void FePickListPointer::SetSelection(int32_t nValue1, int32_t nValue2)
{
    const int32_t nFound = TargetSelection(nValue1, nValue2);
    // A pair of values without an entry leaves the focus row as it was.
    if (nFound < 0) return;
    m_FocusRow = RowOfEntry(nFound);
    ScrollStep();
    FocusRow(static_cast<int32_t>(m_User), m_FocusRow);
}

void FePickListPointer::FocusFirst()
{
    const int32_t nEntry = TargetFirstSelectable();
    QueueScroll();
    Refresh();
    m_FocusRow = RowOfEntry(nEntry);
    FocusRow(static_cast<int32_t>(m_User), m_FocusRow);
}

void FePickListPointer::FocusLast()
{
    // The search stops at entry 0 whether or not that entry is selectable; an empty list starts at
    // -1 and is lifted to 0 below.
    int32_t nEntry = static_cast<int32_t>(GetEntryCount()) - 1;
    while (nEntry >= 1 && !IsSelectable(nEntry)) --nEntry;
    if (nEntry < 0) nEntry = 0;
    const int32_t nButtons = static_cast<int32_t>(m_NumButtons);
    // The entry lands in the last visible row: with 5 buttons, entry 9 gives head 5 and the rows
    // show 5 to 9, while entry 3 keeps the head at 0.
    m_TargetHead = nEntry < nButtons ? 0 : nEntry - nButtons + 1;
    Refresh();
    m_FocusRow = RowOfEntry(nEntry);
    FocusRow(static_cast<int32_t>(m_User), m_FocusRow);
}

void FePickListPointer::NavigateDown(int32_t nUser)
{
    const int32_t nCount = static_cast<int32_t>(GetEntryCount());
    int32_t nLimit = IsShownAndSelectable(Arrow(true).Get()) ? m_ScrollDownRow : m_ScrollDownRow - 1;
    // A list shorter than the page ends at its last filled row, whatever the arrow says: 3 entries
    // from row offset 1 give limit 3.
    if (nCount < static_cast<int32_t>(m_NumButtons)) nLimit = static_cast<int32_t>(m_RowOffset) + nCount - 1;
    int32_t nRow = m_FocusRow + 1;
    while (nRow < nLimit && !IsSelectable(EntryOfRow(nRow))) ++nRow;
    // The loop above stops at the limit without testing it. The arrow's row has no entry to test,
    // so it is accepted by number; another row must pass IsSelectable or the focus stays where it
    // was.
    if (nRow == m_ScrollDownRow && nLimit == m_ScrollDownRow) m_FocusRow = nRow;
    else if (nRow <= nLimit && IsSelectable(EntryOfRow(nRow))) m_FocusRow = nRow;
    FocusRow(nUser, m_FocusRow);
}

void FePickListPointer::NavigateUp(int32_t nUser)
{
    const int32_t nLimit = IsShownAndSelectable(Arrow(false).Get()) ? kScrollUpRow : static_cast<int32_t>(m_RowOffset);
    int32_t nRow = m_FocusRow - 1;
    while (nRow > nLimit && !IsSelectable(EntryOfRow(nRow))) --nRow;
    if (nRow == kScrollUpRow && nLimit == kScrollUpRow) m_FocusRow = nRow;
    else if (nRow >= nLimit && IsSelectable(EntryOfRow(nRow))) m_FocusRow = nRow;
    FocusRow(nUser, m_FocusRow);
}

void FePickListPointer::OnScrollSettled()
{
    FocusRow(static_cast<int32_t>(m_User), m_FocusRow);
}

bool FePickListPointer::Scroll(bool bDown)
{
    if (bDown) {
        // With 8 entries and 5 buttons the head stops at 3, where the last entry is already
        // visible.
        if (m_TargetHead + static_cast<int32_t>(m_NumButtons) >= static_cast<int32_t>(GetEntryCount())) return false;
        ++m_TargetHead;
    } else {
        if (m_TargetHead <= 0) return false;
        --m_TargetHead;
    }
    AfterScroll();
    return true;
}

void FePickListPointer::AfterScroll()
{
    Refresh();
    // The scroll may have taken away the arrow that held the focus, so the nearest end of the list
    // receives it. Both calls can change the target head, which is why the scroll is queued after
    // them.
    if (m_FocusRow == kScrollUpRow && !IsShownAndSelectable(Arrow(false).Get())) FocusFirst();
    else if (m_FocusRow == m_ScrollDownRow && !IsShownAndSelectable(Arrow(true).Get())) FocusLast();
    QueueScroll();
}

bool FePickListPointer::HandlePointerPopupEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The downcast holds because this private handler is installed only by this class's
    // constructor.
    auto* pList = static_cast<FePickListPointer*>(ListOf(pItem));
    if (!pList) return false;
    const int32_t nKind = pEvent->GetKind();
    if (nKind == kGuiEvent_Activated && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        const Gui::BaseItemImpl* pClicked = static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem();
        const uint32_t uId = pClicked ? pClicked->GetId() : 0;
        for (const bool bDown : {false, true}) {
            if (uId != Gui::Hash::Of(bDown ? "ArrowDown" : "ArrowUp")) continue;
            const int32_t nArrowRow = bDown ? pList->m_ScrollDownRow : kScrollUpRow;
            if (pList->m_FocusRow != nArrowRow)
                QelAssertFailed(__FILE__, __LINE__, bDown ? "m_FocusRow == kScrollDownRow" : "m_FocusRow == kScrollUpRow");
            // A refused scroll does not consume the click; it goes on to the base handling.
            if (pList->Scroll(bDown)) return true;
        }
    } else if (nKind == Gui::kEvent_InputPressed && pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        const int32_t nChannel = static_cast<const Gui::InputEventImpl*>(pEvent)->GetChannel();
        if (nChannel == FeGetNavigationChannel(kFeChannel_NavigateScrollUp) && pList->Scroll(false)) return true;
        if (nChannel == FeGetNavigationChannel(kFeChannel_NavigateScrollDown) && pList->Scroll(true)) return true;
    } else if (nKind == Gui::kEvent_FocusGained && pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
        // A focus the GUI moved on because a heading scrolls through the focused row is not the
        // player's: the row keeps it and gets it back when the scroll arrives.
        if (!pList->IsMoving() || pList->FocusTarget(pList->m_FocusRow)) {
            pList->m_FocusRow = pList->RowOfItem(static_cast<const Gui::ItemEventImpl*>(pEvent)->GetItem());
            if (pList->m_FocusRow == kInvalidRow) QelAssertFailed(__FILE__, __LINE__, "m_FocusRow != kInvalidRow");
        }
    }
    return HandlePopupEvent(pItem, pEvent);
}
