#include "Grubs/FrontEnd/FePickList.h"

#include "Grubs/FrontEnd/FePickListPointer.h"

#include "XBase/QelAssert.h"

FePickList::FePickList(uint32_t uPopupId, uint32_t uButtons, uint32_t uUser)
    : m_Impl(new FePickListPointer(uPopupId, uButtons, uUser))
{
    m_Impl->SetHandle(this);
    // Without its pop-up (a GUI file without the screen) the list would never go: it goes now,
    // and the handle answers "m_Impl" from here on.
    if (!m_Impl->GetPopup()) delete m_Impl;
}

// The list lives on without its handle until its pop-up goes.
FePickList::~FePickList()
{
    if (m_Impl) m_Impl->SetHandle(nullptr);
}

FePickListImpl* FePickList::Impl() const
{
    if (!m_Impl) QelAssertFailed(__FILE__, __LINE__, "m_Impl");
    return m_Impl;
}

void FePickList::AddHeading(const Gui::Text& Label)
{
    if (FePickListImpl* pImpl = Impl()) pImpl->AddEntry(Label, Gui::Text(), 0, 0, false, true, nullptr);
}

void FePickList::AddItem(const Gui::Text& Label, const Gui::Text& Second, int32_t nValue1, int32_t nValue2, bool bEnabled)
{
    if (FePickListImpl* pImpl = Impl()) pImpl->AddEntry(Label, Second, nValue1, nValue2, true, bEnabled, nullptr);
}

void FePickList::AddColouredItem(const Gui::Text& Label, const Gui::Text& Second, int32_t nValue1, int32_t nValue2,
                                 Gui::Colour Colour)
{
    if (FePickListImpl* pImpl = Impl()) pImpl->AddEntry(Label, Second, nValue1, nValue2, true, true, &Colour);
}

void FePickList::AddObserver(FePickListImpl::Observer pfnObserver, void* pContext)
{
    if (FePickListImpl* pImpl = Impl()) pImpl->AddObserver(pfnObserver, pContext);
}

void FePickList::Show()
{
    if (FePickListImpl* pImpl = Impl()) pImpl->Show();
}

void FePickList::SetSelection(int32_t nValue1, int32_t nValue2)
{
    if (FePickListImpl* pImpl = Impl()) pImpl->SetSelection(nValue1, nValue2);
}
