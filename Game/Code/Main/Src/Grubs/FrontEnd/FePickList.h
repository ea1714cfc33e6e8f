#pragma once
// The front end's pop-up menu of choices, as the screens hold it: a counted handle on the list
// (FePickListImpl, which owns itself and goes with its pop-up). Every call forwards; once the list
// has gone, a call is reported ("m_Impl") and does nothing.
//
//   list = new FePickList(Gui::Hash::Of("ScreenPickListNew"), 4, uGuiUser);
//   list->AddHeading(title); list->AddItem(label, empty, 1, index); list->AddObserver(&OnPicked, this);
//   list->Show(); list->SetSelection(1, current);
//
// The observer is told once: (value 1, value 2, kButtonLeft or kButtonRight) for a choice,
// (-1, -1, kButtonNone) when the player backs out. The screen lets go of the handle there.

#include "Grubs/FrontEnd/FePickListImpl.h"

#include "XBase/QelAutoObject.h"

#include <cstdint>

class FePickList : public QelAutoObject
{
public:
    enum Result : int32_t
    {
        kButtonNone = 0,
        kButtonLeft = 1,
        kButtonRight = 2,
    };

    // Makes the pointer variant of the list on the pop-up screen for the GUI user.
    FePickList(uint32_t uPopupId, uint32_t uButtons, uint32_t uUser);
    ~FePickList() override;

    void AddHeading(const Gui::Text& Label);
    void AddItem(const Gui::Text& Label, const Gui::Text& Second, int32_t nValue1, int32_t nValue2, bool bEnabled = true);
    void AddColouredItem(const Gui::Text& Label, const Gui::Text& Second, int32_t nValue1, int32_t nValue2,
                         Gui::Colour Colour);
    void AddObserver(FePickListImpl::Observer pfnObserver, void* pContext);
    void Show();
    void SetSelection(int32_t nValue1, int32_t nValue2);

    // Null once the list has gone.
    FePickListImpl* GetImpl() const { return m_Impl; }

private:
    friend class FePickListImpl;
    void ForgetImpl() { m_Impl = nullptr; }
    // Reported when the list has gone.
    FePickListImpl* Impl() const;

    FePickListImpl* m_Impl = nullptr;
};
