/*
 * Keeps the focus as an entry number rather than a button, because the buttons are refilled with
 * other entries as the list scrolls. A move picks an entry, shifts the target head just far enough
 * to show it, then queues the scroll, refreshes the rows and focuses the button that will hold the
 * entry at rest. Once the scroll has settled, the focus is set again from the same entry.
 */
#include "Grubs/FrontEnd/FePickListDpad.h"

#include "XBase/QelAssert.h"

FePickListDpad::FePickListDpad(uint32_t uPopupId, uint32_t uButtons, uint32_t uUser)
    : FePickListImpl(uPopupId, uButtons, uUser, &HandlePopupEvent)
{
    // The arrows may show, never take the focus.
    for (const bool bDown : {false, true})
        if (const Gui::Ref<FeButtonItemImpl> arrow = Arrow(bDown))
            arrow->SetFlags(0, Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable);
}

// A pair that matches no choice leaves focus and scroll as they were. Otherwise the first scroll
// step is taken here and the pump carries on with the rest.
void FePickListDpad::SetSelection(int32_t nValue1, int32_t nValue2)
{
    const int32_t nFound = TargetSelection(nValue1, nValue2);
    if (nFound < 0) return;
    m_Focus = static_cast<uint32_t>(nFound);
    ScrollStep();
    FocusRow(static_cast<int32_t>(m_User), RowOfEntry(nFound));
}

void FePickListDpad::FocusFirst()
{
    const int32_t nEntry = TargetFirstSelectable();
    QueueScroll();
    Refresh();
    m_Focus = static_cast<uint32_t>(nEntry);
    FocusRow(static_cast<int32_t>(m_User), RowOfEntry(nEntry));
}

void FePickListDpad::NavigateDown(int32_t nUser)
{
    const int32_t nCount = static_cast<int32_t>(GetEntryCount());
    for (int32_t nNext = static_cast<int32_t>(m_Focus) + 1; nNext < nCount; ++nNext) {
        if (!IsSelectable(nNext)) continue;
        m_Focus = static_cast<uint32_t>(nNext);
        break;
    }
    // With four buttons, head 0 and the focus moving to entry 5, the head becomes 5 - 4 + 1 = 2,
    // which puts the entry in the last visible row.
    const int32_t nButtons = static_cast<int32_t>(m_NumButtons);
    if (static_cast<int32_t>(m_Focus) >= m_TargetHead + nButtons) m_TargetHead = static_cast<int32_t>(m_Focus) - nButtons + 1;
    ShowFocus(nUser);
}

void FePickListDpad::NavigateUp(int32_t nUser)
{
    for (int32_t nPrevious = static_cast<int32_t>(m_Focus) - 1; nPrevious >= 0; --nPrevious) {
        if (!IsSelectable(nPrevious)) continue;
        m_Focus = static_cast<uint32_t>(nPrevious);
        break;
    }
    const int32_t nFocus = static_cast<int32_t>(m_Focus);
    const int32_t nButtons = static_cast<int32_t>(m_NumButtons);
    if (nFocus < m_TargetHead) {
        m_TargetHead = nFocus;
        // The headings above the focused choice come into view while it stays in view.
        while (m_TargetHead > 0 && !IsSelectable(m_TargetHead - 1) && nFocus < m_TargetHead - 1 + nButtons) --m_TargetHead;
    }
    ShowFocus(nUser);
}

// The row may have held another entry, or a heading, when the move was made, so the focus is
// applied again at rest.
void FePickListDpad::OnScrollSettled()
{
    FocusRow(static_cast<int32_t>(m_User), RowOfEntry(static_cast<int32_t>(m_Focus)));
}

void FePickListDpad::ShowFocus(int32_t nUser)
{
    const int32_t nFocus = static_cast<int32_t>(m_Focus);
    if (nFocus < m_TargetHead) QelAssertFailed(__FILE__, __LINE__, "m_Focus >= m_TargetHead");
    if (nFocus >= m_TargetHead + static_cast<int32_t>(m_NumButtons))
        QelAssertFailed(__FILE__, __LINE__, "m_Focus < (m_TargetHead + m_NumButtons)");
    QueueScroll();
    Refresh();
    FocusRow(nUser, RowOfEntry(nFocus));
}
