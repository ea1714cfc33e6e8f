#pragma once
// The pick list for a pointer and keys: the focus is a row of the pop-up or one of its arrows;
// moving up or down stops at the visible rows (or a shown arrow) and never scrolls; a click on an
// arrow, or the scroll channels, move the list by one entry. The list FePickList makes.

#include "Grubs/FrontEnd/FePickListImpl.h"

class FePickListPointer : public FePickListImpl
{
public:
    FePickListPointer(uint32_t uPopupId, uint32_t uButtons, uint32_t uUser);

    void SetSelection(int32_t nValue1, int32_t nValue2) override;
    void FocusFirst() override;
    void NavigateUp(int32_t nUser) override;
    void NavigateDown(int32_t nUser) override;

    int32_t GetFocusRow() const { return m_FocusRow; }

protected:
    void OnScrollSettled() override;

private:
    static bool HandlePointerPopupEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // The arrow's click or scroll channel: the target one entry on, then the after-scroll step;
    // false when the list cannot move that way.
    bool Scroll(bool bDown);
    void AfterScroll();
    void FocusLast();

    int32_t m_FocusRow = 0;
};
