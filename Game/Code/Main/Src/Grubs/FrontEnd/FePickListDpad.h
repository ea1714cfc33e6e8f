#pragma once
// The pick list for a directional pad: the focus is an entry, the arrows show whether the list
// can scroll but never take the focus, and moving past the visible rows scrolls the list.

#include "Grubs/FrontEnd/FePickListImpl.h"

class FePickListDpad : public FePickListImpl
{
public:
    FePickListDpad(uint32_t uPopupId, uint32_t uButtons, uint32_t uUser);

    void SetSelection(int32_t nValue1, int32_t nValue2) override;
    void FocusFirst() override;
    void NavigateUp(int32_t nUser) override;
    void NavigateDown(int32_t nUser) override;

    uint32_t GetFocus() const { return m_Focus; }

protected:
    void OnScrollSettled() override;

private:
    void ShowFocus(int32_t nUser);

    uint32_t m_Focus = 0;
};
